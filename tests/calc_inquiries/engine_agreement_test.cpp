// The inquiry and the stored calculation agree: on generated data sets, for every
// budget type and both sources, the inquiry's explosion is the engine's row for row,
// and the closing "Custo Total" of a product is, to the last digit, the budget the
// engine stores for the same product, type, date and quantity.
#include <gtest/gtest.h>

#include <QHash>
#include <map>

#include "calc_inquiries/calculation_inquiry.h"
#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/inquiry_explosion.h"
#include "calculation/budget_writes.h"
#include "calculation/cost_engine.h"
#include "calculation/explosion.h"
#include "calculation/statement_inputs.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "dataset/dataset_generator.h"
#include "support/test_database.h"

// GoogleTest finds this by argument-dependent lookup, so it stays in the global namespace, where
// QString lives. Without it a failed expectation on item codes or budget maps would not print the
// strings as readable text.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

using namespace calculation;
using calc_inquiries::InquiryColumn;

// Sizes of one generated data set. Besides feeding the generator, levels bounds the products
// tested and the count checked at the end.
struct Shape {
    const char* name;
    int levels, perLevel, lines, subLines, purchased, phantomEvery;
};

// The first set has phantomEvery at 0 and the second at 2, so the comparisons run on both
// settings. Adding a shape here is enough to have it tested, as long as it has at least two
// levels: with one, no product would be compared.
const Shape Shapes[] = {
    {"levels", 4, 2, 4, 2, 10, 0},
    {"phantoms", 3, 2, 5, 2, 10, 2},
};

class EngineAgreementTest : public testsupport::DatabaseTest {
  protected:
    // Engineering and stock data are both switched on because the test asks for the budget and the
    // engineering source, and for the types U and M besides P and E, all from one data set.
    void generate(const Shape& shape) {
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
        GenerateDataset(db(), s);
    }

    // The stored budget of the product at the date, by component: "v1|v2|v3" as the
    // inquiry writes amounts.
    std::map<QString, QString> storedBudget(const QString& type, const QString& item) {
        // Revision and date are fixed here and must stay equal to those of the request in the
        // test. Neither source nor quantity is part of the filter, so the budget and the
        // engineering run of one product and type read the same key: call this right after the
        // engine run it is compared with.
        const platform::RowSet rows = db().read(
            QStringLiteral("SELECT AORCA_COMPONENTE, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                           "AORCA_VALOR_UNI_03 FROM ORCAORCA WHERE AORCA_TIPO = ? AND "
                           "AORCA_COD_ITEM = ? AND AORCA_REV_ITEM = ? AND AORCA_DATA = ?"),
            {type, item, QStringLiteral("01"), QStringLiteral("20240630")});
        // The amounts pass through ValueText so that they compare as text with the cells of the
        // inquiry's table. Rows are keyed by component, and a second row of the same component
        // would replace the first.
        std::map<QString, QString> out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out[rows.text(i, QStringLiteral("AORCA_COMPONENTE"))] =
                QStringList{calc_inquiries::ValueText(
                                rows.value(i, QStringLiteral("AORCA_VALOR_UNI_01")).toDouble()),
                            calc_inquiries::ValueText(
                                rows.value(i, QStringLiteral("AORCA_VALOR_UNI_02")).toDouble()),
                            calc_inquiries::ValueText(
                                rows.value(i, QStringLiteral("AORCA_VALOR_UNI_03")).toDouble())}
                    .join(u'|');
        return out;
    }

    // The inquiry's "Custo Total" lines with an amount above zero, by component.
    static std::map<QString, QString> costTotal(const common::ResultTable& t,
                                                const CostSettings& settings) {
        // The first loop stops at the row that opens the closing block, and that row is itself
        // read, since it also carries a component. The block ends at the row with "Custo Total" in
        // the component column. A table without the block gives an empty map.
        std::map<QString, QString> out;
        int r = 0;
        while (r < t.rowCount() &&
               t.text(r, calc_inquiries::ColStructureQuantity) != QLatin1String("Custo Total"))
            ++r;
        for (; r < t.rowCount(); ++r) {
            const QString abbreviation = t.text(r, calc_inquiries::ColComponent);
            if (abbreviation == QLatin1String("Custo Total")) break;
            QStringList values;
            // One amount above zero in the three currencies keeps the line with all its amounts:
            // "0,00000", "12,50000", "0,00000" stays as "0,00000|12,50000|0,00000". A line with
            // none is dropped.
            bool positive = false;
            for (int n = 0; n < 3; ++n) {
                values << t.text(r, calc_inquiries::ColAccumulated + n);
                positive = positive || common::readRegionalNumber(values.last()) > 0.0;
            }
            if (!positive) continue;
            // The table shows abbreviations while the stored budget is keyed by component code, so
            // the code is looked up at the same index of the parallel settings lists. An
            // abbreviation the settings lack adds nothing.
            for (size_t k = 0; k < settings.abbreviations.size(); ++k)
                if (settings.abbreviations[k] == abbreviation)
                    out[settings.components[k]] = values.join(u'|');
        }
        return out;
    }
};

