// Every read of a number or code that a figure is made from (shown, printed, exported or
// stored), held to what docs/reads.md says it gives when the value is no value: a NULL, a
// value that is no number (a text on SQLite, NaN on PostgreSQL) or its row gone. Each row
// of the table spoils the demo's rows so, then drives every registered window as a user
// gets a result from it: a window whose result, boxes or writes change reads it, and must
// be one the row names, giving what the row says:
// - a failure: one box naming the table's column and the row, no result shown, nothing
//   written; mended, the same button gives what the untouched demo gives;
// - left out: the result of the untouched demo with what was made from the value left out
//   (rows gone, cells blank), one box naming it;
// - a default: what the window gives with the default value stored in its place, its
//   run's "Ocorrências" naming it where the row says so.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

#include "calculation/run_issues_window.h"
#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "common/services/read_checks.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "reads_list.h"
#include "statement_columns.h"
#include "support/test_database.h"
#include "support/window_driver.h"
#include "window_drive.h"

namespace {

// The ways a value read can be no value.
enum class Bad {
    Null,
    // A value that is no number, as each database keeps one: a text on SQLite, NaN in
    // PostgreSQL's NUMERIC.
    NoNumber,
    // A value that must be above 0, stored as 0.
    Zero,
    // A text left empty.
    Blank,
    // The rows gone.
    Gone,
};

// Unchanged: a column that decides no figure; the window gives the same figures, rows
// and boxes.
enum class Gives { Failure, LeftOut, Default, Stopped, Unchanged };

// What the windows `forms` give. Stopped: a calculation run stops the product that
// reads it, its "Ocorrências" naming it, and stores the rest.
struct Outcome {
    Gives gives;
    std::vector<const char*> forms;
    // A default: the value the window takes the bad one as (SQL), or what stands in for
    // the row ("column = value, ..."); and whether the window names it (its run's
    // "Ocorrências", an inquiry's notes).
    const char* defaultSql = nullptr;
    bool noted = false;
    // A default that is what the window gives with the rows gone.
    bool asWithoutTheRow = false;
    // The window shows as many rows as on the untouched demo (a value "shown blank"); or,
    // where it leaves out, the rows made from the value are left out, not their cells.
    bool keepsRows = false;
    bool rowsGone = false;
};

struct FigureRead {
    const char* name;  // the test's name
    const char* table;
    const char* column;  // for Bad::Gone, the column a default stands in (the box names the table)
    const char* rows;    // the demo's rows spoiled: a condition on the table
    Bad bad;
    // What a box names of the row (each text must stand in it).
    std::vector<const char*> named;
    std::vector<Outcome> outcomes;
    // A button each of these windows has clicked before the user's typing: the option
    // under which it reads the value.
    std::vector<std::pair<const char*, const char*>> ticks = {};
    // Only the windows the outcomes name are driven: those of a line of docs/reads.md,
    // which names every window that reads the column (ReadColumns).
    bool namedWindowsOnly = false;
    // A column that decides no figure: every window whose statements name it is driven,
    // and gives what it gives on the untouched demo but for the texts it shows.
    bool noFigure = false;
};

void PrintTo(const FigureRead& read, std::ostream* out) { *out << read.name; }

const QString SourceDir = QStringLiteral(CUSTO_SOURCE_DIR);

const frametest::Schema& TheSchema() {
    static const frametest::Schema schema(SourceDir + QStringLiteral("/db/schema.sql"));
    return schema;
}

const std::vector<frametest::ListLine>& TheList() {
    static const std::vector<frametest::ListLine> list =
        frametest::ReadsList(SourceDir + QStringLiteral("/docs/reads.md"), TheSchema());
    return list;
}

// A window whose rows show the moment they were read (the connections' list): it reads
// no figure, and its result changes with the clock.
const char* const ClockWindows[] = {"frmConTabCon"};

// The boxes of `given` that `before` did not show, each of those counted once.
QStringList newBoxes(QStringList given, const QStringList& before) {
    for (const QString& box : before) given.removeOne(box);
    return given;
}

// The demo's rows a case spoils.
#define VENT100_JUNE_BUDGET                                                               \
    "AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'VENT-100        ' AND AORCA_REV_ITEM = '02' " \
    "AND AORCA_COMPONENTE = '001'"
// Every budget but the screw's and those of type U, which the readjustment still shows.
#define BUDGETS_BUT_THE_SCREWS "AORCA_COD_ITEM <> 'PARAF-M4        ' AND AORCA_TIPO <> 'U'"
#define SCREW_STANDARD_COST "AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'PARAF-M4        '"
#define ASSEMBLY_RATE                                                                              \
    "ATAXA_SUBCENTRO = 'MONTAGEM       ' AND ATAXA_DATA_INICIO = '20240101' AND ATAXA_COMPONENTE " \
    "= '002'"
#define FAN_SCREWS "Produto = 'VENT-100        ' AND RevProd = '02' AND Sequencia = '003'"
#define FAN_ENGINEERING_SCREWS                                                                   \
    "AESTE_COD_PRODUTO = 'VENT-100        ' AND AESTE_REV_PRODUTO = '02' AND AESTE_SEQUENCIA = " \
    "'003'"
#define FAN_ASSEMBLY "CodigoItem = 'VENT-100        ' AND RevItem = '02' AND Operacao = '00010'"
#define BLADE_ENGINEERING_MOULDING "AFOSC_COD_ITEM = 'HELICE-30       '"
#define MOTOR_ISSUED_TO_ORDER "ATRNS_COD_ITEM = 'MOTOR-01        ' AND ATRNS_DOCUMENTO = 'RQ'"
#define MOTOR_INVOICED "ATRNS_COD_ITEM = 'MOTOR-01        ' AND ATRNS_DOCUMENTO = 'NF'"
#define FAN_RECEIVED "ATRNS_COD_ITEM = 'VENT-100        '"
#define MOTOR_ORDER "AOPSF_NUM_OP = '0000000065'"
#define FAN_ORDER "AOPSF_NUM_OP = '0000000080'"
#define MOTOR_AND_FAN_ORDERS "AOPSF_NUM_OP IN ('0000000065', '0000000080')"
#define MOTOR_ORDER_COST "ACOPS_NUM_OP = '0000000065'"
#define MOTOR_CONSUMED "OP = '0000000080' AND COD_ITEM = 'MOTOR-01        '"
#define MOTOR_INVOICE_LINE "ANFLN_NUM_NOTA = '0000004505' AND ANFLN_LINHA_NOTA = '0001'"
#define MOTOR_ORDER_LINE "APEPC_PEDIDO = '0000000702' AND APEPC_LINHA = '0001'"
#define MOTOR_PRICE "ATITM_COD_ITEM = 'MOTOR-01        '"
#define GRAMS_TO_KILOS "AFCNV_UM_ORIGEM = 'G   ' AND AFCNV_UM_DESTINO = 'KG  '"
#define MINUTES_TO_HOURS "AFCNV_UM_ORIGEM = 'MIN ' AND AFCNV_UM_DESTINO = 'HR  '"
#define DOLLAR_OF_JUNE "ACOTA_MOEDA_COTA = 'US$  ' AND ACOTA_DATA_COTA = '20240603'"
#define CAPACITOR_PLANNING "APEST_COD_ITEM = 'CAPAC-2UF       '"

// The windows' options under which they read another source.
#define PRODUCTION_ORDERS \
    { "frmConQvOrcCs", "OptTipoOper(0)" }
#define ENGINEERING_STRUCTURE \
    { "frmConQvEst", "chkEstruturaOrc" }
#define ENGINEERING_SHEET \
    { "frmConQvFop", "chkFolhaOrc" }
// The runs and cost inquiries costing by the engineering sheet.
#define ENGINEERING_SHEET_COSTED                                                           \
    {"frmMovQvCor", "chkFOOrc"}, {"frmMovQvCoU", "chkFOOrc"}, {"frmConQvCor", "chkFOOrc"}, \
        {"frmConQvCPro", "chkFOOrc"}, {                                                    \
        "frmConQvCPre", "chkFOOrc"                                                         \
    }

// Who reads a budget of the fans as a figure, and what each gives.
#define BUDGET_READERS                                                                          \
    {Gives::LeftOut, {"frmConQvTOrcItem", "frmConQvOrcFV", "frmMovQvRItem"}}, {                 \
        Gives::Failure, {                                                                       \
            "frmConQvOrcAP", "frmConQvTOrcEstq", "frmConQvOrcCM", "frmConQvCoC", "frmConQvCoF", \
                "frmConQvOrcCF", "frmConQvOrcCP"                                                \
        }                                                                                       \
    }
// Who reads a purchased item's standard cost, and what each gives.
#define STANDARD_COST_READERS                                              \
    {Gives::Stopped, {"frmMovQvCor", "frmMovQvCoU"}},                      \
        {Gives::Failure, {"frmConQvCor", "frmConQvCoC", "frmConQvCoF"}}, { \
        Gives::LeftOut, { "frmConQvOrcCC" }                                \
    }
// The calculation's numbers costed as they stand: a NULL as 0, named.
#define COSTED_AS_ZERO(...) \
    { Gives::Default, {__VA_ARGS__}, "0", true }
#define RUNS "frmMovQvCor", "frmMovQvCoU"
#define COST_INQUIRIES "frmConQvCor", "frmConQvCPro", "frmConQvCPre"
// Who converts with a unit factor of a structure line, and who with an exchange rate.
#define UNIT_FACTOR_READERS                                              \
    {Gives::Stopped, {RUNS}}, {                                          \
        Gives::Failure, { "frmConQvCor", "frmConQvCPre", "frmConQvCoF" } \
    }
#define RATE_READERS "frmConQvOrcFV", "frmConQvOrcCP", "frmConQvOrcPM"
// The runs on a stock base, which read the stock records ("@n": the type's entry).
#define AVERAGE_COST_RUNS \
    {"frmMovQvCor", "@0"}, { "frmMovQvCoU", "@0" }
// The last cost at the end of June, after the production receipts of the motor and the
// blade.
#define LAST_COST_RUNS \
    {"frmMovQvCor", "@2:30062024"}, { "frmMovQvCoU", "@2:30062024" }
#define LAST_ENTRY_RUNS \
    {"frmMovQvCor", "@3"}, { "frmMovQvCoU", "@3" }
// What the runs on a stock base give: a record whose figure is NULL is passed over, as
// without the row; one that is no number stops the product.
#define STOCK_RECORD_NULL \
    { Gives::Default, {RUNS}, nullptr, false, true }
#define STOCK_RECORD_NO_NUMBER   \
    {                            \
        Gives::Stopped, { RUNS } \
    }

const std::vector<FigureRead>& TheReads() {
    static const std::vector<FigureRead> reads = {
        // The budgets.
        {"BudgetValueNull",
         "ORCAORCA",
         "AORCA_VALOR_UNI_01",
         VENT100_JUNE_BUDGET,
         Bad::Null,
         {"item VENT-100", "componente 001"},
         {BUDGET_READERS}},
        {"BudgetValueNoNumber",
         "ORCAORCA",
         "AORCA_VALOR_UNI_01",
         VENT100_JUNE_BUDGET,
         Bad::NoNumber,
         {"item VENT-100", "componente 001"},
         {BUDGET_READERS}},
        {"BudgetQuantityNull",
         "ORCAORCA",
         "AORCA_QTD_ORCADA",
         VENT100_JUNE_BUDGET,
         Bad::Null,
         {"item VENT-100", "componente 001"},
         {BUDGET_READERS}},
        {"BudgetQuantityNoNumber",
         "ORCAORCA",
         "AORCA_QTD_ORCADA",
         VENT100_JUNE_BUDGET,
         Bad::NoNumber,
         {"item VENT-100", "componente 001"},
         {BUDGET_READERS}},
        {"StandardCostNull",
         "ORCAORCA",
         "AORCA_VALOR_UNI_01",
         SCREW_STANDARD_COST,
         Bad::Null,
         {"item PARAF-M4"},
         {STANDARD_COST_READERS}},
        {"StandardCostNoNumber",
         "ORCAORCA",
         "AORCA_VALOR_UNI_01",
         SCREW_STANDARD_COST,
         Bad::NoNumber,
         {"item PARAF-M4"},
         {STANDARD_COST_READERS}},
        {"StandardQuantityNull",
         "ORCAORCA",
         "AORCA_QTD_ORCADA",
         SCREW_STANDARD_COST,
         Bad::Null,
         {"item PARAF-M4"},
         {STANDARD_COST_READERS}},
        // Without the screw's standard cost its material costs nothing: named by the runs
        // and the calculation inquiry, as a cost of 0 without a word; the structures with
        // cost and the comparison show the screw without a budget.
        {"StandardCostGone",
         "ORCAORCA",
         "AORCA_VALOR_UNI_01",
         SCREW_STANDARD_COST,
         Bad::Gone,
         {"componente PARAF-M4"},
         {{Gives::Default,
           {RUNS, "frmConQvCor"},
           "AORCA_VALOR_UNI_01 = 0, AORCA_VALOR_UNI_02 = 0, AORCA_VALOR_UNI_03 = 0",
           true},
          {Gives::Default, {"frmConQvCoC", "frmConQvCoF", "frmConQvOrcCC"}, nullptr, false, true}}},
        // The rates of the sub-centres.
        {"RateNull",
         "ORCATAXA",
         "ATAXA_VALOR_01",
         ASSEMBLY_RATE,
         Bad::Null,
         {"MONTAGEM"},
         {COSTED_AS_ZERO(RUNS, COST_INQUIRIES), {Gives::Failure, {"frmConQvTOrcTaxa"}}}},
        {"RateNoNumber",
         "ORCATAXA",
         "ATAXA_VALOR_01",
         ASSEMBLY_RATE,
         Bad::NoNumber,
         {"MONTAGEM"},
         {{Gives::Stopped, {RUNS}},
          {Gives::Failure, {"frmConQvCor", "frmConQvCPre", "frmConQvTOrcTaxa"}},
          {Gives::LeftOut, {"frmConQvCPro"}}}},
        // The structures and operation sheets.
        {"StructureQuantityNull",
         "EstruturaOrc",
         "Quantidade",
         FAN_SCREWS,
         Bad::Null,
         {"item VENT-100"},
         {COSTED_AS_ZERO(RUNS, "frmConQvCor", "frmConQvCPre"),
          {Gives::Default, {"frmConQvEst", "frmConQvCoC", "frmConQvCoF"}, "0"}}},
        {"StructureQuantityNoNumber",
         "EstruturaOrc",
         "Quantidade",
         FAN_SCREWS,
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Stopped, {RUNS}},
          {Gives::Failure,
           {"frmConQvCor", "frmConQvCPre", "frmConQvEst", "frmConQvCoC", "frmConQvCoF"}}}},
        {"EngineeringQuantityNull",
         "ENGAESTE",
         "AESTE_QNT_UTIL",
         FAN_ENGINEERING_SCREWS,
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Default, {"frmConQvEst"}, "0"}},
         {ENGINEERING_STRUCTURE}},
        {"EngineeringQuantityNoNumber",
         "ENGAESTE",
         "AESTE_QNT_UTIL",
         FAN_ENGINEERING_SCREWS,
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Failure, {"frmConQvEst"}}},
         {ENGINEERING_STRUCTURE}},
        {"SheetRunTimeNull",
         "FolhaOperOrc",
         "Execucao",
         FAN_ASSEMBLY,
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Default, {RUNS, COST_INQUIRIES}, "Execucao = 0, Preparacao = 0", true},
          {Gives::Failure, {"frmConQvFop"}}}},
        {"SheetRunTimeNoNumber",
         "FolhaOperOrc",
         "Execucao",
         FAN_ASSEMBLY,
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Stopped, {RUNS}},
          {Gives::Failure, {"frmConQvCor", "frmConQvCPre", "frmConQvFop"}},
          {Gives::LeftOut, {"frmConQvCPro"}}}},
        {"SheetBatchNull",
         "FolhaOperOrc",
         "LoteProducao",
         FAN_ASSEMBLY,
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Default,
           {RUNS, COST_INQUIRIES},
           "LoteProducao = 1, Execucao = 0, Preparacao = 0",
           true},
          {Gives::Failure, {"frmConQvFop"}}}},
        {"SheetSetUpNull",
         "FolhaOperOrc",
         "Preparacao",
         FAN_ASSEMBLY,
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Default, {RUNS, COST_INQUIRIES}, "Execucao = 0, Preparacao = 0", true},
          {Gives::Failure, {"frmConQvFop"}}}},
        {"SheetSetUpNoNumber",
         "FolhaOperOrc",
         "Preparacao",
         FAN_ASSEMBLY,
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Stopped, {RUNS}},
          {Gives::Failure, {"frmConQvCor", "frmConQvCPre", "frmConQvFop"}},
          {Gives::LeftOut, {"frmConQvCPro"}}}},
        // The engineering sheet, chosen in the runs and the cost inquiries: a time that is
        // none makes its line add nothing, named, as the budget sheet's.
        {"EngineeringRunTimeNull",
         "ENGAFOSC",
         "AFOSC_EXECUCAO",
         BLADE_ENGINEERING_MOULDING,
         Bad::Null,
         {"item HELICE-30"},
         {{Gives::Default,
           {RUNS, COST_INQUIRIES},
           "AFOSC_EXECUCAO = 0, AFOSC_PREPARACAO = 0",
           true},
          {Gives::Failure, {"frmConQvFop"}}},
         {ENGINEERING_SHEET, ENGINEERING_SHEET_COSTED}},
        {"EngineeringSetUpNull",
         "ENGAFOSC",
         "AFOSC_PREPARACAO",
         BLADE_ENGINEERING_MOULDING,
         Bad::Null,
         {"item HELICE-30"},
         {{Gives::Default,
           {RUNS, COST_INQUIRIES},
           "AFOSC_EXECUCAO = 0, AFOSC_PREPARACAO = 0",
           true},
          {Gives::Failure, {"frmConQvFop"}}},
         {ENGINEERING_SHEET, ENGINEERING_SHEET_COSTED}},
        {"EngineeringRunTimeNoNumber",
         "ENGAFOSC",
         "AFOSC_EXECUCAO",
         BLADE_ENGINEERING_MOULDING,
         Bad::NoNumber,
         {"item HELICE-30"},
         {{Gives::Failure, {"frmConQvFop"}}},
         {ENGINEERING_SHEET}},
        // The unit factor a structure line of the motor uses (its copper wire in grams,
        // stocked in kilograms): no row, or 0, is 1; anything else not above 0 is no factor.
        {"UnitFactorNull",
         "GRLAFCNV",
         "AFCNV_FATOR",
         GRAMS_TO_KILOS,
         Bad::Null,
         {"de G para KG"},
         {UNIT_FACTOR_READERS}},
        {"UnitFactorNoNumber",
         "GRLAFCNV",
         "AFCNV_FATOR",
         GRAMS_TO_KILOS,
         Bad::NoNumber,
         {"de G para KG"},
         {UNIT_FACTOR_READERS}},
        // At 0, and without the row, the wire is taken as it stands: named by the runs, the
        // cost inquiries and the structure's that reach its line.
        {"UnitFactorZero",
         "GRLAFCNV",
         "AFCNV_FATOR",
         GRAMS_TO_KILOS,
         Bad::Zero,
         {"Valor 0", "de G para KG"},
         {{Gives::Default, {RUNS, "frmConQvCor", "frmConQvCPre", "frmConQvCoF"}, "1", true}}},
        {"UnitFactorGone",
         "GRLAFCNV",
         "AFCNV_FATOR",
         GRAMS_TO_KILOS,
         Bad::Gone,
         {"de G para KG"},
         {{Gives::Default, {RUNS, "frmConQvCor", "frmConQvCPre", "frmConQvCoF"}, "1", true}}},
        // The factor of the operation times (the demo's minutes to hours): at 0, and without
        // the row, the times are taken as they stand: named by the runs and the inquiries
        // that cost operations.
        {"TimeFactorZero",
         "GRLAFCNV",
         "AFCNV_FATOR",
         MINUTES_TO_HOURS,
         Bad::Zero,
         {"Valor 0", "de MIN para HR", "tempos das operações"},
         {{Gives::Default, {RUNS, COST_INQUIRIES}, "1", true}}},
        {"TimeFactorGone",
         "GRLAFCNV",
         "AFCNV_FATOR",
         MINUTES_TO_HOURS,
         Bad::Gone,
         {"de MIN para HR", "tempos das operações"},
         {{Gives::Default, {RUNS, COST_INQUIRIES}, "1", true}}},
        // The dollar's exchange rate of the budgets' day (3 June 2024); a currency without
        // any rate is the base currency.
        {"ExchangeRateNull",
         "GRLACOTA",
         "ACOTA_VALOR_COTA",
         DOLLAR_OF_JUNE,
         Bad::Null,
         {"US$", "03/06/2024"},
         {{Gives::Failure, {RATE_READERS}}}},
        {"ExchangeRateNoNumber",
         "GRLACOTA",
         "ACOTA_VALOR_COTA",
         DOLLAR_OF_JUNE,
         Bad::NoNumber,
         {"US$", "03/06/2024"},
         {{Gives::Failure, {RATE_READERS}}}},
        {"ExchangeRateZero",
         "GRLACOTA",
         "ACOTA_VALOR_COTA",
         DOLLAR_OF_JUNE,
         Bad::Zero,
         {"US$", "03/06/2024"},
         {{Gives::Failure, {RATE_READERS}}}},
        // Without any dollar rate the dollar is taken at 1 beside the real, the base, which
        // has none either: only one can be the base, and each window names it.
        {"ExchangeRatesGone",
         "GRLACOTA",
         "ACOTA_VALOR_COTA",
         "ACOTA_MOEDA_COTA = 'US$  '",
         Bad::Gone,
         {"Nenhuma cotação de", "US$", "GRLACOTA"},
         {{Gives::Default, {RATE_READERS}, "1", true}}},
        // The price build-up's index lines: the valued indices and the generation leave
        // the item's prices out; the percentages' inquiry fails.
        {"IndexPercentageNull",
         "PercFamPV",
         "PERCPRECO",
         "LINHA = '02'",
         Bad::Null,
         {"índice 02"},
         {{Gives::LeftOut, {"frmConQvOrcFV", "frmMovQvTabPM"}},
          {Gives::Failure, {"frmConQvTOrcPFam"}}}},
        {"IndexPercentageNoNumber",
         "PercFamPV",
         "PERCPRECO",
         "LINHA = '02'",
         Bad::NoNumber,
         {"índice 02"},
         {{Gives::LeftOut, {"frmConQvOrcFV", "frmMovQvTabPM"}},
          {Gives::Failure, {"frmConQvTOrcPFam"}}}},
        {"IndexAddedValueNull",
         "PercFamPV",
         "VALADICIONAL",
         "LINHA = '03'",
         Bad::Null,
         {"índice 03"},
         {{Gives::LeftOut, {"frmConQvOrcFV", "frmMovQvTabPM"}},
          {Gives::Failure, {"frmConQvTOrcPFam"}}}},
        {"IndexCurrencyNull",
         "PercFamPV",
         "MOEDA",
         "LINHA = '03'",
         Bad::Null,
         {"índice 03"},
         {{Gives::LeftOut, {"frmConQvOrcFV", "frmMovQvTabPM"}},
          {Gives::Default, {"frmConQvTOrcPFam"}, "''"}}},
        // The master plan's quantities, summed.
        {"MasterPlanQuantityNull",
         "VNDAMSET",
         "AMSET_QTD_ENC",
         "AMSET_PRODUTO = 'VENT-100        '",
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Failure, {"frmConQvTOrcMsv"}}}},
        {"MasterPlanQuantityNoNumber",
         "VNDAMSET",
         "AMSET_QTD_ENC",
         "AMSET_PRODUTO = 'VENT-100        '",
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Failure, {"frmConQvTOrcMsv"}}}},
        // The application budget lines' quantities.
        {"ApplicationQuantityNull",
         "ORCAORPR",
         "AORPR_QTD_ORCADA",
         "AORPR_COD_PRODUTO = 'VENT-100        '",
         Bad::Null,
         {"item VENT-100"},
         {{Gives::Failure, {"frmConQvOrcAP", "frmConQvTOrcApl"}}}},
        {"ApplicationQuantityNoNumber",
         "ORCAORPR",
         "AORPR_QTD_ORCADA",
         "AORPR_COD_PRODUTO = 'VENT-100        '",
         Bad::NoNumber,
         {"item VENT-100"},
         {{Gives::Failure, {"frmConQvOrcAP", "frmConQvTOrcApl"}}}},
        // The stock moves: a quantity must be there; a value left NULL is one the suite
        // did not value, summed as 0; a sign other than "-" counts as stored.
        {"IssueQuantityNull",
         "ADMATRNS",
         "ATRNS_QTD_ESTOQUE",
         MOTOR_ISSUED_TO_ORDER,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvTOrcEstq", "frmConQvOrcCM"}},
          {Gives::LeftOut, {"frmConQvOrcCC"}}}},
        {"IssueQuantityNoNumber",
         "ADMATRNS",
         "ATRNS_QTD_ESTOQUE",
         MOTOR_ISSUED_TO_ORDER,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvTOrcEstq", "frmConQvOrcCM"}},
          {Gives::LeftOut, {"frmConQvOrcCC"}}}},
        {"IssueValueNull",
         "ADMATRNS",
         "ATRNS_VALOR_MAP_01",
         MOTOR_ISSUED_TO_ORDER,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Default, {"frmConQvOrcCM", "frmConQvOrcCC"}, "0"}}},
        {"IssueValueNoNumber",
         "ADMATRNS",
         "ATRNS_VALOR_MAP_01",
         MOTOR_ISSUED_TO_ORDER,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCM"}}, {Gives::LeftOut, {"frmConQvOrcCC"}}}},
        {"IssueSignNull",
         "ADMATRNS",
         "ATRNS_SINAL",
         MOTOR_ISSUED_TO_ORDER,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Default, {"frmConQvTOrcEstq", "frmConQvOrcCM", "frmConQvOrcCC"}, "' '"}}},
        {"InvoicedQuantityNull",
         "ADMATRNS",
         "ATRNS_QTD_ESTOQUE",
         MOTOR_INVOICED,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvTOrcEstq", "frmConQvOrcCM", "frmConQvOrcCs"}},
          STOCK_RECORD_NULL},
         {AVERAGE_COST_RUNS}},
        {"InvoicedValueNoNumber",
         "ADMATRNS",
         "ATRNS_VALOR_MAP_01",
         MOTOR_INVOICED,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCM", "frmConQvOrcCs"}}, STOCK_RECORD_NO_NUMBER},
         {AVERAGE_COST_RUNS}},
        // The motor's issue of June the 1st is the one the average cost reads (the order's
        // comes after the budget date): the runs on it.
        {"InvoicedQuantityNoNumber",
         "ADMATRNS",
         "ATRNS_QTD_ESTOQUE",
         MOTOR_INVOICED,
         Bad::NoNumber,
         {"MOTOR-01"},
         {STOCK_RECORD_NO_NUMBER},
         {AVERAGE_COST_RUNS},
         true},
        {"InvoicedValueNull",
         "ADMATRNS",
         "ATRNS_VALOR_MAP_01",
         MOTOR_INVOICED,
         Bad::Null,
         {"MOTOR-01"},
         {STOCK_RECORD_NULL},
         {AVERAGE_COST_RUNS},
         true},
        {"InvoicedSignNull",
         "ADMATRNS",
         "ATRNS_SINAL",
         MOTOR_INVOICED,
         Bad::Null,
         {"MOTOR-01"},
         {STOCK_RECORD_NULL},
         {AVERAGE_COST_RUNS},
         true},
        {"ReceiptQuantityNull",
         "ADMATRNS",
         "ATRNS_QTD_ESTOQUE",
         FAN_RECEIVED,
         Bad::Null,
         {"VENT-100"},
         {{Gives::Failure, {"frmConQvTOrcEstq", "frmConQvOrcCM"}}}},
        // The production orders and their costs.
        {"OrderMadeNull",
         "CPRAOPSF",
         "AOPSF_QTD_FABRICAD",
         MOTOR_ORDER,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCs"}}},
         {PRODUCTION_ORDERS}},
        {"OrderMadeNoNumber",
         "CPRAOPSF",
         "AOPSF_QTD_FABRICAD",
         MOTOR_ORDER,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCs"}}},
         {PRODUCTION_ORDERS}},
        {"FanOrderToMakeNull",
         "CPRAOPSF",
         "AOPSF_QTD_FABRICAR",
         FAN_ORDER,
         Bad::Null,
         {"VENT-100"},
         {{Gives::LeftOut, {"frmConQvOrcCC"}}}},
        {"OrderCostNull",
         "CSTACOPS",
         "ACOPS_VALOR_MAP_01",
         MOTOR_ORDER_COST,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Default, {"frmConQvOrcCs"}, "0"}},
         {PRODUCTION_ORDERS}},
        {"OrderCostNoNumber",
         "CSTACOPS",
         "ACOPS_VALOR_MAP_01",
         MOTOR_ORDER_COST,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCs"}}},
         {PRODUCTION_ORDERS}},
        {"ConsumedNull",
         "VIEWQVGQTDOP",
         "QTDCONSUMIDA",
         MOTOR_CONSUMED,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::LeftOut, {"frmConQvOrcCC"}}}},
        {"ConsumedNoNumber",
         "VIEWQVGQTDOP",
         "QTDCONSUMIDA",
         MOTOR_CONSUMED,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::LeftOut, {"frmConQvOrcCC"}}}},
        // The sales.
        {"InvoiceValueNull",
         "VNDANFLN",
         "ANFLN_VALOR_LINHA",
         MOTOR_INVOICE_LINE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCF"}}}},
        {"InvoiceQuantityNoNumber",
         "VNDANFLN",
         "ANFLN_QTD_ENTR",
         MOTOR_INVOICE_LINE,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCF"}}}},
        {"OrderValueNull",
         "VNDAPEPC",
         "APEPC_VALOR_ENC",
         MOTOR_ORDER_LINE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCP"}}}},
        {"OrderValueNoNumber",
         "VNDAPEPC",
         "APEPC_VALOR_ENC",
         MOTOR_ORDER_LINE,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCP"}}}},
        {"OrderDiscountNull",
         "VNDAPEPC",
         "APEPC_VLR_DESCONTO",
         MOTOR_ORDER_LINE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Default, {"frmConQvOrcCP"}, "0"}}},
        {"OrderDiscountNoNumber",
         "VNDAPEPC",
         "APEPC_VLR_DESCONTO",
         MOTOR_ORDER_LINE,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCP"}}}},
        {"OrderCurrencyNull",
         "VNDAPEPC",
         "APEPC_MOEDA",
         MOTOR_ORDER_LINE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCP"}}}},
        {"PriceNull",
         "VNDATITM",
         "ATITM_VALOR",
         MOTOR_PRICE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcPM"}}}},
        {"PriceNoNumber",
         "VNDATITM",
         "ATITM_VALOR",
         MOTOR_PRICE,
         Bad::NoNumber,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcPM"}}}},
        {"PriceCurrencyNull",
         "VNDATITM",
         "ATITM_MOEDA",
         MOTOR_PRICE,
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcPM"}}}},
        // What decides which rows count or which rate applies: a sub-centre an operation
        // names, the status of a sales order's line, the flag of an invoice, the dates of a
        // production order and of an invoice's moves. A NULL one is named, never passed
        // over.
        {"SubcentreNull",
         "FolhaOperOrc",
         "Subcentro",
         "CodigoItem = 'MOTOR-01        '",
         Bad::Null,
         {"item MOTOR-01"},
         {{Gives::Default, {RUNS, "frmConQvCor", "frmConQvCPre"}, "'SEM-TAXA'", true},
          {Gives::LeftOut, {"frmConQvCPro"}},
          {Gives::Default, {"frmConQvFop"}, "''", false, false, true}}},
        {"OrderStatusNull",
         "VNDAPEPC",
         "APEPC_STATUS",
         "APEPC_PEDIDO = '0000000702' AND APEPC_LINHA = '0002'",
         Bad::Null,
         {"VENT-100"},
         {{Gives::Failure, {"frmConQvOrcCP"}}}},
        {"InvoiceFlagNull",
         "VNDANFCD",
         "ANFCD_FLAG_NOTA",
         "ANFCD_NUM_NOTA = '0000004505'",
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCF"}}}},
        {"InvoiceMoveDateNull",
         "VNDANFTR",
         "ANFTR_DATA",
         "ANFTR_NUM_NOTA = '0000004501'",
         Bad::Null,
         {"MOTOR-01"},
         {{Gives::Failure, {"frmConQvOrcCs"}}}},
        {"OrderClosingDateNull",
         "CPRAOPSF",
         "AOPSF_DATA_ENC",
         MOTOR_ORDER,
         Bad::Null,
         {"MOTOR-01", "OP 0000000065"},
         {{Gives::Failure, {"frmConQvOrcCs"}}},
         {PRODUCTION_ORDERS}},
        {"OrderFinishingDateNull",
         "CPRAOPSF",
         "AOPSF_DATA_TER",
         MOTOR_ORDER,
         Bad::Null,
         {"MOTOR-01", "OP 0000000065"},
         {{Gives::Failure, {"frmConQvOrcCs"}}},
         {PRODUCTION_ORDERS}},
        // The fan's order without its finishing date: shown blank, as many rows as ever;
        // with a range of finishing dates, it cannot be told inside it or not, and the
        // order is left out, named.
        {"FanOrderFinishingDateNull",
         "CPRAOPSF",
         "AOPSF_DATA_TER",
         FAN_ORDER,
         Bad::Null,
         {"VENT-100", "OP 0000000080"},
         {{Gives::Default, {"frmConQvOrcCC"}, "NULL", false, false, true}},
         {},
         true},
        {"FanOrderFinishingDateNullInRange",
         "CPRAOPSF",
         "AOPSF_DATA_TER",
         FAN_ORDER,
         Bad::Null,
         {"VENT-100", "OP 0000000080"},
         {{Gives::LeftOut, {"frmConQvOrcCC"}, nullptr, false, false, false, true}},
         {{"frmConQvOrcCC", "=txtInicial:01012024 =txtFinal:31122024"}},
         true},
        // The items' data: an item without an economic lot shows none; one without a
        // released revision, or whose procedence has no type, is as one with a blank one.
        {"EconomicLotNull",
         "ADMAPEST",
         "APEST_LT_ECONOMICO",
         CAPACITOR_PLANNING,
         Bad::Null,
         {"CAPAC-2UF"},
         {{Gives::Default, {"frmConQvIteso"}, "NULL"}}},
        {"EconomicLotNoNumber",
         "ADMAPEST",
         "APEST_LT_ECONOMICO",
         CAPACITOR_PLANNING,
         Bad::NoNumber,
         {"CAPAC-2UF"},
         {{Gives::Failure, {"frmConQvIteso"}}}},
        {"ReleasedRevisionNull",
         "ENGAITDT",
         "AITDT_RV_LIB",
         "AITDT_COD_ITEM = 'VENT-100        '",
         Bad::Null,
         {"VENT-100"},
         {{Gives::Default,
           {"frmConQvCPro", "frmConQvFop", "frmConQvTOrcEstq", "frmMovQvCor"},
           "''"}}},
        {"OriginKindNull",
         "GRLAPROC",
         "APROC_TIPO",
         "APROC_CODIGO = 'F'",
         Bad::Null,
         {},
         {{Gives::Default,
           {"frmConQvCor", "frmConQvCPre", "frmConQvEst", "frmConQvCoC", "frmConQvCoF",
            "frmMovQvCor", "frmMovQvCoU", "frmConQvCPro", "frmConQvFop"},
           "' '"}}},
    };
    return reads;
}

// The windows of a menu number, by their forms.
QStringList formsOf(const QStringList& menus) {
    QStringList forms;
    for (const frame::MenuEntry& entry : frame::menuTable())
        if (!entry.formName.isEmpty() &&
            menus.contains(entry.caption.section(QStringLiteral("-."), 0, 0)))
            forms << entry.formName;
    return forms;
}

// What a cell of the list says a value that is no value gives, as the test checks it; none
// where the cell says nothing it can check ("—", a program of its own holds it, or it
// gives one thing in a window and another in the next, which a case of TheReads shows).
std::optional<Outcome> outcomeIn(const QString& whole) {
    // A second outcome under a condition ("; with an end-date range, ...") is a case of
    // TheReads of its own.
    const QString cell = whole.section(QStringLiteral("; with "), 0, 0);
    static const QRegularExpression held(QStringLiteral("`\\w+_test`"));
    static const QRegularExpression standIn(QStringLiteral("^as `([^`]*)`(, named)?"));
    if (cell.contains(held) || cell.contains(QStringLiteral("not driven"))) return std::nullopt;
    const QStringList words = {QStringLiteral("fails"),
                               QStringLiteral("left out"),
                               QStringLiteral("stops the product"),
                               QStringLiteral("costed as 0, named"),
                               QStringLiteral("as without the row"),
                               QStringLiteral("as `")};
    int said = 0;
    for (const QString& w : words) said += static_cast<int>(cell.count(w));
    if (said != 1) return std::nullopt;
    Outcome o{Gives::Default, {}};
    if (cell.startsWith(words[0])) {
        o.gives = Gives::Failure;
    } else if (cell.startsWith(words[1])) {
        o.gives = Gives::LeftOut;
    } else if (cell.startsWith(words[2])) {
        o.gives = Gives::Stopped;
    } else if (cell.startsWith(words[3])) {
        o.defaultSql = "0";
        o.noted = true;
    } else if (cell.startsWith(words[4])) {
        o.asWithoutTheRow = true;
        o.noted = cell.contains(QStringLiteral(", named"));
    } else if (const auto m = standIn.match(cell); m.hasMatch()) {
        static std::vector<QByteArray> kept;
        kept.push_back(m.captured(1).toUtf8());
        o.defaultSql = kept.back().constData();
        o.noted = m.hasCaptured(2);
    } else {
        return std::nullopt;
    }
    // A value shown blank (or as the default it stands for) keeps its rows.
    static const QRegularExpression shown(QStringLiteral("(?<!not )\\bshown\\b"));
    o.keepsRows = o.gives == Gives::Default && cell.contains(shown);
    return o;
}

// The rows of a table a case of the list spoils: the demo's rows the windows read, all of
// them where a table's every row is read alike; a line that names the rows it holds (a
// purchased item's standard cost), those rows.
QString listedRows(const QString& table, const QString& read) {
    if (table == u"ORCAORCA" && read.contains(QStringLiteral("standard cost")))
        return QStringLiteral(SCREW_STANDARD_COST);
    static const std::map<QString, QString> rows = {
        {"ORCAORCA", BUDGETS_BUT_THE_SCREWS}, {"ORCATAXA", ASSEMBLY_RATE},
        {"EstruturaOrc", FAN_SCREWS},         {"ENGAESTE", FAN_ENGINEERING_SCREWS},
        {"FolhaOperOrc", FAN_ASSEMBLY},       {"GRLAFCNV", GRAMS_TO_KILOS},
        {"GRLACOTA", DOLLAR_OF_JUNE},         {"VNDANFLN", MOTOR_INVOICE_LINE},
        {"VNDAPEPC", MOTOR_ORDER_LINE},       {"VNDATITM", MOTOR_PRICE},
        {"CPRAOPSF", MOTOR_AND_FAN_ORDERS},   {"CSTACOPS", MOTOR_ORDER_COST},
    };
    const auto found = rows.find(table);
    return found == rows.end() ? QStringLiteral("1 = 1") : found->second;
}

// The option a window reads a table under.
std::vector<std::pair<const char*, const char*>> listedTicks(const QString& table,
                                                             const QString& column) {
    if (column == u"QTDFABRICADA") return {{"frmConQvOrcCC", "OptTipoFamilia(1)"}};
    if (table == u"CPRAOPSF" || table == u"CSTACOPS") return {PRODUCTION_ORDERS};
    if (table == u"ENGAESTE") return {ENGINEERING_STRUCTURE};
    if (table == u"ENGAFOSC" || table == u"ENGAIREF")
        return {ENGINEERING_SHEET, ENGINEERING_SHEET_COSTED};
    // The stock records, through the runs on the base that reads each (the moves' keys
    // aside, which the average cost does not join by).
    if (table == u"ADMATRNS" && (column == u"ATRNS_QTD_ESTOQUE" || column == u"ATRNS_SINAL" ||
                                 column.startsWith(QStringLiteral("ATRNS_VALOR_"))))
        return {AVERAGE_COST_RUNS};
    if (table == u"CPRAOPTR" && column == u"AOPTR_QTD_ESTOQUE") return {LAST_COST_RUNS};
    if ((table == u"ADMANRTR" && column == u"ANRTR_QTD_ESTOQUE") ||
        (table == u"ADMANRMI" && (column == u"ANRMI_QTD_ACEITA" || column == u"ANRMI_DATA_CONF")) ||
        table == u"CSTABENE")
        return {LAST_ENTRY_RUNS};
    return {};
}

// Every column the list says decides a figure, NULL and, where a number stands, a text,
// through every window its lines name, as those lines say: each a case of FigureReads, but
// for the column and value TheReads spoils already.
const std::vector<FigureRead>& ListedReads() {
    static std::vector<QByteArray> texts;
    const auto kept = [](const QString& text) {
        texts.push_back(text.toUtf8());
        return texts.back().constData();
    };
    static const std::vector<FigureRead> reads = [&] {
        texts.reserve(4096);
        std::vector<FigureRead> out;
        // By the column, the value and the rows spoiled.
        std::map<std::tuple<QString, int, QString>, std::vector<std::pair<QStringList, Outcome>>>
            given;
        for (const frametest::ListLine& line : TheList()) {
            if (line.kind != frametest::ListLine::Figure || line.menus.isEmpty()) continue;
            for (const QString& column : line.columns) {
                const QString table = column.section(u'.', 0, 0), name = column.section(u'.', 1);
                const frametest::SchemaColumn* c = TheSchema().column(table, name);
                // A view is spoiled through the table it reads.
                if (TheSchema().table(table)->view) continue;
                for (const Bad bad : {Bad::Null, Bad::NoNumber, Bad::Blank}) {
                    if (bad == Bad::NoNumber && !c->numeric) continue;
                    if (c->notNull && bad == Bad::Null) continue;
                    if (bad == Bad::Blank && !c->text) continue;
                    // A line a program of its own holds is held whole by it.
                    if (line.null.contains(QStringLiteral("_test`"))) continue;
                    const std::optional<Outcome> o =
                        outcomeIn(bad == Bad::NoNumber ? line.text : line.null);
                    if (!o) continue;
                    // A text left blank gives what the line says its NULL is taken as, where
                    // that is a blank.
                    if (bad == Bad::Blank &&
                        (o->gives != Gives::Default || QLatin1String(o->defaultSql) != "''"))
                        continue;
                    // A case of TheReads spoils the column so already; every other
                    // column is spoiled on its own (each currency, each cost element).
                    bool shown = false;
                    for (const FigureRead& r : TheReads())
                        shown = shown || (QString::fromLatin1(r.table) == table &&
                                          QString::fromLatin1(r.column) == name && r.bad == bad);
                    if (shown) continue;
                    // The second and third currencies, through the windows that read
                    // them.
                    QStringList menus = line.menus;
                    if (name.contains(QRegularExpression(QStringLiteral("_0[23]$"))))
                        for (const QString& m : line.firstCurrencyOnly) menus.removeAll(m);
                    given[{column, static_cast<int>(bad), listedRows(table, line.read)}]
                        .emplace_back(formsOf(menus), *o);
                }
            }
        }
        for (auto& [key, outcomes] : given) {
            const auto& [column, badIndex, rows] = key;
            const QString table = column.section(u'.', 0, 0);
            const Bad bad = static_cast<Bad>(badIndex);
            const bool ownRows = rows != listedRows(table, {});
            FigureRead r{kept(QStringLiteral("Listed_%1_%2_%3%4")
                                  .arg(table, column.section(u'.', 1),
                                       bad == Bad::Null    ? QStringLiteral("Null")
                                       : bad == Bad::Blank ? QStringLiteral("Blank")
                                                           : QStringLiteral("NoNumber"),
                                       ownRows ? QStringLiteral("_StandardCost") : QString())),
                         kept(table),
                         kept(column.section(u'.', 1)),
                         kept(rows),
                         bad,
                         {},
                         {},
                         listedTicks(table, column.section(u'.', 1)),
                         true};
            // A window reads the second or third currency once it is ticked.
            static const QRegularExpression currency(QStringLiteral("_0([23])$"));
            const auto m = currency.match(column);
            for (auto& [forms, o] : outcomes) {
                Outcome each = o;
                for (const QString& f : forms) {
                    each.forms.push_back(kept(f));
                    if (!m.hasMatch()) continue;
                    // After the window's own option for the table, if it has one.
                    QString options =
                        QStringLiteral("+chkMoeda(%1)").arg(m.captured(1).toInt() - 1);
                    auto own = std::find_if(r.ticks.begin(), r.ticks.end(),
                                            [&](const auto& t) { return f == t.first; });
                    if (own != r.ticks.end()) {
                        own->second = kept(QString::fromUtf8(own->second) + u' ' + options);
                    } else {
                        r.ticks.emplace_back(each.forms.back(), kept(options));
                    }
                }
                r.outcomes.push_back(each);
            }
            out.push_back(r);
        }
        return out;
    }();
    return reads;
}

// Every column the list says decides no figure, spoiled on every row of its table: NULL,
// a blank text and, where a number stands, a text (NaN on PostgreSQL). Every window whose
// statements name it gives the figures, the rows and the boxes of the untouched demo.
const std::vector<FigureRead>& NoFigureReads() {
    static std::vector<QByteArray> texts;
    static const std::vector<FigureRead> reads = [] {
        texts.reserve(1024);
        const auto kept = [](const QString& text) {
            texts.push_back(text.toUtf8());
            return texts.back().constData();
        };
        std::vector<FigureRead> out;
        for (const frametest::ListLine& line : TheList()) {
            if (line.kind != frametest::ListLine::NoFigure) continue;
            for (const QString& column : line.columns) {
                const QString table = column.section(u'.', 0, 0), name = column.section(u'.', 1);
                const frametest::SchemaColumn* c = TheSchema().column(table, name);
                if (TheSchema().table(table)->view) continue;
                const std::pair<Bad, const char*> spoils[] = {
                    {Bad::Null, "Null"}, {Bad::Blank, "Blank"}, {Bad::NoNumber, "NoNumber"}};
                for (const auto& [bad, word] : spoils) {
                    if (bad == Bad::Null && c->notNull) continue;
                    if (bad == Bad::Blank && !c->text) continue;
                    if (bad == Bad::NoNumber && !c->numeric) continue;
                    FigureRead r{kept(QStringLiteral("NoFigure_%1_%2_%3")
                                          .arg(table, name, QLatin1String(word))),
                                 kept(table),
                                 kept(name),
                                 "1 = 1",
                                 bad,
                                 {},
                                 {{Gives::Unchanged, {}}}};
                    r.noFigure = true;
                    out.push_back(r);
                }
            }
        }
        return out;
    }();
    return reads;
}

// The figures of a result: each row's cells that hold a number with its decimals and
// nothing else (a number within a text, as a description's, is no figure, nor are the
// digits of a code or a moment), the rows in order of their figures.
QStringList figuresOf(const QStringList& result) {
    static const QRegularExpression number(QStringLiteral("^-?[\\d.]*\\d,\\d+%?$"));
    QStringList rows;
    for (const QString& row : result) {
        QStringList numbers;
        for (const QString& cell : row.split(u'|'))
            if (number.match(cell.trimmed()).hasMatch()) numbers << cell.trimmed();
        rows << numbers.join(u' ');
    }
    rows.sort();
    return rows;
}

// What a window gave: its boxes, its run's reports, its result and what it wrote.
struct Given {
    bool opened = false;
    QStringList boxes, reports, result;
    QStringList written;        // what it wrote (frametest::writtenBetween)
    std::set<QString> columns;  // the columns of the schema its statements named
};

QString firstDifference(const QStringList& got, const QStringList& expected) {
    for (qsizetype r = 0; r < std::max(got.size(), expected.size()); ++r)
        if (got.value(r) != expected.value(r))
            return got.value(r) + QStringLiteral(" expected ") + expected.value(r);
    return {};
}

// Whether `spoiled` shows nothing but what `healthy` shows, rows left out and cells left
// blank aside: nothing was made from the value.
bool showsNothingNew(const QStringList& spoiled, const QStringList& healthy, QString* why) {
    qsizetype h = 0;
    for (const QString& row : spoiled) {
        const QStringList cells = row.split(u'|');
        const auto matches = [&](const QString& other) {
            const QStringList those = other.split(u'|');
            if (those.size() != cells.size()) return false;
            for (qsizetype c = 0; c < cells.size(); ++c)
                if (cells[c] != those[c] && !cells[c].trimmed().isEmpty()) return false;
            return true;
        };
        while (h < healthy.size() && !matches(healthy[h])) ++h;
        if (h == healthy.size()) {
            *why = row;
            return false;
        }
        ++h;
    }
    return true;
}

class FigureReads : public frametest::DemoWindowsTest,
                    public ::testing::WithParamInterface<FigureRead> {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        dialogs->acceptAllMessages();
        cancelEveryLookUp();
        calculation::setRunIssuesShower(
            [this](const QString&, const QString& text) { reports << text; });
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
        for (const char* table : frametest::WrittenTables)
            pristine.emplace(table, snapshot(QString::fromLatin1(table), QStringLiteral("1 = 1")));
        pristineWritten = frametest::writtenRows(db());
    }
    void TearDown() override {
        calculation::setRunIssuesShower({});
        DemoWindowsTest::TearDown();
    }

    struct Snapshot {
        QString table, rows;
        platform::RowSet read;
    };
    Snapshot snapshot(const QString& table, const QString& rows) {
        return {
            table, rows,
            db().read(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + rows)};
    }
    // The rows as the snapshot holds them, whatever was done to them since.
    void restore(const Snapshot& s) {
        db().execute(QStringLiteral("DELETE FROM ") + s.table + QStringLiteral(" WHERE ") + s.rows);
        const QStringList columns = s.read.columns();
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + s.table + QStringLiteral(" (") +
                            columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                            marks.join(QStringLiteral(", ")) + u')';
        for (const QVariantList& row : s.read.rows()) db().execute(sql, row);
    }
    // The tables the windows write, as the demo holds them.
    void restoreWritten() {
        if (frametest::writtenRows(db()) == pristineWritten) return;
        for (const auto& [table, s] : pristine) restore(s);
    }

    // The rows of the read spoiled as `bad` says.
    void spoil(const FigureRead& read) {
        const QString table = QString::fromLatin1(read.table);
        const QString rows = QString::fromUtf8(read.rows);
        if (read.bad == Bad::Gone) {
            db().execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + rows);
            return;
        }
        QString value = read.bad == Bad::Zero    ? QStringLiteral("0")
                        : read.bad == Bad::Blank ? QStringLiteral("''")
                                                 : QStringLiteral("NULL");
        QVariantList bound;
        if (read.bad == Bad::NoNumber) {
            if (db().isSqlite()) {
                value = QStringLiteral("?");
                bound << QStringLiteral("abc");
            } else {
                value = QStringLiteral("CAST('NaN' AS NUMERIC)");
            }
        }
        setTo(read, value, bound);
    }
    void setTo(const FigureRead& read, const QString& value, const QVariantList& bound = {}) {
        db().execute(QStringLiteral("UPDATE ") + QString::fromLatin1(read.table) +
                         QStringLiteral(" SET ") + QString::fromLatin1(read.column) +
                         QStringLiteral(" = ") + value + QStringLiteral(" WHERE ") +
                         QString::fromUtf8(read.rows),
                     bound);
    }

    // The window opened from its menu, given a result as a user gets one; left open.
    // `tick`, when given, is clicked first.
    Given drive(const QString& form, const char* tick,
                QPointer<common::ChildWindow>* kept = nullptr) {
        Given g;
        dialogs->clear();
        reports.clear();
        const QStringList before = frametest::writtenRows(db());
        QPointer<common::ChildWindow> w = openFromMenu(form);
        g.opened = w;
        if (w) giveAResult(w, tick);
        g.boxes = dialogs->messageTexts();
        g.reports = reports;
        if (w) g.result = frametest::resultOf(w);
        g.written = frametest::writtenBetween(before, frametest::writtenRows(db()));
        if (kept)
            *kept = w;
        else
            closeAllWindows();
        return g;
    }
    // `tick`: the options, separated by spaces; "+name" the option checked, whatever it
    // stood at, "@n" the budget type's entry n chosen (":ddmmyyyy" after it, the budget
    // date), else clicked.
    void giveAResult(common::ChildWindow* w, const char* tick) {
        const QStringList options =
            QString::fromUtf8(tick ? tick : "").split(u' ', Qt::SkipEmptyParts);
        for (const QString& option : options) {
            if (option.startsWith(u'@')) {
                w->setProperty("typeEntry", option.mid(1).section(u':', 0, 0).toInt());
                if (option.contains(u':')) w->setProperty("budgetDate", option.section(u':', 1));
                continue;
            }
            // "=field:text": the text typed into the field.
            if (option.startsWith(u'=')) {
                testsupport::typeIn(w, option.mid(1).section(u':', 0, 0).toUtf8().constData(),
                                    option.section(u':', 1));
                continue;
            }
            const bool checked = option.startsWith(u'+');
            if (auto* button = w->findChild<QAbstractButton*>(checked ? option.mid(1) : option))
                if (!checked || !button->isChecked()) testsupport::click(button);
        }
        frametest::giveAResult(w, [this] { return int(dialogs->messageTexts().size()); });
    }
    // What the window gives on the untouched demo, read once.
    const Given& healthy(const QString& form, const char* tick) {
        static std::map<QString, Given> given;
        const QString key = form + u'/' + QString::fromLatin1(tick ? tick : "");
        const auto found = given.find(key);
        if (found != given.end()) return found->second;
        platform::testHooks::traceStatements(db(), true);
        Given g = drive(form, tick);
        for (const QString& statement : platform::testHooks::statementTrace(db()))
            for (const QString& c : frametest::ColumnsNamed(statement, TheSchema()))
                g.columns.insert(c);
        platform::testHooks::traceStatements(db(), false);
        restoreWritten();
        return given.emplace(key, g).first->second;
    }

    std::map<QString, Snapshot> pristine;
    QStringList pristineWritten;
    QStringList reports;
};

const Outcome* outcomeOf(const FigureRead& read, const QString& form) {
    for (const Outcome& o : read.outcomes)
        for (const char* f : o.forms)
            if (form == QString::fromLatin1(f)) return &o;
    return nullptr;
}

}  // namespace

TEST_P(FigureReads, EveryWindowThatReadsItGivesWhatTheListSays) {
    const FigureRead& read = GetParam();
    const QString column =
        QString::fromLatin1(read.table) + u'.' + QString::fromLatin1(read.column);
    // Rows gone are named by their table.
    const QString namedAs = read.bad == Bad::Gone
                                ? QStringLiteral("tabela ") + QString::fromLatin1(read.table)
                                : column;
    const auto namesIt = [&](const QString& box) {
        if (!box.contains(namedAs, Qt::CaseInsensitive)) return false;
        for (const char* n : read.named)
            if (!box.contains(QString::fromUtf8(n), Qt::CaseInsensitive)) return false;
        return true;
    };
    // PostgreSQL's INTEGER holds no value that is no number: there, the column holds none.
    const frametest::SchemaColumn* schemaColumn =
        TheSchema().column(QString::fromLatin1(read.table), QString::fromLatin1(read.column));
    if (read.bad == Bad::NoNumber && !db().isSqlite() && schemaColumn && schemaColumn->integer)
        GTEST_SKIP() << "an integer column holds no NaN on PostgreSQL";
    QStringList wrong;
    std::vector<QString> readers;
    const Snapshot kept = snapshot(QString::fromLatin1(read.table), QString::fromUtf8(read.rows));
    if (read.noFigure && kept.read.rowCount() == 0) GTEST_SKIP() << "the demo holds no such rows";
    ASSERT_GT(kept.read.rowCount(), 0) << "the demo has no such rows";
    // What a window wrote, the rows it took out of those spoiled (or stood in for them)
    // aside: those are as they were made, not as the window made them.
    const auto madeBy = [](const Given& g, const QStringList& changed, QChar was) {
        QStringList made;
        for (const QString& row : g.written)
            if (!(row.startsWith(u'-') && changed.contains(was + row.mid(1)))) made << row;
        return made;
    };
    const auto spoiled = [&] {
        spoil(read);
        return frametest::writtenBetween(pristineWritten, frametest::writtenRows(db()));
    };
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        if (std::find(std::begin(ClockWindows), std::end(ClockWindows), form) !=
            std::end(ClockWindows))
            continue;
        if (read.namedWindowsOnly && !outcomeOf(read, form)) continue;
        const char* tick = nullptr;
        for (const auto& [f, button] : read.ticks)
            if (form == QString::fromLatin1(f)) tick = button;
        const Given& before = healthy(form, tick);
        const Outcome* expected = outcomeOf(read, form);
        // A column that decides no figure: the windows whose statements name it.
        if (read.noFigure) {
            if (!before.columns.count(column)) continue;
            expected = &read.outcomes.front();
        }
        const QStringList changed = spoiled();
        QPointer<common::ChildWindow> w;
        const Given given = drive(form, tick, &w);
        const QStringList wrote = madeBy(given, changed, u'+');
        const QStringList wroteBefore = madeBy(before, changed, u'-');
        const QStringList told = newBoxes(given.boxes, before.boxes);
        bool named = false;
        for (const QString& text : given.boxes + given.reports) named = named || namesIt(text);
        const bool reads = named || given.result != before.result || wrote != wroteBefore ||
                           given.boxes != before.boxes || given.reports != before.reports;
        const QString name = form + QStringLiteral(": ");
        if (reads) readers.push_back(form);
        if (qEnvironmentVariableIsSet("CUSTO_FIGURE_READS_DUMP") && reads)
            qInfo().noquote() << read.name << form << "boxes" << told << "reports" << given.reports
                              << "result" << firstDifference(given.result, before.result) << "wrote"
                              << firstDifference(wrote, wroteBefore);
        if (!expected) {
            if (reads)
                wrong << name + QStringLiteral("reads it, the list says nothing of it: told ") +
                             told.join(u'/') + given.reports.join(u'/') +
                             QStringLiteral(" shows ") +
                             firstDifference(given.result, before.result);
            closeAllWindows();
            restore(kept);
            restoreWritten();
            continue;
        }
        switch (expected->gives) {
            case Gives::Failure: {
                if (told.size() != 1 || !namesIt(told.value(0)))
                    wrong << name + QStringLiteral("told ") + told.join(u'/');
                // The failure looks as every failure does: the standard error box, and the
                // grid cleared and hidden.
                if (told.size() == 1 && !told[0].startsWith(QStringLiteral("Error #  94")))
                    wrong << name + QStringLiteral("told it in no error box: ") + told[0];
                if (w && w->grdconsulta && w->grdconsulta->isVisibleTo(w))
                    wrong << name + QStringLiteral("the grid shown");
                if (!given.result.isEmpty())
                    wrong << name + QStringLiteral("shows ") + given.result.join(u'/');
                if (!wrote.isEmpty()) wrong << name + QStringLiteral("wrote ") + wrote.join(u'/');
                // Mended, the same button gives what the untouched demo gives.
                restore(kept);
                dialogs->clear();
                if (!w || !frametest::resultButton(w) || !frametest::resultButton(w)->isEnabled()) {
                    wrong << name + QStringLiteral("no button on to press again");
                } else {
                    if (w->cmdLimpar) testsupport::click(w->cmdLimpar);
                    giveAResult(w, tick);
                    const QStringList mended = w ? frametest::resultOf(w) : QStringList();
                    if (mended != before.result)
                        wrong << name + QStringLiteral("mended shows ") +
                                     firstDifference(mended, before.result) +
                                     QStringLiteral(" told ") + dialogs->messageTexts().join(u'/');
                }
                break;
            }
            case Gives::Unchanged: {
                // No box, no row more or less, no figure other than the untouched demo's,
                // nothing else written.
                if (given.boxes != before.boxes || given.reports != before.reports)
                    wrong << name + QStringLiteral("told ") + told.join(u'/') +
                                 newBoxes(given.reports, before.reports).join(u'/');
                if (given.result.size() != before.result.size())
                    wrong << name + QStringLiteral("shows %1 rows, the demo %2")
                                        .arg(given.result.size())
                                        .arg(before.result.size());
                else if (figuresOf(given.result) != figuresOf(before.result))
                    wrong << name + QStringLiteral("shows the figures ") +
                                 firstDifference(figuresOf(given.result), figuresOf(before.result));
                if (wrote != wroteBefore)
                    wrong << name + QStringLiteral("wrote ") + firstDifference(wrote, wroteBefore);
                break;
            }
            case Gives::LeftOut: {
                if (expected->rowsGone && given.result.size() >= before.result.size())
                    wrong << name + QStringLiteral("left no row out: %1 rows, the demo %2")
                                        .arg(given.result.size())
                                        .arg(before.result.size());
                int naming = 0;
                for (const QString& box : told) naming += namesIt(box) ? 1 : 0;
                if (told.size() != 1 || naming != 1)
                    wrong << name + QStringLiteral("told ") + told.join(u'/');
                QString why;
                // Every row of the table spoiled, a window may have nothing left to show.
                if (given.result.isEmpty() && !read.namedWindowsOnly)
                    wrong << name + QStringLiteral("shows nothing");
                else if (!showsNothingNew(given.result, before.result, &why))
                    wrong << name + QStringLiteral("shows what the demo does not: ") + why;
                if (wrote != wroteBefore)
                    wrong << name + QStringLiteral("wrote ") + firstDifference(wrote, wroteBefore);
                break;
            }
            case Gives::Stopped: {
                bool noted = false;
                for (const QString& text : given.reports) noted = noted || namesIt(text);
                if (!noted || !told.isEmpty())
                    wrong << name + QStringLiteral("told ") + told.join(u'/') +
                                 QStringLiteral(" its run names ") + given.reports.join(u'/');
                // What it stored is what the untouched demo's run stores, the stopped
                // product's rows left out. A component the stopped product would have
                // stored over (a fabricated one the range costs as a product of its own
                // too) keeps what its own product stored: a key the demo's run stores.
                const auto keyOf = [](const QString& row) { return row.section(u'|', 0, 5); };
                QStringList keysBefore;
                for (const QString& row : wroteBefore) keysBefore << keyOf(row);
                for (const QString& row : wrote)
                    if (!wroteBefore.contains(row) && !keysBefore.contains(keyOf(row)))
                        wrong << name + QStringLiteral("wrote ") + row;
                if (wrote.size() >= wroteBefore.size())
                    wrong << name + QStringLiteral("stored the product");
                break;
            }
            case Gives::Default: {
                closeAllWindows();
                restore(kept);
                restoreWritten();
                const QString standIn = QString::fromLatin1(expected->defaultSql);
                if (expected->asWithoutTheRow)
                    db().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(read.table) +
                                 QStringLiteral(" WHERE ") + QString::fromUtf8(read.rows));
                else if (standIn.contains(u'='))
                    db().execute(QStringLiteral("UPDATE ") + QString::fromLatin1(read.table) +
                                 QStringLiteral(" SET ") + standIn + QStringLiteral(" WHERE ") +
                                 QString::fromUtf8(read.rows));
                else
                    setTo(read, standIn);
                const QStringList standsIn =
                    frametest::writtenBetween(pristineWritten, frametest::writtenRows(db()));
                const Given stood = drive(form, tick);
                if (expected->keepsRows && given.result.size() != before.result.size())
                    wrong << name + QStringLiteral("shows %1 rows, the demo %2")
                                        .arg(given.result.size())
                                        .arg(before.result.size());
                if (given.result != stood.result)
                    wrong << name + QStringLiteral("shows ") +
                                 firstDifference(given.result, stood.result);
                if (wrote != madeBy(stood, standsIn, u'+'))
                    wrong << name + QStringLiteral("wrote ") +
                                 firstDifference(wrote, madeBy(stood, standsIn, u'+'));
                // Told what the stand-in tells, and, where the list says so, its name.
                QStringList extra = newBoxes(given.boxes, stood.boxes);
                QStringList reported = newBoxes(given.reports, stood.reports);
                bool noted = false;
                for (const QString& text : extra + reported) noted = noted || namesIt(text);
                if (expected->noted != noted || extra.size() > (expected->noted ? 1 : 0))
                    wrong << name + QStringLiteral("told ") + extra.join(u'/') +
                                 QStringLiteral(" its run names ") + reported.join(u'/');
                break;
            }
        }
        closeAllWindows();
        restore(kept);
        restoreWritten();
    }
    // Every window the list names as failing, leaving out or stopping reads it.
    for (const Outcome& o : read.outcomes)
        for (const char* f : o.forms)
            if (o.gives != Gives::Default && o.gives != Gives::Unchanged &&
                std::find(readers.begin(), readers.end(), QString::fromLatin1(f)) == readers.end())
                wrong << QString::fromLatin1(f) + QStringLiteral(": does not read it");
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Read, FigureReads, ::testing::ValuesIn(TheReads()),
                         [](const ::testing::TestParamInfo<FigureRead>& info) {
                             return std::string(info.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(List, FigureReads, ::testing::ValuesIn(ListedReads()),
                         [](const ::testing::TestParamInfo<FigureRead>& info) {
                             return std::string(info.param.name);
                         });
INSTANTIATE_TEST_SUITE_P(NoFigure, FigureReads, ::testing::ValuesIn(NoFigureReads()),
                         [](const ::testing::TestParamInfo<FigureRead>& info) {
                             return std::string(info.param.name);
                         });

namespace {

class RecordFigures : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
    }
};

// The values of a record window's value grid, as the user reads them.
QStringList gridValues(QWidget* w) {
    auto* grid = w->findChild<platform::Grid*>(QStringLiteral("grdCadOrca"));
    QStringList cells;
    if (!grid) return cells;
    for (int r = 1; r < grid->rows(); ++r)
        for (int c = 2; c < grid->cols(); ++c) cells << grid->textMatrix(r, c);
    return cells;
}

}  // namespace

// The fan's standard budget of June typed into its window with one of its values NULL:
// one box names the value, no value of the record is shown and it cannot be altered;
// mended, the same key shows the record as the demo holds it.
TEST_F(RecordFigures, ARecordHoldingNoValueIsNotShown) {
    using frametest::detail::typeIn;
    const auto typeTheBudget = [](QWidget* w) {
        testsupport::chooseEntry(w->findChild<QComboBox*>(QStringLiteral("txtTipoOrc")), 1);
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "03062024");
    };
    QPointer<common::ChildWindow> w = openFromMenu(QStringLiteral("frmMovQvTOrcItem"));
    ASSERT_TRUE(w);
    typeTheBudget(w);
    const QStringList healthy = gridValues(w);
    ASSERT_TRUE(w->cmdAlterar->isEnabled());
    ASSERT_TRUE(healthy.join(QString()).contains(QStringLiteral("4.000,00000")))
        << healthy.join(u'/').toStdString();
    closeAllWindows();

    const QString rows = QStringLiteral(
        " WHERE AORCA_TIPO = 'P' AND AORCA_COD_ITEM = 'VENT-100        ' "
        "AND AORCA_REV_ITEM = '02' AND AORCA_COMPONENTE = '002'");
    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = NULL") + rows);
    dialogs->clear();
    w = openFromMenu(QStringLiteral("frmMovQvTOrcItem"));
    ASSERT_TRUE(w);
    typeTheBudget(w);
    const QStringList told = dialogs->messageTexts();
    ASSERT_EQ(told.size(), 1) << told.join(u'/').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_01")) &&
                told[0].contains(QStringLiteral("item VENT-100, componente 002")))
        << told[0].toStdString();
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_FALSE(gridValues(w).join(QString()).contains(QStringLiteral("4.000,00000")));

    db().execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_VALOR_UNI_01 = 4000") + rows);
    dialogs->clear();
    typeIn(w, "txtDataOrc", "03062024");
    EXPECT_TRUE(dialogs->messageTexts().isEmpty())
        << dialogs->messageTexts().join(u'/').toStdString();
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(gridValues(w), healthy);
}

