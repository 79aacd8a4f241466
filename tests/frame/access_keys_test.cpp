// The keys of the main window's bar over every window the menu opens, as a user who
// knows them from the desktop presses them: an Alt letter that a title of the bar and a
// button of the window share carries out nothing, each press giving the next owner its
// turn; F-keys with Ctrl, Alt or Shift open none of the bare keys' lists; Ctrl+F4 closes
// the window as its "&Fim" does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "support/scoped_env.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

class AccessKeysOnTheDemo : public frametest::DemoWindowsTest {
  protected:
    void close(common::ChildWindow* window) {
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every row of every table, each named by its table.
    QStringList everyTable() {
        const platform::RowSet tables = db().read(
            db().isSqlite() ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema()"));
        QStringList out;
        for (int r = 0; r < tables.rowCount(); ++r) {
            const QString table = tables.value(r, 0).toString();
            if (table.startsWith(QStringLiteral("sqlite_"))) continue;
            for (const QString& row : frametest::storedRows(db(), table)) out << table + u':' + row;
        }
        out.sort();
        return out;
    }
};

// The window as the user has it with its record or result shown: a record window's
// first record ("&Próximo", then Enter on each key the focus walks until "&Alterar" or
// "&Excluir" is on), an inquiry's or run's result.
void showRecordOrResult(common::ChildWindow* window) {
    if (!qobject_cast<common::RecordWindow*>(window)) {
        frametest::giveAResult(window);
        return;
    }
    if (window->cmdProximo && window->cmdProximo->isEnabled())
        QTest::mouseClick(window->cmdProximo, Qt::LeftButton);
    const auto shown = [window] {
        for (QPushButton* b : {window->cmdAlterar, window->cmdExcluir})
            if (b && b->isEnabled()) return true;
        return false;
    };
    for (int keys = 0; keys < 8 && !shown(); ++keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus) || qobject_cast<QAbstractButton*>(focus)) break;
        QTest::keyClick(focus, Qt::Key_Return);
    }
}

// The window's buttons shown and enabled whose Alt letter is `letter`, in its order.
std::vector<QAbstractButton*> buttonsOf(QWidget* window, const QKeySequence& letter) {
    std::vector<QAbstractButton*> owners;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
            owners.push_back(b);
    return owners;
}

QString nameOf(const QObject* o) { return o ? o->objectName() : QStringLiteral("none"); }

}  // namespace

