// Company access as an administrator keeps it: a user, a company, Incluir or Excluir;
// then what the window shows and what the table holds.
#include "access/company_access_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/access_store.h"
#include "access_fixture.h"
#include "common/services/permissions.h"
#include "platform/grid.h"

using common::padTo;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::typeInto;

namespace {

class CompanyAccessWindowTest : public accesstest::AccessFixture {
  protected:
    void SetUp() override {
        AccessFixture::SetUp();
        w = open<access_control::frmTabQVPerEmp>();
        w->txtMatricula->setFocus();
    }
    void TearDown() override {
        w.reset();
        AccessFixture::TearDown();
    }
    int accessRows(const QString& user) {
        return rows("SELECT COUNT(*) FROM PERMISSAOQV WHERE Matricula = ?", {padTo(user, 15)});
    }
    std::unique_ptr<access_control::frmTabQVPerEmp> w;
};

TEST_F(CompanyAccessWindowTest, GrantsAndRemovesACompanyShowingEachOnce) {
    typeInto(w->txtMatricula, "joao");
    EXPECT_EQ(testsupport::labelText(w.get(), "lblNomeUsuario"), QStringLiteral("João da Silva"));
    // Company 01 has two units: one line.
    EXPECT_EQ(testsupport::gridLines(w->grdconsulta, 4, true),
              QStringList({"01|METALEX|02/01/2024|ADMIN"}));
    typeInto(w->txtCodigoEmpresa, "02");
    EXPECT_EQ(testsupport::labelText(w.get(), "lblDescrição"), QStringLiteral("FUNDEX"));
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    click(w->cmdIncluir);
    EXPECT_EQ(accessRows("JOAO"), 2);
    EXPECT_EQ(w->grdconsulta->rows(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoEmpresa);

    typeInto(w->txtCodigoEmpresa, "01");
    EXPECT_TRUE(w->cmdExcluir->isEnabled());
    click(w->cmdExcluir);
    EXPECT_EQ(accessRows("JOAO"), 1);
    EXPECT_EQ(testsupport::gridLines(w->grdconsulta, 2, true), QStringList({"02|FUNDEX"}));
}

TEST_F(CompanyAccessWindowTest, ACompanyTypedWithOneDigitIsNoCompany) {
    typeInto(w->txtMatricula, "ANA");
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Empresa não cadastrada, verifique e corrija"));
    typeInto(w->txtCodigoEmpresa, "1");
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoEmpresa);
}

TEST_F(CompanyAccessWindowTest, NobodyEditsHisOwnCompanyAccess) {
    dialogs->expectMessage(MsgAnswer::Ok, access_control::SelfEditMessage);
    typeInto(w->txtMatricula, "ADMIN");
    typeInto(w->txtCodigoEmpresa, "01");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::SelfEditMessage);
    click(w->cmdExcluir);
    EXPECT_EQ(accessRows("ADMIN"), 1);
}

// Removing the company from its last administrator (MARIA, 1, 11 and 112; ADMIN, who
// works on, holds 1.1.3 but not 1.1.2; JOAO is restricted to 3) is refused and removes
// nothing; with another administrator left it goes through.
TEST_F(CompanyAccessWindowTest, TheLastAdministratorKeepsHisAccess) {
    for (const char* code : {"1", "11", "112"}) grant("MARIA", code);
    grant("JOAO", "3");
    for (const char* code : {"1", "11", "113"}) grant("ADMIN", code);
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtCodigoEmpresa, "01");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoAdministratorLeftMessage);
    click(w->cmdExcluir);
    EXPECT_EQ(accessRows("MARIA"), 1);

    access("ANA", "01");  // without rows: every function
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtCodigoEmpresa, "01");
    click(w->cmdExcluir);
    EXPECT_EQ(accessRows("MARIA"), 0);
}

// A working user who lost 113 meanwhile writes nothing.
TEST_F(CompanyAccessWindowTest, AWriteRechecksTheRightInsideItsTransaction) {
    typeInto(w->txtMatricula, "ANA");
    typeInto(w->txtCodigoEmpresa, "02");
    for (const char* code : {"1", "11", "112"}) grant("ADMIN", code);
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoRightMessage);
    click(w->cmdIncluir);
    EXPECT_EQ(accessRows("ANA"), 0);
}

// Two administrators at once: MARIA, at another workstation, removes ADMIN's access to
// 01 (or has him made inactive) while his window is open on hers. His "Excluir" then
// says what he lost and that nothing was written, and MARIA keeps her access.
TEST_F(CompanyAccessWindowTest, AnAdministratorWhoLostHisStandingRemovesNobody) {
    const std::unique_ptr<platform::Database> maria = fresh->connect();
    const struct {
        const char* withdraw;
        const char* giveBack;
        QString message;
    } cases[] = {
        {"DELETE FROM PERMISSAOQV WHERE CODIGOEMP = '01' AND MATRICULA = ?",
         "INSERT INTO PERMISSAOQV (CODIGOEMP, MATRICULA) VALUES ('01', ?)",
         common::CompanyWithdrawnMessage},
        {"UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'N' WHERE AMATR_MATRICULA = ?",
         "UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'S' WHERE AMATR_MATRICULA = ?",
         common::UserInactiveMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withdraw);
        typeInto(w->txtMatricula, "MARIA");
        typeInto(w->txtCodigoEmpresa, "01");
        ASSERT_TRUE(w->cmdExcluir->isEnabled());
        maria->execute(QString::fromLatin1(c.withdraw), {padTo("ADMIN", 15)});
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        click(w->cmdExcluir);
        EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(accessRows("MARIA"), 1);
        maria->execute(QString::fromLatin1(c.giveBack), {padTo("ADMIN", 15)});
    }
}

}  // namespace
