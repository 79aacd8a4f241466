// The grids of every window the menu opens, on the screens the program is used on: each
// column stands under a caption of its own (or one caption across it and its
// neighbours), a record window keeps the width it opened with when it writes a record,
// its browse's descriptions read, and the row a double click loaded a record from stays
// marked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <functional>
#include <string>

#include "common/kit/record_window.h"
#include "common/services/session.h"
#include "demo_windows.h"
#include "platform/grid.h"
#include "support/grid_reading.h"
#include "support/window_driver.h"
#include "typed_values.h"

namespace {

class BrowseGrids : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly(/*onScreen=*/true));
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
    // Whether the window's frame reaches the right edge of the main window's area: it
    // has no room left to grow.
    bool atAreaEdge(QWidget* window) const {
        QCoreApplication::processEvents();
        auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        return frame && frame->geometry().right() >= main->mdiArea()->viewport()->width() - 1;
    }
};

// The fewest characters of a description a browse shows where it cuts it (its whole
// text in the cell's tooltip).
constexpr int ReadableCharacters = 15;

// The column of a window's result that is its description; -1 when it has none.
int descriptionColumn(const common::ChildWindow* w) {
    for (int c = 0; c < w->result().cols(); ++c)
        if (w->result().column(c).description) return c;
    return -1;
}

// What a browse shows of its rows' descriptions: how many have a text, and those it
// cuts (each as "text" -> "what the cell shows") and, among them, those showing fewer
// than ReadableCharacters characters before the ellipsis.
struct DescriptionsShown {
    int texts = 0;
    QStringList cut;
    QStringList unreadable;
};
DescriptionsShown descriptionsShown(const platform::Grid* grid, int column) {
    DescriptionsShown shown;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const QString text = grid->textMatrix(r, column);
        if (grid->isRowHidden(r) || text.trimmed().isEmpty()) continue;
        ++shown.texts;
        const QString cell = grid->shownText(r, column);
        if (cell == text) continue;
        const QString read = u'"' + text.trimmed() + QStringLiteral("\" -> \"") + cell + u'"';
        shown.cut << read;
        if (cell.size() - 1 < ReadableCharacters) shown.unreadable << read;
    }
    return shown;
}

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

// Every record window whose browse has a description, its first record shown as the user
// shows it ("Próximo"; the user typed where the window lists a user's rows): each
// description its browse lists reads whole, or, where the window has grown to the edge
// of the main window's area and has no more room, cut with ReadableCharacters characters
// at least. Then "Alterar" (or "Incluir"), "Próximo" and "Excluir": the window keeps its
// width, and every description still reads whole or with as many characters.
TEST_F(BrowseGrids, ARecordWindowsBrowseShowsItsDescriptionsReadable) {
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* w = open(registered.formName);
        const int column = w ? descriptionColumn(w) : -1;
        if (!qobject_cast<common::RecordWindow*>(w) || !w->grdconsulta || column < 0) {
            closeAllWindows();
            continue;
        }
        const std::string form = registered.formName.toStdString();
        platform::Grid* grid = w->grdconsulta;
        frametest::showRecordOrResult(w);
        // The access-control windows have no navigation: the user types whose
        // authorisations or companies they list.
        if (auto* user = w->findChild<QLineEdit*>(QStringLiteral("txtMatricula"));
            user && descriptionsShown(grid, column).texts == 0)
            testsupport::typeInto(user, QStringLiteral("MARIA"));
        QTest::qWait(1);
        const DescriptionsShown first = descriptionsShown(grid, column);
        ASSERT_GT(first.texts, 0) << form << " lists no description";
        EXPECT_TRUE(first.cut.isEmpty() || atAreaEdge(w))
            << form << " cuts " << first.cut.join(u' ').toStdString()
            << " with room left to grow: " << frameWidth(w) << " px wide in an area "
            << main->mdiArea()->viewport()->width() << " px wide";
        EXPECT_TRUE(first.unreadable.isEmpty())
            << form << " shows " << first.unreadable.join(u' ').toStdString();
        ++windows;
        const int width = frameWidth(w);
        const auto press = [](QPushButton* b) {
            if (!b || !b->isVisible() || !b->isEnabled()) return false;
            testsupport::click(b);
            return true;
        };
        const struct {
            const char* step;
            std::function<bool()> take;
        } steps[] = {
            // The record shown written again, or one typed on its keys included.
            {"a write",
             [&] {
                 if (press(w->cmdAlterar)) return true;
                 frametest::enterThrough(w);
                 return press(w->cmdIncluir);
             }},
            {"the next record",
             [&] {
                 if (!w->cmdProximo) return false;
                 frametest::showRecordOrResult(w);
                 return true;
             }},
            {"a deletion", [&] { return press(w->cmdExcluir); }},
        };
        for (const auto& step : steps) {
            if (!step.take()) continue;
            QTest::qWait(1);
            const std::string after = form + " after " + step.step;
            EXPECT_EQ(frameWidth(w), width) << after;
            const DescriptionsShown shown = descriptionsShown(grid, column);
            EXPECT_TRUE(shown.unreadable.isEmpty())
                << after << " shows " << shown.unreadable.join(u' ').toStdString();
        }
        closeAllWindows();
    }
    EXPECT_GE(windows, 10);
}

