// Every window the menu can open, held to the kit's rules: its registration matches
// the menu table, its standard buttons are the base's, and it opens from the menu and
// closes with Fim without a single dialog.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "access/access_registration.h"
#include "all_windows.h"
#include "budget_tables/item_budget_copy_window.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_search.h"
#include "common/kit/item_search_query.h"
#include "common/kit/record_window.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_registry.h"
#include "common/kit/window_service.h"
#include "common/services/field_checks.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/about_window.h"
#include "frame/config_window.h"
#include "frame/frame_windows.h"
#include "frame/login_window.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "frame/password_window.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "price_tables/price_creation_window.h"
#include "price_tables/price_generation_window.h"
#include "standing_losses.h"
#include "support/entry_ways.h"
#include "support/scoped_env.h"
#include "support/standing_withdrawals.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

// Where a record window left out of this test's cases is to be added.
constexpr const char* CasesOfThisTest = "tests/frame/window_conformance_test.cpp's record writes";

// A window declared on the kit and nothing else, registered under a code or a form
// that the menu does not give it.
class StandInInquiry : public common::ChildWindow {
  public:
    StandInInquiry() : ChildWindow(QStringLiteral("frmTabQVImp"), 12) {
        setCaption(QStringLiteral("Parâmetros para Impressão"));
        common::FormBuilder form(this);
        field(form.text(QStringLiteral("txtItemInicial"), QStringLiteral("Item inicial"), 16))
            .hint(QStringLiteral("Informe o item inicial"));
        form.buttons(InquiryButtons);
        form.resultGrid();
        form.hint();
        resultColumns({{QStringLiteral("Item")}, {QStringLiteral("Descrição")}});
    }
};

class WindowConformance : public testsupport::DatabaseTest {
  protected:
    // Every pick list, item search and calendar answers as if cancelled.
    static void noLookUpOpens() {
        common::pickers().pickList = [](QWidget*) { return std::optional<QString>(); };
        common::pickers().applicationList = [](QWidget*) { return std::optional<QString>(); };
        common::pickers().itemSearch = [](QWidget*, const std::vector<common::ItemSearchTick>&) {
            return std::optional<QString>();
        };
        common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
    }

    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        app::RegisterAllWindows();
        // The company's unit and cost parameters, which the budget windows need to open.
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        // The user's address, which the mail windows need to send and list.
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_EMAIL"},
               {common::padTo(QStringLiteral("ADMIN"), 15), "Administrador", "admin@metalex.com"});
        insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
               {"01", "01      ", "R$", "US$", "EUR"});
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", "01      ", "001", "MAP"});
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<frame::mdiMain> main;
};

}  // namespace

TEST_F(WindowConformance, EveryRegistrationMatchesTheMenuTable) {
    ASSERT_FALSE(common::RegisteredWindows().empty());
    const QStringList mismatches = frame::RegistrationMismatches();
    EXPECT_TRUE(mismatches.isEmpty())
        << mismatches.join(u'\n').toStdString()
        << "\n(the menu's items are in src/frame/menu_table.cpp, the registrations in each "
           "folder's *_registration.cpp)";
}

// Each function item of the menu opens a registered window: one whose window no folder
// registers would tell the user "not available".
TEST_F(WindowConformance, EveryFunctionItemOfTheMenuOpensARegisteredWindow) {
    QStringList unregistered;
    for (const frame::MenuEntry& e : frame::menuTable())
        if (e.kind == frame::MenuKind::Function && !common::RegisteredWindowOf(e.formName))
            unregistered << QStringLiteral(
                                "menu item %1 opens %2, which is not registered: "
                                "register it in its folder's *_registration.cpp")
                                .arg(e.name, e.formName);
    EXPECT_TRUE(unregistered.isEmpty()) << unregistered.join(u'\n').toStdString();
}

TEST_F(WindowConformance, AWindowRegisteredUnderAnotherCodeOrNoMenuItemIsReported) {
    common::registerWindow<StandInInquiry>(QStringLiteral("frmTabQVImp"), 13);
    common::registerWindow<StandInInquiry>(QStringLiteral("frmConQvNenhum"), 0);
    const QStringList mismatches = frame::RegistrationMismatches();
    // Nor does the menu open it.
    dialogs->expectMessage(platform::MsgAnswer::Ok, frame::FunctionNotAvailableMessage);
    main->menuItem(QStringLiteral("mnuTabQVImp"))->trigger();
    EXPECT_EQ(main->openWindow(QStringLiteral("frmTabQVImp")), nullptr);
    access_control::RegisterWindows();
    common::testHooks::unregisterWindow(QStringLiteral("frmConQvNenhum"));
    ASSERT_EQ(mismatches.size(), 2);
    EXPECT_TRUE(mismatches[0].contains("frmTabQVImp")) << mismatches[0].toStdString();
    EXPECT_TRUE(mismatches[0].contains("12")) << mismatches[0].toStdString();
    EXPECT_TRUE(mismatches[1].contains("frmConQvNenhum")) << mismatches[1].toStdString();
}

TEST_F(WindowConformance, EveryRegisteredWindowOpensFromTheMenuWithItsButtonsAndClosesQuietly) {
    main->show();
    int checked = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QAction* item = frametest::menuActionOf(*main, form);
        if (!item) continue;
        item->trigger();
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_NE(window, nullptr) << form.toStdString() << " is no window of the kit";
        // It opened through the one service, into the main window's area.
        EXPECT_EQ(common::windowService().find(form), window) << form.toStdString();
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr) << form.toStdString();
        EXPECT_EQ(frame->mdiArea(), main->mdiArea()) << form.toStdString();
        EXPECT_EQ(window->formName(), form);
        EXPECT_EQ(window->functionCode(), registered.functionCode) << form.toStdString();

        // The standard buttons are the base's members, found by their documents' names.
        const std::vector<std::pair<const char*, QPushButton*>> standard = {
            {"cmdConsultar", window->cmdConsultar}, {"cmdImprimir", window->cmdImprimir},
            {"cmdGeraArq", window->cmdGeraArq},     {"cmdIncluir", window->cmdIncluir},
            {"cmdAlterar", window->cmdAlterar},     {"cmdExcluir", window->cmdExcluir},
            {"cmdLimpar", window->cmdLimpar},       {"cmdFim", window->cmdFim},
            {"cmdAnterior", window->cmdAnterior},   {"cmdPróximo", window->cmdProximo}};
        for (const auto& [name, member] : standard) {
            EXPECT_EQ(window->findChild<QPushButton*>(QString::fromUtf8(name)), member)
                << form.toStdString() << " " << name;
        }
        ASSERT_NE(window->cmdFim, nullptr) << form.toStdString();
        // Nothing to print or export before a result.
        for (QPushButton* b : {window->cmdImprimir, window->cmdGeraArq}) {
            if (!b) continue;
            EXPECT_FALSE(b->isEnabled()) << form.toStdString();
        }

        // "Sobre" names the window the user works in while it is open, and no longer once
        // it has closed.
        const auto aboutNames = [] {
            const frame::frmSobre about;
            return about.findChild<QLineEdit*>(QStringLiteral("txtPrograma"))->text() + u'|' +
                   about.findChild<QLineEdit*>(QStringLiteral("txtDescrição"))->text();
        };
        window->RegisterActiveForm();  // as its activation does
        EXPECT_EQ(aboutNames(), form + u'|' + window->caption());

        QTest::mouseClick(window->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->openWindow(form), nullptr) << form.toStdString() << " stayed open";
        EXPECT_FALSE(item->isChecked()) << form.toStdString();
        EXPECT_EQ(aboutNames(), QStringLiteral("|")) << form.toStdString();
        ++checked;
    }
    EXPECT_GE(checked, 3);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// A user whose menus follow authorisations and who holds none of a window's function
