// The budget tables' widget-free library on its own, as the reports, the price tables
// and the comparisons link it: the pick lists of the price-formation percentages, each
// offering only what has lines in the company and unit asked.
#include <gtest/gtest.h>

#include "budget_tables/percent_lookups.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "support/test_database.h"

using common::padTo;

namespace {

const QString kUnit = padTo(QStringLiteral("01"), 8);
const QString kOtherUnit = padTo(QStringLiteral("0002"), 8);

class BudgetStore : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Families of one to ten characters; "SEM" has no lines anywhere, "OUTRA" only
        // in the other unit.
        for (const auto& [code, name] :
             {std::pair{"F", "Fornos"}, std::pair{"FAMILIA-10", "Dez letras"},
              std::pair{"SEM", "Sem linhas"}, std::pair{"OUTRA", "Outra unidade"}})
            insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo(code, 10), name});
        // The price tables and index lines are the unit's: T1 and line 01 in both units
        // under their own names, T3 and line 02 without lines in this unit.
        for (const auto& [unit, code, name] :
             {std::tuple{kUnit, "T1", "Tabela um"}, std::tuple{kUnit, "T2345", "Cinco"},
              std::tuple{kUnit, "T3", "Sem linhas"}, std::tuple{kOtherUnit, "T1", "Outra T1"}})
            insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
                   {"01", unit, padTo(code, 5), name});
        for (const auto& [unit, code, name] :
             {std::tuple{kUnit, "01", "Impostos"}, std::tuple{kUnit, "02", "Margem"},
              std::tuple{kUnit, "03", "Frete"}, std::tuple{kOtherUnit, "01", "Outros impostos"},
              std::tuple{kOtherUnit, "04", "Comissão"}})
            insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
                   {"01", unit, code, name});
        line(kUnit, "F", "T1", "01");
        line(kUnit, "FAMILIA-10", "T2345", "03");
        line(kUnit, "FAMILIA-10", "T1", "01");
        line(kOtherUnit, "OUTRA", "T1", "04");
        line(kOtherUnit, "OUTRA", "T1", "01");
        // Lines of the other unit under a table and an index line that this unit has
        // without lines of its own.
        line(kOtherUnit, "OUTRA", "T3", "02");
    }

    void line(const QString& unit, const QString& family, const QString& table,
              const QString& indexLine) {
        insert("PercFamPV",
               {"EMPRESA", "UNIDADE", "FAMILIA", "TABELA_PRECO", "LINHA", "MOEDA", "PERCPRECO",
                "VALADICIONAL"},
               {"01", unit, padTo(family, 10), padTo(table, 5), indexLine, padTo("R$", 5), 1.5, 0});
    }

    // "code name" per row, in the order listed.
    QStringList listed(const common::LookupRequest& r) {
        const platform::RowSet rows = db().read(r.sql, r.params);
        QStringList out;
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.value(i, 0).toString().trimmed() + u' ' +
                       rows.value(i, 1).toString().trimmed();
        return out;
    }
};

TEST_F(BudgetStore, PercentPickListsOfferWhatHasLinesInTheCompanyAndUnit) {
    const struct {
        const char* what;
        common::LookupRequest (*lookup)(const QString&, const QString&);
        const char* caption;
        QStringList unit;
        QStringList otherUnit;
    } cases[] = {
        {"families",
         &budget_tables::PercentFamilyLookup,
         "Selecione uma Família de Vendas",
         {"F Fornos", "FAMILIA-10 Dez letras"},
         {"OUTRA Outra unidade"}},
        {"price tables",
         &budget_tables::PercentTableLookup,
         "Selecione uma Tabela de Preços",
         {"T1 Tabela um", "T2345 Cinco"},
         {"T1 Outra T1"}},
        {"index lines",
         &budget_tables::PercentLineLookup,
         "Selecione um Índice de Preço",
         {"01 Impostos", "03 Frete"},
         {"01 Outros impostos", "04 Comissão"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lookup("01", kUnit).caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(listed(c.lookup("01", kUnit)), c.unit);
        // The unit as the session holds it or as typed: filled to its width alike.
        EXPECT_EQ(listed(c.lookup("01", QStringLiteral("0002"))), c.otherUnit);
        EXPECT_TRUE(listed(c.lookup("02", kUnit)).isEmpty());
    }
}

}  // namespace