namespace {

// The registry's windows driven through every button that reads or writes, every
// statement they send noted (frametest::DriveEveryButton): a record window's first record,
// its navigation, alteration, deletion and inclusion, an inquiry's or run's result, each
// of its options clicked in turn (a source, a layout, a currency) and each budget type,
// each of which reads again, each copy dialog it opens driven to its copy, every other
// button, and every look-up read to its list.
class ReadColumns : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
        frametest::RunEveryLookUp();
        // A question ("Confirma ...?") is answered "Sim": the drive goes through.
        dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("?"));
        calculation::setRunIssuesShower([](const QString&, const QString&) {});
    }
    void TearDown() override {
        platform::testHooks::traceStatements(db(), false);
        calculation::setRunIssuesShower({});
        DemoWindowsTest::TearDown();
    }
    // The columns each window's statements name, by its form.
    std::map<QString, std::set<QString>> columnsRead() {
        std::map<QString, std::set<QString>> read;
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            const QString form = registered.formName;
            platform::testHooks::traceStatements(db(), true);
            frametest::DriveEveryButton(*main, *dialogs, db(), openFromMenu(form));
            const QStringList sent = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);
            for (const QString& statement : sent)
                for (const QString& c : frametest::ColumnsNamed(statement, TheSchema()))
                    read[form].insert(c);
            closeAllWindows();
        }
        return read;
    }
};

}  // namespace

