// The budget backup as a user runs it: a cut-off date typed and confirmed, "&BackUp"
// clicked; then what the window shows and what the budgets, the archive and the
// results hold.
#include "budget_tables/budget_backup_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "budget_fixture.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "support/window_driver.h"

using namespace budget_tables;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;

namespace {

// Serves twice in the refusal test: to queue the answer to the message and to compare the text
// that came up.
const QString kInvalidDate = QStringLiteral("Data inválida, formato incorreto");

// Each test starts from four live rows that make three budgets, one row already in the archive and
// three results. Budgets count by type, item, revision and date, so the two components of ITEM-A
// of 31/12/2023 are one budget. The counts expected in the tests follow from these rows, and a row
// added here changes them.
class BudgetBackupWindowTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        // Longer than the caption has room for: the first test expects it cut to its first 15
        // characters, "Metalúrgica Exe".
        common::ctx().companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio");
        // Dates are kept as year, month, day, so their text order is also their calendar order.
        // The days are picked around the cut-offs used below: 15/06/2023, 31/12/2023 and the day
        // right after it.
        budgetRow("M", "ITEM-A", "01", "20231231", "001", 10, 100);
        budgetRow("M", "ITEM-A", "01", "20231231", "002", 10, 20);
        budgetRow("P", "ITEM-B", "01", "20230615", "001", 5, 7);
        budgetRow("M", "ITEM-A", "01", "20240101", "001", 10, 300);
        // Archived earlier and entered again after the cut-off: the live row stays.
        insert("LOGAORCA",
               {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
                "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01",
                "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"},
               {"M", padTo("ITEM-A", 16), "01", "20240101", "001", "20190101", 1, 1, 0, 0});
        // The first and third results differ only in their first key column, 01 against 02. A run
        // clears the date under 01 and must leave the one under 02 alone.
        resultRow("01", budgettest::kUnit, "M", "ITEM-A", "01", "20231231");
        resultRow("01", budgettest::kUnit, "M", "ITEM-A", "01", "20240101");
        resultRow("02", budgettest::kUnit, "M", "ITEM-A", "01", "20231231");
    }
    void TearDown() override {
        // The window goes before the base fixture is torn down. As a member it would otherwise
        // live until the test object is destroyed, after TearDown.
        w.reset();
        BudgetFixture::TearDown();
    }

    // Runs in the test body and not in SetUp, so that a test can first add triggers or failing
    // writes to the database. The date gets the focus last, as the starting point for typing.
    void open() {
        w = std::make_unique<frmMovQvTOrcBck>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtInicial->setFocus();
    }
    // The focus comes first, because entering the date is what switches the backup button off;
    // Return then confirms the text. A valid date moves the focus on to the button, a refused one
    // keeps it here. The digits go in as day, month, year, without slashes.
    void typeDate(const QString& digits) {
        w->txtInicial->setFocus();
        w->txtInicial->setText(digits);
        QTest::keyClick(w->txtInicial, Qt::Key_Return);
    }
    // The archive as "type|item|rev|date|component|quantity".
    QStringList archiveRows() {
        // Ordered by the five key columns, so the lists compare the same way whatever order the
        // database stores the rows in.
        const auto r = db().read(QStringLiteral(
            "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
            "AORCA_QTD_ORCADA FROM LOGAORCA ORDER BY 1, 2, 3, 4, 5"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << r.value(i, c).toString().trimmed();
            // The quantity is read as a number and written with three decimals, so 10 gives
            // "10.000" however the driver returns it. The point is a decimal point, not a
            // thousands mark.
            cells << QString::number(r.value(i, 5).toDouble(), 'f', 3);
            out << cells.join(u'|');
        }
        return out;
    }
    // Found by object name, accent included. A label under another name would give a null pointer,
    // which is dereferenced here.
    QString hint() const { return w->findChild<QLabel*>(QStringLiteral("lblComentário"))->text(); }

    std::unique_ptr<frmMovQvTOrcBck> w;
};

