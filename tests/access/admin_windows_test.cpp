// The administration inquiries and the print parameters driven as a user does: the
// authorisations by user and company with their counts, the function search and the
// opening of a heading's sub-menu by the user's rights, the connection registry with
// its totals, printouts (compared with their recorded page models) and export, and the
// one row of the printing files' folder.
#include "access/admin_windows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <ctime>
#include <functional>
#include <tuple>

#include "access/authorisation_inquiry.h"
#include "access/connection_inquiry.h"
#include "access/print_folder.h"
#include "access_fixture.h"
#include "common/kit/export_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_service.h"
#include "common/services/permissions.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/test_hooks.h"
#include "support/expected_file.h"
#include "support/exporting.h"
#include "support/scoped_env.h"
#include "support/standing_withdrawals.h"

using common::padTo;
using testsupport::click;
using testsupport::typeInto;

namespace {

class AdminTest : public accesstest::AccessFixture {
  protected:
    void SetUp() override {
        AccessFixture::SetUp();
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
        platform::setPrintSink([this](const platform::PrintJob& job) {
            printed.clear();
            for (int i = 0; i < static_cast<int>(job.pages().size()); ++i) {
                printed << QStringLiteral("--- página %1 ---").arg(i + 1);
                printed << job.pageLines(i);
            }
        });
    }
    void TearDown() override {
        if (auto* e = common::frmTabExpGrid::instance()) delete e;
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        AccessFixture::TearDown();
    }
    QString print(QPushButton* button) {
        platform::PrintSetup setup;
        setup.orientation = platform::Orientation::Landscape;
        dialogs->answerPrintSetup(setup);
        printed.clear();
        click(button);
        return printed.join(u'\n') + u'\n';
    }
    ::testing::AssertionResult matchesExpected(const QString& name, const QString& text) {
        return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name, text);
    }
    void connection(const QString& user, const QString& application, const QString& address,
                    const QDateTime& at) {
        insert("INFOCONEX", {"CodigoMatricula", "Aplicacao", "Conexao", "DataAtual"},
               {padTo(user, 15), padTo(application, 15), padTo(address, 15), at});
    }
    void catalogue(const QString& code, const QString& description, const QString& name,
                   const QString& module) {
        insert("ERPQVMENUSEL", {"FUNCAO", "DESCRICAO", "NOME", "MODULO"},
               {padTo(code, 8), padTo(description, 80), padTo(name, 80), padTo(module, 80)});
    }
    // Works as JOAO, whose menus follow his authorisations in company 01.
    void workAsJoao() {
        common::ctx().userMatricula = padTo(QStringLiteral("JOAO"), 15);
        common::session().loadPermissions();
    }

    QStringList printed;
};

// The lines of a grid or of an expectation, one a line, as a failure shows them.
std::string shown(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

// ----- Authorisations by user and company

class AuthorisationInquiryTest : public AdminTest {
  protected:
    void SetUp() override {
        AdminTest::SetUp();
        grant("JOAO", "111");
        grant("JOAO", "11");
        grant("JOAO", "999", "01", "Código antigo");  // not in the catalogue
        grant("JOAO", "112", "02");
        grant("MARIA", "382");
        grant("ZECA", "111");  // no user of the suite
    }
    QStringList rows(access_control::frmTabQVConPer* w) {
        return testsupport::gridLines(w->grdconsulta, 7, true);
    }
};

TEST_F(AuthorisationInquiryTest, GroupsByUserAndCompanyWithTheNumberOfFunctions) {
    auto w = open<access_control::frmTabQVConPer>();
    EXPECT_TRUE(w->windowTitle().startsWith(
        QStringLiteral("Consulta Autorizações a Funções - ADMIN (Metalúrgica Exe) - ")))
        << w->windowTitle().toStdString();
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())),
              shown((QStringList{
                  "JOAO||João da Silva||||",
                  "01||METALEX||||",
                  "|11|1.1-. Utilitários|Custo Orçado||02/01/2024|ADMIN",
                  "|111|1.1.1-. Funções|Custo Orçado||02/01/2024|ADMIN",
                  "|999|||Código antigo|02/01/2024|ADMIN",
                  "||Nº de Funções: 3||||",
                  "02||FUNDEX||||",
                  "|112|1.1.2-. Permissões a Funções|Custo Orçado||02/01/2024|ADMIN",
                  "||Nº de Funções: 1||||",
                  "||||||",
                  "MARIA||Maria Oliveira||||",
                  "01||METALEX||||",
                  "|382|3.8.2-. Estoque|Custo Orçado||02/01/2024|ADMIN",
                  "||Nº de Funções: 1||||",
              })));
    // The heading among the functions is underlined.
    const common::CellStyle* heading = w->result().row(3).styleOf(access_control::AuthDescription);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->underline);
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();

    // One company only.
    typeInto(w->txtEmpresaInicial, QStringLiteral("02"));
    typeInto(w->txtEmpresaFinal, QStringLiteral("02"));
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())),
              shown((QStringList{
                  "JOAO||João da Silva||||",
                  "02||FUNDEX||||",
                  "|112|1.1.2-. Permissões a Funções|Custo Orçado||02/01/2024|ADMIN",
                  "||Nº de Funções: 1||||",
              })));
}