// The menu number of a form's item ("3.5.1"), or its caption where it has none.
QString menuOf(const QString& form) {
    const frame::MenuEntry* entry = frame::findMenuEntryByForm(form);
    if (!entry) return form;
    return entry->caption.contains(QStringLiteral("-."))
               ? entry->caption.section(QStringLiteral("-."), 0, 0)
               : QString(entry->caption).remove(u'&');
}

// Every column of the schema each registered window's statements name stands in the list
// of docs/reads.md: on a line of a figure it decides, for that window (or every window),
// or on a line of the columns that decide none, or of the keys. Every name the list gives
// is a column of the schema, and every key it gives is one the schema holds NOT NULL.
TEST_F(ReadColumns, EveryColumnTheWindowsReadStandsInTheList) {
    ASSERT_FALSE(TheSchema().empty());
    ASSERT_FALSE(TheList().empty());
    QStringList wrong;
    for (const frametest::ListLine& line : TheList()) {
        for (const QString& name : line.unknown)
            wrong << QStringLiteral("docs/reads.md:%1: %2 is no column of the schema")
                         .arg(line.number)
                         .arg(name);
        if (line.kind == frametest::ListLine::Key)
            for (const QString& c : line.columns)
                if (!TheSchema().column(c.section(u'.', 0, 0), c.section(u'.', 1))->notNull)
                    wrong << QStringLiteral("docs/reads.md:%1: %2 is no key: it may be NULL")
                                 .arg(line.number)
                                 .arg(c);
    }
    const auto read = columnsRead();
    std::set<QString> columns, deciding;
    for (const auto& [form, named] : read) {
        const QString menu = menuOf(form);
        for (const QString& c : named) {
            columns.insert(c);
            bool stands = false;
            for (const frametest::ListLine& line : TheList()) {
                if (!line.columns.count(c)) continue;
                if (line.kind != frametest::ListLine::Figure) {
                    stands = true;
                } else if (line.menus.isEmpty() || line.menus.contains(menu)) {
                    stands = true;
                    deciding.insert(c);
                }
            }
            if (!stands)
                wrong << menu + QStringLiteral(" (") + form + QStringLiteral(") reads ") + c +
                             QStringLiteral(", which no line of docs/reads.md names");
        }
    }
    qInfo().noquote() << QStringLiteral("%1 columns read, %2 of them deciding a figure")
                             .arg(columns.size())
                             .arg(deciding.size());
    EXPECT_GT(columns.size(), 300u);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}
