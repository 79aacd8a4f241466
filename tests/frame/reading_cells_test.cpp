// Every grid of every window, its result given on the demo company's data on a screen of
// 1024 by 768: a cell its column cuts is read whole as a user reads it, by its tooltip,
// by its column widened at the heading's border and by the grid scrolled sideways.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <map>
#include <set>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/grid.h"
#include "support/grid_reading.h"

namespace {

class ReadingCells : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        cancelEveryLookUp();
        dialogs->acceptAllMessages();
        main->showMaximized();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
};

TEST_F(ReadingCells, EveryCellAGridCutsReadsWhole) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    // The forms and the captions of the columns each cut on the demo's data.
    std::map<QString, std::set<QString>> cut;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        frametest::chooseMenuItemOf(*main, form);
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!w) continue;  // closed itself for want of parameters
        frametest::giveAResult(w);
        QCoreApplication::processEvents();
        if (!w) continue;
        for (platform::Grid* grid : w->findChildren<platform::Grid*>()) {
            if (!grid->isVisible()) continue;
            // The first cell each column cuts.
            for (int c = 0; c < grid->cols(); ++c) {
                if (grid->columnWidth(c) <= 0 || grid->isColumnHidden(c)) continue;
                for (int r = grid->fixedRows(); r < std::min(grid->rows(), 60); ++r) {
                    const QString text = grid->textMatrix(r, c);
                    if (text.trimmed().isEmpty() || grid->shownText(r, c) == text) continue;
                    const QString caption =
                        grid->fixedRows() > 0 ? grid->textMatrix(0, c).trimmed() : QString();
                    cut[form].insert(caption);
                    EXPECT_TRUE(testsupport::ReadsCellWhole(*grid, r, c))
                        << grid->objectName().toStdString() << " row " << r << " column " << c
                        << " (" << caption.toStdString() << ")";
                    break;
                }
            }
        }
        if (w) QTest::mouseClick(w->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The calculations' descriptions are among the cells cut, for the test to read.
    for (const char* form : {"frmMovQvCor", "frmMovQvCoU"})
        EXPECT_TRUE(cut[QString::fromLatin1(form)].count(QStringLiteral("Descrição")))
            << form << " cuts no description";
}

}  // namespace
