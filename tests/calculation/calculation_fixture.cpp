/*
 * Fills the master tables of a test database with a small factory, runs the cost engine on it and
 * reads back the budgets stored. Tests first describe products through the insert helpers, then
 * call engine(), then compare storedRows() with ExpectStored(). The helpers share fixed keys
 * (company, unit, revision "01") and pad codes to the width of their columns, so rows written by
 * different helpers refer to each other. Helpers that alter existing rows, such as typedInGrams()
 * and minutesToHoursAgain(), act only on what was inserted before them.
 */
#include "calculation_fixture.h"

#include <gtest/gtest.h>

#include "common/services/session.h"

using common::padTo;

namespace calctest {

namespace {

// The number is the outer loop and the element the inner one, so with eight elements the list has
// 24 names: ATRNS_VALOR_MAP_01 at index 0, ATRNS_VALOR_MAP_02 at 8 and ATRNS_VALOR_MAP_03 at 16.
// movement() relies on those positions.
QStringList movementValueColumns() {
    QStringList cols;
    for (int n = 1; n <= 3; ++n)
        for (const char* e : calculation::ElementNames)
            cols << QStringLiteral("ATRNS_VALOR_%1_0%2").arg(QLatin1String(e)).arg(n);
    return cols;
}

QString text(double v, int decimals) { return QString::number(v, 'f', decimals); }

}  // namespace

void CalculationFixture::SetUp() {
    DatabaseTest::SetUp();
    insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
           {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
    // The order of the currencies gives the v1, v2 and v3 of the other helpers their meaning: R$,
    // US$ and EUR.
    insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
           {"01", kUnit, "R$   ", "US$  ", "EUR  "});
    for (int i = 0; i < 8; ++i)
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", kUnit, calculation::ElementComponent(i),
                QLatin1String(calculation::ElementNames[i])});
    for (const auto& [code, type] : {std::pair{"F", "F"}, std::pair{"X", "X"}, std::pair{"C", "C"}})
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"}, {code, type, code});
}

// The item starts in family "FAM" and unit "PC"; a test that needs others updates the row
// afterwards. item("P1", "F") writes three rows, item("C1", "C") two.
void CalculationFixture::item(const QString& code, const QString& procedence) {
    insert("ENGAITCD",
           {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA"},
           {padTo(code, 16), code, padTo("FAM", 10), "PC  "});
    insert(
        "ENGAITDT",
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"},
        {"01", kUnit, padTo(code, 16), procedence, "01"});
    if (procedence != QLatin1String("C"))
        insert("ADMAPEST", {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"},
               {"01", kUnit, padTo(code, 16)});
}

void CalculationFixture::line(const QString& product, const QString& component, double quantity,
                              const QString& sequence, bool engineering) {
    // One counter serves all products of a test, so lines left without a sequence get "001", "002"
    // and so on in order of insertion. A sequence given by the caller does not advance it, so
    // mixing both ways in one product can repeat a number.
    const QString seq =
        sequence.isEmpty() ? QStringLiteral("%1").arg(++sequence_, 3, 10, QChar('0')) : sequence;
    // Each call writes one structure only; a product needed in both takes two calls.
    if (engineering)
        insert("ENGAESTE",
               {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                "AESTE_REV_COMP", "AESTE_QNT_UTIL", "AESTE_UM_PROJETO"},
               {padTo(product, 16), "01", seq, padTo(component, 16), "01", quantity, "PC  "});
    else
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade", "UnidProjeto"},
               {"01", kUnit, padTo(product, 16), "01", seq, padTo(component, 16), "01", quantity,
                "PC  "});
}

// The batch is a QVariant so that a test can also store NULL in it.
void CalculationFixture::sheet(const QString& item, const QString& subcentre, const QVariant& batch,
                               double execution, double setup, const QString& operation) {
    insert("FolhaOperOrc",
           {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao", "Subcentro",
            "LoteProducao", "Execucao", "Preparacao"},
           {"01", kUnit, padTo(item, 16), "01", operation, padTo(subcentre, 15), batch, execution,
            setup});
}

// Writes one component's rate for one period; a sub-centre with several components takes a call
// for each. The default period, the whole of 2024, covers the date that request() sets.
void CalculationFixture::rate(const QString& subcentre, const QString& component, double v1,
                              double v2, double v3, const QString& from, const QString& to) {
    insert("ORCATAXA",
           {"ATAXA_EMPRESA", "ATAXA_UNIDADE", "ATAXA_SUBCENTRO", "ATAXA_DATA_INICIO",
            "ATAXA_COMPONENTE", "ATAXA_DATA_FINAL", "ATAXA_VALOR_01", "ATAXA_VALOR_02",
            "ATAXA_VALOR_03"},
           {"01", kUnit, padTo(subcentre, 15), from, component, to, v1, v2, v3});
}

// The date goes into both the budget date and the last update, so a test can tell an untouched row
// from one written later.
void CalculationFixture::budget(const QString& type, const QString& item, const QString& date,
                                const QString& component, double quantity, double v1, double v2,
                                double v3) {
    insert("ORCAORCA",
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
            "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
            "AORCA_VALOR_UNI_03"},
           {type, padTo(item, 16), "01", date, component, date, quantity, v1, v2, v3});
}

