// The deletion of budget records as a user works with it: the type chosen, ranges
// typed, "&Consulta", the questions answered, "&Excluir"; then the grid, the messages,
// the printout, the exported file and what the database holds.
#include "budget_tables/budget_deletion_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "budget_fixture.h"
#include "budget_tables/test_hooks.h"
#include "common/kit/child_window.h"
#include "common/kit/export_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/expected_file.h"
#include "support/exporting.h"
#include "support/window_driver.h"

using namespace budget_tables;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::typeInto;

namespace {

// This is the closing part of a longer message. The full text also gives the number found, so
// expectations match on this fragment and the count is checked apart from it.
const QString kSeeRows = QStringLiteral("Deseja consultar os registros?");
const QString kProceed = QStringLiteral("Deseja prosseguir?");

// Material families MAT1 (ITEM-A, ITEM-C) and MAT2 (ITEM-B); sales family VEN1 (ITEM-A,
// ITEM-B). Budgets of type M: ITEM-A 01 of 01/01/2024 with three components, ITEM-A
// 02 of 01/02/2024, ITEM-B 01 of 01/01/2024 with two; one of type P and one of type C.
class BudgetDeletionWindowTest : public budgettest::BudgetFixture {
  protected:
    // The order matters. The base class prepares the database and inserts the items, and
    // deletionBudgets() then updates those same item rows to give them their families.
    void SetUp() override {
        BudgetFixture::SetUp();
        windowSession();
        deletionBudgets();
    }
    // The window goes first, while the database it works on is still there. The pickers are global
    // and may hold a lambda that refers to a finished test's local variables, so they are put back
    // before the next test.
    void TearDown() override {
        w.reset();
        common::resetPickers();
        BudgetFixture::TearDown();
    }

    // The window must be shown and active, because the tests compare QApplication::focusWidget()
    // and the hints that follow the focus. A fatal failure in here ends open() but not the test
    // that called it.
    void open() {
        w = std::make_unique<frmMovQvTOrcItemE>();
        w->resize(1100, 700);
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtTipoOrcInicial->setFocus();
    }
    // The index is the position in the combo. The tests use 0 for "Custo Médio" (type M), 1 for
    // "Custo Padrão" (P), 2 for "Último Custo", which has no budgets here, and 4 for "Valor
    // Cotação" (C).
    void chooseType(int index) { testsupport::chooseEntry(w->txtTipoOrcInicial, index); }
    // "&Consulta", answering the question about listing the rows.
    void query(MsgAnswer see = MsgAnswer::Yes) {
        // The answer is queued before the click, because the click runs the query and asks its
        // question before it returns.
        dialogs->expectMessage(see, kSeeRows);
        click(w->cmdConsultar);
    }
    // The grid's shown columns, one line per row.
    QStringList grid() const {
        // Row 0 is skipped and six cells are joined by five bars. A message row has its text in
        // the fifth column, so a count alone reads "||||3 registros a excluir.|".
        QStringList out;
        platform::Grid* g = w->grdconsulta;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 6; ++c) cells << g->textMatrix(r, c);
            out << cells.join(u'|');
        }
        return out;
    }
    // The names come out in the order of this list, not in that of the screen, so expected lists
    // must follow it. cmdLimpar and cmdFim are not reported.
    QStringList buttonsOn() const {
        QStringList on;
        for (QPushButton* b : {w->cmdConsultar, w->cmdExcluir, w->cmdImprimir, w->cmdGeraArq})
            if (b->isEnabled()) on << b->objectName();
        return on;
    }
    // The label is looked up by its object name, accent included, so renaming it in the window
    // breaks each test that reads a hint.
    QString hint() const { return w->findChild<QLabel*>(QStringLiteral("lblComentário"))->text(); }

    std::unique_ptr<frmMovQvTOrcItemE> w;
};