// gets nothing from the service, whoever asks it: every registered window asks the
// permission seam before it is made.
TEST_F(WindowConformance, NoRegisteredWindowOpensForAUserWithoutItsRight) {
    main->show();
    int asked = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        if (registered.functionCode == 0) continue;  // needs no right
        // Every function but this one.
        db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        for (const frame::MenuEntry& e : frame::menuTable())
            if (e.code != 0 && e.code != registered.functionCode)
                insert("AUTORIZAMATQV", {"CODIGOEMP", "MATRICULA", "FUNCAO"},
                       {common::ctx().companyCode, common::padTo(common::ctx().userMatricula, 15),
                        common::padTo(QString::number(e.code), 8)});
        common::ctx().restrictedByFunction = true;
        common::session().loadPermissions();
        EXPECT_EQ(common::windowService().openFunction(form, registered.functionCode).outcome,
                  common::WindowService::Outcome::NotAllowed);
        QAction* item = frametest::menuActionOf(*main, form);
        if (!item) continue;
        frametest::openFunctionOf(*main, form);
        EXPECT_EQ(main->openWindow(form), nullptr);
        EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
        EXPECT_FALSE(item->isChecked());
        ++asked;
    }
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// While a child window is active the Alt letter of one of its buttons that nothing
// else of the window or the bar has presses that button. A letter the button shares
// with a title of the main window's bar ("3-. &Consultas", "C&alculadora", "&EMail")
// or another button moves the focus to the first of them and presses nothing; a
// disabled button's letter presses nothing, and only opens the title's menu (lights
// the command "C&alculadora", which does not run).
TEST_F(WindowConformance, ButtonMnemonicsPressTheActiveWindowsButtonsAndOpenNoMenu) {
    qputenv("CUSTO_ORCADO_CALCULATOR_COMMAND", "/nonexistent/calculadora");
    dialogs->acceptAllMessages();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    int pressed = 0;
    int focused = 0;
    for (const char* form : {"frmMovQvRItem", "frmMovQvTOrcTaxa", "frmMovQvCoU"}) {
        SCOPED_TRACE(form);
        const QString name = QString::fromUtf8(form);
        if (!frametest::chooseMenuItemOf(*main, name)) continue;
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(name));
        ASSERT_NE(window, nullptr);
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isVisible() && b != window->cmdFim &&
                !QKeySequence::mnemonic(b->text()).isEmpty())
                buttons.push_back(b);
        ASSERT_GE(buttons.size(), 3u);
        for (QAbstractButton* button : buttons) {
            SCOPED_TRACE(button->objectName().toStdString());
            // Back in the window under test, the focus in its first text box.
            for (QMdiSubWindow* other : main->mdiArea()->subWindowList())
                if (other != frame) other->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            main->mdiArea()->setActiveSubWindow(frame);
            // (A click there: the letter's turns start again.)
            for (QLineEdit* box : window->findChildren<QLineEdit*>())
                if (box->isEnabled() && box->isVisible()) {
                    box->setFocus();
                    QTest::mouseClick(box, Qt::LeftButton);
                    break;
                }
            ASSERT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
            const bool enabled = button->isEnabled();
            QSignalSpy clicked(button, &QAbstractButton::clicked);
            const QKeySequence mnemonic = QKeySequence::mnemonic(button->text());
            // The letter's other owners: the window's buttons shown and enabled, and a
            // title of the bar.
            QAbstractButton* first = nullptr;
            int owners = 0;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->isEnabled() &&
                    QKeySequence::mnemonic(b->text()) == mnemonic) {
                    if (!first) first = b;
                    ++owners;
                }
            QAction* title = nullptr;
            for (QAction* a : main->menuBar()->actions())
                if (a->isVisible() && a->isEnabled() &&
                    QKeySequence::mnemonic(a->text()) == mnemonic)
                    title = a;
            QTest::keyClick(QApplication::focusWidget(), mnemonic[0].key(), Qt::AltModifier);
            const bool alone = enabled && owners == 1 && !title;
            EXPECT_EQ(clicked.count(), alone ? 1 : 0);
            if (enabled && !alone) {
                EXPECT_EQ(QApplication::focusWidget(), first);
                ++focused;
            }
            if (!enabled && title && owners == 0) {
                // The title's turn: its menu open, or the command lit.
                EXPECT_EQ(main->menuBar()->activeAction(), title);
                if (title->menu()) {
                    EXPECT_EQ(QApplication::activePopupWidget(), title->menu());
                }
                QWidget* popup = QApplication::activePopupWidget();
                QTest::keyClick(popup ? popup : QApplication::focusWidget(), Qt::Key_Escape);
            }
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(main->menuBar()->activeAction(), nullptr);
            if (alone) ++pressed;
        }
        for (QMdiSubWindow* other : main->mdiArea()->subWindowList())
            if (other != frame) other->close();
        main->mdiArea()->setActiveSubWindow(frame);
        window->cmdFim->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(main->openWindow(name), nullptr) << "Alt+F closes it";
    }
    qunsetenv("CUSTO_ORCADO_CALCULATOR_COMMAND");
    EXPECT_GE(pressed, 3);
    EXPECT_GE(focused, 3);
    for (const QString& text : dialogs->messageTexts())
        EXPECT_FALSE(text.contains(QStringLiteral("Instalação"))) << text.toStdString();
}

