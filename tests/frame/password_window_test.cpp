/*
 * Drives the password-change window with real key presses and clicks against a database filled by
 * the demo script. The fixture opens the window, keeps pointers to its main controls and spies on
 * its two outgoing signals. The tests then follow one path: the current password is checked, which
 * enables the new one; the new one is checked, which enables the confirm button; confirming writes
 * the row and hands the result back. They compare the ciphered column with the expected password,
 * so a change counts as done or not done by what the database holds. Messages are answered in
 * advance through the dialog seam, except in the test that puts the real boxes in its place.
 */
#include "frame/password_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "common/services/errors.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "support/test_database.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

const QString InvalidPassword = QStringLiteral(
    "Senha inválida, favor informe a senha de oito(8) posições usando "
    "(ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890)");

// The password change of JOAO (JOAO2024), opened as the login window opens it.
class PasswordChange : public testsupport::DatabaseTest {
  protected:
    // The base comes first because the script runs on the database it prepares.
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
    }
    void TearDown() override {
        // The window goes before the base is torn down. Deleting null does nothing, so a test that
        // deletes its own window must set the pointer to null or it would be deleted twice here.
        delete window;
        DatabaseTest::TearDown();
    }

    // May be called again within a test once the previous window is deleted: every pointer and
    // both spies are then replaced, so signal counts start again from zero.
    void open(const QString& current) {
        window = new frame::frmAltSen(QStringLiteral("JOAO"), current);
        // Without this, closing could delete the window, and the tests still ask it whether it is
        // visible after it has closed.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        finished = std::make_unique<QSignalSpy>(window, &frame::frmAltSen::finished);
        refused = std::make_unique<QSignalSpy>(window, &frame::frmAltSen::currentPasswordRefused);
        window->show();
        window->activateWindow();
        // The focus checks in the tests need the window to be active, so nothing goes on before it
        // is.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // The controls belong to the window: these pointers are good until it is deleted.
        anterior = window->findChild<QLineEdit*>("txtSenhaAnterior");
        atual = window->findChild<QLineEdit*>("txtSenhaAtual");
        confirma = window->findChild<QPushButton*>("cmdConfirma");
    }

    // Returns the password as the table keeps it, ciphered, so callers compare it with
    // CipherPassword of the capitals. The key is looked up padded to 15 characters.
    QString stored() {
        return db()
            .read(QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                  {padTo("JOAO", 15)})
            .text(0, "AMATR_SENHA");
    }

    // Selecting everything first makes the typing replace a refused text still in the box: after
    // "ABC1234", the next entry gives "ABCDEFGH" and not the two joined. Enter is what sets off
    // the check.
    void typeNew(const QString& text) {
        atual->selectAll();
        QTest::keyClicks(atual, text);
        QTest::keyClick(atual, Qt::Key_Return);
    }

    frame::frmAltSen* window = nullptr;
    QLineEdit* anterior = nullptr;
    QLineEdit* atual = nullptr;
    QPushButton* confirma = nullptr;
    // finished carries the new password and whether it was changed, in that order; refused counts
    // the rejections of the current password.
    std::unique_ptr<QSignalSpy> finished, refused;
};

TEST_F(PasswordChange, NewPasswordFollowsTheRules) {
    open("JOAO2024");
    EXPECT_FALSE(atual->isEnabled());
    // A current password typed in lower case passes by its capitals.
    anterior->selectAll();
    QTest::keyClicks(anterior, "joao2024");
    QTest::keyClick(anterior, Qt::Key_Return);
    ASSERT_TRUE(atual->isEnabled());
    // The box keeps what was typed; the check reads it in capitals.
    EXPECT_EQ(anterior->text(), "joao2024");

    // The rows run in order on the same window. "ABC1234" has 7 characters and fails on length;
    // "ABCD 123" has 8 with letters and digits, but its space brings two messages. "joao2024"
    // equals the current password once in capitals, and is the row that leaves the box empty.
    const struct {
        const char* typed;
        QStringList messages;
        QString boxAfter;
        bool confirmable;
    } cases[] = {
        {"ABC1234", {"A senha deverá ser de 8 posições."}, "ABC1234", false},
        {"ABCDEFGH", {"A senha deverá pelo menos um caráter numérico."}, "ABCDEFGH", false},
        {"12345678", {"A senha deverá pelo menos um caráter alfabético."}, "12345678", false},
        {"ABCD 123", {"Verifique a senha digitada.", InvalidPassword}, "ABCD 123", false},
        {"AB-12345", {"Verifique a senha digitada.", InvalidPassword}, "AB-12345", false},
        {"joao2024", {"A nova senha deverá ser diferente a atual, verifique e corrija"}, "", false},
        {"nova2025", {}, "nova2025", true},
    };
    for (const auto& c : cases) {
        // Forgets the previous row's messages, so the comparison below covers this row alone,
        // including the order and, for the accepted row, that there were none.
        dialogs->clear();
        for (const QString& m : c.messages) dialogs->expectMessage(MsgAnswer::Ok, m);
        typeNew(c.typed);
        EXPECT_EQ(dialogs->messageTexts(), c.messages) << c.typed;
        EXPECT_EQ(atual->text(), c.boxAfter) << c.typed;
        EXPECT_EQ(confirma->isEnabled(), c.confirmable) << c.typed;
    }
    // Refusing a new password is not reported as a refusal of the current one.
    EXPECT_EQ(refused->count(), 0);
    // The last row was accepted but not confirmed, so the table still has the old password.
    EXPECT_EQ(stored(), common::CipherPassword("JOAO2024", "1"));
}