// The statements a click sent that read `table`, as the database received them.
QStringList statementsOn(const QStringList& trace, const QString& table) {
    QStringList found;
    for (const QString& sql : trace)
        if (sql.contains(QStringLiteral("FROM ") + table) || sql.contains(table + u',') ||
            sql.contains(QStringLiteral("JOIN ") + table))
            found << sql;
    return found;
}

TEST_F(AuthorisationInquiryTest, AGridThatCannotHoldEveryRowReadsOnlyWhatItShows) {
    auto w = open<access_control::frmTabQVConPer>();
    click(w->cmdConsultar);
    const QStringList all = rows(w.get());
    ASSERT_EQ(all.size(), 14);
    // Cut inside a company's functions, on a heading, on a total and on the blank row.
    for (const int fit : {3, 5, 7, 9, 13}) {
        SCOPED_TRACE(fit);
        w->grdconsulta->setCapacity((1 + fit) * access_control::AuthColumnCount);
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Ok, common::BrowseCapacityMessage);
        platform::testHooks::traceStatements(db(), true);
        click(w->cmdConsultar);
        const QStringList sent =
            statementsOn(platform::testHooks::statementTrace(db()), QStringLiteral("ERPQVMENUSEL"));
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(shown(rows(w.get())), shown(all.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::BrowseCapacityMessage});
        // The database sends no more than the grid shows and one row more.
        ASSERT_EQ(sent.size(), 1) << shown(sent);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
    // Room for every row: nothing is cut.
    w->grdconsulta->setCapacity(15 * access_control::AuthColumnCount);
    dialogs->clear();
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())), shown(all));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

int countProgress(void* steps) {
    ++*static_cast<long*>(steps);
    return 0;
}

// What the database did while `act` ran, in its own measure: on SQLite the steps of its
// machine, by the hundred, on every connection the program has; on PostgreSQL the
// authorisations its plans fetched, counted by the server for a transaction of the
// session's connection (the reads then go through it).
long databaseWork(platform::Database& db, const std::function<void()>& act) {
    if (testsupport::onPostgres()) {
        platform::Transaction tx(db);
        act();
        return db
            .read(QStringLiteral("SELECT SUM(COALESCE(seq_tup_read, 0) + "
                                 "COALESCE(idx_tup_fetch, 0)) FROM pg_stat_xact_user_tables "
                                 "WHERE relname = 'autorizamatqv'"))
            .value(0, 0)
            .toLongLong();
    }
    long steps = 0;
    std::vector<sqlite3*> handles;
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase d = QSqlDatabase::database(name, false);
        const QVariant h = d.driver() ? d.driver()->handle() : QVariant();
        if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) continue;
        sqlite3* handle = *static_cast<sqlite3* const*>(h.constData());
        if (!handle) continue;
        sqlite3_progress_handler(handle, 100, &countProgress, &steps);
        handles.push_back(handle);
    }
    act();
    for (sqlite3* handle : handles) sqlite3_progress_handler(handle, 0, nullptr, nullptr);
    return steps;
}

