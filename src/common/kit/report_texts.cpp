/*
 * Turns report values into display text: digit dates into slashed dates and period headings,
 * numbers into fixed decimals and percentages, and words into lines laid out by character column.
 */
#include "common/kit/report_texts.h"

#include "common/services/text.h"

namespace common {

QString FieldDate(const QString& digits) {
    const QString d = digits.trimmed();
    if (d.isEmpty()) return {};
    // Text that isn't eight characters long comes back trimmed but without slashes: "0103" stays
    // "0103", while "01032024" becomes "01/03/2024".
    if (d.size() != 8) return d;
    return d.left(2) + u'/' + d.mid(2, 2) + u'/' + d.mid(4);
}

QString PeriodText(const QString& subject, const QString& fromDigits, const QString& toDigits,
                   const QString& none) {
    const QString from = FieldDate(fromDigits);
    const QString to = FieldDate(toDigits);
    if (!from.isEmpty() && !to.isEmpty())
        return subject + QStringLiteral(" DE: ") + from + QStringLiteral(" ATÉ ") + to;
    if (!from.isEmpty()) return subject + QStringLiteral(" A PARTIR DE: ") + from;
    if (!to.isEmpty()) return subject + QStringLiteral(" ATÉ: ") + to;
    return none;
}

QString TwoDecimals(double value) { return common::FixedNumberText(value, 2); }

QString ThreeDecimals(double value) { return common::FixedNumberText(value, 3); }

QString ShareText(double value, double total) {
    return TwoDecimals(total != 0.0 ? value * 100.0 / total : 0.0) + QStringLiteral(" %");
}

QString Placed(std::initializer_list<std::pair<int, QString>> words, int width) {
    QString line(width, u' ');
    for (const auto& [column, word] : words) {
        const int at = column - 1;
        // A word starting outside the line is dropped and one running past its end is cut, so the
        // width holds: "TOTAL" at column 8 of 10 leaves "TOT".
        if (at < 0 || at >= width) continue;
        line.replace(at, std::min<qsizetype>(word.size(), width - at), word.left(width - at));
    }
    return line;
}

}  // namespace common
