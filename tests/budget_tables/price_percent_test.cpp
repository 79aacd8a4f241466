/*
 * Checks the price percentages beneath their windows: the in-memory grid of index lines, the store
 * that reads and writes the lines of a family and price table, and the copy from one family to a
 * range of families. The tests share a fixture that prepares the registers and a store; they seed
 * rows, act, and compare the outcome with the stored rows, their date and user stamps and the lock
 * rows as literal text. What the store loads is handed to the grid by showStored, while the copy
 * works on the database without the store object.
 */
#include <gtest/gtest.h>

#include "budget_fixture.h"
#include "budget_tables/price_percent_copy.h"
#include "budget_tables/price_percent_store.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;

namespace {

// Stamps tell who wrote a row: the store writes as ADMIN, whereas rows seeded with priceRow carry
// another user unless the test names one, so an untouched row can be told from a rewritten one.
class PricePercentTest : public budgettest::BudgetFixture {
  protected:
    // The base set-up comes first because the registers and the store need its database.
    void SetUp() override {
        BudgetFixture::SetUp();
        priceRegisters();
        store_ = std::make_unique<PricePercentStore>(db(), "01", kUnit, "ADMIN");
    }

    PricePercentStore& store() { return *store_; }

    // DATAATUAL and MATRATUAL of the pair's rows as "line|date|user".
    QStringList stamps(const QString& family, const QString& table) {
        // The list keeps the order in which load returns the rows, so comparing it also pins the
        // order of the lines. Just the user is trimmed; line and date must match as loaded.
        QStringList out;
        for (const PriceLineRow& r : store().load({family, table}))
            out << r.line + "|" + r.lastUpdate + "|" + r.user.trimmed();
        return out;
    }

    std::unique_ptr<PricePercentStore> store_;
};

// ----- The grid

TEST_F(PricePercentTest, ALineHoldsAPercentageOrAnAddedValueNeverBoth) {
    PriceLineGrid grid;
    grid.load(db(), "01", kUnit);
    ASSERT_FALSE(grid.noLines());
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.line(0).description, QStringLiteral("Impostos"));

    // A refused entry must leave the cell as it was, which is why cellAfter is given for refusals
    // too.
    struct Case {
        int column;
        const char* typed;
        PriceValueVerdict verdict;
        const char* cellAfter;
    };
    // In the order typed, on line 01.
    const Case cases[] = {
        {PercentColumn, "-1", PriceValueVerdict::Invalid, "0"},
        {PercentColumn, "abc", PriceValueVerdict::Invalid, "0"},
        {PercentColumn, "1000", PriceValueVerdict::PercentTooLarge, "0"},
        {PercentColumn, "999,99", PriceValueVerdict::Ok, "999,99"},
        {PercentColumn, "10", PriceValueVerdict::Ok, "10"},
        {AddedValueColumn, "5", PriceValueVerdict::Both, "0"},
        // A zero is no value: taken beside the percentage.
        {AddedValueColumn, "0", PriceValueVerdict::Ok, "0"},
        {AddedValueColumn, "-1", PriceValueVerdict::Invalid, "0"},
    };
    // The cases build on each other in one grid: the added value 5 is refused as Both because the
    // percentage 10 was accepted just before it. A cell keeps the text as typed, 10 and not 10,00.
    for (const Case& c : cases) {
        EXPECT_EQ(grid.enterValue(0, c.column, c.typed), c.verdict) << c.typed;
        EXPECT_EQ(grid.cellText(0, c.column), QString::fromUtf8(c.cellAfter)) << c.typed;
    }
    // Emptied with Delete, the percentage no longer keeps the value out.
    grid.clearCell(0, PercentColumn);
    // This is the largest added value taken: ten digits and two decimals. The same number with a
    // third decimal 9 is refused on the next line of the grid.
    EXPECT_EQ(grid.enterValue(0, AddedValueColumn, "9999999999,99"), PriceValueVerdict::Ok);
    EXPECT_EQ(grid.enterValue(1, AddedValueColumn, "9999999999,999"),
              PriceValueVerdict::ValueTooLarge);
    EXPECT_EQ(grid.enterValue(0, PercentColumn, "0"), PriceValueVerdict::Ok);
    EXPECT_EQ(grid.enterValue(0, PercentColumn, "0,01"), PriceValueVerdict::Both);