TEST_F(AuthorisationInquiryTest, ACutGridCostsTheDatabaseWhatItShowsHoweverManyFollow) {
    // Users after JOAO and MARIA, each with catalogue codes of one to three characters,
    // and a last one with codes missing from the catalogue, as JOAO's 999 is.
    const QStringList codes = {"1", "11", "111", "2", "21", "211", "3", "31", "311", "382"};
    user("ZULU", "Zulu Souza");
    grant("ZULU", "9");
    grant("ZULU", "99999999", "01", "Código antigo");
    int made = 0;
    const auto addUsers = [&](int n) {
        const int from = made;
        made += n;
        int u = from;
        db().executeEach(
            QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, AMATR_STS_ATIVA) "
                           "VALUES (?, ?, 'S')"),
            [&](QVariantList& v) {
                if (u == made) return false;
                ++u;
                v = {padTo(QStringLiteral("USR%1").arg(u, 4, 10, QChar(u'0')), 15),
                     QStringLiteral("Usuário %1").arg(u)};
                return true;
            });
        int at = from * static_cast<int>(codes.size());
        db().executeEach(
            QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, "
                           "DATAATUAL, MATRATUAL) VALUES ('01', ?, ?, NULL, ?, ?)"),
            [&](QVariantList& v) {
                if (at == made * static_cast<int>(codes.size())) return false;
                const int user = at / static_cast<int>(codes.size()) + 1;
                v = {padTo(QStringLiteral("USR%1").arg(user, 4, 10, QChar(u'0')), 15),
                     padTo(codes[at % codes.size()], 8), QDate(2024, 1, 2).addDays(at % 3),
                     padTo(QStringLiteral("ADMIN"), 15)};
                ++at;
                return true;
            });
        // Statistics, as a database in use has them.
        db().execute(QStringLiteral("ANALYZE"));
    };
    addUsers(10);
    auto w = open<access_control::frmTabQVConPer>();
    w->grdconsulta->setCapacity(1000 * access_control::AuthColumnCount);
    click(w->cmdConsultar);
    const QStringList all = rows(w.get());
    ASSERT_EQ(all.size(), 14 + 10 * (3 + static_cast<int>(codes.size()) + 1) + 6);
    EXPECT_EQ(shown(all.mid(14, 5)), shown(QStringList{
                                         "||||||",
                                         "USR0001||Usuário 1||||",
                                         "01||METALEX||||",
                                         "|1|1-. Tabelas|Custo Orçado||02/01/2024|ADMIN",
                                         "|11|1.1-. Utilitários|Custo Orçado||03/01/2024|ADMIN",
                                     }));
    EXPECT_EQ(shown(all.mid(all.size() - 5)), shown(QStringList{
                                                  "ZULU||Zulu Souza||||",
                                                  "01||METALEX||||",
                                                  "|9||||02/01/2024|ADMIN",
                                                  "|99999999|||Código antigo|02/01/2024|ADMIN",
                                                  "||Nº de Funções: 2||||",
                                              }));

    // Cut in the second user's functions: the first rows in their order and the message.
    const int fit = 24;
    w->grdconsulta->setCapacity((1 + fit) * access_control::AuthColumnCount);
    const auto cutQuery = [&] {
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Ok, common::BrowseCapacityMessage);
        const long work = databaseWork(db(), [&] { click(w->cmdConsultar); });
        EXPECT_EQ(shown(rows(w.get())), shown(all.mid(0, fit)));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::BrowseCapacityMessage});
        return work;
    };
    const long few = cutQuery();
    // Ten times as many authorisations after the cut: the same rows at about the same cost
    // (every authorisation read or sorted before the cut would cost ten times as much).
    addUsers(90);
    const long many = cutQuery();
    EXPECT_GT(few, 0);
    EXPECT_LT(many, 2 * few) << "few " << few << ", many " << many;
}

TEST_F(AuthorisationInquiryTest, RangesAreCheckedAndAnEmptyRangeLeavesTheGridHidden) {
    auto w = open<access_control::frmTabQVConPer>();
    struct Case {
        QLineEdit* from;
        QLineEdit* to;
        QString low, high, message;
    };
    const Case cases[] = {
        {w->txtEmpresaInicial, w->txtEmpresaFinal, "02", "01",
         "O Código da Empresa inicial deverá ser menor ou igual a final."},
        {w->txtMatriculaInicial, w->txtMatriculaFinal, "MARIA", "JOAO",
         "Matrícula inicial deverá ser menor ou igual a final."},
        {w->txtFuncaoInicial, w->txtFuncaoFinal, "2", "1",
         "Função inicial deverá ser menor ou igual a final."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        click(w->cmdLimpar);
        c.from->setText(c.low);
        c.to->setText(c.high);
        dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        click(w->cmdConsultar);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(QApplication::focusWidget(), c.to);
        EXPECT_FALSE(w->grdconsulta->isVisible());
    }
    // Nothing in the ranges: told so, the grid hidden, the focus on the first company.
    click(w->cmdLimpar);
    typeInto(w->txtMatriculaInicial, QStringLiteral("PEDRO"));
    typeInto(w->txtMatriculaFinal, QStringLiteral("PEDRO"));
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::NoInformationMessage);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtEmpresaInicial);
    // Only authorisations of a registration the suite does not know: "Sem movimento".
    typeInto(w->txtMatriculaInicial, QStringLiteral("ZECA"));
    typeInto(w->txtMatriculaFinal, QStringLiteral("ZECA"));
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())), shown(QStringList{"Sem movimento||||||"}));
    // A function range of the second top menu.
    click(w->cmdLimpar);
    typeInto(w->txtFuncaoInicial, QStringLiteral("2"));
    typeInto(w->txtFuncaoFinal, QStringLiteral("2ZZZZZZZ"));
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::NoInformationMessage);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
}

TEST_F(AuthorisationInquiryTest, ThePrintoutMatchesItsPageModel) {
    auto w = open<access_control::frmTabQVConPer>();
    click(w->cmdConsultar);
    // Fields changed after the query do not change the heading.
    w->txtEmpresaFinal->setText(QStringLiteral("01"));
    EXPECT_TRUE(matchesExpected(QStringLiteral("authorisations.txt"), print(w->cmdImprimir)));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdFim);
}

// ----- Function search

