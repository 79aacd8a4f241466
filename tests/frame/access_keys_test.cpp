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
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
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
#include "menu_of.h"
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
};

// The window's buttons shown and enabled whose Alt letter is `letter`, in its order.
std::vector<QAbstractButton*> buttonsOf(QWidget* window, const QKeySequence& letter) {
    std::vector<QAbstractButton*> owners;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && QKeySequence::mnemonic(b->text()) == letter)
            owners.push_back(b);
    return owners;
}

QString nameOf(const QObject* o) { return o ? o->objectName() : QStringLiteral("none"); }

// A calculator that records that it ran: every start of the command "C&alculadora" runs,
// this program's own or another's, leaves a line in its file.
class RecordingCalculator {
  public:
    RecordingCalculator()
        : script_(folder_.filePath(QStringLiteral("calculadora"))),
          ran_(folder_.filePath(QStringLiteral("ran"))),
          command_("CUSTO_ORCADO_CALCULATOR_COMMAND", script_) {
        QFile file(script_);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\necho ran >> '%1'\n").arg(ran_).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The starts recorded so far.
    qsizetype starts() const {
        QFile file(ran_);
        if (!file.open(QIODevice::ReadOnly)) return 0;
        return file.readAll().count('\n');
    }
    // The starts once a calculator started now has recorded its own: the ones started
    // before it have had their time.
    qsizetype startsBefore(const std::function<void()>& start) {
        const qsizetype before = starts();
        start();
        for (int waited = 0; waited < 200 && starts() == before; ++waited) QTest::qWait(50);
        EXPECT_EQ(starts(), before + 1) << "the calculator started now did not record it";
        return starts() - 1;
    }

  private:
    QTemporaryDir folder_;
    QString script_;
    QString ran_;
    testsupport::ScopedEnv command_;
};

// The item of an open menu the keys are on; "none" with no menu open.
std::string activeItem() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return "none";
    return menu->activeAction() ? menu->activeAction()->text().toStdString() : "-";
}

}  // namespace

