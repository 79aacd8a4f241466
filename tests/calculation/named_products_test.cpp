// Every product whose stored figures a missing row changes names it, as a product of
// its own, whatever way the run goes: for each kind of row the engine looks up by key,
// removed from a small fixture, every run path of every budget type names exactly the
// products whose stored budgets differ from those of the same run on the untouched data.
#include <gtest/gtest.h>

#include <QSet>
#include <map>
#include <set>

#include "calculation/cost_engine.h"
#include "calculation/window_runs.h"
#include "calculation_fixture.h"
#include "support/scoped_env.h"

namespace {

using namespace calculation;
using calctest::Stored;

enum class Path {
    OneItem,          // the one-item run over the statements
    OneItemWindow,    // 2.5's: the inputs of the product held, the batch writer
    Range,            // the range run over the statements, every product
    RangeOfOne,       // the same, over A..A
    RangeWindow,      // 2.2's: the inputs held, the batch writer, planned
    RangeWindowOfOne  // the same, over A..A
};
const char* const PathNames[] = {"one item",   "one item (2.5)", "range",
                                 "range A..A", "range (2.2)",    "range A..A (2.2)"};

class NamedProductsTest : public calctest::CalculationFixture {
  protected:
    void compareNamed(const std::vector<Path>& paths);

    // A: sub-assembly S, 2 of purchased C and phantom H; S: sub-assembly T and D;
    // T: 3 KG of E typed in grams; H: D; B: 2 of T. Operations on A and S at S1, on T
    // at S2, planned in minutes and costed in hours at a factor of 0,5. Each purchased
    // item has a standard cost, a receipt and an issue; each fabricated one below a
    // product a production receipt and an issue.
    void build() {
        sequence_ = 0;  // each case on a fresh database
        for (const auto& [code, p] :
             {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"S", "F"}, std::pair{"T", "F"},
              std::pair{"H", "X"}, std::pair{"C", "C"}, std::pair{"D", "C"}, std::pair{"E", "C"}})
            item(code, p);
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
               {common::padTo("FAM", 10), "Fam"});
        line("A", "S", 1);
        line("A", "C", 2);
        line("A", "H", 1);
        line("S", "T", 1);
        line("S", "D", 1);
        line("T", "E", 3);
        line("H", "D", 1);
        line("B", "T", 2);
        typedInGrams("E");
        sheet("A", "S1", 4, 2, 1);
        sheet("S", "S1", 3, 1.5, 0.5);
        sheet("T", "S2", 7, 2.5, 1);
        rate("S1", "002", 3, 0.6, 0.3);
        rate("S2", "003", 7, 1.4, 0.7);
        minutesToHours();
        db().execute(
            QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = 0.5 WHERE AFCNV_UM_ORIGEM = 'MIN '"));
        int n = 0;
        for (const auto& [code, cost] :
             {std::pair{"C", 2.0}, std::pair{"D", 3.5}, std::pair{"E", 1.3}}) {
            budget("P", code, "20240101", "001", 1, cost, cost / 3, 0);
            const QString number = QString::number(++n);
            movement(code, "20240601", "08:00", "+", 6, 6 * cost, 2 * cost, cost, "NF", number);
            receipt(code, "20240601", "08:00", 6, "NF", number);
            movement(code, "20240615", "09:00", "-", 4, 3.7 * cost, cost, 0.3, "RQ", number);
        }
        for (const auto& [code, cost] : {std::pair{"S", 11.0}, std::pair{"T", 7.0}}) {
            const QString number = QString::number(++n);
            movement(code, "20240610", "10:00", "+", 3, 3 * cost, cost, 0.7, "OP", number);
            productionReceipt(code, "20240610", "10:00", 3, number);
            movement(code, "20240620", "11:00", "-", 2, 2.3 * cost, cost, 0.1, "RQ", number);
        }
    }

    // The stored budgets of the items the runs work out (not purchased), by item: key,
    // quantity and values at their stored precision.
    std::map<QString, std::multiset<std::string>> figures() {
        std::map<QString, std::multiset<std::string>> out;
        for (const Stored& s : storedRows()) {
            if (!QStringList{"A", "B", "S", "T", "H"}.contains(s.item)) continue;
            out[s.item].insert(
                QStringList{s.type, s.revision, s.date, s.component,
                            QString::number(s.quantity, 'f', 3), QString::number(s.v1, 'f', 5),
                            QString::number(s.v2, 'f', 5), QString::number(s.v3, 'f', 5)}
                    .join(u'|')
                    .toStdString());
        }
        return out;
    }
};