TEST_F(PasswordChange, HintLineFollowsTheFocus) {
    open("JOAO2024");
    auto* hint = window->findChild<QLabel*>(QStringLiteral("lblComentário"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(anterior->hasFocus());
    EXPECT_EQ(hint->text(), QStringLiteral("Informe a Senha atual do Usuário "));
    // The box already holds the password given to open(), so Enter alone passes it.
    QTest::keyClick(anterior, Qt::Key_Return);
    typeNew("nova2025");
    ASSERT_TRUE(confirma->hasFocus());

    // Leaving "&Confirma" clears the line; leaving the new password leaves its hint.
    const struct {
        Qt::Key key;
        const char* focus;
        QString hint;
    } steps[] = {
        {Qt::Key_Tab, "txtSenhaAnterior", QStringLiteral("Informe a Senha atual do Usuário ")},
        {Qt::Key_Backtab, "cmdConfirma", QStringLiteral("Alterar senha do usuário")},
        {Qt::Key_Backtab, "cmdFim", QString()},
        {Qt::Key_Backtab, "cmdVerSN", QString()},
    };
    // Each step starts from where the last one left the focus: Tab goes from the confirm button
    // round to the current password, and the Backtabs walk back over the confirm button to the two
    // buttons before it. Reordering the steps changes the results.
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), step.focus);
        EXPECT_EQ(hint->text(), step.hint) << step.focus;
    }
    // The current password taking the focus disabled the new one again.
    EXPECT_FALSE(atual->isEnabled());
}

TEST_F(PasswordChange, EnterOnConfirmaStoresTheNewPassword) {
    open("JOAO2024");
    QTest::keyClick(anterior, Qt::Key_Return);
    typeNew("nova2025");
    // The new password's Enter leaves the focus on the button; the next Enter presses it.
    ASSERT_TRUE(confirma->hasFocus());
    // The button is not the window's default, so it is the focus that matters for the next Enter.
    EXPECT_FALSE(confirma->isDefault());
    QTest::keyClick(confirma, Qt::Key_Return);

    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
    ASSERT_EQ(finished->count(), 1);
    // Typed as "nova2025", handed back in capitals, the same form that is ciphered into the table.
    EXPECT_EQ(finished->at(0).at(0).toString(), "NOVA2025");
    EXPECT_TRUE(finished->at(0).at(1).toBool());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(), common::CipherPassword("NOVA2025", "1"));
}

