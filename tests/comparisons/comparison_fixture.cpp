/*
 * Seeds the database rows the cost comparison tests read and builds the text their grid checks
 * expect. The helpers write company 01 and one shared unit, pad item codes to 16 characters, and
 * lay out element costs through one routine, so stock moves and production orders take values in
 * the same form. An invoice is written as its own rows first and then as a stock issue under the
 * same number.
 */
#include "comparison_fixture.h"

#include "common/services/session.h"

using common::padTo;

namespace comparisontest {

namespace {

// The position here is the key callers use in ElementRows, so reordering the list would move their
// amounts to other columns.
const char* const Elements[] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};

// The 24 value columns with a prefix and the values given (0 elsewhere).
void addValues(QStringList& columns, QVariantList& values, const QString& prefix,
               const ElementRows& rows) {
    // Names and values are appended in step, 24 of each. An entry {1, {50, 10, 5}} fills MOD_01,
    // MOD_02 and MOD_03 with 50, 10 and 5; a key outside 0 to 7 is silently ignored.
    for (int n = 0; n < 3; ++n)
        for (int k = 0; k < 8; ++k) {
            columns << prefix + QString::fromLatin1(Elements[k]) +
                           QStringLiteral("_0%1").arg(n + 1);
            const auto found = rows.find(k);
            values << (found == rows.end() ? 0.0 : found->second[n]);
        }
}

}  // namespace

void ComparisonFixture::SetUp() {
    ReportFixture::SetUp();
    // Code 009 has no counterpart in Elements, so a budget on it finds no average to compare with.
    for (const auto& [code, name] :
         {std::pair{"004", "BEN"}, std::pair{"005", "CEP"}, std::pair{"006", "CEI"},
          std::pair{"007", "CGQ"}, std::pair{"008", "DBD"}, std::pair{"009", "EMB"}})
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", reporttest::kUnit, code, name});
}

void ComparisonFixture::stockMove(const QString& item, const QString& date, const QString& sign,
                                  double quantity, const ElementRows& values,
                                  const QString& document, const QString& number) {
    QStringList columns = {"ATRNS_EMPRESA",     "ATRNS_UNIDADE",   "ATRNS_COD_ITEM",
                           "ATRNS_DATA",        "ATRNS_HORA",      "ATRNS_SINAL",
                           "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM",
                           "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    QVariantList row = {"01",        reporttest::kUnit,      padTo(item, 16), date,   "08:00:00",
                        sign,        stored(sign, quantity), document,        number, "ALM01",
                        "L" + number};
    // The values are const, so a copy takes the sign treatment. Quantity and amounts both go
    // through stored() with the same sign, which keeps them consistent when a test changes how
    // issues are stored.
    ElementRows storedValues = values;
    for (auto& [element, perCurrency] : storedValues)
        for (double& v : perCurrency) v = stored(sign, v);
    addValues(columns, row, QStringLiteral("ATRNS_VALOR_"), storedValues);
    insert("ADMATRNS", columns, row);
}

// The order and its costs are two rows tied by the number. Amounts go in as given, without
// stored(), and the quantity produced also serves as the quantity to make.
void ComparisonFixture::productionOrder(const QString& number, const QString& item,
                                        const QString& revision, const QString& closed,
                                        const QString& finished, double produced,
                                        const ElementRows& values) {
    insert("CPRAOPSF",
           {"AOPSF_EMPRESA", "AOPSF_UNIDADE", "AOPSF_NUM_OP", "AOPSF_COD_ITEM", "AOPSF_REVISAO",
            "AOPSF_QTD_FABRICAR", "AOPSF_QTD_FABRICAD", "AOPSF_DATA_EFET", "AOPSF_DATA_ENC",
            "AOPSF_DATA_TER"},
           {"01", reporttest::kUnit, number, padTo(item, 16), revision, produced, produced,
            "20240101", closed, finished});
    QStringList columns = {"ACOPS_EMPRESA", "ACOPS_UNIDADE", "ACOPS_NUM_OP"};
    QVariantList row = {"01", reporttest::kUnit, number};
    addValues(columns, row, QStringLiteral("ACOPS_VALOR_"), values);
    insert("CSTACOPS", columns, row);
}

void ComparisonFixture::issueInvoice(const QString& number, const QString& item,
                                     const QString& date, double quantity,
                                     const ElementRows& values) {
    insert("VNDANFCD",
           {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_TIPO_NOTA", "ANFCD_NUM_NOTA",
            "ANFCD_FLAG_NOTA", "ANFCD_DATA_EMISSAO", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE"},
           {"01", reporttest::kUnit, "S", number, "K", date, "C", "00001"});
    insert(
        "VNDANFLN",
        {"ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_TIPO_NOTA", "ANFLN_NUM_NOTA", "ANFLN_LINHA_NOTA",
         "ANFLN_PRODUTO", "ANFLN_REVISAO", "ANFLN_VALOR_LINHA", "ANFLN_QTD_ENTR"},
        {"01", reporttest::kUnit, "S", number, "0001", padTo(item, 16), "01", 100.0, quantity});
    insert("VNDANFTR",
           {"ANFTR_EMPRESA", "ANFTR_UNIDADE", "ANFTR_TIPO_NOTA", "ANFTR_NUM_NOTA",
            "ANFTR_LINHA_NOTA", "ANFTR_COD_ITEM", "ANFTR_DATA", "ANFTR_DOCUMENTO",
            "ANFTR_NUM_DOCUM", "ANFTR_LOCALIZACAO", "ANFTR_LOTE"},
           {"01", reporttest::kUnit, "S", number, "0001", padTo(item, 16), date, "NF", number,
            "ALM01", "L" + number});
    // Document, number and item match the trace row above, and stockMove derives the same location
    // and lot, so the invoice line can be tied to its issue.
    stockMove(item, date, QStringLiteral("-"), quantity, values, QStringLiteral("NF"), number);
}

// Columns run from 0 to 18 and a repeated one keeps its last text. An empty list gives 18 bars,
// the blank row.
QString GridRow(std::initializer_list<std::pair<int, QString>> cells) {
    QStringList out(19, QString());
    for (const auto& [c, text] : cells) out[c] = text;
    return out.join(u'|');
}

}  // namespace comparisontest