// Follows the button through its three states: off on opening, on and focused once a date is
// confirmed, off again when the focus returns to the date. The hint text changes along with the
// focus.
TEST_F(BudgetBackupWindowTest, OpensWithItsCaptionAndBackUpOffUntilADateIsConfirmed) {
    open();
    EXPECT_TRUE(
        w->caption().startsWith(QStringLiteral("BackUp de orçamento - ADMIN (Metalúrgica Exe) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(w->cmdIncluir->text(), QStringLiteral("&BackUp"));
    EXPECT_EQ(w->lblDataInicial->text(), QStringLiteral("Data do corte"));
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(hint(), QStringLiteral("Informe a data até onde serão efetuado o backup do "
                                     "orçamento. F2 - Consulta Calendário."));
    typeDate("31122023");
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    EXPECT_EQ(hint(), QStringLiteral("Efetua backup do orçamento até a data informada"));
    // Back in the date, the backup waits for the date again.
    w->txtInicial->setFocus();
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(BudgetBackupWindowTest, BadDatesAreRefusedAndNothingRuns) {
    open();
    // An empty date, a day that February does not have, and too few digits to make a date.
    for (const char* typed : {"", "31022023", "99"}) {
        SCOPED_TRACE(typed);
        dialogs->clear();
        // Queued before the typing, since the message comes up while the Return key is still being
        // handled. The clear above it makes the count of one below belong to this round alone.
        dialogs->expectMessage(MsgAnswer::Ok, kInvalidDate);
        typeDate(QString::fromUtf8(typed));
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].text, kInvalidDate);
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
        EXPECT_FALSE(w->cmdIncluir->isEnabled());
    }
    // All four live rows and the one archived row are still there after three refusals.
    EXPECT_EQ(budgetRows().size(), 4);
    EXPECT_EQ(archiveRows().size(), 1);
}

TEST_F(BudgetBackupWindowTest, TheCutOffMovesExactlyTheRowsUpToItsDayAndASecondRunChangesNothing) {
    open();
    typeDate("31122023");
    dialogs->acceptAllMessages();
    click(w->cmdIncluir);
    // Up to 31/12/2023 there are two rows of ITEM-A and one of ITEM-B: three rows in two budgets.
    // One result under 01 carries the date of a moved budget.
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"2 orçamentos (3 registros) movidos para o backup.\n"
                          "1 resultado com a data do orçamento zerada."});
    const QStringList live{"M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000"};
    const QStringList archived{"M|ITEM-A|01|20231231|001|10.000", "M|ITEM-A|01|20231231|002|10.000",
                               "P|ITEM-B|01|20230615|001|5.000"};
    // A cleared date is eight zeros, not an empty text, and the result row itself remains.
    const QStringList results{"01|01|M|ITEM-A|01|00000000", "01|01|M|ITEM-A|01|20240101",
                              "02|01|M|ITEM-A|01|20231231"};
    EXPECT_EQ(budgetRows(), live);
    // The archive row of 01/01/2024 with quantity 1.000 is gone: that budget is live again, and
    // the run drops the old copy while it leaves the live row.
    EXPECT_EQ(archiveRows(), archived);
    EXPECT_EQ(resultRows(), results);
    // The focus back in the date, which switches the backup off again.
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    EXPECT_TRUE(w->cmdFim->isEnabled());

    // The same cut-off again: nothing changes, and the count says so.
    dialogs->clear();
    dialogs->acceptAllMessages();
    typeDate("31122023");
    click(w->cmdIncluir);
    EXPECT_EQ(budgetRows(), live);
    EXPECT_EQ(archiveRows(), archived);
    EXPECT_EQ(resultRows(), results);
    // The result already at 00000000 is not counted a second time, although zeros sort below the
    // cut-off as text.
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"0 orçamentos (0 registros) movidos para o backup.\n"
                          "0 resultados com a data do orçamento zerada."});
}