class FunctionSearchTest : public AdminTest {
  protected:
    void SetUp() override {
        AdminTest::SetUp();
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        window.reset();
        main.reset();
        AdminTest::TearDown();
    }
    access_control::frmGridConFun* search(const QString& text) {
        if (!window) window = open<access_control::frmGridConFun>();
        typeInto(window->txtFuncaoInicial, text);
        click(window->cmdConsultar);
        return window.get();
    }
    QStringList rows() { return testsupport::gridLines(window->grdconsulta, 2, true); }
    int rowOf(const QString& description) {
        for (int r = 1; r < window->grdconsulta->rows(); ++r)
            if (window->grdconsulta->textMatrix(r, 0).trimmed() == description) return r;
        return -1;
    }
    void doubleClick(int row) {
        platform::Grid* g = window->grdconsulta;
        g->scrollTo(g->model()->index(row, 0));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {},
                           g->visualRect(g->model()->index(row, 0)).center());
    }
    QMenu* popup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    std::unique_ptr<frame::mdiMain> main;
    std::unique_ptr<access_control::frmGridConFun> window;
};

TEST_F(FunctionSearchTest, FindsTheOptionAndTheHeadingsAboveIt) {
    search(QStringLiteral("Estoque"));
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral(
        "Consulta Funções - ADMIN (Metalúrgica Exemplo Indústria e Comércio Ltda) - ")));
    EXPECT_EQ(shown(rows()), shown((QStringList{"-3-. Consultas|Custo Orçado",
                                                "--3.8-. Valorizado por Custo Orçado|Custo Orçado",
                                                "---3.8.2-. Estoque|Custo Orçado"})));
    EXPECT_TRUE(window->cmdImprimir->isEnabled());
    // Without the headings: a click on the box asks again at once.
    click(window->chkTodos);
    EXPECT_EQ(shown(rows()), shown(QStringList{"---3.8.2-. Estoque|Custo Orçado"}));
    // "&Limpar" ticks the box again without asking.
    click(window->cmdLimpar);
    EXPECT_TRUE(window->chkTodos->isChecked());
    EXPECT_FALSE(window->grdconsulta->isVisible());
    EXPECT_TRUE(window->txtFuncaoInicial->text().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// The catalogue's descriptions left empty: every entry found all the same, blank, without
// a box.
TEST_F(FunctionSearchTest, EntriesWithoutTheirDescriptionsAreFoundBlank) {
    search(QString());
    const qsizetype found = rows().size();
    ASSERT_GT(found, 1);
    db().execute(QStringLiteral("UPDATE ERPQVMENUSEL SET DESCRICAO = NULL"));
    search(QString());
    EXPECT_EQ(rows().size(), found);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

TEST_F(FunctionSearchTest, WildcardsAreTheUsersAndABackslashIsItself) {
    catalogue("4", "4-. Custo\\Orçado de Terceiros", "mnuTerceiros", "Compras");
    struct Case {
        QString typed;
        QStringList found;  // empty: nothing
    };
    const Case cases[] = {
        {"Consulta%", {}},  // as typed: every description begins with its number
        {"%8._-. Estoque%", {"---3.8.2-. Estoque|Custo Orçado"}},
        {"Custo\\Orç", {"-4-. Custo\\Orçado de Terceiros|Compras"}},
        {"o\\O", {"-4-. Custo\\Orçado de Terceiros|Compras"}},
        {"\\%", {}},  // a backslash escapes nothing
    };
    window = open<access_control::frmGridConFun>();
    window->chkTodos->setChecked(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        dialogs->clear();
        if (c.found.isEmpty())
            dialogs->expectMessage(platform::MsgAnswer::Ok, common::NoInformationMessage);
        window->txtFuncaoInicial->setText(c.typed);
        click(window->cmdConsultar);
        EXPECT_TRUE(dialogs->allAnswered());
        if (c.found.isEmpty()) {
            EXPECT_FALSE(window->grdconsulta->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), window->txtFuncaoInicial);
        } else {
            EXPECT_EQ(shown(rows()), shown(c.found));
        }
    }
}

TEST_F(FunctionSearchTest, AHeadingOpensOnlyForAUserWhoMayUseIt) {
    catalogue("9", "9-. &Estoque de outro módulo", "mnuOutroModulo", "Compras");
    search(QStringLiteral("Estoque"));
    // A heading of another module.
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Opção selecionada pertence ao módulo: Compras"));
    doubleClick(rowOf(QStringLiteral("-9-. Estoque de outro módulo")));
    EXPECT_TRUE(dialogs->allAnswered());
    // The administrator may use every function: the heading's sub-menu pops up.
    doubleClick(rowOf(QStringLiteral("--3.8-. Valorizado por Custo Orçado")));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup(), main->menuItem(QStringLiteral("mnuConQvVal"))->menu());
    popup()->close();
    EXPECT_TRUE(dialogs->messages().size() == 1);
}

