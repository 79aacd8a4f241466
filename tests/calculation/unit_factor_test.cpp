// The unit factor of a structure line (GRLAFCNV, from the line's project unit to its
// component's stock unit) as every path of the engine reads it: the one-item and the
// range run, over the statements and over the inputs held in memory (read whole, or
// for the products alone, planned or each product on its own), on SQLite and on
// PostgreSQL natively and through ODBC.
#include "common/services/unit_factor.h"

#include <gtest/gtest.h>

#include "calculation/cost_engine.h"
#include "calculation/memory_inputs.h"
#include "calculation/statement_inputs.h"
#include "calculation/window_runs.h"
#include "calculation_fixture.h"
#include "common/services/session.h"
#include "platform/native_postgres.h"
#include "support/native_default.h"
#include "support/scoped_env.h"

using namespace calculation;
using calctest::Stored;

namespace {

// What the factor from G to KG is made, or one of the two units of S's line of C (250
// G, C kept in KG), and what the run then says of each product whose explosion reads
// that line: nothing when the factor counts as 1.
enum class Spoiled { Factor, ProjectUnit, StockUnit };

struct FactorCase {
    const char* name;
    const char* valueSql;  // the new value; "?" binds `bound`; nullptr: no factor row
    QVariant bound;
    const char* told;
    bool sqliteOnly = false;
    // What the factor counts as where the run goes on: the untouched copy's factor.
    double countsAs = 1.0;
    Spoiled spoiled = Spoiled::Factor;
};

enum class Path {
    ItemStatements,   // the one-item run over the statements, each product stored on its own
    ItemWindow,       // the one-item window's run: the inputs read for the product alone
    RangeStatements,  // the range run over the statements
    RangeWindow,      // the range window's run: everything read, the products planned
    RangeHeldEach,    // everything read, each product worked out and stored on its own
    RangeClosure,     // the inputs read for the products alone, planned
};

const char* nameOf(Path p) {
    switch (p) {
        case Path::ItemStatements:
            return "item over statements";
        case Path::ItemWindow:
            return "item window";
        case Path::RangeStatements:
            return "range over statements";
        case Path::RangeWindow:
            return "range window";
        case Path::RangeHeldEach:
            return "range held, each product";
        case Path::RangeClosure:
            return "range closure";
    }
    return "";
}

bool isItemPath(Path p) { return p == Path::ItemStatements || p == Path::ItemWindow; }

class UnitFactorTest : public calctest::CalculationFixture {
  protected:
    // A: sub-assembly S (1) and 2 of D; S: 250 G of C, kept in KG; B: 3 CX of E, kept in
    // PC (12 to the box), and 1 of D. Both structures hold the same lines. S and B have
    // operations; every purchased item a standard cost and a stock issue; the
    // fabricated items a budget of their own in component 005 of each type.
    void SetUp() override {
        CalculationFixture::SetUp();
        for (const auto& [code, p] :
             {std::pair{"A", "F"}, std::pair{"B", "F"}, std::pair{"S", "F"}, std::pair{"C", "C"},
              std::pair{"D", "C"}, std::pair{"E", "C"}})
            item(code, p);
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"},
               {common::padTo("FAM", 10), "Fam"});
        const QStringList conversion{"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"};
        insert("GRLAFCNV", conversion, {"G   ", "KG  ", 0.001});
        insert("GRLAFCNV", conversion, {"CX  ", "PC  ", 12});
        for (const auto& [code, unit] :
             {std::pair{"C", "KG  "}, std::pair{"D", "PC  "}, std::pair{"E", "PC  "}})
            db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = ? "
                                        "WHERE AITCD_COD_ITEM = ?"),
                         {unit, common::padTo(code, 16)});
        const std::vector<std::tuple<const char*, const char*, double, const char*>> lines{
            {"A", "S", 1, "PC  "},
            {"A", "D", 2, "PC  "},
            {"S", "C", 250, "G   "},
            {"B", "E", 3, "CX  "},
            {"B", "D", 1, "PC  "}};
        for (const bool engineering : {false, true})
            for (const auto& [product, component, quantity, unit] : lines)
                line(product, component, quantity, {}, engineering);
        for (const auto& [product, component, quantity, unit] : lines) {
            const QVariantList key{unit, common::padTo(product, 16), common::padTo(component, 16)};
            db().execute(QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = ? "
                                        "WHERE Produto = ? AND Componente = ?"),
                         key);
            db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_UM_PROJETO = ? "
                                        "WHERE AESTE_COD_PRODUTO = ? AND AESTE_COD_COMP = ?"),
                         key);
        }
        sheet("S", "S1", 3, 0.7, 1.1);
        sheet("B", "S1", 7, 1.3, 0.4);
        rate("S1", "002", 4.25, 0.85, 0.17);
        for (const auto& [code, value] :
             {std::pair{"C", 10.37}, std::pair{"D", 2.5}, std::pair{"E", 7.3}}) {
            budget("P", code, "20240101", "001", 1, value, value / 3, 0);
            movement(code, "20240601", "08:00", "-", 1, value, 0, 0);
        }
        // Type M values S, a component of A, from an issue of its own.
        movement("S", "20240601", "08:00", "-", 1, 4.1, 0, 0);
        for (const char* made : {"A", "B", "S"})
            for (const char* type : {"P", "M"}) budget(type, made, "20240630", "005", 1, 9, 9, 9);
        before_ = storedRows();
        settings_ = LoadCostSettings(db(), "01");
    }

    void setFactor(const FactorCase& c) {
        if (c.spoiled != Spoiled::Factor) {
            const QVariantList bound = c.bound.isValid() ? QVariantList{c.bound} : QVariantList{};
            const QString value = QLatin1String(c.valueSql);
            if (c.spoiled == Spoiled::StockUnit) {
                db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = ") + value +
                                 QStringLiteral(" WHERE AITCD_COD_ITEM = 'C               '"),
                             bound);
                return;
            }
            db().execute(QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = ") + value +
                             QStringLiteral(" WHERE Componente = 'C               '"),
                         bound);
            db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_UM_PROJETO = ") + value +
                             QStringLiteral(" WHERE AESTE_COD_COMP = 'C               '"),
                         bound);
            return;
        }
        if (!c.valueSql) {
            db().execute(QStringLiteral("DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"));
            return;
        }
        db().execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ") +
                         QLatin1String(c.valueSql) +
                         QStringLiteral(" WHERE AFCNV_UM_ORIGEM = 'G   '"),
                     c.bound.isValid() ? QVariantList{c.bound} : QVariantList{});
    }

    // The budgets as before any run, and the factor and units as registered.
    void restore() {
        db().execute(
            QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'KG  ' "
                           "WHERE AITCD_COD_ITEM = 'C               '"));
        db().execute(
            QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = 'G   ' "
                           "WHERE Componente = 'C               '"));
        db().execute(
            QStringLiteral("UPDATE ENGAESTE SET AESTE_UM_PROJETO = 'G   ' "
                           "WHERE AESTE_COD_COMP = 'C               '"));
        db().execute(QStringLiteral("DELETE FROM ORCAORCA"));
        for (const Stored& b : before_)
            budget(b.type, b.item, b.date, b.component, b.quantity, b.v1, b.v2, b.v3);
        db().execute(QStringLiteral("DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"));
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {"G   ", "KG  ", 0.001});
    }

    // The run of the products (in code order, one after the other) along the path:
    // every issue of its runs, in order.
    std::vector<RunIssue> run(Path path, const QString& type, bool budgetStructure,
                              const QStringList& products) {
        CalculationRequest r = request(type, 3);
        r.sources = {budgetStructure, true};
        const QString dbKind = common::ctx().dbKind;
        std::vector<RunIssue> issues;
        const auto add = [&](const RunResult& result) {
            EXPECT_FALSE(result.stopped);
            issues.insert(issues.end(), result.issues.begin(), result.issues.end());
        };
        if (isItemPath(path)) {
            for (const QString& product : products) {
                const QString item = common::padTo(product, 16);
                if (path == Path::ItemWindow) {
                    add(RunItem(db(), settings_, dbKind, r, item, "01"));
                } else {
                    StatementInputs inputs(db(), "01", settings_.unit, dbKind);
                    StatementBudgetWriter writer(db());
                    add(CostEngine(settings_, inputs, writer).calculateItem(r, item, "01"));
                }
            }
            return issues;
        }
        RangeSelection ranges;
        ranges.itemFrom = common::padTo(products.front(), 16);
        ranges.itemTo = common::padTo(products.back(), 16);
        switch (path) {
            case Path::RangeStatements: {
                StatementInputs inputs(db(), "01", settings_.unit, dbKind);
                StatementBudgetWriter writer(db());
                add(CostEngine(settings_, inputs, writer).calculateRange(r, ranges));
                break;
            }
            case Path::RangeWindow:
                add(RunRange(db(), settings_, dbKind, r, ranges));
                break;
            case Path::RangeHeldEach: {
                MemoryInputs inputs(db(), "01", settings_.unit, dbKind);
                inputs.preload(type, r.sources);
                StatementBudgetWriter writer(db());
                add(CostEngine(settings_, inputs, writer).calculateRange(r, ranges));
                break;
            }
            case Path::RangeClosure: {
                MemoryInputs inputs(db(), "01", settings_.unit, dbKind);
                inputs.limitTo(inputs.selectProducts(ranges, r.sources));
                inputs.preload(type, r.sources);
                BatchBudgetWriter writer(db());
                add(CostEngine(settings_, inputs, writer).calculateRange(r, ranges));
                break;
            }
            default:
                break;
        }
        return issues;
    }

    std::vector<Stored> before_;
    CostSettings settings_;
};

