// The administration inquiries on the demo database, as a new user first opens them:
// MARIA's authorisations, the other workstations' connections and the function search
// as she finds it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "access/admin_windows.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "platform/grid.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

// The demo script runs over the database that DatabaseTest::SetUp prepares, so the base call comes
// first. The row counts and names expected below come from that script and change with it.
class DemoAdmin : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        // The tests build the windows directly, so the company part of the shared context is
        // filled here, before a window exists.
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA METALURGICA LTDA");
        common::ctx().adjustResolution = QStringLiteral("N");
    }
};

// One joined string lets a failed comparison print as readable lines, and a missing or extra row
// shows up as well.
std::string shown(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

TEST_F(DemoAdmin, TheInquiriesFindTheDemoRows) {
    access_control::frmTabQVConPer authorisations;
    authorisations.show();
    testsupport::click(authorisations.cmdConsultar);
    const QStringList rows = testsupport::gridLines(authorisations.grdconsulta, 3, true);
    // This must stop the test on a wrong count, since front() and back() need a non-empty list.
    // The eight lines include the user's own line and the closing total.
    ASSERT_EQ(rows.size(), 8) << shown(rows);
    EXPECT_EQ(rows.front(), "MARIA||Maria Oliveira");
    EXPECT_EQ(rows.back(), "||Nº de Funções: 5");

    access_control::frmConTabCon connections;
    connections.show();
    testsupport::click(connections.cmdConsultar);
    EXPECT_EQ(shown(testsupport::gridLines(connections.grdconsulta, 4, true)),
              shown({"JOAO|João da Silva|ZUZ/ID|10.1.1.21", "MARIA|Maria Oliveira|ZUZ/ID|10.1.1.35",
                     "||ZUZ/EST|10.1.1.35"}));
    // MARIA's second connection leaves the user columns blank, so three lines stand for two users
    // and three connections.
    EXPECT_EQ(connections.lblTotalUsuario->text(), "2");
    EXPECT_EQ(connections.lblTotalConexao->text(), "3");
}

TEST_F(DemoAdmin, MariaFindsOnlyTheInquiriesSheHolds) {
    common::ctx().userMatricula = common::padTo(QStringLiteral("MARIA"), 15);
    access_control::frmGridConFun search;
    search.show();
    search.txtFuncaoInicial->setText(QStringLiteral("Estoque"));
    testsupport::click(search.cmdConsultar);
    // The word searched is in the last line alone; the headings above it come along, with one dash
    // more per level: 3, then 3.8, then 3.8.2.
    EXPECT_EQ(
        shown(testsupport::gridLines(search.grdconsulta, 1, true)),
        shown({"-3-. Consultas", "--3.8-. Valorizado por Custo Orçado", "---3.8.2-. Estoque"}));
    search.txtFuncaoInicial->setText(QStringLiteral("Tabela"));
    // The answer is queued before the click that raises the message; allAnswered() then proves
    // that it was really asked.
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::NoInformationMessage);
    testsupport::click(search.cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
}

}  // namespace
