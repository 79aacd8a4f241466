#include "calc_inquiries/calculation_inquiry_print.h"

#include <functional>
#include <vector>

#include "calc_inquiries/cost_rows.h"

namespace calc_inquiries {

namespace {

using common::PrintField;
using common::PrintLine;
using common::ReportPage;
using common::ResultTable;

bool blank(const ResultTable& t, int r, int c) { return t.text(r, c).trimmed().isEmpty(); }

// The ticked currencies (0 to 2) in order.
std::vector<int> ticked(const InquiryOptions& o) {
    std::vector<int> out;
    for (int n = 0; n < 3; ++n)
        if (o.currencies[n]) out.push_back(n);
    return out;
}

// The ticked currencies' texts in the last of three slots starting at `first` and
// `step` columns apart.
std::vector<PrintField> packed(const InquiryOptions& o, int first, int step,
                               const std::function<QString(int)>& text) {
    const std::vector<int> shown = ticked(o);
    std::vector<PrintField> fields;
    const int skip = 3 - static_cast<int>(shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
        fields.push_back({first + (skip + static_cast<int>(i)) * step, text(shown[i])});
    return fields;
}

class RowPrinter {
  public:
    explicit RowPrinter(InquiryOptions options) : o_(options) {}

    int operator()(ReportPage& page, const ResultTable& t, int r) const {
        bool empty = true;
        for (int c = 0; c < t.cols() && empty; ++c) empty = blank(t, r, c);
        if (empty) {
            page.endLine();
            return 1;
        }
        if (!blank(t, r, ColItem) && !blank(t, r, ColProcedence)) {
            page.at(1, t.text(r, ColItem));
            page.at(18, t.text(r, ColRevision));
            page.at(21, t.text(r, ColProcedence));
            page.at(23, t.text(r, ColLevel));
            page.amountAt(30, 15, t.text(r, ColStructureQuantity));
            page.amountAt(46, 15, t.text(r, ColCalculatedQuantity));
            page.at(62, t.text(r, ColDescription));
            page.endLine();
            page.at(85, t.text(r, ColComponent));
            values(page, t, r, ColValue);
            if (!o_.accumulated) return 2;
            values(page, t, r, ColAccumulated);
            return 3;
        }
        if (!blank(t, r, ColItem)) {
            page.at(1, t.text(r, ColItem));
            page.at(18, t.text(r, ColRevision));
            page.at(62, t.text(r, ColDescription));
            page.endLine();
            return 1;
        }
        if (!blank(t, r, ColCalculatedQuantity)) {
            page.at(18, t.text(r, ColStructureQuantity));
            page.amountAt(46, 15, t.text(r, ColCalculatedQuantity));
            page.at(62, t.text(r, ColLevel));
        } else if (!blank(t, r, ColLevel)) {
            page.at(18, t.text(r, ColStructureQuantity));
            page.at(62, t.text(r, ColLevel));
        }
        page.at(85, t.text(r, ColComponent));
        values(page, t, r, ColValue);
        bool accumulated = false;
        for (int n : ticked(o_)) accumulated = accumulated || !blank(t, r, ColAccumulated + n);
        if (!o_.accumulated || !accumulated) return 1;
        values(page, t, r, ColAccumulated);
        return 2;
    }

  private:
    // The amounts of the ticked currencies, packed to the right; the line ends.
    void values(ReportPage& page, const ResultTable& t, int r, int firstColumn) const {
        for (const PrintField& f :
             packed(o_, 103, 18, [&](int n) { return t.text(r, firstColumn + n); }))
            page.amountAt(f.column, 17, f.text);
        page.endLine();
    }

    InquiryOptions o_;
};

QString title(const calculation::Sources& s) {
    return QStringLiteral("CONSULTA CALCULO DE ORÇAMENTO") +
           (s.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                              : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA")) +
           (s.budgetSheet ? QStringLiteral(" E A FOLHA DE OPER. DE ORÇAMENTO")
                          : QStringLiteral(" E A FOLHA DE OPER. DE ENGENHARIA"));
}

}  // namespace

common::GridReport CalculationInquiryReport(const InquiryParameters& p,
                                            const std::array<QString, 3>& currencies,
                                            const common::ResultTable& table) {
    common::GridReport report;
    report.menuCaption = CalculationInquiryMenuCaption;
    report.title = title(p.sources);
    const InquiryOptions& o = p.options;
    auto caption = [&](const QString& prefix) {
        return [prefix, currencies](int n) {
            return common::RightIn(prefix + RightTrimmed(currencies[n]), 18);
        };
    };
    std::vector<PrintLine>& h = report.headingLines;
    h.push_back({});
    h.push_back({{1, QStringLiteral("TIPO DE ORÇAMENTO       PRODUTO          RV DESCRIÇÃO       "
                                    "                                        PROC. U/M   DATA "
                                    "ORÇAMENTO        QUANTIDADE")}});
    h.push_back({{1, p.typeCaption},
                 {25, p.item + u' ' + p.revision + u' ' + p.description},
                 {101, p.procedence},
                 {107, p.unitOfMeasure},
                 {113, p.budgetDate.toString(QStringLiteral("dd/MM/yyyy"))},
                 common::AmountField(130, 15, p.quantityText)});
    h.push_back({});
    h.push_back(
        {{1, QStringLiteral("CÓDIGO DO ITEM   RV P NÍVEL        QTD.ESTR.       QTD.CALC.")}});
    PrintLine b{{1, QString(53, u' ') + QStringLiteral("DEMANDA DATA")}};
    for (const PrintField& f : packed(o, 102, 18, caption(QStringLiteral("TAXA  EM "))))
        b.push_back(f);
    h.push_back(b);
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
    report.headingLineCount = 12;
    report.pageReserve = 5;
    report.firstRow = 3;
    report.skipHiddenRows = true;
    report.printRow = [printer = RowPrinter(o), &table](ReportPage& page, int row) {
        return printer(page, table, row);
    };
    return report;
}

}  // namespace calc_inquiries