TEST_F(BudgetDeletionWindowTest, OpensWithoutATypeAndAQueryAsksForOne) {
    open();
    // The comparison stops at the dash, so what follows it in the caption is left free. "METALEX"
    // is the short company name set by windowSession().
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Exclusão de registros de Orçamento - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), QString());
    EXPECT_TRUE(w->optMateriais->isChecked());
    EXPECT_EQ(w->lblFamilia->text(), QStringLiteral("Família de Materiais"));
    // The default upper limits are as long as the padded codes in the tables: 10 characters for a
    // family and 16 for an item.
    EXPECT_EQ(w->txtFamiliaFinal->text(), QStringLiteral("ZZZZZZZZZZ"));
    EXPECT_EQ(w->txtProdutoFinal->text(), QStringLiteral("ZZZZZZZZZZZZZZZZ"));
    EXPECT_EQ(buttonsOn(), QStringList({"cmdConsultar"}));
    EXPECT_EQ(hint(), QStringLiteral("Selecione o tipo de orçamento a calcular."));

    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Tipo de orçamento inválido, verifique e corrija"));
    click(w->cmdConsultar);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
    EXPECT_FALSE(w->grdconsulta->isVisible());

    // Limpar chooses the first type.
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtTipoOrcInicial->currentText(), QStringLiteral("Custo Médio"));
    // Type M has six component rows, 3 for ITEM-A 01, 1 for ITEM-A 02 and 2 for ITEM-B 01, but the
    // query counts budgets, hence 3.
    query(MsgAnswer::No);
    EXPECT_EQ(grid(), QStringList({"||||3 registros a excluir.|"}));
}

TEST_F(BudgetDeletionWindowTest, RangeChecksRefuseWithTheirMessagesAndFocus) {
    struct Case {
        const char* familyFrom;
        const char* familyTo;
        const char* itemFrom;
        const char* itemTo;
        const char* dateFrom;
        const char* dateTo;
        const char* message;
        const char* focus;
    };
    // Each case breaks a single rule and leaves the other ranges acceptable, so the message can
    // come from one check alone. Dates are typed as day, month and year without separators:
    // 31022024 is 31 February, and 01022024 to 01012024 runs from 1 February back to 1 January.
    // The focus is not always on the same end of the range: a wrong family range goes to the final
    // field, a wrong item range to the initial one.
    const Case cases[] = {
        {"MAT2", "MAT1", "", "ZZZZZZZZZZZZZZZZ", "", "",
         "O Código da Família inicial deverá ser menor ou igual a final. Verifique e corrija",
         "txtFamiliaFinal"},
        {"", "ZZZZZZZZZZ", "ITEM-B", "ITEM-A", "", "",
         "Código do Item inicial deverá ser menor que o final. Verifique e corrija",
         "txtProdutoInicial"},
        {"", "ZZZZZZZZZZ", "", "ZZZZZZZZZZZZZZZZ", "31022024", "",
         "Data inválida, formato incorreto.", "txtInicial"},
        {"", "ZZZZZZZZZZ", "", "ZZZZZZZZZZZZZZZZ", "01022024", "01012024",
         "Data Final deve ser maior ou igual a data inicial", "txtFinal"},
    };
    open();
    chooseType(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Messages add up in the fake dialogs, so they are cleared to let each case expect exactly
        // one.
        dialogs->clear();
        w->txtFamiliaInicial->setText(QString::fromUtf8(c.familyFrom));
        w->txtFamiliaFinal->setText(QString::fromUtf8(c.familyTo));
        w->txtProdutoInicial->setText(QString::fromUtf8(c.itemFrom));
        w->txtProdutoFinal->setText(QString::fromUtf8(c.itemTo));
        w->txtInicial->setText(QString::fromUtf8(c.dateFrom));
        w->txtFinal->setText(QString::fromUtf8(c.dateTo));
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(w->cmdConsultar);
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.focus));
        // A refused query leaves nothing to delete, so the button has to stay off.
        EXPECT_FALSE(w->cmdExcluir->isEnabled());
    }
    // Equal items pass; dates bound the budget date inclusively.
    dialogs->clear();
    w->txtProdutoInicial->setText("ITEM-A");
    w->txtProdutoFinal->setText("ITEM-A");
    w->txtInicial->setText("01022024");
    w->txtFinal->setText("01022024");
    w->txtFamiliaInicial->clear();
    w->txtFamiliaFinal->setText("ZZZZZZZZZZ");
    query();
    // ITEM-A 01 is of 01/01/2024 and falls out. ITEM-A 02 is dated on both limits at once and
    // stays, which shows that neither end is exclusive.
    EXPECT_EQ(grid(), QStringList({"MAT1|ITEM-A|02|01/02/2024|Produto A|01/01/2020"}));
}

