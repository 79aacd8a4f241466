/*
 * Exercises the shared window behaviour: running an action with error handling, laying out a form,
 * handling Enter in fields and tying deferred work to the click that caused it. The action tests
 * click a button, or call runAction directly, with work that throws a chosen failure number; they
 * then look at the dialogs shown, the lock rows left in GRLALOCK and the state of the buttons.
 * Expected messages are registered before the action runs, since the dialog is answered while the
 * action is still ending. The last tests need no database and use plain Qt widgets.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/form_builder.h"
#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "support/test_database.h"

using platform::MsgAnswer;
using platform::MsgIcon;

namespace {

// A maintenance-style window whose "Incluir" writes lock rows and then does what the
// test asks: fail with a number, or fail otherwise.
class KitTestWindow : public common::ChildWindow {
  public:
    KitTestWindow() : ChildWindow(QStringLiteral("frmMovQvTeste"), 211) {
        common::FormBuilder form(this);
        form.buttons(MaintenanceButtons);
        form.hint();
        action(cmdIncluir, &KitTestWindow::onIncluir);
    }

    // Must be set before cmdIncluir is clicked: calling an empty std::function throws
    // std::bad_function_call, which would be handled as one more failure of the action.
    std::function<void()> work;
    QString locked;  // the window's own lock message, when it has one

  private:
    // Falling back to the base text when locked is empty lets one window class cover both the
    // default lock message and a window's own.
    QString lockedMessage() const override {
        return locked.isEmpty() ? ChildWindow::lockedMessage() : locked;
    }
    void onIncluir() { work(); }
};

class WindowKit : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Created after the base SetUp so that the database is there before the window, and
        // released before the base TearDown for the same reason.
        w = std::make_unique<KitTestWindow>();
        w->show();
    }
    void TearDown() override {
        w.reset();
        DatabaseTest::TearDown();
    }

    // Inserts on the shared connection without committing, so the row lives or dies with whatever
    // transaction the caller has open. Values are padded to fixed widths; keys() trims them again,
    // so a key written as "METADE" is compared as "METADE".
    void writeLock(const QString& key) {
        db().execute(QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, "
                                    "ALOCK_MATRICULA, ALOCK_PROGRAMA) VALUES (?, ?, ?, ?)"),
                     {common::padTo("TESTE", 8), common::padTo(key, 80), common::padTo("ADMIN", 15),
                      common::padTo("frmMovQvTeste", 40)});
    }
    QStringList keys() {
        const auto r = db().read(
            QStringLiteral("SELECT ALOCK_CHAVE_ARQ FROM GRLALOCK ORDER BY ALOCK_CHAVE_ARQ"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.value(i, 0).toString().trimmed();
        return out;
    }
    // The number alone selects how the window reacts. The text "falha de teste" reaches the user
    // only in the general error box, as for 9999.
    static platform::Failure failure(int number) {
        return platform::Failure(
            {number, QStringLiteral("falha de teste"), QStringLiteral("Teste"), {}});
    }

    std::unique_ptr<KitTestWindow> w;
};

}  // namespace

TEST_F(WindowKit, EachFailureOfAnActionShowsItsMessageUndoesItsWriteAndLeavesTheWindowOpen) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString message;  // empty: ends quietly
        MsgIcon icon;
    };
    const QString errorBox = QStringLiteral("Error #  9999\r    falha de teste\r");
    const std::vector<Case> cases = {
        {"no current record", [] { throw failure(3021); }, {}, MsgIcon::None},
        {"cancelled print", [] { throw failure(32755); }, {}, MsgIcon::None},
        {"record locked", [] { throw failure(3158); },
         "Impossível gravar dados, Registro está bloqueado por outro usuário", MsgIcon::Warning},
        {"related rows", [] { throw failure(3146); },
         "Informações não podem ser excluídas, há registros associados a elas.", MsgIcon::Warning},
        {"related rows on delete", [] { throw failure(3156); },
         "Informações não podem ser excluídas, há registros associados a elas.", MsgIcon::Warning},
        {"duplicate key", [] { throw failure(3022); }, common::DuplicateRecordMessage,
         MsgIcon::Warning},
        {"any other failure", [] { throw failure(9999); }, errorBox, MsgIcon::None},
        {"not a failure at all", [] { throw std::runtime_error("inesperado"); }, "    inesperado\r",
         MsgIcon::None},
    };
    for (const Case& c : cases) {
        // Forgets the dialogs of the previous case, so the message count below is for this case
        // alone.
        dialogs->clear();
        bool buttonsOffDuringWork = false;
        bool waitCursorDuringWork = false;
        w->work = [&] {
            // These states exist only while the action runs, so they are recorded here and checked
            // after the click returns.
            buttonsOffDuringWork = !w->cmdIncluir->isEnabled() && !w->cmdFim->isEnabled();
            waitCursorDuringWork = QApplication::overrideCursor() &&
                                   QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            // A half-done write: the transaction is still open when the failure comes.
            db().begin();
            writeLock(QStringLiteral("METADE"));
            c.fail();
        };
        // Quiet cases register nothing, and the count of zero below then shows that no dialog
        // appeared.
        if (!c.message.isEmpty()) dialogs->expectMessage(MsgAnswer::Ok, c.message);
        QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);

        EXPECT_TRUE(dialogs->allAnswered()) << c.what;
        EXPECT_EQ(dialogs->messages().size(), c.message.isEmpty() ? 0u : 1u) << c.what;
        if (!dialogs->messages().empty()) {
            EXPECT_EQ(dialogs->messages().back().icon, c.icon) << c.what;
        }
        EXPECT_TRUE(buttonsOffDuringWork) << c.what;
        EXPECT_TRUE(waitCursorDuringWork) << c.what;
        // Qt keeps override cursors on a stack, so a null here means each one set for the action
        // was also restored.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.what;
        EXPECT_FALSE(db().inTransaction()) << c.what;
        // No open transaction and no METADE row together show a rollback; a commit would also have
        // closed the transaction but kept the row.
        EXPECT_TRUE(keys().isEmpty()) << c.what;
        EXPECT_TRUE(w->isVisible()) << c.what;
        EXPECT_TRUE(w->cmdIncluir->isEnabled()) << c.what;
        EXPECT_TRUE(w->cmdFim->isEnabled()) << c.what;
    }
}

TEST_F(WindowKit, ARecordCommittedBeforeTheFailureStaysAndButtonsKeepWhatTheActionSet) {
    w->work = [&] {
        {
            // The inner scope ends the first transaction before the second begins. PRIMEIRO is
            // committed and must survive, while SEGUNDO is still uncommitted when the failure is
            // thrown.
            platform::Transaction first(db());
            writeLock(QStringLiteral("PRIMEIRO"));
            first.commit();
        }
        // Set while the window has its buttons switched off for the action. Turning them on again
        // at the end must respect this choice, while cmdAlterar, which the action leaves alone,
        // comes back enabled.
        w->cmdExcluir->setEnabled(false);
        platform::Transaction second(db());
        writeLock(QStringLiteral("SEGUNDO"));
        throw failure(3158);
    };
    w->locked = QStringLiteral("Aplicação em uso, tente mais tarde");
    dialogs->expectMessage(MsgAnswer::Ok, "Aplicação em uso, tente mais tarde");
    QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);
    EXPECT_EQ(keys(), QStringList({"PRIMEIRO"}));
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
}

TEST_F(WindowKit, AnActionRunInsideAnotherIsPartOfItAndItsFailureIsShownOnce) {
    QStringList steps;
    w->work = [&] {
        steps << "gravar";
        // The inner call does not handle the failure itself: it lets the exception through to the
        // outer action, which shows the single message. That is why the step after it is not
        // reached; going on would act on work that had already failed.
        w->runAction([&] {
            steps << "atualizar";
            throw failure(3022);
        });
        steps << "não chega aqui";
    };
    dialogs->expectMessage(MsgAnswer::Ok, common::DuplicateRecordMessage);
    QTest::mouseClick(w->cmdIncluir, Qt::LeftButton);
    EXPECT_EQ(steps, QStringList({"gravar", "atualizar"}));
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
}

TEST_F(WindowKit, OneActionMayHaveItsOwnLockMessageAndNumbersToPassOver) {
    // The added full stop makes this text differ from the default one, so the test can tell which
    // was used. The list names failure numbers that end quietly: 3420 shows no dialog, yet
    // runAction still returns false.
    const common::ActionPolicy deleting{common::RecordLockedMessage + '.', {3420}};
    EXPECT_FALSE(w->runAction([] { throw failure(3420); }, {}, deleting));
    EXPECT_TRUE(dialogs->messages().empty());
    dialogs->expectMessage(MsgAnswer::Ok, common::RecordLockedMessage + '.');
    w->runAction([] { throw failure(3158); }, {}, deleting);
    // Elsewhere 3420 is a failure like any other.
    dialogs->expectMessage(MsgAnswer::Ok, "Error #  3420");
    // Run without the policy, which shows that it held only for the calls it was passed to and
    // left nothing behind in the window.
    w->runAction([] { throw failure(3420); });
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(WindowKit, TheFinishingStepsRunAfterAFailureToo) {
    QStringList steps;
    dialogs->expectMessage(MsgAnswer::Ok, common::RecordLockedMessage);
    // The second function runs after the first whether or not it threw, which makes it the place
    // for releasing and refreshing. The result still reports the failure.
    const bool done = w->runAction(
        [&] {
            steps << "gravar";
            throw failure(3158);
        },
        [&] { steps << "liberar e atualizar"; });
    EXPECT_FALSE(done);
    EXPECT_EQ(steps, QStringList({"gravar", "liberar e atualizar"}));
    // A further action succeeds, so the failed one did not leave the window marked as busy.
    EXPECT_TRUE(w->runAction([&] { steps << "de novo"; }));
}

TEST(FormBuilder, ABodyTakesTheRoomLeftAndRowsDeclaredAfterItGoBelow) {
    QWidget form;
    common::FormBuilder builder(&form);
    QLineEdit* top = builder.text("txtTopo", "Topo");
    auto* text = new QPlainTextEdit(&form);
    builder.body(text);
    QPushButton* fim = builder.button("cmdFim", "&Fim");
    form.resize(400, 300);
    form.show();
    // The layout gives the widgets their final geometry once the window is shown, so positions are
    // compared only after that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_LT(top->geometry().bottom(), text->geometry().top());
    EXPECT_LT(text->geometry().bottom(), fim->geometry().top());
    // More than half of the 300 pixel height: the body takes the spare room, while the field and
    // the button keep to their own rows.
    EXPECT_GT(text->height(), 150);
}

namespace {

// A dialog with a field whose Enter runs an action and a field whose Enter is checked.
class EnterDialog : public QDialog, public common::FieldHost {
  public:
    EnterDialog() : FieldHost(this, Variant::Dialog) {
        common::FormBuilder form(this);
        txtArquivo = form.text("txtArquivo", "Arquivo");
        txtValor = form.text("txtValor", "Valor");
        cmdOk = form.button("cmdOk", "&OK");
        // An onEnter action belongs to the key press alone. A check, as on txtValor, is also run
        // again by ValidateParams, so it has to bear being repeated.
        field(txtArquivo).onEnter([this] { ++actions; });
        field(txtValor)
            .check([this] {
                ++checks;
                return true;
            })
            .next(cmdOk);
        installKeyPreview();
    }

    QLineEdit* txtArquivo;
    QLineEdit* txtValor;
    QPushButton* cmdOk;
    int actions = 0;
    int checks = 0;
};

}  // namespace

TEST(FieldHost, AnEnterActionRunsOnEnterOnlyAndIsNotReplayedAsACheck) {
    EnterDialog d;
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    d.txtArquivo->setFocus();
    QTest::keyClick(d.txtArquivo, Qt::Key_Return);
    EXPECT_EQ(d.actions, 1);
    EXPECT_TRUE(d.txtArquivo->hasFocus());  // the action moves the focus or not itself
    // Replays the checks of the fields without any key press. The counters go from one action and
    // no check to one action and one check, and the result is true because the only check passes.
    EXPECT_TRUE(d.ValidateParams());
    EXPECT_EQ(d.actions, 1);
    EXPECT_EQ(d.checks, 1);
    EXPECT_TRUE(d.txtArquivo->hasFocus());  // a replay moves no focus
}

// What a click leaves for later (a call it queues, a method it invokes, a single-shot
// timer with or without a wait, and what those leave in turn) runs as part of that
// click: inside the user's gesture, as the same action. What the program queued outside
// every gesture is no gesture.
TEST(GestureWork, WorkAClickLeavesForLaterIsPartOfIt) {
    // Comes before the clicks, so that both of them are seen as user actions.
    common::WatchUserActions();
    QPushButton button(QStringLiteral("Consultar"));
    button.show();
    struct Ran {
        const char* how;
        bool inGesture;
        quint64 action;
    };
    std::vector<Ran> ran;
    const auto note = [&ran](const char* how) {
        // Reads the session at the moment the deferred work runs, not when it was queued, which is
        // what the test is about.
        ran.push_back({how, common::session().inGesture(), common::session().userAction});
    };
    quint64 clicked = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        clicked = common::session().userAction;
        QMetaObject::invokeMethod(
            &button,
            [&] {
                note("queued");
                // Queued from work that is itself deferred, so the gesture has to be handed on
                // through two steps.
                QTimer::singleShot(0, &button, [&] { note("queued by the queued"); });
            },
            Qt::QueuedConnection);
        QTimer::singleShot(0, &button, [&] { note("single shot"); });
        QTimer::singleShot(15, &button, [&] { note("single shot after a wait"); });
    });
    // Queued before the clicks but run after them, once events are processed. It must not pick up
    // the gesture of a click that merely came in between.
    QMetaObject::invokeMethod(
        &button, [&] { note("queued before"); }, Qt::QueuedConnection);
    QTest::mouseClick(&button, Qt::LeftButton);
    // Another click comes before the work of the first runs.
    QTest::mouseClick(&button, Qt::LeftButton);
    // Read before the event loop runs again, while the session still holds the number of the
    // second click.
    const quint64 second = common::session().userAction;
    // Long enough for the 15 ms timers of both clicks to fire.
    QTest::qWait(60);
    QMetaObject::invokeMethod(
        &button, [&] { note("queued after"); }, Qt::QueuedConnection);
    QTest::qWait(10);

    // Zero would mean that the click handler did not run or ran without an action number.
    ASSERT_NE(clicked, 0u);
    std::map<std::string, std::vector<std::pair<bool, quint64>>> by;
    // Grouping keeps the order of running, so under each label index 0 belongs to the first click
    // and index 1 to the second.
    for (const Ran& r : ran) by[r.how].emplace_back(r.inGesture, r.action);
    ASSERT_EQ(by["queued before"].size(), 1u);
    EXPECT_FALSE(by["queued before"][0].first);
    ASSERT_EQ(by["queued after"].size(), 1u);
    EXPECT_FALSE(by["queued after"][0].first);
    for (const char* how :
         {"queued", "queued by the queued", "single shot", "single shot after a wait"}) {
        SCOPED_TRACE(how);
        ASSERT_EQ(by[how].size(), 2u);
        EXPECT_TRUE(by[how][0].first);
        EXPECT_TRUE(by[how][1].first);
        // Each click's work carries its own action.
        EXPECT_EQ(by[how][0].second + 1, by[how][1].second);
        // Ties the pair to the real number: if the second click was action 8, the entries must be
        // 7 and 8, and not just any two neighbours.
        EXPECT_EQ(by[how][1].second, second);
    }
}
