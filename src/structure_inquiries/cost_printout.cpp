/*
 * Lays out structure costs for paper, the caption line as well as the result rows under it.
 * ValueColumns places the currencies for both PrintCostRow and CostCaptionsLine, so captions and
 * values stay aligned whichever currencies are ticked. Rows must be printed in result order,
 * because an item may leave its second line unfinished for the detail row that follows.
 */
#include "structure_inquiries/cost_printout.h"

#include <algorithm>

#include "common/kit/row_marks.h"
#include "platform/printer.h"
#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

std::array<int, 3> ValueColumns(const std::array<bool, 3>& ticked) {
    // The first slot is the number of unticked currencies: two ticked start at slot 1 and get
    // columns 121 and 139, three start at slot 0 and get 103, 121 and 139.
    int slot = 3 - static_cast<int>(std::count(ticked.begin(), ticked.end(), true));
    std::array<int, 3> at{};
    for (int k = 0; k < 3; ++k)
        if (ticked[k]) at[k] = 103 + 18 * slot++;
    return at;
}

int PrintCostRow(common::ReportPage& page, const common::ResultTable& t, int row,
                 const costed_structure::CostLayout& layout) {
    platform::PrintJob& job = page.job();
    const double top = job.currentY();
    const std::array<int, 3> at = ValueColumns(layout.ticked);
    auto values = [&] {
        for (int k = 0; k < 3; ++k)
            if (at[k]) page.amountAt(at[k], 17, t.text(row, 8 + k));
    };
    const QString code = t.text(row, 0);
    if (!common::BlankText(code)) {
        page.at(1, code);
        page.at(18, t.text(row, 1));
        page.at(21, t.text(row, 2));
        page.at(23, t.text(row, 3));
        page.at(28, t.text(row, costed_structure::Level));
        page.amountAt(35, 15, t.text(row, 4));
        page.amountAt(51, 15, t.text(row, costed_structure::CalcQuantity));
        page.at(67, t.text(row, costed_structure::Detail));
        values();
        page.endLine();
        page.at(18, t.text(row, costed_structure::Family));
        page.at(29, t.text(row, costed_structure::Description));
        // With the cost detailed, the first component's line completes this one.
        const bool open = layout.detailed && !(common::BlankText(t.text(row, 8)) &&
                                               common::BlankText(t.text(row, 9)) &&
                                               common::BlankText(t.text(row, 10)));
        if (!open) page.endLine();
    } else {
        page.at(85, t.text(row, costed_structure::Detail));
        values();
        page.endLine();
    }
    // Measured from the print position, so an item left open counts one line and its first detail
    // row counts the other. A position above the starting one gives 0, not a negative count.
    return std::max(qRound((job.currentY() - top) / job.textHeight()), 0);
}

common::PrintLine CostCaptionsLine(const costed_structure::CostLayout& layout) {
    QString captions = QStringLiteral(
        "CÓDIGO DO ITEM   RV P U/M   NÍVEL       QTD.ESTR.       "
        "QTD.CALC. DATA              ");
    captions += layout.detailed ? QStringLiteral("COMPONENTE") : QString(10, u' ');
    QString currencies(54, u' ');
    const std::array<int, 3> at = ValueColumns(layout.ticked);
    // The text starts at column 102 and a caption is 18 wide, one more than its value: offset 36
    // covers 138 to 155, ending where the value printed at 139 ends.
    for (int k = 0; k < 3; ++k)
        if (at[k])
            currencies.replace(
                at[k] - 103, 18,
                common::RightIn(QStringLiteral("VALOR EM ") + layout.currencies[k], 18));
    return {{1, captions}, {102, currencies}};
}

}  // namespace structure_inquiries
