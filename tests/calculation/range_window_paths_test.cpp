// The range window stores what the statement-per-row calculation stores: the same
// range run through "Calcular" and through the per-row inputs and writer, on
// generated data sets, for every budget type, both sources and a part of the
// products; then the same budget rows, the same issues, and a grid showing what
// was stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <optional>
#include <sstream>

#include "calculation/budget_display.h"
#include "calculation/calculation_window.h"
#include "calculation/cost_engine.h"
#include "calculation/item_calculation_window.h"
#include "calculation/range_calculation_window.h"
#include "calculation/run_issues_window.h"
#include "calculation/statement_inputs.h"
#include "common/services/session.h"
#include "dataset/dataset_generator.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "stored_budgets.h"
#include "support/scoped_env.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

using namespace calculation;
using common::padTo;
using testsupport::click;
using testsupport::typeInto;

// One generated data set and the way the database is reached for it. The first test copies the
// sizes into a DatasetShape and runs its whole list of cases on the result. The entries of Shapes
// are positional, so a new field belongs at the end with a default, as odbc has; otherwise the
// existing entries shift.
struct Shape {
    const char* name;
    int levels, perLevel, lines, subLines, purchased, phantomEvery;
    bool oddities;      // zero batches, budgets out of force...
    bool odbc = false;  // everything through ODBC ("postgres_native" 0)
};

// And, through ODBC, many components each met in many lines: several values of each
// row are held at once, and a component's code read wrong loses its lines.
const Shape Shapes[] = {
    {"shared, odd", 4, 2, 4, 2, 8, 0, true},
    {"phantoms", 3, 2, 5, 2, 10, 2, false},
    {"many components, through ODBC", 3, 2, 12, 2, 150, 3, true, true},
};

// A stored row as text: key, last update, quantity and values at their precision.
using StoredRow = std::string;

