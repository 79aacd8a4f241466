#pragma once

// Driving a window as a user does (typing, Enter, clicks) and reading what it shows,
// shared by the window tests.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <memory>
#include <string>

#include "platform/dialogs.h"
#include "platform/grid.h"

namespace testsupport {

// Types into a field and confirms it with Enter: the text typed over what the field
// held (an empty text clears it); a masked field takes the text whole.
inline void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    if (box->inputMask().isEmpty()) {
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    } else {
        box->setText(text);
    }
    QTest::keyClick(box, Qt::Key_Return);
}

// Types into the window's field of that name and confirms it with Enter (typeInto).
inline void typeIn(QWidget* window, const char* name, const QString& text) {
    auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    typeInto(box, text);
}

// A list set to an entry and confirmed with Enter, as a user picks a budget type.
inline void chooseEntry(QComboBox* list, int index) {
    list->setFocus();
    list->setCurrentIndex(index);
    QTest::keyClick(list, Qt::Key_Return);
}

// A window shown and made active, as the user finds it.
inline void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

// A window created into `holder`, shown and made active.
template <class W, class Holder>
W* openWindow(std::unique_ptr<Holder>& holder) {
    auto* w = new W;
    holder.reset(w);
    w->show();
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

// Enter on a control, confirming what it holds.
inline void enterOn(QWidget* control) {
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Return);
}

// A button clicked, which must be enabled; a check box is clicked on its box.
inline void click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    if (qobject_cast<QCheckBox*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

// The window's button of that name clicked (click).
inline void press(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    click(button);
}

// The control with the focus: an editable list for its own box.
inline QWidget* focusedControl() {
    QWidget* w = QApplication::focusWidget();
    if (w && qobject_cast<QComboBox*>(w->parentWidget())) return w->parentWidget();
    return w;
}

// What a step left waiting handled, and the windows it closed deleted.
inline void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// An option or check box clicked on its box.
inline void tick(QAbstractButton* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// The middle of a grid's cell, where a click lands.
inline QPoint centreOf(const platform::Grid* grid, int row, int col) {
    return grid->visualRect(grid->model()->index(row, col)).center();
}

// A click on a grid's cell, scrolled into view first.
inline void clickCell(platform::Grid* grid, int row, int col,
                      Qt::KeyboardModifiers modifiers = {}) {
    grid->scrollTo(grid->model()->index(row, col));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, centreOf(grid, row, col));
}

// A value typed into a cell of an editable grid: the cell chosen, Enter opens its
// editor, the text typed over and confirmed with Enter.
template <class EditGrid>
void typeIntoCell(EditGrid* grid, int row, int col, const QString& text) {
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(col);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(grid->editor()->isVisible());
    grid->editor()->selectAll();
    QTest::keyClicks(grid->editor(), text);
    QTest::keyClick(grid->editor(), Qt::Key_Return);
}

// The text of a window's label, by its object name.
inline QString labelText(const QWidget* window, const char* name) {
    return window->findChild<QLabel*>(QString::fromUtf8(name))->text();
}

// Rows as one text, a row a line: compared as a whole, a failure shows every row.
inline std::string joined(const QStringList& rows) { return rows.join(u'\n').toStdString(); }

// A grid's rows below the heading, the first `columns` cells of each joined by "|"
// (trimmed when asked).
inline QStringList gridLines(const platform::Grid* grid, int columns, bool trimmed = false) {
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << (trimmed ? grid->textMatrix(r, c).trimmed() : grid->textMatrix(r, c));
        out << cells.join(u'|');
    }
    return out;
}

// A modal dialog as a window manager treats it: shown, it takes the activation from
// the window in front; gone, it hands the activation back only some time later, after
// the code that opened it has gone on. A bare window stands in for it.
inline void standInForADialog() {
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(240, 80);
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.hide();
    // The window that was in front is not active yet.
    EXPECT_EQ(QApplication::activeWindow(), nullptr);
}

