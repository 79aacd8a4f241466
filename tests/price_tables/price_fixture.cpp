/*
 * Lays down the data that price table tests start from and gives them helpers to add budgets and
 * prices and to read prices back as text. Rows share one company and unit, and codes are padded to
 * the column width when written or searched for and trimmed when read, so tests can use the short
 * codes.
 */
#include "price_fixture.h"

#include "common/services/text.h"

using common::padTo;

namespace pricetest {

void PriceFixture::SetUp() {
    ReportFixture::SetUp();
    item(QStringLiteral("P1"), QStringLiteral("FA"), QStringLiteral("MA"));
    item(QStringLiteral("P2"), QStringLiteral("FA"), QStringLiteral("MA"), QStringLiteral("01"),
         QStringLiteral("IN"));
    // P9 is the item under FB, for which no percentages are entered below.
    item(QStringLiteral("P9"), QStringLiteral("FB"), QStringLiteral("MA"));
    percent(QStringLiteral("FA"), QStringLiteral("TB1"), QStringLiteral("01"), QStringLiteral("R$"),
            10, 0);
    percent(QStringLiteral("FA"), QStringLiteral("TB1"), QStringLiteral("02"), QStringLiteral("R$"),
            5, 0);
    percent(QStringLiteral("FA"), QStringLiteral("TB1"), QStringLiteral("03"), QStringLiteral("R$"),
            0, 8);
    // The codes are already five characters wide, matching what price() stores through
    // padTo(currency, 5).
    for (const auto& [code, name] :
         {std::pair{"R$   ", "Real"}, std::pair{"US$  ", "Dolar"}, std::pair{"EUR  ", "Euro"}})
        insert("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"}, {code, name});
    // US$ has two rates, 5.0 and from June 6.0, so the date chosen shows in a converted value; R$
    // has none.
    for (const auto& [code, date, rate] :
         {std::tuple{"US$  ", "20240101", 5.0}, std::tuple{"US$  ", "20240601", 6.0},
          std::tuple{"EUR  ", "20240101", 4.0}})
        insert("GRLACOTA", {"ACOTA_MOEDA_COTA", "ACOTA_DATA_COTA", "ACOTA_VALOR_COTA"},
               {code, date, rate});
}

void PriceFixture::unitBudget(const QString& type, const QString& item, const QString& revision,
                              const QString& date, double c1, double c2, double c3) {
    // Three quarters of the unit cost in MAP, one quarter in MOD, for 2 units.
    budget(type, item, revision, date, QStringLiteral("001"), 2, c1 * 1.5, c2 * 1.5, c3 * 1.5);
    // With c1 = 100 the rows hold 150 and 50, together 200 for 2 units, which is 100 a unit again.
    budget(type, item, revision, date, QStringLiteral("002"), 2, c1 * 0.5, c2 * 0.5, c3 * 0.5);
}

// Periods are not compared with rows already there, so a test can set up overlapping ones as far
// as the table accepts them.
void PriceFixture::price(const QString& table, const QString& item, const QString& from,
                         const QString& to, const QString& currency, double value) {
    insert("VNDATITM",
           {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO",
            "ATITM_DATA_INICIAL", "ATITM_DATA_FIN", "ATITM_MOEDA", "ATITM_VALOR"},
           {"01", kUnit, padTo(item, 16), padTo(table, 5), from, to, padTo(currency, 5), value});
}

// Gives one line per price, such as "P1|20240101|20241231|R$|12.50", sorted by item and start date
// so that a whole list can be compared; a table without prices gives an empty list.
QStringList PriceFixture::priceList(const QString& table) {
    const platform::RowSet rows = db().read(
        QStringLiteral("SELECT ATITM_COD_ITEM, ATITM_DATA_INICIAL, ATITM_DATA_FIN, ATITM_MOEDA, "
                       "ATITM_VALOR FROM VNDATITM WHERE ATITM_EMPRESA = '01' AND ATITM_UNIDADE = ? "
                       "AND ATITM_TABELA_PRECO = ? ORDER BY ATITM_COD_ITEM, ATITM_DATA_INICIAL"),
        {kUnit, padTo(table, 5)});
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(rows.value(r, 0).toString().trimmed(), rows.value(r, 1).toString(),
                        rows.value(r, 2).toString(), rows.value(r, 3).toString().trimmed(),
                        QString::number(rows.value(r, 4).toDouble(), 'f', 2));
    return out;
}

}  // namespace pricetest
