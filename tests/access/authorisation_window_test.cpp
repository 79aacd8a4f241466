// The authorisations of a user, their copy and the module grant as an administrator
// works with them; then what the windows told, showed and what the table holds.
#include "access/authorisation_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <chrono>
#include <future>
#include <thread>

#include "access/access_store.h"
#include "access/authorisation_dialogs.h"
#include "access_fixture.h"
#include "common/services/sqldialect.h"
#include "platform/database.h"
#include "platform/grid.h"

using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;
using testsupport::click;
using testsupport::typeInto;

namespace {

class AuthorisationWindowTest : public accesstest::AccessFixture {
  protected:
    void SetUp() override {
        AccessFixture::SetUp();
        w = open<access_control::frmTabQVPer>();
        w->txtMatricula->setFocus();
    }
    void TearDown() override {
        // A dialog a test left open goes with it: it holds the test's database.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (dynamic_cast<access_control::AuthorisationDialog*>(top)) delete top;
        w.reset();
        AccessFixture::TearDown();
    }
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 3, true); }
    template <class D>
    D* dialog() const {
        return w->findChild<D*>() ? w->findChild<D*>() : testsupport::visibleTopLevel<D>();
    }

    std::unique_ptr<access_control::frmTabQVPer> w;
};

TEST_F(AuthorisationWindowTest, NobodyEditsHisOwnAuthorisations) {
    // ADMIN works restricted, with the function of this window.
    for (const char* code : {"1", "11", "112"}) grant("ADMIN", code);
    const QStringList own = {"1", "11", "112"};
    dialogs->expectMessage(MsgAnswer::Ok, access_control::SelfEditMessage);
    typeInto(w->txtMatricula, "admin");
    EXPECT_EQ(QApplication::focusWidget(), w->txtMatricula);
    EXPECT_FALSE(w->cmdAutoMod->isEnabled());
    // Through Incluir, which checks the user again, nothing either.
    typeInto(w->txtFuncao, "113");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::SelfEditMessage);
    click(w->cmdIncluir);
    EXPECT_EQ(functionsOf("ADMIN"), own);
    // Nor do both deletes touch his rows.
    typeInto(w->txtFuncao, "112");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::SelfEditMessage);
    click(w->cmdExcluir);
    // "Excluir Todas" is not even on for a user his Enter did not confirm.
    EXPECT_FALSE(w->cmdExcluirT->isEnabled());
    EXPECT_EQ(functionsOf("ADMIN"), own);
}

// A working user who lost the function while the window stood open writes nothing.
TEST_F(AuthorisationWindowTest, AWriteRechecksTheWorkingUsersRightInsideItsTransaction) {
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtFuncao, "3");
    for (const char* code : {"1", "11", "111"}) grant("ADMIN", code);
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoRightMessage);
    click(w->cmdIncluir);
    EXPECT_TRUE(functionsOf("MARIA").isEmpty());
}

TEST_F(AuthorisationWindowTest, AnInactiveUserIsRefusedButHisRowsAreShown) {
    grant("PEDRO", "3");
    typeInto(w->txtMatricula, "JOAO");
    EXPECT_TRUE(w->cmdAutoMod->isEnabled());
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Usuário não possui permissão"));
    typeInto(w->txtMatricula, "PEDRO");
    // No module is granted to a user refused.
    EXPECT_FALSE(w->cmdAutoMod->isEnabled());
    EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::None);
    EXPECT_EQ(browse(), QStringList({"3|3-. Consultas|"}));
    EXPECT_EQ(testsupport::labelText(w.get(), "lblNomeUsuario"), QStringLiteral("Pedro Souza"));
}

TEST_F(AuthorisationWindowTest, TheGridShowsCataloguedAndOrphanCodesAndEnablesCopy) {
    grant("JOAO", "1", "01", "cabeçalho");
    grant("JOAO", "77");
    grant("JOAO", "2", "02");
    typeInto(w->txtMatricula, "JOAO");
    EXPECT_EQ(browse(), QStringList({"1|1-. Tabelas|cabeçalho", "77||"}));
    EXPECT_TRUE(w->grdconsulta->cellFontUnderline(1, 1));
    EXPECT_EQ(w->grdconsulta->textMatrix(1, 3), QStringLiteral("02/01/2024"));
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    EXPECT_TRUE(w->cmdExcluirT->isEnabled());
    EXPECT_TRUE(w->cmdAutoMod->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFuncao);
}

