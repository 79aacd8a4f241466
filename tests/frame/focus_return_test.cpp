// Where the focus goes when it comes back to a window: given back to a field (another
// window closed or left, a box, another program), it finds the field as the user left
// it and starts nothing; back from a window or list the window opened, it is on the
// control that opened it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "support/scoped_env.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"

namespace {

// The demo company's data, as the user finds it after the first start: every window has
// records to show.
class FocusComesBack : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }

    void closeWithFim(common::ChildWindow* window) {
        QTest::mouseClick(window->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

using testsupport::focusedControl;

bool isField(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

// Enough Tabs to go round a window.
constexpr int TabsAtMost = 200;

// The fields of a window in the order Tab goes through them.
std::vector<QPointer<QWidget>> fieldsByTab(QWidget* window) {
    std::vector<QPointer<QWidget>> stops;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        QWidget* field = qobject_cast<QComboBox*>(w->parentWidget()) ? w->parentWidget() : w;
        if (!window->isAncestorOf(field) || !isField(field) || !field->isVisible() ||
            !field->isEnabled() || !(field->focusPolicy() & Qt::TabFocus))
            continue;
        bool seen = false;
        for (const auto& s : stops) seen = seen || s == field;
        if (!seen) stops.emplace_back(field);
    }
    return stops;
}

// Tab pressed until the field has the focus. Where a grid keeps Tab for its cells, a
// click into the field, or for a list (which a click opens) into the box before it, and
// Tab from there.
void tabTo(QWidget* window, QWidget* field) {
    QPointer<QWidget> w(window), f(field);
    const auto tabOn = [&] {
        for (int tab = 0; tab < TabsAtMost && w && f && focusedControl() != f; ++tab) {
            QWidget* at = QApplication::focusWidget();
            if (qobject_cast<QAbstractItemView*>(at)) return;
            // A window with the focus on none of its controls gives it to the first.
            QTest::keyClick(at && w->isAncestorOf(at) ? at : w.data(), Qt::Key_Tab);
        }
    };
    tabOn();
    if (!w || !f || focusedControl() == f) return;
    QWidget* box = f;
    while (box && box != w &&
           !(qobject_cast<QLineEdit*>(box) && box->isVisible() && box->isEnabled() &&
             !qobject_cast<QComboBox*>(box->parentWidget())))
        box = box->previousInFocusChain();
    if (box && box != w) {
        QTest::mouseClick(box, Qt::LeftButton);
        tabOn();
        return;
    }
    // The first field of its window: Shift+Tab from the box after it.
    box = f->nextInFocusChain();
    while (box && box != w &&
           !(qobject_cast<QLineEdit*>(box) && box->isVisible() && box->isEnabled() &&
             !qobject_cast<QComboBox*>(box->parentWidget())))
        box = box->nextInFocusChain();
    if (!box || box == w) return;
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_Backtab, Qt::ShiftModifier);
}

using frametest::clickTitleBar;
using frametest::firstBox;

}  // namespace