// Every window of the registry, its record or result shown, and every letter of the
// bar pressed with Alt from where the focus is: a letter the window's buttons share
// with a title moves the focus to each enabled button in turn, then opens the title's
// menu (or lights the command "C&alculadora" without running it), and again; Esc gives
// the keys back. No button is pressed, no item of the menus runs, no window opens or closes and
// nothing is written. A letter of the bar alone opens its menu at once, as it did.
TEST_F(AccessKeysOnTheDemo, TheBarsLettersOverEveryWindowWithItsRecordShownRunAndWriteNothing) {
    const testsupport::ScopedEnv calculator("CUSTO_ORCADO_CALCULATOR_COMMAND",
                                            QStringLiteral("/nonexistent/calculadora"));
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    QMenuBar* bar = main->menuBar();
    std::vector<QAction*> titles;
    QString letters;
    for (QAction* title : bar->actions())
        if (title->isVisible()) {
            titles.push_back(title);
            letters += QKeySequence::mnemonic(title->text()).toString().remove("Alt+").toLower();
        }
    ASSERT_EQ(letters, "tmcaej?");
    // Whatever of the bar runs: its command, the items of its menus and submenus.
    QStringList ran;
    QObject watch;
    std::vector<QAction*> items(titles);
    for (size_t i = 0; i < items.size(); ++i)
        if (QMenu* menu = items[i]->menu())
            for (QAction* a : menu->actions()) items.push_back(a);
    for (QAction* a : items)
        QObject::connect(a, &QAction::triggered, &watch, [&ran, a] { ran << a->objectName(); });

    const auto press = [](const QKeySequence& letter) {
        QTest::keyClick(QApplication::focusWidget(), letter[0].key(), Qt::AltModifier);
    };
    const auto escape = [] {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Escape);
    };
    std::set<QString> shared;  // "form button" for each button that shared a title's letter
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        // The menu last closed may still be taking the activation (the test platform
        // hands it over late): the main window has it back first.
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
        common::ChildWindow* window = openFromMenu(form);
        if (!window) continue;  // it missed what it needs, and said so
        showRecordOrResult(window);
        QCoreApplication::processEvents();
        if (!window->isAncestorOf(QApplication::focusWidget())) window->cmdFim->setFocus();
        dialogs->clear();
        const QStringList stored = everyTable();
        const qsizetype open = main->mdiArea()->subWindowList().size();
        std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> clicks;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            clicks.emplace_back(b->objectName(),
                                std::make_unique<QSignalSpy>(b, &QAbstractButton::clicked));
        ran.clear();
        const auto nothingCarriedOut = [&] {
            for (const auto& [name, spy] : clicks)
                EXPECT_EQ(spy->count(), 0) << name.toStdString() << " pressed";
            EXPECT_TRUE(ran.isEmpty()) << ran.join(u' ').toStdString();
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'\n').toStdString();
            ASSERT_EQ(main->openWindow(form), window);
            ASSERT_EQ(main->mdiArea()->subWindowList().size(), open);
        };
        for (QAction* title : titles) {
            SCOPED_TRACE(title->text().toStdString());
            const QKeySequence letter = QKeySequence::mnemonic(title->text());
            const std::vector<QAbstractButton*> owners = buttonsOf(window, letter);
            bool disabled = false;  // a button shown but disabled keeps the letter
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                disabled = disabled || (b->isVisible() && !b->isEnabled() &&
                                        QKeySequence::mnemonic(b->text()) == letter);
            if (owners.empty() && !disabled) {
                // The bar's letter alone: its menu opens at once ("C&alculadora", a
                // command, would run at once: it is left out).
                if (!title->menu()) continue;
                QWidget* before = QApplication::focusWidget();
                press(letter);
                EXPECT_EQ(QApplication::activePopupWidget(), title->menu());
                escape();
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(QApplication::focusWidget(), before);
                ASSERT_NO_FATAL_FAILURE(nothingCarriedOut());
                continue;
            }
            for (QAbstractButton* b : owners) shared.insert(form + u' ' + b->objectName());
            // Each enabled button, the title, and round again to the first button.
            const size_t turns = owners.size() + 1;
            for (size_t n = 0; n <= turns; ++n) {
                SCOPED_TRACE(n + 1);
                QWidget* before = QApplication::focusWidget();
                press(letter);
                const size_t turn = n % turns;
                if (turn < owners.size()) {
                    EXPECT_EQ(QApplication::focusWidget(), owners[turn])
                        << nameOf(QApplication::focusWidget()).toStdString();
                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                    EXPECT_EQ(bar->activeAction(), nullptr);
                } else {
                    EXPECT_EQ(bar->activeAction(), title);
                    if (title->menu()) {
                        EXPECT_EQ(QApplication::activePopupWidget(), title->menu());
                    } else {
                        EXPECT_EQ(QApplication::focusWidget(), bar);
                    }
                    escape();
                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                    EXPECT_EQ(bar->activeAction(), nullptr);
                    EXPECT_EQ(QApplication::focusWidget(), before)
                        << nameOf(QApplication::focusWidget()).toStdString() << " not "
                        << nameOf(before).toStdString();
                }
                ASSERT_NO_FATAL_FAILURE(nothingCarriedOut());
            }
        }
        EXPECT_EQ(everyTable(), stored);
        close(window);
        ++windows;
    }
    EXPECT_GE(windows, 40);
    // The letters the issue met: "&Excluir" of the budget shown in 2.1.1 against "&EMail",
    // "&Calcular" of 2.2's result against "3-. &Consultas", "Copiar do &Módulo..." of
    // 2.1.3 against "2-. &Movimento", "&Alterar" against "C&alculadora".
    for (const char* met : {"frmMovQvTOrcItem cmdExcluir", "frmMovQvTOrcItem cmdAlterar",
                            "frmMovQvCor cmdCalcular", "frmMovQvTOrcTaxa cmdCopiarCC"})
        EXPECT_TRUE(shared.count(QString::fromUtf8(met))) << met;
}

