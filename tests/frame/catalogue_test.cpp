#include "frame/catalogue.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <map>
#include <utility>

#include "common/services/permissions.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/about_window.h"
#include "frame/menu_table.h"
#include "frame/startup.h"
#include "platform/dialogs.h"
#include "support/standing_withdrawals.h"
#include "support/test_database.h"

using common::padTo;
using platform::MsgAnswer;

namespace {

// The menu's items that have a function code: the rows a load writes.
int codedItems() {
    int n = 0;
    for (const frame::MenuEntry& e : frame::menuTable())
        if (e.code != 0) ++n;
    return n;
}

class CatalogueTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().companyShortName = QStringLiteral("METALEX");
    }

    int rowCount() {
        return db()
            .read(QStringLiteral("SELECT COUNT(*) AS N FROM ERPQVMENUSEL"))
            .value(0, 0)
            .toInt();
    }
    // DESCRICAO|NOME|MODULO of a code, as stored.
    QString row(const QString& code) {
        const platform::RowSet r = db().read(
            QStringLiteral("SELECT DESCRICAO, NOME, MODULO FROM ERPQVMENUSEL WHERE FUNCAO = ?"),
            {padTo(code, 8)});
        if (r.isEmpty()) return {};
        return r.text(0, "DESCRICAO") + u'|' + r.text(0, "NOME") + u'|' + r.text(0, "MODULO");
    }
    QString expected(const char* caption, const char* name) {
        return padTo(QString::fromUtf8(caption), 80) + u'|' + padTo(QString::fromUtf8(name), 80) +
               u'|' + padTo(frame::ApplicationTitle(), 80);
    }
};

TEST_F(CatalogueTest, FirstLoadInsertsEveryCodedItemAndTheNextOneRewritesThem) {
    const frame::CatalogueLoad first = frame::LoadFunctionCatalogue();
    EXPECT_EQ(first.inserted, codedItems());
    EXPECT_EQ(first.updated, 0);
    EXPECT_EQ(rowCount(), codedItems());
    EXPECT_EQ(row("1"), expected("1-. &Tabelas", "mnuTabQV"));
    EXPECT_EQ(row("111"), expected("1.1.1-. Funções", "mnuTabQVFun"));
    // The caption is trimmed: this one ends in a blank on the menu.
    EXPECT_EQ(row("334"),
              expected("3.3.4-. Consumo previsto/realizado de Componentes da OP", "mnuConQvOrcCC"));
    EXPECT_EQ(row("382"), expected("3.8.2-. Estoque", "mnuConQvTOrcEstq"));
    EXPECT_TRUE(row("0").isEmpty());

    db().execute(QStringLiteral("UPDATE ERPQVMENUSEL SET DESCRICAO = 'mudada' WHERE FUNCAO = ?"),
                 {padTo("111", 8)});
    insert(QStringLiteral("ERPQVMENUSEL"), {"FUNCAO", "DESCRICAO", "NOME", "MODULO"},
           {padTo("999", 8), QStringLiteral("antiga"), QStringLiteral("mnuAntigo"),
            QStringLiteral("outro")});

    // The About window's button runs the same load.
    frame::frmSobre about;
    QPushButton* carga = about.findChild<QPushButton*>(QStringLiteral("cmdCarga"));
    ASSERT_NE(carga, nullptr);
    QTest::mouseClick(carga, Qt::LeftButton);
    EXPECT_EQ(rowCount(), codedItems() + 1);
    EXPECT_EQ(row("111"), expected("1.1.1-. Funções", "mnuTabQVFun"));
    EXPECT_EQ(row("999"), QStringLiteral("antiga|mnuAntigo|outro"));
    EXPECT_TRUE(dialogs->messages().empty());
}

// The load rewrites what 1.1.1 keeps, so only a user who holds 1.1.1 (with its headings
// 1 and 11) may run it: one holding only 3, 31 and 311 is told so, the administrator's
// edit of 311 stays and a code he deleted stays deleted. The right is asked inside the
// load's writes, so one withdrawn since the menu was shown counts too.
TEST_F(CatalogueTest, OnlyAHolderOfTheCataloguesFunctionLoadsIt) {
    frame::LoadFunctionCatalogue();
    db().execute(QStringLiteral("UPDATE ERPQVMENUSEL SET DESCRICAO = 'editada' WHERE FUNCAO = ?"),
                 {padTo("311", 8)});
    db().execute(QStringLiteral("DELETE FROM ERPQVMENUSEL WHERE FUNCAO = ?"), {padTo("115", 8)});
    const auto grant = [this](const QString& user, const QStringList& codes) {
        db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        for (const QString& code : codes)
            insert(QStringLiteral("AUTORIZAMATQV"), {"CODIGOEMP", "MATRICULA", "FUNCAO"},
                   {"01", padTo(user, 15), padTo(code, 8)});
    };
    const struct {
        QStringList held;
        bool loads;
    } cases[] = {
        {{"3", "31", "311"}, false},
        {{"111"}, false},  // without the headings above it
        {{"11", "111"}, false},
        {{"1", "11", "111"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held.join(',').toStdString());
        grant(QStringLiteral("ADMIN"), c.held);
        dialogs->clear();
        frame::frmSobre about;
        if (!c.loads) dialogs->expectMessage(MsgAnswer::Ok, frame::CatalogueRefusedMessage());
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("cmdCarga")),
                          Qt::LeftButton);
        EXPECT_EQ(dialogs->messages().size(), c.loads ? 0u : 1u);
        if (!c.loads) {
            EXPECT_EQ(dialogs->messages().front().icon, platform::MsgIcon::Warning);
            EXPECT_TRUE(row("311").startsWith(QStringLiteral("editada")));
            EXPECT_TRUE(row("115").isEmpty());
            EXPECT_EQ(rowCount(), codedItems() - 1);
        }
    }
    EXPECT_EQ(row("311"), expected("3.1.1-. Custos Orçados por Família/Item", "mnuConQvTOrcItem"));
    EXPECT_EQ(rowCount(), codedItems());
}

