// Where the keys are once a window opens from the main window's menu, and once a box it
// shows is closed, as X gives them without a window manager: a menu holds them while it
// is open (its keyboard grab) and, the menus closed, the main window has them back
// without its activation ever changing, so Qt gives them to no control of its own accord;
// a box that closes hands them to no window at all. However the item was chosen (its keys
// from the title's Alt letter, F10 and the arrows, clicks, "Consulta Funções"), the keys
// are in the control the window put them in as it opened, shown as the control with the
// keys; back from a box they are where the user left them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"
#include "support/window_driver.h"

namespace {

// The colour of a field that has the keys.
const QColor DarkBlue(0, 0, 192);

// How the item is chosen. With the mouse the title and the item are clicked, and the keys
// open the submenus between them (the pointer resting on a heading opens its submenu only
// after a while). "Consulta Funções" pops the item's heading up from its row, and the keys
// choose the item in it.
enum class Way { AltLetter, F10, Clicks, FunctionSearch };

const char* nameOf(Way way) {
    switch (way) {
        case Way::AltLetter:
            return "the title's Alt letter and the arrows";
        case Way::F10:
            return "F10 and the arrows";
        case Way::Clicks:
            return "clicks on the title and the item";
        case Way::FunctionSearch:
            return "Consulta Funções";
    }
    return "";
}

// The bar's title, then each submenu's item, down to `item`.
std::vector<QAction*> pathTo(QMenuBar* bar, QAction* item) {
    std::vector<QAction*> path{item};
    const QList<QMenu*> menus = bar->findChildren<QMenu*>();
    while (!bar->actions().contains(path.front())) {
        QMenu* holder = nullptr;
        for (QMenu* menu : menus)
            if (menu->actions().contains(path.front())) holder = menu;
        if (!holder) return {};
        path.insert(path.begin(), holder->menuAction());
    }
    return path;
}

// A menu's caption as the function search lists it: without its Alt mark.
QString listed(const QAction* action) { return action->text().remove(u'&'); }

// Where the user's next key goes: the menu open, else the control with the keys, else
// the window in front.
QWidget* keysGoTo() {
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    if (QWidget* focus = QApplication::focusWidget()) return focus;
    return QApplication::activeWindow();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(keysGoTo(), key, modifiers);
    // A menu the key opened takes the keys now, while it is open, as X's grab gives them
    // to it (the test platform would hand it the activation once it is closed).
    QCoreApplication::processEvents();
}

// In the menu open, Down until `next` is lit, then Right into its submenu or Return.
void keysTo(QAction* next) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << next->text().toStdString();
    for (int down = 0; down < 40 && menu->activeAction() != next; ++down) press(Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), next) << next->text().toStdString();
    press(next->menu() ? Qt::Key_Right : Qt::Key_Return);
}

QString nameOf(const QWidget* w) { return w ? w->objectName() : QStringLiteral("nowhere"); }

// The next box the program shows (a modal window of its own) closed with one key once it
// is in front, as the user closes it; `closed` tells that it was.
void closeTheNextBoxWith(Qt::Key key, bool* closed, int turns = 200) {
    QTimer::singleShot(0, qApp, [key, closed, turns] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            // Not shown yet: the program has not gone as far.
            if (turns > 0) closeTheNextBoxWith(key, closed, turns - 1);
            return;
        }
        // In front, as the desktop brings it (a box that never comes is closed unseen).
        const QPointer<QWidget> shown(box);
        if (!QTest::qWaitFor([&] { return !shown || QApplication::activeWindow() == shown; })) {
            box->close();
            return;
        }
        if (!shown) return;
        QTest::keyClick(keysGoTo(), key);
        *closed = !shown || !shown->isVisible();
    });
}

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