TEST_F(BudgetDeletionWindowTest, TheCountIsOfBudgetsDeletedAndALockedItemIsNamedAsSkipped) {
    // The lock on ITEM-B belongs to another user on another connection. It does not hide the item
    // from the query, which still finds three budgets; it matters when the deletion reaches that
    // item.
    lockedElsewhere("ENGAITCD", "ITEM-B", "ERPQVORCA");
    open();
    budget_tables::testHooks::setDeletionLockWait(*w, {2, 0});
    chooseType(0);
    query();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].text,
              QStringLiteral("A consulta retornou 3 registros.\n\rDeseja consultar os registros?"));
    EXPECT_EQ(dialogs->messages()[0].title, QStringLiteral("ATENÇÃO!"));
    // "No" is the default here and in the deletion question, so pressing Enter without reading
    // neither lists nor deletes.
    EXPECT_EQ(dialogs->messages()[0].defaultButton, MsgAnswer::No);
    // The last column is the latest update among a budget's components. ITEM-A 01 has 20240110,
    // 20240315 and 20240111, so it shows 15/03/2024, which belongs to neither its first nor its
    // last component.
    const QStringList listed{"MAT1|ITEM-A|01|01/01/2024|Produto A|15/03/2024",
                             "MAT1|ITEM-A|02|01/02/2024|Produto A|01/01/2020",
                             "MAT2|ITEM-B|01|01/01/2024|Produto B|01/01/2020"};
    EXPECT_EQ(grid(), listed);
    EXPECT_EQ(buttonsOn(),
              QStringList({"cmdConsultar", "cmdExcluir", "cmdImprimir", "cmdGeraArq"}));

    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, kProceed);
    // No text is given here because the whole summary is compared below.
    dialogs->expectMessage(MsgAnswer::Ok);
    click(w->cmdExcluir);
    ASSERT_EQ(dialogs->messages().size(), 2u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs->messages()[0].text,
              QStringLiteral("Os registros selecionados serão excluídos.\n\rDeseja prosseguir?"));
    EXPECT_EQ(dialogs->messages()[0].defaultButton, MsgAnswer::No);
    // Budgets and component rows are counted apart: ITEM-A 01 with 3 rows and ITEM-A 02 with 1
    // make 2 budgets and 4 records. The skipped budget is named by item, revision, type and date.
    EXPECT_EQ(dialogs->messages()[1].text,
              QStringLiteral(
                  "2 orçamentos (4 registros) excluídos.\n\r1 orçamento não excluído, item em uso:"
                  "\n\rITEM-B Rv 01 Custo Médio 01/01/2024"));
    // The type is part of what identifies a budget: ITEM-A 01 of the same date survives under type
    // P.
    EXPECT_EQ(budgetRows(),
              QStringList({"C|ITEM-C|01|20230101|001|10.000|100.00000|0.00000|0.00000",
                           "M|ITEM-B|01|20240101|001|10.000|100.00000|0.00000|0.00000",
                           "M|ITEM-B|01|20240101|002|10.000|100.00000|0.00000|0.00000",
                           "P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000"}));
    // Deleting a budget does not delete the result that points to it but sets its date to zeros.
    // That happened to ITEM-A in company 01; company 02 keeps its date, and so does ITEM-B, whose
    // budget was skipped.
    EXPECT_EQ(resultRows(), QStringList({"01|01|M|ITEM-A|01|00000000", "01|01|M|ITEM-B|01|20240101",
                                         "02|01|M|ITEM-A|01|20240101"}));
    // The other user's lock is the one row left, so the run has neither removed it nor left a lock
    // of its own.
    EXPECT_EQ(lockRows(), QStringList({"ENGAITCD|ITEM-B|JOAO|ERPQVORCA"}));
    // The grid still lists what the query found; only a new query may delete again.
    EXPECT_EQ(grid(), listed);
    EXPECT_EQ(buttonsOn(), QStringList({"cmdConsultar"}));
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
}