// The load is a write of the user at work: made inactive, or without access to the
// company, at another workstation, he is told which and the catalogue stays as it was.
TEST_F(CatalogueTest, AUserMadeInactiveOrWithoutTheCompanyLoadsNothing) {
    userOnRecord();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = padTo(QStringLiteral("ADMIN"), 15);
    for (const auto& c : testsupport::StandingWithdrawals) {
        SCOPED_TRACE(c.withdraw);
        admin->execute(QString::fromLatin1(c.withdraw), {user});
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        frame::frmSobre about;
        QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("cmdCarga")),
                          Qt::LeftButton);
        EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(rowCount(), 0);
        admin->execute(QString::fromLatin1(c.giveBack), {user});
    }
    EXPECT_EQ(frame::LoadFunctionCatalogue().inserted, codedItems());
}

TEST_F(CatalogueTest, AboutWindowButtonsAnswerEnter) {
    frame::frmSobre about;
    QSignalSpy accepted(&about, &QDialog::accepted);
    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    auto* carga = about.findChild<QPushButton*>(QStringLiteral("cmdCarga"));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("cmdok"));
    ASSERT_NE(carga, nullptr);
    ASSERT_NE(ok, nullptr);

    carga->setFocus();
    QTest::keyClick(carga, Qt::Key_Return);
    EXPECT_EQ(rowCount(), codedItems());
    ASSERT_TRUE(ok->hasFocus());
    EXPECT_EQ(accepted.count(), 0);
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(CatalogueTest, AboutWindowShowsTheWindowActivatedLast) {
    {
        frame::frmSobre about;
        EXPECT_TRUE(about.findChild<QLineEdit*>(QStringLiteral("txtDescrição"))->text().isEmpty());
        EXPECT_TRUE(about.findChild<QLineEdit*>(QStringLiteral("txtPrograma"))->text().isEmpty());
        EXPECT_TRUE(
            about.windowTitle().startsWith(QStringLiteral("Sobre Zuz/ID - ADMIN (METALEX) - ")))
            << about.windowTitle().toStdString();
    }
    // A window of that name open (the name and caption are those it was activated with).
    QWidget open;
    open.setObjectName(QStringLiteral("frmConQvEst"));
    open.show();
    common::ctx().currentFormName = QStringLiteral("frmConQvEst");
    common::ctx().currentFormCaption = QStringLiteral("Consulta Estrutura do produto");
    frame::frmSobre about;
    EXPECT_EQ(about.findChild<QLineEdit*>(QStringLiteral("txtDescrição"))->text(),
              QStringLiteral("Consulta Estrutura do produto"));
    EXPECT_EQ(about.findChild<QLineEdit*>(QStringLiteral("txtPrograma"))->text(),
              QStringLiteral("frmConQvEst"));
}

// The demo's catalogue (its rows of ERPQVMENUSEL in db/demo.sql, which "Consulta Funções"
// lists on the demo) holds every coded item of the menu, under its name and caption, and
// no other code.
TEST(DemoCatalogue, HoldsEveryCodedItemOfTheMenu) {
    static const QRegularExpression insert(QStringLiteral(
        "INSERT INTO ERPQVMENUSEL \\(FUNCAO, DESCRICAO, NOME, MODULO\\) VALUES \\('(\\d+) *', "
        "'([^']*)', '(\\w+) *'"));
    std::map<int, std::pair<QString, QString>> demo;  // by code: caption, name
    for (auto m = insert.globalMatch(dbscripts::demoSql()); m.hasNext();) {
        const auto row = m.next();
        demo[row.captured(1).toInt()] = {row.captured(2).trimmed(), row.captured(3)};
    }
    ASSERT_FALSE(demo.empty());
    QStringList wrong;
    for (const frame::MenuEntry& e : frame::menuTable()) {
        if (e.code == 0) continue;
        const auto row = demo.find(e.code);
        if (row == demo.end()) {
            wrong << QStringLiteral(
                         "menu item %1 (code %2) has no row of ERPQVMENUSEL in "
                         "db/demo.sql: add it there")
                         .arg(e.name)
                         .arg(e.code);
            continue;
        }
        if (row->second != std::pair(e.caption.trimmed(), e.name))
            wrong << QStringLiteral(
                         "db/demo.sql's ERPQVMENUSEL row of code %1 is \"%2\" %3, "
                         "where the menu has \"%4\" %5")
                         .arg(e.code)
                         .arg(row->second.first, row->second.second, e.caption.trimmed(), e.name);
        demo.erase(row);
    }
    for (const auto& [code, row] : demo)
        wrong << QStringLiteral(
                     "db/demo.sql's ERPQVMENUSEL has code %1 (%2), which no menu "
                     "item has")
                     .arg(code)
                     .arg(row.second);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

}  // namespace