class KeysOnOpening : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        dialogs->acceptAllMessages();
        cancelEveryLookUp();
        // As the program shows it.
        main->showMaximized();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        DemoWindowsTest::TearDown();
    }

    // The item chosen the user's way. Once the menus are closed the program is back in
    // its event loop (what Qt left to delete goes), and X hands the main window the keys
    // again as the menus' grab ends: to the window system it never lost them, to Qt it
    // stayed active throughout. An item that opens a box (`grabEndsFirst` false) has run
    // it and closed it before the test comes back: the grab's end came before the box
    // took the keys, and the box's closing left them to no window.
    void choose(QAction* item, Way way, bool grabEndsFirst = true) {
        const std::vector<QAction*> path = pathTo(main->menuBar(), item);
        ASSERT_GE(path.size(), 2u) << item->objectName().toStdString();
        QMenuBar* bar = main->menuBar();
        QAction* title = path.front();
        size_t from = 1;
        switch (way) {
            case Way::AltLetter:
                press(static_cast<Qt::Key>(QKeySequence::mnemonic(title->text())[0].key()),
                      Qt::AltModifier);
                break;
            case Way::F10:
                press(Qt::Key_F10);
                for (int right = 0; right < 12 && bar->activeAction() != title; ++right)
                    press(Qt::Key_Right);
                break;
            case Way::Clicks:
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
                QCoreApplication::processEvents();
                break;
            case Way::FunctionSearch:
                ASSERT_NO_FATAL_FAILURE(popTheHeadingUp(path));
                from = path.size() - 1;
                break;
        }
        ASSERT_EQ(QApplication::activePopupWidget(), path[from - 1]->menu()) << nameOf(way);
        for (size_t step = from; step < path.size(); ++step) {
            QAction* next = path[step];
            if (way == Way::Clicks && !next->menu()) {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(next).center());
                QCoreApplication::processEvents();
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(keysTo(next));
        }
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
        if (!grabEndsFirst) return;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->windowHandle()->requestActivate();
        QCoreApplication::processEvents();
    }

    // "Consulta Funções" asked for the item's caption, and a double-click on the row of
    // the menu that holds it: that menu pops up.
    void popTheHeadingUp(const std::vector<QAction*>& path) {
        const QString searchForm = QStringLiteral("frmGridConFun");
        auto* search = qobject_cast<common::ChildWindow*>(main->openWindow(searchForm));
        if (!search) search = openFromMenu(searchForm);
        ASSERT_NE(search, nullptr);
        auto* box = search->findChild<QLineEdit*>(QStringLiteral("txtFuncaoInicial"));
        ASSERT_NE(box, nullptr);
        // The caption after its number ("2.1.1-. "), a letter the keys do not type
        // ("ç") given as any letter ("_"): with a wildcard of his own the user gives the
        // whole description ("%" for what comes before and after).
        QString caption = listed(path.back());
        caption = caption.mid(caption.indexOf(QStringLiteral("-. ")) + 3);
        for (QChar& c : caption)
            if (c.unicode() > 127) c = u'_';
        testsupport::typeInto(box, u'%' + caption + u'%');
        testsupport::click(search->cmdConsultar);
        platform::Grid* grid = search->grdconsulta;
        const QString heading = listed(path[path.size() - 2]);
        int row = -1;
        for (int r = 1; r < grid->rows() && row < 0; ++r)
            if (grid->textMatrix(r, 0).trimmed().endsWith(heading)) row = r;
        ASSERT_GT(row, 0) << heading.toStdString() << " not found for " << caption.toStdString();
        const QModelIndex cell = grid->model()->index(row, 0);
        grid->scrollTo(cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
        QCoreApplication::processEvents();
    }

    // What is wrong with where the keys are: they must be in `expected`, in the main
    // window active, a field marked as having them.
    QString keysWrong(QWidget* expected) const {
        QWidget* keys = QApplication::focusWidget();
        QStringList wrong;
        if (QApplication::activeWindow() != main.get())
            wrong << QStringLiteral("the main window not active");
        if (!expected || keys != expected)
            wrong
                << QStringLiteral("the keys in %1, not in %2").arg(nameOf(keys), nameOf(expected));
        else if (isField(expected) &&
                 expected->palette().color(QPalette::Active, QPalette::Text) != DarkBlue)
            wrong << QStringLiteral("%1 not marked").arg(nameOf(expected));
        return wrong.join(QStringLiteral(", "));
    }
};

}  // namespace