TEST_F(PasswordChange, FimHandsNothingBack) {
    // Without a new password, and with one typed and accepted but never confirmed: this
    // one is typing not yet written, and the user is asked first ("Não" keeps it).
    for (const bool typed : {false, true}) {
        open("JOAO2024");
        if (typed) {
            QTest::keyClick(anterior, Qt::Key_Return);
            typeNew("nova2025");
            ASSERT_TRUE(confirma->isEnabled());
            dialogs->clear();
            dialogs->expectMessage(platform::MsgAnswer::No, QStringLiteral("Há digitação ainda"));
            QTest::mouseClick(window->findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
            EXPECT_TRUE(dialogs->allAnswered()) << "not asked";
            // "Não" must leave all as it was: no signal, the window open, the text and the enabled
            // button kept.
            EXPECT_EQ(finished->count(), 0);
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(atual->text(), "nova2025");
            EXPECT_TRUE(confirma->isEnabled());
            dialogs->expectMessage(platform::MsgAnswer::Yes,
                                   QStringLiteral("Alterar Senha\n\nA janela se fecha"));
        }
        // Runs in both passes: with nothing typed it closes the window without a question, and
        // otherwise it is the second click, answered "Sim".
        QTest::mouseClick(window->findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
        EXPECT_TRUE(dialogs->allAnswered()) << "not asked again";
        ASSERT_EQ(finished->count(), 1) << typed;
        EXPECT_EQ(finished->at(0).at(0).toString(), QString()) << typed;
        EXPECT_FALSE(finished->at(0).at(1).toBool()) << typed;
        EXPECT_FALSE(window->isVisible()) << typed;
        EXPECT_EQ(stored(), common::CipherPassword("JOAO2024", "1")) << typed;
        // The next pass opens a new window; the null keeps TearDown from deleting this one again.
        delete window;
        window = nullptr;
    }
    // The pass without typing adds none; the other one, cleared at its start, adds the "Não" and
    // the "Sim".
    EXPECT_EQ(dialogs->messages().size(), 2u) << dialogs->messageTexts().join('|').toStdString();
}

// A new password being typed, the caret left inside it, then the window closed by each of
// the user's ways and "Não" answered: the keys are back in the box, the caret where he left
// it, and the next letter goes in there ("Fim" clicked or pressed by its letter took them
// from the box only to ask).
TEST_F(PasswordChange, AfterNaoTheKeysAreBackWhereTheUserTyped) {
    // The actions look the window up when they are called, not when the table is built, because
    // each pass opens its own.
    const struct Way {
        const char* name;
        std::function<void()> go;
    } ways[] = {
        {"Fim clicked",
         [this] { QTest::mouseClick(window->findChild<QPushButton*>("cmdFim"), Qt::LeftButton); }},
        {"Fim by Alt+F",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             // A button pressed by its letter is clicked a moment later.
             QTest::qWait(300);
         }},
        {"the close button", [this] { window->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        open("JOAO2024");
        QTest::keyClick(anterior, Qt::Key_Return);
        ASSERT_TRUE(atual->hasFocus());
        QTest::keyClicks(atual, "nova");
        // Home and then Right put the caret at 1, between "n" and "ova", so a wrongly restored
        // caret at either end would show.
        QTest::keyClick(atual, Qt::Key_Home);
        QTest::keyClick(atual, Qt::Key_Right);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::No, QStringLiteral("Há digitação ainda"));
        way.go();
        EXPECT_TRUE(dialogs->allAnswered()) << "not asked";
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), atual)
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        EXPECT_EQ(atual->cursorPosition(), 1);
        // With text selected, the "x" below would replace it instead of giving "nxova".
        EXPECT_FALSE(atual->hasSelectedText());
        QTest::keyClicks(QApplication::focusWidget(), "x");
        EXPECT_EQ(atual->text(), "nxova");
        EXPECT_EQ(finished->count(), 0);
        delete window;
        window = nullptr;
        dialogs->clear();
    }
}

// The same with the program's own box, answered "Não" with a click as the user answers
// it: the caret back where it was in the new password, nothing selected, and the next
// key goes in there.
TEST_F(PasswordChange, AfterNaoInTheRealBoxTheCaretIsWhereItWas) {
    const struct Way {
        const char* name;
        std::function<void()> go;
    } ways[] = {
        {"Fim clicked",
         [this] { QTest::mouseClick(window->findChild<QPushButton*>("cmdFim"), Qt::LeftButton); }},
        {"Fim by Alt+F",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             QTest::qWait(300);
         }},
        {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the close button", [this] { window->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        platform::QtDialogs real;
        // The real dialogs live for one pass only, so the fixture's own must be put back before
        // the end of it.
        platform::setDialogSeam(&real);
        open("JOAO2024");
        QTest::keyClick(anterior, Qt::Key_Return);
        ASSERT_TRUE(atual->hasFocus());
        QTest::keyClicks(atual, "nova");
        QTest::keyClick(atual, Qt::Key_Home);
        QTest::keyClick(atual, Qt::Key_Right);
        int asked = 0;
        // The real box holds up way.go() until it is answered, so the answer has to come from a
        // timer that runs inside the box's own event loop.
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&asked] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Tries again at the next tick until the box is up and active; clicking earlier could
            // miss it.
            if (!box || QApplication::activeWindow() != box) return;
            ++asked;
            QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
        });
        answer.start();
        way.go();
        // Handles what is still queued while the timer can still answer a box.
        QCoreApplication::processEvents();
        answer.stop();
        platform::setDialogSeam(dialogs.get());
        // Esc may pass without a question, and then nothing more is checked; the other ways must
        // ask exactly once.
        if (std::string(way.name) != "Esc" || asked) {
            EXPECT_EQ(asked, 1);
            ASSERT_TRUE(window->isVisible());
            ASSERT_TRUE(QTest::qWaitForWindowActive(window));
            EXPECT_EQ(QApplication::focusWidget(), atual);
            EXPECT_EQ(atual->cursorPosition(), 1);
            EXPECT_FALSE(atual->hasSelectedText());
            QTest::keyClicks(QApplication::focusWidget(), "x");
            EXPECT_EQ(atual->text(), "nxova");
        }
        delete window;
        window = nullptr;
    }
}

