#pragma once

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

class QLabel;

namespace common {

// The day grid of the calendar: paints the month it is given and hands its keys
// and mouse presses to the calendar.
class MonthPicture : public QWidget {
    Q_OBJECT
  public:
    explicit MonthPicture(QWidget* parent = nullptr);

    // The month of `selected`, its day framed, `boldDay` (0: none) in bold.
    void showMonth(const QDate& selected, int boldDay);
    int cellWidth() const;
    int cellHeight() const;

  signals:
    // A slot that handles the key accepts the event.
    void keyPressed(QKeyEvent* event);
    void pressed(const QPoint& at);
    void doubleClicked();

  protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void fitToFont();

    QDate selected_;
    int boldDay_ = 0;
};

// The month calendar a date field opens on F2. Enter or a double-click on a day
// chooses the selected day; Esc and the close box leave without a choice.
class frmCalendar : public QDialog {
    Q_OBJECT
  public:
    // `field` is the date field that asked: the calendar opens just below it.
    explicit frmCalendar(QWidget* parent = nullptr, QWidget* field = nullptr);

    void setSelectedDate(const QDate& date);
    QDate selectedDate() const { return selected_; }
    // True when the user chose a day.
    bool chosen() const { return chosen_; }
    // True when the calendar was left with Esc (rather than the close box).
    bool escaped() const { return escaped_; }
    // The day shown bold as today (0 while the month shown is not today's month).
    int boldDay() const { return boldDay_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void onMonthKey(QKeyEvent* key);
    void onMonthPressed(const QPoint& at);
    void onMonthDoubleClicked();
    void onPrevPressed();
    void onNextPressed();

    void MoveToDate(const QDate& date);
    void paintMonth();
    void placeBelow(QWidget* field);

    QLabel* lblPrev_ = nullptr;
    QLabel* lblMonth_ = nullptr;
    QLabel* lblNext_ = nullptr;
    MonthPicture* picMonth_ = nullptr;
    QPointer<QWidget> field_;

    QDate selected_;
    int boldDay_ = 0;
    bool chosen_ = false;
    bool escaped_ = false;
};

// Shows the calendar modally on `date` below the date field that asked; the day
// chosen, or nothing when the user left with Esc or the close box (or the date is
// not valid). A title, when given, replaces the caption.
std::optional<QDate> GetDate(QWidget* field, const QDate& date, const QString& title = {});

}  // namespace common