// A menu of the main window opened from a field of any window, with its Alt letter,
// a click on its title or F10 (the first title), and closed with one Escape, or Alt
// pressed and released alone:
// the next keys go on into the field, a word holding every Alt letter of the menu bar
// included ("?" opening "&?", whose "&Sair" an "s" would run, "a" running
// "C&alculadora"), and every window stays open.
TEST_F(WindowConformance, OneEscapeFromAMenuGivesTheKeysBackToTheField) {
    testsupport::ScopedEnv calculator("CUSTO_ORCADO_CALCULATOR_COMMAND",
                                      QStringLiteral("/nonexistent/calculadora"));
    dialogs->acceptAllMessages();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    QMenuBar* bar = main->menuBar();
    std::vector<QMenu*> menus;
    QString letters;
    for (QAction* action : bar->actions()) {
        if (!action->isVisible()) continue;
        letters += QKeySequence::mnemonic(action->text()).toString().remove("Alt+").toLower();
        if (action->menu()) menus.push_back(action->menu());
    }
    ASSERT_EQ(letters, "tmcaej?");
    ASSERT_GE(menus.size(), 6u);
    // Every Alt letter of the bar, a blank (which opens the menu last closed) and an "s".
    const QString word = QStringLiteral("ma ce?tjs");
    int typedInto = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A window that misses what it needs says so and closes.
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!window) continue;
        const size_t told = dialogs->messages().size();
        // The first free text box with room for what is typed.
        QLineEdit* box = nullptr;
        for (QLineEdit* b : window->findChildren<QLineEdit*>())
            if (b->isVisible() && b->isEnabled() && !b->isReadOnly() && b->inputMask().isEmpty() &&
                b->maxLength() > word.size() && !qobject_cast<QComboBox*>(b->parentWidget())) {
                box = b;
                break;
            }
        if (!box) {
            QTest::mouseClick(window->cmdFim, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        SCOPED_TRACE(box->objectName().toStdString());
        const int windows = static_cast<int>(main->mdiArea()->subWindowList().size());
        // The box emptied, given the focus and an "x" typed into it.
        const auto startTyping = [&] {
            box->clear();
            box->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), box);
            testsupport::typeKeys(QStringLiteral("x"));
        };
        // The word typed after it: all of it in the box, no menu open, no window opened
        // or closed.
        const auto finishTyping = [&] {
            testsupport::typeKeys(word);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            EXPECT_EQ(box->text().toLower(), "x" + word);
            ASSERT_EQ(main->mdiArea()->subWindowList().size(), windows);
            ASSERT_EQ(main->openWindow(form), window);
        };
        {
            SCOPED_TRACE("Alt alone");
            ASSERT_NO_FATAL_FAILURE(startTyping());
            QTest::keyPress(box, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(box, Qt::Key_Alt, Qt::AltModifier);
            EXPECT_EQ(QApplication::focusWidget(), box);
            EXPECT_EQ(bar->activeAction(), nullptr);
            ASSERT_NO_FATAL_FAILURE(finishTyping());
        }
        {
            // F10: the bar's first title lit, its menu open.
            SCOPED_TRACE("F10");
            ASSERT_NO_FATAL_FAILURE(startTyping());
            QTest::keyClick(box, Qt::Key_F10);
            EXPECT_EQ(bar->activeAction(), menus.front()->menuAction());
            ASSERT_EQ(QApplication::activePopupWidget(), menus.front());
            QTest::keyClick(menus.front(), Qt::Key_Escape);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
            EXPECT_EQ(bar->activeAction(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), box);
            ASSERT_NO_FATAL_FAILURE(finishTyping());
        }
        for (QMenu* menu : menus) {
            SCOPED_TRACE(menu->title().toStdString());
            const QKeySequence letter = QKeySequence::mnemonic(menu->title());
            // A letter one of the window's buttons has is the button's first.
            bool byButton = false;
            for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
                byButton = byButton || (b->isVisible() && b->isEnabled() &&
                                        QKeySequence::mnemonic(b->text()) == letter);
            for (const bool click : {false, true}) {
                if (!click && byButton) continue;
                SCOPED_TRACE(click ? "click on the title" : "Alt letter");
                ASSERT_NO_FATAL_FAILURE(startTyping());
                if (click)
                    QTest::mouseClick(bar, Qt::LeftButton, {},
                                      bar->actionGeometry(menu->menuAction()).center());
                else
                    QTest::keyClick(box, letter[0].key(), Qt::AltModifier);
                ASSERT_EQ(QApplication::activePopupWidget(), menu);
                QTest::keyClick(menu, Qt::Key_Escape);
                EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_TRUE(main->isVisible());
                ASSERT_NO_FATAL_FAILURE(finishTyping());
            }
        }
        EXPECT_EQ(dialogs->messages().size(), told)
            << dialogs->messageTexts().join(u'\n').toStdString();
        ++typedInto;
        QTest::mouseClick(window->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(typedInto, 20);
}

// "Volta" after a login by hand and "Sair" close every window. A message being written
// or a record being edited in any of them is asked about once, naming its window:
// "Não" leaves every window as it was, "Sim" closes them. A window that writes nothing
// (an inquiry, a report) closes without a question.
TEST_F(WindowConformance, VoltaAndSairAskOnceBeforeClosingTypingNotYetWritten) {
    common::ctx().callingModule = frame::LoginCallingModule;
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    QAction* volta = main->menuItem(QStringLiteral("mnuVolta"));
    main->Activate();
    ASSERT_TRUE(volta->isEnabled());
    const auto openCount = [this] { return main->mdiArea()->subWindowList().size(); };

    // A message typed into "EMail › Novo".
    main->menuItem(QStringLiteral("mnuMovEmlEn"))->trigger();
    auto* mail = qobject_cast<common::ChildWindow*>(main->openWindow("frmMovEMLEn"));
    ASSERT_NE(mail, nullptr);
    auto* subject = mail->findChild<QLineEdit*>("txtAssunto");
    auto* body = mail->findChild<QPlainTextEdit*>("txtMensagem");
    QTest::mouseClick(subject, Qt::LeftButton);
    testsupport::typeKeys(QStringLiteral("Reuniao"));
    QTest::mouseClick(body->viewport(), Qt::LeftButton);
    testsupport::typeKeys(QStringLiteral("Amanha as 9"));
    // And an inquiry with a parameter typed, which is not asked about.
    main->menuItem(QStringLiteral("mnuConQvIteso"))->trigger();
    auto* inquiry = qobject_cast<common::ChildWindow*>(main->openWindow("frmConQvIteso"));
    ASSERT_NE(inquiry, nullptr);
    for (QLineEdit* box : inquiry->findChildren<QLineEdit*>())
        if (box->isVisible() && box->isEnabled() && box->inputMask().isEmpty()) {
            QTest::mouseClick(box, Qt::LeftButton);
            testsupport::typeKeys(QStringLiteral("A"));
            break;
        }
    ASSERT_EQ(openCount(), 2);

    // Each route names itself in the question, and no other.
    const QString byMenu = QStringLiteral("\"%1\" fecha todas as janelas");
    const QString byFrame = QStringLiteral("Fechar a janela principal fecha todas as janelas");
    struct Command {
        const char* name;
        QString named;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"Volta", byMenu.arg(QStringLiteral("Volta")), [&] { volta->trigger(); }},
        {"Sair", byMenu.arg(QStringLiteral("Sair")),
         [&] { main->menuItem(QStringLiteral("mnuSai"))->trigger(); }},
        // Alt+F4 that no window manager took, from the window in front, as the main
        // window's X.
        {"Alt+F4", byFrame,
         [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::AltModifier); }},
        // The main window's X (or Alt+F4 that a window manager took): the window system's
        // close.
        {"the main window's X", byFrame,
         [&] {
             QCloseEvent close;
             QCoreApplication::sendEvent(main->windowHandle(), &close);
         }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        dialogs->expectMessage(platform::MsgAnswer::No, mail->caption());
        command.run();
        EXPECT_TRUE(dialogs->allAnswered());
        ASSERT_EQ(dialogs->messages().size(), 1u);
        const platform::MessageRequest& asked = dialogs->messages()[0];
        EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
        EXPECT_EQ(asked.defaultButton, platform::MsgAnswer::No);
        EXPECT_TRUE(asked.text.contains(command.named)) << asked.text.toStdString();
        for (const Command& other : commands) {
            if (other.named == command.named) continue;
            EXPECT_FALSE(asked.text.contains(other.named)) << asked.text.toStdString();
        }
        EXPECT_FALSE(asked.text.contains(inquiry->caption())) << asked.text.toStdString();
        dialogs->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Everything as it was.
        EXPECT_TRUE(main->isVisible());
        ASSERT_EQ(openCount(), 2);
        EXPECT_EQ(subject->text(), "Reuniao");
        EXPECT_EQ(body->toPlainText(), "Amanha as 9");
    }

    // "Sim": every window closes.
    dialogs->expectMessage(platform::MsgAnswer::Yes, mail->caption());
    volta->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(openCount(), 0);
    EXPECT_TRUE(main->isVisible());

    // Every window of the registry with a letter typed into it: the record windows and
    // the message are asked about, the others close without a question.
    int asked = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        dialogs->acceptAllMessages();
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dialogs->acceptAllMessages(false);
        dialogs->clear();
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!window) continue;  // it missed what it needs
        // A box of what the window writes where it has one; a record window's key (which
        // names the record wanted) holds no typing to lose.
        const std::vector<QWidget*> keys = window->namingControls();
        const auto isKey = [&keys](QWidget* b) {
            return std::find(keys.begin(), keys.end(), b) != keys.end();
        };
        QLineEdit* box = nullptr;
        for (QLineEdit* b : window->findChildren<QLineEdit*>())
            if (b->isVisible() && b->isEnabled() && !b->isReadOnly() && b->inputMask().isEmpty() &&
                (!box || (isKey(box) && !isKey(b))))
                box = b;
        if (box) {
            box->setFocus(Qt::TabFocusReason);
            QTest::keyClick(box, Qt::Key_End);
            testsupport::typeKeys(QStringLiteral("1"));
        }
        const bool writes =
            box && !isKey(box) &&
            (qobject_cast<common::RecordWindow*>(window) || form == QLatin1String("frmMovEMLEn"));
        if (writes) {
            dialogs->expectMessage(platform::MsgAnswer::No, window->caption());
            volta->trigger();
            EXPECT_TRUE(dialogs->allAnswered());
            EXPECT_EQ(main->openWindow(form), window);
            dialogs->expectMessage(platform::MsgAnswer::Yes, window->caption());
            ++asked;
        }
        volta->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(dialogs->messages().size(), writes ? 2u : 0u)
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(openCount(), 0);
        dialogs->clear();
    }
    EXPECT_GE(asked, 8);
}

