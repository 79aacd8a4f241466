/*
 * Turns the result tables of the two process-cost inquiries into printable reports: heading lines
 * laid out at fixed text columns, plus a function that prints one table row. Neither the table nor
 * the row printers carry a row type, so the kind of a row is worked out from which of its cells
 * are filled, and the order of those tests matters. The one-product report packs the ticked
 * currencies from the left, while the family report gives each currency a fixed slot. Heading and
 * row positions are separate numbers that have to be changed together.
 */
#include "calc_inquiries/process_cost_print.h"

#include <vector>

#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/product_print.h"

namespace calc_inquiries {

namespace {

using common::PrintLine;
using common::ReportPage;
using common::ResultTable;
using common::RightIn;

// The rows of the product's printout.
class ProcessRowPrinter {
  public:
    explicit ProcessRowPrinter(InquiryOptions o) : o_(o), shown_(TickedCurrencies(o)) {}

    // Prints one table row and returns how many lines it ended, so each return value has to match
    // the endLine() calls before it. PrintProductRow() gets the first turn; a result of 0 means
    // the row is not one of its kind and the tests below decide. What reaches the end is a blank
    // separator row, printed as one empty line.
    int operator()(ReportPage& page, const ResultTable& t, int r) const {
        if (const int lines =
                PrintProductRow(page, t, r, PcDescription, PcSubcentre, 30, o_.accumulated,
                                [&](bool accumulated) { values(page, t, r, accumulated); }))
            return lines;
        // Item rows fill the structure-quantity column too, so this test tells component totals
        // apart only after PrintProductRow() has taken its rows. The first component total carries
        // its caption in that column; the later ones are known by a component without a
        // sub-centre, since a rate line has both.
        const bool componentTotal = !BlankCell(t, r, PcStructureQuantity) ||
                                    (BlankCell(t, r, PcSubcentre) && !BlankCell(t, r, PcComponent));
        if (componentTotal || !BlankCell(t, r, PcLevel)) {
            page.at(3, t.text(r, PcLevel));
            page.amountAt(14, 15, t.text(r, PcCalculatedQuantity));
            page.at(30, componentTotal ? RightTrimmed(t.text(r, PcStructureQuantity))
                                       : t.text(r, PcSubcentre));
            page.at(46, t.text(r, PcComponent));
            // The position follows the slot i, the cell read follows the currency n. With
            // currencies 1 and 3 ticked, shown_ is {0, 2}: the second slot prints at 61 + 32 = 93
            // and 75 + 32 = 107, and reads columns 8 + 4 = 12 and 9 + 4 = 13.
            for (size_t i = 0; i < shown_.size(); ++i) {
                const int n = shown_[i];
                page.amountAt(61 + 32 * static_cast<int>(i), 13, t.text(r, PcRate + 2 * n));
                page.amountAt(75 + 32 * static_cast<int>(i), 17, t.text(r, PcValue + 2 * n));
            }
            page.endLine();
            bool accumulated = false;
            // A second line is worth printing when at least one ticked currency has an accumulated
            // amount; unticked currencies are not looked at, because their cells would not be
            // printed.
            for (int n : shown_) accumulated = accumulated || !BlankCell(t, r, PcAccumulated + n);
            if (!o_.accumulated || !accumulated) return 1;
            for (size_t i = 0; i < shown_.size(); ++i)
                page.amountAt(75 + 32 * static_cast<int>(i), 17,
                              t.text(r, PcAccumulated + shown_[i]));
            page.endLine();
            return 2;
        }
        // A caption in the sub-centre column with no date and no component is the closing total.
        // With accumulated amounts asked for it takes two lines, without testing whether the
        // accumulated cells hold anything.
        if (!BlankCell(t, r, PcSubcentre)) {
            page.at(30, t.text(r, PcSubcentre));
            values(page, t, r, false);
            if (!o_.accumulated) return 1;
            values(page, t, r, true);
            return 2;
        }
        page.endLine();
        return 1;
    }

