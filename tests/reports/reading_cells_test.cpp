// The stock valued at budgeted cost (3.8.2) on a screen of 1024 by 768: an item's
// description its column cuts is read whole as a user reads it, by its tooltip, by
// the column widened at its heading's border and by the grid scrolled sideways.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/stock_valuation.h"
#include "reports/stock_valuation_window.h"
#include "support/grid_reading.h"
#include "support/window_driver.h"

namespace {

class StockCellsTest : public reporttest::ReportFixture {};

TEST_F(StockCellsTest, ACutDescriptionReadsWhole) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    const QString description =
        QStringLiteral("Ventilador com hélice plástica de 40 cm e grade cromada");
    item("P1", "FA", "MA");
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_DESCRICAO = ? WHERE AITCD_COD_ITEM = ?"),
                 {description, common::padTo("P1", 16)});
    movement("P1", "20240101", 10);
    budget("M", "P1", "01", "20240101", "001", 1, 20, 4, 2);
    auto* w = open<reports::frmConQvTOrcEstq>();
    testsupport::typeInto(w->txtInicial, "300624");
    testsupport::click(w->cmdConsultar);
    platform::Grid* g = grid();
    ASSERT_GE(g->rows(), 4);
    ASSERT_EQ(g->textMatrix(3, reports::StockItem).trimmed(), "P1");
    ASSERT_EQ(g->textMatrix(3, reports::StockDescription).trimmed(), description);
    EXPECT_TRUE(testsupport::ReadsCellWhole(*g, 3, reports::StockDescription));
}

}  // namespace
