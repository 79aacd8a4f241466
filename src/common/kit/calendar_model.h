#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace common {

// One month as the calendar lays it out: 7 columns, Sunday to Saturday, by 6 rows.
class MonthLayout {
  public:
    static constexpr int Columns = 7;
    static constexpr int Rows = 6;

    explicit MonthLayout(const QDate& anyDayOfMonth);

    // The weekday of the 1st, Sunday = 0 to Saturday = 6.
    int offset() const { return offset_; }
    int dayCount() const { return dayCount_; }
    // Day d sits in cell offset + d - 1: column cell % 7, row cell / 7.
    int cellOf(int day) const { return offset_ + day - 1; }
    int columnOf(int day) const { return cellOf(day) % Columns; }
    int rowOf(int day) const { return cellOf(day) / Columns; }
    // The day in a cell; nothing for a cell before the 1st, after the last day or
    // outside the grid.
    std::optional<int> dayAt(int column, int row) const;
    // The day under a point of the day grid whose cells have the given size.
    std::optional<int> dayAtPoint(int x, int y, int cellWidth, int cellHeight) const;

  private:
    int offset_ = 0;
    int dayCount_ = 0;
};

// The size of a cell of a day grid: the inner size less one pixel, shared out
// among the columns (rows), remainder dropped.
int CalendarCellWidth(int innerWidth);
int CalendarCellHeight(int innerHeight);

// The selected date after a key of the day grid: Page Up / Page Down one month
// back / forward (keeping the day, stopping at the last day of a shorter month),
// Left / Right one day, Up / Down one week. Nothing for any other key.
std::optional<QDate> DateAfterKey(const QDate& selected, int qtKey);

// The day printed bold in the month of `shown`: today's day when that month is
// today's month, 0 otherwise.
int BoldDay(const QDate& shown, const QDate& today);

// The month and year the calendar shows above the days: "janeiro 2024".
QString MonthCaption(const QDate& date);

}  // namespace common