// Each comparison works on the same pattern: restore the budget rows, run the reference
// calculation, keep what it stored, restore again, drive the window, then compare. The issue texts
// that would open a viewer are collected in viewerTexts instead.
class RangeWindowPathsTest : public testsupport::DatabaseTest {
  protected:
    // The first test also calls this itself, once per data set, so whatever a test needs from a
    // fresh database has to be set here and not in a constructor. The shower keeps a pointer to
    // this fixture, which is why TearDown has to take it away again.
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        calculation::setRunIssuesShower(
            [this](const QString&, const QString& text) { viewerTexts << text; });
    }
    // The window goes first, while the database it works on is still there. The shower is then
    // cleared because its lambda captures this fixture and would outlive it.
    void TearDown() override {
        window.reset();
        calculation::setRunIssuesShower({});
        DatabaseTest::TearDown();
    }

    // Reads the whole budget table as comparable texts, sorted by the five leading columns so that
    // a failure lists rows in a steady order.
    std::vector<StoredRow> stored() {
        const platform::RowSet rows = db().read(QStringLiteral(
            "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
            "AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
            "AORCA_VALOR_UNI_03 FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"));
        std::vector<StoredRow> out;
        for (const QVariantList& r : rows.rows()) {
            std::ostringstream os;
            for (int c = 0; c < 6; ++c) os << r[c].toString().toStdString() << '|';
            // Quantities are compared as whole thousandths and values as whole
            // hundred-thousandths, so binary noise below the stored precision makes no difference:
            // 0.507 becomes 507 and 16.95 becomes 1695000.
            os << std::llround(r[6].toDouble() * 1e3);
            for (int c = 7; c < 10; ++c) os << '|' << std::llround(r[c].toDouble() * 1e5);
            out.push_back(os.str());
        }
        return out;
    }

    // The rows only one side holds, "-" the per-row side's, "+" the window's.
    static std::vector<std::string> differences(const std::vector<StoredRow>& a,
                                                const std::vector<StoredRow>& b) {
        // Rows are matched by their full text, not by position. A row whose value differs
        // therefore appears twice, once with "-" as the reference stored it and once with "+" as
        // the window did; a row stored by one side alone appears once.
        std::vector<std::string> out;
        for (const StoredRow& r : a)
            if (std::find(b.begin(), b.end(), r) == b.end()) out.push_back("-" + r);
        for (const StoredRow& r : b)
            if (std::find(a.begin(), a.end(), r) == a.end()) out.push_back("+" + r);
        // Keeps a failure message readable. The "-" rows come first, so with twelve or more of
        // them no "+" row is listed; an empty result still means that neither side has a row of
        // its own.
        if (out.size() > 12) out.resize(12);
        return out;
    }

    void restore(const std::vector<QVariantList>& initial) {
        calctest::RestoreBudgets(db(), initial);
    }

    // The window's grid as one text per line, starting at row 1 to leave out the headings. Cells
    // are trimmed here and in expectedGrid, so padding does not count as a difference.
    QStringList gridRows() const {
        QStringList out;
        platform::Grid* g = window->grdconsulta;
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c).trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    // What the display of the stored rows gives, read with the plain statement and
    // each item's status on its own.
    QStringList expectedGrid(const CostSettings& settings, const RangeSelection& ranges,
                             const QString& type, bool summarised) {
        // The last-update filter leaves out the rows the test plants with 20240101. The joins also
        // drop a budget row whose item, family or component is not found. The order is family,
        // item, revision, last update (position 13), type and component, and it matters because
        // the grid lines are later compared in sequence.
        const platform::RowSet rows = db().read(
            QStringLiteral(
                "SELECT GRLACOMC.ACOMC_COD_COMC AS FAMILIA, ORCAORCA.AORCA_COD_ITEM AS CODITEM, "
                "ORCAORCA.AORCA_REV_ITEM AS REVITEM, ORCAORCA.AORCA_TIPO AS TIPOORC, "
                "ORCAORCA.AORCA_DATA AS DATAORC, GRLACMPC.ACMPC_CODIGO AS CODCOMPONENTE, "
                "GRLACMPC.ACMPC_ABREVIADA AS COMPONENTE, ORCAORCA.AORCA_QTD_ORCADA AS "
                "QTD_ORCADA, ORCAORCA.AORCA_VALOR_UNI_01 AS VALOR_UNI_01, "
                "ORCAORCA.AORCA_VALOR_UNI_02 AS VALOR_UNI_02, ORCAORCA.AORCA_VALOR_UNI_03 AS "
                "VALOR_UNI_03, ENGAITCD.AITCD_DESCRICAO AS DESCITEM, "
                "ORCAORCA.AORCA_DT_ULT_ATUAL AS DATAATUAL, GRLACOMC.ACOMC_DESCR_COMC AS "
                "DESCFAMILIA FROM ORCAORCA, ENGAITCD, GRLACOMC, GRLACMPC "
                "WHERE ORCAORCA.AORCA_TIPO = ? AND ORCAORCA.AORCA_COD_ITEM >= ? "
                "AND ORCAORCA.AORCA_COD_ITEM <= ? AND GRLACMPC.ACMPC_EMPRESA = ? "
                "AND GRLACMPC.ACMPC_UNIDADE = ? "
                "AND GRLACMPC.ACMPC_CODIGO = ORCAORCA.AORCA_COMPONENTE "
                "AND ENGAITCD.AITCD_COD_ITEM = ORCAORCA.AORCA_COD_ITEM "
                "AND ENGAITCD.AITCD_COMMC_CODE = GRLACOMC.ACOMC_COD_COMC "
                "AND ORCAORCA.AORCA_DT_ULT_ATUAL = ? ORDER BY 1, 2, 3, 13, 4, 6"),
            {type, padTo(ranges.itemFrom, 16), padTo(ranges.itemTo, 16), settings.company,
             settings.unit, QStringLiteral("20240630")});
        common::ResultTable table = BudgetDisplayTable(settings.costCurrencies);
        FillBudgetLines(table, StoredBudgetLines(rows),
                        summarised ? BudgetLayout::RangeSummarised : BudgetLayout::RangeDetailed,
                        SessionInactiveTest());
        QStringList out;
        // Skips the table's heading rows, to line up with gridRows, which starts below the grid's
        // own.
        for (int r = table.fixedRows(); r < table.rowCount(); ++r) {
            QStringList cells;
            for (const QString& c : table.row(r).cells) cells << c.trimmed();
            out << cells.join(u'|');
        }
        return out;
    }

    // A click toggles the box, so it is sent only when the state has to change; boxes keep their
    // state from one case to the next because the window is reused.
    void setChecked(QCheckBox* box, bool on) {
        if (box->isChecked() != on) click(box);
    }

    std::unique_ptr<frmMovQvCor> window;
    QStringList viewerTexts;
};

