// The mouse wheel and the list boxes over every window the menu opens, its record or
// result shown, as a user meets them: a wheel turned over a control he is not in (a
// budget type, a number or date box, a grid, the grid whose value he is typing) changes
// nothing the window shows or holds, nor where his keys are, though it may scroll what
// holds it; a list box he changes from within, by the arrows, a letter or the wheel,
// does what a pick in its open list does, and the window acts on the entry it shows.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/wheel.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

using platform::MsgAnswer;

class WheelAndListsOnTheDemo : public frametest::DemoWindowsTest {
  protected:
    // Letters typed one after the other within this time are one search ("cu"): each
    // route's letter is a search of its own, typed after a pause, which is short here.
    void SetUp() override {
        DemoWindowsTest::SetUp();
        interval_ = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(20);
    }
    void TearDown() override {
        QApplication::setKeyboardInputInterval(interval_);
        DemoWindowsTest::TearDown();
    }
    int interval_ = 0;
    void close(common::ChildWindow* window) {
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The window of a form, opened from its menu with its record or result shown and the
    // focus in it; nullptr when it closed itself.
    common::ChildWindow* openShown(const QString& form) {
        QCoreApplication::processEvents();
        testsupport::showActive(main.get());
        common::ChildWindow* window = openFromMenu(form);
        if (!window) return nullptr;
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        if (!window->isAncestorOf(QApplication::focusWidget())) window->cmdFim->setFocus();
        return window;
    }
};

std::string lines(const QStringList& seen) { return seen.join(u'\n').toStdString(); }

// What the user sees and where his keys are: every box, list, tick, label and grid cell,
// every button on or off, the value being typed in a grid and the control with the focus.
QStringList seen(QWidget* window) {
    QStringList out = frametest::shownIn(window) + frametest::typedIn(window);
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QComboBox*>(box->parentWidget()))
            out << box->objectName() +
                       (box->isVisible() ? QStringLiteral(" shown") : QStringLiteral(" hidden"));
    const QWidget* focus = QApplication::focusWidget();
    out << QStringLiteral("focus ") +
               (focus ? focus->objectName() + u'/' +
                            QString::fromLatin1(focus->metaObject()->className())
                      : QStringLiteral("none"));
    return out;
}

// The grids of the window as shown, every cell: what its query or its choice showed.
QStringList results(QWidget* window) {
    QStringList out;
    for (const QString& line : frametest::shownIn(window))
        for (const platform::Grid* grid : window->findChildren<platform::Grid*>())
            if (line.startsWith(grid->objectName())) out << line;
    return out;
}

// The controls a wheel may be turned over: list boxes, text boxes (codes, numbers,
// dates) and grids, shown, enabled and under the pointer at their middle.
std::vector<QWidget*> wheelTargets(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool box =
            qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget());
        if (!box && !qobject_cast<QComboBox*>(w) && !qobject_cast<platform::Grid*>(w)) continue;
        if (w->isVisible() && w->isEnabled() && testsupport::underThePointer(w)) out.push_back(w);
    }
    return out;
}

