/*
 * Drives the month calendar with simulated keys and clicks and checks the selected date, the month
 * caption and the way the dialog ends: chosen, escaped or just closed. Most tests go through
 * OpenCalendar, which shows the dialog on a start date and finds its day grid and caption by
 * object name, so renaming those widgets breaks the lookups. Mouse tests aim at cells by column
 * and row, both counted from zero, with Sunday as column 0. The remaining tests cover the dialog's
 * place below a field, the cell arithmetic without a window, and an invalid start date.
 */
#include "common/kit/calendar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

#include "common/kit/calendar_model.h"
#include "platform/grid.h"

using common::frmCalendar;
using common::MonthPicture;

namespace {

// QDate takes the year first; this swaps the order, so dmy(31, 1, 2024) is 31 January 2024.
QDate dmy(int d, int m, int y) { return QDate(y, m, d); }

// A user's double-click: a press and release, then the second press that the
// window system reports as a double-click.
void doubleClick(QWidget* widget, const QPoint& at = {}) {
    // A null point means "not given" and becomes the centre. QPoint(0, 0) is null too, so the top
    // left corner cannot be asked for.
    const QPoint pos = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
}

// A calendar on screen, opened on a date, with its day grid focused.
struct OpenCalendar {
    frmCalendar calendar;
    MonthPicture* picMonth;
    QLabel* lblMonth;

    // The date is set before the dialog is shown, so it opens on that month. EXPECT is used
    // because a fatal ASSERT returns from the function, which a constructor does not allow.
    explicit OpenCalendar(const QDate& start) {
        calendar.setSelectedDate(start);
        calendar.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&calendar));
        picMonth = calendar.findChild<MonthPicture*>("picMonth");
        lblMonth = calendar.findChild<QLabel*>("lblMonth");
    }

    // The middle of the cell of a day of the month shown (or of an empty cell).
    QPoint cellCentre(int column, int row) const {
        // The cell's corner plus half a cell: with cells 30 pixels wide, column 2 gives 2 * 30 +
        // 15 = 75. Row 0 is the first week, not a heading.
        return {column * picMonth->cellWidth() + picMonth->cellWidth() / 2,
                row * picMonth->cellHeight() + picMonth->cellHeight() / 2};
    }
};

struct KeyCase {
    const char* name;
    QDate start;
    std::vector<Qt::Key> keys;
    QDate expected;
    const char* caption;
};

}  // namespace

