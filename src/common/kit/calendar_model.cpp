/*
 * Date arithmetic for a month calendar, free of widgets and stored state beyond a month's first
 * weekday and length. Pixels become a cell, then a day; keys become a new date.
 */
#include "common/kit/calendar_model.h"

#include <qnamespace.h>

#include "platform/system.h"

namespace common {

MonthLayout::MonthLayout(const QDate& anyDayOfMonth) {
    // An invalid date leaves both fields 0, so no cell holds a day.
    const QDate first(anyDayOfMonth.year(), anyDayOfMonth.month(), 1);
    offset_ = first.dayOfWeek() % 7;  // Qt counts Monday = 1 to Sunday = 7
    dayCount_ = first.daysInMonth();
}

std::optional<int> MonthLayout::dayAt(int column, int row) const {
    if (column < 0 || column >= Columns || row < 0 || row >= Rows) return std::nullopt;
    // With offset 1 and 31 days, column 3 of row 2 gives 3 + 14 - 1 + 1 = 17.
    const int day = column + Columns * row - offset_ + 1;
    if (day < 1 || day > dayCount_) return std::nullopt;
    return day;
}

std::optional<int> MonthLayout::dayAtPoint(int x, int y, int cellWidth, int cellHeight) const {
    // Negatives must go before the division, which truncates toward zero: -5 / 30 would land in
    // column 0.
    if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0) return std::nullopt;
    return dayAt(x / cellWidth, y / cellHeight);
}

// A width of 215 gives cells of 30; points from x = 210 on fall in column 7, which dayAt rejects.
int CalendarCellWidth(int innerWidth) { return (innerWidth - 1) / MonthLayout::Columns; }

int CalendarCellHeight(int innerHeight) { return (innerHeight - 1) / MonthLayout::Rows; }

std::optional<QDate> DateAfterKey(const QDate& selected, int qtKey) {
    switch (qtKey) {
        case Qt::Key_PageUp:
            return selected.addMonths(-1);  // addMonths stops at the month's last day
        case Qt::Key_PageDown:
            return selected.addMonths(1);
        case Qt::Key_Left:
            return selected.addDays(-1);
        case Qt::Key_Right:
            return selected.addDays(1);
        case Qt::Key_Up:
            return selected.addDays(-7);
        case Qt::Key_Down:
            return selected.addDays(7);
        default:
            return std::nullopt;
    }
}

int BoldDay(const QDate& shown, const QDate& today) {
    if (!shown.isValid() || !today.isValid()) return 0;
    return shown.year() == today.year() && shown.month() == today.month() ? today.day() : 0;
}

QString MonthCaption(const QDate& date) {
    return platform::regionalLocale().toString(date, QStringLiteral("MMMM yyyy"));
}

}  // namespace common