// Every field of every window given a value its check cannot take, then Enter, with
// the message boxes taking the activation as under a window manager: each refusal
// leaves the focus, once the window is in front again, on the field refused.
TEST_F(WindowConformance, EveryRefusalLeavesTheFocusOnTheFieldItNames) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    dialogs->acceptAllMessages();
    // No look-up opens: Enter alone is checked.
    noLookUpOpens();
    testsupport::BoxesTakeTheActivation boxes(*dialogs);
    int refusals = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        frametest::chooseMenuItemOf(*main, form);
        QPointer<QWidget> window = main->openWindow(form);
        if (!window) continue;
        std::vector<QPointer<QWidget>> fields;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            auto* edit = qobject_cast<QLineEdit*>(w);
            auto* combo = qobject_cast<QComboBox*>(w);
            if (edit && (edit->isReadOnly() || qobject_cast<QComboBox*>(w->parentWidget())))
                continue;
            if ((edit || combo) && w->isVisibleTo(window) && w->isEnabled() &&
                w->focusPolicy() != Qt::NoFocus)
                fields.emplace_back(w);
        }
        for (const QPointer<QWidget>& field : fields) {
            if (!window || !field || !field->isVisible() || !field->isEnabled()) continue;
            const QString name = form + u'.' + field->objectName();
            field->setFocus();
            // A window may close on the first entry, for want of parameters.
            QCoreApplication::processEvents();
            if (!window || !field || !field->isVisible()) continue;
            if (auto* edit = qobject_cast<QLineEdit*>(field.data())) {
                edit->setText(edit->inputMask().isEmpty() ? QStringLiteral("QQ9") : "99999999");
            } else if (auto* combo = qobject_cast<QComboBox*>(field.data())) {
                if (combo->isEditable()) combo->setEditText(QStringLiteral("QQ9"));
            }
            dialogs->clear();
            QTest::keyClick(field, Qt::Key_Return);
            if (!window) break;
            bool refused = false;
            for (const platform::MessageRequest& m : dialogs->messages())
                refused = refused || m.icon == platform::MsgIcon::Warning;
            if (!refused) continue;
            ++refusals;
            // The window manager hands the activation back.
            main->activateWindow();
            (void)QTest::qWaitForWindowActive(main.get());
            QCoreApplication::processEvents();
            if (!window || !field) continue;
            QWidget* focus = QApplication::focusWidget();
            if (focus != field && !(focus && field->isAncestorOf(focus)))
                wrong << name + QStringLiteral(" refused (") + dialogs->messageTexts().join(u'/') +
                             QStringLiteral("), the focus on ") +
                             (focus ? focus->objectName() : QStringLiteral("nothing"));
        }
        // The main action replays the checks: its refusal too leaves the focus on a
        // field (a button or the grid has it only when no field is at fault).
        QPushButton* action = nullptr;
        for (const char* button : {"cmdConsultar", "cmdCalcular", "cmdIncluir"})
            if (!action && window && window->isVisible())
                action = window->findChild<QPushButton*>(QString::fromLatin1(button));
        if (action && action->isVisible() && action->isEnabled()) {
            dialogs->clear();
            QTest::mouseClick(action, Qt::LeftButton);
            const QStringList texts = dialogs->messageTexts();
            bool refused = false;
            for (const platform::MessageRequest& m : dialogs->messages())
                refused = refused || (m.icon == platform::MsgIcon::Warning &&
                                      !m.text.startsWith(QStringLiteral("Pelo menos um tipo")));
            main->activateWindow();
            (void)QTest::qWaitForWindowActive(main.get());
            QCoreApplication::processEvents();
            QWidget* focus = QApplication::focusWidget();
            if (refused && window) {
                ++refusals;
                QWidget* box = focus;
                while (box && !qobject_cast<QLineEdit*>(box) && !qobject_cast<QComboBox*>(box))
                    box = box->parentWidget();
                if (!box || !window->isAncestorOf(box))
                    wrong << form + u'.' + action->objectName() + QStringLiteral(" refused (") +
                                 texts.join(u'/') + QStringLiteral("), the focus on ") +
                                 (focus ? focus->objectName() : QStringLiteral("nothing"));
            }
        }
        if (window) {
            auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            (sub ? static_cast<QWidget*>(sub) : window.data())->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    common::resetPickers();
    EXPECT_GE(refusals, 20);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

namespace {

// The functions the menu gives no code, whose windows write without a function's right
// (only the user's standing is asked): the mail, its address book, the screen
// parameters and the function search.
const QStringList WithoutFunctionCode = {
    QStringLiteral("frmMovEMLEn"), QStringLiteral("frmConEMLGer"), QStringLiteral("frmMovEMLCx"),
    QStringLiteral("frmTabAmb"), QStringLiteral("frmGridConFun")};

// A dialog a registered window opens that writes (and the mail's address book, which
// stands on the compose window), and the button that opens it.
struct WritingDialog {
    const char* opener;
    const char* button;  // empty: opened as the window opens it, without a result to show
    const char* dialog;
};
const WritingDialog WritingDialogs[] = {
    {"frmMovQvTOrcItem", "cmdCopia", "frmMovQvTOrcItemC"},
    {"frmMovQvTOrcApl", "cmdCopia", "frmMovQvTOrcAplC"},
    {"frmMovQvTOrcTaxa", "cmdCopia", "frmMovQvTOrcTaxaC"},
    {"frmMovQvTOrcTaxa", "cmdCopiarCC", "frmMovQvTOrcTaxaCC"},
    {"frmMovQvTOrcPFam", "cmdCopia", "frmMovQvTOrcPFamC"},
    {"frmMovQvTabEst", "cmdCopia", "frmMovQvEstCarga"},
    {"frmMovQvTabFop", "cmdCopia", "frmMovQvFopCarga"},
    {"frmTabQVPer", "cmdCopia", "frmTabQVPerCop"},
    {"frmTabQVPer", "cmdAutoMod", "frmTabQVPerMod"},
    // The creation needs a generation on screen: it is opened here the way the
    // generation opens it (the generation's own button is driven with data in the
    // price tables' tests).
    {"frmMovQvTabPM", "", "frmMovQvTabPMC"},
    {"frmMovEMLEn", "cmdPara", "frmMovEMLCx"},
};

}  // namespace

// Every window the menu opens, and every dialog one of them opens that writes, writes
// under the right of the window's function and the user's standing: each of its actions'
// writes is refused, with the message of what was withdrawn at another workstation (the
// function, the user's active standing, his access to the company), and leaves nothing
// (the main window's activation that follows tells nothing more);
// given back, it writes. Only the windows of the functions without a code write with
// none, and they are named.
TEST_F(WindowConformance, EveryWriterIsRefusedOnceItsRightOrStandingIsWithdrawn) {
    userOnRecord();
    main->show();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    int written = 0;
    // A write of the writer's own action, one row of its own.
    const auto write = [&](common::ChildWindow* writer) {
        const QString key = QStringLiteral("W%1").arg(++written);
        writer->runAction([&] {
            platform::Transaction tx(db());
            db().execute(QStringLiteral("INSERT INTO PARAMQVAMB (USUARIO, AMBTELAS, RESAJUSTADA) "
                                        "VALUES (?, 'S', 'S')"),
                         {common::padTo(key, 15)});
            tx.commit();
        });
        return !db().read(QStringLiteral("SELECT USUARIO FROM PARAMQVAMB WHERE USUARIO = ?"),
                          {common::padTo(key, 15)})
                    .isEmpty();
    };
    // Every function but `code` (every one for 0), granted at another workstation.
    const auto allBut = [&](int code) { frametest::GrantEveryFunctionBut(*admin, user, code); };
    struct Withdrawal {
        QString what, withdraw, giveBack, message;
    };
    const Withdrawal standing[] = {
        {QStringLiteral("inactive"),
         QStringLiteral("UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'N' WHERE AMATR_MATRICULA = ?"),
         QStringLiteral("UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'S' WHERE AMATR_MATRICULA = ?"),
         common::UserInactiveMessage},
        {QStringLiteral("company"),
         QStringLiteral("DELETE FROM PERMISSAOQV WHERE CODIGOEMP = '01' AND MATRICULA = ?"),
         QStringLiteral("INSERT INTO PERMISSAOQV (CODIGOEMP, MATRICULA) VALUES ('01', ?)"),
         common::CompanyWithdrawnMessage},
    };
    // The writer's writes: given, refused for each withdrawal, given back.
    const auto holdToAccount = [&](common::ChildWindow* writer, int code) {
        const QString name = writer->formName();
        SCOPED_TRACE(name.toStdString());
        const std::optional<int> right = writer->writeRight();
        ASSERT_TRUE(right.has_value());
        EXPECT_EQ(*right, code);
        if (*right == 0) {
            EXPECT_TRUE(WithoutFunctionCode.contains(name))
                << "window " << name.toStdString()
                << " writes without a function code: give it its menu item's code, or name it "
                   "in WithoutFunctionCode of tests/frame/window_conformance_test.cpp";
        }
        dialogs->clear();
        EXPECT_TRUE(write(writer));
        if (code != 0) {
            allBut(code);
            dialogs->expectMessage(platform::MsgAnswer::Ok, common::RightWithdrawnMessage);
            EXPECT_FALSE(write(writer));
            EXPECT_TRUE(dialogs->allAnswered());
            // Every function but one of the headings above it does as much.
            allBut(QString::number(code).left(1).toInt());
            dialogs->expectMessage(platform::MsgAnswer::Ok, common::RightWithdrawnMessage);
            EXPECT_FALSE(write(writer));
            EXPECT_TRUE(dialogs->allAnswered());
            admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        }
        for (const Withdrawal& w : standing) {
            SCOPED_TRACE(w.what.toStdString());
            admin->execute(w.withdraw, {user});
            dialogs->expectMessage(platform::MsgAnswer::Ok, w.message);
            EXPECT_FALSE(write(writer));
            EXPECT_TRUE(dialogs->allAnswered());
            // Told: the main window's activation that follows does not tell it again.
            EXPECT_EQ(common::session().standingTold, common::StandingOfRefusal(w.message));
            admin->execute(w.giveBack, {user});
        }
        dialogs->clear();
        EXPECT_TRUE(write(writer));
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
    };
    const auto opened = [&](const QString& form) -> common::ChildWindow* {
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == form)
                return qobject_cast<common::ChildWindow*>(sub->widget());
        return nullptr;
    };
    const auto close = [](common::ChildWindow* window) {
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };

    int writers = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        common::session().loadPermissions();
        frametest::openFunctionOf(*main, form);
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_NE(window, nullptr) << form.toStdString();
        holdToAccount(window, registered.functionCode);
        ++writers;
        for (const WritingDialog& d : WritingDialogs) {
            if (form != QLatin1String(d.opener)) continue;
            SCOPED_TRACE(d.dialog);
            if (*d.button) {
                auto* button = window->findChild<QPushButton*>(QString::fromLatin1(d.button));
                ASSERT_NE(button, nullptr);
                button->setEnabled(true);
                button->click();
            } else {
                auto* generation = qobject_cast<price_tables::frmMovQvTabPM*>(window);
                ASSERT_NE(generation, nullptr);
                common::windowService().openDetail(
                    window,
                    new price_tables::frmMovQvTabPMC(generation, QStringLiteral("TB1"),
                                                     QStringLiteral("R$")),
                    QPoint());
            }
            common::ChildWindow* dialog = opened(QString::fromLatin1(d.dialog));
            ASSERT_NE(dialog, nullptr) << dialogs->messageTexts().join(u'\n').toStdString();
            holdToAccount(dialog, registered.functionCode);
            ++writers;
            close(dialog);
        }
        close(window);
        EXPECT_EQ(main->openWindow(form), nullptr) << form.toStdString();
    }
    EXPECT_EQ(writers, static_cast<int>(common::RegisteredWindows().size()) +
                           static_cast<int>(std::size(WritingDialogs)));
}