TEST(Calendar, KeysMoveTheSelectedDay) {
    // A month step starts from the day now selected, not from the opening one: 31 January goes to
    // 29 February, and a second step to 29 March, because the 31 is not remembered.
    const std::vector<KeyCase> cases = {
        {"PgDn stops at the end of February in a leap year",
         dmy(31, 1, 2024),
         {Qt::Key_PageDown},
         dmy(29, 2, 2024),
         "fevereiro 2024"},
        {"a second PgDn keeps the 29th",
         dmy(31, 1, 2024),
         {Qt::Key_PageDown, Qt::Key_PageDown},
         dmy(29, 3, 2024),
         "março 2024"},
        {"PgUp stops at the 28th outside leap years",
         dmy(31, 3, 2023),
         {Qt::Key_PageUp},
         dmy(28, 2, 2023),
         "fevereiro 2023"},
        {"PgUp from January goes to last December",
         dmy(15, 1, 2024),
         {Qt::Key_PageUp},
         dmy(15, 12, 2023),
         "dezembro 2023"},
        {"Right crosses the year",
         dmy(31, 12, 2023),
         {Qt::Key_Right},
         dmy(1, 1, 2024),
         "janeiro 2024"},
        {"Left crosses the year back",
         dmy(1, 1, 2024),
         {Qt::Key_Left},
         dmy(31, 12, 2023),
         "dezembro 2023"},
        {"Up is a week back", dmy(15, 5, 2024), {Qt::Key_Up}, dmy(8, 5, 2024), "maio 2024"},
        {"Down is a week on, across the month",
         dmy(29, 2, 2024),
         {Qt::Key_Down},
         dmy(7, 3, 2024),
         "março 2024"},
        {"other keys do nothing",
         dmy(15, 5, 2024),
         {Qt::Key_Home, Qt::Key_A, Qt::Key_Space},
         dmy(15, 5, 2024),
         "maio 2024"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that no selection carries over to the next one.
        OpenCalendar open(c.start);
        for (Qt::Key key : c.keys) QTest::keyClick(open.picMonth, key);
        EXPECT_EQ(open.calendar.selectedDate(), c.expected);
        EXPECT_EQ(open.lblMonth->text(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(open.calendar.isVisible());
        EXPECT_FALSE(open.calendar.chosen());
    }
}

TEST(Calendar, EnterChoosesTheSelectedDay) {
    OpenCalendar open(dmy(31, 1, 2024));
    QTest::keyClick(open.picMonth, Qt::Key_PageDown);
    QTest::keyClick(open.picMonth, Qt::Key_Return);
    EXPECT_FALSE(open.calendar.isVisible());
    EXPECT_EQ(open.calendar.result(), QDialog::Accepted);
    EXPECT_TRUE(open.calendar.chosen());
    EXPECT_EQ(open.calendar.selectedDate(), dmy(29, 2, 2024));
}

TEST(Calendar, EscAndTheCloseBoxChooseNothing) {
    {
        OpenCalendar open(dmy(10, 6, 2024));
        // The selection is moved first, to show that a moved day does not count as a choice. Both
        // exits leave chosen() false; escaped() is what tells Esc from the close box.
        QTest::keyClick(open.picMonth, Qt::Key_Right);
        QTest::keyClick(open.picMonth, Qt::Key_Escape);
        EXPECT_FALSE(open.calendar.isVisible());
        EXPECT_FALSE(open.calendar.chosen());
        EXPECT_TRUE(open.calendar.escaped());
    }
    {
        OpenCalendar open(dmy(10, 6, 2024));
        QTest::keyClick(open.picMonth, Qt::Key_Right);
        open.calendar.close();
        EXPECT_FALSE(open.calendar.isVisible());
        EXPECT_FALSE(open.calendar.chosen());
        EXPECT_FALSE(open.calendar.escaped());
    }
}

TEST(Calendar, MouseSelectsDaysOfTheMonthOnly) {
    // September 2023 begins on a Friday: the first five cells are empty.
    OpenCalendar open(dmy(20, 9, 2023));
    QTest::mouseClick(open.picMonth, Qt::LeftButton, {}, open.cellCentre(0, 0));
    EXPECT_EQ(open.calendar.selectedDate(), dmy(20, 9, 2023));
    QTest::mouseClick(open.picMonth, Qt::LeftButton, {}, open.cellCentre(6, 5));  // after the 30th
    EXPECT_EQ(open.calendar.selectedDate(), dmy(20, 9, 2023));

    QTest::mouseClick(open.picMonth, Qt::LeftButton, {}, open.cellCentre(5, 0));
    EXPECT_EQ(open.calendar.selectedDate(), dmy(1, 9, 2023));
    // Five empty cells come before the 1st, so column 3 of row 2 is 2 * 7 + 3 - 5 + 1 = 13.
    QTest::mouseClick(open.picMonth, Qt::LeftButton, {}, open.cellCentre(3, 2));
    EXPECT_EQ(open.calendar.selectedDate(), dmy(13, 9, 2023));
    EXPECT_TRUE(open.calendar.isVisible());

    // A double-click on an empty cell chooses the day already selected.
    doubleClick(open.picMonth, open.cellCentre(1, 0));
    EXPECT_TRUE(open.calendar.chosen());
    EXPECT_EQ(open.calendar.selectedDate(), dmy(13, 9, 2023));
}

TEST(Calendar, DoubleClickChoosesTheDayUnderTheMouse) {
    OpenCalendar open(dmy(20, 9, 2023));
    // Column 0 of row 1 is 7 - 5 + 1 = 3, the first Sunday of the month.
    doubleClick(open.picMonth, open.cellCentre(0, 1));
    EXPECT_FALSE(open.calendar.isVisible());
    EXPECT_TRUE(open.calendar.chosen());
    EXPECT_EQ(open.calendar.selectedDate(), dmy(3, 9, 2023));
}

TEST(Calendar, MonthLabelsStepAMonthPerPress) {
    OpenCalendar open(dmy(31, 5, 2024));
    auto* next = open.calendar.findChild<QLabel*>("lblNext");
    auto* prev = open.calendar.findChild<QLabel*>("lblPrev");
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(open.calendar.selectedDate(), dmy(30, 6, 2024));
    // The second press of a double-click is a further step.
    doubleClick(prev);
    // Two steps back from 30 June: 30 May, then 30 April. The 31 of the opening date does not
    // return in May.
    EXPECT_EQ(open.calendar.selectedDate(), dmy(30, 4, 2024));
    EXPECT_EQ(open.lblMonth->text(), "abril 2024");
    EXPECT_TRUE(open.calendar.isVisible());
}

TEST(Calendar, TodayIsBoldOnlyInItsOwnMonth) {
    // Without a database the server's clock is the workstation's.
    const QDate today = QDate::currentDate();
    OpenCalendar open(today);
    EXPECT_EQ(open.calendar.boldDay(), today.day());
    QTest::keyClick(open.picMonth, Qt::Key_PageDown);
    EXPECT_EQ(open.calendar.boldDay(), 0);
    QTest::keyClick(open.picMonth, Qt::Key_PageUp);
    // The bold day comes from today's date, not from the selection: on 31 March, a step on and
    // back selects 30 March while 31 stays bold.
    EXPECT_EQ(open.calendar.boldDay(), today.day());
}

TEST(Calendar, OpensBelowTheFieldThatAsked) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Data"));
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    frmCalendar calendar(&window, field);
    calendar.setSelectedDate(dmy(1, 2, 2024));
    calendar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calendar));
    const QPoint fieldBottomLeft = field->mapToGlobal(QPoint(0, field->height()));
    EXPECT_EQ(calendar.pos().x(), fieldBottomLeft.x());
    // 1000 twips between the field and the calendar: 67 pixels.
    EXPECT_EQ(calendar.pos().y() - fieldBottomLeft.y(), 1000 / platform::TwipsPerPixel + 1);
}

TEST(MonthLayout, AMonthBeginningOnSaturdayUsesTheSixthRow) {
    // July 2023: the 1st is a Saturday and the month has 31 days.
    const common::MonthLayout july(dmy(14, 7, 2023));
    // offset() is the number of empty cells before the 1st. The 31st is then cell 6 + 30 = 36,
    // which is row 5, column 1. Column 7 of row 0 would work out as day 2 if the column were not
    // checked against the grid's width.
    EXPECT_EQ(july.offset(), 6);
    EXPECT_EQ(july.columnOf(1), 6);
    EXPECT_EQ(july.rowOf(1), 0);
    EXPECT_EQ(july.rowOf(31), 5);
    EXPECT_EQ(july.dayAt(1, 5), 31);
    EXPECT_EQ(july.dayAt(2, 5), std::nullopt);
    EXPECT_EQ(july.dayAt(5, 0), std::nullopt);
    EXPECT_EQ(july.dayAt(7, 0), std::nullopt);  // outside the grid, not the next row
}

TEST(GetDate, AnInvalidDateOpensNothing) {
    // A default QDate is invalid, so the empty answer must come back without a user to give it.
    EXPECT_EQ(common::GetDate(nullptr, QDate()), std::nullopt);
}