// Deleting a user's last row in the company asks first, naming him; No leaves it.
TEST_F(AuthorisationWindowTest, TheLastRowGoesOnlyAfterAYes) {
    grant("JOAO", "1");
    grant("JOAO", "11");
    typeInto(w->txtMatricula, "JOAO");
    typeInto(w->txtFuncao, "11");
    click(w->cmdExcluir);  // one of two: no question
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(functionsOf("JOAO"), QStringList({"1"}));

    typeInto(w->txtMatricula, "JOAO");
    typeInto(w->txtFuncao, "1");
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("JOAO - João da Silva ficará sem"));
    click(w->cmdExcluir);
    const platform::MessageRequest& asked = dialogs->messages().back();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("TODAS as funções")))
        << asked.text.toStdString();
    EXPECT_EQ(asked.buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(asked.defaultButton, MsgAnswer::No);
    EXPECT_EQ(functionsOf("JOAO"), QStringList({"1"}));

    typeInto(w->txtMatricula, "JOAO");
    typeInto(w->txtFuncao, "1");
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("JOAO - João da Silva"));
    click(w->cmdExcluir);
    EXPECT_TRUE(functionsOf("JOAO").isEmpty());
}

// Two workstations each delete one of a user's last two rows. The other one's delete
// is still open when this one's starts: this delete waits for it, counts inside its own
// transaction and so asks its question; answered No, the user keeps his last row.
TEST_F(AuthorisationWindowTest, TheLastRowIsCountedInsideTheDeletesTransaction) {
    grant("JOAO", "1");
    grant("JOAO", "11");
    typeInto(w->txtMatricula, "JOAO");
    typeInto(w->txtFuncao, "11");
    std::promise<void> deleting;
    std::thread other([&] {
        auto workstation = fresh->connect();
        platform::Transaction tx(*workstation);
        workstation->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                            " AND MATRICULA = ? AND FUNCAO = ?"),
                             {"01", padTo("JOAO", 15), padTo("1", 8)});
        deleting.set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        tx.commit();
    });
    deleting.get_future().wait();
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("JOAO - João da Silva ficará sem"));
    click(w->cmdExcluir);
    other.join();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(functionsOf("JOAO"), QStringList({"11"}));

    // Asked again and answered Yes, the row goes.
    typeInto(w->txtMatricula, "JOAO");
    typeInto(w->txtFuncao, "11");
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("JOAO - João da Silva ficará sem"));
    click(w->cmdExcluir);
    EXPECT_TRUE(functionsOf("JOAO").isEmpty());
}

// Whoever changes the authorisations, the company keeps an active user with access to it
// who reaches 1.1.2: here MARIA (1, 11 and 112) alone, as ADMIN, who works on, lost his
// access to the company and JOAO is restricted to 3. Each change that would take 1.1.2
// from her is refused inside its transaction and writes nothing; the same change with
// ADMIN's access back goes through.
class LastAdministratorTest : public AuthorisationWindowTest {
  protected:
    void SetUp() override {
        AuthorisationWindowTest::SetUp();
        for (const char* code : {"1", "11", "112"}) grant("MARIA", code);
        grant("JOAO", "3");
        db().execute(QStringLiteral("DELETE FROM PERMISSAOQV WHERE MATRICULA = ?"),
                     {padTo("ADMIN", 15)});
        // A user without access writes nothing at all; here ADMIN goes on as a session
        // that does not ask his standing, so that the company's own guard answers.
        common::session().checksStanding = false;
    }
    const QStringList administrator{"1", "11", "112"};
};