// Every text box of every window the menu opens, and of the windows the program shows
// itself (the login, its configuration and password change, the item search), refuses
// an invisible character whichever way it comes: typed, committed by an input
// method, pasted by key or from the box's menu, dropped, pasted with the middle
// button, or set by the program itself (a file chosen, a pick, a copy, a record read). Nothing
// enters the box and the user is told why, in the same words for each character,
// naming its code; a date box's mask lets no
// character but its digits in at all.
TEST_F(WindowConformance, EveryTextBoxRefusesAFormatCharacterEveryWayItComes) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    dialogs->acceptAllMessages();
    noLookUpOpens();
    const std::vector<char32_t>& characters = testsupport::formatCharacters();
    size_t next = 0;  // each way in meets every character across the walk
    int attempts = 0;
    int boxesSeen = 0;
    std::map<std::string, int> waysTried;
    QStringList wrong;
    const auto walk = [&](QWidget* window, const QString& form) {
        std::vector<QPointer<QWidget>> boxes;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            auto* edit = qobject_cast<QLineEdit*>(w);
            auto* plain = qobject_cast<QPlainTextEdit*>(w);
            const bool writable = (edit && !edit->isReadOnly()) || (plain && !plain->isReadOnly());
            if (writable && w->isVisibleTo(window) && w->isEnabled() &&
                w->focusPolicy() != Qt::NoFocus)
                boxes.emplace_back(w);
        }
        const QPointer<QWidget> alive = window;
        for (const QPointer<QWidget>& box : boxes) {
            ++boxesSeen;
            for (const testsupport::EntryWay& way : testsupport::entryWays()) {
                if (!alive || !box || !box->isVisible() || !box->isEnabled()) break;
                box->setFocus();
                QCoreApplication::processEvents();
                if (!alive || !box) break;
                testsupport::setBoxText(box, QString());
                const QString before = testsupport::boxText(box);
                const char32_t c = characters[next % characters.size()];
                dialogs->clear();
                if (!way.offered() || testsupport::becomesALineBreak(way, box, c)) continue;
                way.enter(box, testsupport::characterText(c));
                ++next;
                ++attempts;
                ++waysTried[way.name];
                if (!box) continue;
                const QString name = form + u'.' + box->objectName() + QStringLiteral(", ") +
                                     QString::fromUtf8(way.name) + QStringLiteral(", U+") +
                                     QString::number(uint(c), 16).toUpper();
                auto* edit = qobject_cast<QLineEdit*>(box.data());
                const bool masked = edit && !edit->inputMask().isEmpty();
                // A box one character long cuts a character beyond the 16-bit range in
                // half when it is typed or set (a paste or a drop is seen whole), which is
                // no character at all: told as a control character.
                const QString refusal = common::InvisibleCharacterMessage(c);
                const bool halved = edit && edit->maxLength() < 2 && c > 0xFFFF;
                if (testsupport::boxText(box) != before) wrong << name + QStringLiteral(": taken");
                // Told once, first (a window may say more of its own once it is in
                // front again).
                else if (const QStringList told = dialogs->messageTexts();
                         !masked &&
                         (told.count(told.value(0)) != 1 ||
                          (told.value(0) != refusal &&
                           !(halved && told.value(0) == common::ControlCharacterMessage))))
                    wrong << name + QStringLiteral(": told ") + told.join(u'/');
            }
        }
    };

    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        frametest::chooseMenuItemOf(*main, registered.formName);
        QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;
        walk(window, registered.formName);
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QTemporaryDir folder;
    frame::MDIMainLog::Hooks hooks;
    hooks.folders = {folder.path()};
    hooks.showMainWindow = [] {};
    hooks.endProgram = [](int) {};
    std::vector<std::pair<QString, std::function<QWidget*()>>> own = {
        {QStringLiteral("MDIMainLog"), [&] { return new frame::MDIMainLog(hooks); }},
        {QStringLiteral("frmConfiguração"),
         [&] { return new frame::frmConfiguracao(folder.path()); }},
        {QStringLiteral("frmAltSen"),
         [] { return new frame::frmAltSen(QStringLiteral("ADMIN"), QStringLiteral("ADMIN1")); }},
        {QStringLiteral("frmBuscaItem"), [] { return new common::frmBuscaItem; }},
    };
    for (const auto& [form, make] : own) {
        QPointer<QWidget> window = make();
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->show();
        window->activateWindow();
        (void)QTest::qWaitForWindowActive(window);
        if (window->isVisible()) walk(window, form);
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(boxesSeen, 100);
    // The desktop's selection is there under X11, not on every test platform.
    EXPECT_GE(waysTried.size(), testsupport::entryWays().size() - 1);
    EXPECT_GE(attempts, 500);
}

