/*
 * Checks that a report described once, by its columns, groups and detail row, gives the same
 * content on the grid, on paper and in an export. `salesReport` builds the description, `fill`
 * turns the sales into rows of a ResultTable, and each row carries a mark of its role and group
 * level. The printing tests hand that table to a page through a GridReport, whose row printer
 * reads the marks. The sales are listed by region and product, so the records of a group stand
 * together. The report clock and the user context are global, so the test that sets them puts them
 * back.
 */
#include "common/kit/report_model.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "common/kit/grid_export.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/window_driver.h"

namespace {

using common::ReportMark;
using common::ResultRow;
using testsupport::joined;
using Role = ReportMark::Role;

struct Sale {
    QString region, product, month;
    double amount = 0;
};
using Sums = std::array<double, 1>;

// `Columns` comes last and so equals the number of columns, 5. It sizes the rows and the capacity
// below, so a new column goes before it.
enum { Region, Product, Month, Amount, Share, Columns };

// Two decimals with a point and no thousands separator, as the expected rows are written.
QString money(double v) { return QString::number(v, 'f', 2); }

// Sales by region and product: a region line, the product on its first month only, the
// product's subtotal and each month's share of it, a blank line between products and a
// grand total.
common::ReportModel<Sale, Sums> salesReport() {
    namespace align = platform::align;
    common::ReportModel<Sale, Sums> report;
    // The format beside a column is for paper only: the month prints as "JAN" while the table
    // keeps "JANEIRO". The share is hidden on the grid and prints "-" in place of its value.
    report.columns = {
        {{"Região", align::LeftCenter}},
        {{"Produto", align::LeftCenter}},
        {{"Mês", align::LeftCenter}, common::CutTo(3)},
        {{"Valor", align::RightCenter}, common::AmountOf(8)},
        {{"%", align::RightCenter, common::HiddenWidth}, common::AmountOf(6), QStringLiteral("-")},
    };
    // Copied into each closure below, since the report is returned and outlives this function.
    // Each row starts with all its cells empty, so a closure sets only those it needs.
    const auto cells = [] { return QStringList(Columns, QString()); };
    // Pairs of a table column and the print column where it starts. The amount is 8 wide from 16,
    // so it ends at 23 and the share's mark stands at 25.
    report.detailLine = {{Month, 12}, {Amount, 16}, {Share, 25}};
    report.add = [](Sums& s, const Sale& sale) { s[0] += sale.amount; };

    common::ReportGroup<Sale, Sums> all;
    // The key is the same for all records, so this group opens at the first and closes after the
    // last: its footer is the grand total.
    all.key = [](const Sale&) { return QString(); };
    all.footer = [cells](const Sale&, const Sums& s) {
        ResultRow row{cells()};
        row.cells[Region] = "TOTAL GERAL";
        row.cells[Amount] = money(s[0]);
        return row;
    };
    // The share is not listed here, so the grand total prints without the "-" that the other
    // footers show.
    all.footerLine = {{Region, 1}, {Amount, 16}};
    common::ReportGroup<Sale, Sums> region;
    region.key = [](const Sale& s) { return s.region; };
    // A region has a row of its own above its products, bold as a whole.
    region.heading = [cells](const Sale& s) {
        ResultRow row{cells(), true};
        row.cells[Region] = s.region;
        return row;
    };
    region.headingLine = {{Region, 1}};
    common::ReportGroup<Sale, Sums> product;
    product.key = [](const Sale& s) { return s.product; };
    // The product's code stays on the first row of its group only; later rows show a blank there
    // and lose the cell's bold style too.
    product.ownCells = {Product};
    // There is no `heading` for a product, so it has no heading row in the table. On paper its
    // code still gets a line of its own before the first month.
    product.headingLine = {{Product, 3}};
    product.footer = [cells](const Sale&, const Sums& s) {
        ResultRow row{cells()};
        row.cells[Month] = "TOTAL";
        row.cells[Amount] = money(s[0]);
        return row;
    };
    // The blank row comes between a product and the next, even when the next is in another region,
    // but not between the last product and the grand total.
    product.blankBetween = true;
    // The share needs the sum of the whole product, so it is filled in after the product's records
    // are added: 30 of 40 gives 75.00.
    product.completeRow = [](ResultRow& row, const Sale& sale, const Sums& s) {
        row.cells[Share] = money(100 * sale.amount / s[0]);
    };
    // The order gives the levels: 0 the whole report, 1 the region, 2 the product. The tests use
    // these numbers for the marks and to reach a group.
    report.groups = {all, region, product};
    report.detail = [cells](const Sale& s) {
        ResultRow row{cells()};
        row.cells[Product] = s.product;
        row.style(Product).bold = true;
        row.cells[Month] = s.month;
        row.cells[Amount] = money(s.amount);
        return row;
    };
    return report;
}

// P1 is in both regions, so its 20 in SUL must not join the 40 in NORTE. The sums are 40, 5 and
// 20, in all 65.
const std::vector<Sale> Sales = {
    {"NORTE", "P1", "JANEIRO", 30},
    {"NORTE", "P1", "FEVEREIRO", 10},
    {"NORTE", "P2", "JANEIRO", 5},
    {"SUL", "P1", "MARCO", 20},
};

// Starts after the captions and joins every cell, so hidden columns are compared too.
std::string rowsOf(const common::ResultTable& table) {
    QStringList rows;
    for (int r = table.fixedRows(); r < table.rowCount(); ++r)
        rows << table.row(r).cells.join(u'|');
    return joined(rows);
}

TEST(ReportModel, GroupsHeadingsSubtotalsAndTheGrandTotalBecomeRowsOfTheTable) {
    const auto report = salesReport();
    common::ResultTable table(report.shownColumns());
    ASSERT_TRUE(report.fill(table, Sales));
    EXPECT_EQ(rowsOf(table), joined({
                                 "NORTE||||",
                                 "|P1|JANEIRO|30.00|75.00",
                                 "| |FEVEREIRO|10.00|25.00",
                                 "||TOTAL|40.00|",
                                 "||||",
                                 "|P2|JANEIRO|5.00|100.00",
                                 "||TOTAL|5.00|",
                                 "||||",
                                 "SUL||||",
                                 "|P1|MARCO|20.00|100.00",
                                 "||TOTAL|20.00|",
                                 "TOTAL GERAL|||65.00|",
                             }));
    // A product's code is bold on its first row only.
    EXPECT_NE(table.row(2).styleOf(Product), nullptr);
    // Table row 3 is the product's second month; row 0 holds the captions.
    EXPECT_EQ(table.row(3).styleOf(Product), nullptr);
    // Each row knows what it is.
    struct Case {
        int row;
        Role role;
        int level;
        // One bit for each level that opens at the row. A group without a heading row puts its bit
        // on the first row that follows: bit 0 is on the region's line, bit 2 on a product's first
        // month.
        unsigned opens;
    };
    // The region's line is the first row of the whole report.
    for (const Case& c : std::vector<Case>{{1, Role::Heading, 1, 1u << 0},
                                           {2, Role::Detail, -1, 1u << 2},
                                           {3, Role::Detail, -1, 0},
                                           {4, Role::Footer, 2, 0},
                                           {5, Role::Blank, 2, 0},
                                           {6, Role::Detail, -1, 1u << 2},
                                           {12, Role::Footer, 0, 0}}) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(table.row(c.row).report.role, c.role);
        EXPECT_EQ(table.row(c.row).report.level, c.level);
        EXPECT_EQ(table.row(c.row).report.opens, c.opens);
    }
}

