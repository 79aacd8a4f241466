/*
 * Prints the exploded cost structure with a new page for each product. The title comes from the
 * parameters stored in the table, and the rows are then walked in order, with the lines used on
 * the page counted to decide on the next break. printProductLine_ joins the two steps: it is
 * emptied with the title and refilled at each product row, before the heading that shows it.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "platform/printer.h"
#include "structure_inquiries/cost_printout.h"
#include "structure_inquiries/range_structure_window.h"
#include "structure_inquiries/structure_window.h"

// The printout of frmConQvCoF: a page per product, headed by the query's parameters.

namespace structure_inquiries {

void frmConQvCoF::setPrintHeading(common::GridReport& report, const common::ResultTable& table) {
    // The heading shows the parameters of the query that produced the lines; the
    // product line is the one of the page's product.
    const auto* q = table.parameters<RangeQuery>();
    if (!q) return;
    const ProductRanges& ranges = q->ranges;
    QString title = QStringLiteral("CONSULTA ESTRUTURA DO PRODUTO COM CUSTO ORÇADO CALCULADO") +
                    (ranges.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                                            : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA"));
    if (ranges.applicationBound()) {
        const QString from = ranges.applicationFrom.trimmed();
        const QString to = ranges.applicationTo.trimmed();
        // Equal codes are named once: A1 to A1 gives " - APLICAÇÃO: A1", while A1 to B2 gives " -
        // APLICAÇÃO DE: A1 ATÉ B2".
        title += from == to
                     ? QStringLiteral(" - APLICAÇÃO: ") + from
                     : QStringLiteral(" - APLICAÇÃO DE: ") + from + QStringLiteral(" ATÉ ") + to;
    }
    report.title = title;
    printProductLine_.clear();
}

void frmConQvCoF::printBody(common::ReportPage& page) {
    common::GridReport& report = printLayout();
    const common::ResultTable& t = result();
    const RangeQuery& q = *t.parameters<RangeQuery>();
    // The lines are built anew for each page because the product line changes on the way; the
    // value returned is where the count of used lines starts.
    auto heading = [&] {
        report.headingLines = {
            {},
            {{1, QStringLiteral("TIPO DE ORÇAMENTO       PRODUTO          RV DESCRIÇÃO") +
                     QString(59, u' ') + QStringLiteral("DATA ORÇAMENTO        QUANTIDADE")}},
            {{1, q.typeCaption},
             {25, printProductLine_},
             {113, q.budgetDate},
             common::AmountField(130, 15, q.quantityText)},
            {},
            CostCaptionsLine(q.layout)};
        return page.pageHeading(report);
    };
    platform::PrintJob& job = page.job();
    int used = common::NoPageYet;
    for (int r = report.firstRow; r < t.rowCount(); ++r) {
        const common::ResultRow& row = t.row(r);
        const bool productHeading = row.cells.value(range_structure::Marker) == QLatin1String("P");
        // A product always starts a page of its own, so no page is opened for it here.
        if (!productHeading && used != common::NoPageYet && used + 6 >= page.linesPerPage()) {
            page.setFont();
            job.newPage();
            used = heading();
        }
        if (row.hidden) continue;
        if (productHeading) {
            // Set before the heading is printed, which would otherwise still name the product
            // before.
            printProductLine_ = t.text(r, 0) + u' ' + t.text(r, 1) + u' ' +
                                t.text(r, costed_structure::Description);
            page.setFont();
            if (used != common::NoPageYet) job.newPage();
            used = heading();
            continue;
        }
        if (used == common::NoPageYet) used = heading();
        used += PrintCostRow(page, t, r, q.layout);
    }
    if (!t.complete()) {
        // The note needs its own room: with 60 lines to a page it moves to a new one once 58 are
        // used. A result without printed rows gets its first page here.
        if (used == common::NoPageYet || used + 2 >= page.linesPerPage()) {
            page.setFont();
            if (used != common::NoPageYet) job.newPage();
            heading();
        }
        page.endLine();
        page.at(1, common::IncompleteResultLine);
        page.endLine();
    }
}

}  // namespace structure_inquiries