// The hidden sort keys are plain numbers, sorted as such whatever the regional setting.
TEST_F(BudgetDeletionWindowTest, EveryNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    // Both component rows of ITEM-B change together, so they remain one budget. With 20/11/2023 as
    // its date, sorting the displayed text would put it after 01/02/2024, while the true order
    // puts it first.
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DATA = '20231120', "
                                "AORCA_DT_ULT_ATUAL = '20221010' "
                                " WHERE AORCA_TIPO = 'M' AND AORCA_COD_ITEM = ?"),
                 {padTo("ITEM-B", 16)});
    open();
    chooseType(0);
    query();
    ASSERT_EQ(grid().size(), 3);
    const struct {
        int column;
        QStringList ascending;  // item and revision
    } cases[] = {
        {3, {"ITEM-B 01", "ITEM-A 01", "ITEM-A 02"}},  // budget date
        {5, {"ITEM-A 02", "ITEM-B 01", "ITEM-A 01"}},  // last update
    };
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                (regional.name() + QStringLiteral(" column %1").arg(c.column)).toStdString());
            // Columns 1 and 2, item and revision, are read back after the sort, because together
            // they identify each of the three rows.
            const QStringList got =
                testsupport::sortedBy(w->grdconsulta, c.column, {1, 2}, regional);
            // The check accepts the expected order or its exact reverse, so the test does not
            // depend on which direction the sort takes first.
            EXPECT_TRUE(testsupport::inOrderEitherWay(got, c.ascending))
                << got.join(u' ').toStdString();
        }
    }
}

TEST_F(BudgetDeletionWindowTest, NotListingTheRowsStillDeletesWhatTheQueryFound) {
    open();
    chooseType(4);  // "Valor Cotação"
    query(MsgAnswer::No);
    EXPECT_EQ(grid(), QStringList({"||||1 registro a excluir.|"}));
    EXPECT_TRUE(w->cmdExcluir->isEnabled());
    // The fields changed after the query do not change what is deleted.
    w->txtProdutoInicial->setText("ITEM-X");
    dialogs->expectMessage(MsgAnswer::Yes, kProceed);
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("1 orçamento (1 registro) excluído."));
    click(w->cmdExcluir);
    // The pattern is tied to the start of the line, where the type stands. A plain "C|" would also
    // match an item code that ends in C.
    EXPECT_EQ(budgetRows().filter(QRegularExpression("^C\\|")).size(), 0);
    EXPECT_EQ(budgetRows().size(), 7);
}

TEST_F(BudgetDeletionWindowTest, AnsweringNoCancelsAndANewQueryOfNothingShowsSemMovimento) {
    open();
    chooseType(1);  // "Custo Padrão"
    query();
    dialogs->expectMessage(MsgAnswer::No, kProceed);
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Operação cancelada pelo usuário"));
    click(w->cmdExcluir);
    // All eight component rows inserted by deletionBudgets() are still there.
    EXPECT_EQ(budgetRows().size(), 8);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);

    // With results shown, another type queries again at once.
    dialogs->clear();
    w->txtTipoOrcInicial->setCurrentIndex(2);  // "Último Custo": none
    // In Qt, setCurrentIndex() does not emit activated(), which is kept for choices made by the
    // user. The signal is sent by hand so that the window reacts as it would to a real choice.
    emit w->txtTipoOrcInicial->activated(2);
    // When nothing is found there are no rows to offer, so the question about listing them is not
    // asked.
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(grid(), QStringList({"||||Sem movimento|"}));
    EXPECT_EQ(buttonsOn(), QStringList({"cmdConsultar"}));
}

