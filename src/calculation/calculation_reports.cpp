/*
 * Builds the printouts of the item calculation, the range calculation and the readjustment. Each
 * takes the common base with its menu caption and title, then fills the heading lines from the
 * parameters, and last sets the row printer for its layout over the result table. A heading line
 * is a list of pieces, each a column counted from 1 and its text, so captions and values line up
 * only while their column numbers agree. The rows themselves are laid out by BudgetLinesReport,
 * whose columns the captions here have to match.
 */
#include "calculation/calculation_reports.h"

#include <initializer_list>
#include <utility>

#include "common/services/text.h"

namespace calculation {

namespace {

using common::PrintLine;
using common::RightIn;

// Words placed at their columns, in a line of `width` characters.
QString placed(std::initializer_list<std::pair<int, const char*>> words, int width) {
    // Starts from blanks and overwrites in place, so a word does not move the ones after it.
    QString line(width, u' ');
    for (const auto& [column, word] : words) {
        // Decoded before measuring, because an accented letter takes two bytes in UTF-8: DESCRIÇÃO
        // is 9 characters but 11 bytes, and the byte count would overwrite two columns too many.
        const QString w = QString::fromUtf8(word);
        line.replace(column - 1, w.size(), w);
    }
    return line;
}

// The line is 101 wide so that it ends just before the first currency caption at column 102.
// Without lastUpdate the component flag is not looked at and COMPONENTE is always printed; the one
// caller that can pass false there, the readjustment, always wants it.
QString columnCaptions(bool lastUpdate, bool component) {
    if (lastUpdate && component)
        return placed({{5, "PRODUTO"},
                       {24, "TIPO"},
                       {39, "DATA"},
                       {50, "ULT.ATUAL."},
                       {65, "QUANTIDADE"},
                       {76, "COMPONENTE"}},
                      101);
    if (lastUpdate)
        return placed(
            {{5, "PRODUTO"}, {24, "TIPO"}, {39, "DATA"}, {50, "ULT.ATUAL."}, {65, "QUANTIDADE"}},
            101);
    return placed(
        {{5, "PRODUTO"}, {24, "TIPO"}, {39, "DATA"}, {65, "QUANTIDADE"}, {76, "COMPONENTE"}}, 101);
}

QString currencyCaption(const QString& currency) {
    // The fixed words take 9 of the 14 characters, which leaves 5 for the currency; its trailing
    // blanks are dropped first so that they don't use up that room.
    return RightIn(QStringLiteral("VALOR EM ") + common::RightTrimmed(currency), 14);
}

// The captions line: the words, then the ticked currencies' captions.
PrintLine captionsLine(const QString& words, const std::array<QString, 3>& currencies,
                       const std::array<bool, 3>& ticked) {
    PrintLine line{{1, words}};
    const std::array<int, 3> at = {102, 117, 137};
    // A currency not ticked still gets 14 blanks, so the pieces keep their widths. The second and
    // third captions have 5 blanks in front: the piece at 117 shows its words in 122 to 135, the
    // one at 137 in 142 to 155.
    for (int n = 0; n < 3; ++n) {
        const QString caption = ticked[n] ? currencyCaption(currencies[n]) : QString(14, u' ');
        line.push_back({at[n], n == 0 ? caption : QString(5, u' ') + caption});
    }
    return line;
}

QString sourceWords(bool budgetStructure, bool budgetSheet) {
    return (budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                            : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA")) +
           (budgetSheet ? QStringLiteral(" E A FOLHA DE OPER. DE ORÇAMENTO")
                        : QStringLiteral(" E A FOLHA DE OPER. DE ENGENHARIA"));
}

// DDMMYYYY as DD/MM/YYYY.
QString fieldDate(const QString& digits) {
    // 15032024 becomes 15/03/2024; a text of another length, such as an empty date, is returned as
    // it is.
    if (digits.size() != 8) return digits;
    return digits.left(2) + u'/' + digits.mid(2, 2) + u'/' + digits.mid(4);
}

QString familyKindLine(bool sales) {
    return common::LeftIn(
        sales ? QStringLiteral("FAMÍLIA DE VENDAS") : QStringLiteral("FAMÍLIA DE MATERIAIS"), 134);
}

bool blank(const QString& text) { return text.trimmed().isEmpty(); }

common::GridReport baseReport(const QString& menuCaption, const QString& title) {
    common::GridReport report = common::GridReportOf(menuCaption, title, 11, 2);
    // The result table's rows count from 1, so printing starts there.
    report.firstRow = 1;
    return report;
}

}  // namespace

common::GridReport ItemCalculationReport(const ItemReportParams& p,
                                         const std::array<QString, 3>& currencies,
                                         const common::ResultTable* table) {
    common::GridReport report =
        baseReport(ItemMenuCaption, QStringLiteral("CALCULO DE ORÇAMENTO POR ITEM\\REVISÃO") +
                                        sourceWords(p.budgetStructure, p.budgetSheet));
    // The item, revision and description end before the procedência.
    const QString itemText = common::LeftIn(p.item + u' ' + p.revision + u' ' + p.description, 75);
    // The values repeat the columns of the words above them: 25, 101, 107 and 113. The item text
    // is held to 75 characters, columns 25 to 99, and so leaves one blank before the procedence.
    // The quantity starts at 130 with a width of 15 and so ends at 144, under the last letter of
    // QUANTIDADE.
    report.headingLines = {
        {},
        {{1, placed({{1, "TIPO DE ORÇAMENTO"},
                     {25, "PRODUTO"},
                     {42, "RV"},
                     {45, "DESCRIÇÃO"},
                     {101, "PROC."},
                     {107, "U/M"},
                     {113, "DATA ORÇAMENTO"},
                     {135, "QUANTIDADE"}},
                    144)}},
        {{1, p.typeText},
         {25, common::RightTrimmed(itemText)},
         {101, p.procedence},
         {107, p.unitOfMeasure},
         {113, fieldDate(p.date)},
         common::AmountField(130, 15, p.quantity)},
        {},
        captionsLine(columnCaptions(true, true), currencies, {true, true, true}),
    };
    report.printRow = BudgetLinesReport(BudgetLayout::Item).rowPrinter(table);
    return report;
}

common::GridReport RangeCalculationReport(const RangeReportParams& p,
                                          const std::array<QString, 3>& currencies,
                                          const common::ResultTable* table) {
    common::GridReport report = baseReport(
        RangeMenuCaption,
        QStringLiteral("CALCULO DE ORÇAMENTO POR FAMÍLIA DE") +
            (p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS")) +
            sourceWords(p.budgetStructure, p.budgetSheet) +
            (p.summarised ? QStringLiteral(" RESUMIDO") : QStringLiteral(" POR COMPONENTE")));
    // The words for the quantity fill columns 135 to 140, so the amount follows directly at 141.
    // The captions name the component only when the run is not summarised.
    report.headingLines = {
        {},
        {{1, QStringLiteral("TIPO DE ORÇAMENTO: ") + p.typeText},
         {45, QStringLiteral("FAMÍLIA DE: ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {84, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {135, QStringLiteral("QTD.: ")},
         common::AmountField(141, 14, p.quantity)},
        {{45, QStringLiteral("APLICAÇÃO DE: ") + p.applicationFrom + QStringLiteral(" ATÉ ") +
                  p.applicationTo}},
        {},
        {{1, familyKindLine(p.salesFamily)}},
        captionsLine(columnCaptions(true, !p.summarised), currencies, {true, true, true}),
    };
    // Chosen by the same flag as the title and the captions above; the three must change together,
    // or the rows would stand under the wrong words.
    report.printRow = BudgetLinesReport(p.summarised ? BudgetLayout::RangeSummarised
                                                     : BudgetLayout::RangeDetailed)
                          .rowPrinter(table);
    return report;
}

common::GridReport ReadjustmentReport(const ReadjustmentReportParams& p,
                                      const std::array<QString, 3>& currencies,
                                      const common::ResultTable* table) {
    common::GridReport report =
        baseReport(ReadjustmentMenuCaption,
                   common::LeftIn(QStringLiteral("CUSTOS ORÇADOS POR FAMÍLIA DE"), 30) +
                       (p.salesFamily ? QStringLiteral(" VENDAS") : QStringLiteral(" MATERIAIS")));
    // Either end of the period may be open, and a date of blanks counts as open. With only a start
    // of 01012024 the text is REGISTRO A PARTIR DE: 01/01/2024; with neither end it says that all
    // records are taken.
    QString period;
    if (!blank(p.dateFrom) && !blank(p.dateTo))
        period = QStringLiteral("REGISTRO DE: ") + fieldDate(p.dateFrom) + QStringLiteral(" ATÉ ") +
                 fieldDate(p.dateTo);
    else if (!blank(p.dateFrom))
        period = QStringLiteral("REGISTRO A PARTIR DE: ") + fieldDate(p.dateFrom);
    else if (!blank(p.dateTo))
        period = QStringLiteral("REGISTRO ATÉ: ") + fieldDate(p.dateTo);
    else
        period = QStringLiteral("TODOS OS REGISTRO");
    // Unlike the two calculations, which caption all three currencies and the last update, this
    // heading follows the view: its ticked currencies and its last-update choice decide the
    // captions.
    report.headingLines = {
        {},
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {50, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {115, QStringLiteral("PROCEDÊNCIA         DE: ") + p.procedenceFrom +
                   QStringLiteral(" ATÉ ") + p.procedenceTo}},
        {{1, period},
         {50,
          QStringLiteral("TIPO    DE: ") + p.typeFromText + QStringLiteral(" ATÉ ") + p.typeToText},
         {115, QStringLiteral("COMPONENTE DE CUSTO DE: ") + p.componentFrom +
                   QStringLiteral(" ATÉ ") + p.componentTo}},
        {},
        {{1, familyKindLine(p.salesFamily)}},
        captionsLine(columnCaptions(p.view.lastUpdate, true), currencies, p.view.currencies),
    };
    // The table hides what the view leaves out.
    report.printRow = BudgetLinesReport(BudgetLayout::Readjustment).rowPrinter(table);
    return report;
}

}  // namespace calculation
