// The structure with budgeted cost (3.6) on the screens it is used on, 1024 by 768 and
// 1280 by 1024: a component's description is read whole as a user reads it, by the
// grid scrolled sideways to it (pixel by pixel, to its end; where its column cuts it,
// by its tooltip and by the column widened at its heading's border first).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "common/services/session.h"
#include "structure_fixture.h"
#include "structure_inquiries/budgeted_structure_window.h"
#include "structure_inquiries/structure_rows.h"
#include "support/grid_reading.h"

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
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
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

}  // namespace