    EXPECT_EQ(PriceValueMessage(PriceValueVerdict::Both),
              QStringLiteral("Informe o percentual ou o valor, não ambos. Verifique e corrija"));
    EXPECT_EQ(PriceValueMessage(PriceValueVerdict::PercentTooLarge),
              QStringLiteral("Percentual excede o permitido. Verifique e corrija"));
    EXPECT_EQ(PriceValueMessage(PriceValueVerdict::ValueTooLarge),
              QStringLiteral("Valor excede o permitido. Verifique e corrija"));

    // Two value columns: Enter moves from the percentage to the value, then on.
    EXPECT_EQ(CellAfterEnter({0, 0}, 3, 2), std::optional<ValueCell>(ValueCell{0, 1}));
    EXPECT_EQ(CellAfterEnter({0, 1}, 3, 2), std::optional<ValueCell>(ValueCell{1, 0}));
    // After the last cell of the last line there is nowhere to go, and the empty result lets the
    // caller choose what gets the focus.
    EXPECT_EQ(CellAfterEnter({2, 1}, 3, 2), std::nullopt);
    // Unlike Enter, the right arrow stays in the last column and does not move down a line.
    EXPECT_EQ(CellAfterArrow({0, 1}, ArrowKey::Right, 3, 2), (ValueCell{0, 1}));
}

TEST_F(PricePercentTest, AGridWithoutIndexLinesSaysSoAndTheLinesAreNotCutAtEight) {
    for (int i = 4; i <= 12; ++i)
        insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
               {"01", kUnit, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), "Linha"});
    PriceLineGrid grid;
    grid.load(db(), "01", kUnit);
    EXPECT_EQ(grid.rowCount(), 12);
    // The grid object is used again on purpose: loading a company without index lines must drop
    // the twelve rows held before.
    grid.load(db(), "02", kUnit);
    EXPECT_TRUE(grid.noLines());
    EXPECT_EQ(MissingPriceLinesMessage,
              QStringLiteral("Informações insuficientes para cadastramento. Verifique índices de "
                             "formação de Preço Venda"));
}

// ----- Checks and reads

TEST_F(PricePercentTest, FamiliesAndPriceTablesAreChecked) {
    EXPECT_EQ(store().findFamily("FAM1"), std::optional<QString>("Ventiladores"));
    EXPECT_FALSE(store().findFamily("NADA").has_value());
    EXPECT_EQ(store().findPriceTable("T1"), std::optional<QString>("Tabela um"));
    EXPECT_FALSE(store().findPriceTable("T9").has_value());
}