// The kinds of row the engine looks up by key, each removed where a product's figures
// depend on it: a standard cost (D, under S and phantom H), a purchased item's stock
// record (E, under T), a fabricated item's (T), a rate (S2, T's), the factor of a
// structure line's units (E's grams) and the factor of the operation times.
struct Removal {
    const char* name;
    const char* sql;
};
const Removal Removals[] = {
    {"standard cost",
     "DELETE FROM ORCAORCA WHERE AORCA_TIPO = 'P' AND AORCA_DATA = '20240101' "
     "AND AORCA_COD_ITEM = 'D               '"},
    {"purchased item's stock record",
     "DELETE FROM ADMATRNS WHERE ATRNS_COD_ITEM = 'E               '"},
    {"fabricated item's stock record",
     "DELETE FROM ADMATRNS WHERE ATRNS_COD_ITEM = 'T               '"},
    {"rate", "DELETE FROM ORCATAXA WHERE ATAXA_SUBCENTRO = 'S2             '"},
    {"unit factor", "DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"},
    {"time factor", "DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'MIN '"},
};

// Each removal on each path given: the products the spoiled run names are those whose
// stored budgets differ from the untouched run's.
void NamedProductsTest::compareNamed(const std::vector<Path>& paths) {
    int changedSomewhere = 0;
    for (const Removal& removal : Removals)
        for (const char* type : {"P", "E", "M", "U"})
            for (const Path path : paths) {
                SCOPED_TRACE(std::string(removal.name) + ", type " + type + ", " +
                             PathNames[static_cast<int>(path)]);
                engine_.reset();
                TearDown();
                SetUp();
                build();
                const CalculationRequest req = request(QLatin1String(type), 500);
                RangeSelection ofOne;
                ofOne.itemFrom = ofOne.itemTo = common::padTo("A", 16);
                const auto run = [&] {
                    const CostSettings settings = LoadCostSettings(db(), "01");
                    const QString kind = common::ctx().dbKind;
                    engine_.reset();
                    switch (path) {
                        case Path::OneItem:
                            return engine().calculateItem(req, common::padTo("A", 16), "01");
                        case Path::OneItemWindow:
                            return RunItem(db(), settings, kind, req, common::padTo("A", 16), "01");
                        case Path::Range:
                            return engine().calculateRange(req, RangeSelection{});
                        case Path::RangeOfOne:
                            return engine().calculateRange(req, ofOne);
                        case Path::RangeWindow:
                            return RunRange(db(), settings, kind, req, RangeSelection{});
                        case Path::RangeWindowOfOne:
                            return RunRange(db(), settings, kind, req, ofOne);
                    }
                    return RunResult{};
                };
                // The run on the untouched data leaves the table as the run on the
                // spoiled data finds it: a budget the second does not write stays.
                const RunResult untouched = run();
                ASSERT_FALSE(untouched.stopped);
                EXPECT_EQ(untouched.issues, std::vector<RunIssue>{});
                const auto before = figures();
                db().execute(QString::fromLatin1(removal.sql));
                const RunResult spoiled = run();
                ASSERT_FALSE(spoiled.stopped);
                const auto after = figures();

                QSet<QString> changed, named;
                for (const auto& [item, rows] : before)
                    if (!after.contains(item) || after.at(item) != rows) changed.insert(item);
                for (const auto& [item, rows] : after)
                    if (!before.contains(item)) changed.insert(item);
                for (const RunIssue& issue : spoiled.issues) named.insert(issue.product.trimmed());
                EXPECT_EQ(named, changed)
                    << "named: " << QStringList(named.values()).join(u' ').toStdString()
                    << "; changed: " << QStringList(changed.values()).join(u' ').toStdString();
                changedSomewhere += static_cast<int>(changed.size());
            }
    EXPECT_GT(changedSomewhere, 0);
}

TEST_F(NamedProductsTest, EveryProductAMissingRowChangesNamesIt) {
    compareNamed({Path::OneItem, Path::OneItemWindow, Path::Range, Path::RangeOfOne,
                  Path::RangeWindow, Path::RangeWindowOfOne});
}

// The windows' runs read their inputs through PostgreSQL's client library, else through
// ODBC: the same names there.
TEST_F(NamedProductsTest, ThroughOdbcEveryProductAMissingRowChangesNamesIt) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "ODBC is the path of a database server";
    const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
    compareNamed({Path::OneItemWindow, Path::RangeWindow, Path::RangeWindowOfOne});
}

}  // namespace
