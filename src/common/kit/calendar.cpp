/*
 * Shows a modal month calendar under a field and returns the day the user picks. GetDate opens it
 * on a starting date; MonthPicture paints the days and passes keys and clicks on as signals, while
 * frmCalendar holds the selected date and decides what they mean. Moves by key, click or month
 * label go through MoveToDate, which repaints the grid alone or the whole month. The date changes
 * with every move, so only chosen_, set by Enter or a double-click, makes it an answer.
 */
#include "common/kit/calendar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "common/kit/calendar_model.h"
#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/sqldialect.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"

namespace common {

namespace {

// The calendar leaves 1000 twips between the bottom of its field and its own top.
constexpr int CalendarGapBelowField =
    (1000 + platform::TwipsPerPixel / 2) / platform::TwipsPerPixel;

}  // namespace

// ---- day grid ----------------------------------------------------------------------

MonthPicture::MonthPicture(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    fitToFont();
}

void MonthPicture::fitToFont() {
    const QFontMetrics metrics(font());
    // A "00" 12 pixels wide gives columns of 20. The extra pixel at the right and bottom holds the
    // selected day's border, which is drawn at left + cw and top + ch, one past the last cell.
    setMinimumSize(MonthLayout::Columns * (metrics.horizontalAdvance(QStringLiteral("00")) + 8) + 1,
                   MonthLayout::Rows * (metrics.height() + 2) + 1);
}

void MonthPicture::changeEvent(QEvent* event) {
    // A rescaled calendar grows or shrinks its days with their font.
    if (event->type() == QEvent::FontChange) fitToFont();
    QWidget::changeEvent(event);
}

void MonthPicture::showMonth(const QDate& selected, int boldDay) {
    selected_ = selected;
    boldDay_ = boldDay;
    update();
}

int MonthPicture::cellWidth() const { return CalendarCellWidth(contentsRect().width()); }

int MonthPicture::cellHeight() const { return CalendarCellHeight(contentsRect().height()); }

void MonthPicture::paintEvent(QPaintEvent*) {
    // Nothing is drawn until showMonth has brought a valid date, as the layout and the selected
    // day both come from it.
    if (!selected_.isValid()) return;
    QPainter painter(this);
    const MonthLayout month(selected_);
    const int cw = cellWidth();
    const int ch = cellHeight();

    QFont normal = font();
    QFont bold = font();
    bold.setBold(true);
    painter.setPen(palette().color(QPalette::ButtonText));
    for (int day = 1; day <= month.dayCount(); ++day) {
        painter.setFont(day == boldDay_ ? bold : normal);
        const QRect cell(month.columnOf(day) * cw, month.rowOf(day) * ch, cw, ch);
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }

    // The selected day looks pressed in: shadow on the left and top, light on the
    // right and bottom.
    const int day = selected_.day();
    const int left = month.columnOf(day) * cw;
    const int top = month.rowOf(day) * ch;
    const int right = left + cw;
    const int bottom = top + ch;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(left, bottom, left, top);
    painter.drawLine(left, top, right, top);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(right, top, right, bottom);
    painter.drawLine(right, bottom, left, bottom);
}

void MonthPicture::keyPressEvent(QKeyEvent* event) {
    // Ignored first, so that after the signal the flag tells whether a slot took the key. This
    // needs a direct connection: a queued slot would run after the test and after the event is
    // gone.
    event->ignore();
    emit keyPressed(event);
    if (!event->isAccepted()) QWidget::keyPressEvent(event);
}

void MonthPicture::mousePressEvent(QMouseEvent* event) {
    emit pressed(event->position().toPoint());
}

// Carries no position, because the press before it has already moved the selection.
void MonthPicture::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

// ---- calendar ----------------------------------------------------------------------

frmCalendar::frmCalendar(QWidget* parent, QWidget* field) : QDialog(parent), field_(field) {
    setObjectName(QStringLiteral("frmCalendar"));
    setWindowTitle(QStringLiteral("Calendário"));
    // CustomizeWindowHint drops the default title bar buttons, leaving the title and the close
    // button named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    FormBuilder form(this);
    lblPrev_ = form.label(QStringLiteral("lblPrev"), QStringLiteral("<<"));
    lblMonth_ = form.label(QStringLiteral("lblMonth"));
    lblNext_ = form.label(QStringLiteral("lblNext"), QStringLiteral(">>"));
    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(8.25);
    labelFont.setBold(true);
    for (QLabel* label : {lblPrev_, lblMonth_, lblNext_}) {
        label->setFont(labelFont);
        label->setAlignment(Qt::AlignCenter);
    }
    picMonth_ = new MonthPicture(this);
    picMonth_->setObjectName(QStringLiteral("picMonth"));
    form.body(picMonth_);
    // The dialog follows the size its layout asks for, so it grows with the minimum size fitToFont
    // sets, and the user can't resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    lblPrev_->installEventFilter(this);
    lblNext_->installEventFilter(this);
    connect(picMonth_, &MonthPicture::keyPressed, this, &frmCalendar::onMonthKey);
    connect(picMonth_, &MonthPicture::pressed, this, &frmCalendar::onMonthPressed);
    connect(picMonth_, &MonthPicture::doubleClicked, this, &frmCalendar::onMonthDoubleClicked);
    RescaleOnLoad(this);
    picMonth_->setFocus();
}

void frmCalendar::setSelectedDate(const QDate& date) {
    selected_ = date;
    paintMonth();
}

void frmCalendar::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Placed here and not in the constructor, since placeBelow needs the final width and height to
    // keep the calendar on the screen.
    if (field_) placeBelow(field_);
    picMonth_->setFocus();
}