TEST_F(PricePercentTest, APairShowsItsLinesAndNavigationWraps) {
    priceRow("FAM1", "T1", "01", "R$", 10, 0);
    priceRow("FAM1", "T1", "03", "R$", 0, 25.5);
    priceRow("FAM1", "T1", "07", "R$", 1, 0);  // a line without a grid row
    priceRow("FAM2", "T2", "01", "US$", 5, 0, "20210101", "MARIA");

    PriceLineGrid grid;
    grid.load(db(), "01", kUnit);
    grid.showStored(store().load({"FAM1", "T1"}));
    EXPECT_EQ(grid.cellText(0, PercentColumn), QStringLiteral("10,00"));
    EXPECT_EQ(grid.cellText(2, AddedValueColumn), QStringLiteral("25,50"));
    EXPECT_EQ(grid.cellText(1, PercentColumn), QStringLiteral("0"));

    // Navigation returns the rows of a whole pair, so the first row is enough to name it. No rows
    // gives an empty string, which differs from any expected pair.
    auto pair = [](const std::vector<PriceLineRow>& rows) {
        return rows.empty() ? QString()
                            : rows.front().pair.family.trimmed() + "|" +
                                  rows.front().pair.priceTable.trimmed();
    };
    // With two pairs stored, next and previous both lead to the other one, so two of these four
    // steps pass over an end of the list.
    EXPECT_EQ(pair(store().next({"FAM1", "T1"})), QStringLiteral("FAM2|T2"));
    EXPECT_EQ(pair(store().next({"FAM2", "T2"})), QStringLiteral("FAM1|T1"));
    EXPECT_EQ(pair(store().previous({"FAM1", "T1"})), QStringLiteral("FAM2|T2"));
    EXPECT_EQ(pair(store().previous({"FAM2", "T2"})), QStringLiteral("FAM1|T1"));
    // A blank key sorts before the stored pairs, so next from it gives the first pair.
    EXPECT_EQ(pair(store().next({"", ""})), QStringLiteral("FAM1|T1"));

    // The browse grid: one row per pair, currency, date and user.
    priceRow("FAM1", "T2", "01", "R$", 1, 0, "20200101");
    priceRow("FAM1", "T2", "02", "R$", 2, 0, "20200202");
    const auto rows = store().browse();
    // FAM1 with T1 has three lines of one date, currency and user and gives one row; FAM1 with T2
    // was written on two dates and gives two; FAM2 gives the last: 1 + 2 + 1 = 4.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].familyDescription, QStringLiteral("Ventiladores"));
    EXPECT_EQ(rows[0].tableDescription, QStringLiteral("Tabela um"));
    EXPECT_EQ(rows[3].user, QStringLiteral("MARIA"));
    EXPECT_EQ(rows[3].currency, QStringLiteral("US$"));

    // Kind 3 narrows the list to families with stored percentages, here FAM1 and FAM2; kind 2
    // below lists all three.
    const common::LookupRequest f3 = FamilyLookup("01", kUnit, 3);
    EXPECT_EQ(db().read(f3.sql, f3.params).rowCount(), 2);
    const common::LookupRequest f2 = FamilyLookup("01", kUnit, 2);
    EXPECT_EQ(db().read(f2.sql, f2.params).rowCount(), 3);
    const common::LookupRequest t3 = PriceTableLookup("01", kUnit, true);
    EXPECT_EQ(db().read(t3.sql, t3.params).rowCount(), 2);
    const common::LookupRequest m = CurrencyLookup();
    EXPECT_EQ(db().read(m.sql, m.params).rowCount(), 2);

    // With no pair left, wrapping round finds nothing and the result is empty.
    db().execute(QStringLiteral("DELETE FROM PercFamPV"));
    EXPECT_TRUE(store().next({"FAM1", "T1"}).empty());
}

// ----- Writes

