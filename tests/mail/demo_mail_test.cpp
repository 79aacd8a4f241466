// The internal mail on the demo database, as a new user first opens it: the
// administrator's mail is listed, his folders are set and he can send.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/kit/limited_text.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "mail/attach_params_window.h"
#include "mail/compose_window.h"
#include "mail/mail_inquiry_window.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

class DemoMail : public testsupport::DatabaseTest {
  protected:
    // The base runs first because the script goes through db(). The company fields are set again
    // before each test.
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA METALURGICA LTDA");
        common::ctx().adjustResolution = QStringLiteral("N");
    }
};

TEST_F(DemoMail, TheAdministratorSeesHisMailAndNoOneElses) {
    mail::frmConEMLGer w;
    w.show();
    testsupport::click(w.cmdConsultar);
    // Newest first, four columns to a line. The second column holds the other party: the sender on
    // an RE line, the recipient on an EN line. The list is compared whole, so one more message of
    // his in the demo script changes it.
    EXPECT_EQ(testsupport::gridLines(w.grdconsulta, 4, true),
              (QStringList{"RE|maria@metalex.com.br|Tabela de precos 2024|03/07/2024 08:10",
                           "RE|joao@metalex.com.br|Revisao da estrutura do VENT-090|"
                           "02/07/2024 14:30",
                           "EN|joao@metalex.com.br|Custos de julho do ventilador|"
                           "01/07/2024 09:20"}));
    EXPECT_TRUE(w.cmdImprimir->isEnabled());
}

TEST_F(DemoMail, TheFoldersAreSetAndTheAdministratorCanSend) {
    {
        // Lives only in this block, so the folders window is gone before the compose window opens.
        mail::frmTabQVImpEmail params;
        params.show();
        EXPECT_EQ(params.txtLocalEmails->text().trimmed(), "/tmp");
        EXPECT_TRUE(params.cmdAlterar->isEnabled());
    }
    mail::frmMovEMLEn w;
    w.show();
    w.txtPara->setFocus();
    // Lets the event loop handle what the show and the focus change posted before the button's
    // state is read.
    QTest::qWait(10);
    ASSERT_TRUE(w.cmdAlterar->isEnabled());
    w.txtPara->setText(QStringLiteral("joao@metalex.com.br"));
    w.txtAssunto->setText(QStringLiteral("Teste"));
    w.txtMensagem->setPlainText(QStringLiteral("Mensagem de teste."));
    testsupport::click(w.cmdAlterar);
    // Counts the whole outbox, whoever the sender: two rows already pending in the demo data and
    // the one just queued make 3.
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML WHERE DATAEFE IS NULL"))
                  .value(0, 0)
                  .toInt(),
              3);
}

}  // namespace