void frmCalendar::placeBelow(QWidget* field) {
    QPoint at = field->mapToGlobal(QPoint(0, field->height() + CalendarGapBelowField));
    if (QScreen* screen = field->screen()) {
        const QRect area = screen->availableGeometry();
        // On a screen from 0 to 1919, a calendar 200 wide asked for at 1800 moves to 1719. The
        // inner max keeps the upper bound from falling below the lower when the calendar is larger
        // than the screen, which std::clamp does not allow.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(at);
}

bool frmCalendar::eventFilter(QObject* watched, QEvent* event) {
    // Each press on a month label steps a month; so does the second press of a
    // double-click.
    if ((event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblPrev_) {
            onPrevPressed();
            return true;
        }
        if (watched == lblNext_) {
            onNextPressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCalendar::onMonthKey(QKeyEvent* key) {
    // Taken whatever the key is, so MonthPicture does not pass it on; otherwise Escape or Enter
    // would reach QDialog as well and be handled twice.
    key->accept();
    switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chosen_ = true;
            accept();
            return;
        case Qt::Key_Escape:
            escaped_ = true;
            reject();
            return;
        default:
            // A key that gives no date leaves the selection as it is.
            if (const std::optional<QDate> next = DateAfterKey(selected_, key->key()))
                MoveToDate(*next);
    }
}

void frmCalendar::onMonthPressed(const QPoint& at) {
    // Uses the cell sizes the picture paints with, so a click lands on the day drawn there; a
    // point without a day changes nothing.
    const std::optional<int> day = MonthLayout(selected_).dayAtPoint(
        at.x(), at.y(), picMonth_->cellWidth(), picMonth_->cellHeight());
    if (day) MoveToDate(QDate(selected_.year(), selected_.month(), *day));
}

void frmCalendar::onMonthDoubleClicked() {
    // The first press of the double-click has already selected the day.
    chosen_ = true;
    accept();
}

// QDate::addMonths keeps the day within the month: 31 March goes back to 28 or 29 February, and a
// step forward then gives that day of March, not the 31st.
void frmCalendar::onPrevPressed() { MoveToDate(selected_.addMonths(-1)); }

void frmCalendar::onNextPressed() { MoveToDate(selected_.addMonths(1)); }

void frmCalendar::MoveToDate(const QDate& date) {
    const bool sameMonth = date.year() == selected_.year() && date.month() == selected_.month();
    selected_ = date;
    // Within one month the caption and boldDay_ still hold from the last paintMonth, so moving by
    // days does not ask ServerNow again.
    if (sameMonth)
        picMonth_->showMonth(selected_, boldDay_);
    else
        paintMonth();
}

void frmCalendar::paintMonth() {
    if (!selected_.isValid()) return;
    // Worked out before showMonth, which hands it to the picture.
    boldDay_ = BoldDay(selected_, ServerNow().date());
    lblMonth_->setText(MonthCaption(selected_));
    picMonth_->showMonth(selected_, boldDay_);
}

std::optional<QDate> GetDate(QWidget* field, const QDate& date, const QString& title) {
    // An invalid starting date opens no calendar, and the caller gets the same empty result as
    // after a cancel.
    if (!date.isValid()) return std::nullopt;
    frmCalendar calendar(field ? field->window() : nullptr, field);
    calendar.setSelectedDate(date);
    if (!title.isEmpty()) calendar.setWindowTitle(title);
    platform::runModal(calendar);
    // Escape and the close button leave chosen_ unset, so the days moved through before them are
    // dropped.
    if (!calendar.chosen()) return std::nullopt;
    return calendar.selectedDate();
}

}  // namespace common