TEST_F(LastAdministratorTest, DeletingAHeadingOrTheFunctionIsRefused) {
    EXPECT_EQ(access_control::AdministratorsOf(db(), "01"), QStringList({padTo("MARIA", 15)}));
    for (const char* code : {"11", "1", "112"}) {
        SCOPED_TRACE(code);
        typeInto(w->txtMatricula, "MARIA");
        typeInto(w->txtFuncao, code);
        dialogs->expectMessage(MsgAnswer::Ok, access_control::NoAdministratorLeftMessage);
        click(w->cmdExcluir);
        EXPECT_EQ(functionsOf("MARIA"), administrator);
    }
    // Every row of hers may go: without rows she has every function.
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Todas as permissões da matrícula"));
    click(w->cmdExcluirT);
    EXPECT_TRUE(functionsOf("MARIA").isEmpty());
    EXPECT_EQ(dialogs->messages().size(), 4u);

    // Restricting her again with a first row other than the three is refused too.
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtFuncao, "3");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoAdministratorLeftMessage);
    click(w->cmdIncluir);
    EXPECT_TRUE(functionsOf("MARIA").isEmpty());

    access("ADMIN", "01");
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtFuncao, "3");
    click(w->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), QStringList({"3"}));
}

// The replacing copy names the users whose rows it replaces (here all three of the
// range), and is refused when MARIA would be left with JOAO's 3.
TEST_F(LastAdministratorTest, AReplacingCopyOverTheAdministratorIsRefused) {
    typeInto(w->txtMatricula, "JOAO");
    click(w->cmdCopia);
    auto* copy = dialog<access_control::frmTabQVPerCop>();
    ASSERT_NE(copy, nullptr);
    testsupport::tick(copy->chkSubstituir);
    dialogs->expectMessage(MsgAnswer::Yes,
                           QStringLiteral("Autorizações substituídas: ANA - Ana Lima, MARIA - "
                                          "Maria Oliveira."));
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoAdministratorLeftMessage);
    click(copy->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), administrator);
    EXPECT_TRUE(functionsOf("ANA").isEmpty());

    // Without "Substitui" she only gains 3, and keeps 1.1.2.
    dialogs->clear();
    testsupport::tick(copy->chkSubstituir);
    dialogs->expectMessage(MsgAnswer::Yes,
                           QStringLiteral("Autorizações completadas: ANA - Ana Lima, MARIA - "
                                          "Maria Oliveira."));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("2 usuários alterados"));
    click(copy->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), QStringList({"1", "11", "112", "3"}));
}

// The module grant replaces her codes of module 1 by the catalogue's, which lost 112.
TEST_F(LastAdministratorTest, AModuleGrantWithout112IsRefused) {
    db().execute(QStringLiteral("DELETE FROM ERPQVMENUSEL WHERE FUNCAO = ?"), {padTo("112", 8)});
    typeInto(w->txtMatricula, "MARIA");
    click(w->cmdAutoMod);
    auto* module = dialog<access_control::frmTabQVPerMod>();
    ASSERT_NE(module, nullptr);
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Usuário: MARIA - Maria Oliveira"));
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoAdministratorLeftMessage);
    click(module->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), administrator);
}

TEST_F(AuthorisationWindowTest, ExcluirTodasAsksAndRemovesOnlyThisCompanysRows) {
    grant("JOAO", "1");
    grant("JOAO", "2");
    grant("JOAO", "2", "02");
    typeInto(w->txtMatricula, "JOAO");
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("Todas as permissões da matrícula"));
    click(w->cmdExcluirT);
    EXPECT_EQ(dialogs->messages().back().defaultButton, MsgAnswer::No);
    EXPECT_EQ(functionsOf("JOAO"), QStringList({"1", "2"}));
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("TODAS as funções"));
    click(w->cmdExcluirT);
    EXPECT_TRUE(functionsOf("JOAO").isEmpty());
    EXPECT_EQ(functionsOf("JOAO", "02"), QStringList({"2"}));
    EXPECT_TRUE(browse().isEmpty() || browse() == QStringList({"||"}));
    EXPECT_FALSE(w->cmdCopia->isEnabled());
}

