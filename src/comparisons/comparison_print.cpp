/*
 * Builds the printed form of the cost comparisons from a finished result table. ComparisonReport
 * chooses title, captions and column positions by the source of the actual cost, has
 * ComparisonByFamilyReport assemble the heading, and attaches a printRow callback that prints one
 * table row and returns the lines it took. What kind of row it is follows from which cells are
 * blank. The captions and the positions of the amounts are kept in separate places and must agree
 * column by column. CountedLines wraps a page for code that has to count its lines as it prints.
 */
#include "comparisons/comparison_print.h"

#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/text.h"
#include "platform/printer.h"

namespace comparisons {

namespace {

using common::ReportPage;
using common::RightTrimmed;

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

// The words the "Maior Valor" boxes add to the average cost's title.
QString greaterValueSuffix(const ComparisonView& v) {
    // The equal flag splits the cases in two halves. With all three flags set nothing is left out,
    // so the title gets no addition.
    if (v.equal) {
        if (v.budgetGreater && !v.actualGreater)
            return QStringLiteral(" - ITENS COM MAIOR VALOR NO CUSTO ORÇADO E VALORES IGUAIS");
        if (!v.budgetGreater && v.actualGreater)
            return QStringLiteral(" - ITENS COM MAIOR VALOR NO CUSTO MÉDIO E VALORES IGUAIS");
        if (!v.budgetGreater && !v.actualGreater)
            return QStringLiteral(" - ITENS COM VALORES IGUAIS");
        return {};
    }
    if (v.budgetGreater && !v.actualGreater)
        return QStringLiteral(" - ITENS COM MAIOR VALOR NO CUSTO ORÇADO");
    if (!v.budgetGreater && v.actualGreater)
        return QStringLiteral(" - ITENS COM MAIOR VALOR NO CUSTO MÉDIO");
    // Both larger-value flags without the equal one mean that just the equal pairs are missing,
    // hence the wording about different values.
    if (v.budgetGreater && v.actualGreater)
        return QStringLiteral(" - ITENS COM VALORES DE CUSTO ORÇADO E CUSTO MÉDIO DIFERENTES");
    return {};
}

// Only the average cost title carries the filter's words. A production report by sales family
// reads "COMPARA CUSTOS ORÇADOS X CUSTOS DE PRODUÇÃO POR FAMÍLIA DE VENDAS"; a source that is
// neither average nor production takes the " DE SAÍDA" wording.
QString titleOf(const ComparisonReportParams& p) {
    const QString family = p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS");
    if (p.source == ActualSource::Average)
        return QStringLiteral("CUSTOS ORÇADOS POR FAMÍLIA DE") + family +
               greaterValueSuffix(p.view);
    return QStringLiteral("COMPARA CUSTOS ORÇADOS X CUSTOS") +
           (p.source == ActualSource::Production ? QStringLiteral(" DE PRODUÇÃO")
                                                 : QStringLiteral(" DE SAÍDA")) +
           QStringLiteral(" POR FAMÍLIA DE") + family;
}

// The blanks inside these texts place the captions over the fields printed by ComparisonReport.
// For the average cost, TIPO falls on column 24, DATA on 39 and MOEDA on 71, the same numbers as
// in its Places. Changing a blank here or a number there moves one without the other.
common::PrintLine captionLine(const ComparisonReportParams& p) {
    if (p.source == ActualSource::Average)
        return {{1, p.view.detailed
                        ? QStringLiteral("    PRODUTO            TIPO           DATA       "
                                         "COMPONENTE           MOEDA         CUSTO ORÇADO    "
                                         "      CUSTO MÉDIO               MARGEM         MARGEM %")
                        : QStringLiteral("    PRODUTO            TIPO           DATA           "
                                         "                 MOEDA         CUSTO ORÇADO        "
                                         "  CUSTO MÉDIO               MARGEM         MARGEM %")}};
    const bool production = p.source == ActualSource::Production;
    const QString cost = production ? QStringLiteral("CUSTO PROD.") : QStringLiteral("CUSTO SAÍDA");
    // The second field starts at column 50 and its first part is 24 characters wide with or
    // without the component caption, so MOEDA stays at column 74 in both modes.
    return {{1, production ? QStringLiteral("    PRODUTO             DATA          DATA PROD.")
                           : QStringLiteral("    PRODUTO             DATA          DATA SAÍDA")},
            {50, (p.view.detailed ? QStringLiteral("COMPONENTE              ")
                                  : QStringLiteral("                        ")) +
                     QStringLiteral("MOEDA         CUSTO ORÇADO          ") + cost +
                     QStringLiteral("               MARGEM      MARGEM %")}};
}

}  // namespace

// The report keeps the table pointer and reads the cells when a row is printed, so the table must
// outlive the report and keep its contents until then. The currencies, view and positions are
// copied into the callbacks.
common::GridReport ComparisonReport(const ComparisonReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table) {
    const bool average = p.source == ActualSource::Average;
    common::GridReport report = ComparisonByFamilyReport(
        average ? AverageMenuCaption : ProductionMenuCaption, titleOf(p),
        {p.familyFrom, p.familyTo, p.itemFrom, p.itemTo},
        {110, common::RangeText(QStringLiteral("COMPONENTE DE CUSTO DE: "), p.componentFrom,
                                p.componentTo)},
        {{1, common::PeriodText(QStringLiteral("REGISTRO"), p.dateFrom, p.dateTo,
                                QStringLiteral("TODOS OS REGISTRO"))},
         {50, average
                  ? common::RangeText(QStringLiteral("TIPO    DE: "), p.typeFromText, p.typeToText)
                  : QStringLiteral("TIPO DE ORÇAMENTO: ") + p.typeFromText}},
        p.salesFamily ? QStringLiteral("FAMÍLIA DE VENDAS")
                      : QStringLiteral("FAMÍLIA DE MATERIAIS"),
        captionLine(p));

    // Positions of the detail fields: the type (or budget date), the date, and the
    // currency code, budget, actual, margin and percentage with the percentage's width.
    struct Places {
        int first, date, code, budget, actual, margin, percent, percentWidth;
    };
    // Amounts are 20 wide with one free column between them: 77 to 96, 98 to 117 and 119 to 138
    // for the average cost. The other sources start three columns later, so their percentage is 13
    // wide instead of 16 and both layouts end at column 155.
    const Places at = average ? Places{24, 39, 71, 77, 98, 119, 140, 16}
                              : Places{25, 39, 74, 80, 101, 122, 143, 13};
    const ComparisonView view = p.view;
    // Prints the budget's own fields, then the amounts through PrintCurrencyLines, whose result
    // becomes the row's line count. No line is ended in between, so the first currency's amounts
    // share the line with the type and date.
    auto detail = [table, view, at, currencies](ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        page.at(at.first, t.text(r, CmpTypeOrBudgetDate));
        page.at(at.date, t.text(r, CmpDate));
        if (view.detailed) page.at(50, t.text(r, CmpComponent));
        return common::PrintCurrencyLines(page, view.currencies, [&](int n, int) {
            // In the table, the actual cost, the margin and the percentage follow the budget
            // column of their currency, which is why one base index is enough.
            const int b = BudgetColumn(n);
            page.at(at.code, currencies[n]);
            page.amountAt(at.budget, 20, t.text(r, b));
            page.amountAt(at.actual, 20, t.text(r, b + 1));
            page.amountAt(at.margin, 20, t.text(r, b + 2));
            page.amountAt(at.percent, at.percentWidth, t.text(r, b + 3));
        });
    };
    // The tests go from the emptiest row to the most specific, and their order matters. A row
    // blank in family, item, date and component is a spacer; a family cell makes a family line; an
    // item cell makes an item line followed by its figures; what remains is a further line of
    // figures under the same item. The returned count must match the lines printed.
    report.printRow = [table, detail](ReportPage& page, int r) {
        const common::ResultTable& t = *table;
        if (blank(t.text(r, CmpFamily)) && blank(t.text(r, CmpItem)) && blank(t.text(r, CmpDate)) &&
            blank(t.text(r, CmpComponent))) {
            page.endLine();
            return 1;
        }
        if (!blank(t.text(r, CmpFamily))) {
            PrintFamilyLine(page, t.text(r, CmpFamily), t.text(r, CmpDescription));
            return 1;
        }
        if (!blank(t.text(r, CmpItem))) {
            PrintItemLine(page, t.text(r, CmpItem), t.text(r, CmpRevision),
                          t.text(r, CmpDescription));
            // The 1 is the item line, which PrintItemLine has already ended, so the figures start
            // on a line of their own.
            return 1 + detail(page, r);
        }
        return detail(page, r);
    };
    return report;
}

// Counts a line when printing the text moved the job's vertical position, which means the page
// went to another line by itself. `job` is a reference, so the second currentY() gives the
// position after printing.
void CountedLines::at(int column, const QString& text) {
    const platform::PrintJob& job = page_.job();
    const double before = job.currentY();
    page_.at(column, text);
    if (job.currentY() != before) ++lines_;
}

// Keeps the same count for amounts, so a move to another line caused by an amount is not missed.
void CountedLines::amountAt(int column, int width, const QString& amount) {
    const platform::PrintJob& job = page_.job();
    const double before = job.currentY();
    page_.amountAt(column, width, amount);
    if (job.currentY() != before) ++lines_;
}

// Ending a line is counted without comparing positions, so an empty line counts too.
void CountedLines::end() {
    page_.endLine();
    ++lines_;
}

common::GridReport ComparisonByFamilyReport(const QString& menuCaption, const QString& title,
                                            const FamilyItemRanges& ranges,
                                            const common::PrintField& third,
                                            common::PrintLine periodAndType,
                                            const QString& familyLine, common::PrintLine captions) {
    common::GridReport report = common::GridReportOf(menuCaption, title);
    report.headingLines = ComparisonFilterLines(
        {{1,
          common::RangeText(QStringLiteral("FAMÍLIA DE : "), ranges.familyFrom, ranges.familyTo)},
         {50, common::RangeText(QStringLiteral("PRODUTO DE: "), ranges.itemFrom, ranges.itemTo)},
         third},
        std::move(periodAndType), common::LeftIn(familyLine, 134));
    report.headingLines.push_back(std::move(captions));
    // This number is set by hand and does not follow the six lines put into headingLines here;
    // adding a line to them leaves it unchanged.
    report.headingLineCount = 11;
    report.pageReserve = 4;
    // The first two table rows, 0 and 1, are not printed as data; the captions above take their
    // place on paper.
    report.firstRow = 2;
    return report;
}

void PrintFamilyLine(common::ReportPage& page, const QString& family, const QString& description) {
    page.at(1, family);
    // An empty description takes no line of its own.
    if (!blank(description)) page.at(12, description);
    page.endLine();
}

// The item starts at column 5, so one of 16 characters ends at column 20, clear of the revision at
// 22. The description loses the blanks at its end, while its leading ones stay and shift the text.
void PrintItemLine(common::ReportPage& page, const QString& item, const QString& revision,
                   const QString& description) {
    page.at(5, item);
    page.at(22, revision);
    page.at(25, RightTrimmed(description));
    page.endLine();
}

std::vector<common::PrintLine> ComparisonFilterLines(common::PrintLine ranges,
                                                     common::PrintLine periodAndType,
                                                     const QString& familyLine) {
    // An empty entry is a line without fields: one stands before the ranges and one between the
    // period and the family caption. The caller adds its column captions after these five.
    return {{}, std::move(ranges), std::move(periodAndType), {}, {{1, familyLine}}};
}

}  // namespace comparisons