TEST_F(BudgetDeletionWindowTest, ABudgetLockedInTheDatabaseIsToldAndTheRunGoesOn) {
    open();
    budget_tables::testHooks::setDeletionLockWait(*w, {1, 0});
    chooseType(0);
    query();
    // The other transaction ends after the click, on this same thread. Without a time limit on
    // waiting for the lock, the deletion could wait for a rollback that would never come.
    db().setLockTimeout(200);
    auto other = fresh->connect();
    // The update is left uncommitted on a second connection, and that is what holds the database
    // lock. Its value is never kept, because the transaction is rolled back after the click.
    other->begin();
    other->execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_DT_ULT_ATUAL = '20990101' "
                                  " WHERE AORCA_COD_ITEM = ?"),
                   {padTo("ITEM-B", 16)});
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, kProceed);
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Impossível gravar dados, Registro "
                                                         "está bloqueado por outro usuário."));
    // PostgreSQL locks just the updated rows, so the two budgets of ITEM-A still go: 3 + 1 = 4
    // records.
    if (testsupport::onPostgres()) {
        dialogs->expectMessage(MsgAnswer::Ok,
                               QStringLiteral("2 orçamentos (4 registros) excluídos."));
    } else {
        // SQLite locks the whole file: not even the item's lock can be written. That is the
        // database locked, told once, never an item "in use" (no holder was read).
        dialogs->expectMessage(MsgAnswer::Ok,
                               QStringLiteral("0 orçamentos (0 registros) excluídos."));
    }
    click(w->cmdExcluir);
    other->rollback();
    // This also fails when a queued message never came, which comparing the texts alone would not
    // show.
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(budgetRows().filter(QStringLiteral("M|ITEM-B")).size(), 2);
    // The items' own lock rows must be gone even when a budget could not be deleted, or those
    // items would stay in use.
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(BudgetDeletionWindowTest, AnUnexpectedFailureIsShownAndTheWindowGoesOn) {
    // The failure strikes when the result of a deleted budget has its date reset. ITEM-A 01 has
    // such a result, so the run is sure to meet it.
    failResultsReset();
    open();
    chooseType(0);
    query();
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, kProceed);
    dialogs->expectMessage(MsgAnswer::Ok);  // the error box
    click(w->cmdExcluir);
    ASSERT_EQ(dialogs->messages().size(), 2u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_FALSE(dialogs->messages()[1].text.contains(QStringLiteral("registros) excluídos")));
    // With all eight rows present, nothing deleted before the failure has been kept. The lock rows
    // and the transaction are checked next, since either one left behind would get in the way of
    // the second attempt.
    EXPECT_EQ(budgetRows().size(), 8);
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_FALSE(db().inTransaction());
    for (QPushButton* b : {w->cmdConsultar, w->cmdLimpar, w->cmdFim})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The focus is back on "Excluir", on: once the cause is gone, Enter deletes what the
    // query found.
    ASSERT_EQ(QApplication::focusWidget(), w->cmdExcluir);
    ASSERT_TRUE(w->cmdExcluir->isEnabled());
    // This removes the trigger set by failResultsReset(), as it looks for triggers by table and
    // not by name.
    dropFailingWrites(QStringLiteral("ORCAORES"));
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, kProceed);
    dialogs->expectMessage(MsgAnswer::Ok);
    // The key goes to the button without a new query or a change of focus, so the result of the
    // first query has to have survived the failure.
    QTest::keyClick(w->cmdExcluir, Qt::Key_Return);
    ASSERT_EQ(dialogs->messages().size(), 2u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(dialogs->messages()[1].text.contains(QStringLiteral("registros) excluídos")));
    EXPECT_LT(budgetRows().size(), 8);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTipoOrcInicial);
}