// A value being typed in the window's value grid, its editor left open over the first
// value cell; nullptr where the window has no value grid.
QLineEdit* typingInTheValueGrid(QWidget* window, const QString& text) {
    auto* editor = window->findChild<QLineEdit*>(QStringLiteral("txtValor1"));
    if (!editor) return nullptr;
    auto* grid = qobject_cast<platform::Grid*>(editor->parentWidget()->parentWidget());
    if (!grid || !grid->isVisible() || !grid->isEnabled()) return nullptr;
    grid->setFocus();
    grid->setRow(1);
    grid->setCol(2);
    QTest::keyClick(grid, Qt::Key_Return);
    if (!editor->isVisible()) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// The entry picked in the box's open list, as a click on it picks it.
void pickInTheList(QComboBox* list, int index) {
    list->showPopup();
    QAbstractItemView* view = list->view();
    view->setCurrentIndex(list->model()->index(index, list->modelColumn()));
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
}

// A way the user changes a list box's entry from within it; the entry it leaves.
struct Route {
    const char* name;
    std::function<int(QComboBox*)> change;
    bool accented = false;  // it reaches an entry whose first letter is accented
};

// The next entry, or the one before at the end of the list.
int byArrow(QComboBox* list) {
    const bool last = list->currentIndex() + 1 >= list->count();
    QTest::keyClick(list, last ? Qt::Key_Up : Qt::Key_Down);
    return list->currentIndex();
}

// A pause after the keys typed before: the next letter starts a search of its own.
void pause() { QTest::qWait(QApplication::keyboardInputInterval() + 5); }

// The first letter of the next entry that starts with a letter of its own.
int byLetter(QComboBox* list) {
    pause();
    for (int step = 1; step < list->count(); ++step) {
        const int index = (list->currentIndex() + step) % list->count();
        const QString caption = list->itemText(index);
        const QChar first = caption.isEmpty() ? QChar() : caption.front().toLower();
        if (first < u'a' || first > u'z') continue;
        // The first entry from here on that starts with it is the one the letter reaches.
        for (int s = 1; s < list->count(); ++s) {
            const int reached = (list->currentIndex() + s) % list->count();
            if (list->itemText(reached).front().toLower() == first) {
                QTest::keyClick(list, first.toLatin1());
                return reached;
            }
        }
    }
    return list->currentIndex();
}

// A caption as a letter typed to find it reads it: without accents, in lower case.
QString folded(const QString& text) {
    QString out = text.normalized(QString::NormalizationForm_D);
    out.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return out.toLower();
}

// The letter of the next entry whose first letter is accented ("Último Custo"), typed as
// `typed` gives it (its plain letter, or the accented one a keyboard of the language has);
// the entry the letter reaches, or -1 where no entry begins with an accent.
int byAccentedEntry(QComboBox* list, const std::function<QString(QChar)>& typed) {
    pause();
    for (int step = 1; step < list->count(); ++step) {
        const int index = (list->currentIndex() + step) % list->count();
        const QString caption = list->itemText(index);
        if (caption.isEmpty() || caption.front().unicode() < 128) continue;
        const QString plain = folded(caption.left(1));
        // The first entry from here on that starts with that letter, accented or not.
        for (int s = 1; s < list->count(); ++s) {
            const int reached = (list->currentIndex() + s) % list->count();
            if (!folded(list->itemText(reached)).startsWith(plain)) continue;
            const QString key = typed(caption.front());
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, key);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, key);
            QApplication::sendEvent(list, &press);
            QApplication::sendEvent(list, &release);
            return reached;
        }
    }
    return -1;
}

int byPlainLetter(QComboBox* list) {
    return byAccentedEntry(list, [](QChar first) { return folded(QString(first)); });
}

int byAccentedLetter(QComboBox* list) {
    return byAccentedEntry(list, [](QChar first) { return QString(first).toLower(); });
}

// The wheel turned one notch, towards the next entry (or the one before at the end).
int byWheel(QComboBox* list) {
    const bool last = list->currentIndex() + 1 >= list->count();
    testsupport::turnWheel(list, last ? -1 : 1);
    return list->currentIndex();
}

}  // namespace

// Every window of the registry with its record or result shown, and a value being typed
// in its value grid where it has one: the wheel, turned both ways over every list box,
// text box and grid the focus is not in, changes no entry, text, record, result or button
// and leaves the focus and the value being typed where they were; nothing is told and
// nothing written.
TEST_F(WheelAndListsOnTheDemo, TheWheelOverAControlWithoutTheFocusChangesNothing) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    int windows = 0;
    int lists = 0;
    int typing = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        common::ChildWindow* window = openShown(form);
        if (!window) continue;  // it missed what it needs, and said so
        if (typingInTheValueGrid(window, QStringLiteral("7"))) ++typing;
        dialogs->clear();
        const QStringList stored = frametest::everyTable(db());
        const QStringList before = seen(window);
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* control : wheelTargets(window)) {
            if (control == focus) continue;
            SCOPED_TRACE(control->objectName().toStdString());
            if (qobject_cast<QComboBox*>(control)) ++lists;
            for (const int notches : {1, -1, 2}) {
                testsupport::turnWheel(control, notches);
                EXPECT_EQ(lines(seen(window)), lines(before));
            }
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(frametest::everyTable(db()), stored);
        close(window);
        ++windows;
    }
    EXPECT_GE(windows, 40);
    EXPECT_GE(lists, 20);
    // 2.1.1, 2.1.3 and 2.1.4 type their values in a grid.
    EXPECT_EQ(typing, 3);
}