// After a message the boxes hold what the user typed, not the text padded to their
// length, so typing goes on where it stopped.
TEST_F(PasswordChange, TypingGoesOnAfterAMessage) {
    open("joao");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha atual não confere");
    QTest::keyClick(anterior, Qt::Key_Return);
    EXPECT_EQ(anterior->text(), "joao");
    ASSERT_TRUE(anterior->hasFocus());
    // End drops any selection and goes behind the last character, so "2024" makes "joao2024" only
    // if no padding was left in the box.
    QTest::keyClick(anterior, Qt::Key_End);
    QTest::keyClicks(anterior, "2024");
    EXPECT_EQ(anterior->text(), "joao2024");
    QTest::keyClick(anterior, Qt::Key_Return);
    ASSERT_TRUE(atual->isEnabled());

    QTest::keyClicks(atual, "nova");
    dialogs->expectMessage(MsgAnswer::Ok, "A senha deverá ser de 8 posições.");
    QTest::keyClick(atual, Qt::Key_Return);
    EXPECT_EQ(atual->text(), "nova");
    ASSERT_TRUE(atual->hasFocus());
    QTest::keyClick(atual, Qt::Key_End);
    QTest::keyClicks(atual, "2025");
    EXPECT_EQ(atual->text(), "nova2025");
    QTest::keyClick(atual, Qt::Key_Return);
    ASSERT_TRUE(confirma->isEnabled());
    QTest::keyClick(confirma, Qt::Key_Return);
    EXPECT_EQ(stored(), common::CipherPassword("NOVA2025", "1"));
    ASSERT_EQ(finished->count(), 1);
    EXPECT_EQ(finished->at(0).at(0).toString(), "NOVA2025");
    // The one refusal is that of "joao"; the short new password did not add to it.
    EXPECT_EQ(refused->count(), 1);
}

TEST_F(PasswordChange, UnknownUserOrWrongPasswordIsRefused) {
    open("JOAO2025");
    dialogs->expectMessage(MsgAnswer::Ok, "Senha atual não confere");
    QTest::keyClick(anterior, Qt::Key_Return);
    EXPECT_EQ(refused->count(), 1);
    EXPECT_FALSE(atual->isEnabled());
    EXPECT_TRUE(anterior->hasFocus());

    // The user was removed meanwhile.
    db().execute(QStringLiteral("DELETE FROM PERMISSAOQV WHERE MATRICULA = ?"),
                 {padTo("JOAO", 15)});
    db().execute(QStringLiteral("DELETE FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                 {padTo("JOAO", 15)});
    // The same Enter now gives another message, because the user is looked up again at each
    // attempt.
    dialogs->expectMessage(MsgAnswer::Ok, "Matrícula não cadastrada, verifique e corrija.");
    QTest::keyClick(anterior, Qt::Key_Return);
    EXPECT_EQ(refused->count(), 2);
}

TEST_F(PasswordChange, FailedWriteKeepsTheOldPasswordAndHandsNothingBack) {
    open("JOAO2024");
    QTest::keyClick(anterior, Qt::Key_Return);
    typeNew("NOVA2025");
    ASSERT_TRUE(confirma->isEnabled());

    // Another workstation holds the user's row.
    auto other = fresh->connect();
    // The update stays uncommitted, so this second connection holds the row until the rollback.
    other->begin();
    other->execute(QStringLiteral("UPDATE GRLAMATR SET AMATR_NOME = ? WHERE AMATR_MATRICULA = ?"),
                   {"Outro", padTo("JOAO", 15)});
    // Set before the click, so that the write gives up soon instead of waiting long for the held
    // row.
    db().setLockTimeout(200);

    dialogs->expectMessage(MsgAnswer::Ok, common::RecordLockedMessage);
    dialogs->expectMessage(MsgAnswer::Ok, "A senha não foi alterada.");
    QTest::mouseClick(confirma, Qt::LeftButton);
    // Frees the row before it is read again below, and undoes the changed name.
    other->rollback();

    // A failed write still closes the window and emits the signal, unlike a refused password; the
    // false tells the receiver that nothing changed.
    ASSERT_EQ(finished->count(), 1);
    EXPECT_FALSE(finished->at(0).at(1).toBool());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(stored(), common::CipherPassword("JOAO2024", "1"));
}

}  // namespace
