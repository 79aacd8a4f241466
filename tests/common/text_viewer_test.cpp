/*
 * Exercises a window that shows one long text from the database, read-only. The fixture creates a
 * table with one filled body and one null body, then leaves a caption and a query with one
 * placeholder in the shared common::ctx(). The viewer takes its caption, statement and values from
 * there while it is being constructed, so each test fills the context first, then creates the
 * viewer and reads the outcome from its text box.
 */
#include "common/kit/text_viewer.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "support/test_database.h"

using platform::MsgAnswer;

namespace {

// Messages kept as the mail outbox keeps them: a key and a long body.
class TextViewer : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().execute("CREATE TABLE VIEWERMSG (DOCUMENTO VARCHAR(10) NOT NULL, MENSAGEM TEXT)");
        insert("VIEWERMSG", {"DOCUMENTO", "MENSAGEM"},
               {"0001", "Prezado,\r\nsegue o orçamento.\tValor: 1.234,56\r\n\r\nAtt."});
        insert("VIEWERMSG", {"DOCUMENTO", "MENSAGEM"}, {"0002", QVariant()});
        common::ctx().lookupCaption = QStringLiteral("Consulte o corpo da mensagem");
        common::ctx().lookupSql =
            QStringLiteral("SELECT MENSAGEM AS OBSERVACAO FROM VIEWERMSG WHERE DOCUMENTO = ?");
    }

    static QPlainTextEdit* textBox(QWidget& viewer) {
        return viewer.findChild<QPlainTextEdit*>("txtObservações");
    }
};

}  // namespace

TEST_F(TextViewer, ShowsTheBodyWithItsControlCharactersAsBlanks) {
    const struct {
        const char* document;
        // Every control character becomes one blank, so the length is kept: \r\n gives two blanks,
        // \t gives one and \r\n\r\n gives four.
        const char* shown;
    } cases[] = {
        {"0001", "Prezado,  segue o orçamento. Valor: 1.234,56    Att."},
        {"0002", ""},             // a null body
        {"9999", ""},             // no such message
        {"0001' OR '1'='1", ""},  // bound, never part of the statement
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        common::ctx().lookupParams = {QString::fromUtf8(c.document)};
        common::frmConsTextoVarEm viewer;
        EXPECT_EQ(viewer.windowTitle(), "Consulte o corpo da mensagem");
        QPlainTextEdit* box = textBox(viewer);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(box->isReadOnly());
    }
}

TEST_F(TextViewer, VoltarEnterAndEscCloseIt) {
    common::ctx().lookupParams = {QStringLiteral("0001")};
    // 0 clicks the button, 1 presses Return and 2 presses Escape, each on a fresh viewer.
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        common::frmConsTextoVarEm viewer;
        viewer.show();
        if (way == 0) {
            QTest::mouseClick(viewer.findChild<QPushButton*>("cmdFim"), Qt::LeftButton);
        } else {
            // The keys go to the text box, which has the focus in normal use, so this also shows
            // that the editor does not swallow them.
            textBox(viewer)->setFocus();
            QTest::keyClick(textBox(viewer), way == 1 ? Qt::Key_Return : Qt::Key_Escape);
        }
        EXPECT_FALSE(viewer.isVisible());
    }
}

TEST_F(TextViewer, ValuesOfAnEarlierPickDoNotReachItsStatement) {
    common::ctx().lookupParams = {QStringLiteral("left by a pick list")};
    // This statement has no placeholder, so the value left above would have nothing to bind to if
    // it were still passed along.
    common::SetLookup(QStringLiteral("Consulte o corpo da mensagem"),
                      QStringLiteral("SELECT MENSAGEM AS OBSERVACAO FROM VIEWERMSG "
                                     "WHERE DOCUMENTO = '0001'"));
    common::frmConsTextoVarEm viewer;
    EXPECT_EQ(textBox(viewer)->toPlainText(),
              QStringLiteral("Prezado,  segue o orçamento. Valor: 1.234,56    Att."));
}

TEST_F(TextViewer, AFailingQueryIsShownAndLeavesTheBoxEmpty) {
    common::ctx().lookupSql = QStringLiteral("SELECT MENSAGEM FROM NO_SUCH_TABLE WHERE X = ?");
    common::ctx().lookupParams = {QStringLiteral("0001")};
    // Must be registered before the viewer exists, because the query runs, and fails, inside its
    // constructor.
    dialogs->expectMessage(MsgAnswer::Ok, "Error #");
    common::frmConsTextoVarEm viewer;
    EXPECT_TRUE(textBox(viewer)->toPlainText().isEmpty());
}
