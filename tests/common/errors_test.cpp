/*
 * Checks how a failure becomes the text of a message box, and which box is shown. A failure, an
 * optional context and the current form's name are put together into lines; ShowError shows them
 * and returns the same text. The box tests queue the answers first, make the call, then look at
 * what the scripted dialogs recorded. The form's name reaches ShowError through the shared user
 * context, while ErrorBoxText takes it as an argument and needs no fixture.
 */
#include "common/services/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "common/services/failure_context.h"
#include "common/services/session.h"
#include "platform/database_errors.h"
#include "support/scripted_dialogs.h"

using platform::MsgAnswer;

namespace {

// Number, description and source each get a place in the box; the last member, "SELECT", appears
// in none of the expected texts.
const platform::ErrorInfo kFailure{3075, QStringLiteral("Erro de sintaxe"), QStringLiteral("ODBC"),
                                   QStringLiteral("SELECT")};

// A context that is empty or only blanks drops its line altogether, while an empty description,
// source or form keeps its line with nothing filled in. A real context is set between two leading
// blanks and one trailing blank: "Erro obtendo nome da empresa: 01" ends the box as "  Erro
// obtendo nome da empresa: 01 \r".
TEST(ErrorBoxText, LinesEndWithACarriageReturnAndContextOnlyWhenNotBlank) {
    struct Case {
        const char* name;
        platform::ErrorInfo failure;
        QString context;
        QString form;
        QString expected;
    };
    const Case cases[] = {
        {"no context", kFailure, QString(), QStringLiteral("frmMovQvTOrcItem"),
         QStringLiteral("Error #  3075\r    Erro de sintaxe\r    (Origem : ODBC)\r"
                        "  (Programa : frmMovQvTOrcItem)\r")},
        {"context of blanks", kFailure, QStringLiteral("   "), QStringLiteral("frmMovQvTOrcItem"),
         QStringLiteral("Error #  3075\r    Erro de sintaxe\r    (Origem : ODBC)\r"
                        "  (Programa : frmMovQvTOrcItem)\r")},
        {"context line", kFailure, QStringLiteral("Erro obtendo nome da empresa: 01"),
         QStringLiteral("frmMovQvTOrcItem"),
         QStringLiteral("Error #  3075\r    Erro de sintaxe\r    (Origem : ODBC)\r"
                        "  (Programa : frmMovQvTOrcItem)\r  Erro obtendo nome da empresa: 01 \r")},
        {"no window activated yet, no description or source",
         {94, {}, {}, {}},
         QString(),
         QString(),
         QStringLiteral("Error #  94\r    \r    (Origem : )\r  (Programa : )\r")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::ErrorBoxText(c.failure, c.context, c.form), c.expected) << c.name;
        EXPECT_FALSE(common::ErrorBoxText(c.failure, c.context, c.form).contains(u'\n')) << c.name;
    }
}

// ctx() is shared by the whole process, so SetUp replaces it with a fresh one before naming the
// form; otherwise values left by an earlier test could reach these boxes.
class ErrorBox : public ::testing::Test {
  protected:
    void SetUp() override {
        common::ctx() = common::UserContext{};
        common::ctx().currentFormName = QStringLiteral("frmConQvOrcCM");
    }
    // A member of the fixture, so each test starts with an empty queue of answers and no recorded
    // messages.
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(ErrorBox, ShowsOkOnlyWithoutIconUnderTheProgramTitle) {
    dialogs.expectMessage(MsgAnswer::Ok);
    const QString shown = common::ShowError(kFailure, QStringLiteral("Erro obtendo aplicação: A1"));
    ASSERT_EQ(dialogs.messages().size(), 1u);
    const auto& box = dialogs.messages()[0];
    // The returned string is the very text shown, so a caller can rely on it without building the
    // text again.
    EXPECT_EQ(box.text, shown);
    EXPECT_EQ(box.text, QStringLiteral("Error #  3075\r    Erro de sintaxe\r    (Origem : ODBC)\r"
                                       "  (Programa : frmConQvOrcCM)\r"
                                       "  Erro obtendo aplicação: A1 \r"));
    EXPECT_EQ(box.buttons, platform::MsgButtons::Ok);
    EXPECT_EQ(box.icon, platform::MsgIcon::None);
    EXPECT_TRUE(box.title.isEmpty());
}

// A database exception brings its own number, 3158 here. A plain standard exception has none to
// bring, so only the line holding its what() text is checked.
TEST_F(ErrorBox, ExceptionsKeepTheirNumberOrShowWhatFailed) {
    dialogs.expectMessage(MsgAnswer::Ok);
    dialogs.expectMessage(MsgAnswer::Ok);
    common::ShowError(
        platform::DbException({3158, QStringLiteral("bloqueado"), QStringLiteral("SQLite"), {}}));
    common::ShowError(std::runtime_error("falha inesperada"));
    const QStringList texts = dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    // The comparison stops before the program line, which depends on the form and not on the
    // exception.
    EXPECT_TRUE(texts[0].startsWith(
        QStringLiteral("Error #  3158\r    bloqueado\r    (Origem : SQLite)\r")));
    EXPECT_TRUE(texts[1].contains(QStringLiteral("\r    falha inesperada\r")));
}

// A failure a shared routine carried out of its read shows the routine's words of what
// it was doing as the box's last line, unless the caller gives his own.
TEST_F(ErrorBox, AFailureInContextShowsItsContextLine) {
    const common::FailureInContext failure(
        {3158, QStringLiteral("bloqueado"), QStringLiteral("SQLite"), {}},
        QStringLiteral("Erro obtendo status do código de item: VENT-100"));
    EXPECT_EQ(common::ContextOf(failure), "Erro obtendo status do código de item: VENT-100");
    // An exception that carries no context gives an empty string, which ErrorBoxText treats as no
    // context line.
    EXPECT_EQ(common::ContextOf(std::runtime_error("x")), QString());
    dialogs.expectMessage(MsgAnswer::Ok);
    dialogs.expectMessage(MsgAnswer::Ok);
    common::ShowError(failure);
    // The context given here takes the last line in place of the one the failure carries.
    common::ShowError(failure, QStringLiteral("Erro na ativação"));
    const QStringList texts = dialogs.messageTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Error #  3158\r")));
    EXPECT_TRUE(texts[0].endsWith(
        QStringLiteral("\r  Erro obtendo status do código de item: VENT-100 \r")));
    EXPECT_TRUE(texts[1].endsWith(QStringLiteral("\r  Erro na ativação \r")));
}

// What widget-free code reports shows its box and ends nothing: the program and every
// window stay, with what was typed in them.
TEST_F(ErrorBox, TheStandardReporterShowsItsBoxAndClosesNothing) {
    // Queued in the order of the two calls below: the error box first, then the locked-record box.
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Error #  3075"));
    dialogs.expectMessage(MsgAnswer::Ok, common::RecordLockedMessage);
    common::Reporter().error(kFailure, {});
    common::Reporter().recordLocked();
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(ErrorBox, RecordLockedIsAWarning) {
    dialogs.expectMessage(MsgAnswer::Ok);
    common::ShowRecordLocked();
    ASSERT_EQ(dialogs.messages().size(), 1u);
    // The words are spelled out, so a change to the message fails here.
    EXPECT_EQ(dialogs.messages()[0].text,
              QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário"));
    EXPECT_EQ(dialogs.messages()[0].icon, platform::MsgIcon::Warning);
    EXPECT_EQ(dialogs.messages()[0].buttons, platform::MsgButtons::Ok);
}

}  // namespace