// Capacity counts cells, so 3 rows of 5 are room for 15. February is refused, its 10 is not in the
// product's sum, and January's share is 100.00 rather than 75.00. No footer is added after the
// stop.
TEST(ReportModel, AFullTableKeepsWhatFitsWithTheSharesOfTheOpenGroup) {
    const auto report = salesReport();
    common::ResultTable table(report.shownColumns());
    table.setCapacity(3 * Columns);  // captions, the region and one month
    EXPECT_FALSE(report.fill(table, Sales));
    EXPECT_FALSE(table.complete());
    EXPECT_EQ(rowsOf(table), joined({"NORTE||||", "|P1|JANEIRO|30.00|100.00"}));
}

TEST(ReportModel, EachRowPrintsTheLinesOfWhatItIsAndTheExportReadsTheSameRows) {
    // The company name and the clock are fixed, so the printed page does not depend on the session
    // or on the time of the run.
    common::ctx().companyName = QStringLiteral("EMPRESA");
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 3, 15), QTime(14, 5)); });
    const auto report = salesReport();
    common::ResultTable table(report.shownColumns());
    ASSERT_TRUE(report.fill(table, Sales));
    common::GridReport layout;
    // The printer is given the table's address, so the table must stay alive until the rows are
    // printed.
    layout.printRow = report.rowPrinter(&table);
    platform::PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    page.printRows(table, layout);
    QStringList body;
    for (const QString& line : job.pageLines(0)) body << common::RightTrimmed(line);
    // The product's line before its first month, each cell in its column's format; a
    // hidden column prints its mark, and a blank row prints as a record's line.
    const QString blank = QString(24, u' ') + u'-';
    // Read from "NORTE" on, past the page's heading, and compared to the end, so a line too many
    // fails as well.
    EXPECT_EQ(body.mid(body.indexOf("NORTE")), QStringList({
                                                   "NORTE",
                                                   "  P1",
                                                   "           JAN    30.00 -",
                                                   "           FEV    10.00 -",
                                                   "           TOT    40.00 -",
                                                   blank,
                                                   "  P2",
                                                   "           JAN     5.00 -",
                                                   "           TOT     5.00 -",
                                                   blank,
                                                   "SUL",
                                                   "  P1",
                                                   "           MAR    20.00 -",
                                                   "           TOT    20.00 -",
                                                   "TOTAL GERAL       65.00",
                                               }));
    // Both are global and would otherwise reach the tests that run after this one.
    common::testHooks::setReportClock({});
    common::ctx() = common::UserContext{};

    const QStringList lines =
        common::ExportLines(common::ExportDataOf(table), {true, QStringLiteral(";")});
    EXPECT_EQ(lines.mid(1, 3), QStringList({"NORTE;;;", ";P1;JANEIRO;30.00", ";;FEVEREIRO;10.00"}));
}