// Enter or Space carries out what an Alt letter's turn gave the keys to: the button
// with the focus, or the command of the bar lit ("C&alculadora", after "&Alterar"),
// which hands the keys back to the button before it runs.
TEST_F(AccessKeysOnTheDemo, EnterOrSpaceCarriesOutWhatTheTurnGaveTheKeysTo) {
    const testsupport::ScopedEnv calculator("CUSTO_ORCADO_CALCULATOR_COMMAND",
                                            QStringLiteral("/nonexistent/calculadora"));
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    common::ChildWindow* window = openFromMenu(QStringLiteral("frmMovQvTOrcItem"));
    ASSERT_NE(window, nullptr);
    showRecordOrResult(window);
    ASSERT_TRUE(window->cmdExcluir->isEnabled());
    ASSERT_TRUE(window->cmdAlterar->isEnabled());
    dialogs->clear();
    QMenuBar* bar = main->menuBar();
    QAction* calculadora = main->menuItem(QStringLiteral("mnuCalculadora"));
    const QStringList stored = frametest::storedRows(db(), QStringLiteral("ORCAORCA"));

    // Alt+A: "&Alterar" has the focus; Alt+A: "C&alculadora" is lit; Enter runs it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), window->cmdAlterar);
    QSignalSpy calculated(calculadora, &QAction::triggered);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(bar->activeAction(), calculadora);
    EXPECT_EQ(calculated.count(), 0);
    EXPECT_TRUE(dialogs->messages().empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(calculated.count(), 1);
    // The missing calculator is told, once.
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(bar->activeAction(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), window->cmdAlterar);
    EXPECT_EQ(frametest::storedRows(db(), QStringLiteral("ORCAORCA")), stored);

    // Alt+E: "&Excluir" has the focus and nothing is deleted; Space deletes.
    dialogs->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), window->cmdExcluir);
    EXPECT_EQ(frametest::storedRows(db(), QStringLiteral("ORCAORCA")), stored);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_NE(frametest::storedRows(db(), QStringLiteral("ORCAORCA")), stored);
}

// F1 to F4 with Ctrl, Alt or Shift in every field of every window: none opens the
// list, search, calendar or help of the bare key (which open, cancelled, in the same
// fields). Ctrl+F4 then closes the window as its "&Fim" does, its menu item's mark
// gone with it.
TEST_F(AccessKeysOnTheDemo, NoFKeyWithAModifierOpensTheBareKeysListAndCtrlF4ClosesTheWindow) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    int opened = 0;
    cancelEveryLookUp(&opened);
    common::pickers().calendar = [&opened](QWidget*, const QDate&) {
        ++opened;
        return std::optional<QDate>();
    };
    common::session().showHelp = [&opened](int) { ++opened; };
    dialogs->acceptAllMessages();
    const Qt::KeyboardModifiers modifiers[] = {
        Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier,
        Qt::ControlModifier | Qt::ShiftModifier, Qt::AltModifier | Qt::ShiftModifier};
    int bare = 0;
    int closed = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        common::ChildWindow* window = openFromMenu(form);
        if (!window) continue;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
            SCOPED_TRACE(box->objectName().toStdString());
            for (const Qt::Key key : {Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
                for (const Qt::KeyboardModifiers with : modifiers) {
                    // Ctrl+F4 closes the window, Alt+F4 the program.
                    if (key == Qt::Key_F4 &&
                        (with == Qt::ControlModifier || with == Qt::AltModifier))
                        continue;
                    SCOPED_TRACE(QKeySequence(QKeyCombination(with, key)).toString().toStdString());
                    box->setFocus(Qt::TabFocusReason);
                    opened = 0;
                    QTest::keyClick(box, key, with);
                    EXPECT_EQ(opened, 0);
                    ASSERT_EQ(main->openWindow(form), window);
                }
                if (key == Qt::Key_F1) continue;
                box->setFocus(Qt::TabFocusReason);
                opened = 0;
                QTest::keyClick(box, key);
                bare += opened;
                ASSERT_EQ(main->openWindow(form), window);
            }
        }
        dialogs->clear();
        QPointer<common::ChildWindow> alive(window);
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window->cmdFim, Qt::Key_F4,
                        Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->openWindow(form), nullptr) << "Ctrl+F4 left it open";
        EXPECT_TRUE(alive.isNull());
        EXPECT_FALSE(main->menuItem(frame::findMenuEntryByForm(form)->name)->isChecked());
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        if (alive) close(alive);
        ++closed;
    }
    EXPECT_GE(closed, 40);
    EXPECT_GE(bare, 40);
}
