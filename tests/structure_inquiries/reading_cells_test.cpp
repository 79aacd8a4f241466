// The structure with budgeted cost (3.6) on the screens it is used on, 1024 by 768 and
// 1280 by 1024: a component's description is read whole as a user reads it, by the
// grid scrolled sideways to it (pixel by pixel, to its end; where its column cuts it,
// by its tooltip and by the column widened at its heading's border first).
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

#include "all_windows.h"
#include "common/services/session.h"
#include "frame/main_window.h"
#include "structure_fixture.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/structure_rows.h"
#include "support/grid_reading.h"
#include "support/window_driver.h"

namespace {

class StructureCellsTest : public structuretest::StructureFixture {};

TEST_F(StructureCellsTest, ADescriptionReadsWhole) {
    // Its columns are wider than the grid: where the description is not cut, the grid
    // scrolls to it.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    ASSERT_TRUE(screen == QSize(1024, 768) || screen == QSize(1280, 1024));
    const QString description =
        QStringLiteral("Motor elétrico 1/4 CV monofásico 220 V blindado IP55");
    factory();
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_DESCRICAO = ? WHERE AITCD_COD_ITEM = ?"),
                 {description, common::padTo("B", 16)});
    budget("M", "P", "20240601", "001", 1, 98765.43, 18765.43, 1576.54);
    budget("M", "B", "20240501", "001", 10, 54321.09, 14321.09, 1232.10);
    auto w = std::make_unique<structure_inquiries::frmConQvCoC>();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    w->txtTipoOrcInicial->setFocus();
    w->txtTipoOrcInicial->setCurrentIndex(0);
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    typeInto(w->txtCodigoItem, "P");
    typeInto(w->txtRevisao, "01");
    typeInto(w->txtDataOrc, "30062024");
    typeInto(w->txtQuantidade, "3");
    click(w->cmdConsultar);
    platform::Grid* g = w->grdconsulta;
    constexpr int column = structure_inquiries::costed_structure::Description;
    int row = -1;
    for (int r = 0; r < g->rows(); ++r)
        if (g->textMatrix(r, column).trimmed() == description) row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(testsupport::ReadsCellWhole(*g, row, column, false));
}

// In the main window's area a result whose columns are wider than the window grows it
// into the area; the product's description still reads whole on its line, first shown
// and shown again (a currency box ticked off and on), and the window stays inside the
// area.
TEST_F(StructureCellsTest, AWindowGrownForItsColumnsKeepsTheDescriptionWhole) {
    const QString description = QStringLiteral("Ventilador de mesa 30 cm");
    factory();
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_DESCRICAO = ? WHERE AITCD_COD_ITEM = ?"),
                 {description, common::padTo("P", 16)});
    budget("M", "P", "20240601", "001", 1, 98765.43, 18765.43, 1576.54);
    budget("M", "B", "20240501", "001", 10, 54321.09, 14321.09, 1232.10);
    app::RegisterAllWindows();
    auto main = std::make_unique<frame::mdiMain>();
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    main->showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->menuItem(QStringLiteral("mnuConQvCoC"))->trigger();
    auto* w = qobject_cast<structure_inquiries::frmConQvCoC*>(
        main->openWindow(QStringLiteral("frmConQvCoC")));
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    const int area = main->mdiArea()->viewport()->width();
    w->txtTipoOrcInicial->setFocus();
    w->txtTipoOrcInicial->setCurrentIndex(0);
    QTest::keyClick(w->txtTipoOrcInicial, Qt::Key_Return);
    typeInto(w->txtCodigoItem, "P");
    typeInto(w->txtRevisao, "01");
    typeInto(w->txtDataOrc, "30062024");
    typeInto(w->txtQuantidade, "3");
    const struct {
        const char* step;
        std::function<void()> show;
    } steps[] = {{"first shown", [&] { click(w->cmdConsultar); }},
                 {"shown again", [&] {
                      QTest::mouseClick(w->chkMoeda[2], Qt::LeftButton);
                      QCoreApplication::processEvents();
                      QTest::mouseClick(w->chkMoeda[2], Qt::LeftButton);
                  }}};
    platform::Grid* g = w->grdconsulta;
    constexpr int column = structure_inquiries::costed_structure::Description;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        ASSERT_TRUE(g->isVisible());
        int row = -1;
        for (int r = 0; r < g->rows(); ++r)
            if (g->textMatrix(r, column).trimmed() == description) row = r;
        ASSERT_GE(row, 0);
        const int shown = g->columnWidth(column);
        EXPECT_GE(shown, testsupport::CellNeeds(*g, row, column))
            << "the description shows " << shown << " px in a grid " << g->width() << " px wide";
        EXPECT_LE(sub->geometry().right(), area);
        int columns = 0;
        for (int c = 0; c < g->cols(); ++c) columns += g->columnWidth(c);
        // Columns wider than the grid: the window took the area's width.
        if (columns > g->viewport()->width()) {
            EXPECT_GE(sub->geometry().right(), area - 1);
        }
    }
}

}  // namespace