void CalculationFixture::movement(const QString& item, const QString& date, const QString& time,
                                  const QString& sign, double quantity, double map1, double map2,
                                  double map3, const QString& document, const QString& number) {
    QStringList cols{"ATRNS_EMPRESA",   "ATRNS_UNIDADE",     "ATRNS_COD_ITEM",    "ATRNS_DATA",
                     "ATRNS_HORA",      "ATRNS_SINAL",       "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO",
                     "ATRNS_NUM_DOCUM", "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    // Location "ALM" and batch "L1" are the same in receipt() and productionReceipt(), so a
    // movement agrees with its receipt once document and number do. By default that holds for
    // receipt() ("NF", "1"); for a production receipt, pass its document and number here.
    QVariantList values{"01",     kUnit,    padTo(item, 16), date,  time, sign,
                        quantity, document, number,          "ALM", "L1"};
    const QStringList valueCols = movementValueColumns();
    for (int i = 0; i < valueCols.size(); ++i) {
        cols << valueCols[i];
        // Indexes 0, 8 and 16 are MAP in the first, second and third currency. They hold only
        // while there are eight elements with MAP first; another element would move the second and
        // third values to wrong columns.
        values << (i == 0 ? map1 : i == 8 ? map2 : i == 16 ? map3 : 0.0);
    }
    insert("ADMATRNS", cols, values);
}

void CalculationFixture::receipt(const QString& item, const QString& date, const QString& time,
                                 double quantity, const QString& document, const QString& number) {
    insert(
        "ADMANRTR",
        {"ANRTR_EMPRESA", "ANRTR_UNIDADE", "ANRTR_COD_ITEM", "ANRTR_DOCUMENTO", "ANRTR_NUM_DOCUM",
         "ANRTR_LOCALIZACAO", "ANRTR_LOTE", "ANRTR_DATA", "ANRTR_HORA", "ANRTR_QTD_ESTOQUE"},
        {"01", kUnit, padTo(item, 16), document, number, "ALM", "L1", date, time, quantity});
}

// The number has no default here, and the document defaults to "OP" instead of the "NF" of
// receipt().
void CalculationFixture::productionReceipt(const QString& item, const QString& date,
                                           const QString& time, double quantity,
                                           const QString& number, const QString& document) {
    insert(
        "CPRAOPTR",
        {"AOPTR_EMPRESA", "AOPTR_UNIDADE", "AOPTR_COD_ITEM", "AOPTR_DOCUMENTO", "AOPTR_NUM_DOCUM",
         "AOPTR_LOCALIZACAO", "AOPTR_LOTE", "AOPTR_DATA", "AOPTR_HORA", "AOPTR_QTD_ESTOQUE"},
        {"01", kUnit, padTo(item, 16), document, number, "ALM", "L1", date, time, quantity});
}

// With a factor of 1 a time keeps its number through the conversion, so results stay comparable
// when the factor is missing and times are taken as they are.
void CalculationFixture::minutesToHours() {
    insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
           {"01", kUnit, "MIN ", "HR  "});
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"}, {"MIN ", "HR  ", 1});
}

// Deleting before inserting works whether the spoil zeroed the factor row or removed it. The units
// are only updated, so minutesToHours() must have run before.
void CalculationFixture::minutesToHoursAgain() {
    db().execute(QStringLiteral("DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'MIN '"));
    insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"}, {"MIN ", "HR  ", 1});
    db().execute(QStringLiteral("UPDATE GRLAPPLN SET UM_DESTINO = 'HR  '"));
}

// Each statement expects the rows of minutesToHours(). The last one leaves the MIN to HR factor in
// place: the row that does not exist there is one from MIN to MIN.
const std::array<TimeFactorSpoil, 3> TimeFactorSpoils{{
    {"stored 0", "UPDATE GRLAFCNV SET AFCNV_FATOR = 0 WHERE AFCNV_UM_ORIGEM = 'MIN '",
     "Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN para HR dos "
     "tempos das operações: os tempos são tomados como estão"},
    {"no row", "DELETE FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'MIN '",
     "Nenhum fator na tabela GRLAFCNV de MIN para HR dos tempos das operações: os tempos "
     "são tomados como estão"},
    {"units alike, no row", "UPDATE GRLAPPLN SET UM_DESTINO = 'MIN '", ""},
}};