// Each run says what it moved and what it cleared, counted as the run counted them: one
// row, none, and the rows and results of a later cut-off; an information box that leaves
// the focus on the date.
TEST_F(BudgetBackupWindowTest, EachRunSaysHowManyRowsItMovedAndHowManyResultsItCleared) {
    struct Case {
        const char* cutOff;
        const char* said;
    };
    // The cases run in this order on the same data, each on what the one before left. The first
    // cut-off is the very day of ITEM-B, so the day itself is included. The second falls between
    // budgets and finds none; zero takes the plural. The third takes the two rows of 31/12/2023
    // and the one of 01/01/2024, three rows in two budgets, and clears both results under 01.
    const Case cases[] = {
        {"15062023",
         "1 orçamento (1 registro) movido para o backup.\n"
         "0 resultados com a data do orçamento zerada."},
        {"30062023",
         "0 orçamentos (0 registros) movidos para o backup.\n"
         "0 resultados com a data do orçamento zerada."},
        {"01012024",
         "2 orçamentos (3 registros) movidos para o backup.\n"
         "2 resultados com a data do orçamento zerada."},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cutOff);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.said));
        typeDate(QString::fromLatin1(c.cutOff));
        click(w->cmdIncluir);
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Information);
        EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    }
    EXPECT_TRUE(budgetRows().isEmpty());
    // Four rows moved and four archived: the copy of 01/01/2024 that was there from the start does
    // not add a fifth.
    EXPECT_EQ(archiveRows().size(), 4);
}

// A trigger on the archive stands in for the other user, because it fires inside the run, between
// the copy of a row and its removal from the live table. A second connection could not be timed to
// that point.
TEST_F(BudgetBackupWindowTest, ABudgetChangedWhileTheRunCopiesItStaysAndTheUserIsTold) {
    // A change that lands right after the row's copy, as another workstation's would.
    if (testsupport::onPostgres()) {
        // PostgreSQL wants the trigger body in a function of its own. It returns NULL, which is
        // ignored for a row trigger that fires after the insert.
        db().execute(QStringLiteral(
            "CREATE FUNCTION change_a() RETURNS trigger AS $$ BEGIN "
            "UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 999 WHERE AORCA_TIPO = NEW.AORCA_TIPO "
            "AND AORCA_COD_ITEM = NEW.AORCA_COD_ITEM AND AORCA_REV_ITEM = NEW.AORCA_REV_ITEM "
            "AND AORCA_DATA = NEW.AORCA_DATA AND AORCA_COMPONENTE = NEW.AORCA_COMPONENTE; "
            "RETURN NULL; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER change_a AFTER INSERT ON LOGAORCA FOR EACH ROW "
                           "WHEN (NEW.AORCA_COMPONENTE = '001' AND NEW.AORCA_DATA = '20231231') "
                           "EXECUTE FUNCTION change_a()"));
    } else {
        // SQLite takes the same update directly in the trigger. In both databases the condition
        // picks one row, component 001 of 31/12/2023, so the other two copies go through
        // undisturbed.
        db().execute(QStringLiteral(
            "CREATE TRIGGER change_a AFTER INSERT ON LOGAORCA "
            "WHEN NEW.AORCA_COMPONENTE = '001' AND NEW.AORCA_DATA = '20231231' BEGIN "
            "UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 999 WHERE AORCA_TIPO = NEW.AORCA_TIPO "
            "AND AORCA_COD_ITEM = NEW.AORCA_COD_ITEM AND AORCA_REV_ITEM = NEW.AORCA_REV_ITEM "
            "AND AORCA_DATA = NEW.AORCA_DATA AND AORCA_COMPONENTE = NEW.AORCA_COMPONENTE; END"));
    }
    open();
    typeDate("31122023");
    // Three rows are due and one was changed, so two move: component 002 of ITEM-A and the row of
    // ITEM-B. ITEM-A still has a live row and does not count as a moved budget, which gives one
    // budget with two rows. Its result is cleared all the same.
    dialogs->expectMessage(
        MsgAnswer::Ok,
        QStringLiteral("1 orçamento (2 registros) movido para o backup.\n"
                       "1 resultado com a data do orçamento zerada.\n"
                       "1 registro de orçamento até a data do corte não foi movido para o "
                       "backup: foi alterado ou incluído por outro usuário durante a "
                       "execução e continua no orçamento. Execute o backup novamente para "
                       "movê-lo."));
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    // A row left behind turns the usual information box into a warning.
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    // The changed budget stays with its new value; the archive keeps the copy it took.
    EXPECT_EQ(budgetRows(),
              QStringList({"M|ITEM-A|01|20231231|001|10.000|999.00000|0.00000|0.00000",
                           "M|ITEM-A|01|20240101|001|10.000|300.00000|0.00000|0.00000"}));
    EXPECT_EQ(archiveRows(),
              QStringList({"M|ITEM-A|01|20231231|001|10.000", "M|ITEM-A|01|20231231|002|10.000",
                           "P|ITEM-B|01|20230615|001|5.000"}));
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
}