// Every list box of every window with its record or result shown, changed from within it
// by the arrows, a letter (an accented entry's by its letter with or without the accent)
// and the wheel: the entry changes and the keys stay in the box;
// the window then holds the code of the entry it shows and shows the result that a pick
// of the same entry in the open list shows (a window that queries again on a choice has
// queried again).
TEST_F(WheelAndListsOnTheDemo, AListChangedFromWithinByAnyKeyOrTheWheelDoesWhatAPickDoes) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    const Route routes[] = {{"arrow", byArrow},
                            {"letter", byLetter},
                            {"the plain letter of an accented entry", byPlainLetter, true},
                            {"the accented letter of an accented entry", byAccentedLetter, true},
                            {"wheel", byWheel}};
    int lists = 0;
    int requeried = 0;
    int accented = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        common::ChildWindow* window = openShown(form);
        if (!window) continue;
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            if (!list->isVisible() || !list->isEnabled() || list->count() < 2) continue;
            SCOPED_TRACE(list->objectName().toStdString());
            ++lists;
            for (const Route& route : routes) {
                SCOPED_TRACE(route.name);
                // The list last closed may still be handing the activation back.
                ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
                list->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), list);
                const int from = list->currentIndex();
                const QStringList shownBefore = results(window);
                const int reached = route.change(list);
                QCoreApplication::processEvents();
                if (reached < 0) continue;  // no entry of the list the route concerns
                if (route.accented) ++accented;
                EXPECT_NE(reached, from);
                EXPECT_EQ(list->currentIndex(), reached);
                EXPECT_EQ(QApplication::focusWidget(), list);
                const QString actedOn = window->budgetType(list);
                const QStringList shown = results(window);
                if (shown != shownBefore) ++requeried;
                // The same entry picked in the open list, as the window's choice is made.
                pickInTheList(list, reached);
                EXPECT_EQ(list->currentIndex(), reached);
                EXPECT_EQ(window->budgetType(list), actedOn);
                EXPECT_EQ(lines(results(window)), lines(shown));
            }
        }
        close(window);
    }
    EXPECT_GE(lists, 20);
    // Every budget type's list has "Último Custo" and "Última Entrada".
    EXPECT_GE(accented, 2 * 20);
    // 2.1.9 and the comparisons of 3.3.3, 3.3.5 and 3.3.6 query again on a choice.
    EXPECT_GE(requeried, 4);
}

// 2.1.9 with the Custo Padrão budgets of HELICE-30 to MOTOR-01 listed: a wheel turned
// over "Tipo" from the item field leaves the type and the list as they were; the arrow
// in "Tipo" makes it "Último Custo" and lists that type's budgets again, and "Excluir"
// deletes those, as the box names them, and no other.
TEST_F(WheelAndListsOnTheDemo, TheDeletionDeletesTheBudgetsOfTheTypeItsBoxShows) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    common::ChildWindow* window = openFromMenu(QStringLiteral("frmMovQvTOrcItemE"));
    ASSERT_NE(window, nullptr);
    auto* type = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    auto* from = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial"));
    auto* to = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal"));
    testsupport::chooseEntry(type, 1);
    ASSERT_EQ(type->currentText().toStdString(), "Custo Padrão");
    testsupport::typeInto(from, QStringLiteral("HELICE-30"));
    testsupport::typeInto(to, QStringLiteral("MOTOR-01"));
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja consultar os registros?"));
    testsupport::click(window->cmdConsultar);
    const QString budgets = QStringLiteral(
        "ORCAORCA WHERE AORCA_COD_ITEM LIKE 'HELICE-30%' OR AORCA_COD_ITEM LIKE 'MOTOR-01%'");
    const auto ofType = [&](const char* code) {
        QStringList out;
        for (const QString& row : frametest::storedRows(db(), budgets))
            if (row.startsWith(QString::fromLatin1(code) + u'|')) out << row;
        return out;
    };
    const QStringList standard = ofType("P");
    const QStringList last = ofType("U");
    ASSERT_EQ(standard.size(), 6);
    ASSERT_EQ(last.size(), 2);
    const QStringList listed = results(window);

    to->setFocus();
    testsupport::turnWheel(type, 1);
    EXPECT_EQ(type->currentText().toStdString(), "Custo Padrão");
    EXPECT_EQ(QApplication::focusWidget(), to);
    EXPECT_EQ(lines(results(window)), lines(listed));

    type->setFocus();
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja consultar os registros?"));
    QTest::keyClick(type, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(type->currentText().toStdString(), "Último Custo");
    EXPECT_NE(lines(results(window)), lines(listed));
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja prosseguir?"));
    dialogs->expectMessage(MsgAnswer::Ok);
    testsupport::click(window->cmdExcluir);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ofType("P"), standard);
    EXPECT_EQ(ofType("U"), QStringList());
}

namespace {

// A way the user changes "Tipo" of the budget deletion from "Custo Padrão" to the entry
// after it, "Último Custo".
const struct {
    const char* name;
    std::function<void(QComboBox*)> change;
} TypeChanges[] = {
    {"a pick in its open list", [](QComboBox* list) { pickInTheList(list, 2); }},
    {"the arrow", [](QComboBox* list) { QTest::keyClick(list, Qt::Key_Down); }},
    {"its letter without the accent", [](QComboBox* list) { QTest::keyClick(list, Qt::Key_U); }},
    {"its letter with the accent",
     [](QComboBox* list) {
         QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ú"));
         QApplication::sendEvent(list, &press);
     }},
    {"the wheel", [](QComboBox* list) { testsupport::turnWheel(list, 1); }},
};

class ListsAgainAfterADeletion : public WheelAndListsOnTheDemo,
                                 public ::testing::WithParamInterface<int> {};

}  // namespace