// A product's lines (its code, its months and its TOTAL) on one page: one that would not
// fit in what is left of a page starts the next one, with the page's heading.
TEST(ReportModel, AGroupKeptTogetherIsNeverSplitOverTwoPages) {
    // A copy that can be changed; index 2 is the product group.
    auto report = salesReport();
    report.groups[2].keepTogether = true;
    // 1 + p % 4 months for 40 products make 100 records. With a code line and a total for each
    // product that is at least 180 lines, enough for several page breaks at different places
    // within a product.
    std::vector<Sale> sales;
    // Products of one to four months, codes of several lengths.
    for (int p = 1; p <= 40; ++p)
        for (int m = 0; m < 1 + p % 4; ++m)
            sales.push_back({"NORTE",
                             QStringLiteral("P") + QString(p % 3 + 1, u'0') + QString::number(p),
                             QStringLiteral("M%1").arg(m), 7.0 * p + m / 3.0});
    common::ResultTable table(report.shownColumns());
    ASSERT_TRUE(report.fill(table, sales));
    common::GridReport layout;
    // Here the report sets up the layout itself, not only its row printer. It keeps the table's
    // address too, so the table must outlive the printing.
    report.printInto(layout, &table);
    platform::PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    page.printRows(table, layout);

    ASSERT_GE(job.pages().size(), 3u);
    int products = 0;
    for (int n = 0; n < static_cast<int>(job.pages().size()); ++n) {
        SCOPED_TRACE(n + 1);
        // The last line made only of dashes closes the heading. A row's "-" mark has blanks before
        // it and does not match. With no such line the index is -1, and the whole page is read.
        QStringList body = job.pageLines(n);
        // Past the heading's closing rule.
        body = body.mid(body.lastIndexOf(QRegularExpression("^-+$")) + 1);
        ASSERT_FALSE(body.isEmpty());
        const QString first = body.first().trimmed();
        // A month or a TOT line at the top would be the rest of a product begun on the page
        // before. The count below cannot see this alone: the end of one product and the start of
        // another on the same page balance out.
        EXPECT_TRUE(first.startsWith(u'P') || first == "NORTE" || first.isEmpty()) << joined(body);
        int codes = 0, totals = 0;
        for (const QString& line : body) {
            if (line.startsWith("  P")) ++codes;
            // The blank after "TOT" keeps "TOTAL GERAL" out of the count.
            if (line.trimmed().startsWith("TOT ")) ++totals;
        }
        EXPECT_EQ(codes, totals) << joined(body);
        products += codes;
    }
    // No product is lost or printed twice where a page ends.
    EXPECT_EQ(products, 40);
}

}  // namespace
