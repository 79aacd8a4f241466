// Times the cost comparisons on a generated data set: every product gets a standard
// budget, stock movements with their values, two production orders with their cost
// and an issue invoice; then the budgeted cost against average cost (frmConQvOrcCM,
// detailed) and against production and issue cost (frmConQvOrcCs) are read to their
// filled result tables, and once more through the windows' "Consultar". Every product
// also gets a sales family, July invoices (two of them, to two customers, for every
// other product) and a sales order with values in reais and dollars, and the budgeted
// cost against invoiced value (frmConQvOrcCF) and against sales-order value
// (frmConQvOrcCP) are timed the same way. The floor is
// the plain read of the rows each comparison reads; a window, whose grid holds what the
// program's holds, is also held against a plain read of as many rows of those tables
// as it shows. Each phase runs --runs times; the best is printed. Not a test: scripts/test runs it
// once on a small data set.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "bench_support.h"
#include "calculation/bulk_insert.h"
#include "common/services/session.h"
#include "comparisons/average_cost_window.h"
#include "comparisons/comparison_rows.h"
#include "comparisons/comparison_sources.h"
#include "comparisons/invoice_value_window.h"
#include "comparisons/order_value_window.h"
#include "comparisons/production_cost_window.h"
#include "comparisons/sales_values.h"
#include "dataset/dataset_generator.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/system.h"

using namespace calculation;