// Every window the menu opens, chosen each way from the main window (from the function
// search's window for "Consulta Funções"): the main window is the active one, and the
// control the window put the keys in as it opened (its first field) has them, marked as a
// field with the keys is. A key typed goes there.
TEST_F(KeysOnOpening, EveryWindowChosenFromTheMenuHasTheKeysInItsFirstField) {
    QStringList wrong;
    int opened = 0;
    for (const Way way : {Way::AltLetter, Way::F10, Way::Clicks, Way::FunctionSearch}) {
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            const QString form = registered.formName;
            SCOPED_TRACE(form.toStdString() + " by " + nameOf(way));
            const frame::MenuEntry* entry = frametest::menuEntryOf(form);
            if (!entry) continue;
            // The function search finds the functions, and is not found from itself.
            if (way == Way::FunctionSearch &&
                (entry->code == 0 || form == QLatin1String("frmGridConFun")))
                continue;
            QAction* item = frametest::menuActionOf(*main, form);
            if (!item) continue;
            ASSERT_TRUE(item->isVisible() && item->isEnabled());
            ASSERT_NO_FATAL_FAILURE(choose(item, way));
            auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
            if (!window) continue;  // it missed what it needs, and said so
            ++opened;
            QWidget* first = window->focusWidget();
            if (const QString said = keysWrong(first); !said.isEmpty())
                wrong << QStringLiteral("%1 by %2: %3")
                             .arg(form, QString::fromUtf8(nameOf(way)), said);
            else if (auto* box = qobject_cast<QLineEdit*>(first);
                     box && !box->isReadOnly() && box->inputMask().isEmpty()) {
                // The field's text is selected whole: the key typed takes its place.
                QTest::keyClick(keysGoTo(), Qt::Key_1);
                if (!box->text().startsWith(u'1'))
                    wrong << QStringLiteral("%1 by %2: a key typed left %3 with \"%4\"")
                                 .arg(form, QString::fromUtf8(nameOf(way)), nameOf(box),
                                      box->text());
            }
            closeAllWindows();
            QCoreApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(opened, 130);
}

// A box shown over a window, closed with one key: a message box (a code refused), a pick
// list (F2), the list of a calculation's occurrences (a window of the main window's area the
// run's window waits on), "Sobre" (chosen with the keys). A window manager would
// hand the activation back to the main window; X without one gives it to no window, and
// the program takes it back itself: the keys are where the user left them, in the main
// window active.
TEST_F(KeysOnOpening, BackFromABoxTheKeysAreWhereTheUserLeftThem) {
    platform::QtDialogs realBoxes;
    struct Box {
        const char* name;
        const char* form;
        Qt::Key closing;
        // Brings the box up from the window; returns the control the keys must be in after.
        std::function<QWidget*(common::ChildWindow*)> show;
        // A window of the main window's area, in front with the keys once shown.
        bool inTheArea = false;
    };
    const auto box = [](QWidget* w, const char* name) {
        return w->findChild<QLineEdit*>(QString::fromUtf8(name));
    };
    const Box boxes[] = {
        {"a message box", "frmMovQvTOrcItem", Qt::Key_Return,
         [&](common::ChildWindow* w) -> QWidget* {
             QLineEdit* code = box(w, "txtCódigoItem");
             if (!code) return nullptr;
             platform::setDialogSeam(&realBoxes);
             QTest::mouseClick(code, Qt::LeftButton);
             QTest::keyClicks(keysGoTo(), QStringLiteral("XYZ"));
             QTest::keyClick(keysGoTo(), Qt::Key_Return);
             platform::setDialogSeam(dialogs.get());
             return code;
         }},
        {"a pick list", "frmMovQvTOrcPFam", Qt::Key_Escape,
         [&](common::ChildWindow* w) -> QWidget* {
             QLineEdit* family = box(w, "txtFamilia");
             if (!family) return nullptr;
             common::resetPickers();
             QTest::mouseClick(family, Qt::LeftButton);
             QTest::keyClick(keysGoTo(), Qt::Key_F2);
             cancelEveryLookUp();
             return family;
         }},
        {"the list of a calculation's occurrences", "frmMovQvCoU", Qt::Key_Escape,
         [&](common::ChildWindow* w) -> QWidget* {
             // The fan's sheet has an operation of no batch: the run lists it.
             db().execute(
                 QStringLiteral("UPDATE FolhaOperOrc SET LoteProducao = 0 WHERE "
                                "CodigoItem LIKE 'VENT-100%' AND RevItem = '02' AND "
                                "Operacao = '00010'"));
             testsupport::chooseEntry(w->findChild<QComboBox*>("txtTipoOrcInicial"), 1);
             testsupport::typeInto(box(w, "txtCódigoItem"), QStringLiteral("VENT-100"));
             testsupport::typeInto(box(w, "txtRevisão"), QStringLiteral("02"));
             testsupport::typeInto(box(w, "txtDataOrc"), QStringLiteral("03062024"));
             auto* run = w->findChild<QPushButton*>(QStringLiteral("cmdCalcular"));
             if (!run) return nullptr;
             testsupport::click(run);
             return run;
         },
         true},
        {"Sobre", "frmMovQvTOrcItem", Qt::Key_Escape,
         [&](common::ChildWindow* w) -> QWidget* {
             QLineEdit* code = box(w, "txtCódigoItem");
             if (!code) return nullptr;
             QTest::mouseClick(code, Qt::LeftButton);
             QTest::keyClicks(keysGoTo(), QStringLiteral("VENT"));
             choose(main->menuItem(QStringLiteral("mnuAjudaSobre")), Way::AltLetter, false);
             return code;
         }},
    };
    QStringList wrong;
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.name);
        const QString form = QString::fromUtf8(b.form);
        ASSERT_NO_FATAL_FAILURE(choose(frametest::menuActionOf(*main, form), Way::AltLetter));
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_NE(window, nullptr);
        bool closed = false;
        if (!b.inTheArea) closeTheNextBoxWith(b.closing, &closed);
        QWidget* left = b.show(window);
        if (b.inTheArea) {
            QCoreApplication::processEvents();
            QMdiSubWindow* front = main->mdiArea()->activeSubWindow();
            const QPointer<QWidget> shown(front ? front->widget() : nullptr);
            if (shown && shown != window && shown->isAncestorOf(keysGoTo())) {
                QTest::keyClick(keysGoTo(), b.closing);
                (void)QTest::qWaitFor([&] { return !shown || !shown->isVisible(); });
                QCoreApplication::processEvents();
                closed = !shown || !shown->isVisible();
            }
        }
        EXPECT_TRUE(closed) << "no box was shown";
        if (const QString said = keysWrong(left); !said.isEmpty())
            wrong << QStringLiteral("%1: %2").arg(QString::fromUtf8(b.name), said);
        closeAllWindows();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}