// Every window of the registry, as it opens and with its record or result shown, and
// every letter of the bar pressed with Alt from where the focus is, again and again
// without Escape between, up to the count of its owners and two more: a letter the
// window's buttons share with a title moves the focus to each enabled button in turn,
// then opens the title's menu at its first item (or lights the command "C&alculadora"
// without running it), and round again; a disabled button keeps the letter but takes no
// turn. No button is pressed, no item of the menus runs, no menu below the title opens,
// no window opens or closes, no program starts and nothing is written. A title's menu
// opens at the same item, and Down reaches the same one, from every window and from the
// main window alone, where its letter is the bar's (a letter of the bar alone opens its
// menu at once, as it did).
TEST_F(AccessKeysOnTheDemo,
       TheBarsLettersOverEveryWindowRunStartAndWriteNothingHoweverOftenPressed) {
    RecordingCalculator calculator;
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
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), letter[0].key(),
                        Qt::AltModifier);
    };
    const auto escape = [] {
        QWidget* popup = QApplication::activePopupWidget();
        QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Escape);
    };
    // Each menu's item as its letter opens it, then after Down: from the main window alone.
    std::map<QAction*, std::pair<std::string, std::string>> reached;
    for (QAction* title : titles) {
        if (!title->menu()) continue;
        press(QKeySequence::mnemonic(title->text()));
        ASSERT_EQ(QApplication::activePopupWidget(), title->menu());
        const std::string opened = activeItem();
        QTest::keyClick(title->menu(), Qt::Key_Down);
        reached[title] = {opened, activeItem()};
        EXPECT_NE(reached[title].first, reached[title].second);
        escape();
        ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    ASSERT_TRUE(ran.isEmpty()) << ran.join(u' ').toStdString();

    std::set<QString> shared;  // "form button" for each button that shared a title's letter
    std::set<QString> sharedWithDisabled;  // "form letter" of a disabled button's letter
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        for (const bool recordShown : {false, true}) {
            const QString form = registered.formName;
            SCOPED_TRACE(form.toStdString() + (recordShown ? " its record shown" : " as it opens"));
            // The menu last closed may still be taking the activation (the test platform
            // hands it over late): the main window has it back first.
            QCoreApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
            common::ChildWindow* window = openFromMenu(form);
            if (!window) continue;  // it missed what it needs, and said so
            if (recordShown) frametest::showRecordOrResult(window);
            QCoreApplication::processEvents();
            if (!window->isAncestorOf(QApplication::focusWidget())) window->cmdFim->setFocus();
            dialogs->clear();
            const QStringList stored = frametest::everyTable(db());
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
                int disabled = 0;  // buttons shown but disabled keep the letter
                for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                    if (b->isVisible() && !b->isEnabled() &&
                        QKeySequence::mnemonic(b->text()) == letter)
                        ++disabled;
                if (owners.empty() && disabled == 0) {
                    // The bar's letter alone: its menu opens at once ("C&alculadora", a
                    // command, would run at once: it is left out).
                    if (!title->menu()) continue;
                    QWidget* before = QApplication::focusWidget();
                    press(letter);
                    EXPECT_EQ(QApplication::activePopupWidget(), title->menu());
                    EXPECT_EQ(activeItem(), reached[title].first);
                    escape();
                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                    EXPECT_EQ(QApplication::focusWidget(), before);
                    ASSERT_NO_FATAL_FAILURE(nothingCarriedOut());
                    continue;
                }
                for (QAbstractButton* b : owners) shared.insert(form + u' ' + b->objectName());
                if (disabled > 0) sharedWithDisabled.insert(form + u' ' + letter.toString());
                // Each enabled button, then the title, and round again.
                const size_t turns = owners.size() + 1;
                const size_t presses = owners.size() + disabled + 1 + 2;
                QWidget* from = QApplication::focusWidget();
                for (size_t n = 0; n < presses; ++n) {
                    SCOPED_TRACE(n + 1);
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
                            // Its menu, not one below it, at the item its letter opens
                            // it at; Down goes where it goes from the main window.
                            ASSERT_EQ(QApplication::activePopupWidget(), title->menu());
                            EXPECT_EQ(activeItem(), reached[title].first);
                            QTest::keyClick(title->menu(), Qt::Key_Down);
                            EXPECT_EQ(activeItem(), reached[title].second);
                            QTest::keyClick(title->menu(), Qt::Key_Up);
                        } else {
                            EXPECT_EQ(QApplication::focusWidget(), bar);
                        }
                    }
                    ASSERT_NO_FATAL_FAILURE(nothingCarriedOut());
                }
                // One Escape gives the keys back from a title the turn ended on.
                if (bar->activeAction()) {
                    escape();
                    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                    EXPECT_EQ(bar->activeAction(), nullptr);
                    EXPECT_EQ(QApplication::focusWidget(), owners.empty() ? from : owners.back())
                        << nameOf(QApplication::focusWidget()).toStdString();
                }
                ASSERT_NO_FATAL_FAILURE(nothingCarriedOut());
            }
            EXPECT_EQ(frametest::everyTable(db()), stored);
            close(window);
            ++windows;
        }
    }
    EXPECT_GE(windows, 80);
    // No calculator was started: one started now is the first to record it.
    EXPECT_EQ(calculator.startsBefore([&] { main->menuItem("mnuCalculadora")->trigger(); }), 0);
    // The letters the issues met: "&Excluir" of the budget shown in 2.1.1 against "&EMail",
    // "&Calcular" of 2.2's result against "3-. &Consultas", "Copiar do &Módulo..." of
    // 2.1.3 against "2-. &Movimento", "&Alterar" against "C&alculadora"; "&Alterar" off
    // in 2.1.1 as it opens, 2.1.1's and 1.1.2's own buttons off against "2-. &Movimento".
    for (const char* met : {"frmMovQvTOrcItem cmdExcluir", "frmMovQvTOrcItem cmdAlterar",
                            "frmMovQvCor cmdCalcular", "frmMovQvTOrcTaxa cmdCopiarCC"})
        EXPECT_TRUE(shared.count(QString::fromUtf8(met))) << met;
    for (const char* met : {"frmMovQvTOrcItem Alt+A", "frmTabQVPer Alt+M"})
        EXPECT_TRUE(sharedWithDisabled.count(QString::fromUtf8(met))) << met;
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
    frametest::showRecordOrResult(window);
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
        if (QAction* item = frametest::menuActionOf(*main, form)) EXPECT_FALSE(item->isChecked());
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        if (alive) close(alive);
        ++closed;
    }
    EXPECT_GE(closed, 40);
    EXPECT_GE(bare, 40);
}

// F1 in every field of every window opens the help of the window's function, the topic its
// menu item names; a window whose item names none consumes it and opens nothing.
TEST_F(AccessKeysOnTheDemo, F1InEveryWindowOpensTheHelpOfItsFunction) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    std::vector<int> asked;
    common::session().showHelp = [&asked](int topic) { asked.push_back(topic); };
    dialogs->acceptAllMessages();
    QStringList wrong;
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        common::ChildWindow* window = openFromMenu(form);
        if (!window) continue;
        ++windows;
        const std::vector<int> expected = registered.functionCode > 0
                                              ? std::vector<int>{registered.functionCode}
                                              : std::vector<int>{};
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (!qobject_cast<QLineEdit*>(control) && !qobject_cast<QAbstractButton*>(control))
                continue;
            if (!control->isVisible() || !control->isEnabled() ||
                control->focusPolicy() == Qt::NoFocus)
                continue;
            if (qobject_cast<QComboBox*>(control->parentWidget())) continue;
            control->setFocus(Qt::TabFocusReason);
            if (QApplication::focusWidget() != control) continue;
            asked.clear();
            QTest::keyClick(control, Qt::Key_F1);
            if (asked != expected)
                wrong << form + u'.' + control->objectName() + QStringLiteral(": F1 asked ") +
                             QString::number(asked.size()) + QStringLiteral(" topic(s)");
            if (main->openWindow(form) != window) {
                wrong << form + QStringLiteral(": gone after F1");
                break;
            }
        }
        if (main->openWindow(form) == window) close(window);
        closeAllWindows();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(windows, 40);
}