TEST_F(RangeWindowPathsTest, TheWindowStoresWhatThePerRowCalculationStores) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        window.reset();
        // The framework has already run SetUp once before the test body, so each pass closes the
        // current database and opens another. The last one is closed by the framework's own
        // TearDown.
        TearDown();
        // Declared outside the if so that the setting lasts for the whole pass, and set before
        // SetUp so that it is in force when the connection is opened.
        std::optional<testsupport::ScopedEnv> odbcOnly;
        if (shape.odbc) odbcOnly.emplace("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
        SetUp();
        if (shape.odbc) {
            // Without this check the shape could run over the native connection and still pass,
            // leaving the ODBC path untested.
            ASSERT_EQ(db().native(), nullptr);
        }
        DatasetShape s;
        s.levels = shape.levels;
        s.productsPerLevel = shape.perLevel;
        s.linesPerProduct = shape.lines;
        s.subAssemblyLines = shape.subLines;
        s.purchasedItems = shape.purchased;
        s.subcentres = 4;
        s.phantomEvery = shape.phantomEvery;
        s.engineering = true;
        s.stock = true;
        s.oddities = shape.oddities;
        GenerateDataset(db(), s);
        // Two items inactive: red in the grid.
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
        // Both products exist in every shape, as each has at least three levels of two products.
        // The first lies in the upper levels, so even the restricted cases have an inactive item
        // to show.
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_STS_DOCUM = 'IN' WHERE "
                                    "AITCD_COD_ITEM IN (?, ?)"),
                     {padTo(GeneratedProduct(1, 0), 16), padTo(GeneratedProduct(3, 1), 16)});

        // Not const, because the loops below add twelve rows per level (four types by three
        // components): 48 for the first shape, 36 for the others. An added row must give its ten
        // values in the column order of this SELECT.
        std::vector<QVariantList> initial =
            db()
                .read(QStringLiteral(
                    "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                    "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                    "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA"))
                .rows();
        // Rows of every type at the budget date, which a run replaces or removes.
        for (int level = 1; level <= shape.levels; ++level)
            for (const char* type : {"P", "E", "U", "M"})
                for (const char* component : {"001", "002", "008"})
                    initial.push_back({QLatin1String(type), padTo(GeneratedProduct(level, 0), 16),
                                       "01", "20240630", QLatin1String(component), "20240101", 1.0,
                                       7.0, 7.0, 7.0});

        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        // One window serves all the cases of a data set, so each case also shows that nothing from
        // the previous calculation remains in the grid or the fields.
        window = std::make_unique<frmMovQvCor>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(window.get()));

        // What differs between runs. The type is given twice, as the letter the engine takes and
        // as the position of the same type in the window's list, and the two must agree.
        struct Case {
            const char* type;
            int typeIndex;
            // Sets both members of the request's sources and both check boxes together, so a
            // mixture of the two sources is not among these cases.
            bool budgetSources;
            bool upperOnly;  // the two upper levels: the items below keep the last
                             // containing product's budget, not their own run's
            bool summarised;
        };
        // All four types run on the budget sources, P and U also on the engineering ones, and P
        // and E also with the range cut at the second level.
        const Case cases[] = {
            {"P", 1, true, false, true},   {"P", 1, false, false, false},
            {"P", 1, true, true, false},   {"E", 3, true, false, false},
            {"E", 3, true, true, true},    {"U", 2, true, false, true},
            {"U", 2, false, false, false}, {"M", 0, true, false, false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.type) + (c.budgetSources ? " budget" : " engineering") +
                         (c.upperOnly ? ", upper levels" : ""));
            RangeSelection ranges;
            // For the other cases the default upper end stays, and the window is given "Z" in its
            // place.
            if (c.upperOnly) ranges.itemTo = padTo(GeneratedProduct(2, shape.perLevel - 1), 16);
            CalculationRequest request;
            request.budgetType = QLatin1String(c.type);
            // The date, the quantity and the sources have to match what is entered in the window
            // further down: 30062024, 3 and the two check boxes.
            request.budgetDate = QDate(2024, 6, 30);
            request.quantity = 3.0;
            request.sources = {c.budgetSources, c.budgetSources};

            restore(initial);
            StatementInputs perRow(db(), "01", settings.unit, common::ctx().dbKind);
            StatementBudgetWriter perRowWriter(db());
            // The reference: the engine itself, fed and stored one statement per row, with no
            // window involved.
            const RunResult expected =
                CostEngine(settings, perRow, perRowWriter).calculateRange(request, ranges);
            const std::vector<StoredRow> expectedRows = stored();
            // Has to be read now, while the table still holds the reference rows; the next restore
            // replaces them.
            const QStringList expectedLines =
                expectedGrid(settings, ranges, request.budgetType, c.summarised);

            restore(initial);
            // Removes the texts of the previous case, so that what is collected comes from this
            // click alone.
            viewerTexts.clear();
            frmMovQvCor* w = window.get();
            w->txtTipoOrcInicial->setFocus();
            w->txtTipoOrcInicial->setCurrentIndex(c.typeIndex);
            // The entry is set from code, so Enter is sent to the list afterwards to confirm it as
            // a user would.
            QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
            typeInto(w->txtProdutoFinal,
                     c.upperOnly ? GeneratedProduct(2, shape.perLevel - 1) : QStringLiteral("Z"));
            typeInto(w->txtDataOrc, QStringLiteral("30062024"));
            typeInto(w->txtQuantidade, QStringLiteral("3"));
            setChecked(w->chkEstruturaOrc, c.budgetSources);
            setChecked(w->chkFOOrc, c.budgetSources);
            setChecked(w->chkTipoConsulta, c.summarised);
            // Tracing covers the click alone; the statements of the reference run and of the
            // checks would otherwise be counted too.
            platform::testHooks::traceStatements(db(), true);
            click(w->cmdCalcular);
            const QStringList statements = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);
            // The grid is filled without a statement per item: the items' status
            // is read once.
            EXPECT_EQ(statements.filter(QStringLiteral("GRLASTDC")).size(), 1)
                << statements.join('\n').toStdString();
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join('\n').toStdString();

            // Compared with an empty list instead of testing for emptiness, so that a failure
            // prints the differing rows.
            EXPECT_EQ(differences(expectedRows, stored()), std::vector<std::string>{});
            // With no issues the viewer must not open at all; with some, it must open exactly once
            // and hold them all in one text.
            if (expected.issues.empty())
                EXPECT_TRUE(viewerTexts.isEmpty()) << viewerTexts.join('\n').toStdString();
            else
                EXPECT_EQ(viewerTexts, QStringList{IssuesText(expected.issues)});
            // Joined into one text because the test framework then reports a line-by-line
            // difference.
            EXPECT_EQ(gridRows().join(u'\n').toStdString(),
                      expectedLines.join(u'\n').toStdString());
            // The inactive items in red, the others not.
            platform::Grid* g = w->grdconsulta;
            int red = 0;
            for (int r = 1; r < g->rows(); ++r) {
                const QString item = g->textMatrix(r, ColItem).trimmed();
                // Lines without an item code have no status to check.
                if (item.isEmpty()) continue;
                const bool inactive =
                    item == GeneratedProduct(1, 0) || item == GeneratedProduct(3, 1);
                // Checks both directions: an inactive item that is not red fails, and so does an
                // active one that is.
                EXPECT_EQ(g->cellForeColor(r, ColItem) == QColor(255, 0, 0), inactive)
                    << item.toStdString();
                red += inactive ? 1 : 0;
            }
            // Guards the loop above, which would pass without checking anything if no inactive
            // item reached the grid.
            EXPECT_GT(red, 0);
            EXPECT_TRUE(w->resultsShown());
            // The button has to be usable again, since the next case clicks it in the same window.
            EXPECT_TRUE(w->cmdCalcular->isEnabled());
        }
    }
}