// A factor that is no factor (NULL, not a number, a text that is none, negative) for a
// pair a line uses stops each product whose explosion reads that line: it is named once
// among the run's issues with the column and the two units, nothing of it is stored or
// deleted, and every other product stores what it stores on an untouched copy. Without
// a row, and at 0, the factor counts as 1 and the line is named by each product reading it,
// and a text in the regional form reads as its number. So does a unit that is none (NULL or blank),
// the line's or its component's: never a factor of 1 for a quantity of no unit; it is named with
// its column and row.
TEST_F(UnitFactorTest, AFactorThatIsNoFactorStopsTheProductsUsingItAndTheOthersGoOn) {
    const QString named =
        QStringLiteral(" na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG");
    const std::vector<FactorCase> cases{
        {"NULL", "NULL", {}, "Valor nulo"},
        // SQLite keeps the text as written, which reads as NaN as PostgreSQL's NUMERIC does.
        {"NaN", db().isSqlite() ? "?" : "CAST('NaN' AS NUMERIC)",
         db().isSqlite() ? QVariant(QStringLiteral("NaN")) : QVariant(), "Número inválido (NaN)"},
        {"text", "?", QStringLiteral("abc"), "Número inválido (texto)", true},
        {"negative", "-0.001", {}, "Valor negativo (-0,001)"},
        {"infinite", "9e999", {}, "Número inválido (Infinito)", true},
        {"zero", "0", {}, ""},
        {"no row", nullptr, {}, ""},
        {"regional text", "?", QStringLiteral("0,001"), "", true, 0.001},
        {"project unit NULL",
         "NULL",
         {},
         "Valor nulo ou em branco",
         false,
         1.0,
         Spoiled::ProjectUnit},
        {"project unit blank", "?", QStringLiteral("    "), "Valor nulo ou em branco", false, 1.0,
         Spoiled::ProjectUnit},
        {"stock unit NULL", "NULL", {}, "Valor nulo ou em branco", false, 1.0, Spoiled::StockUnit},
        {"stock unit blank", "?", QStringLiteral(""), "Valor nulo ou em branco", false, 1.0,
         Spoiled::StockUnit},
    };
    const auto namedBy = [&](const FactorCase& c, bool budgetStructure) {
        switch (c.spoiled) {
            case Spoiled::ProjectUnit:
                return (budgetStructure ? QStringLiteral(" na coluna EstruturaOrc.UnidProjeto")
                                        : QStringLiteral(" na coluna ENGAESTE.AESTE_UM_PROJETO")) +
                       QStringLiteral(" do item S, componente C");
            case Spoiled::StockUnit:
                return QStringLiteral(" na coluna ENGAITCD.AITCD_UNID_MEDIDA do item C");
            case Spoiled::Factor:
                break;
        }
        return named;
    };
    // The connections the runs read and write on: on PostgreSQL the server's own client
    // library and ODBC.
    std::vector<bool> odbc{false};
    if (testsupport::onPostgres() && !testsupport::nativeTurnedOff() &&
        platform::NativeConnection::available())
        odbc.push_back(true);
    const QStringList products{"A", "B", "S"};
    for (const bool throughOdbc : odbc)
        for (const char* type : {"P", "M"})
            for (const bool budgetStructure : {true, false})
                for (const Path path :
                     {Path::ItemStatements, Path::ItemWindow, Path::RangeStatements,
                      Path::RangeWindow, Path::RangeHeldEach, Path::RangeClosure}) {
                    const std::string where = std::string(type) +
                                              (budgetStructure ? " budget" : " engineering") +
                                              ", " + nameOf(path) + (throughOdbc ? ", ODBC" : "");
                    std::optional<testsupport::ScopedEnv> odbcOnly;
                    if (throughOdbc)
                        odbcOnly.emplace("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
                    // The line in G is read by S, and by A where its explosion opens S:
                    // by structure (P), not by the stock pass (M), which values S from stock.
                    const QStringList stopped = QLatin1String(type) == QLatin1String("P")
                                                    ? QStringList{"A", "S"}
                                                    : QStringList{"S"};
                    QStringList others;
                    for (const QString& p : products)
                        if (!stopped.contains(p)) others << p;
                    // What the untouched copy stores calculating the other products alone,
                    // and calculating them all with each factor a case counts as.
                    restore();
                    EXPECT_TRUE(run(path, type, budgetStructure, others).empty()) << where;
                    const std::vector<Stored> untouchedOthers = storedRows();
                    std::map<double, std::vector<Stored>> untouchedAll;
                    for (const double factor : {1.0, 0.001}) {
                        restore();
                        db().execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ? "
                                                    "WHERE AFCNV_UM_ORIGEM = 'G   '"),
                                     {factor});
                        EXPECT_TRUE(run(path, type, budgetStructure, products).empty()) << where;
                        untouchedAll[factor] = storedRows();
                    }
                    for (const FactorCase& c : cases) {
                        if (c.sqliteOnly && !db().isSqlite()) continue;
                        SCOPED_TRACE(where + ", factor " + c.name);
                        restore();
                        setFactor(c);
                        const std::vector<RunIssue> issues =
                            run(path, type, budgetStructure, products);
                        if (!*c.told) {
                            // Without a row, and at 0, the line is named once by each
                            // product whose explosion reads it, in a range as on its own.
                            std::vector<RunIssue> named;
                            const bool zero = QLatin1String(c.name) == QLatin1String("zero");
                            if (!c.valueSql || zero)
                                for (const QString& p : stopped)
                                    named.push_back(
                                        {IssueKind::NoUnitFactor, p,
                                         (zero
                                              ? QStringLiteral("Valor 0 na coluna "
                                                               "GRLAFCNV.AFCNV_FATOR do fator de "
                                                               "conversão")
                                              : QStringLiteral("Nenhum fator na tabela GRLAFCNV")) +
                                             QStringLiteral(" de G para KG do item S, componente "
                                                            "C: a quantidade é tomada como está") +
                                             common::UnitFactorMend(QStringLiteral("G"),
                                                                    QStringLiteral("KG"))});
                            // The one-item run of A stores S's budget too, which names it
                            // as a product of its own.
                            if (isItemPath(path) && named.size() == 2)
                                named.insert(named.begin() + 1, named.back());
                            EXPECT_EQ(issues, named);
                            calctest::ExpectStored(untouchedAll[c.countsAs], storedRows());
                            continue;
                        }
                        std::vector<RunIssue> expected;
                        for (const QString& p : stopped)
                            expected.push_back(
                                {IssueKind::InvalidNumber, p,
                                 QString::fromUtf8(c.told) + namedBy(c, budgetStructure)});
                        EXPECT_EQ(issues, expected);
                        // Nothing of the stopped products, each other product as untouched.
                        calctest::ExpectStored(untouchedOthers, storedRows());
                    }
                }
}