TEST_F(AuthorisationWindowTest, IncluirAndAlterarStampTheDateAndTheAuthor) {
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtFuncao, "3");
    typeInto(w->txtDescricao, "consultas d'ela");
    click(w->cmdIncluir);
    platform::RowSet r =
        db().read(QStringLiteral("SELECT DESCRICAO, DATAATUAL, MATRATUAL FROM AUTORIZAMATQV "
                                 "WHERE MATRICULA = ? AND FUNCAO = ?"),
                  {padTo("MARIA", 15), padTo("3", 8)});
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.text(0, "DESCRICAO"), padTo("consultas d ela", 30));
    EXPECT_EQ(access_control::DateOf(r.value(0, "DATAATUAL")), common::ServerNow().date());
    EXPECT_EQ(r.text(0, "MATRATUAL"), padTo("ADMIN", 15));

    typeInto(w->txtFuncao, "3");
    EXPECT_EQ(w->txtDescricao->text(), QStringLiteral("consultas d ela"));
    typeInto(w->txtDescricao, "outra");
    click(w->cmdAlterar);
    r = db().read(QStringLiteral("SELECT DESCRICAO FROM AUTORIZAMATQV WHERE MATRICULA = ?"),
                  {padTo("MARIA", 15)});
    EXPECT_EQ(r.text(0, "DESCRICAO"), padTo("outra", 30));
}

// A function without a row shows no observation of the function shown before, and
// "&Incluir" stores none.
TEST_F(AuthorisationWindowTest, AFunctionWithoutARowTakesNoObservationOfAnother) {
    typeInto(w->txtMatricula, "MARIA");
    typeInto(w->txtFuncao, "3");
    typeInto(w->txtDescricao, "consultas");
    click(w->cmdIncluir);
    typeInto(w->txtFuncao, "3");
    ASSERT_EQ(w->txtDescricao->text(), QStringLiteral("consultas"));
    typeInto(w->txtFuncao, "11");
    EXPECT_EQ(w->txtDescricao->text(), QString());
    click(w->cmdIncluir);
    const auto observation = [this](const char* function) {
        return db()
            .read(QStringLiteral("SELECT DESCRICAO FROM AUTORIZAMATQV WHERE MATRICULA = ? "
                                 "AND FUNCAO = ?"),
                  {padTo("MARIA", 15), padTo(function, 8)})
            .text(0, "DESCRICAO")
            .trimmed();
    };
    EXPECT_EQ(observation("11"), QString());
}

// The copy's range ends where its boxes have room: "Final" shows its default whole.
TEST_F(AuthorisationWindowTest, TheCopysFinalShowsItsWholeDefault) {
    grant("JOAO", "1");
    typeInto(w->txtMatricula, "JOAO");
    click(w->cmdCopia);
    auto* copy = dialog<access_control::frmTabQVPerCop>();
    ASSERT_NE(copy, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(copy->txtMatriculaFinal->text(), QString(15, u'Z'));
    EXPECT_FALSE(testsupport::cutBox(copy->txtMatriculaFinal))
        << copy->txtMatriculaFinal->width() << " px";
}

// The copy says how many users it changes and, at the end, how many it changed; the
// working user in the range is left out, and a user not in the range is untouched.
TEST_F(AuthorisationWindowTest, TheCopyCountsTheUsersItChanges) {
    user("BRUNO", "Bruno Costa");
    grant("JOAO", "1");
    grant("JOAO", "11", "01", "obs da origem");
    grant("MARIA", "11", "01", "obs da maria");
    grant("BRUNO", "3");
    grant("BRUNO", "1");
    grant("BRUNO", "11");
    typeInto(w->txtMatricula, "JOAO");
    click(w->cmdCopia);
    auto* copy = dialog<access_control::frmTabQVPerCop>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(copy->txtCodigo->text(), padTo("JOAO", 15));
    EXPECT_EQ(copy->txtNome->text(), QStringLiteral("João da Silva"));
    EXPECT_EQ(copy->txtMatriculaFinal->text(), QString(15, u'Z'));
    // The full range: ADMIN (the working user, left out), ANA, BRUNO and MARIA; BRUNO
    // holds both codes already, so ANA and MARIA change.
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("para 3 usuários do intervalo; 2 "
                                                          "usuários serão alterados."));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("2 usuários alterados"));
    click(copy->cmdIncluir);
    EXPECT_TRUE(dialogs->messageTexts().at(0).contains(QStringLiteral("própria matrícula")));
    EXPECT_EQ(functionsOf("ANA"), QStringList({"1", "11"}));
    EXPECT_EQ(functionsOf("MARIA"), QStringList({"1", "11"}));
    EXPECT_EQ(functionsOf("BRUNO"), QStringList({"1", "11", "3"}));
    EXPECT_TRUE(functionsOf("ADMIN").isEmpty());
    EXPECT_TRUE(functionsOf("PEDRO").isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AUTORIZAMATQV WHERE MATRICULA = ? AND DESCRICAO = ?",
                   {padTo("MARIA", 15), padTo("obs da maria", 30)}),
              1);

    // With "Substitui" over MARIA alone, she ends with exactly the source's rows.
    dialogs->clear();
    typeInto(copy->txtMatriculaInicial, "MARIA");
    typeInto(copy->txtMatriculaFinal, "MARIA");
    testsupport::tick(copy->chkSubstituir);
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("1 usuário será alterado"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("1 usuário alterado"));
    click(copy->cmdIncluir);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM AUTORIZAMATQV WHERE MATRICULA = ? AND DESCRICAO = ?",
                   {padTo("MARIA", 15), padTo("obs da origem", 30)}),
              1);

    // Answered No, nothing is copied.
    dialogs->clear();
    typeInto(copy->txtMatriculaInicial, "BRUNO");
    typeInto(copy->txtMatriculaFinal, "BRUNO");
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("1 usuário será alterado"));
    click(copy->cmdIncluir);
    EXPECT_EQ(functionsOf("BRUNO"), QStringList({"1", "11", "3"}));

    click(copy->cmdFim);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