// A double-click on a row and Enter on it do the same, whatever the row: a heading's
// sub-menu pops up; a function pops up the menu that holds it with the function chosen
// there, so that Enter (or a click) opens it as from the menu bar. Neither is refused.
TEST_F(FunctionSearchTest, EnterAndADoubleClickOnARowOpenTheSameMenu) {
    search(QStringLiteral("Estoque"));
    struct Row {
        const char* shown;
        const char* menu;    // the menu item whose sub-menu pops up
        const char* chosen;  // the item chosen in it, or none
    };
    const Row rows[] = {
        {"--3.8-. Valorizado por Custo Orçado", "mnuConQvVal", nullptr},
        {"---3.8.2-. Estoque", "mnuConQvVal", "mnuConQvTOrcEstq"},
    };
    const std::pair<const char*, std::function<void(int)>> gestures[] = {
        {"double-click", [this](int row) { doubleClick(row); }},
        {"Enter",
         [this](int row) {
             platform::Grid* g = window->grdconsulta;
             g->setRow(row);
             g->setFocus();
             QTest::keyClick(g, Qt::Key_Return);
         }},
    };
    for (const Row& r : rows) {
        for (const auto& [gesture, make] : gestures) {
            SCOPED_TRACE(std::string(r.shown) + ", " + gesture);
            make(rowOf(QString::fromUtf8(r.shown)));
            ASSERT_NE(popup(), nullptr);
            EXPECT_EQ(popup(), main->menuItem(QString::fromUtf8(r.menu))->menu());
            if (r.chosen) {
                EXPECT_EQ(popup()->activeAction(), main->menuItem(QString::fromUtf8(r.chosen)));
            }
            popup()->close();
            QCoreApplication::processEvents();
        }
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

TEST_F(FunctionSearchTest, ARestrictedUserFindsAndOpensOnlyWhatHeMayUse) {
    // JOAO holds the stock valuation and its heading, but not the top menu above them.
    grant("JOAO", "38");
    grant("JOAO", "382");
    workAsJoao();
    search(QStringLiteral("Estoque"));
    EXPECT_EQ(shown(rows()), shown((QStringList{"--3.8-. Valorizado por Custo Orçado|Custo Orçado",
                                                "---3.8.2-. Estoque|Custo Orçado"})));
    // The menu shows no "3-. Consultas" to him, so nothing below it opens, heading or
    // function.
    for (const char* shown : {"--3.8-. Valorizado por Custo Orçado", "---3.8.2-. Estoque"}) {
        SCOPED_TRACE(shown);
        dialogs->expectMessage(platform::MsgAnswer::Ok,
                               QStringLiteral("Não tem permissão para a opção selecionada"));
        doubleClick(rowOf(QString::fromUtf8(shown)));
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(popup(), nullptr);
    }

    // With the top menu too he finds both headings and opens the sub-menu.
    grant("JOAO", "3");
    common::session().loadPermissions();
    click(window->cmdConsultar);
    EXPECT_EQ(shown(rows()), shown((QStringList{"-3-. Consultas|Custo Orçado",
                                                "--3.8-. Valorizado por Custo Orçado|Custo Orçado",
                                                "---3.8.2-. Estoque|Custo Orçado"})));
    doubleClick(rowOf(QStringLiteral("--3.8-. Valorizado por Custo Orçado")));
    ASSERT_NE(popup(), nullptr);
    popup()->close();
    doubleClick(rowOf(QStringLiteral("---3.8.2-. Estoque")));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->activeAction(), main->menuItem(QStringLiteral("mnuConQvTOrcEstq")));
    popup()->close();

    // Without the heading's own right the heading is not offered at all.
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE FUNCAO = ?"),
                 {padTo(QStringLiteral("38"), 8)});
    common::session().loadPermissions();
    click(window->cmdConsultar);
    EXPECT_EQ(
        shown(rows()),
        shown((QStringList{"-3-. Consultas|Custo Orçado", "---3.8.2-. Estoque|Custo Orçado"})));
}

TEST_F(FunctionSearchTest, ThePrintoutMatchesItsPageModel) {
    search(QStringLiteral("Consulta"));
    EXPECT_TRUE(matchesExpected(QStringLiteral("functions.txt"), print(window->cmdImprimir)));
    EXPECT_EQ(QApplication::focusWidget(), window->cmdFim);
}

// ----- Connections

class ConnectionInquiryTest : public AdminTest {
  protected:
    void SetUp() override {
        AdminTest::SetUp();
        const QDate day(2024, 7, 1);
        connection("JOAO", "ZUZ/ID", "10.0.0.5", QDateTime(day, QTime(9, 0)));
        connection("JOAO", "ZUZ/EST", "10.0.0.6", QDateTime(day, QTime(9, 25)));
        connection("MARIA", "ZUZ/ID", "10.0.0.7", QDateTime(day, QTime(8, 5)));
        connection("ZECA", "ZUZ/ID", "10.0.0.9", QDateTime(day, QTime(7, 0)));
    }
    QStringList rows(access_control::frmConTabCon* w) {
        return testsupport::gridLines(w->grdconsulta, 5, true);
    }
};