// A factor of the operation times (minutes to hours) taken as 1, stored as 0 or without
// its row, is named by each product whose operations it costs, once, on every path (the
// range run leaves the plan to the sequence then); the figures stored are those of a
// factor of 1. Two units alike need no row, and nothing is named.
TEST_F(UnitFactorTest, ATimeFactorTakenAsOneIsNamedByEachProductWhoseOperationsItCosts) {
    minutesToHours();
    const QStringList products{"A", "B", "S"};
    for (const calctest::TimeFactorSpoil& c : calctest::TimeFactorSpoils)
        for (const char* type : {"P", "M"})
            for (const Path path : {Path::ItemStatements, Path::ItemWindow, Path::RangeStatements,
                                    Path::RangeWindow, Path::RangeHeldEach, Path::RangeClosure}) {
                SCOPED_TRACE(std::string(c.name) + ", " + type + ", " + nameOf(path));
                minutesToHoursAgain();
                settings_ = LoadCostSettings(db(), "01");
                EXPECT_EQ(settings_.timeFactorTakenAsOne, QString());
                restore();
                EXPECT_TRUE(run(path, type, true, products).empty());
                const std::vector<Stored> asOne = storedRows();
                db().execute(QLatin1String(c.spoil));
                settings_ = LoadCostSettings(db(), "01");
                EXPECT_EQ(settings_.timeFactor, 1.0);
                restore();
                const std::vector<RunIssue> issues = run(path, type, true, products);
                // S's operations and B's: A costs S's by structure (P), not from stock (M).
                std::vector<RunIssue> expected;
                // The one-item run of A stores S's budget as well (P), which names it as a
                // product of its own.
                const bool structure = QLatin1String(type) == QLatin1String("P");
                if (*c.named)
                    for (const QString& p : products) {
                        if (structure || p != QLatin1String("A"))
                            expected.push_back(
                                {IssueKind::NoUnitFactor, p, QString::fromUtf8(c.named)});
                        if (structure && isItemPath(path) && p == QLatin1String("A"))
                            expected.push_back(
                                {IssueKind::NoUnitFactor, "S", QString::fromUtf8(c.named)});
                    }
                EXPECT_EQ(issues, expected);
                calctest::ExpectStored(asOne, storedRows());
            }
}