namespace {

const QString Company = QStringLiteral("01");
// Padded to eight characters, the width RunPeer also gives the unit, because the stored keys are
// compared as whole texts.
const QString Unit = QStringLiteral("01      ");
// The order matters: valueColumns names the columns in it and addValues fills them by position.
// The count of eight is repeated there as a number.
const char* const Elements[] = {"MAP", "MOD", "CIF", "BEN", "CEP", "CEI", "CGQ", "DBD"};

// Flushing after each line shows a phase as soon as it ends, even when the output goes to a file
// or pipe that would otherwise be buffered.
void line(const char* phase, double ms, const QString& extra = {}) {
    std::printf("%-28s %10.1f ms %s\n", phase, ms, qPrintable(extra));
    std::fflush(stdout);
}

// Runs through all elements of one currency before the next: with the prefix ATRNS_VALOR_ the
// names go from ATRNS_VALOR_MAP_01 to ATRNS_VALOR_DBD_01, then on to ATRNS_VALOR_MAP_02, 24 in
// all.
QStringList valueColumns(const QString& prefix) {
    QStringList out;
    for (int n = 1; n <= 3; ++n)
        for (const char* e : Elements)
            out << prefix + QLatin1String(e) + QStringLiteral("_0%1").arg(n);
    return out;
}
// Values for MAP, MOD and CIF in the three currencies, the other elements 0.
void addValues(QVariantList& row, double base) {
    // Appends 24 values in the order of valueColumns. A base of 60 gives MAP, MOD and CIF 60, 120
    // and 180 in the first currency, 30, 60 and 90 in the second, 20, 40 and 60 in the third.
    for (int n = 0; n < 3; ++n)
        for (int k = 0; k < 8; ++k) row << (k < 3 ? base * (k + 1) / (n + 1) : 0.0);
}

// The comparisons' inputs for every product: returns the products.
int storeInputs(platform::Database& db, const DatasetShape& shape) {
    QElapsedTimer t;
    t.start();
    // Every row added further down is matched to this column list by position, so a change to a
    // list has to be made in the rows as well.
    BulkInserter budgets(db, QStringLiteral("ORCAORCA"),
                         {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA",
                          "AORCA_COMPONENTE", "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA",
                          "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"});
    // The key part is shared by the receipts and the issue written for each product; both append
    // their 24 values after it.
    const QStringList moveKey = {"ATRNS_EMPRESA",     "ATRNS_UNIDADE",   "ATRNS_COD_ITEM",
                                 "ATRNS_DATA",        "ATRNS_HORA",      "ATRNS_SINAL",
                                 "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM",
                                 "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    BulkInserter moves(db, QStringLiteral("ADMATRNS"),
                       moveKey + valueColumns(QStringLiteral("ATRNS_VALOR_")));
    BulkInserter orders(db, QStringLiteral("CPRAOPSF"),
                        {"AOPSF_EMPRESA", "AOPSF_UNIDADE", "AOPSF_NUM_OP", "AOPSF_COD_ITEM",
                         "AOPSF_REVISAO", "AOPSF_QTD_FABRICAR", "AOPSF_QTD_FABRICAD",
                         "AOPSF_DATA_EFET", "AOPSF_DATA_ENC", "AOPSF_DATA_TER"});
    BulkInserter orderCosts(db, QStringLiteral("CSTACOPS"),
                            QStringList{"ACOPS_EMPRESA", "ACOPS_UNIDADE", "ACOPS_NUM_OP"} +
                                valueColumns(QStringLiteral("ACOPS_VALOR_")));
    BulkInserter invoices(
        db, QStringLiteral("VNDANFCD"),
        {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_TIPO_NOTA", "ANFCD_NUM_NOTA", "ANFCD_FLAG_NOTA",
         "ANFCD_DATA_EMISSAO", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE"});
    BulkInserter invoiceLines(
        db, QStringLiteral("VNDANFLN"),
        {"ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_TIPO_NOTA", "ANFLN_NUM_NOTA", "ANFLN_LINHA_NOTA",
         "ANFLN_PRODUTO", "ANFLN_REVISAO", "ANFLN_VALOR_LINHA", "ANFLN_QTD_ENTR"});
    BulkInserter invoiceMoves(
        db, QStringLiteral("VNDANFTR"),
        {"ANFTR_EMPRESA", "ANFTR_UNIDADE", "ANFTR_TIPO_NOTA", "ANFTR_NUM_NOTA", "ANFTR_LINHA_NOTA",
         "ANFTR_COD_ITEM", "ANFTR_DATA", "ANFTR_DOCUMENTO", "ANFTR_NUM_DOCUM", "ANFTR_LOCALIZACAO",
         "ANFTR_LOTE"});
    // One transaction spans all seven tables, which spares the database a commit per batch.
    db.begin();
    // Both counters run on across the levels, so numbers stay unique over the whole set: products
    // grows by one per item, order by two.
    int products = 0, order = 0;
    for (int level = 1; level <= shape.levels; ++level)
        for (int n = 0; n < shape.productsPerLevel; ++n, ++products) {
            const QString item = common::padTo(GeneratedProduct(level, n), 16);
            // Varies the values in a cycle of 17: product 0 gets 10, product 16 gets 26 and
            // product 17 gets 10 again.
            const double base = 10 + products % 17;
            // Three components, 001 to 003, budgeted for a quantity of one. With base 12,
            // component 002 gets 24, 12 and 8. The date is 30 June 2024, before the July sales
            // that storeSalesInputs adds.
            for (int c = 1; c <= 3; ++c)
                budgets.add(
                    {QStringLiteral("P"), item, QStringLiteral("01"), QStringLiteral("20240630"),
                     QStringLiteral("%1").arg(c, 3, 10, QChar(u'0')), QStringLiteral("20240630"),
                     1.0, base * c, base * c / 2, base * c / 3});
            // Two receipts of 10 pieces each, on 10 and 11 May. The counter order has not moved
            // yet, so order + m gives the numbers of the two production orders stored next: the
            // fourth product has receipts 0000000006 and 0000000007 and orders of the same
            // numbers.
            for (int m = 0; m < 2; ++m) {
                QVariantList row = {Company,
                                    Unit,
                                    item,
                                    QStringLiteral("2024051%1").arg(m),
                                    QStringLiteral("08:00:00"),
                                    QStringLiteral("+"),
                                    10.0,
                                    QStringLiteral("OP"),
                                    QStringLiteral("%1").arg(order + m, 10, 10, QChar(u'0')),
                                    QStringLiteral("ALM01"),
                                    QStringLiteral("L%1").arg(m)};
                addValues(row, base * 10 + m);
                moves.add(row);
            }
            // The orders are complete, 10 made of 10, and end on 20 and 21 May. Their costs use
            // the same base as the receipts with the same m, so both sources hold equal totals.
            // With two different end dates there is a choice to make when the latest actual cost
            // is looked for.
            for (int m = 0; m < 2; ++m, ++order) {
                const QString number = QStringLiteral("%1").arg(order, 10, 10, QChar(u'0'));
                orders.add({Company, Unit, number, item, QStringLiteral("01"), 10.0, 10.0,
                            QStringLiteral("20240501"), QStringLiteral("2024052%1").arg(m),
                            QStringLiteral("2024052%1").arg(m)});
                QVariantList cost = {Company, Unit, number};
                addValues(cost, base * 10 + m);
                orderCosts.add(cost);
            }
            // One invoice per product, so the product's running number serves as the invoice
            // number, and again as the document number of its stock issue.
            const QString invoice = QStringLiteral("%1").arg(products, 10, 10, QChar(u'0'));
            invoices.add({Company, Unit, QStringLiteral("S"), invoice, QStringLiteral("K"),
                          QStringLiteral("20240601"), QStringLiteral("C"),
                          QStringLiteral("00001")});
            invoiceLines.add({Company, Unit, QStringLiteral("S"), invoice, QStringLiteral("0001"),
                              item, QStringLiteral("01"), 100.0, 2.0});
            // Ties the invoice line to its stock movement. Item, date, document, number, location
            // and lot must repeat those of the issue below; if one differs, the line has no
            // movement to take a cost from.
            invoiceMoves.add({Company, Unit, QStringLiteral("S"), invoice, QStringLiteral("0001"),
                              item, QStringLiteral("20240601"), QStringLiteral("NF"), invoice,
                              QStringLiteral("ALM01"), QStringLiteral("NF")});
            // The issue behind the invoice line: 2 pieces out, the same quantity the line
            // delivers. At base * 2 for them, the first value comes to base each, the same as a
            // receipt of 10 pieces at base * 10.
            QVariantList issue = {Company,
                                  Unit,
                                  item,
                                  QStringLiteral("20240601"),
                                  QStringLiteral("09:00:00"),
                                  QStringLiteral("-"),
                                  2.0,
                                  QStringLiteral("NF"),
                                  invoice,
                                  QStringLiteral("ALM01"),
                                  QStringLiteral("NF")};
            addValues(issue, base * 2);
            moves.add(issue);
        }
    // The inserters may still hold rows not yet sent, so each is flushed before the commit; rows
    // left until later would fall outside the transaction.
    for (BulkInserter* b :
         {&budgets, &moves, &orders, &orderCosts, &invoices, &invoiceLines, &invoiceMoves})
        b->flush();
    db.commit();
    // For each product there are three budget rows, three movements (two receipts and one issue)
    // and two orders, so 100 products print as 300, 300 and 200.
    line("store inputs", t.nsecsElapsed() / 1e6,
         QStringLiteral("products %1, budget rows %2, moves %3, orders %4 (set-up)")
             .arg(products)
             .arg(budgets.rows())
             .arg(moves.rows())
             .arg(orders.rows()));
    return products;
}

// The sales side of every product: its sales family, July invoices and a sales order.
void storeSalesInputs(platform::Database& db, const DatasetShape& shape) {
    // Needs the products of GenerateDataset and uses tables of its own, apart from the invoices
    // and their lines, which storeInputs has already filled for June.
    QElapsedTimer t;
    t.start();
    BulkInserter families(db, QStringLiteral("GRLAFAVE"),
                          {"AFAVE_CODIGO", "AFAVE_DESCRICAO", "AFAVE_ABREVIADA"});
    BulkInserter familyItems(db, QStringLiteral("VNDADFIT"), {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"});
    BulkInserter invoices(
        db, QStringLiteral("VNDANFCD"),
        {"ANFCD_EMPRESA", "ANFCD_UNIDADE", "ANFCD_TIPO_NOTA", "ANFCD_NUM_NOTA", "ANFCD_FLAG_NOTA",
         "ANFCD_DATA_EMISSAO", "ANFCD_TIPO_EMPR", "ANFCD_CLIENTE"});
    BulkInserter invoiceLines(
        db, QStringLiteral("VNDANFLN"),
        {"ANFLN_EMPRESA", "ANFLN_UNIDADE", "ANFLN_TIPO_NOTA", "ANFLN_NUM_NOTA", "ANFLN_LINHA_NOTA",
         "ANFLN_PRODUTO", "ANFLN_REVISAO", "ANFLN_VALOR_LINHA", "ANFLN_QTD_ENTR"});
    BulkInserter orders(
        db, QStringLiteral("VNDAPECD"),
        {"APECD_EMPRESA", "APECD_UNIDADE", "APECD_PEDIDO", "APECD_TIPO_CLI", "APECD_CLIENTE"});
    BulkInserter orderItems(db, QStringLiteral("VNDAPEIT"),
                            {"APEIT_EMPRESA", "APEIT_UNIDADE", "APEIT_PEDIDO", "APEIT_LINHA",
                             "APEIT_COD_ITEM", "APEIT_REV_ITEM"});
    BulkInserter orderValues(
        db, QStringLiteral("VNDAPEPC"),
        {"APEPC_EMPRESA", "APEPC_UNIDADE", "APEPC_PEDIDO", "APEPC_LINHA", "APEPC_STATUS",
         "APEPC_DATA_CONTR", "APEPC_MOEDA", "APEPC_VALOR_ENC", "APEPC_VLR_DESCONTO",
         "APEPC_VALOR_1", "APEPC_VALOR_2", "APEPC_VALOR_3", "APEPC_VALOR_4", "APEPC_VALOR_5"});
    db.begin();
    // A single rate of 5.0, dated 1 January, ahead of the order lines of 15 July. Half of those
    // lines are in dollars, while the comparison asks for reais. The currency code is padded to
    // five characters like those on the lines.
    db.execute(
        QStringLiteral("INSERT INTO GRLACOTA (ACOTA_MOEDA_COTA, ACOTA_DATA_COTA, "
                       "ACOTA_VALOR_COTA) VALUES ('US$  ', '20240101', 5.0)"));
    // Products are dealt out to the 50 families in turn, so product 53 goes to SF003. A set of
    // fewer than 50 products leaves some families without items.
    constexpr int FamilyCount = 50;
    for (int f = 0; f < FamilyCount; ++f) {
        const QString code = QStringLiteral("SF%1").arg(f, 3, 10, QChar(u'0'));
        families.add({common::padTo(code, 10), QStringLiteral("Familia ") + code, code});
    }
    // The invoice number runs on through all products, since the number of invoices differs from
    // one product to the next.
    int products = 0, invoiceCount = 0;
    for (int level = 1; level <= shape.levels; ++level)
        for (int n = 0; n < shape.productsPerLevel; ++n, ++products) {
            const QString item = common::padTo(GeneratedProduct(level, n), 16);
            familyItems.add({item, common::padTo(QStringLiteral("SF%1").arg(products % FamilyCount,
                                                                            3, 10, QChar(u'0')),
                                                 10)});
            // Between one and three days of invoices, starting on 10 July. Together with the
            // customer loop, product 2 gets three days of two invoices, so six, and product 3 gets
            // a single one. Six products in a row make 18.
            const int days = 1 + products % 3;
            for (int d = 0; d < days; ++d) {
                const QString date = QStringLiteral("2024071%1").arg(d);
                // Even-numbered products sell to customers 00001 and 00002 on each day,
                // odd-numbered ones to the first only.
                for (int c = 0; c < (products % 2 == 0 ? 2 : 1); ++c) {
                    // The letter keeps these numbers apart from the all-digit ones of storeInputs
                    // in the same table, at the same length of ten: the first is V000000001.
                    const QString number =
                        QStringLiteral("V%1").arg(++invoiceCount, 9, 10, QChar(u'0'));
                    invoices.add({Company, Unit, QStringLiteral("S"), number, QStringLiteral("K"),
                                  date, QStringLiteral("C"), QStringLiteral("0000%1").arg(c + 1)});
                    // Value and quantity both depend on the customer: for product 0 the first buys
                    // 2 for 100, the second 3 for 101. The unit price therefore differs between
                    // the invoices of one day.
                    invoiceLines.add({Company, Unit, QStringLiteral("S"), number,
                                      QStringLiteral("0001"), item, QStringLiteral("01"),
                                      100.0 + products % 7 + c, 2.0 + c});
                }
            }
            // The number equals the product's running number. It may repeat an invoice or
            // production order number, as those lie in other tables.
            const QString order = QStringLiteral("%1").arg(products, 10, 10, QChar(u'0'));
            orders.add({Company, Unit, order, QStringLiteral("C"), QStringLiteral("00001")});
            // Inside this loop the name line means the order line's number and hides the printing
            // function, which is in reach again after it.
            for (int line = 1; line <= 2; ++line) {
                const QString l = QStringLiteral("%1").arg(line, 4, 10, QChar(u'0'));
                orderItems.add({Company, Unit, order, l, item, QStringLiteral("01")});
                // Both lines carry the same amounts, the first in reais and the second in dollars,
                // so the second differs only by the conversion. Of the five numbered value columns
                // just the first is filled.
                orderValues.add({Company, Unit, order, l, QStringLiteral("A"),
                                 QStringLiteral("20240715"),
                                 line == 1 ? QStringLiteral("R$   ") : QStringLiteral("US$  "),
                                 500.0 + products % 11, 10.0, 5.0, 0.0, 0.0, 0.0, 0.0});
            }
        }
    // As in storeInputs, what the inserters still hold has to be sent before the commit.
    for (BulkInserter* b :
         {&families, &familyItems, &invoices, &invoiceLines, &orders, &orderItems, &orderValues})
        b->flush();
    db.commit();
    line("store sales inputs", t.nsecsElapsed() / 1e6,
         QStringLiteral("invoices %1, order values %2 (set-up)")
             .arg(invoices.rows())
             .arg(orderValues.rows()));
}

// Reads every row and column of the tables one after the other, with no join or filter, and
// returns the time in milliseconds. The row total is set anew on each call, so repeating the read
// does not add it up.
double plainRead(platform::Database& db, const QStringList& tables, int* rows) {
    QElapsedTimer t;
    t.start();
    *rows = 0;
    for (const QString& table : tables)
        *rows += db.read(QStringLiteral("SELECT * FROM ") + table).rowCount();
    return t.nsecsElapsed() / 1e6;
}

// A plain read of as many rows of each of the tables as a grid shows: what the rows
// shown cost the database and the connection alone.
double plainReadShown(platform::Database& db, const QStringList& tables, int shown) {
    // The limit applies to each table on its own: 500 rows shown against three tables means up to
    // 1500 rows read. There is no ORDER BY, so which rows come back is up to the database.
    QElapsedTimer t;
    t.start();
    // An empty grid still reads one row per table, so the caller has a real time to divide by.
    for (const QString& table : tables)
        db.read(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" LIMIT ?"),
                {std::max(shown, 1)});
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before the QApplication is constructed, so anything it sets for the process is in
    // place when Qt starts.
    bench::prepareProcess();
    QApplication app(argc, argv);
    QCommandLineParser p;
    bench::declareOptions(p, QStringLiteral("Cost comparison benchmark"),
                          QStringLiteral("custo_cmp_bench"), bench::SizeOption);
    p.addOption({"runs", "Times each phase this many times and prints the best.", "n", "3"});
    p.process(app);

    // Everything from opening the database to the last window lies in this block, so an exception
    // from any phase ends the benchmark with its message and exit code 1.
    try {
        // Declared first in the block, the directory outlives the objects declared after it and is
        // deleted with its contents when the block ends.
        QTemporaryDir tmp;
        const bench::BenchDatabase target = bench::chooseDatabase(p, bench::SizeOption, tmp);
        const QString kind = target.kind;
        platform::Database& db = bench::openSession(target);
        bench::Unattended unattended(28);
        // Messages from the windows go to this object and not to a dialog nobody would answer. It
        // is a local of the block, so the pointer is taken back at the block's end.
        platform::setDialogSeam(&unattended);

        const DatasetShape shape = DatasetShape::scaled(p.value("size").toDouble());
        {
            QElapsedTimer t;
            t.start();
            const DatasetCounts c = GenerateDataset(db, shape);
            line("generate", t.nsecsElapsed() / 1e6,
                 QStringLiteral("items %1 (set-up)").arg(c.items));
        }
        // Comes after GenerateDataset, because the rows stored here refer to its products by the
        // codes GeneratedProduct gives for the same shape.
        storeInputs(db, shape);
        storeSalesInputs(db, shape);
        // The statistics of the tables just filled, as a server's own analysis keeps them:
        // those the generator left say the orders and costs are empty, and PostgreSQL
        // then joins every order with every cost (47 s for the production records).
        db.execute(QStringLiteral("ANALYZE"));
        std::printf("%s\n", kind == QLatin1String("ACCESS") ? "SQLite" : "PostgreSQL");
        // Text that is no number converts to 0, so it gives one run, as does a negative number.
        // With no run at all the start values of 1e18 would be printed.
        const int runs = std::max(1, p.value("runs").toInt());

        // One filter for all cost cases and, through its item range, for the windows too, so both
        // time the same products. The upper end is F followed by Z, which takes in item codes that
        // begin with F.
        comparisons::BudgetFilter filter;
        filter.salesFamily = false;
        filter.itemFrom = QStringLiteral("F");
        filter.itemTo = QStringLiteral("FZZZZZZZZZZZZZZZ");
        // The codes are padded to five characters, the form the order lines store. The first,
        // reais, is also the currency of the sales comparisons.
        const std::array<QString, 3> currencies = {QStringLiteral("R$   "), QStringLiteral("US$  "),
                                                   QStringLiteral("EUR  ")};
        // The name is both the printed label and the key under which floor time and tables are
        // kept for the windows.
        struct Case {
            const char* name;
            comparisons::ActualSource source;
            QStringList floorTables;
        };
        // The floor tables have to be those the source really reads, as a table left out would
        // make the floor too low and the ratio too high.
        const std::vector<Case> cases = {
            {"CM detailed", comparisons::ActualSource::Average, {"ORCAORCA", "ADMATRNS"}},
            {"Cs production",
             comparisons::ActualSource::Production,
             {"ORCAORCA", "CPRAOPSF", "CSTACOPS"}},
            {"Cs issue",
             comparisons::ActualSource::Issue,
             {"ORCAORCA", "VNDANFCD", "VNDANFLN", "VNDANFTR", "ADMATRNS"}},
        };
        // Each comparison's floor and tables, for its window's ratios too.
        std::map<std::string, double> floors;
        std::map<std::string, QStringList> tablesOf;
        // Expects the floor's name to be in both maps already. Looking up an unknown name in a
        // std::map adds an empty entry, so a misspelt one would divide by zero. With 300 ms, a
        // floor of 100 ms and 50 ms for the rows shown, it prints 3.00 x floor and 6.00 x plain
        // read.
        const auto windowLine = [&](const char* name, double ms, int rows, const char* floor) {
            // A window that refused or failed timed no comparison: the benchmark stops.
            unattended.check(QLatin1String(name));
            const double shownMs = plainReadShown(db, tablesOf[floor], rows);
            line(name, ms,
                 QStringLiteral("grid rows %1, %2 x floor, %3 x plain read of the rows shown "
                                "(%4 ms)")
                     .arg(rows)
                     .arg(ms / floors[floor], 0, 'f', 2)
                     .arg(ms / shownMs, 0, 'f', 2)
                     .arg(shownMs, 0, 'f', 1));
        };
        for (const Case& c : cases) {
            // The best times start far above any real one, so the first run replaces them.
            double floorMs = 1e18, bestMs = 1e18, slowest = 0;
            double budgetMs = 1e18, actualMs = 1e18, fillMs = 1e18;
            int floorRows = 0, tableRows = 0;
            // The floor runs come before the comparison's, so the tables have been read at least
            // once when the comparison is timed, and neither side alone pays for a cold cache.
            for (int i = 0; i < runs; ++i)
                floorMs = std::min(floorMs, plainRead(db, c.floorTables, &floorRows));
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                // Average cost takes budgets of every type from blank to Z, while production and
                // issue take standard budgets only. The filter is shared by the cases, so both
                // ends are set in every run.
                filter.typeFrom = c.source == comparisons::ActualSource::Average
                                      ? QStringLiteral(" ")
                                      : QStringLiteral("P");
                filter.typeTo = c.source == comparisons::ActualSource::Average
                                    ? QStringLiteral("Z")
                                    : QStringLiteral("P");
                // The timer t runs through the whole comparison, while part is restarted after
                // each of its three steps.
                QElapsedTimer part;
                part.start();
                const auto lines = comparisons::ReadComparisonBudgets(db, Company, Unit, filter);
                budgetMs = std::min(budgetMs, part.nsecsElapsed() / 1e6);
                part.restart();
                // The second part has already begun, so reading the component names and setting up
                // the table count towards the actual costs' time.
                comparisons::ComparisonInput input;
                input.source = c.source;
                input.view.currencies = {true, true, true};
                input.view.detailed = c.source == comparisons::ActualSource::Average;
                input.componentNames = comparisons::ReadComponentNames(db, Company, Unit);
                input.inactive = common::RangeInactiveTest(filter.itemFrom, filter.itemTo);
                common::ResultTable table =
                    comparisons::ComparisonTable(c.source, currencies, input.view);
                // Lifts the table's limit so that every row is filled and timed. The windows
                // further down keep theirs, so their row counts can be lower.
                table.setCapacity(INT_MAX);
                if (c.source == comparisons::ActualSource::Average) {
                    const auto stock = comparisons::ReadStockValues(db, Company, Unit,
                                                                    filter.itemFrom, filter.itemTo);
                    actualMs = std::min(actualMs, part.nsecsElapsed() / 1e6);
                    part.restart();
                    // The callback is asked for the actual cost of each budget line. The stock
                    // values were read beforehand into a hash by item, so it costs a lookup and no
                    // query. An item without stock values yields nullopt, which is not the same as
                    // a cost of zero.
                    comparisons::FillComparison(
                        table, lines,
                        [&](const StoredBudgetLine& l) -> std::optional<comparisons::ActualCost> {
                            const auto found = stock.constFind(l.item);
                            if (found == stock.constEnd()) return std::nullopt;
                            return comparisons::ActualCost{found->averages(), {}};
                        },
                        input);
                } else {
                    // Both sources give the same kind of record and share the code below. They
                    // differ in the key: production records are found by item and revision
                    // together, issue records by item alone, and the lookup has to build the same
                    // key the reader used.
                    const bool production = c.source == comparisons::ActualSource::Production;
                    const auto records =
                        production ? comparisons::ReadProductionRecords(
                                         db, Company, Unit, filter.itemFrom, filter.itemTo, {})
                                   : comparisons::ReadIssueRecords(
                                         db, Company, Unit, filter.itemFrom, filter.itemTo, {});
                    actualMs = std::min(actualMs, part.nsecsElapsed() / 1e6);
                    part.restart();
                    comparisons::FillComparison(
                        table, lines,
                        [&](const StoredBudgetLine& l) {
                            const auto found = records.constFind(
                                production ? comparisons::ProductionKey(l.item, l.revision)
                                           : l.item);
                            // A null pointer stands for a product without records. The budget
                            // line's date goes along because which record is the latest to use
                            // depends on it.
                            return comparisons::LatestActualCost(
                                found == records.constEnd() ? nullptr : &*found, l.date);
                        },
                        input);
                }
                // Each part keeps its own best, possibly from different runs, so the three printed
                // parts can add up to less than the best total.
                fillMs = std::min(fillMs, part.nsecsElapsed() / 1e6);
                const double ms = t.nsecsElapsed() / 1e6;
                bestMs = std::min(bestMs, ms);
                slowest = std::max(slowest, ms);
                tableRows = table.dataRows();
            }
            // Kept for windowLine, which looks both up by the case's name once the windows run.
            floors[c.name] = floorMs;
            tablesOf[c.name] = c.floorTables;
            line(qPrintable(QStringLiteral("%1: floor").arg(QLatin1String(c.name))), floorMs,
                 QStringLiteral("rows %1").arg(floorRows));
            line(qPrintable(QStringLiteral("%1: to filled table").arg(QLatin1String(c.name))),
                 bestMs,
                 QStringLiteral("rows %1, %2 x floor, slowest run %3 ms")
                     .arg(tableRows)
                     .arg(bestMs / floorMs, 0, 'f', 2)
                     .arg(slowest, 0, 'f', 1));
            line("  budgets read", budgetMs);
            line("  actual costs read", actualMs);
            line("  rows written", fillMs);
        }

        // The sales values: the standard budgets of June against July's invoices and
        // sales orders.
        for (const comparisons::SalesSource source :
             {comparisons::SalesSource::Invoice, comparisons::SalesSource::Order}) {
            const bool invoice = source == comparisons::SalesSource::Invoice;
            // The orders need three tables besides the budgets, the invoices two. The sales
            // families are not counted in either floor.
            const QStringList floorTables =
                invoice ? QStringList{"ORCAORCA", "VNDANFCD", "VNDANFLN"}
                        : QStringList{"ORCAORCA", "VNDAPECD", "VNDAPEIT", "VNDAPEPC"};
            // These two texts serve as keys as well; the sales windows below pass them letter for
            // letter.
            const char* name = invoice ? "CF invoiced value" : "CP sales-order value";
            double floorMs = 1e18, bestMs = 1e18, slowest = 0;
            double salesMs = 1e18, budgetMs = 1e18, fillMs = 1e18;
            int floorRows = 0, tableRows = 0;
            for (int i = 0; i < runs; ++i)
                floorMs = std::min(floorMs, plainRead(db, floorTables, &floorRows));
            comparisons::SalesValueFilter sales;
            sales.type = QStringLiteral("P");
            for (int i = 0; i < runs; ++i) {
                // Both timers start together, so the first part begins with the whole run. Here
                // the actual side is read first and the budgets second, the reverse of the cost
                // comparisons.
                QElapsedTimer t, part;
                t.start();
                part.start();
                // Only the orders take a currency and a conversion, because their lines are in
                // reais and dollars; the invoice lines stored above carry no currency.
                const auto records =
                    invoice ? comparisons::ReadInvoiceValues(db, Company, Unit, sales)
                            : comparisons::ReadOrderValues(db, Company, Unit, sales, currencies[0],
                                                           comparisons::SessionConversion());
                salesMs = std::min(salesMs, part.nsecsElapsed() / 1e6);
                part.restart();
                const auto budgets = comparisons::ReadSalesBudgets(db, sales);
                budgetMs = std::min(budgetMs, part.nsecsElapsed() / 1e6);
                part.restart();
                common::ResultTable table = comparisons::SalesValueTable(source, currencies[0]);
                // As above, no limit, so the time covers every row of the result.
                table.setCapacity(INT_MAX);
                comparisons::FillSalesValues(
                    table, records, budgets,
                    common::RangeInactiveTest(sales.itemFrom, sales.itemTo));
                fillMs = std::min(fillMs, part.nsecsElapsed() / 1e6);
                const double ms = t.nsecsElapsed() / 1e6;
                bestMs = std::min(bestMs, ms);
                slowest = std::max(slowest, ms);
                tableRows = table.dataRows();
            }
            floors[name] = floorMs;
            tablesOf[name] = floorTables;
            line(qPrintable(QStringLiteral("%1: floor").arg(QLatin1String(name))), floorMs,
                 QStringLiteral("rows %1").arg(floorRows));
            line(qPrintable(QStringLiteral("%1: to filled table").arg(QLatin1String(name))), bestMs,
                 QStringLiteral("rows %1, %2 x floor, slowest run %3 ms")
                     .arg(tableRows)
                     .arg(bestMs / floorMs, 0, 'f', 2)
                     .arg(slowest, 0, 'f', 1));
            line("  sales records read", salesMs);
            line("  budgets read", budgetMs);
            line("  rows written", fillMs);
        }

        // Through the windows: "Consultar" to the grid shown, as large as the program's
        // grid (a larger result stops there with the capacity message).
        {
            // Set up to match the "CM detailed" case: detailed, all currencies and the same item
            // range. Otherwise the ratio to that case's floor would compare different work.
            comparisons::frmConQvOrcCM w;
            w.show();
            w.optMateriais->setChecked(true);
            w.chkDetalhado->setChecked(true);
            for (QCheckBox* box : w.chkMoeda) box->setChecked(true);
            w.txtProdutoInicial->setText(filter.itemFrom);
            w.txtProdutoFinal->setText(filter.itemTo);
            // The timer starts after the window is shown and filled in, so only Consultar is
            // measured, from its queries to the filled grid. Each window is timed in a single run,
            // while the floor it is divided by is the best of several.
            QElapsedTimer t;
            t.start();
            w.Consultar();
            // Two of the grid's rows are not counted as results; a grid of 102 rows reports 100.
            windowLine("CM window: Consultar", t.nsecsElapsed() / 1e6, w.grdconsulta->rows() - 2,
                       "CM detailed");
        }
        // A new window for each source, so the second starts without the first one's grid or
        // settings.
        for (bool production : {true, false}) {
            comparisons::frmConQvOrcCs w;
            w.show();
            (production ? w.optProducao : w.optSaida)->setChecked(true);
            w.optMateriais->setChecked(true);
            w.txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
            w.txtProdutoInicial->setText(filter.itemFrom);
            w.txtProdutoFinal->setText(filter.itemTo);
            QElapsedTimer t;
            t.start();
            w.Consultar();
            windowLine(production ? "Cs window (production)" : "Cs window (issue)",
                       t.nsecsElapsed() / 1e6, w.grdconsulta->rows() - 2,
                       production ? "Cs production" : "Cs issue");
        }
        // Both sales windows are handled through their common base class, so one function serves
        // them. No item range is entered here: apart from the budget type, the window's own
        // starting values apply.
        const auto salesWindow = [&](comparisons::ComparisonWindow* w, const char* name,
                                     const char* floor) {
            w->show();
            w->txtTipoOrcInicial->setCurrentIndex(1);  // Custo Padrão
            QElapsedTimer t;
            t.start();
            w->Consultar();
            windowLine(name, t.nsecsElapsed() / 1e6, w->grdconsulta->rows() - 2, floor);
        };
        {
            // The inner block destroys this window before the next one is built, so only one
            // exists at a time.
            comparisons::frmConQvOrcCF w;
            salesWindow(&w, "CF window: Consultar", "CF invoiced value");
        }
        {
            comparisons::frmConQvOrcCP w;
            salesWindow(&w, "CP window: Consultar", "CP sales-order value");
        }
        // Takes back the pointer to unattended before that object goes out of scope.
        platform::setDialogSeam(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "comparisons_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