// A replacing copy from a source whose rows went meanwhile would leave the targets
// with every function: it asks, naming them.
TEST_F(AuthorisationWindowTest, AReplacingCopyFromAnEmptySourceAsksFirst) {
    grant("JOAO", "1");
    grant("MARIA", "2");
    typeInto(w->txtMatricula, "JOAO");
    click(w->cmdCopia);
    auto* copy = dialog<access_control::frmTabQVPerCop>();
    ASSERT_NE(copy, nullptr);
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE MATRICULA = ?"),
                 {padTo("JOAO", 15)});
    testsupport::tick(copy->chkSubstituir);
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("1 usuário será alterado"));
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("MARIA - Maria Oliveira ficará sem"));
    click(copy->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), QStringList({"2"}));
}

// The module grant lists what it grants, the administration codes marked, and
// replaces only the module's codes.
TEST_F(AuthorisationWindowTest, TheModuleGrantListsItsCodesAndReplacesOnlyThatModule) {
    grant("MARIA", "1");
    grant("MARIA", "19");
    grant("MARIA", "3");
    typeInto(w->txtMatricula, "MARIA");
    click(w->cmdAutoMod);
    auto* module = dialog<access_control::frmTabQVPerMod>();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->OptCopia1->isChecked());
    dialogs->expectMessage(MsgAnswer::Yes,
                           QStringLiteral("Funções que serão concedidas: 1, 11, 111*, "
                                          "112*, 113*, 114*, 115*, 12, 13."));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("1 usuário alterado"));
    click(module->cmdIncluir);
    EXPECT_TRUE(dialogs->messageTexts().at(0).contains(QStringLiteral("Usuário: MARIA - Maria")));
    EXPECT_EQ(functionsOf("MARIA"),
              QStringList({"1", "11", "111", "112", "113", "114", "115", "12", "13", "3"}));

    // An empty catalogue for the module and no other rows: the last-row question.
    db().execute(QStringLiteral("DELETE FROM ERPQVMENUSEL WHERE FUNCAO LIKE '3%'"));
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE FUNCAO LIKE '1%'"));
    testsupport::tick(module->OptCopia3);
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Nenhuma função do módulo"));
    dialogs->expectMessage(MsgAnswer::No, QStringLiteral("MARIA - Maria Oliveira ficará sem"));
    click(module->cmdIncluir);
    EXPECT_EQ(functionsOf("MARIA"), QStringList({"3"}));
}

}  // namespace
