// The planned and consumed components of production orders (3.3.4) on a screen of
// 1024 by 768: a component's description its column cuts is read whole as a user reads
// it, by its tooltip, by the column widened at its heading's border and by the grid
// scrolled sideways.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/services/session.h"
#include "comparison_fixture.h"
#include "comparisons/consumption_comparison.h"
#include "comparisons/consumption_window.h"
#include "support/grid_reading.h"
#include "support/window_driver.h"

namespace {

class ConsumptionCellsTest : public comparisontest::ComparisonFixture {};

TEST_F(ConsumptionCellsTest, ACutDescriptionReadsWhole) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    const QString description =
        QStringLiteral("Hélice plástica de 40 cm com cubo de alumínio fundido");
    item("PA", "FA", "MA");
    item("C1", "", "MB");
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_DESCRICAO = ? WHERE AITCD_COD_ITEM = ?"),
                 {description, common::padTo("C1", 16)});
    insert("CPRAOPSF",
           {"AOPSF_EMPRESA", "AOPSF_UNIDADE", "AOPSF_NUM_OP", "AOPSF_COD_ITEM", "AOPSF_REVISAO",
            "AOPSF_QTD_FABRICAR", "AOPSF_QTD_FABRICAD", "AOPSF_DATA_EFET", "AOPSF_DATA_ENC",
            "AOPSF_DATA_TER"},
           {"01", reporttest::kUnit, "0000000100", common::padTo("PA", 16), "01", 10, 8, "20240601",
            "20240620", "20240620"});
    insert("VIEWQVGQTDOP",
           {"EMPRESA", "UNIDADE", "OP", "COD_ITEM", "QTDFABRICAR", "QTDFABRICADA", "QTDCONSUMIDA"},
           {"01", reporttest::kUnit, "0000000100", common::padTo("C1", 16), 20, 16, 18});
    budget("M", "C1", "01", "20240501", "001", 1, 5, 2, 1);
    auto* w = open<comparisons::frmConQvOrcCC>();
    testsupport::click(w->cmdConsultar);
    platform::Grid* g = grid();
    int row = -1;
    for (int r = 0; r < g->rows(); ++r)
        if (g->textMatrix(r, comparisons::ConDescription).trimmed() == description) row = r;
    ASSERT_GE(row, 0);
    EXPECT_TRUE(testsupport::ReadsCellWhole(*g, row, comparisons::ConDescription));
}

}  // namespace