// Writes the note line and its values under the same note and line number, which tie the two rows
// together. Only MAP in the first currency gets a value; the rest are 0.
void CalculationFixture::noteLine(const QString& note, const QString& lineNo, const QString& item,
                                  double quantity, const QString& date, double map1) {
    insert("ADMANRMI",
           {"ANRMI_EMPRESA", "ANRMI_UNIDADE", "ANRMI_NUM_NRM", "ANRMI_LINHA_NRM", "ANRMI_COD_ITEM",
            "ANRMI_QTD_ACEITA", "ANRMI_DATA_CONF"},
           {"01", kUnit, note, lineNo, padTo(item, 16), quantity, date});
    QStringList cols{"ABENE_EMPRESA", "ABENE_UNIDADE", "ABENE_NUM_NRM", "ABENE_LINHA_NRM"};
    QVariantList values{"01", kUnit, note, lineNo};
    for (int n = 1; n <= 3; ++n)
        for (const char* e : calculation::ElementNames) {
            // These columns have no "_0" before the number (ABENE_VALOR_MAP1), unlike those of the
            // movements.
            cols << QStringLiteral("ABENE_VALOR_%1%2").arg(QLatin1String(e)).arg(n);
            values << (n == 1 && QLatin1String(e) == QLatin1String("MAP") ? map1 : 0.0);
        }
    insert("CSTABENE", cols, values);
}

void CalculationFixture::typedInGrams(const QString& component) {
    // The factor row serves every component in grams, so a second component must not insert it
    // again.
    if (db().read(QStringLiteral("SELECT 1 FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"))
            .isEmpty())
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {"G   ", "KG  ", 0.001});
    const QString code = padTo(component, 16);
    db().execute(
        QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'KG  ' WHERE AITCD_COD_ITEM = ?"),
        {code});
    db().execute(QStringLiteral("UPDATE EstruturaOrc SET Quantidade = Quantidade * 1000, "
                                "UnidProjeto = 'G   ' WHERE Componente = ?"),
                 {code});
    db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_QNT_UTIL = AESTE_QNT_UTIL * 1000, "
                                "AESTE_UM_PROJETO = 'G   ' WHERE AESTE_COD_COMP = ?"),
                 {code});
}

// Built on the first call and kept for the rest of the test. The settings are read at that moment,
// so changes to the cost parameters must come before it. The engine is declared after its inputs
// and writer, hence destroyed before them.
calculation::CostEngine& CalculationFixture::engine() {
    if (!engine_) {
        calculation::CostSettings settings = calculation::LoadCostSettings(db(), "01");
        // An EXPECT, because an ASSERT cannot be used in a function that returns a value; the test
        // goes on with the settings as loaded.
        EXPECT_TRUE(settings.message.isEmpty()) << settings.message.toStdString();
        inputs_ = std::make_unique<calculation::StatementInputs>(db(), "01", settings.unit,
                                                                 common::ctx().dbKind);
        writer_ = std::make_unique<calculation::StatementBudgetWriter>(db());
        engine_ = std::make_unique<calculation::CostEngine>(settings, *inputs_, *writer_);
    }
    return *engine_;
}

calculation::CalculationRequest CalculationFixture::request(const QString& type,
                                                            double quantity) const {
    calculation::CalculationRequest r;
    r.budgetType = type;
    // The same day as the default lastUpdate of Stored, so expected rows can leave that field out.
    r.budgetDate = QDate(2024, 6, 30);
    r.quantity = quantity;
    return r;
}

// Returns the whole table, including rows the test itself put there with budget(); those must be
// among the expected ones too.
std::vector<Stored> CalculationFixture::storedRows() {
    const platform::RowSet rows = db().read(QStringLiteral(
        "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
        "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03, "
        "AORCA_DT_ULT_ATUAL FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"));
    std::vector<Stored> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        auto t = [&](int c) { return rows.value(i, c).toString(); };
        auto n = [&](int c) { return rows.value(i, c).toDouble(); };
        // The indexes follow the order of the SELECT. The item loses its padding so that tests can
        // write "P1"; the other texts are compared as stored.
        out.push_back({t(0), t(1).trimmed(), t(2), t(3), t(4), n(5), n(6), n(7), n(8), t(9)});
    }
    return out;
}

void ExpectStored(const std::vector<Stored>& expected, const std::vector<Stored>& actual) {
    auto show = [](const Stored& s) {
        return QStringList{s.type,        s.item,        s.revision,
                           s.date,        s.component,   text(s.quantity, 3),
                           text(s.v1, 5), text(s.v2, 5), text(s.v3, 5),
                           s.lastUpdate}
            .join(u'|')
            .toStdString();
    };
    std::vector<std::string> e, a;
    for (const Stored& s : expected) e.push_back(show(s));
    for (const Stored& s : actual) a.push_back(show(s));
    // Sorting both sides makes the order of the rows irrelevant, while a missing, extra or
    // repeated row still fails.
    std::sort(e.begin(), e.end());
    std::sort(a.begin(), a.end());
    EXPECT_EQ(e, a);
}

}  // namespace calctest