TEST_F(ConnectionInquiryTest, CountsUsersAndConnections) {
    auto w = open<access_control::frmConTabCon>();
    EXPECT_TRUE(w->windowTitle().startsWith(
        QStringLiteral("Consulta Conexões Ativas - ADMIN (METALEX) - ")))
        << w->windowTitle().toStdString();
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())), shown((QStringList{
                                        "JOAO|João da Silva|ZUZ/EST|10.0.0.6|01/07/2024 09:25",
                                        "||ZUZ/ID|10.0.0.5|01/07/2024 09:00",
                                        "MARIA|Maria Oliveira|ZUZ/ID|10.0.0.7|01/07/2024 08:05",
                                    })));
    EXPECT_EQ(w->lblTotalConexao->text(), "3");
    EXPECT_EQ(w->lblTotalUsuario->text(), "2");
    EXPECT_TRUE(w->cmdImprimir->isEnabled());
    EXPECT_TRUE(w->cmdGeraArq->isEnabled());

    // One application.
    typeInto(w->txtFuncaoInicial, QStringLiteral("ZUZ/ID"));
    typeInto(w->txtFuncaoFinal, QStringLiteral("ZUZ/ID"));
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())), shown((QStringList{
                                        "JOAO|João da Silva|ZUZ/ID|10.0.0.5|01/07/2024 09:00",
                                        "MARIA|Maria Oliveira|ZUZ/ID|10.0.0.7|01/07/2024 08:05",
                                    })));
    EXPECT_EQ(w->lblTotalConexao->text(), "2");
    EXPECT_EQ(w->lblTotalUsuario->text(), "2");

    // Only a registration the suite does not know: "Sem movimento", totals 0.
    click(w->cmdLimpar);
    EXPECT_TRUE(w->lblTotalConexao->text().isEmpty());
    typeInto(w->txtMatriculaInicial, QStringLiteral("ZECA"));
    typeInto(w->txtMatriculaFinal, QStringLiteral("ZECA"));
    click(w->cmdConsultar);
    EXPECT_EQ(shown(rows(w.get())), shown(QStringList{"Sem movimento||||"}));
    EXPECT_EQ(w->lblTotalConexao->text(), "0");
    EXPECT_EQ(w->lblTotalUsuario->text(), "0");
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    EXPECT_FALSE(w->cmdGeraArq->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

TEST_F(ConnectionInquiryTest, AGridThatCannotHoldEveryRowCountsWhatItShows) {
    auto w = open<access_control::frmConTabCon>();
    for (const auto& [fit, lines, connections, users] :
         {std::tuple{1, 1, "1", "1"}, std::tuple{2, 2, "2", "1"}}) {
        SCOPED_TRACE(fit);
        w->grdconsulta->setCapacity((1 + fit) * access_control::ConnColumnCount);
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Ok, common::InquiryCapacityMessage);
        platform::testHooks::traceStatements(db(), true);
        click(w->cmdConsultar);
        const QStringList sent =
            statementsOn(platform::testHooks::statementTrace(db()), QStringLiteral("INFOCONEX,"));
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(shown(rows(w.get())),
                  shown(QStringList{"JOAO|João da Silva|ZUZ/EST|10.0.0.6|01/07/2024 09:25",
                                    "||ZUZ/ID|10.0.0.5|01/07/2024 09:00"}
                            .mid(0, lines)));
        EXPECT_EQ(w->lblTotalConexao->text(), connections);
        EXPECT_EQ(w->lblTotalUsuario->text(), users);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::InquiryCapacityMessage});
        ASSERT_EQ(sent.size(), 1) << shown(sent);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

TEST_F(ConnectionInquiryTest, AMomentShowsAsTheWorkstationWroteItWhateverTheClocksZone) {
    // Written by workstations of another zone: São Paulo's clocks went from 00:00 to 01:00
    // on 04/11/2018, and back from 00:00 to 23:00 on 17/02/2019.
    const QString at =
        testsupport::onPostgres() ? QStringLiteral("CAST(? AS TIMESTAMP)") : QStringLiteral("?");
    for (const auto& [user, moment] :
         {std::pair{"ANA", "2018-11-04 00:30:00"}, std::pair{"PEDRO", "2019-02-16 23:30:00"},
          std::pair{"ADMIN", "2019-02-17 00:00:00"}})
        db().execute(QStringLiteral("INSERT INTO INFOCONEX (CodigoMatricula, Aplicacao, Conexao, "
                                    "DataAtual) VALUES (?, ?, ?, ") +
                         at + u')',
                     {padTo(user, 15), padTo("ZUZ/ID", 15), padTo("10.0.0.1", 15),
                      QString::fromLatin1(moment)});
    const testsupport::ScopedEnv zone("TZ", QStringLiteral("America/Sao_Paulo"));
    tzset();
    auto w = open<access_control::frmConTabCon>();
    typeInto(w->txtMatriculaFinal, QStringLiteral("ANA"));
    click(w->cmdConsultar);
    tzset();
    EXPECT_EQ(shown(rows(w.get())), shown((QStringList{
                                        "ADMIN|Administrador do Sistema|ZUZ/ID|10.0.0.1|"
                                        "17/02/2019 00:00",
                                        "ANA|Ana Lima|ZUZ/ID|10.0.0.1|04/11/2018 00:30",
                                    })));
}