// Every field of every window the menu opens (a record window showing a record), reached
// with Tab, then left: another window
// clicked into and the window's title bar clicked, another window opened from the menu,
// clicked into and closed with "Fim", another program's window, the box of a menu item.
// Given back, the field reads nothing, tells nothing and changes none of the window's
// buttons.
TEST_F(FocusComesBack, AFieldTheFocusIsGivenBackToReadsAndTellsNothing) {
    testsupport::ScopedEnv calculator("CUSTO_ORCADO_CALCULATOR_COMMAND",
                                      QStringLiteral("/nonexistent/calculadora"));
    // The list the user goes to meanwhile: the price indexes inquiry, or the average cost
    // comparison while that inquiry is the window given back.
    const QString elsewhere = QStringLiteral("frmConQvOrcFV");
    const QString elsewhereToo = QStringLiteral("frmConQvOrcCM");
    struct Away {
        const char* name;
        std::function<void(common::ChildWindow*window, const QString&other)> leave, comeBack;
    };
    QPointer<common::ChildWindow> other;
    const Away aways[] = {
        {"another window clicked into, the title bar clicked",
         [&](common::ChildWindow*, const QString& form) {
             other = openFromMenu(form);
             ASSERT_TRUE(other);
             if (QLineEdit* box = firstBox(other)) QTest::mouseClick(box, Qt::LeftButton);
         },
         [&](common::ChildWindow* window, const QString&) {
             clickTitleBar(window);
             if (other) other->parentWidget()->close();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }},
        {"another window opened, clicked into and closed with Fim",
         [&](common::ChildWindow*, const QString& form) {
             other = openFromMenu(form);
             ASSERT_TRUE(other);
             if (QLineEdit* box = firstBox(other)) QTest::mouseClick(box, Qt::LeftButton);
         },
         [&](common::ChildWindow*, const QString&) {
             ASSERT_TRUE(other);
             closeWithFim(other);
         }},
        {"another program's window",
         [&](common::ChildWindow*, const QString&) {
             QWidget program;
             program.resize(200, 100);
             program.show();
             program.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&program));
         },
         [&](common::ChildWindow*, const QString&) {
             main->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
             QCoreApplication::processEvents();
         }},
        {"a box of the main window's menu",
         [&](common::ChildWindow*, const QString&) {
             testsupport::BoxesTakeTheActivation boxes(*dialogs);
             main->menuItem(QStringLiteral("mnuCalculadora"))->trigger();
         },
         [&](common::ChildWindow*, const QString&) {
             main->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
             QCoreApplication::processEvents();
         }},
    };

    dialogs->acceptAllMessages();
    // What the main window reads of itself as it is activated (the user's standing),
    // with no window open: no field's.
    std::set<QString> mainReads;
    platform::testHooks::traceStatements(db(), true);
    aways[2].leave(nullptr, {});
    aways[2].comeBack(nullptr, {});
    // Without the literals (a time) the statement was given.
    const auto shape = [](QString statement) {
        return statement.replace(QRegularExpression(QStringLiteral("'[^']*'")),
                                 QStringLiteral("?"));
    };
    for (const QString& statement : platform::testHooks::statementTrace(db()))
        mainReads.insert(shape(statement));
    platform::testHooks::traceStatements(db(), false);
    QStringList wrong;
    int givenBack = 0;
    std::set<QString> windowsWithFields;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        const QString otherForm = form == elsewhere ? elsewhereToo : elsewhere;
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) continue;
        // A record window showing a record, as the user leaves it.
        if (window->cmdProximo && window->cmdProximo->isVisible() &&
            window->cmdProximo->isEnabled())
            testsupport::click(window->cmdProximo);
        const std::vector<QPointer<QWidget>> stops = fieldsByTab(window);
        for (const QPointer<QWidget>& stop : stops) {
            tabTo(window, stop);
            for (const Away& away : aways) {
                if (!window || !stop || focusedControl() != stop) break;
                SCOPED_TRACE(stop->objectName().toStdString() + ", " + away.name);
                windowsWithFields.insert(form);
                std::map<QString, bool> buttons;
                for (QPushButton* b : window->findChildren<QPushButton*>())
                    buttons[b->objectName()] = b->isEnabled();
                away.leave(window, otherForm);
                dialogs->clear();
                platform::testHooks::traceStatements(db(), true);
                away.comeBack(window, otherForm);
                QStringList read;
                for (const QString& statement : platform::testHooks::statementTrace(db()))
                    if (!mainReads.count(shape(statement))) read << statement;
                platform::testHooks::traceStatements(db(), false);
                ++givenBack;
                if (!window) {
                    wrong << QStringLiteral("%1 %2, %3: the window closed")
                                 .arg(form, stop->objectName(), QString::fromUtf8(away.name));
                    break;
                }
                std::map<QString, bool> after;
                for (QPushButton* b : window->findChildren<QPushButton*>())
                    after[b->objectName()] = b->isEnabled();
                if (focusedControl() != stop || !read.isEmpty() || after != buttons ||
                    !dialogs->messages().empty())
                    wrong << QStringLiteral(
                                 "%1 %2, %3: focus on %4, %5 statements (%6), "
                                 "buttons %7, told %8")
                                 .arg(form, stop->objectName(), QString::fromUtf8(away.name),
                                      focusedControl() ? focusedControl()->objectName()
                                                       : QStringLiteral("-"))
                                 .arg(read.size())
                                 .arg(read.isEmpty() ? QString() : read.front().simplified(),
                                      after == buttons ? QStringLiteral("kept")
                                                       : QStringLiteral("changed"),
                                      dialogs->messageTexts().join(u'/'));
            }
        }
        dialogs->clear();
        if (window) closeWithFim(window);
        closeAllWindows();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(windowsWithFields.size(), 40u);
    EXPECT_GE(givenBack, 400);
}