TEST_F(BudgetDeletionWindowTest, SalesFamiliesListTheirItemsAndTheOptionRequeries) {
    open();
    chooseType(0);
    query(MsgAnswer::No);
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, kSeeRows);
    // The click is aimed near the left edge, on the round mark. A radio button does not react to
    // clicks on the blank space beyond its caption, where the centre of a wide control may fall.
    QTest::mouseClick(w->optVendas, Qt::LeftButton, {}, QPoint(8, w->optVendas->height() / 2));
    EXPECT_EQ(w->lblFamilia->text(), QStringLiteral("Família de Vendas"));
    // ITEM-A and ITEM-B are in different material families but share VEN1, so the same three
    // budgets come back under one family.
    EXPECT_EQ(grid(), QStringList({"VEN1|ITEM-A|01|01/01/2024|Produto A|15/03/2024",
                                   "VEN1|ITEM-A|02|01/02/2024|Produto A|01/01/2020",
                                   "VEN1|ITEM-B|01|01/01/2024|Produto B|01/01/2020"}));
}

TEST_F(BudgetDeletionWindowTest, FieldsAndButtonsShowTheirHintsAndF2OffersFamiliesWithBudgets) {
    QStringList captions;
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        const auto rows = db().read(common::ctx().lookupSql, common::ctx().lookupParams);
        if (rows.isEmpty()) return std::nullopt;
        return rows.value(rows.rowCount() - 1, 0).toString();
    };
    open();
    const std::pair<QWidget*, const char*> hints[] = {
        {w->optVendas, "Selecione uma opção."},
        {w->txtFamiliaInicial, "Informe o Código da Família inicial. F2 - Consulta Famílias."},
        {w->txtProdutoFinal, "Informe o Código de Item final. F2 - Consulta Itens."},
        {w->txtFinal, "Informe a data do registro final, F2 - Consulta calendário."},
        {w->cmdFim, "Termina o programa"},
    };
    for (const auto& [control, text] : hints) {
        control->setFocus();
        EXPECT_EQ(hint(), QString::fromUtf8(text));
    }
    w->txtFamiliaFinal->setFocus();
    QTest::keyClick(w->txtFamiliaFinal, Qt::Key_F2);
    // Codes are stored padded with spaces to 10 characters, hence the trim before comparing.
    EXPECT_EQ(w->txtFamiliaFinal->text().trimmed(), QStringLiteral("MAT2"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdutoInicial);
    QTest::mouseClick(w->optVendas, Qt::LeftButton, {}, QPoint(8, w->optVendas->height() / 2));
    w->txtFamiliaInicial->setFocus();
    QTest::keyClick(w->txtFamiliaInicial, Qt::Key_F2);
    EXPECT_EQ(w->txtFamiliaInicial->text().trimmed(), QStringLiteral("VEN1"));
    EXPECT_EQ(captions, QStringList({"Selecione uma Família de Materiais em Orçamento",
                                     "Selecione uma Família de Vendas em Orçamento"}));
    // Clicking "Vendas" asked nothing here, because no result was on show yet. With one shown, the
    // same click queries again.
    EXPECT_TRUE(dialogs->messages().empty());
    // With a result, the grid and "&Excluir" take the focus and show theirs.
    chooseType(0);
    // F2 has filled both family fields with codes, so the range is opened again before querying.
    w->txtFamiliaInicial->clear();
    w->txtFamiliaFinal->setText("ZZZZZZZZZZ");
    query(MsgAnswer::No);
    EXPECT_EQ(QApplication::focusWidget(), w->grdconsulta);
    EXPECT_EQ(hint(), QStringLiteral("Consultando informações conforme parâmetros solicitados. "
                                     "F2-Copia seleção "));
    w->cmdExcluir->setFocus();
    EXPECT_EQ(hint(), QStringLiteral("Excluir os registros de orçamento."));
    w->cmdConsultar->setFocus();
    EXPECT_EQ(hint(), QString());
}