TEST_F(ConnectionInquiryTest, RangesAreCheckedAndAnEmptyRangeIsTold) {
    auto w = open<access_control::frmConTabCon>();
    w->txtMatriculaInicial->setText(QStringLiteral("MARIA"));
    w->txtMatriculaFinal->setText(QStringLiteral("JOAO"));
    w->txtFuncaoInicial->setText(QStringLiteral("Z"));
    w->txtFuncaoFinal->setText(QStringLiteral("A"));
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Matrícula inicial deverá ser menor ou igual a final."));
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(QApplication::focusWidget(), w->txtMatriculaFinal);
    w->txtMatriculaFinal->setText(QStringLiteral("MARIA"));
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Aplicativo inicial deverá ser menor ou igual a final."));
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(QApplication::focusWidget(), w->txtFuncaoFinal);
    w->txtFuncaoInicial->setText(QStringLiteral("A"));
    w->txtFuncaoFinal->setText(QStringLiteral("B"));
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::NoInformationMessage);
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_FALSE(w->grdconsulta->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w->txtMatriculaInicial);
}

TEST_F(ConnectionInquiryTest, PrintsAndExportsTheList) {
    auto w = open<access_control::frmConTabCon>();
    click(w->cmdConsultar);
    EXPECT_TRUE(matchesExpected(QStringLiteral("connections.txt"), print(w->cmdImprimir)));

    QTemporaryDir dir;
    common::frmTabExpGrid* e = testsupport::openExport(w->cmdGeraArq);
    ASSERT_NE(e, nullptr);
    const QString path = dir.filePath(QStringLiteral("CONEXOES.TXT"));
    testsupport::exportFile(e, *dialogs, path,
                            {.delimited = true, .delimiter = ";", .acceptMessages = true});
    delete e;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("João da Silva"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("10.0.0.7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01/07/2024 09:25"))) << text.toStdString();
}

// ----- The printing files' folder

class PrintParamsTest : public AdminTest {
  protected:
    int folderRows() { return rows(QStringLiteral("SELECT COUNT(*) FROM PARAMQVIMP")); }
    QString storedFolder() {
        return db().read(QStringLiteral("SELECT LOCALANEXO FROM PARAMQVIMP")).text(0, "LOCALANEXO");
    }
    void otherRow(const QString& folder) {
        insert("PARAMQVIMP", {"LOCALANEXO"}, {padTo(folder, 80)});
    }
};

TEST_F(PrintParamsTest, IncludesAltersAndDeletesTheOneRow) {
    QTemporaryDir dir;
    auto w = open<access_control::frmTabQVImp>();
    EXPECT_TRUE(w->windowTitle().startsWith(
        QStringLiteral("Parâmetros para Impressão - ADMIN (METALEX) - ")));
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    // A folder that does not exist, or none, is refused.
    for (const QString& typed : {QStringLiteral("/nao/existe"), QStringLiteral("   ")}) {
        dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Diretorio inválido"));
        typeInto(w->txtLocalAnexos, typed);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(QApplication::focusWidget(), w->txtLocalAnexos);
    }
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Diretorio inválido"));
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(folderRows(), 0);

    typeInto(w->txtLocalAnexos, dir.path());
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    click(w->cmdIncluir);
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder(), padTo(dir.path(), 80));
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdExcluir->isEnabled());

    // "&Limpar" shows the stored folder again.
    w->txtLocalAnexos->setText(QStringLiteral("/tmp"));
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtLocalAnexos->text(), dir.path());

    // A folder longer than the column is stored cut.
    QDir(dir.path()).mkpath(QString(90, u'p'));
    const QString deep = dir.filePath(QString(90, u'p'));
    typeInto(w->txtLocalAnexos, deep);
    click(w->cmdAlterar);
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder(), deep.left(80));

    // Deleted at once, without a question.
    click(w->cmdExcluir);
    EXPECT_EQ(folderRows(), 0);
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->txtLocalAnexos->text().isEmpty());
    EXPECT_TRUE(dialogs->messages().size() == 3);
}

