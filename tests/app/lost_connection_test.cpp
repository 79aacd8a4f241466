// A connection to the server cut while the user works: the window he acted in tells
// him once, naming itself, and what follows the loss (the main window activated
// again as the box closes, the window closed, the way out) tells nothing more; the
// program stays open until he leaves, and the database holds what it held.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/frame_windows.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

const QString LostText = QStringLiteral(
    "A conexão com o servidor de banco de dados foi perdida; a operação foi cancelada e nada "
    "dela ficou gravado. Saia do programa e entre de novo.\nMensagem do driver: ");

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What a message box does to the window behind it: takes the activation and hands
// it back when it closes.
void activationGoesAndComesBack(QWidget* window) {
    QWidget box(nullptr, Qt::Dialog);
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Every row of a table, each as its values joined, in order.
QStringList tableRows(platform::Database& db, const QString& table) {
    const platform::RowSet rows = db.read(QStringLiteral("SELECT * FROM ") + table);
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c) cells << rows.value(r, c).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

class LostConnection : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        db().runScript(dbscripts::demoSql());
        common::UserContext& c = common::ctx();
        c.companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");
        c.companyShortName = QStringLiteral("METALEX");
        c.callingModule = QStringLiteral("MENU    ");
        c.configFileName = QStringLiteral("DEMO.INI");
        c.autoArrangeWindows = QStringLiteral("N");
        c.adjustResolution = QStringLiteral("N");
        app::RegisterAllWindows();
    }
    void TearDown() override {
        main.reset();
        settle();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<frame::mdiMain> main;
};

template <typename T>
T* named(QWidget* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Each statement of the table that writes ends every session on the database, its
// own last, as a server going down in the middle of the action would.
void cutOnWriteTo(platform::Database& admin, const QString& table) {
    admin.execute(QStringLiteral(
        "CREATE OR REPLACE FUNCTION CORTA_CONEXOES() RETURNS TRIGGER LANGUAGE plpgsql AS '"
        "BEGIN "
        "PERFORM pg_terminate_backend(pid) FROM pg_stat_activity "
        " WHERE datname = current_database() AND pid <> pg_backend_pid(); "
        "PERFORM pg_terminate_backend(pg_backend_pid()); "
        "RETURN NULL; "
        "END'"));
    admin.execute(QStringLiteral("CREATE TRIGGER CORTA AFTER INSERT OR UPDATE OR DELETE ON %1 "
                                 "FOR EACH STATEMENT EXECUTE FUNCTION CORTA_CONEXOES()")
                      .arg(table));
}

TEST_F(LostConnection, IsToldOnceByTheWindowActedInAndTheProgramStaysUntilSair) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a connection to a database server";
    const struct Case {
        const char* what;
        const char* menuItem;
        const char* form;
        std::function<void(QWidget* window)> fill;
        QString cutDuringWriteTo;  // empty: cut while the window waits, before the action
        QStringList unchanged;     // tables the action leaves as they were
        const char* action;
    } cases[] = {
        {"during the budget backup",
         "mnuMovQvTOrcBck",
         "frmMovQvTOrcBck",
         [](QWidget* w) { testsupport::typeInto(named<QLineEdit>(w, "txtInicial"), "31122024"); },
         QStringLiteral("LOGAORCA"),
         {QStringLiteral("ORCAORCA"), QStringLiteral("LOGAORCA")},
         "cmdIncluir"},
        {"during the range calculation",
         "mnuMovQvCor",
         "frmMovQvCor",
         [](QWidget* w) {
             auto* tipo = named<QComboBox>(w, "txtTipoOrcInicial");
             tipo->setFocus();
             tipo->setCurrentIndex(1);
             QTest::keyClick(tipo, Qt::Key_Return);
             testsupport::typeInto(named<QLineEdit>(w, "txtDataOrc"), "30062024");
         },
         QStringLiteral("ORCAORCA"),
         {QStringLiteral("ORCAORCA")},
         "cmdCalcular"},
        {"on an idle inquiry then queried",
         "mnuConQvTOrcItem",
         "frmConQvTOrcItem",
         [](QWidget*) {},
         {},
         {QStringLiteral("ORCAORCA")},
         "cmdConsultar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common::session().setDatabase(fresh->connect());
        std::map<QString, QStringList> before;
        for (const QString& table : c.unchanged) before[table] = tableRows(db(), table);
        dialogs->clear();
        dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->menuItem(QString::fromUtf8(c.menuItem))->trigger();
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(QString::fromUtf8(c.form)));
        ASSERT_NE(window, nullptr);
        c.fill(window.data());
        ASSERT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();

        if (c.cutDuringWriteTo.isEmpty())
            testsupport::terminateConnections(*fresh);
        else
            cutOnWriteTo(*fresh->connect(), c.cutDuringWriteTo);
        testsupport::click(named<QPushButton>(window, c.action));
        // The box closes: the main window is active again. Then the user closes the
        // window and leaves.
        activationGoesAndComesBack(main.get());
        EXPECT_TRUE(main->isVisible()) << "the program ended by itself";
        if (window) testsupport::click(window->cmdFim);
        settle();
        EXPECT_EQ(main->openWindow(QString::fromUtf8(c.form)), nullptr);
        if (main->isVisible()) main->menuItem(QStringLiteral("mnuSai"))->trigger();
        EXPECT_FALSE(main->isVisible());
        dialogs->acceptAllMessages(false);

        main.reset();
        settle();
        auto after = fresh->connect();
        if (!c.cutDuringWriteTo.isEmpty())
            after->execute(QStringLiteral("DROP TRIGGER CORTA ON %1").arg(c.cutDuringWriteTo));
        for (const QString& table : c.unchanged)
            EXPECT_EQ(tableRows(*after, table), before[table]) << table.toStdString();

        // One box, the window's own.
        const QStringList shown = dialogs->messageTexts();
        EXPECT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        const QString first = shown.value(0);
        EXPECT_TRUE(first.contains(LostText)) << first.toStdString();
        EXPECT_TRUE(
            first.contains(QStringLiteral("(Programa : %1)").arg(QString::fromUtf8(c.form))))
            << first.toStdString();
    }
}

}  // namespace