// Adds what a printout or an exported file depends on, a company name, a fixed clock and clean
// print settings, so that the output is the same on each run and can be compared with a stored
// text.
class DeletionWindowOutput : public BudgetDeletionWindowTest {
  protected:
    void SetUp() override {
        BudgetDeletionWindowTest::SetUp();
        common::ctx().companyName = QStringLiteral("EMPRESA DEMONSTRAÇÃO LTDA");
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5, 30)); });
        // The print settings are shared by the whole program, so what an earlier test chose would
        // otherwise carry over into this one.
        common::TelaOptImp() = platform::PrintSetup{};
    }
    void TearDown() override {
        // The export window is a global instance that may still be open when a test ends early. It
        // is deleted before the deletion window from which it was opened.
        if (common::frmTabExpGrid* e = common::frmTabExpGrid::instance()) delete e;
        // An empty function takes the hook out. The one set by the print test refers to a local
        // variable of that test and must not outlive it.
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        BudgetDeletionWindowTest::TearDown();
    }
    // Type M from 01/01/2024 on, listed.
    void listFrom2024() {
        open();
        chooseType(0);
        // The limit is the very day of ITEM-A 01 and ITEM-B 01, and since it is inclusive all
        // three budgets of type M stay listed.
        typeInto(w->txtInicial, "01012024");
        query();
        ASSERT_EQ(grid().size(), 3);
        // The question from the query is dropped, so a test can go on to claim that printing
        // raised no message at all.
        dialogs->clear();
    }
    QTemporaryDir dir;
};

TEST_F(DeletionWindowOutput, PrintingToAPdfGivesTheLandscapePageWithItsHeading) {
    std::optional<platform::PrintJob> printed;
    // Setting a sink replaces the normal output, so the job is rendered by hand after it is
    // copied; otherwise no PDF would be written for the checks below.
    platform::setPrintSink([&](const platform::PrintJob& job) {
        printed = job;
        platform::renderJob(job);
    });
    listFrom2024();
    platform::PrintSetup setup;
    setup.orientation = platform::Orientation::Landscape;
    setup.toFile = true;
    setup.fileName = dir.filePath(QStringLiteral("exclusao.pdf"));
    dialogs->answerPrintSetup(setup);
    click(w->cmdImprimir);

    ASSERT_TRUE(printed.has_value());
    EXPECT_EQ(printed->orientation(), platform::Orientation::Landscape);
    ASSERT_EQ(printed->pages().size(), 1u);
    QString text;
    // Each line ends in a line feed, the last one too, and the expected file has to be laid out
    // the same way.
    for (const QString& line : printed->pageLines(0)) text += line + u'\n';
    EXPECT_TRUE(testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR),
                                                 QStringLiteral("deletion_print.txt"), text));
    QFile pdf(setup.fileName);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The five bytes "%PDF-" open a PDF file, so this shows that a real document was written and
    // not an empty file.
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdFim);
    // Printing does not use up the result: the deletion stays possible, unlike after a deletion,
    // when a new query is needed.
    EXPECT_EQ(buttonsOn(),
              QStringList({"cmdConsultar", "cmdExcluir", "cmdImprimir", "cmdGeraArq"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(DeletionWindowOutput, ExportingToACsvFileGivesSepAndTheGridsCells) {
    listFrom2024();
    common::frmTabExpGrid* e = testsupport::openExport(w->cmdGeraArq);
    ASSERT_NE(e, nullptr);
    const QString path = dir.filePath(QStringLiteral("EXCLUSAO.CSV"));
    testsupport::exportFile(e, *dialogs, path,
                            {.delimited = true, .delimiter = ";", .acceptMessages = true});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines are split on carriage return and line feed, so a file with bare line feeds would come
    // out as one line and fail the size check.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // One line of captions and three of budgets are needed. More is allowed, because a final line
    // break leaves an empty last piece.
    ASSERT_GE(lines.size(), 4);
    // The captions first, even in a file named .CSV: a "sep=" line would read as a row.
    EXPECT_TRUE(lines[0].startsWith("Família;Produto;Rv;Data;Descrição;Ult. Atual."))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("MAT1;ITEM-A;01;01/01/2024;Produto A;15/03/2024"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("MAT1;ITEM-A;02;01/02/2024;Produto A;01/01/2020"))
        << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("MAT2;ITEM-B;01;01/01/2024;Produto B;01/01/2020"))
        << lines[3].toStdString();
}

}  // namespace