// The factor of the operation times (minutes to hours, GRLAFCNV) that takes a
// sub-centre's demand beyond any value the budget table holds is named by the value
// limit it causes, with its column and its two units; a value beyond it for any other
// reason (a rate) is told as before. The product stores nothing, the others go on.
TEST_F(UnitFactorTest, AValueTheTimeFactorTakesBeyondTheTableNamesTheFactor) {
    insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
           {"01", calctest::kUnit, "MIN ", "HR  "});
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
           {"MIN ", "HR  ", 0.0166666667});
    struct Case {
        const char* name;
        const char* factorSql;
        const char* rateSql;
        bool namesTheFactor;
        bool sqliteOnly = false;
    };
    const std::vector<Case> cases{
        {"the largest factor the column holds", "999999999", "4.25", true},
        {"a factor beyond any time", "1e308", "4.25", true, true},
        {"a rate beyond the table", "60", "99999999", false},
    };
    const QString limit =
        QStringLiteral("Valor orçado do item %1, componente 002, excede o permitido");
    const QString factorNamed = QStringLiteral(
        " pelo valor na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN "
        "para HR, que multiplica os tempos das operações");
    for (const Case& c : cases) {
        if (c.sqliteOnly && !db().isSqlite()) continue;
        db().execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ") +
                     QLatin1String(c.factorSql) +
                     QStringLiteral(" WHERE AFCNV_UM_ORIGEM = 'MIN '"));
        db().execute(QStringLiteral("UPDATE ORCATAXA SET ATAXA_VALOR_01 = ") +
                     QLatin1String(c.rateSql));
        settings_ = LoadCostSettings(db(), "01");
        for (const Path path : {Path::ItemStatements, Path::RangeStatements, Path::RangeWindow}) {
            SCOPED_TRACE(std::string(c.name) + ", " + nameOf(path));
            restore();
            CalculationRequest r = request("P", 1000);
            const QString dbKind = common::ctx().dbKind;
            RunResult result;
            if (path == Path::ItemStatements) {
                StatementInputs inputs(db(), "01", settings_.unit, dbKind);
                StatementBudgetWriter writer(db());
                result = CostEngine(settings_, inputs, writer)
                             .calculateItem(r, common::padTo("B", 16), "01");
            } else if (path == Path::RangeStatements) {
                StatementInputs inputs(db(), "01", settings_.unit, dbKind);
                StatementBudgetWriter writer(db());
                result = CostEngine(settings_, inputs, writer).calculateRange(r, {});
            } else {
                result = RunRange(db(), settings_, dbKind, r, {});
            }
            // B's own sheet line; S's, read by A and S.
            const QStringList stopped =
                path == Path::ItemStatements ? QStringList{"B"} : QStringList{"A", "B", "S"};
            std::vector<RunIssue> expected;
            for (const QString& p : stopped)
                expected.push_back({IssueKind::ValueLimit, p,
                                    limit.arg(p == QLatin1String("A") ? QStringLiteral("S") : p) +
                                        (c.namesTheFactor ? factorNamed : QString())});
            EXPECT_EQ(result.issues, expected);
            EXPECT_EQ(result.productsStored, 0);
            calctest::ExpectStored(before_, storedRows());
        }
    }
}

}  // namespace