TEST_F(EngineAgreementTest, TheInquiryExplodesAndTotalsAsTheEngineStores) {
    for (const Shape& shape : Shapes) {
        SCOPED_TRACE(shape.name);
        // GoogleTest has already called SetUp once, so each shape first ends the current fixture
        // state and then starts a new one. The last SetUp is paired with GoogleTest's own closing
        // TearDown.
        TearDown();
        SetUp();
        generate(shape);
        const CostSettings settings = LoadCostSettings(db(), QStringLiteral("01"));
        ASSERT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        // Inputs, writer and engine are built inside the loop, after the reset, because they are
        // constructed on the database of the current shape.
        StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        StatementBudgetWriter writer(db());
        CostEngine engine(settings, inputs, writer);
        int compared = 0;
        for (const char* type : {"P", "E", "U", "M"})
            for (const bool budgetSources : {true, false})
                for (int level = 1; level < shape.levels; ++level) {
                    const QString product = common::padTo(GeneratedProduct(level, 0), 16);
                    SCOPED_TRACE(std::string(type) +
                                 (budgetSources ? " budget " : " engineering ") +
                                 product.trimmed().toStdString());
                    CalculationRequest request;
                    request.budgetType = QLatin1String(type);
                    request.budgetDate = QDate(2024, 6, 30);
                    request.quantity = 7.5;
                    // Both flags take the same value: a run reads wholly from one source, never a
                    // mixture.
                    request.sources = {budgetSources, budgetSources};
                    const std::optional<Product> found =
                        inputs.findProduct(product, QStringLiteral("01"), request.sources);
                    ASSERT_TRUE(found.has_value());

                    // The explosion, row for row.
                    const bool byStock = request.budgetType == QLatin1String("U") ||
                                         request.budgetType == QLatin1String("M");
                    // U and M are compared on the phantom explosion, P and E on the explosion by
                    // levels. Both sides start from the procedence found for the product.
                    const WorkTable expected =
                        byStock ? ExplodeStructurePhantom(inputs, request.sources, product, "01",
                                                          found->procedence, 7.5)
                                : ExplodeLevels(inputs, request.sources, product, "01",
                                                found->procedence, 7.5);
                    const calc_inquiries::ShownExplosion shown =
                        byStock
                            ? calc_inquiries::ExplodePhantomsShown(inputs, request.sources, product,
                                                                   "01", found->procedence, 7.5,
                                                                   100000)
                            : calc_inquiries::ExplodeLevelsShown(inputs, request.sources, product,
                                                                 "01", found->procedence, 7.5,
                                                                 100000);
                    // Fatal on purpose: the loop below indexes the shown rows by the engine's row
                    // count.
                    ASSERT_EQ(shown.rows.size(), expected.size());
                    for (size_t r = 0; r < expected.size(); ++r) {
                        const WorkRow& a = expected[r];
                        const WorkRow& b = shown.rows[r].work;
                        EXPECT_EQ(a.item, b.item) << r;
                        EXPECT_EQ(a.parent, b.parent) << r;
                        EXPECT_EQ(a.revision, b.revision) << r;
                        // Exact equality of the numbers, without a tolerance, so even a different
                        // order of multiplication in one of the explosions may show up here.
                        EXPECT_EQ(a.quantity, b.quantity) << r;
                        // The engine's level counts from 1 and the shown depth from 0: level 2 has
                        // to be depth 1. The first row and the phantom explosion are left out of
                        // this check.
                        if (!byStock && r > 0) {
                            EXPECT_EQ(a.level.toInt() - 1, shown.rows[r].depth) << r;
                        }
                    }

                    // The totals, to the last digit.
                    const RunResult run = engine.calculateItem(request, product, "01");
                    ASSERT_EQ(run.productsStored, 1);
                    calc_inquiries::InquiryParameters p;
                    p.budgetType = request.budgetType;
                    p.item = product;
                    p.revision = QStringLiteral("01");
                    p.budgetDate = request.budgetDate;
                    p.quantity = request.quantity;
                    p.sources = request.sources;
                    // Empty item facts are enough, because only component abbreviations and
                    // amounts are read from the table.
                    calc_inquiries::CalculationInquiry inquiry(
                        settings, inputs,
                        [](const QString&) { return calc_inquiries::ItemFacts{}; });
                    common::ResultTable table =
                        calc_inquiries::InquiryTable(p.options, settings.costCurrencies);
                    inquiry.run(p, table);
                    const auto budget = storedBudget(request.budgetType, product);
                    // Two empty maps would be equal, so the stored budget must hold something
                    // before the comparison means anything.
                    EXPECT_FALSE(budget.empty());
                    EXPECT_EQ(costTotal(table, settings), budget);
                    ++compared;
                }
        // Four types, two sources and the levels from 1 up: 24 comparisons for the four-level
        // shape, 16 for the three-level one. It catches loops that ran short.
        EXPECT_EQ(compared, 4 * 2 * (shape.levels - 1));
    }
}

}  // namespace