// A user made inactive or taken off the company at another workstation, or whose
// function was withdrawn there, is authorised to nothing the loss covers. The main
// window's next activation hides every function and says why once; and no window opens
// for him by any route: the service every route goes through, the menu as it was shown
// before the loss, a window that opens another.
TEST_F(WindowConformance, NoWindowOpensOnceTheUsersStandingOrRightIsWithdrawn) {
    userOnRecord();
    main->show();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    const auto windowsOpen = [&] { return main->mdiArea()->subWindowList().size(); };
    const auto closeAll = [&] {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // The openers of the dialogs, opened while the user held everything (one that
    // closes itself without the data it needs stays out).
    const auto openOpeners = [&](const QString& only) {
        dialogs->acceptAllMessages();
        for (const WritingDialog& d : WritingDialogs) {
            const QString opener = QString::fromLatin1(d.opener);
            if (!*d.button || (!only.isEmpty() && opener != only)) continue;
            frametest::openFunctionOf(*main, opener);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        dialogs->acceptAllMessages(false);
        dialogs->clear();
    };
    // Each of those dialogs asked for after the loss: it stays shut, the user is told
    // why and his window is his again.
    const auto askDialogs = [&](const QString& only, const QString& message) -> int {
        int asked = 0;
        for (const WritingDialog& d : WritingDialogs) {
            const QString opener = QString::fromLatin1(d.opener);
            if (!*d.button || (!only.isEmpty() && opener != only)) continue;
            SCOPED_TRACE(d.dialog);
            QWidget* window = main->openWindow(opener);
            if (!window) continue;
            auto* button = window->findChild<QPushButton*>(QString::fromLatin1(d.button));
            EXPECT_NE(button, nullptr);
            if (!button) continue;
            const qsizetype before = windowsOpen();
            button->setEnabled(true);
            dialogs->expectMessage(platform::MsgAnswer::Ok, message);
            button->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(dialogs->allAnswered())
                << dialogs->messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(windowsOpen(), before);
            EXPECT_TRUE(window->isEnabled());
            ++asked;
        }
        return asked;
    };

    // The user's standing: every window, with or without a function code.
    const std::pair<testsupport::StandingWithdrawal, QString> losses[] = {
        {testsupport::StandingWithdrawals[0], common::UserInactiveOpeningMessage},
        {testsupport::StandingWithdrawals[1], common::CompanyWithdrawnOpeningMessage},
    };
    for (const auto& [loss, message] : losses) {
        SCOPED_TRACE(loss.withdraw);
        dialogs->clear();
        main->Activate();
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            QAction* item = frametest::menuActionOf(*main, registered.formName);
            ASSERT_TRUE(item && item->isVisible()) << registered.formName.toStdString();
        }
        openOpeners({});
        const qsizetype openers = windowsOpen();
        admin->execute(QString::fromLatin1(loss.withdraw), {user});

        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            SCOPED_TRACE(registered.formName.toStdString());
            const auto opening =
                common::windowService().openFunction(registered.formName, registered.functionCode);
            EXPECT_EQ(opening.outcome, common::WindowService::Outcome::NotAllowed);
            EXPECT_EQ(common::StandingRefusal(opening.refused), loss.message);
        }
        // Chosen from the menu as it was shown: nothing opens, the menus empty and the
        // user hears why.
        QAction* first =
            frametest::menuActionOf(*main, common::RegisteredWindows().front().formName);
        ASSERT_NE(first, nullptr);
        dialogs->expectMessage(platform::MsgAnswer::Ok, message);
        first->trigger();
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(windowsOpen(), openers);
        // The next activation finds it told.
        main->Activate();
        EXPECT_FALSE(main->menuItem(QStringLiteral("mnuEml"))->isVisible());
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            QAction* item = frametest::menuActionOf(*main, registered.formName);
            if (!item) continue;
            SCOPED_TRACE(item->objectName().toStdString());
            EXPECT_FALSE(item->isVisible());
            EXPECT_FALSE(item->isEnabled());
            frametest::openFunctionOf(*main, registered.formName);
            EXPECT_EQ(windowsOpen(), openers);
        }
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_GE(askDialogs({}, message), 5);
        admin->execute(QString::fromLatin1(loss.giveBack), {user});
        closeAll();
    }

    // The function's right: every window that has one, the rest of the menu his.
    dialogs->clear();
    int refused = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        if (registered.functionCode == 0) continue;
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QAction* item = frametest::menuActionOf(*main, form);
        if (!item) continue;
        admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        main->Activate();
        ASSERT_TRUE(item->isVisible());
        openOpeners(form);
        const qsizetype before = windowsOpen();
        frametest::GrantEveryFunctionBut(*admin, user, registered.functionCode);
        EXPECT_EQ(common::windowService().openFunction(form, registered.functionCode).refused,
                  common::Standing::RightWithdrawn);
        dialogs->expectMessage(platform::MsgAnswer::Ok, common::RightWithdrawnOpeningMessage);
        item->trigger();
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(windowsOpen(), before);
        // The menus follow the right as it is now.
        EXPECT_FALSE(item->isVisible());
        askDialogs(form, common::RightWithdrawnOpeningMessage);
        closeAll();
        ++refused;
    }
    EXPECT_GE(refused, 20);
}

// Every window the menu opens, already open when the user is made inactive, taken off
// the company or loses the window's function at another workstation, is stopped at
// every action that reads the database, prints, exports or lists: "Consultar",
// "Imprimir", "Gera Arq.", the record buttons that read ("Anterior", "Próximo",
// "Consulta Todos"), each F2 list of its fields and the dialogs it opens. Each
// is refused with one message, nothing is read, printed, exported or opened, and the
// main window's activation that follows tells nothing more; given back, the window
// works again.
TEST_F(WindowConformance, EveryActionOfAnOpenWindowIsRefusedOnceItsStandingOrRightIsWithdrawn) {
    userOnRecord();
    main->show();
    // Every box is answered; what each action told is read back.
    dialogs->acceptAllMessages();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    // The look-ups answer as cancelled, and count their openings.
    int listsOpened = 0;
    common::pickers().pickList = [&](QWidget*) {
        ++listsOpened;
        return std::optional<QString>();
    };
    common::pickers().applicationList = [&](QWidget*) {
        ++listsOpened;
        return std::optional<QString>();
    };
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>&) {
        ++listsOpened;
        return std::optional<QString>();
    };
    common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
    const auto windowsOpen = [&] { return main->mdiArea()->subWindowList().size(); };

    int refusals = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        main->Activate();
        QPointer<common::ChildWindow> window;
        // The fields whose F2 opens a list, found while the user holds everything.
        std::vector<QPointer<QWidget>> listed;
        // Opened (again: a window that starts again after a refused dialog may close
        // itself for want of data), with its lists found.
        const auto open = [&] {
            frametest::openFunctionOf(*main, form);
            window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
            listed.clear();
            if (!window) return;
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!window || !w->isVisible() || !w->isEnabled() ||
                    w->focusPolicy() == Qt::NoFocus ||
                    !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                    continue;
                const int before = listsOpened;
                w->setFocus();
                QTest::keyClick(w, Qt::Key_F2);
                if (listsOpened != before) listed.emplace_back(w);
            }
            dialogs->clear();
        };
        open();
        ASSERT_TRUE(window);

        for (const frametest::StandingLoss& loss :
             frametest::StandingLossesOf(registered.functionCode)) {
            SCOPED_TRACE(loss.what);
            if (loss.standing == common::Standing::RightWithdrawn)
                frametest::GrantEveryFunctionBut(*admin, user, registered.functionCode);
            else
                admin->execute(loss.withdraw, {user});
            const QString message = common::ActionRefusal(loss.standing);
            // Each action refused with its one message, and nothing more.
            const auto refused = [&](const QString& action, const std::function<void()>& act) {
                const qsizetype windows = windowsOpen();
                const int lists = listsOpened;
                dialogs->clear();
                act();
                // The box closes: the main window is activated again.
                main->Activate();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // A maintenance window without the data it needs closes itself as the
                // focus comes back to its key (the test's database has none).
                const bool closedItself = !window && windowsOpen() == windows - 1;
                const QStringList told = dialogs->messageTexts();
                if (told != QStringList{message} || (windowsOpen() != windows && !closedItself) ||
                    listsOpened != lists)
                    wrong << QStringLiteral("%1 %2 (%3): told %4, %5 windows, %6 lists")
                                 .arg(form, action, QString::fromLatin1(loss.what), told.join(u'/'))
                                 .arg(windowsOpen() - windows)
                                 .arg(listsOpened - lists);
                ++refusals;
            };
            std::vector<QPushButton*> reading = {window->cmdConsultar, window->cmdImprimir,
                                                 window->cmdGeraArq, window->cmdAnterior,
                                                 window->cmdProximo};
            if (auto* all = window->findChild<QPushButton*>(QStringLiteral("cmdTodos")))
                reading.push_back(all);
            for (QPushButton* button : reading) {
                if (!window || !button || !button->isVisible()) continue;
                button->setEnabled(true);
                refused(button->objectName(), [&] { QTest::mouseClick(button, Qt::LeftButton); });
            }
            for (const QPointer<QWidget>& field : listed) {
                if (!window || !field) continue;
                field->setFocus();
                refused(field->objectName() + QStringLiteral(" F2"),
                        [&] { QTest::keyClick(field, Qt::Key_F2); });
            }
            // The dialogs last: a window may start again once its dialog is refused.
            for (const WritingDialog& d : WritingDialogs) {
                if (form != QLatin1String(d.opener) || !*d.button || !window) continue;
                auto* button = window->findChild<QPushButton*>(QString::fromLatin1(d.button));
                if (!button) continue;
                button->setEnabled(true);
                const QString opening = common::OpeningRefusal(loss.standing);
                dialogs->clear();
                const qsizetype windows = windowsOpen();
                QTest::mouseClick(button, Qt::LeftButton);
                main->Activate();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (dialogs->messageTexts() != QStringList{opening} || windowsOpen() != windows)
                    wrong << QStringLiteral("%1 %2 (%3): told %4")
                                 .arg(form, QString::fromLatin1(d.button),
                                      QString::fromLatin1(loss.what),
                                      dialogs->messageTexts().join(u'/'));
            }
            if (loss.standing == common::Standing::RightWithdrawn)
                admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
            else
                admin->execute(loss.giveBack, {user});
            dialogs->clear();
            main->Activate();
            if (!window) open();
            ASSERT_TRUE(window);
            // Given back, the lists open again.
            if (!listed.empty() && listed.front()) {
                const int before = listsOpened;
                listed.front()->setFocus();
                QTest::keyClick(listed.front(), Qt::Key_F2);
                EXPECT_EQ(listsOpened, before + 1);
            }
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'\n').toStdString();
        }
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    common::resetPickers();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(refusals, 150);
}