// 2.1.9 with the Custo Padrão budgets of HELICE-30 to MOTOR-01 counted, not listed ("2
// registros a excluir."), and deleted: the count stays on screen. "Tipo" changed to
// "Último Custo" by each way the user has lists again at once, for that type: its count
// asked and shown as "Consultar" shows it, and "Excluir", on again, deletes those
// budgets and no other.
TEST_P(ListsAgainAfterADeletion, ATypeChangedByAnyWayListsAgain) {
    const auto& way = TypeChanges[GetParam()];
    SCOPED_TRACE(way.name);
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    common::ChildWindow* window = openFromMenu(QStringLiteral("frmMovQvTOrcItemE"));
    ASSERT_NE(window, nullptr);
    auto* type = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    testsupport::chooseEntry(type, 1);
    ASSERT_EQ(type->currentText().toStdString(), "Custo Padrão");
    testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial")),
                          QStringLiteral("HELICE-30"));
    testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal")),
                          QStringLiteral("MOTOR-01"));
    const QString question = QStringLiteral("Deseja consultar os registros?");
    dialogs->expectMessage(MsgAnswer::No, question);
    testsupport::click(window->cmdConsultar);
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja prosseguir?"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("excluídos."));
    testsupport::click(window->cmdExcluir);
    ASSERT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    const auto ofType = [&](QChar code) {
        QStringList out;
        for (const QString& row : frametest::storedRows(db(), QStringLiteral("ORCAORCA")))
            if (row.startsWith(code + u'|')) out << row;
        return out;
    };
    const QStringList otherTypes = ofType(u'M') + ofType(u'P');
    ASSERT_FALSE(ofType(u'U').isEmpty());
    const QString deleted = results(window).join(u'\n');
    EXPECT_TRUE(deleted.contains(QStringLiteral("2 registros a excluir.")))
        << deleted.toStdString();
    EXPECT_FALSE(window->cmdExcluir->isEnabled());

    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::No, question);
    type->setFocus(Qt::TabFocusReason);
    QTest::qWait(QApplication::keyboardInputInterval() + 5);
    way.change(type);
    QCoreApplication::processEvents();
    EXPECT_EQ(type->currentText().toStdString(), "Último Custo");
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    const QStringList listed = results(window);
    EXPECT_TRUE(window->cmdExcluir->isEnabled());
    // What "Consultar" shows for the type.
    dialogs->expectMessage(MsgAnswer::No, question);
    testsupport::click(window->cmdConsultar);
    const QStringList queried = results(window);
    EXPECT_NE(lines(queried), deleted.toStdString());
    EXPECT_EQ(lines(listed), lines(queried));

    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja prosseguir?"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("excluído"));
    testsupport::click(window->cmdExcluir);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(ofType(u'U'), QStringList());
    EXPECT_EQ(ofType(u'M') + ofType(u'P'), otherTypes);
}

INSTANTIATE_TEST_SUITE_P(Ways, ListsAgainAfterADeletion,
                         ::testing::Range(0, static_cast<int>(std::size(TypeChanges))));

// The same after a deletion for the kind of family, which lists again under the same rule
// as "Tipo": a click on "de Vendas" lists the budgets of the sales families at once, as
// "Consultar" lists them.
TEST_F(WheelAndListsOnTheDemo, AFamilyKindChangedAfterADeletionListsAgain) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    common::ChildWindow* window = openFromMenu(QStringLiteral("frmMovQvTOrcItemE"));
    ASSERT_NE(window, nullptr);
    auto* type = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    testsupport::chooseEntry(type, 1);
    testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial")),
                          QStringLiteral("HELICE-30"));
    testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal")),
                          QStringLiteral("HELICE-30"));
    const QString question = QStringLiteral("Deseja consultar os registros?");
    dialogs->expectMessage(MsgAnswer::No, question);
    testsupport::click(window->cmdConsultar);
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Deseja prosseguir?"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("excluído"));
    testsupport::click(window->cmdExcluir);
    ASSERT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    const QStringList deleted = results(window);

    dialogs->acceptAllMessages();
    auto* sales = window->findChild<QRadioButton*>(QStringLiteral("OptTipoFamilia(0)"));
    ASSERT_NE(sales, nullptr);
    testsupport::tick(sales);
    QCoreApplication::processEvents();
    ASSERT_TRUE(sales->isChecked());
    const QStringList listed = results(window);
    testsupport::click(window->cmdConsultar);
    EXPECT_NE(lines(listed), lines(deleted));
    EXPECT_EQ(lines(listed), lines(results(window)));
}