namespace {

using testsupport::press;
using testsupport::typeIn;
// The first stored record, shown by "&Próximo" and its keys confirmed with Enter.
std::function<void(QWidget*)> firstRecord(std::vector<const char*> keys) {
    return [keys](QWidget* w) {
        press(w, "cmdPróximo");
        for (const char* key : keys)
            if (auto* box = w->findChild<QLineEdit*>(QString::fromUtf8(key)))
                testsupport::enterOn(box);
    };
}
std::function<void(QWidget*)> clickOn(const char* button) {
    return [button](QWidget* w) { press(w, button); };
}
using frametest::doubleClickARow;
// A generation shown: the first budget type that values the demo's items.
void showAGeneration(QWidget* w) {
    typeIn(w, "txtTabPreco", "TB001");
    auto* types = w->findChild<QComboBox*>("txtTipoOrcInicial");
    auto* create = w->findChild<QPushButton*>("cmdCalcular");
    ASSERT_TRUE(types && create);
    for (int type = 0; type < types->count() && !create->isEnabled(); ++type) {
        testsupport::chooseEntry(types, type);
        press(w, "cmdConsultar");
    }
}

}  // namespace

// Every window the menu opens that opens another one on it (a copy dialog, a detail of a
// row, the creation of a price table, the address book, the body of a message), and every
// field whose F2, F3 or F4 opens a list, the item search or the calendar: back from it, the
// focus is on the control that opened it (for the address book, the list of the button
// pressed), never on a button the user did not give it. A blank typed next in a field goes
// into the field and sends nothing.
TEST_F(FocusComesBack, BackFromWhatAControlOpenedTheFocusIsOnThatControl) {
    dialogs->acceptAllMessages();
    const auto itemKeys = [](QWidget* w) {
        testsupport::chooseEntry(w->findChild<QComboBox*>("txtTipoOrc"), 1);
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "03062024");
    };
    const auto nothing = [](QWidget*) {};
    // A message that could be sent, still being written.
    const auto message = [](QWidget* w) {
        typeIn(w, "txtPara", "cliente@fora.com");
        typeIn(w, "txtAssunto", "Custo orcado");
        testsupport::typeKeys(QStringLiteral("Segue o custo"));
    };
    struct Opener {
        const char* form;
        std::function<void(QWidget*)> prepare, open;
        const char* back;  // the control the focus must be on afterwards
    };
    const Opener openers[] = {
        {"frmMovQvTOrcItem", itemKeys, clickOn("cmdCopia"), "cmdCopia"},
        {"frmMovQvTOrcApl",
         firstRecord(
             {"txtAplicação", "txtTipoEmpresa", "txtCódigoEmpresa", "txtCódigoItem", "txtRevisão"}),
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmMovQvTOrcTaxa", firstRecord({"txtSubcentro", "txtDataIni", "txtDataFin"}),
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmMovQvTOrcTaxa", nothing, clickOn("cmdCopiarCC"), "cmdCopiarCC"},
        {"frmMovQvTOrcPFam", firstRecord({"txtFamilia", "txtTabPreco", "txtMoeda"}),
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmMovQvTabEst",
         firstRecord({"txtProduto", "txtRevProd", "txtComponente", "txtRevComp", "txtSequência"}),
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmMovQvTabFop", firstRecord({"txtCódigoItem", "txtRevItem", "txtOperacao"}),
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmTabQVPer",
         [](QWidget* w) {
             typeIn(w, "txtMatricula", "MARIA");
             typeIn(w, "txtFunção", "3");
         },
         clickOn("cmdCopia"), "cmdCopia"},
        {"frmTabQVPer", [](QWidget* w) { typeIn(w, "txtMatricula", "MARIA"); },
         clickOn("cmdAutoMod"), "cmdAutoMod"},
        {"frmConQvOrcCM", clickOn("cmdConsultar"), doubleClickARow, "grdconsulta"},
        {"frmConEMLGer", clickOn("cmdConsultar"), doubleClickARow, "grdconsulta"},
        {"frmMovQvTabPM", showAGeneration, clickOn("cmdCalcular"), "cmdCalcular"},
        {"frmMovEMLEn", message, clickOn("cmdPara"), "txtPara"},
        {"frmMovEMLEn", message, clickOn("cmdCC"), "txtCC"},
        {"frmMovEMLEn", message, clickOn("cmdCCo"), "txtCCo"},
    };
    QStringList wrong;
    for (const Opener& o : openers) {
        const QString form = QString::fromUtf8(o.form);
        SCOPED_TRACE(form.toStdString() + " to " + o.back);
        QPointer<common::ChildWindow> window = openFromMenu(form);
        ASSERT_TRUE(window);
        o.prepare(window);
        const qsizetype windows = main->mdiArea()->subWindowList().size();
        o.open(window);
        QCoreApplication::processEvents();
        QMdiSubWindow* detail = main->mdiArea()->activeSubWindow();
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), windows + 1);
        ASSERT_NE(detail, nullptr);
        ASSERT_NE(detail->widget(), window.data());
        EXPECT_FALSE(window->isEnabled());
        // Closed with its own "Fim" or "Voltar".
        auto* fim = detail->widget()->findChild<QPushButton*>(QStringLiteral("cmdFim"));
        ASSERT_NE(fim, nullptr);
        dialogs->clear();
        testsupport::click(fim);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(main->mdiArea()->activeSubWindow(), window->parentWidget());
        QWidget* at = focusedControl();
        if (!at || at->objectName() != QString::fromUtf8(o.back))
            wrong << QStringLiteral("%1: back, the focus is on %2 instead of %3")
                         .arg(form, at ? at->objectName() : QStringLiteral("nothing"),
                              QString::fromUtf8(o.back));
        if (auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(o.back))) {
            // A blank goes into the field: no button is pressed, nothing is sent.
            const QString was = box->text();
            const int outbox =
                db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML")).value(0, 0).toInt();
            testsupport::typeKeys(QStringLiteral(" "));
            EXPECT_EQ(box->text(), was + u' ');
            EXPECT_EQ(main->mdiArea()->subWindowList().size(), windows);
            EXPECT_EQ(
                db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML")).value(0, 0).toInt(),
                outbox);
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        dialogs->clear();
        closeAllWindows();
    }

    // The look-ups, each answered as if cancelled once it took the activation as a
    // dialog does.
    int opened = 0;
    const auto cancelled = [&opened] {
        ++opened;
        testsupport::standInForADialog();
    };
    common::pickers().pickList = [&](QWidget*) {
        cancelled();
        return std::optional<QString>();
    };
    common::pickers().applicationList = [&](QWidget*) {
        cancelled();
        return std::optional<QString>();
    };
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>&) {
        cancelled();
        return std::optional<QString>();
    };
    common::pickers().calendar = [&](QWidget*, const QDate&) {
        cancelled();
        return std::optional<QDate>();
    };
    int lookUps = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) continue;
        const std::vector<QPointer<QWidget>> fields = fieldsByTab(window);
        for (const QPointer<QWidget>& field : fields) {
            for (const int key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) {
                if (!window || !field || !field->isEnabled()) break;
                tabTo(window, field);
                if (focusedControl() != field) break;
                const int before = opened;
                dialogs->clear();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                if (opened == before) continue;
                ++lookUps;
                if (focusedControl() != field.data())
                    wrong << QStringLiteral("%1 %2 %3: back from the list, the focus is on %4")
                                 .arg(form, field->objectName(), QKeySequence(key).toString(),
                                      focusedControl() ? focusedControl()->objectName()
                                                       : QStringLiteral("nothing"));
            }
        }
        dialogs->clear();
        if (window) closeWithFim(window);
        closeAllWindows();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(lookUps, 60);
}