namespace {

// The record windows over the demo company's data, as the user finds them after the
// first start: every window has records to load, alter and delete.
class RecordWindowsOnTheDemo : public frametest::DemoWindowsTest {};

QLineEdit* box(QWidget* window, const char* name) {
    auto* edit = window->findChild<QLineEdit*>(QString::fromUtf8(name));
    EXPECT_NE(edit, nullptr) << name;
    return edit;
}
using testsupport::press;
using testsupport::typeIn;

// A record window's writes, each after its `fill` (the keys of a stored record, or of a
// new one, typed and confirmed, values typed over what was loaded): the button, and
// the rows of the table it writes, read to see that it wrote.
struct RecordStep {
    const char* button;
    std::function<void(common::ChildWindow*)> fill;
};
struct RecordWrites {
    const char* form;
    const char* rows;  // "TABLE [WHERE …]"
    std::vector<RecordStep> steps;
};

void typeInCell(common::ChildWindow* window, int row, int col, const QString& text) {
    auto* grid = window->findChild<budget_tables::ValueGridView*>();
    ASSERT_NE(grid, nullptr);
    testsupport::typeIntoCell(grid, row, col, text);
}
// The keys a navigation showed, confirmed with Enter one after the other.
void confirm(common::ChildWindow* window, const std::vector<const char*>& keys) {
    for (const char* key : keys)
        if (QLineEdit* edit = box(window, key)) testsupport::enterOn(edit);
}

}  // namespace