// The one-item window likewise, for a product with levels below it and one
// without, every budget type.
TEST_F(RangeWindowPathsTest, TheItemWindowStoresWhatThePerRowCalculationStores) {
    DatasetShape s;
    s.levels = 3;
    s.productsPerLevel = 2;
    s.linesPerProduct = 5;
    s.subAssemblyLines = 2;
    s.purchasedItems = 10;
    s.subcentres = 4;
    s.phantomEvery = 2;
    s.stock = true;
    s.oddities = true;
    GenerateDataset(db(), s);
    // Unlike in the range test, no rows are planted; both sides start from what the generator
    // left.
    const std::vector<QVariantList> initial =
        db().read(QStringLiteral(
                      "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, "
                      "AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, AORCA_QTD_ORCADA, "
                      "AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 FROM ORCAORCA"))
            .rows();
    // Revision 01 of the two items under test, the one passed to the engine and typed in the
    // window.
    for (const QString& item : {GeneratedProduct(1, 0), GeneratedProduct(3, 1)})
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {padTo(item, 16), "01", "20240101"});
    const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
    ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
    // Local to the test, so it is destroyed at the end of the body, before TearDown closes the
    // database. The fixture's own member holds the other window type and stays empty here.
    auto w = std::make_unique<frmMovQvCoU>();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));

    // Each type's letter with its position in the window's list, the same pairs as in the range
    // cases.
    const std::pair<const char*, int> types[] = {{"M", 0}, {"P", 1}, {"U", 2}, {"E", 3}};
    for (const QString& item : {GeneratedProduct(1, 0), GeneratedProduct(3, 1)})
        for (const auto& [type, index] : types) {
            SCOPED_TRACE(item.toStdString() + " " + type);
            // The sources are left at the request's defaults; only type, date and quantity are
            // set, and the same three are entered below.
            CalculationRequest request;
            request.budgetType = QLatin1String(type);
            request.budgetDate = QDate(2024, 6, 30);
            request.quantity = 3.0;
            restore(initial);
            StatementInputs perRow(db(), "01", settings.unit, common::ctx().dbKind);
            StatementBudgetWriter perRowWriter(db());
            // The engine gets the code padded to 16 characters, while the window is given it as
            // typed, so equal rows also show that the window arrives at the same key.
            const RunResult expected = CostEngine(settings, perRow, perRowWriter)
                                           .calculateItem(request, padTo(item, 16), "01");
            const std::vector<StoredRow> expectedRows = stored();

            // Without this the window would start from the reference rows, and a run that stored
            // nothing would still compare equal.
            restore(initial);
            viewerTexts.clear();
            w->txtTipoOrcInicial->setFocus();
            w->txtTipoOrcInicial->setCurrentIndex(index);
            QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
            typeInto(w->txtCodigoItem, item);
            typeInto(w->txtRevisao, QStringLiteral("01"));
            typeInto(w->txtDataOrc, QStringLiteral("30062024"));
            typeInto(w->txtQuantidade, QStringLiteral("3"));
            click(w->cmdCalcular);
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join('\n').toStdString();
            EXPECT_EQ(differences(expectedRows, stored()), std::vector<std::string>{});
            if (expected.issues.empty())
                EXPECT_TRUE(viewerTexts.isEmpty()) << viewerTexts.join('\n').toStdString();
            else
                EXPECT_EQ(viewerTexts, QStringList{IssuesText(expected.issues)});
            // Here the grid only has to be visible; its contents are not compared, as they are for
            // the range window.
            EXPECT_TRUE(w->grdconsulta->isVisible());
        }
}

}  // namespace