// The message boxes of `answers` taking the activation as real ones do (see
// standInForADialog) for as long as it lives. With `backAtOnce` the window that was in
// front has it back before the box returns, as the program's boxes wait for (where the
// window manager gives it back at once).
class BoxesTakeTheActivation : public platform::DialogSeam {
  public:
    explicit BoxesTakeTheActivation(platform::DialogSeam& answers, bool backAtOnce = false)
        : answers_(answers), backAtOnce_(backAtOnce) {
        platform::setDialogSeam(this);
    }
    ~BoxesTakeTheActivation() override { platform::setDialogSeam(&answers_); }
    BoxesTakeTheActivation(const BoxesTakeTheActivation&) = delete;
    BoxesTakeTheActivation& operator=(const BoxesTakeTheActivation&) = delete;

    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        const QPointer<QWidget> from = QApplication::activeWindow();
        standInForADialog();
        const platform::MsgAnswer answer = answers_.message(request);
        if (backAtOnce_ && from) {
            from->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(from));
        }
        return answer;
    }
    std::optional<QString> openFile(const platform::FileRequest& request) override {
        return answers_.openFile(request);
    }
    std::optional<QString> saveFile(const platform::FileRequest& request) override {
        return answers_.saveFile(request);
    }
    bool printSetup(platform::PrintSetup& setup) override { return answers_.printSetup(setup); }

  private:
    platform::DialogSeam& answers_;
    bool backAtOnce_;
};

// A click on a column's header cell (row 0), as the user sorts a grid.
inline void clickHeader(platform::Grid* grid, int column) {
    const QModelIndex header = grid->model()->index(0, column);
    grid->scrollTo(header);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(header).center());
}

// Regional settings a grid must sort alike in: the program's own (decimal ",",
// thousands "."), under which "1.500" reads as a thousand and a half, and one that
// reads numbers the other way round.
inline QList<QLocale> RegionalSettings() {
    return {QLocale(QLocale::Portuguese, QLocale::Brazil),
            QLocale(QLocale::English, QLocale::UnitedStates)};
}

// A regional setting in force while it lives.
class DefaultLocale {
  public:
    explicit DefaultLocale(const QLocale& locale) : before_(QLocale()) {
        QLocale::setDefault(locale);
    }
    ~DefaultLocale() { QLocale::setDefault(before_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    QLocale before_;
};

// After a click on a column's header under a regional setting, the rows from top to
// bottom, each as the trimmed cells of the columns `shown` joined by blanks.
inline QStringList sortedBy(platform::Grid* grid, int column, const QList<int>& shown,
                            const QLocale& regional) {
    const DefaultLocale setting(regional);
    clickHeader(grid, column);
    QStringList out;
    for (int r = 1; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c : shown) cells << grid->textMatrix(r, c).trimmed();
        out << cells.join(u' ');
    }
    return out;
}

// True when `got` is `ascending` or `ascending` read backwards (a header click sorts
// one way or the other, by the window's toggle).
inline bool inOrderEitherWay(const QStringList& got, const QStringList& ascending) {
    QStringList descending;
    for (auto it = ascending.crbegin(); it != ascending.crend(); ++it) descending << *it;
    return got == ascending || got == descending;
}

// A box whose text is wider than the room it draws text in: the user sees it scrolled,
// a part of it cut.
inline bool cutBox(const QLineEdit* box) {
    QStyleOptionFrame frame;
    frame.initFrom(box);
    frame.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box);
    frame.rect = box->rect();
    const QMargins margins = box->textMargins();
    const int room =
        box->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box).width() -
        margins.left() - margins.right() - 4;  // 2 pixels each side, as the box draws
    return box->fontMetrics().horizontalAdvance(box->text()) + 1 > room;  // and the cursor
}

// The visible top-level window of a type (a dialog a window opened), or nullptr.
template <class D>
D* visibleTopLevel() {
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(top))
            if (d->isVisible()) return d;
    return nullptr;
}

}  // namespace testsupport