// A write of any record window refused because the user's right or standing was
// withdrawn at another workstation leaves the window as the user left it: every field,
// grid cell and label, the buttons on as they were and the focus on the button he
// pressed, whether the window has the activation back from the message at once or
// later. The same button writes what he typed once the right is given back.
TEST_F(RecordWindowsOnTheDemo, ARefusedWriteKeepsWhatWasTypedUntilTheRightIsBack) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    QTemporaryDir folder;
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    std::vector<testsupport::StandingWithdrawal> withdrawals = {
        // Restricted to the top menus' heading: no function is his.
        {"INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) VALUES ('01', ?, '1')",
         "DELETE FROM AUTORIZAMATQV WHERE MATRICULA = ?", common::RightWithdrawnMessage}};
    for (const auto& w : testsupport::StandingWithdrawals) withdrawals.push_back(w);
    const auto nothing = [](common::ChildWindow*) {};
    // The first stored record, shown by "&Próximo" and its keys confirmed. The names are
    // copied: the step runs long after the braced list that gave them is gone.
    const auto first = [](std::initializer_list<const char*> names) {
        return [keys = std::vector<const char*>(names)](common::ChildWindow* w) {
            press(w, "cmdPróximo");
            confirm(w, keys);
        };
    };
    const auto itemKeys = [](common::ChildWindow* w) {
        testsupport::chooseEntry(w->findChild<QComboBox*>("txtTipoOrc"), 1);
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "03062024");
    };
    const auto itemBudget = [](common::ChildWindow* w) {
        typeIn(w, "txtQuantidade", "2000");
        typeInCell(w, 2, 2, "2500");
    };
    const auto mariaFunction = [](common::ChildWindow* w) {
        typeIn(w, "txtMatricula", "MARIA");
        typeIn(w, "txtFunção", "3");
    };
    const auto mariaCompany = [](common::ChildWindow* w) {
        typeIn(w, "txtMatricula", "MARIA");
        typeIn(w, "txtCódigoEmpresa", "01");
    };
    const RecordWrites windows[] = {
        {"frmMovQvTOrcItem",
         "ORCAORCA",
         {{"cmdAlterar",
           [&](common::ChildWindow* w) {
               itemKeys(w);
               itemBudget(w);
           }},
          {"cmdExcluir", itemKeys},
          {"cmdIncluir",
           [&](common::ChildWindow* w) {
               itemKeys(w);
               itemBudget(w);
           }}}},
        {"frmMovQvTOrcApl",
         "ORCAORPR",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtAplicação", "txtTipoEmpresa", "txtCódigoEmpresa", "txtCódigoItem",
                      "txtRevisão"})(w);
               typeIn(w, "txtQuantidade", "7");
           }},
          {"cmdExcluir", first({"txtAplicação", "txtTipoEmpresa", "txtCódigoEmpresa",
                                "txtCódigoItem", "txtRevisão"})}}},
        {"frmMovQvTOrcTaxa",
         "ORCATAXA",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtSubcentro", "txtDataIni", "txtDataFin"})(w);
               typeInCell(w, 1, 2, "12,5");
           }},
          {"cmdExcluir", first({"txtSubcentro", "txtDataIni", "txtDataFin"})}}},
        {"frmMovQvTOrcPFam",
         "PercFamPV",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtFamilia", "txtTabPreco", "txtMoeda"})(w);
               typeInCell(w, 1, 2, "3,25");
           }},
          {"cmdExcluir", first({"txtFamilia", "txtTabPreco", "txtMoeda"})}}},
        {"frmMovQvTabPreco",
         "GRLATAPR",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtCódigo"})(w);
               typeIn(w, "txtDescrição", "Tabela de inverno");
           }},
          // A table without prices, which can be deleted.
          {"cmdIncluir",
           [](common::ChildWindow* w) {
               typeIn(w, "txtCódigo", "TB9");
               typeIn(w, "txtDescrição", "Tabela nova");
               typeIn(w, "txtDescriçãoAbrev", "NOVA");
           }},
          {"cmdExcluir", [](common::ChildWindow* w) { typeIn(w, "txtCódigo", "TB9"); }}}},
        {"frmMovQvTabEst",
         "EstruturaOrc",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtProduto", "txtRevProd", "txtComponente", "txtRevComp", "txtSequência"})(
                   w);
               typeIn(w, "txtQuantidade", "3");
           }},
          {"cmdExcluir",
           first({"txtProduto", "txtRevProd", "txtComponente", "txtRevComp", "txtSequência"})}}},
        {"frmMovQvTabFop",
         "FolhaOperOrc",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtCódigoItem", "txtRevItem", "txtOperacao"})(w);
               typeIn(w, "txtTempoExec", "7");
           }},
          {"cmdExcluir", first({"txtCódigoItem", "txtRevItem", "txtOperacao"})}}},
        {"frmTabQVFun",
         "ERPQVMENUSEL",
         {{"cmdAlterar",
           [=](common::ChildWindow* w) {
               first({"txtCódigo"})(w);
               typeIn(w, "txtDescrição", "Outra funcao");
           }},
          {"cmdExcluir", first({"txtCódigo"})}}},
        {"frmTabQVPer",
         "AUTORIZAMATQV WHERE MATRICULA = 'MARIA          '",
         {{"cmdAlterar",
           [&](common::ChildWindow* w) {
               mariaFunction(w);
               typeIn(w, "txtDescrição", "Consultas de Maria");
           }},
          {"cmdExcluir", mariaFunction},
          {"cmdIncluir", mariaFunction}}},
        {"frmTabQVPerEmp",
         "PERMISSAOQV WHERE MATRICULA = 'MARIA          '",
         {{"cmdExcluir", mariaCompany}, {"cmdIncluir", mariaCompany}}},
        {"frmTabQVImp",
         "PARAMQVIMP",
         {{"cmdIncluir",
           [&](common::ChildWindow* w) { typeIn(w, "txtLocalAnexos", folder.path()); }},
          {"cmdAlterar",
           [&](common::ChildWindow* w) { typeIn(w, "txtLocalAnexos", folder.path() + "/"); }},
          {"cmdExcluir", nothing}}},
        {"frmTabQVImpEmail",
         "PARAMQVIMPEMAIL",
         {{"cmdAlterar",
           [&](common::ChildWindow* w) { typeIn(w, "txtLocalAnexos", folder.path()); }},
          {"cmdExcluir", nothing},
          {"cmdIncluir",
           [&](common::ChildWindow* w) {
               typeIn(w, "txtLocalEmails", folder.path());
               typeIn(w, "txtLocalAnexos", folder.path());
           }}}},
    };
    const auto windowManagerActivates = [&] {
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QCoreApplication::processEvents();
    };
    // Each step's write refused for every withdrawal, the activation back at once and
    // late; then written.
    const auto refusedThenWritten = [&](common::ChildWindow* window, const RecordWrites& c,
                                        const RecordStep& step) {
        SCOPED_TRACE(step.button);
        step.fill(window);
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(step.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled())
            << dialogs->messageTexts().join(u'\n').toStdString() << "\n"
            << frametest::typedIn(window).join(u'\n').toStdString();
        const QString rows = QString::fromUtf8(c.rows);
        const QStringList stored = frametest::storedRows(db(), rows);
        const QStringList screen = frametest::typedIn(window);
        for (const testsupport::StandingWithdrawal& w : withdrawals) {
            for (const bool backAtOnce : {true, false}) {
                SCOPED_TRACE(w.withdraw);
                SCOPED_TRACE(backAtOnce ? "activation back at once" : "activation back late");
                admin->execute(QString::fromLatin1(w.withdraw), {user});
                dialogs->clear();
                {
                    testsupport::BoxesTakeTheActivation boxes(*dialogs, backAtOnce);
                    testsupport::click(button);
                }
                windowManagerActivates();
                admin->execute(QString::fromLatin1(w.giveBack), {user});
                ASSERT_FALSE(dialogs->messages().empty());
                EXPECT_EQ(dialogs->messages().front().text, w.message);
                EXPECT_EQ(frametest::storedRows(db(), rows), stored);
                ASSERT_EQ(frametest::typedIn(window).join(u'\n').toStdString(),
                          screen.join(u'\n').toStdString());
                ASSERT_EQ(QApplication::focusWidget(), button)
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                    : QStringLiteral("none"))
                           .toStdString();
            }
        }
        dialogs->clear();
        testsupport::click(button);
        for (const platform::MessageRequest& m : dialogs->messages())
            EXPECT_NE(m.icon, platform::MsgIcon::Critical) << m.text.toStdString();
        EXPECT_NE(frametest::storedRows(db(), rows), stored);
    };
    dialogs->acceptAllMessages();
    std::set<QString> covered;
    for (const RecordWrites& c : windows) {
        const QString form = QString::fromUtf8(c.form);
        SCOPED_TRACE(form.toStdString());
        covered.insert(form);
        frametest::openFunctionOf(*main, form);
        auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_NE(window, nullptr);
        for (const RecordStep& step : c.steps) refusedThenWritten(window, c, step);
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    dialogs->acceptAllMessages(false);
}

// A copy dialog opened from a record window runs its copy through the same handler: a
// copy refused because the right or standing was withdrawn leaves the dialog as the
// user filled it, with its buttons, and "&Incluir" copies once the right is back.
TEST_F(RecordWindowsOnTheDemo, ARefusedCopyKeepsTheDialogAsFilledUntilTheRightIsBack) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    std::vector<testsupport::StandingWithdrawal> withdrawals = {
        {"INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) VALUES ('01', ?, '1')",
         "DELETE FROM AUTORIZAMATQV WHERE MATRICULA = ?", common::RightWithdrawnMessage}};
    for (const auto& w : testsupport::StandingWithdrawals) withdrawals.push_back(w);
    dialogs->acceptAllMessages();
    const QString form = QStringLiteral("frmMovQvTOrcItem");
    frametest::openFunctionOf(*main, form);
    auto* window = qobject_cast<common::ChildWindow*>(main->openWindow(form));
    ASSERT_NE(window, nullptr);
    testsupport::chooseEntry(window->findChild<QComboBox*>("txtTipoOrc"), 1);
    typeIn(window, "txtCódigoItem", "VENT-100");
    typeIn(window, "txtRevisão", "02");
    typeIn(window, "txtDataOrc", "03062024");
    press(window, "cmdCopia");
    budget_tables::frmMovQvTOrcItemC* dialog = nullptr;
    for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        if (auto* d = qobject_cast<budget_tables::frmMovQvTOrcItemC*>(sub->widget())) dialog = d;
    ASSERT_NE(dialog, nullptr);
    // To "Último Custo", every revision, on 01/02/2024.
    dialog->txtTipoOrcInicial->setCurrentIndex(2);
    dialog->txtRevisaoFinal->setText("ZZ");
    dialog->txtInicial->setText("01022024");
    const QStringList stored = frametest::storedRows(db(), QStringLiteral("ORCAORCA"));
    const QStringList screen = frametest::typedIn(dialog);
    for (const testsupport::StandingWithdrawal& w : withdrawals) {
        for (const bool backAtOnce : {true, false}) {
            SCOPED_TRACE(w.withdraw);
            SCOPED_TRACE(backAtOnce ? "activation back at once" : "activation back late");
            admin->execute(QString::fromLatin1(w.withdraw), {user});
            dialogs->clear();
            {
                testsupport::BoxesTakeTheActivation boxes(*dialogs, backAtOnce);
                testsupport::click(dialog->cmdIncluir);
            }
            main->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
            QCoreApplication::processEvents();
            admin->execute(QString::fromLatin1(w.giveBack), {user});
            ASSERT_FALSE(dialogs->messages().empty());
            EXPECT_EQ(dialogs->messages().front().text, w.message);
            EXPECT_EQ(frametest::storedRows(db(), QStringLiteral("ORCAORCA")), stored);
            ASSERT_EQ(frametest::typedIn(dialog).join(u'\n').toStdString(),
                      screen.join(u'\n').toStdString());
            // The focus is back on the button pressed: Enter tries again.
            EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);
        }
    }
    dialogs->clear();
    testsupport::click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_NE(dialogs->messages().front().icon, platform::MsgIcon::Critical);
    EXPECT_NE(frametest::storedRows(db(), QStringLiteral("ORCAORCA")), stored);
    dialogs->acceptAllMessages(false);
}
