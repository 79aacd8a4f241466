/*
 * Fills a fresh test database with companies, users, company access and the menu's functions, and
 * gives tests short helpers to add and read such rows. SetUp builds on the base fixture's database
 * and uses the same helpers the tests call later. Keys are written padded with blanks, so whatever
 * looks them up has to pad them alike.
 */
#include "access_fixture.h"

#include "common/kit/child_window.h"
#include "frame/menu_table.h"

namespace accesstest {

using common::padTo;

void AccessFixture::SetUp() {
    DatabaseTest::SetUp();
    common::ctx().companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");
    common::ctx().companyShortName = QStringLiteral("METALEX");
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV", "MOEDA"},
           {"01", "01      ", "Metalúrgica Exemplo Indústria e Comércio Ltda", "METALEX", "R$"});
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV", "MOEDA"},
           {"01", "02      ", "Metalúrgica Exemplo Indústria e Comércio Ltda", "METALEX", "R$"});
    insert("VIEWEMPUNIDS", {"EMPRESA", "UNIDADE", "NOME", "NOMEABREV", "MOEDA"},
           {"02", "01      ", "Fundição Exemplo S.A.", "FUNDEX", "R$"});
    user("ADMIN", "Administrador do Sistema");
    user("JOAO", "João da Silva");
    user("MARIA", "Maria Oliveira");
    user("PEDRO", "Pedro Souza", false);
    user("ANA", "Ana Lima");
    // PEDRO gets access although he is inactive, so his inactive state alone sets him apart from
    // JOAO and MARIA.
    for (const char* u : {"ADMIN", "JOAO", "MARIA", "PEDRO"}) access(u, "01");
    // The catalogue as the About window's load writes it from the menu.
    for (const frame::MenuEntry& e : frame::menuTable())
        if (e.code != 0)
            insert("ERPQVMENUSEL", {"FUNCAO", "DESCRICAO", "NOME", "MODULO"},
                   {padTo(QString::number(e.code), 8), padTo(e.caption, 80), padTo(e.name, 80),
                    padTo("Custo Orçado", 80)});
    // ADMIN is active and may enter 01: each write asks that he still is and may.
    userOnRecord();
}

// Undoes SetUp from the top down: the pickers are reset while the database is still there.
void AccessFixture::TearDown() {
    common::resetPickers();
    DatabaseTest::TearDown();
}

void AccessFixture::user(const QString& registration, const QString& name, bool active) {
    insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_STS_ATIVA"},
           {padTo(registration, 15), name, active ? "S" : "N"});
}

// Writes the row only: permissions the session has already loaded do not change until a test loads
// them again. The date and ADMIN are fixed, so expected grid lines can name them.
void AccessFixture::grant(const QString& user, const QString& function, const QString& company,
                          const QString& observation) {
    insert("AUTORIZAMATQV",
           {"CODIGOEMP", "MATRICULA", "FUNCAO", "DESCRICAO", "DATAATUAL", "MATRATUAL"},
           {company, padTo(user, 15), padTo(function, 8), padTo(observation, 30), QDate(2024, 1, 2),
            padTo("ADMIN", 15)});
}

void AccessFixture::access(const QString& user, const QString& company) {
    insert("PERMISSAOQV", {"CodigoEmp", "Matricula", "DataAtual", "MatrAtual"},
           {company, padTo(user, 15), QDate(2024, 1, 2), padTo("ADMIN", 15)});
}

// The codes sort as text, not as numbers: 111 comes before 38.
QStringList AccessFixture::functionsOf(const QString& user, const QString& company) {
    const platform::RowSet r =
        db().read(QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                 " AND MATRICULA = ? ORDER BY FUNCAO"),
                  {company, padTo(user, 15)});
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, QStringLiteral("FUNCAO")).trimmed();
    return out;
}

// Takes the first cell of the first row, so the statement must be one that returns a count, not
// the rows themselves.
int AccessFixture::rows(const QString& sqlCount, const QVariantList& values) {
    return db().read(sqlCount, values).value(0, 0).toInt();
}

}  // namespace accesstest
