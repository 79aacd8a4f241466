#pragma once

#include <QString>
#include <array>

#include "common/kit/print_layout.h"
#include "comparisons/comparison_rows.h"

// The printouts of the comparisons of budget against a cost per element, without
// widgets: the heading from the parameters of the query that filled the grid, and each
// grid row on its lines (family, item, detail with one line per ticked currency).
namespace comparisons {

inline const QString AverageMenuCaption =
    QStringLiteral("3.3.1-. Compara Custos Orçados x Custo Médio do Item");
inline const QString ProductionMenuCaption =
    QStringLiteral("3.3.3-. Compara Custos Orçados x Custo de Produção/Saída");

// What the query that filled the grid ran with, as the heading prints it.
struct ComparisonReportParams {
    ActualSource source = ActualSource::Average;
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, componentFrom, componentTo;
    QString dateFrom, dateTo;          // the fields' digits DDMMYYYY, empty when blank
    QString typeFromText, typeToText;  // the type lists' texts
    ComparisonView view;
};

// The printout over the result `table`.
common::GridReport ComparisonReport(const ComparisonReportParams& p,
                                    const std::array<QString, 3>& currencies,
                                    const common::ResultTable* table);

// Fields put on a printed row's lines, counting every line it ends: a field whose
// position the line has already passed starts the next line, and that line counts too.
class CountedLines {
  public:
    explicit CountedLines(common::ReportPage& page) : page_(page) {}
    void at(int column, const QString& text);
    void amountAt(int column, int width, const QString& amount);
    void end();
    int lines() const { return lines_; }

  private:
    common::ReportPage& page_;
    int lines_ = 0;
};

// The ranges every comparison by family prints first in its heading.
struct FamilyItemRanges {
    QString familyFrom, familyTo, itemFrom, itemTo;
};

// The printout of a comparison by family of sales or materials: a heading of 11 lines
// (ComparisonFilterLines with the family's range at 1, the product's at 50 and then
// `third`, the `periodAndType` line, the family line and the `captions` line), rows from
// the second caption row on, four lines kept on a page for a row.
common::GridReport ComparisonByFamilyReport(const QString& menuCaption, const QString& title,
                                            const FamilyItemRanges& ranges,
                                            const common::PrintField& third,
                                            common::PrintLine periodAndType,
                                            const QString& familyLine, common::PrintLine captions);

// A family row's line: its code at 1 and, when it has one, its description at 12.
void PrintFamilyLine(common::ReportPage& page, const QString& family, const QString& description);
// An item's line: its code at 5, its revision at 22 and its description at 25.
void PrintItemLine(common::ReportPage& page, const QString& item, const QString& revision,
                   const QString& description);

// The filter and family lines of a comparison's heading: the blank line, the range line,
// the period and type line, the blank line and the family line.
std::vector<common::PrintLine> ComparisonFilterLines(common::PrintLine ranges,
                                                     common::PrintLine periodAndType,
                                                     const QString& familyLine);

}  // namespace comparisons