TEST_F(BudgetBackupWindowTest, ATwoDigitYearIsExpandedAndLimparClearsTheDate) {
    open();
    w->txtInicial->setText("311223");
    w->cmdLimpar->setFocus();  // leaving the field expands the year
    EXPECT_EQ(w->txtInicial->text(), QStringLiteral("31/12/2023"));
    // DateDigits takes the slashes out again, so "31/12/2023" is typed as "31122023" and
    // confirmed. Without that the button would stay off and the click on it could not be tested.
    typeDate(common::DateDigits(w->txtInicial->text()));
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    click(w->cmdLimpar);
    EXPECT_TRUE(common::DateDigits(w->txtInicial->text()).isEmpty());
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
    EXPECT_EQ(budgetRows().size(), 4);
}

TEST_F(BudgetBackupWindowTest, AFailureChangesNothingAndTheWindowStaysOpen) {
    // Makes the write that zeroes a result date fail. The budgets and the archive must then be as
    // before, so their changes and the clearing of the results have to stand or fall together.
    failWritesWhere(QStringLiteral("ORCAORES"), QStringLiteral("AORES_DATA"),
                    QStringLiteral("00000000"));
    open();
    typeDate("31122023");
    dialogs->acceptAllMessages();
    click(w->cmdIncluir);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(budgetRows().size(), 4);
    EXPECT_EQ(archiveRows(), QStringList({"M|ITEM-A|01|20240101|001|1.000"}));
    // The first result in order is the one the run would have cleared; it still has its date.
    EXPECT_EQ(resultRows().first(), "01|01|M|ITEM-A|01|20231231");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdFim->isEnabled());
    // The focus is back on the button, on: once the cause is gone, Enter runs the backup.
    ASSERT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(common::DateDigits(w->txtInicial->text()), QStringLiteral("31122023"));
    dropFailingWrites(QStringLiteral("ORCAORES"));
    dialogs->clear();
    dialogs->acceptAllMessages();
    // Enter goes straight to the button, without the date being typed again: the confirmed cut-off
    // outlives the failure.
    QTest::keyClick(w->cmdIncluir, Qt::Key_Return);
    EXPECT_EQ(dialogs->messageTexts(),
              QStringList{"2 orçamentos (3 registros) movidos para o backup.\n"
                          "1 resultado com a data do orçamento zerada."});
    EXPECT_EQ(budgetRows().size(), 1);
    // Three rows moved in, and the earlier copy of 01/01/2024 went out, as in a run that never
    // failed.
    EXPECT_EQ(archiveRows().size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->txtInicial);
}

TEST_F(BudgetBackupWindowTest, ARowLockedByAnotherUserIsToldAndNothingMoves) {
    open();
    typeDate("31122023");
    // Limits how long the window's own connection waits. The lock is held by this same thread and
    // freed after the click returns, so an unlimited wait could never end.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    // The update stays uncommitted while the backup runs. It touches the P budget alone, yet the M
    // budget must not move either.
    other->begin();
    other->execute(
        QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101' "
                       " WHERE AORCA_TIPO = 'P'"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Impossível gravar dados, Registro está "
                                                         "bloqueado por outro usuário"));
    click(w->cmdIncluir);
    // Undone before the tables are read, so the counts below show what the backup left and the
    // other user's date never reaches the data.
    other->rollback();
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(budgetRows().size(), 4);
    EXPECT_EQ(archiveRows().size(), 1);
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    EXPECT_TRUE(w->cmdFim->isEnabled());
}

}  // namespace