using frametest::janelaEntry;

// Every dialog or detail a window of the registry opens (a copy, the address book, the
// creation of a price table, the detail of a row, the body of a message), the window it
// stands on brought forward again by every route: its function chosen again from the
// menu, its "Janela" entry, "Janela › Cascata". The dialog comes with it, in front of it
// and the active one, and what is typed next lands in the dialog's box; a detail with no
// box keeps the keys.
TEST_F(FocusComesBack, AWindowBroughtForwardBringsItsDialogWithTheKeys) {
    cancelEveryLookUp();
    dialogs->acceptAllMessages();
    // Each opener and the user's way to its dialog or detail.
    struct Opener {
        QString form, how;
        std::function<void(QWidget*)> open;
    };
    std::vector<Opener> openers;
    for (const auto& d : frametest::DialogOpeners)
        openers.push_back({QString::fromLatin1(d.opener), QString::fromLatin1(d.button),
                           [this, button = d.button](QWidget* w) {
                               ASSERT_TRUE(frametest::openDialog(*main, w, button))
                                   << dialogs->messageTexts().join(u'|').toStdString();
                           }});
    const auto rowAfterQuery = [](QWidget* w) {
        press(w, "cmdConsultar");
        doubleClickARow(w);
    };
    openers.push_back(
        {QStringLiteral("frmMovQvTabPM"), QStringLiteral("cmdCalcular"), [](QWidget* w) {
             showAGeneration(w);
             press(w, "cmdCalcular");
         }});
    openers.push_back({QStringLiteral("frmConQvOrcCM"), QStringLiteral("a row"), rowAfterQuery});
    openers.push_back({QStringLiteral("frmConEMLGer"), QStringLiteral("a message"), rowAfterQuery});
    QStringList wrong;
    for (const Opener& o : openers) {
        const QString& form = o.form;
        SCOPED_TRACE(form.toStdString() + " " + o.how.toStdString());
        // Another window open beside it.
        const QString beside = form == QLatin1String("frmConEMLGer")
                                   ? QStringLiteral("frmConQvOrcFV")
                                   : QStringLiteral("frmConEMLGer");
        frametest::chooseMenuItemOf(*main, beside);
        QAction* function = frametest::menuActionOf(*main, form);
        if (!function) continue;
        function->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(window);
        if (auto* next = window->findChild<QPushButton*>(QStringLiteral("cmdPróximo"));
            next && next->isEnabled())
            QTest::mouseClick(next, Qt::LeftButton);
        const qsizetype windows = main->mdiArea()->subWindowList().size();
        o.open(window);
        QCoreApplication::processEvents();
        ASSERT_EQ(main->mdiArea()->subWindowList().size(), windows + 1)
            << dialogs->messageTexts().join(u'|').toStdString();
        QMdiSubWindow* opened = main->mdiArea()->activeSubWindow();
        ASSERT_TRUE(opened && opened->widget() && opened->widget() != window);
        QPointer<QWidget> dialog = opened->widget();
        // The dialog's first box the user can type into, one without a mask if it has one,
        // or its first list of addresses; a dialog without either (the copy of the
        // structure shown) takes the keys on a tick box, a detail with only a list or a
        // text to read where it put them as it opened.
        QLineEdit* line = nullptr;
        for (QLineEdit* b : dialog->findChildren<QLineEdit*>())
            if (b->isVisible() && b->isEnabled() && !b->isReadOnly() &&
                !qobject_cast<QComboBox*>(b->parentWidget()) &&
                (!line || (!line->inputMask().isEmpty() && b->inputMask().isEmpty())))
                line = b;
        QPlainTextEdit* text = nullptr;
        for (QPlainTextEdit* t : dialog->findChildren<QPlainTextEdit*>())
            if (!text && t->isVisible() && t->isEnabled() && !t->isReadOnly()) text = t;
        QWidget* box = line ? static_cast<QWidget*>(line) : text;
        const auto typed = [&] { return line ? line->displayText() : text->toPlainText(); };
        QAbstractButton* tick = nullptr;
        for (QCheckBox* b : dialog->findChildren<QCheckBox*>())
            if (!tick && b->isVisible() && b->isEnabled()) tick = b;
        for (QRadioButton* b : dialog->findChildren<QRadioButton*>())
            if (!tick && b->isVisible() && b->isEnabled()) tick = b;
        const QPointer<QWidget> keys = QApplication::focusWidget();
        ASSERT_TRUE(box || tick || (keys && dialog->isAncestorOf(keys)))
            << "the keys are on " << (keys ? keys->objectName().toStdString() : "nothing");
        const struct {
            const char* name;
            std::function<void()> route;
        } routes[] = {
            {"the function again", [&] { function->trigger(); }},
            {"its Janela entry",
             [&] {
                 if (QAction* entry = janelaEntry(*main, window)) entry->trigger();
             }},
            {"Janela > Cascata",
             [&] {
                 if (QAction* entry = janelaEntry(*main, window)) entry->trigger();
                 main->menuItem(QStringLiteral("mnuJanCas"))->trigger();
             }},
        };
        for (const auto& r : routes) {
            if (!dialog || !window) break;
            if (line) {
                QTest::mouseClick(line, Qt::LeftButton);
                line->clear();
            } else if (text) {
                QTest::mouseClick(text->viewport(), Qt::LeftButton);
                text->clear();
            } else if (tick) {
                tick->setFocus();
            } else if (keys) {
                keys->setFocus();
            }
            r.route();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            const QString name = form + u' ' + dialog->objectName() + u' ' + r.name;
            QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
            if (!active || active->widget() != dialog)
                wrong << name + QStringLiteral(": the active window is ") +
                             (active ? active->widget()->objectName() : QStringLiteral("none"));
            const QList<QMdiSubWindow*> stacked =
                main->mdiArea()->subWindowList(QMdiArea::StackingOrder);
            if (stacked.indexOf(qobject_cast<QMdiSubWindow*>(dialog->parentWidget())) <
                stacked.indexOf(qobject_cast<QMdiSubWindow*>(window->parentWidget())))
                wrong << name + QStringLiteral(": the dialog is behind its window");
            QWidget* focus = QApplication::focusWidget();
            if (box) {
                QTest::keyClicks(focus ? focus : main.get(), QStringLiteral("12"));
                if (!typed().startsWith(QStringLiteral("12")))
                    wrong << name + QStringLiteral(": typed into ") +
                                 (focus ? focus->objectName() : QStringLiteral("nothing"));
            } else if (tick ? focus != tick : !(focus && dialog->isAncestorOf(focus))) {
                wrong << name + QStringLiteral(": the keys go to ") +
                             (focus ? focus->objectName() : QStringLiteral("nothing"));
            }
        }
        ASSERT_TRUE(dialog && window);
        // Closed with its own "Fim" or "Voltar".
        if (auto* child = qobject_cast<common::ChildWindow*>(dialog)) {
            child->CloseForm();
        } else {
            auto* back = dialog->findChild<QPushButton*>(QStringLiteral("cmdFim"));
            ASSERT_NE(back, nullptr);
            testsupport::click(back);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        if (window) window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

namespace {

// A button of a child window's frame: its title bar's (minimise, maximise, restore) while
// it has one, else, maximised under the main window's menu bar, the bar's corner controls.
void clickFrameButton(frame::mdiMain& main, QMdiSubWindow* frame, QStyle::SubControl button) {
    if (frame->isMaximized() && main.menuBar()->cornerWidget(Qt::TopRightCorner) &&
        main.menuBar()->cornerWidget(Qt::TopRightCorner)->isVisible()) {
        QWidget* corner = main.menuBar()->cornerWidget(Qt::TopRightCorner);
        QStyleOptionComplex controls;
        controls.initFrom(corner);
        controls.subControls =
            QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        const QStyle::SubControl mdi = button == QStyle::SC_TitleBarMinButton
                                           ? QStyle::SC_MdiMinButton
                                           : QStyle::SC_MdiNormalButton;
        const QRect at =
            corner->style()->subControlRect(QStyle::CC_MdiControls, &controls, mdi, corner);
        QTest::mouseMove(corner, at.center());
        QTest::mouseClick(corner, Qt::LeftButton, {}, at.center());
        QCoreApplication::processEvents();
        return;
    }
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = int(frame->windowState());
    const int border = frame->isMinimized() ? 0 : 4;
    const int height = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame);
    bar.rect = QRect(border, border, frame->width() - 2 * border, height - border);
    const QRect at = frame->style()->subControlRect(QStyle::CC_TitleBar, &bar, button, frame);
    QTest::mouseMove(frame, frame->rect().center());
    QTest::mouseMove(frame, at.center());
    QTest::mouseClick(frame, Qt::LeftButton, {}, at.center());
    QCoreApplication::processEvents();
}

// The boxes of a window with a caret blinking in them: those whose line control keeps its
// blink timer running.
QStringList blinkingBoxes(const QWidget* window) {
    QStringList blinking;
    for (const QLineEdit* box : window->findChildren<QLineEdit*>())
        for (const QObject* part : box->children())
            if (qstrcmp(part->metaObject()->className(), "QWidgetLineControl") == 0 &&
                !QAbstractEventDispatcher::instance()
                     ->registeredTimers(const_cast<QObject*>(part))
                     .isEmpty())
                blinking << box->objectName();
    return blinking;
}

// Where the keys are in a box and what they would replace.
QString keysIn(const QWidget* window) {
    QWidget* keys = focusedControl();
    if (!keys || !window->isAncestorOf(keys)) return QStringLiteral("the keys outside the window");
    auto* box = qobject_cast<QLineEdit*>(keys);
    if (!box) return keys->objectName();
    return QStringLiteral("%1 \"%2\" at %3, \"%4\" selected")
        .arg(box->objectName(), box->text())
        .arg(box->cursorPosition())
        .arg(box->selectedText());
}

}  // namespace

// Every box of every window the menu opens (a record window showing a record), the keys
// in it after the last character of its text, nothing selected: the window maximised by
// its title bar's button, restored, minimised and restored again, each by its frame's
// button. Each time the keys are in the same box, with the same text, the caret where it
// was and nothing selected: the next key goes on where the typing stopped (a box that could
// take no key there comes back ready for one, as from any other window); and the caret
// blinks in that box alone.
TEST_F(FocusComesBack, AWindowsStateChangedKeepsItsKeys) {
    dialogs->acceptAllMessages();
    QStringList wrong;
    int kept = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) continue;
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        // A window of one size has no buttons to change it.
        if (!(frame->windowFlags() & Qt::WindowMaximizeButtonHint) &&
            frame->windowFlags() & Qt::CustomizeWindowHint) {
            closeAllWindows();
            continue;
        }
        for (const QPointer<QWidget>& field : fieldsByTab(window)) {
            if (!window) break;
            auto* box = qobject_cast<QLineEdit*>(field.data());
            if (!box || !box->isVisible() || !box->isEnabled()) continue;
            tabTo(window, box);
            if (!window || focusedControl() != box) continue;
            QTest::keyClick(box, Qt::Key_End);
            const QString before = keysIn(window);
            const struct {
                const char* what;
                QStyle::SubControl button;
            } steps[] = {{"maximised", QStyle::SC_TitleBarMaxButton},
                         {"restored", QStyle::SC_TitleBarNormalButton},
                         {"minimised", QStyle::SC_TitleBarMinButton},
                         {"restored from its icon", QStyle::SC_TitleBarNormalButton}};
            for (const auto& step : steps) {
                if (!window) break;
                clickFrameButton(*main, frame, step.button);
                if (!window) break;
                // Minimised, the window keeps where its keys were for its return.
                if (frame->isMinimized()) continue;
                // One caret: the box's, none in another box the keys passed through.
                if (const QStringList blinking = blinkingBoxes(window);
                    blinking != QStringList{box->objectName()})
                    wrong << QStringLiteral("%1 %2 %3: carets blink in %4")
                                 .arg(form, box->objectName(), QString::fromLatin1(step.what),
                                      blinking.join(u','));
                // The frame's title bar takes the keys as it is clicked and gives them
                // back, as from another window: ready for the next key, a box as full as it
                // may be (a date or time typed to its end) is selected whole, and an empty
                // date or time box has the caret at its first digit.
                const bool masked = !box->inputMask().isEmpty();
                const bool blankDate =
                    masked && !box->text().contains(QRegularExpression(QStringLiteral("\\d")));
                const bool full = masked ? !blankDate : box->text().size() >= box->maxLength();
                if (focusedControl() == box && ((full && box->selectedText() == box->text()) ||
                                                (blankDate && box->cursorPosition() == 0))) {
                    ++kept;
                    continue;
                }
                if (const QString now = keysIn(window); now != before)
                    wrong << QStringLiteral("%1 %2: %3, was %4")
                                 .arg(form, QString::fromLatin1(step.what), now, before);
                else
                    ++kept;
            }
            if (window && frame->windowState() != Qt::WindowNoState && window->isVisible()) {
                frame->showNormal();
                QCoreApplication::processEvents();
            }
        }
        closeAllWindows();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(kept, 200);
}

namespace {

// Whether the box's text is selected whole, as Tab's entry leaves it.
bool selectedWhole(const QLineEdit* box) {
    return box->hasSelectedText() && box->selectionStart() == 0 &&
           box->selectionLength() >= box->displayText().size();
}

// The box's text selected whole, as Tab's entry selects it (a masked box to its last
// position).
void selectAsTab(QLineEdit* box) {
    if (box->inputMask().isEmpty())
        box->selectAll();
    else
        box->setSelection(0, box->maxLength());
}

}  // namespace

// Every window of the registry with its record or result shown, and in it the first box of
// one line with a text and the first date or time box, each reached by Tab, which selects
// its text whole: the window left for another and come back to by every route (its "Janela"
// entry, Ctrl+Tab, a click on its title bar, the window opened in front of it closed with
// "Fim", and "Janela" once it was minimised, which shows it again). Each time it is in
// front with the keys in the box, its text selected whole as Tab left it, and a digit typed
// next replaces the text.
TEST_F(FocusComesBack, AWindowComeBackToHasItsBoxAsTabLeftIt) {
    dialogs->acceptAllMessages();
    // What the digit typed leaves at the end is typing to drop.
    dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("Há digitação ainda"));
    const QStringList elsewhere = {QStringLiteral("frmConQvOrcFV"), QStringLiteral("frmConQvOrcCM"),
                                   QStringLiteral("frmConEMLGer")};
    QPointer<common::ChildWindow> other, front;
    const auto janela = [this](const QWidget* w) {
        QAction* entry = janelaEntry(*main, w);
        ASSERT_NE(entry, nullptr) << w->objectName().toStdString();
        entry->trigger();
        QCoreApplication::processEvents();
    };
    struct Route {
        const char* name;
        std::function<void(common::ChildWindow*)> leave, back;
    };
    const Route routes[] = {
        {"its Janela entry", [&](common::ChildWindow*) { janela(other); },
         [&](common::ChildWindow* w) { janela(w); }},
        {"Ctrl+Tab", [](common::ChildWindow*) { frametest::ctrlTab(); },
         [](common::ChildWindow*) { frametest::ctrlTab(); }},
        {"a click on its title bar", [&](common::ChildWindow*) { clickTitleBar(other); },
         [](common::ChildWindow* w) { clickTitleBar(w); }},
        {"the window in front closed",
         [&](common::ChildWindow* w) {
             for (const QString& form : elsewhere)
                 if (form != w->objectName() && form != other->objectName()) {
                     front = openFromMenu(form);
                     break;
                 }
             ASSERT_TRUE(front);
         },
         [&](common::ChildWindow*) {
             ASSERT_TRUE(front);
             closeWithFim(front);
         }},
        {"minimised, then its Janela entry",
         [&](common::ChildWindow* w) { w->parentWidget()->showMinimized(); },
         [&](common::ChildWindow* w) { janela(w); }},
    };
    QStringList wrong;
    int comeBack = 0, toDates = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        other = openFromMenu(elsewhere[form == elsewhere[0] ? 1 : 0]);
        ASSERT_TRUE(other);
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) {
            closeAllWindows();
            continue;
        }
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(frame, nullptr);
        // The first box of each kind Tab reaches with a text in it.
        std::vector<QPointer<QLineEdit>> boxes;
        bool plain = false, masked = false;
        for (const QPointer<QWidget>& field : fieldsByTab(window)) {
            auto* box = qobject_cast<QLineEdit*>(field.data());
            if (!box || box->isReadOnly() || !box->text().contains(QRegularExpression("\\w")))
                continue;
            bool& had = box->inputMask().isEmpty() ? plain : masked;
            if (!had) boxes.emplace_back(box);
            had = true;
        }
        for (const QPointer<QLineEdit>& box : boxes) {
            if (!window || !box) break;
            tabTo(window, box);
            if (!window || focusedControl() != box) continue;
            if (!selectedWhole(box)) {
                wrong << QStringLiteral("%1 %2: Tab left %3")
                             .arg(form, box->objectName(), keysIn(window));
                continue;
            }
            const QString held = box->text();
            for (const Route& route : routes) {
                if (!window || !box || !other) break;
                const QString name =
                    QStringLiteral("%1 %2, %3").arg(form, box->objectName(), route.name);
                dialogs->clear();
                route.leave(window);
                QCoreApplication::processEvents();
                if (main->mdiArea()->activeSubWindow() == frame && !frame->isMinimized())
                    wrong << name + QStringLiteral(": the window was not left");
                route.back(window);
                QCoreApplication::processEvents();
                if (!window || !box) break;
                ++comeBack;
                if (!box->inputMask().isEmpty()) ++toDates;
                if (frame->isMinimized() || main->mdiArea()->activeSubWindow() != frame)
                    wrong << name + QStringLiteral(": the window is not in front, shown");
                if (focusedControl() != box || !selectedWhole(box)) {
                    wrong << name + QStringLiteral(": ") + keysIn(window);
                } else {
                    QTest::keyClick(box, Qt::Key_2);
                    if (!box->displayText().startsWith(u'2'))
                        wrong << name + QStringLiteral(": the digit made \"%1\" of \"%2\"")
                                            .arg(box->displayText(), held);
                }
                if (!dialogs->messages().empty())
                    wrong << name + QStringLiteral(": told ") + dialogs->messageTexts().join(u'|');
                // As Tab left it, for the next route.
                if (focusedControl() != box) tabTo(window, box);
                box->setText(held);
                selectAsTab(box);
            }
        }
        dialogs->clear();
        closeAllWindows();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(comeBack, 200);
    EXPECT_GE(toDates, 40);
}
