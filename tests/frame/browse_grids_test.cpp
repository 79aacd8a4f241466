// The grids of every window the menu opens, on the screens the program is used on: each
// column stands under a caption of its own (or one caption across it and its
// neighbours), a record window keeps the width it opened with when it writes a record,
// and the row a double click loaded a record from stays marked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <string>

#include "common/kit/record_window.h"
#include "demo_windows.h"
#include "platform/grid.h"
#include "support/window_driver.h"
#include "typed_values.h"

namespace {

class BrowseGrids : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        // Rescaled to the screen as the program opens its windows.
        common::ctx().adjustResolution = QStringLiteral("S");
        cancelEveryLookUp();
        dialogs->acceptAllMessages();
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        main->showMaximized();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    void TearDown() override {
        common::resetPickers();
        DemoWindowsTest::TearDown();
    }

    // The window of a form as the user finds it once it has opened (a grid grown into
    // its place).
    common::ChildWindow* open(const QString& form) {
        common::ChildWindow* w = openFromMenu(form);
        QTest::qWait(1);
        QCoreApplication::processEvents();
        return w;
    }
    static int frameWidth(QWidget* window) {
        QCoreApplication::processEvents();
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        return frame ? frame->width() : window->width();
    }
};

// The caption a caption row shows over a column: its own cell's, or that of a cell to
// its left spanning it.
QString captionOver(const platform::Grid* grid, int row, int column) {
    if (const QString own = grid->textMatrix(row, column).trimmed(); !own.isEmpty()) return own;
    for (int c = column - 1; c >= 0; --c)
        if (grid->columnSpan(row, c) > column - c) return grid->textMatrix(row, c).trimmed();
    return {};
}

// The grids of every window, with the rows a user has them show (a record's browse after
// its keys are typed, a query's result): every column shown with a text in its rows has a
// caption over it.
TEST_F(BrowseGrids, EveryColumnShownStandsUnderACaption) {
    int columns = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* w = open(registered.formName);
        if (!w) continue;
        frametest::enterThrough(w);
        frametest::giveAResult(w);
        QCoreApplication::processEvents();
        for (platform::Grid* grid : w->findChildren<platform::Grid*>()) {
            if (!grid->isVisible() || grid->fixedRows() == 0) continue;
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
                bool filled = false;
                for (int r = grid->fixedRows(); r < grid->rows() && !filled; ++r)
                    filled = !grid->isRowHidden(r) && !grid->textMatrix(r, c).trimmed().isEmpty();
                if (!filled) continue;
                ++columns;
                bool captioned = false;
                for (int r = 0; r < grid->fixedRows() && !captioned; ++r)
                    captioned = !captionOver(grid, r, c).isEmpty();
                EXPECT_TRUE(captioned)
                    << registered.formName.toStdString() << " " << grid->objectName().toStdString()
                    << ": column " << c << " ("
                    << grid->textMatrix(grid->fixedRows(), c).toStdString()
                    << ") stands under no caption";
            }
        }
        closeAllWindows();
    }
    EXPECT_GT(columns, 100);
}

// Every record window: the record typed as a user types it and written ("Incluir", or
// "Alterar" where it is on record), the window as wide as it opened.
TEST_F(BrowseGrids, ARecordWindowKeepsItsWidthWhenItWrites) {
    int written = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* w = open(registered.formName);
        if (!qobject_cast<common::RecordWindow*>(w)) {
            closeAllWindows();
            continue;
        }
        const std::string form = registered.formName.toStdString();
        const int opened = frameWidth(w);
        frametest::enterThrough(w);
        EXPECT_EQ(frameWidth(w), opened) << form << " once its keys are typed";
        for (QPushButton* write : {w->cmdIncluir, w->cmdAlterar}) {
            if (!write || !write->isVisible() || !write->isEnabled()) continue;
            testsupport::click(write);
            QTest::qWait(1);
            EXPECT_EQ(frameWidth(w), opened)
                << form << " after " << write->objectName().toStdString();
            ++written;
            break;
        }
        closeAllWindows();
    }
    EXPECT_GE(written, 8);
}

// Every record window whose browse lists more than one record: a double click on the last
// row loads its record, and the grid, filled again, still marks that row.
TEST_F(BrowseGrids, TheRowADoubleClickLoadedStaysMarked) {
    int loaded = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* w = open(registered.formName);
        if (!qobject_cast<common::RecordWindow*>(w) || !w->grdconsulta) {
            closeAllWindows();
            continue;
        }
        const std::string form = registered.formName.toStdString();
        frametest::enterThrough(w);
        platform::Grid* grid = w->grdconsulta;
        const int last = grid->rows() - 1;
        if (!grid->isVisible() || last <= grid->fixedRows() ||
            grid->textMatrix(last, 0).isEmpty()) {
            closeAllWindows();
            continue;
        }
        QStringList cells;
        for (int c = 0; c < grid->cols(); ++c) cells << grid->textMatrix(last, c);
        const QModelIndex at = grid->model()->index(last, 0);
        grid->scrollTo(at);
        const QPoint point = grid->visualRect(at).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
        ++loaded;
        ASSERT_LT(grid->row(), grid->rows()) << form;
        QStringList marked;
        for (int c = 0; c < grid->cols(); ++c) marked << grid->textMatrix(grid->row(), c);
        EXPECT_EQ(marked.join(u'|').toStdString(), cells.join(u'|').toStdString())
            << form << ": row " << grid->row() << " marked, " << last << " loaded";
        closeAllWindows();
    }
    EXPECT_GE(loaded, 3);
}

}  // namespace