TEST_F(PricePercentTest, IncluirAlterarAndExcluirKeepOnePairWithOneCurrency) {
    const PricePair pair{"FAM1", "T1"};
    WriteResult r = store().include(pair, "R$", {{"01", 10, 0}, {"02", 0, 0}, {"03", 0, 7}});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|10.00|0.00", "FAM1|T1|03|R$|0.00|7.00"}));
    EXPECT_EQ(stamps("FAM1", "T1"),
              QStringList({"01|" + today() + "|ADMIN", "03|" + today() + "|ADMIN"}));
    // A pair already stored is not included twice.
    EXPECT_EQ(store().include(pair, "R$", {{"02", 1, 0}}).outcome, WriteOutcome::AlreadyExists);

    // Another program's row of a line the grid does not show, in another currency.
    priceRow("FAM1", "T1", "09", "US$", 3, 0, "20200101", "OUTRO");
    // Line 01 emptied, 02 new, 03 unchanged: currency R$ spreads to every row.
    r = store().alter(pair, "R$", {{"01", 0, 0}, {"02", 0, 4}, {"03", 0, 7}});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.deleted, 1);
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.updated, 0);
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|02|R$|0.00|4.00", "FAM1|T1|03|R$|0.00|7.00",
                                        "FAM1|T1|09|R$|3.00|0.00"}));
    EXPECT_TRUE(stamps("FAM1", "T1").contains("09|20200101|OUTRO"));

    // Only the currency changed: every shown row is rewritten with the date.
    db().execute(QStringLiteral("UPDATE PercFamPV SET DATAATUAL = '20200101'"));
    r = store().alter(pair, "US$", {{"01", 0, 0}, {"02", 0, 4}, {"03", 0, 7}});
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(stamps("FAM1", "T1"), QStringList({"02|" + today() + "|ADMIN",
                                                 "03|" + today() + "|ADMIN", "09|20200101|OUTRO"}));
    EXPECT_EQ(store().load(pair).back().currency, padTo("US$", 5));

    // Unchanged: nothing written.
    r = store().alter(pair, "US$", {{"01", 0, 0}, {"02", 0, 4}, {"03", 0, 7}});
    EXPECT_EQ(r.updated + r.inserted + r.deleted, 0);

    r = store().remove(pair);
    EXPECT_EQ(r.deleted, 3);
    EXPECT_TRUE(priceRows().isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(PricePercentTest, AFamilyInUseRefusesEveryWriteAndBadLinesAreRefused) {
    priceRow("FAM1", "T1", "01", "R$", 10, 0);
    // The lock is held on the family alone. That is why even the include for T2, a pair with no
    // rows, is refused below.
    lockedElsewhere("GRLAFAVE", padTo("FAM1", 10), "ERPQVORCFC");
    const QStringList before = priceRows();
    const WriteResult results[] = {
        store().include({"FAM1", "T2"}, "R$", {{"01", 1, 0}}),
        store().alter({"FAM1", "T1"}, "R$", {{"01", 0, 0}}),
        store().remove({"FAM1", "T1"}),
    };
    for (const WriteResult& r : results) {
        EXPECT_EQ(r.outcome, WriteOutcome::InUse);
        EXPECT_EQ(r.message, QStringLiteral("Família de Vendas em uso, tente mais tarde"));
    }
    EXPECT_EQ(priceRows(), before);
    // A refused write must leave the other user's lock in place and add none of its own.
    EXPECT_EQ(lockRows(), QStringList({"GRLAFAVE|FAM1|JOAO|ERPQVORCFC"}));

    struct Case {
        PriceLineEntry entry;
        const char* message;
    };
    const Case cases[] = {
        {{"01", 1, 1}, "Informe o percentual ou o valor, não ambos. Verifique e corrija"},
        {{"01", 1000, 0}, "Percentual excede o permitido. Verifique e corrija"},
        {{"01", 0, 99999999999}, "Valor excede o permitido. Verifique e corrija"},
        {{"01", -1, 0}, "Valor inválido. Verifique e corrija"},
    };
    // FAM2 is not locked, so these refusals come from the line values and not from the lock.
    for (const Case& c : cases) {
        const WriteResult r = store().include({"FAM2", "T1"}, "R$", {c.entry});
        EXPECT_EQ(r.outcome, WriteOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(priceRows(), before);
}

// ----- The copy

TEST_F(PricePercentTest, TheCopyAddsMissingLinesAndNeverOverwrites) {
    priceRow("FAM1", "T1", "01", "R$", 10, 0);
    priceRow("FAM1", "T1", "02", "US$", 0, 5);
    priceRow("FAM1", "T2", "01", "R$", 12, 0);
    priceRow("FAM2", "T1", "01", "US$", 99, 0, "20200101", "OUTRO");

    // A blank start and an end of Z characters take in all three families, the source FAM1 among
    // them.
    const PriceCopyResult r =
        CopyPricePercentages(db(), "01", kUnit, "ADMIN", {"FAM1", "", "ZZZZZZZZZZ"});
    EXPECT_EQ(r.outcome, PriceCopyOutcome::Copied);
    // Three source lines offered to three families make nine, and copied plus kept must add up to
    // that: 5 + 4.
    EXPECT_EQ(r.copied, 5);  // FAM2: T1/02 and T2/01; FAM3: all three
    EXPECT_EQ(r.kept, 4);    // FAM1's own three and FAM2's T1/01
    EXPECT_EQ(r.message, QStringLiteral("Percentuais copiados: 5. Percentuais mantidos por já "
                                        "existirem: 4."));
    // The currency travels with its line, so FAM3 receives T1 in both R$ and US$, just as FAM1 has
    // it.
    EXPECT_EQ(priceRows(), QStringList({"FAM1|T1|01|R$|10.00|0.00", "FAM1|T1|02|US$|0.00|5.00",
                                        "FAM1|T2|01|R$|12.00|0.00", "FAM2|T1|01|US$|99.00|0.00",
                                        "FAM2|T1|02|US$|0.00|5.00", "FAM2|T2|01|R$|12.00|0.00",
                                        "FAM3|T1|01|R$|10.00|0.00", "FAM3|T1|02|US$|0.00|5.00",
                                        "FAM3|T2|01|R$|12.00|0.00"}));
    // Copied rows bear the day and user of the copy, not those of the source rows.
    EXPECT_EQ(stamps("FAM3", "T1"),
              QStringList({"01|" + today() + "|ADMIN", "02|" + today() + "|ADMIN"}));
    EXPECT_EQ(stamps("FAM2", "T1").first(), QStringLiteral("01|20200101|OUTRO"));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(PricePercentTest, ACopyMeetingAFamilyInUseWritesNothingAndLeavesNoLock) {
    priceRow("FAM1", "T1", "01", "R$", 10, 0);
    // The locked family is the last of the range, so the copy must also leave nothing behind for
    // FAM1 and FAM2, which sort before it.
    lockedElsewhere("GRLAFAVE", padTo("FAM3", 10), "ERPQVORCF");
    const QStringList before = priceRows();
    PriceCopyResult r = CopyPricePercentages(db(), "01", kUnit, "ADMIN", {"FAM1", "FAM2", "FAM3"});
    EXPECT_EQ(r.outcome, PriceCopyOutcome::InUse);
    EXPECT_EQ(r.message, QStringLiteral("Família de Vendas em uso, tente mais tarde"));
    EXPECT_EQ(priceRows(), before);
    EXPECT_EQ(lockRows(), QStringList({"GRLAFAVE|FAM3|JOAO|ERPQVORCF"}));

    EXPECT_EQ(CheckPriceCopyRange("FAM2", "FAM1"),
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."));
    QString from, to;
    // The check also hands back the codes it will use: the apostrophe becomes a blank, the start
    // is padded to ten characters and the twelve Z are cut to ten.
    EXPECT_TRUE(CheckPriceCopyRange("FAM'1", "ZZZZZZZZZZZZ", &from, &to).isEmpty());
    EXPECT_EQ(from, padTo("FAM 1", 10));
    EXPECT_EQ(to, QStringLiteral("ZZZZZZZZZZ"));

    r = CopyPricePercentages(db(), "01", kUnit, "ADMIN", {"FAM1", "X", "Y"});
    EXPECT_EQ(r.outcome, PriceCopyOutcome::NoFamilies);
    EXPECT_EQ(r.message, QStringLiteral("Não existem Famílias de Vendas a serem tratadas no "
                                        "intervalo informado."));
    // FAM2 has no percentages to give. The range stops before the locked FAM3, so the outcome
    // cannot be InUse.
    r = CopyPricePercentages(db(), "01", kUnit, "ADMIN", {"FAM2", "FAM1", "FAM2"});
    EXPECT_EQ(r.outcome, PriceCopyOutcome::NoSource);
    EXPECT_EQ(priceRows(), before);
    EXPECT_EQ(lockRows(), QStringList({"GRLAFAVE|FAM3|JOAO|ERPQVORCF"}));
}

}  // namespace