  private:
    // The ticked currencies' amounts in the value slots, packed from the left.
    void values(ReportPage& page, const ResultTable& t, int r, bool accumulated) const {
        // The detailed layout leaves room for a rate before each value, so its slots are 32 apart
        // (75, 107, 139); the short layout has values alone, 18 apart (103, 121, 139). These
        // positions have to agree with the headings built in ProcessCostReport().
        for (size_t i = 0; i < shown_.size(); ++i) {
            const int n = shown_[i];
            const int column =
                o_.detailed ? 75 + 32 * static_cast<int>(i) : 103 + 18 * static_cast<int>(i);
            page.amountAt(column, 17, t.text(r, accumulated ? PcAccumulated + n : PcValue + 2 * n));
        }
        page.endLine();
    }

    InquiryOptions o_;
    std::vector<int> shown_;
};

}  // namespace

common::GridReport ProcessCostReport(const ProcessParameters& p,
                                     const std::array<QString, 3>& currencies,
                                     const ResultTable& table) {
    const InquiryOptions& o = p.options;
    common::GridReport report = ProductReport(
        p, ProductProcessMenuCaption,
        QStringLiteral("CONSULTA CALCULO DE CUSTO DE PROCESSO") + SourcesTitle(p.sources) +
            (p.onlyWithSheet ? QStringLiteral(" - SÓ ITENS COM FO") : QString()),
        QStringLiteral("PRODUTO          RV DESCRIÇÃO                               "
                       "                PROC. U/M   DATA DA TAXA          QUANTIDADE"),
        {}, 1, ProcessRowPrinter(o), table);
    const std::vector<int> shown = TickedCurrencies(o);
    std::vector<PrintLine>& h = report.headingLines;
    auto name = [&](int n) { return RightTrimmed(currencies[n]); };
    if (o.detailed) {
        PrintLine b{
            {1, QStringLiteral("  DATA               DEMANDA SUBCENTRO       COMPONENTE    ")}};
        PrintLine d;
        for (size_t i = 0; i < shown.size(); ++i) {
            // Each caption starts one column before its amounts and is one wider, so both end at
            // the same place: 60 + 14 equals 61 + 13 for the rate, and 74 + 18 equals 75 + 17 for
            // the value.
            const int at = 60 + 32 * static_cast<int>(i);
            b.push_back({at, RightIn(QStringLiteral("TAXA  EM ") + name(shown[i]), 14) +
                                 RightIn(QStringLiteral("VALOR EM ") + name(shown[i]), 18)});
            d.push_back({at, QString(14, u' ') +
                                 RightIn(QStringLiteral("ACUMULADO ") + name(shown[i]), 18)});
        }
        h.push_back(b);
        // The accumulated captions go under the value captions because a row prints its
        // accumulated amounts on a second line under the values.
        if (o.accumulated) h.push_back(d);
    } else {
        PrintLine b{
            {1, QStringLiteral("  DATA               DEMANDA SUBCENTRO                     ")}};
        PrintLine d;
        for (size_t i = 0; i < shown.size(); ++i) {
            // Captions of 18 from column 102 end where the amounts of 17 from column 103 do.
            const int at = 102 + 18 * static_cast<int>(i);
            b.push_back({at, RightIn(QStringLiteral("VALOR EM ") + name(shown[i]), 18)});
            d.push_back({at, RightIn(QStringLiteral("ACUMULADO ") + name(shown[i]), 18)});
        }
        h.push_back(b);
        if (o.accumulated) h.push_back(d);
    }
    return report;
}

common::GridReport FamilyProcessReport(const FamilyParameters& p,
                                       const std::array<QString, 3>& currencies,
                                       const ResultTable& table) {
    common::GridReport report = common::GridReportOf(
        FamilyProcessMenuCaption,
        QStringLiteral("CÁLCULO DO CUSTO DE PROCESSO POR FAMÍLIA DE") +
            (p.salesFamilies ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS")) +
            (p.lastRevision ? QStringLiteral(" NA ULT. REVISÃO DO ITEM") : QString()) +
            (p.options.detailed ? QStringLiteral(" DETALHADO") : QString()));
    std::vector<PrintLine>& h = report.headingLines;
    h.push_back({});
    h.push_back(
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {45, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {100, QStringLiteral("DATA: ") + p.dateText},
         {122, QStringLiteral("QUANTIDADE: ") + p.quantityText}});
    h.push_back({});
    h.push_back({{1, common::LeftIn(p.salesFamilies ? QStringLiteral("FAMÍLIA DE VENDAS")
                                                    : QStringLiteral("FAMÍLIA DE MATERIAIS"),
                                    134)}});
    PrintLine captions{
        {1, p.budgetSheet
                ? QStringLiteral("  PRODUTO          RV                                       "
                                 "                            DEMANDA")
                : QStringLiteral("  PRODUTO          RV RV FO                                 "
                                 "                            DEMANDA")}};
    // An unticked currency keeps its slot, filled with blanks, so the others do not move. The
    // captions end where the amounts of the rows end: 102 + 14 = 97 + 19 = 116, then 117 + 5 + 14
    // = 136 and 137 + 5 + 14 = 156. The first one goes without the five leading blanks and starts
    // five columns later instead.
    for (int n = 0; n < 3; ++n) {
        const QString text =
            p.options.currencies[n]
                ? RightIn(QStringLiteral("VALOR EM ") + RightTrimmed(currencies[n]), 14)
                : QString(14, u' ');
        captions.push_back({n == 0   ? 102
                            : n == 1 ? 117
                                     : 137,
                            n == 0 ? text : QString(5, u' ') + text});
    }
    h.push_back(captions);
    if (p.options.detailed)
        h.push_back({{1, common::LeftIn(QStringLiteral("                    SUBCENTRO          "
                                                       "       DATA                 DEMANDA "
                                                       "COMPONENTE"),
                                        155)}});
    // The count goes up by one with the detail caption line pushed just above; adding or removing
    // a heading line means changing both numbers.
    report.headingLineCount = p.options.detailed ? 11 : 10;
    report.pageReserve = 1;
    report.firstRow = 1;
    report.skipHiddenRows = true;
    // The options are copied into the row function, so the parameters need not live as long as the
    // report, whereas the table is held by reference.
    const InquiryOptions o = p.options;
    report.printRow = [o, &table](ReportPage& page, int r) {
        auto values = [&] {
            for (int n = 0; n < 3; ++n) {
                if (o.currencies[n])
                    page.amountAt(97 + 20 * n, 19, table.text(r, FcValue + n));
                else
                    page.at(97 + 20 * n, QStringLiteral(" "));
            }
        };
        // The family cell is tested first, then the item cell; a row with neither is taken as a
        // detail line.
        if (!BlankCell(table, r, FcFamily)) {
            page.at(1, table.text(r, FcFamily));
            page.at(12, table.text(r, FcDescription));
        } else if (!BlankCell(table, r, FcItem)) {
            page.at(3, table.text(r, FcItem));
            page.at(20, table.text(r, FcRevision));
            page.at(23, table.text(r, FcSheetRevision));
            page.at(26, table.text(r, FcDescription));
            page.amountAt(82, 14, table.text(r, FcDemand));
            values();
        } else {
            // Returning 0 without ending a line leaves the row out of the printout.
            if (!o.detailed) return 0;
            page.at(21, table.text(r, FcSubcentre));
            page.at(47, table.text(r, FcDate));
            if (!BlankCell(table, r, FcDemand)) page.amountAt(58, 17, table.text(r, FcDemand));
            page.at(76, table.text(r, FcComponent));
            values();
        }
        page.endLine();
        return 1;
    };
    return report;
}

}  // namespace calc_inquiries