// Two workstations, or rows left from before: a write leaves exactly one row, and never
// over a row the user was not shown.
TEST_F(PrintParamsTest, AWriteAlwaysLeavesExactlyOneRow) {
    QTemporaryDir dir;
    auto w = open<access_control::frmTabQVImp>();
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    // Another workstation includes its folder after this window found the table empty:
    // "Incluir" says so and writes nothing, and the window shows the folder stored.
    otherRow(QStringLiteral("/srv/outra"));
    typeInto(w->txtLocalAnexos, dir.path());
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::OnlyRowExistsMessage);
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder().trimmed(), "/srv/outra");
    EXPECT_EQ(w->txtLocalAnexos->text(), "/srv/outra");
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    // Shown, it is altered as typed.
    typeInto(w->txtLocalAnexos, dir.path());
    click(w->cmdAlterar);
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder().trimmed(), dir.path());

    // Two rows already there when shown: the change leaves one.
    otherRow(QStringLiteral("/srv/outra"));
    ASSERT_EQ(folderRows(), 2);
    click(w->cmdLimpar);
    typeInto(w->txtLocalAnexos, dir.path());
    click(w->cmdAlterar);
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder().trimmed(), dir.path());
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();

    // The same through the store from a second connection, as another workstation.
    std::unique_ptr<platform::Database> other = fresh->connect();
    access_control::StorePrintFolder(*other, QStringLiteral("/srv/segunda"));
    EXPECT_EQ(folderRows(), 1);
    EXPECT_EQ(storedFolder().trimmed(), "/srv/segunda");
}

// JOAO at work on 1.2 while an administrator at another workstation makes him inactive,
// or takes his access to the company away: "Incluir" says which of the two he lost and
// that nothing was written, and the table stays empty; the folder he typed stays in its
// field and, given back, "Incluir" stores it as it stands.
TEST_F(PrintParamsTest, AUserMadeInactiveOrWithoutTheCompanyStoresNothing) {
    common::ctx().userMatricula = padTo("JOAO", 15);
    QTemporaryDir dir;
    auto w = open<access_control::frmTabQVImp>();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    for (const auto& c : testsupport::StandingWithdrawals) {
        SCOPED_TRACE(c.withdraw);
        ASSERT_TRUE(w->cmdIncluir->isEnabled());
        typeInto(w->txtLocalAnexos, dir.path());
        admin->execute(QString::fromLatin1(c.withdraw), {padTo("JOAO", 15)});
        dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        click(w->cmdIncluir);
        EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(folderRows(), 0);
        EXPECT_EQ(w->txtLocalAnexos->text(), dir.path());
        EXPECT_TRUE(w->cmdIncluir->isEnabled());

        admin->execute(QString::fromLatin1(c.giveBack), {padTo("JOAO", 15)});
        click(w->cmdIncluir);
        EXPECT_EQ(folderRows(), 1);
        EXPECT_EQ(storedFolder().trimmed(), dir.path());
        click(w->cmdExcluir);
        EXPECT_EQ(folderRows(), 0);
    }
    EXPECT_TRUE(dialogs->messages().size() == 2)
        << dialogs->messageTexts().join(u'\n').toStdString();
}

// Whatever was withdrawn (the function, the user's standing, his access to the
// company) and whichever button wrote, a refused write leaves the folder as JOAO typed
// it, over an empty table or over a folder stored before, and the same button writes it
// once the right is given back.
TEST_F(PrintParamsTest, ARefusedWriteLeavesTheFolderAsTyped) {
    const QString joao = padTo("JOAO", 15);
    common::ctx().userMatricula = joao;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("antes"));
    QDir(dir.path()).mkpath(QStringLiteral("digitada com espacos"));
    const QString before = dir.filePath(QStringLiteral("antes"));
    const QString typed = dir.filePath(QStringLiteral("digitada com espacos"));
    std::vector<testsupport::StandingWithdrawal> withdrawals = {
        // Restricted to the top menu's heading: 1.2 is no longer his.
        {"INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) VALUES ('01', ?, '1')",
         "DELETE FROM AUTORIZAMATQV WHERE MATRICULA = ?", common::RightWithdrawnMessage}};
    for (const auto& c : testsupport::StandingWithdrawals) withdrawals.push_back(c);
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    for (const bool stored : {false, true}) {
        for (const auto& c : withdrawals) {
            SCOPED_TRACE(std::string(c.withdraw) + (stored ? " (Alterar)" : " (Incluir)"));
            admin->execute(QStringLiteral("DELETE FROM PARAMQVIMP"));
            if (stored) otherRow(before);
            auto w = open<access_control::frmTabQVImp>();
            QPushButton* write = stored ? w->cmdAlterar : w->cmdIncluir;
            ASSERT_TRUE(write->isEnabled());
            typeInto(w->txtLocalAnexos, typed);
            admin->execute(QString::fromLatin1(c.withdraw), {joao});
            dialogs->clear();
            dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
            click(write);
            EXPECT_TRUE(dialogs->allAnswered())
                << dialogs->messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(folderRows(), stored ? 1 : 0);
            if (stored) {
                EXPECT_EQ(storedFolder().trimmed(), before);
            }
            EXPECT_EQ(w->txtLocalAnexos->text(), typed);
            EXPECT_TRUE(write->isEnabled());

            admin->execute(QString::fromLatin1(c.giveBack), {joao});
            click(write);
            EXPECT_EQ(folderRows(), 1);
            EXPECT_EQ(storedFolder().trimmed(), typed);
            EXPECT_EQ(dialogs->messages().size(), 1u)
                << dialogs->messageTexts().join(u'\n').toStdString();
        }
    }
}

}  // namespace