// The operation sheet's subcentre with a description as long as its column holds, in
// capitals: the first record shown grows the window, once, as far as the description
// needs or the main window's area lets it; the description reads whole or, at the
// area's edge, with ReadableCharacters characters and whole in its tooltip. The window
// keeps that width as the record is written again and the user moves to the next
// record and back.
TEST_F(BrowseGrids, ALongDescriptionGrowsItsWindowOnceAsItFirstShows) {
    const QString description = QStringLiteral("INJEÇÃO PLÁSTICA DE CARCAÇAS E HÉLICE 30");
    db().execute(QStringLiteral("UPDATE GRLASBCT SET DESC_SUBCENTRO = ? WHERE SUBCENTRO = ?"),
                 {description, common::padTo(QStringLiteral("INJECAO"), 15)});
    common::ChildWindow* w = open(QStringLiteral("frmMovQvTabFop"));
    ASSERT_NE(w, nullptr);
    platform::Grid* grid = w->grdconsulta;
    const int column = descriptionColumn(w);
    ASSERT_GE(column, 0);
    const int opened = frameWidth(w);
    const auto readsAfter = [&](const char* step) {
        SCOPED_TRACE(step);
        int row = -1;
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            if (grid->textMatrix(r, column) == description) row = r;
        ASSERT_GE(row, 0) << "the description is not listed";
        const QString shown = grid->shownText(row, column);
        if (shown == description) return;
        EXPECT_TRUE(atAreaEdge(w))
            << "cut to \"" << shown.toStdString() << "\" with room left to grow: " << frameWidth(w)
            << " px wide in an area " << main->mdiArea()->viewport()->width() << " px wide";
        EXPECT_GE(shown.size() - 1, ReadableCharacters) << shown.toStdString();
        EXPECT_EQ(testsupport::CellTip(*grid, row, column), description);
    };
    frametest::showRecordOrResult(w);
    QTest::qWait(1);
    const int width = frameWidth(w);
    EXPECT_GT(width, opened) << "the window did not grow for the description";
    readsAfter("the first record shown");
    ASSERT_TRUE(w->cmdAlterar->isEnabled());
    testsupport::click(w->cmdAlterar);
    QTest::qWait(1);
    EXPECT_EQ(frameWidth(w), width) << "after Alterar";
    readsAfter("Alterar");
    testsupport::click(w->cmdProximo);
    QTest::qWait(1);
    EXPECT_EQ(frameWidth(w), width) << "after Próximo";
    testsupport::click(w->cmdAnterior);
    QTest::qWait(1);
    EXPECT_EQ(frameWidth(w), width) << "after Anterior";
    readsAfter("Anterior");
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
