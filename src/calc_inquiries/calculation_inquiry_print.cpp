/*
 * Turns the rows of the calculation inquiry into lines of fixed print columns.
 * CalculationInquiryReport builds the heading lines and hands a RowPrinter to the report, which
 * calls it with a page, the table and a row number. Captions and amounts both go through packed,
 * so that each currency's caption stands over its amounts.
 */
#include "calc_inquiries/calculation_inquiry_print.h"

#include <functional>
#include <vector>

#include "calc_inquiries/cost_rows.h"
#include "calc_inquiries/product_print.h"

namespace calc_inquiries {

namespace {

using common::PrintField;
using common::PrintLine;
using common::ReportPage;
using common::ResultTable;

// The ticked currencies' texts in the last of three slots starting at `first` and
// `step` columns apart.
std::vector<PrintField> packed(const InquiryOptions& o, int first, int step,
                               const std::function<QString(int)>& text) {
    const std::vector<int> shown = TickedCurrencies(o);
    std::vector<PrintField> fields;
    // Slots go by position among the ticked currencies, not by currency number. With first 103,
    // step 18 and two ticked, skip is 1 and the texts land at 121 and 139; with none ticked the
    // list is empty.
    const int skip = 3 - static_cast<int>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        fields.push_back({first + (skip + static_cast<int>(i)) * step, text(shown[i])});
    return fields;
}

// Prints one table row and returns how many lines it took, which has to match the lines it ended
// on the page. It keeps its own copy of the options.
class RowPrinter {
  public:
    explicit RowPrinter(InquiryOptions options) : o_(options) {}

    int operator()(ReportPage& page, const ResultTable& t, int r) const {
        bool empty = true;
        for (int c = 0; c < t.cols() && empty; ++c) empty = BlankCell(t, r, c);
        if (empty) {
            page.endLine();
            return 1;
        }
        // A count other than zero means the row was a product row and is already printed; zero
        // leaves it to the cost row layout below.
        if (const int lines = PrintProductRow(page, t, r, ColDescription, ColComponent, 85,
                                              o_.accumulated, [&](bool accumulated) {
                                                  values(page, t, r,
                                                         accumulated ? ColAccumulated : ColValue);
                                              }))
            return lines;
        // A rate row has a demand and prints label, demand and date. A row with only a date prints
        // label and date, and one with neither goes straight to the component and amounts.
        if (!BlankCell(t, r, ColCalculatedQuantity)) {
            page.at(18, t.text(r, ColStructureQuantity));
            page.amountAt(46, 15, t.text(r, ColCalculatedQuantity));
            page.at(62, t.text(r, ColLevel));
        } else if (!BlankCell(t, r, ColLevel)) {
            page.at(18, t.text(r, ColStructureQuantity));
            page.at(62, t.text(r, ColLevel));
        }
        page.at(85, t.text(r, ColComponent));
        values(page, t, r, ColValue);
        // Only the ticked currencies decide on a second line, so a row without accumulated amounts
        // leaves no empty line behind it.
        bool accumulated = false;
        for (int n : TickedCurrencies(o_))
            accumulated = accumulated || !BlankCell(t, r, ColAccumulated + n);
        if (!o_.accumulated || !accumulated) return 1;
        values(page, t, r, ColAccumulated);
        return 2;
    }

  private:
    // The amounts of the ticked currencies, packed to the right; the line ends.
    void values(ReportPage& page, const ResultTable& t, int r, int firstColumn) const {
        // An amount 17 wide from column 103 ends at 119, as does a caption 18 wide from 102.
        for (const PrintField& f :
             packed(o_, 103, 18, [&](int n) { return t.text(r, firstColumn + n); }))
            page.amountAt(f.column, 17, f.text);
        page.endLine();
    }

    InquiryOptions o_;
};

}  // namespace

common::GridReport CalculationInquiryReport(const InquiryParameters& p,
                                            const std::array<QString, 3>& currencies,
                                            const common::ResultTable& table) {
    const InquiryOptions& o = p.options;
    common::GridReport report =
        ProductReport(p, CalculationInquiryMenuCaption,
                      QStringLiteral("CONSULTA CALCULO DE ORÇAMENTO") + SourcesTitle(p.sources),
                      QStringLiteral("TIPO DE ORÇAMENTO       PRODUTO          RV DESCRIÇÃO       "
                                     "                                        PROC. U/M   DATA "
                                     "ORÇAMENTO        QUANTIDADE"),
                      {{1, p.typeCaption}}, 25, RowPrinter(o), table);
    auto caption = [&](const QString& prefix) {
        return [prefix, currencies](int n) {
            return common::RightIn(prefix + RightTrimmed(currencies[n]), 18);
        };
    };
    std::vector<PrintLine>& h = report.headingLines;
    // After 53 blanks DEMANDA fills columns 54 to 60, where the demand printed from 46 in 15
    // places ends, and DATA starts at 62 like the dates.
    PrintLine b{{1, QString(53, u' ') + QStringLiteral("DEMANDA DATA")}};
    for (const PrintField& f : packed(o, 102, 18, caption(QStringLiteral("TAXA  EM "))))
        b.push_back(f);
    h.push_back(b);
    // The 84 blanks put COMPONENTE at column 85, where RowPrinter prints the component.
    PrintLine c{
        {1, o.detailed ? QString(84, u' ') + QStringLiteral("COMPONENTE") : QString(47, u' ')}};
    for (const PrintField& f : packed(o, 102, 18, caption(QStringLiteral("VALOR EM "))))
        c.push_back(f);
    h.push_back(c);
    if (o.accumulated) {
        PrintLine d;
        for (const PrintField& f : packed(o, 102, 18, caption(QStringLiteral("ACUMULADO "))))
            d.push_back(f);
        h.push_back(d);
    }
    return report;
}

}  // namespace calc_inquiries
