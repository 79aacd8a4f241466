// A connection to the server cut while the user works: the window he acted in tells
// him once, naming itself, and what follows the loss (the main window activated
// again as the box closes, the window closed, the way out) tells nothing more; each
// later action of his that needs the database tells him once again; the program stays
// open until he leaves, and the database holds what it held.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <algorithm>
#include <functional>

#include "all_windows.h"
#include "calculation/run_issues_window.h"
#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/frame_windows.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "reports/stock_valuation_window.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

const QString LostText = QStringLiteral(
    "A conexão com o servidor de banco de dados foi perdida; a operação foi cancelada e nada "
    "dela ficou gravado. Saia do programa e entre de novo.\nMensagem do driver: ");

using testsupport::settle;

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
        // The run tells the loss in its own list of what it met, never in a box (which
        // would say that nothing of the run was kept).
        bool toldByItsList = false;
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
         "cmdCalcular",
         true},
        {"on an idle inquiry then queried",
         "mnuConQvTOrcItem",
         "frmConQvTOrcItem",
         [](QWidget*) {},
         {},
         {QStringLiteral("ORCAORCA")},
         "cmdConsultar"},
    };
    QStringList lists;
    calculation::setRunIssuesShower([&](const QString&, const QString& text) { lists << text; });
    const auto viewerBack = qScopeGuard([] { calculation::setRunIssuesShower({}); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lists.clear();
        common::session().setDatabase(fresh->connect());
        std::map<QString, QStringList> before;
        for (const QString& table : c.unchanged) before[table] = tableRows(db(), table);
        dialogs->clear();
        dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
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

        const QStringList shown = dialogs->messageTexts();
        if (c.toldByItsList) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'|').toStdString();
            ASSERT_EQ(lists.size(), 1);
            // The run's own outcome in place of the action's: none of its products stored.
            EXPECT_TRUE(lists[0].contains(QStringLiteral(
                "A conexão com o servidor de banco de dados foi perdida; o cálculo parou neste "
                "produto: nenhum orçamento do cálculo ficou gravado. Saia do programa e entre "
                "de novo.\nMensagem do driver: ")))
                << lists[0].toStdString();
            continue;
        }
        EXPECT_TRUE(lists.isEmpty());
        // One box, the window's own.
        EXPECT_EQ(shown.size(), 1) << shown.join(u'|').toStdString();
        const QString first = shown.value(0);
        EXPECT_TRUE(first.contains(LostText)) << first.toStdString();
        EXPECT_TRUE(
            first.contains(QStringLiteral("(Programa : %1)").arg(QString::fromUtf8(c.form))))
            << first.toStdString();
    }
}

// After the loss every action the user takes that needs the database tells him once,
// in the window he acted in, whichever met the loss first: his action, or the main
// window's activation as he comes back from another program. The activations, the
// window's closing and the way out tell nothing, and nothing closes by itself: the
// window keeps what he typed. A query that fails leaves no figure that reads as its
// result.
TEST_F(LostConnection, EachLaterActionTellsItOnceAndNothingClosesByItself) {
    if (!testsupport::onPostgres()) GTEST_SKIP() << "a connection to a database server";
    const struct Case {
        const char* what;
        const char* menuItem;
        const char* form;
        std::function<void(QWidget* window)> fill;
        bool queriedBefore;   // a result on screen when the connection goes
        bool activatedFirst;  // the main window's activation meets the loss first
    } cases[] = {
        {"3.8.2 queried, then queried twice more", "mnuConQvTOrcEstq", "frmConQvTOrcEstq",
         [](QWidget* w) {
             testsupport::typeInto(named<QLineEdit>(w, "txtInicial"), "30062024");
             auto* tipo = named<QComboBox>(w, "txtTipoOrcInicial");
             tipo->setFocus();
             QTest::keyClick(tipo, Qt::Key_Down);
             QTest::keyClick(tipo, Qt::Key_Return);
         },
         true, false},
        {"an inquiry whose loss the activation meets first", "mnuConQvTOrcItem", "frmConQvTOrcItem",
         [](QWidget* w) {
             testsupport::typeInto(named<QLineEdit>(w, "txtProdutoInicial"), "VENT");
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        common::session().setDatabase(fresh->connect());
        dialogs->clear();
        dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
        main->menuItem(QString::fromUtf8(c.menuItem))->trigger();
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(QString::fromUtf8(c.form)));
        ASSERT_NE(window, nullptr);
        c.fill(window.data());
        const auto totals = [&] {
            QStringList out;
            if (auto* stock = qobject_cast<reports::frmConQvTOrcEstq*>(window.data()))
                for (QLabel* l : stock->lblTotalMoeda) out << l->text();
            return out;
        };
        if (c.queriedBefore) {
            testsupport::click(window->cmdConsultar);
            ASSERT_TRUE(window->grdconsulta->isVisible());
            ASSERT_NE(totals().value(0), QString());
        }
        ASSERT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('|').toStdString();
        // What the user typed, box by box (a list box's own edit is no box of his).
        const auto boxes = [&] {
            QStringList out;
            for (QLineEdit* box : window->findChildren<QLineEdit*>())
                if (!qobject_cast<QComboBox*>(box->parentWidget()))
                    out << box->objectName() + u'=' + box->text().trimmed();
            return out;
        };
        const QStringList typed = boxes();
        const QStringList totalsBefore = totals();

        testsupport::terminateConnections(*fresh);
        QStringList expected;  // the window each box names, in order
        if (c.activatedFirst) {
            // Back from another program: the activation tells, and closes nothing.
            activationGoesAndComesBack(main.get());
            expected << QString::fromUtf8(c.form);
            EXPECT_EQ(dialogs->messages().size(), 1u)
                << dialogs->messageTexts().join('|').toStdString();
        }
        for (int action = 0; action < 2; ++action) {
            SCOPED_TRACE(action);
            ASSERT_TRUE(window);
            testsupport::click(window->cmdConsultar);
            expected << QString::fromUtf8(c.form);
            EXPECT_EQ(dialogs->messages().size(), static_cast<size_t>(expected.size()))
                << dialogs->messageTexts().join('|').toStdString();
            // The result shown stays, with its own totals: nothing reads as a stock worth
            // nothing.
            EXPECT_EQ(totals(), totalsBefore);
            activationGoesAndComesBack(main.get());
            EXPECT_EQ(dialogs->messages().size(), static_cast<size_t>(expected.size()))
                << dialogs->messageTexts().join('|').toStdString();
        }
        EXPECT_TRUE(main->isVisible()) << "the program ended by itself";
        ASSERT_TRUE(window) << "the window closed by itself";
        EXPECT_EQ(boxes(), typed);

        testsupport::click(window->cmdFim);
        settle();
        EXPECT_EQ(main->openWindow(QString::fromUtf8(c.form)), nullptr);
        main->menuItem(QStringLiteral("mnuSai"))->trigger();
        EXPECT_FALSE(main->isVisible());
        dialogs->acceptAllMessages(false);
        main.reset();
        settle();

        const QStringList shown = dialogs->messageTexts();
        ASSERT_EQ(shown.size(), expected.size()) << shown.join(u'|').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(shown[i].contains(LostText)) << shown[i].toStdString();
            EXPECT_TRUE(shown[i].contains(QStringLiteral("(Programa : %1)").arg(expected[i])))
                << shown[i].toStdString();
            // No line of the box is left dangling.
            for (const QString& line : shown[i].split(u'\r'))
                EXPECT_FALSE(line.trimmed().endsWith(u':')) << shown[i].toStdString();
        }
    }
}

}  // namespace
