/*
 * Builds the printout of one product's inquiry: a heading that carries the product's own data,
 * then rows printed through a callback. ProductReport reads no cell itself; it stores a closure
 * over the table, which reads cells when it is called for a row. PrintProductRow tells items from
 * parents by their blank cells and returns a line count, the same kind of result a row printer
 * gives back.
 */
#include "calc_inquiries/product_print.h"

namespace calc_inquiries {

using common::PrintLine;
using common::ReportPage;
using common::ResultTable;

bool BlankCell(const ResultTable& t, int r, int c) { return t.text(r, c).trimmed().isEmpty(); }

std::vector<int> TickedCurrencies(const InquiryOptions& o) {
    std::vector<int> out;
    // Positions are returned, not flags: with the first and third ticked the result is {0, 2},
    // with none ticked it is empty.
    for (int n = 0; n < 3; ++n)
        if (o.currencies[n]) out.push_back(n);
    return out;
}

// The two flags are independent, so four titles are possible. Each part starts with a space, ready
// to follow other text.
QString SourcesTitle(const calculation::Sources& s) {
    return (s.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                              : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA")) +
           (s.budgetSheet ? QStringLiteral(" E A FOLHA DE OPER. DE ORÇAMENTO")
                          : QStringLiteral(" E A FOLHA DE OPER. DE ENGENHARIA"));
}

common::GridReport ProductReport(const ProductParameters& p, const QString& menuCaption,
                                 const QString& title, const QString& productCaptions,
                                 PrintLine lead, int productAt, ProductRowPrinter printer,
                                 const ResultTable& table) {
    common::GridReport report = common::GridReportOf(menuCaption, title);
    std::vector<PrintLine>& h = report.headingLines;
    h.push_back({});
    h.push_back({{1, productCaptions}});
    // The product's fields stand where their captions do, wherever the product starts.
    const int at = productAt;
    PrintLine product = std::move(lead);
    // Offsets count from productAt: at 1, the procedence stands at 77 and the quantity field at
    // 106.
    product.insert(product.end(), {{at, p.item + u' ' + p.revision + u' ' + p.description},
                                   {at + 76, p.procedence},
                                   {at + 82, p.unitOfMeasure},
                                   {at + 88, p.budgetDate.toString(QStringLiteral("dd/MM/yyyy"))},
                                   common::AmountField(at + 105, 15, p.quantityText)});
    h.push_back(product);
    h.push_back({});
    h.push_back(
        {{1, QStringLiteral("CÓDIGO DO ITEM   RV P NÍVEL        QTD.ESTR.       QTD.CALC.")}});
    report.headingLineCount = 12;
    report.pageReserve = 5;
    report.firstRow = 3;
    report.skipHiddenRows = true;
    report.printRow = [printer = std::move(printer), &table](ReportPage& page, int row) {
        return printer(page, table, row);
    };
    return report;
}

int PrintProductRow(ReportPage& page, const ResultTable& t, int r, int descriptionColumn,
                    int captionColumn, int captionAt, bool accumulated,
                    const std::function<void(bool accumulated)>& values) {
    if (BlankCell(t, r, ItemColumn)) return 0;
    page.at(1, t.text(r, ItemColumn));
    page.at(18, t.text(r, RevisionColumn));
    // An item code without a procedence marks a parent, whose quantities are not printed.
    if (BlankCell(t, r, ProcedenceColumn)) {
        page.at(62, t.text(r, descriptionColumn));
        page.endLine();
        return 1;
    }
    page.at(21, t.text(r, ProcedenceColumn));
    page.at(23, t.text(r, LevelColumn));
    page.amountAt(30, 15, t.text(r, StructureQuantityColumn));
    page.amountAt(46, 15, t.text(r, CalculatedQuantityColumn));
    page.at(62, t.text(r, descriptionColumn));
    page.endLine();
    page.at(captionAt, t.text(r, captionColumn));
    values(false);
    // The counts are fixed, not measured, so each call of values must end exactly one line.
    if (!accumulated) return 2;
    values(true);
    return 3;
}

}  // namespace calc_inquiries
