/*
 * Drives the application's main window against a test database and checks what the user would see:
 * title, menus, child windows, message boxes and the connection row. The fixture fills the shared
 * user context, builds a window that is not yet activated, and takes both down after each test.
 * Activate() is the step most tests turn on, since it reads the rights, redraws the menus and
 * writes the connection row, so a change to the context or the tables shows only after the next
 * call. Boxes are scripted with expectMessage before the action that raises them.
 */
#include "frame/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "common/kit/window_registry.h"
#include "common/services/connection_file.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "frame/frame_windows.h"
#include "frame/menu_table.h"
#include "frame/startup.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/failing_writes.h"
#include "support/standing_withdrawals.h"
#include "support/test_database.h"
#include "support/window_driver.h"

using common::padTo;
using frame::mdiMain;
using platform::MsgAnswer;

namespace {

// The accented letters make the title check cover text beyond ASCII, and the name differs from the
// short one set in SetUp, so a title built from the wrong field fails.
const QString kCompany = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");

// A setting given through the environment for the length of a test.
class ScopedSetting {
  public:
    ScopedSetting(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    // Removes the variable instead of putting an earlier value back, so a value set before the
    // test run does not survive it.
    ~ScopedSetting() { qunsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
};

// Lets closed windows go.
using testsupport::settle;

// Gives each test its own main window, with helpers that reach menu items by name, count
// connection rows and set the user's rights. The window is built but not activated, so a test can
// prepare the tables first and then choose when they are read.
class MainWindowTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        // The base comes first, so that the values written to the context below are the ones that
        // stand when the window is built.
        DatabaseTest::SetUp();
        common::UserContext& c = common::ctx();
        c.companyName = kCompany;
        c.companyShortName = QStringLiteral("METALEX");
        // Eight characters, filled with blanks. An empty or all-blank module would leave "Volta"
        // disabled at the next activation.
        c.callingModule = QStringLiteral("MENU    ");
        c.configFileName = QStringLiteral("DEMO.INI");
        // With "N" a child opens at the top-left corner; with "S" the children are cascaded.
        c.autoArrangeWindows = QStringLiteral("N");
        c.adjustResolution = QStringLiteral("N");
        frame::RegisterFrameWindows();
        window = std::make_unique<mdiMain>();
    }
    void TearDown() override {
        // The window goes before the base's teardown, and settle() lets what it left pending
        // finish while the fixture is still whole.
        window.reset();
        settle();
        DatabaseTest::TearDown();
    }

    // An unknown name is written to the test's output before the null pointer goes back, so a
    // misspelt item can be told from the log even though the callers use the pointer at once.
    QAction* item(const QString& name) {
        QAction* action = window->menuItem(name);
        if (!action) ADD_FAILURE() << "no menu item " << name.toStdString();
        return action;
    }
    // trigger() does nothing on a disabled action, so this takes the user's own path through the
    // menu; a function that is withheld has to be asked for through OpenFunction instead.
    void click(const QString& name) { item(name)->trigger(); }

    // Counts the rows of this user and this application only. Both keys are filled to 15
    // characters, as the row is written. The database is a parameter because after "Volta" ends
    // the session the count must be made over another connection.
    int connectionRows(platform::Database& base) {
        return base
            .read(QStringLiteral("SELECT COUNT(*) AS N FROM INFOCONEX WHERE CodigoMatricula = ? "
                                 "AND Aplicacao = ?"),
                  {padTo("ADMIN", 15), padTo("ZUZ/ID", 15)})
            .value(0, 0)
            .toInt();
    }

    // Replaces all authorisation rows with the given codes, each filled to 8 characters, so "112"
    // is stored with five blanks after it. The open menus do not change until the next Activate().
    void authorise(const QStringList& codes) {
        db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        for (const QString& code : codes)
            insert(QStringLiteral("AUTORIZAMATQV"), {"CODIGOEMP", "MATRICULA", "FUNCAO"},
                   {QStringLiteral("01"), padTo("ADMIN", 15), padTo(code, 8)});
        // An empty list means a user without restriction, who sees every item, not one without
        // rights. The flag has to follow the rows, or an empty table would be read the other way.
        common::ctx().restrictedByFunction = !codes.isEmpty();
    }

    std::unique_ptr<mdiMain> window;
};

// A small window standing in for a function of a later subsystem.
int windowsMade = 0;
// Registers a factory for the form under the code its menu entry has, or 0 when the menu has no
// such form. Each window the factory makes raises windowsMade, so a test that checks the count
// sets it to zero first.
void registerTestWindow(const QString& formName) {
    const frame::MenuEntry* item = frame::findMenuEntryByForm(formName);
    common::RegisterWindow(formName, item ? item->code : 0, [formName] {
        ++windowsMade;
        auto* w = new QWidget;
        w->setWindowTitle(formName);
        w->resize(200, 100);
        return w;
    });
}

// Follows one connection row from the first activation to "Sair": absent, inserted, rewritten in
// place, deleted.
TEST_F(MainWindowTest, ActivationNamesTheCompanyAndRegistersTheConnectionUntilSair) {
    // Before the activation the title holds product and version only; the word "Versão" and the
    // company come with Activate().
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 %2.%3 Rev.%4")
                                         .arg(frame::ProductTitle())
                                         .arg(frame::VersionMajor())
                                         .arg(frame::VersionMinor())
                                         .arg(frame::VersionRevision()));

    window->Activate();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("%1 - Versão %2.%3 Rev.%4 - %5")
                                         .arg(frame::ProductTitle())
                                         .arg(frame::VersionMajor())
                                         .arg(frame::VersionMinor())
                                         .arg(frame::VersionRevision())
                                         .arg(kCompany));
    const platform::RowSet rows =
        db().read(QStringLiteral("SELECT CodigoMatricula, Aplicacao, Conexao, DataAtual "
                                 "FROM INFOCONEX"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "CodigoMatricula"), padTo("ADMIN", 15));
    EXPECT_EQ(rows.text(0, "Aplicacao"), padTo("ZUZ/ID", 15));
    EXPECT_EQ(rows.text(0, "Conexao"), padTo(platform::LocalIpAddress(), 15));
    const QDateTime stamp = rows.value(0, "DataAtual").toDateTime();
    ASSERT_TRUE(stamp.isValid());
    // The stamp is kept to the minute: an activation at 10:42:37 is stored as 10:42:00.
    EXPECT_EQ(stamp.time().second(), 0);

    // A second activation rewrites the row rather than adding one.
    window->Activate();
    EXPECT_EQ(connectionRows(db()), 1);

    // Shown first, because a window never shown is invisible anyway and the last check would then
    // prove nothing.
    window->show();
    click(QStringLiteral("mnuSai"));
    EXPECT_EQ(connectionRows(db()), 0);
    EXPECT_FALSE(window->isVisible());
}

// The activation reads the user's standing before it writes anything for him: the
// registry's row is written after the rights and the standing are read.
TEST_F(MainWindowTest, ActivationReadsTheStandingBeforeItRegistersTheConnection) {
    userOnRecord();
    // The first round finds no row and inserts it, the second finds the one just written; the
    // order of the statements must hold on both paths.
    for (const char* round : {"the row inserted", "the row rewritten"}) {
        SCOPED_TRACE(round);
        platform::testHooks::traceStatements(db(), true);
        window->Activate();
        const QStringList trace = platform::testHooks::statementTrace(db());
        platform::testHooks::traceStatements(db(), false);
        // Each holds the position of the first matching statement, and -1 means none was found.
        qsizetype standing = -1, registry = -1;
        for (qsizetype i = 0; i < trace.size(); ++i) {
            if (standing < 0 && trace[i].contains(QStringLiteral("AMATR_STS_ATIVA"))) standing = i;
            // A SELECT on the registry is passed over, since only the write has to come after the
            // standing. The search minds the case, so it depends on the table's name being spelt
            // this way in the statement.
            if (registry < 0 && trace[i].contains(QStringLiteral("InfoConex")) &&
                !trace[i].trimmed().startsWith(QStringLiteral("SELECT")))
                registry = i;
        }
        // Both positions are checked before they are compared: a standing never read would stay at
        // -1 and pass the "less than" check below.
        ASSERT_GE(standing, 0) << trace.join(u'\n').toStdString();
        ASSERT_GE(registry, 0) << trace.join(u'\n').toStdString();
        EXPECT_LT(standing, registry) << trace.join(u'\n').toStdString();
    }
    EXPECT_EQ(connectionRows(db()), 1);
}

// The registry's table held by another workstation's write beyond the wait, on a full
// disk, or gone: the activation tells nothing and closes nothing, and the next one writes
// the row.
TEST_F(MainWindowTest, ARegistryThatCannotBeWrittenIsToldToNobodyAndWrittenAgainLater) {
    // The window must be on screen for the later check that a failed write did not close it.
    window->show();
    const struct {
        const char* what;
        // Puts the obstacle in place and returns a handle; letting the handle go takes the
        // obstacle away again.
        std::function<std::shared_ptr<void>()> make;
    } cases[] = {
        {"held", [this] { return std::make_shared<testsupport::HeldWrite>(*fresh, "INFOCONEX"); }},
        {"full",
         [this] {
             testsupport::fillDiskFor(db(), "INFOCONEX");
             // The pointer is null but the deleter still runs when the last owner goes, so the
             // handle serves only to call the undo step.
             return std::shared_ptr<void>(
                 nullptr, [this](void*) { testsupport::freeDiskFor(db(), "INFOCONEX"); });
         }},
        {"gone",
         [this] {
             db().execute(QStringLiteral("ALTER TABLE INFOCONEX RENAME TO INFOCONEX_X"));
             return std::shared_ptr<void>(nullptr, [this](void*) {
                 db().execute(QStringLiteral("ALTER TABLE INFOCONEX_X RENAME TO INFOCONEX"));
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the row left by the previous round while the table can still be written. Without
        // this the count of 0 below would find the old row.
        db().execute(QStringLiteral("DELETE FROM INFOCONEX"));
        {
            // Lives to the end of this block, so the first activation meets the obstacle and the
            // second, after the checks, finds the table usable again.
            const std::shared_ptr<void> failing = c.make();
            window->Activate();
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(connectionRows(db()), 0);
        window->Activate();
        EXPECT_EQ(connectionRows(db()), 1);
    }
}

// Which items the user sees for the authorisation rows he holds.
struct VisibilityCase {
    const char* what;
    // Codes handed to authorise(); an empty list lifts the restriction.
    QStringList authorised;
    // Only the names in this list and the next are checked, so an item in neither may be in either
    // state.
    QStringList shown;
    QStringList hidden;
};

// A function's code spells its path: 112 lies under 11, which lies under 1. An item shows only
// when its own code and each one above it are granted. One window goes through all the cases, so
// every activation must also undo what the one before it hid.
TEST_F(MainWindowTest, MenuFollowsTheAuthorisationsDownTheTree) {
    // Gathers the items that carry a code, which are the ones the authorisation rows can hide.
    const QStringList everything = [] {
        QStringList names;
        for (const frame::MenuEntry& e : frame::menuTable())
            if (e.code != 0) names << e.name;
        return names;
    }();
    // In the third case 1 and 112 are granted but 11 is not: mnuTabQV shows, the submenu
    // mnuTabQVUtl stays hidden, and mnuTabQVPer inside it stays hidden although its own code is
    // there.
    const std::vector<VisibilityCase> cases = {
        {"no rows: every item", {}, everything, {}},
        {"a child under a hidden parent",
         {"112"},
         {},
         {"mnuTabQV", "mnuTabQVUtl", "mnuTabQVPer", "mnuMovQV", "mnuConQV"}},
        {"parent without its submenu", {"1", "112"}, {"mnuTabQV"}, {"mnuTabQVUtl", "mnuTabQVPer"}},
        {"the whole way down",
         {"1", "11", "112"},
         {"mnuTabQV", "mnuTabQVUtl", "mnuTabQVPer"},
         {"mnuTabQVFun", "mnuTabQVImp", "mnuMovQV"}},
        {"a sibling of a hidden submenu",
         {"1", "12"},
         {"mnuTabQV", "mnuTabQVImp"},
         {"mnuTabQVUtl", "mnuTabQVImpEmail"}},
        {"third level of the inquiries",
         {"3", "33", "334", "381"},
         {"mnuConQV", "mnuConQvCom", "mnuConQvOrcCC"},
         {"mnuConQvOrcCM", "mnuConQvVal", "mnuConQvTOrcMsv", "mnuConQvOrcFV"}},
    };
    // Items without a code are never hidden.
    const QStringList alwaysShown = {
        "mnuCalculadora", "mnuEml",    "mnuMovEmlEn", "mnuConEMLGer",  "mnuJan",
        "mnuJanCas",      "mnuTabAmb", "mnuAjuda",    "mnuAjudaAjuda", "mnuAjudaSobre",
        "mnuGridConFun",  "mnutvol",   "mnuVolta",    "mnuSai"};
    // A separator shows only between two items shown: none at a menu's top or bottom,
    // never two in a row, whatever the user may not use.
    const auto separatorsBetweenItems = [this] {
        // Each fault is noted as the menu's name and the position among its shown items, so
        // comparing with an empty list prints where the stray separator is.
        QStringList faults;
        // The search goes down through all levels, so submenus are checked as well as the menus of
        // the bar.
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
            if (menu->objectName() == QLatin1String("mnuJanMenu")) continue;
            // Hidden items are dropped first, so that "neighbour" means the one the user sees.
            // With A, separator, hidden item, separator, B, the two separators become adjacent and
            // the second is a fault.
            QList<QAction*> shown;
            for (QAction* a : menu->actions())
                if (a->isVisible()) shown << a;
            for (int i = 0; i < shown.size(); ++i) {
                if (!shown[i]->isSeparator()) continue;
                // The test for position 0 comes first and keeps shown[i - 1] from reaching before
                // the list.
                if (i == 0 || i == shown.size() - 1 || shown[i - 1]->isSeparator())
                    faults << menu->objectName() + u':' + QString::number(i);
            }
        }
        return faults;
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.what);
        authorise(c.authorised);
        window->Activate();
        for (const QString& name : c.shown) {
            EXPECT_TRUE(item(name)->isVisible()) << name.toStdString();
            EXPECT_TRUE(item(name)->isEnabled()) << name.toStdString();
        }
        for (const QString& name : c.hidden) {
            EXPECT_FALSE(item(name)->isVisible()) << name.toStdString();
            EXPECT_FALSE(item(name)->isEnabled()) << name.toStdString();
        }
        for (const QString& name : alwaysShown)
            EXPECT_TRUE(item(name)->isVisible()) << name.toStdString();
        EXPECT_EQ(separatorsBetweenItems(), QStringList());
    }
    // Every item shown: the separators between groups stay.
    authorise({});
    // Lifts the last case's restriction, which shows that separators hidden along with their
    // groups come back.
    window->Activate();
    for (const char* name : {"MNU11", "mnu21", "mnu31", "mnu33", "mnutvol"})
        EXPECT_TRUE(item(name)->isVisible()) << name;
    EXPECT_FALSE(item("mnutempTabQV")->isVisible());  // the last of its menu
}

// A right added between two activations must count at the second one, without a new login.
TEST_F(MainWindowTest, EachActivationReadsTheAuthorisationsAsTheyAreThen) {
    authorise({"1"});
    window->Activate();
    EXPECT_FALSE(item("mnuTabQVImp")->isVisible());
    // The row goes straight into the table, not through authorise(), so the existing row for 1 and
    // the restriction flag stay. Code 12 lies under the granted 1, so one new row is enough to
    // show the item.
    insert(QStringLiteral("AUTORIZAMATQV"), {"CODIGOEMP", "MATRICULA", "FUNCAO"},
           {QStringLiteral("01"), padTo("ADMIN", 15), padTo("12", 8)});
    window->Activate();
    EXPECT_TRUE(item("mnuTabQVImp")->isVisible());
}

// The menus follow the user's standing both ways: withdrawn from another workstation
// (made inactive, taken off the company, a function's right taken away), the next
// activation hides what he may no longer use and tells him once; given it back, the
// next activation shows the menus as they were, without a new login.
TEST_F(MainWindowTest, TheMenusFollowTheStandingBothWaysAtTheNextActivation) {
    userOnRecord();
    authorise({});
    // A second connection, so that each change reaches the database from outside the main window's
    // own session.
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = padTo(QStringLiteral("ADMIN"), 15);
    // Lists the items both visible and enabled, in the order of the menu table, so two results can
    // be compared directly as lists.
    const auto shownItems = [this] {
        QStringList shown;
        for (const frame::MenuEntry& e : frame::menuTable())
            if (item(e.name)->isVisible() && item(e.name)->isEnabled()) shown << e.name;
        return shown;
    };
    window->Activate();
    const QStringList everything = shownItems();
    ASSERT_TRUE(everything.contains(QStringLiteral("mnuEml")));
    ASSERT_TRUE(everything.contains(QStringLiteral("mnuConQvEst")));
    const struct {
        const char* what;
        // Both statements take one parameter, the user's key filled to 15 characters.
        QString withdraw, giveBack;
        // The box expected at the activation after the loss; empty when the loss is not announced,
        // as with a single right.
        QString told;
        QStringList hidden;  // empty: every item that asks a standing
    } losses[] = {
        {"inactive",
         QString::fromLatin1(testsupport::StandingWithdrawals[0].withdraw),
         QString::fromLatin1(testsupport::StandingWithdrawals[0].giveBack),
         common::UserInactiveOpeningMessage,
         {}},
        {"company",
         QString::fromLatin1(testsupport::StandingWithdrawals[1].withdraw),
         QString::fromLatin1(testsupport::StandingWithdrawals[1].giveBack),
         common::CompanyWithdrawnOpeningMessage,
         {}},
        {"right",
         QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE MATRICULA = ? AND FUNCAO = '315     '"),
         QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                        "VALUES ('01', ?, '315     ')"),
         QString(),
         {"mnuConQvEst"}},
    };
    for (const auto& loss : losses) {
        SCOPED_TRACE(loss.what);
        if (loss.hidden.isEmpty()) {
            authorise({});
        } else {
            // Every code is granted by a row of its own, so deleting the one for 315 takes away
            // just that function. For an unrestricted user there would be no row to delete and
            // nothing to lose.
            QStringList codes;
            for (const frame::MenuEntry& e : frame::menuTable())
                if (e.code != 0) codes << QString::number(e.code);
            authorise(codes);
        }
        window->Activate();
        // Every round must start from the full menus, or a loss left over from the round before
        // would be taken for this one's. It also shows that holding every code gives the same
        // menus as having no restriction.
        ASSERT_EQ(shownItems(), everything);

        admin->execute(loss.withdraw, {user});
        dialogs->clear();
        // The message is scripted before the activation that raises it; allAnswered() then
        // confirms that it came.
        if (!loss.told.isEmpty()) dialogs->expectMessage(MsgAnswer::Ok, loss.told);
        window->Activate();
        EXPECT_TRUE(dialogs->allAnswered());
        const QStringList reduced = shownItems();
        if (loss.hidden.isEmpty()) {
            // mnuEml carries no code and stays visible whatever rows are missing, yet it goes when
            // the standing itself is lost. In the last case, where only a right is gone, it must
            // remain.
            EXPECT_FALSE(reduced.contains(QStringLiteral("mnuEml")));
            EXPECT_FALSE(reduced.contains(QStringLiteral("mnuConQvEst")));
        } else {
            for (const QString& name : loss.hidden) EXPECT_FALSE(reduced.contains(name));
            EXPECT_TRUE(reduced.contains(QStringLiteral("mnuEml")));
        }
        EXPECT_LT(reduced.size(), everything.size());

        admin->execute(loss.giveBack, {user});
        // Empties the list so that the check at the end of the round sees only boxes raised by
        // giving the standing back.
        dialogs->clear();
        window->Activate();
        EXPECT_EQ(shownItems(), everything);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
    }
}

// The menu hides a function the user may not use; asked for it all the same, the main
// window opens nothing, and opens it once the right is granted.
TEST_F(MainWindowTest, AFunctionOpensOnlyForAUserWhoMayUseIt) {
    registerTestWindow(QStringLiteral("frmConQvEst"));
    windowsMade = 0;
    window->show();
    // Grants the levels above the function and one beside it but not 315 itself, so it is the
    // function's own code that decides.
    authorise({"3", "31", "314"});
    window->Activate();
    EXPECT_FALSE(item("mnuConQvEst")->isVisible());
    // Asks the window directly, past the disabled menu item, so the refusal has to come from the
    // function's own check of the right.
    window->OpenFunction(QStringLiteral("mnuConQvEst"));
    EXPECT_EQ(window->openWindow(QStringLiteral("frmConQvEst")), nullptr);
    EXPECT_FALSE(item("mnuConQvEst")->isChecked());
    EXPECT_EQ(windowsMade, 0);
    EXPECT_FALSE(common::session().may(item("mnuConQvEst")->data().toInt()));

    // The item's data holds the function's code, so the test grants exactly the right that the
    // menu asks for.
    authorise({"3", "31", "314", QString::number(item("mnuConQvEst")->data().toInt())});
    window->Activate();
    window->OpenFunction(QStringLiteral("mnuConQvEst"));
    EXPECT_NE(window->openWindow(QStringLiteral("frmConQvEst")), nullptr);
    EXPECT_EQ(windowsMade, 1);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// The rights cannot be read: the user is told once, the functions stay hidden, and
// nothing closes (the main window, its children and what is typed in them stay); the
// activations that follow (the box's own closing among them) tell it no more, and the
// first that reads the rights again shows the menus.
TEST_F(MainWindowTest, FailedAuthorisationReadIsToldOnceAndClosesNothing) {
    registerTestWindow(QStringLiteral("frmConQvEst"));
    // The right is granted and the window opened while the table can still be read, so there is an
    // open child that the failed read could wrongly close.
    authorise({"3", "31", "314", QString::number(item("mnuConQvEst")->data().toInt())});
    window->show();
    window->Activate();
    window->OpenFunction(QStringLiteral("mnuConQvEst"));
    ASSERT_NE(window->openWindow(QStringLiteral("frmConQvEst")), nullptr);
    // Under another name the table cannot be found, so reading the rights fails while the rest of
    // the database goes on working.
    db().execute(QStringLiteral("ALTER TABLE AUTORIZAMATQV RENAME TO AUTORIZAMATQV_X"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Erro verificando permissão de acesso a funções."));
    window->Activate();
    // The second activation fails in the same way but must stay silent: one box is scripted, and
    // the count below allows only one.
    window->Activate();
    settle();
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_NE(window->openWindow(QStringLiteral("frmConQvEst")), nullptr);
    EXPECT_FALSE(item("mnuConQvEst")->isVisible());
    // The connection row is still there, and still single, after two activations that could not
    // read the rights.
    EXPECT_EQ(connectionRows(db()), 1);

    db().execute(QStringLiteral("ALTER TABLE AUTORIZAMATQV_X RENAME TO AUTORIZAMATQV"));
    window->Activate();
    EXPECT_TRUE(item("mnuConQvEst")->isVisible());
    EXPECT_EQ(dialogs->messages().size(), 1u);
}

// No test here registers a window for this item. Registering one could break this test, as nothing
// here takes a registration back.
TEST_F(MainWindowTest, FunctionWithoutItsWindowIsNotAvailable) {
    dialogs->expectMessage(MsgAnswer::Ok, frame::FunctionNotAvailableMessage);
    click(QStringLiteral("mnuConQvOrcCM"));
    EXPECT_FALSE(item("mnuConQvOrcCM")->isChecked());
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

// Follows two functions from the menu to their windows and back: each opens a single window,
// choosing it again brings that window forward, and the mark goes whichever way the window is
// closed.
TEST_F(MainWindowTest, FunctionOpensOnceAndItsMarkFollowsTheWindow) {
    registerTestWindow(QStringLiteral("frmConQvEst"));
    windowsMade = 0;
    window->show();
    click(QStringLiteral("mnuConQvEst"));
    QWidget* opened = window->openWindow(QStringLiteral("frmConQvEst"));
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(item("mnuConQvEst")->isChecked());

    // A second open brings the same window to the front.
    registerTestWindow(QStringLiteral("frmConQvFop"));
    click(QStringLiteral("mnuConQvFop"));
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(),
              window->openWindow(QStringLiteral("frmConQvFop")));
    click(QStringLiteral("mnuConQvEst"));
    // Three clicks but two windows: the second click on mnuConQvEst found its window open and did
    // not call the factory.
    EXPECT_EQ(windowsMade, 2);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 2);
    EXPECT_EQ(window->mdiArea()->activeSubWindow()->widget(), opened);
    EXPECT_TRUE(item("mnuConQvEst")->isChecked());

    // "&Janela" lists the open windows, the active one marked.
    QMenu* janela = window->findChild<QMenu*>(QStringLiteral("mnuJanMenu"));
    ASSERT_NE(janela, nullptr);
    // Sent by hand, this has the menu refresh its list without opening a popup that would wait for
    // the user.
    emit janela->aboutToShow();
    QStringList listed;
    // Keeps only the numbered entries of the test windows and passes over the menu's fixed items.
    // The "*" is the test's own sign for a checked entry.
    for (QAction* a : janela->actions())
        if (a->text().startsWith(u'&') && a->text().contains(QStringLiteral("frmConQv")))
            listed << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
    EXPECT_EQ(listed,
              (QStringList{QStringLiteral("&1 frmConQvEst*"), QStringLiteral("&2 frmConQvFop")}));

    // Closing the window itself, or its frame, clears the mark.
    opened->close();
    // The closed window leaves in later events, so the mark and the list of children are read
    // after settle().
    settle();
    EXPECT_FALSE(item("mnuConQvEst")->isChecked());
    EXPECT_EQ(window->openWindow(QStringLiteral("frmConQvEst")), nullptr);
    EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
    // Here the frame around the window is closed, not the window inside it; both ways must clear
    // the mark.
    window->mdiArea()->activeSubWindow()->close();
    settle();
    EXPECT_FALSE(item("mnuConQvFop")->isChecked());
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
}

// Switches the arrangement setting between two rounds on the same window, which shows that it is
// looked up when a child opens and not once at the start.
TEST_F(MainWindowTest, ChildrenOpenAtTheTopLeftOrCascaded) {
    registerTestWindow(QStringLiteral("frmConQvTOrcMsv"));
    registerTestWindow(QStringLiteral("frmConQvTOrcEstq"));
    window->resize(1000, 700);
    window->show();

    common::ctx().autoArrangeWindows = QStringLiteral("N");
    click(QStringLiteral("mnuConQvTOrcMsv"));
    click(QStringLiteral("mnuConQvTOrcEstq"));
    for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // A window moved by the user goes back to the corner when its item is chosen again.
    QMdiSubWindow* moved = window->mdiArea()->subWindowList().first();
    // The list is in order of creation, so its first entry is the window of mnuConQvTOrcMsv, whose
    // item is chosen again next.
    moved->move(120, 80);
    click(QStringLiteral("mnuConQvTOrcMsv"));
    EXPECT_EQ(moved->pos(), QPoint(0, 0));

    // The first round's children must be gone, or the clicks below would bring them forward
    // instead of opening new ones.
    window->mdiArea()->closeAllSubWindows();
    settle();
    common::ctx().autoArrangeWindows = QStringLiteral("S");
    click(QStringLiteral("mnuConQvTOrcMsv"));
    click(QStringLiteral("mnuConQvTOrcEstq"));
    const QList<QMdiSubWindow*> subs = window->mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    // Only that the two positions differ is checked; the size of the cascade's step is left free.
    EXPECT_NE(subs[0]->pos(), subs[1]->pos());
}

// A module of eight blanks counts as none, the same as an empty one. The item stays visible in all
// three cases and only its enabled state changes.
TEST_F(MainWindowTest, VoltaIsEnabledOnlyWithACallingModule) {
    const std::vector<std::pair<QString, bool>> cases = {{QString(), false},
                                                         {QStringLiteral("        "), false},
                                                         {QStringLiteral("MENU    "), true}};
    for (const auto& [module, enabled] : cases) {
        SCOPED_TRACE(module.toStdString());
        common::ctx().callingModule = module;
        window->Activate();
        EXPECT_TRUE(item("mnuVolta")->isVisible());
        EXPECT_EQ(item("mnuVolta")->isEnabled(), enabled);
    }
}

// Pins the line's layout, which a reader can only cut by position: 60 + 15 + 2 + 15 + 15 + 1 + 8 =
// 116 characters. The fields start at 0, 60, 75, 77, 92, 107 and 108, so changing one width moves
// everything after it. It needs neither window nor database.
TEST(ReturnCommandLine, FixedColumnsWithTheConnectStringScrambled) {
    common::UserContext c;
    c.connectString = QStringLiteral("DSN=ERP;UID=custo;PWD=segredo");
    c.configFileName = QStringLiteral("CONEXAO_PRODUCAO.INI");  // 20: cut to 15
    // One digit here becomes "01" in the line, since the field is two characters wide.
    c.companyCode = QStringLiteral("1");
    c.userMatricula = padTo("JOAO", 15);
    c.dbKind = QStringLiteral("ORACLE");
    c.decimalSeparator = QStringLiteral(",");
    c.callingModule = QStringLiteral("MENU");
    const QString line = frame::ReturnCommandLine(c);
    ASSERT_EQ(line.size(), 116);
    EXPECT_FALSE(line.contains(QStringLiteral("segredo")));
    // Unscrambling gives the string back filled with blanks to 60, so whoever reads the field has
    // to trim it.
    EXPECT_EQ(common::ScrambleText(line.left(60), 60, common::kUnscramble),
              padTo(c.connectString, 60));
    EXPECT_EQ(line.mid(60, 15), QStringLiteral("CONEXAO_PRODUCA"));
    EXPECT_EQ(line.mid(75, 2), QStringLiteral("01"));
    EXPECT_EQ(line.mid(77, 15), padTo("JOAO", 15));
    EXPECT_EQ(line.mid(92, 15), padTo("ORACLE", 15));
    EXPECT_EQ(line.mid(107, 1), QStringLiteral(","));
    EXPECT_EQ(line.mid(108, 8), QStringLiteral("MENU    "));
}

// A small shell script takes the place of the suite's menu program and writes down the argument it
// is given. The test then compares that with the line built from the same context, after checking
// that the session has ended on this side.
TEST_F(MainWindowTest, VoltaOnADirectStartHandsOverToTheSuiteMenuAndEnds) {
    QTemporaryDir dir;
    const QString received = dir.filePath(QStringLiteral("line.txt"));
    const QString script = dir.filePath(QStringLiteral("zuzid"));
    {
        // The inner block closes the file, so the script is complete on disk and no longer open
        // for writing when it is started.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // printf without a newline leaves exactly the argument in the file, so the comparison
        // below needs no trimming.
        f.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\n").arg(received).toUtf8());
    }
    // Without the owner's execute permission the script could not be started as a program.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ScopedSetting menuProgram("CUSTO_ORCADO_SUITE_MENU_COMMAND", script.toUtf8());

    window->Activate();
    window->show();
    click(QStringLiteral("mnuVolta"));

    EXPECT_FALSE(common::session().hasDatabase());
    EXPECT_FALSE(window->isVisible());
    // The session has given up its database, so the row is counted over a new connection.
    EXPECT_EQ(connectionRows(*fresh->connect()), 0);
    // The script runs as a separate process, so its output can appear some time after the click
    // has returned.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(received), 5000);
    QFile f(received);
    // The shell creates the file empty before printf fills it, so its existence alone is not
    // enough. The line has 116 characters and in UTF-8 takes at least that many bytes.
    QTRY_VERIFY_WITH_TIMEOUT(f.size() >= 116, 5000);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), frame::ReturnCommandLine(common::ctx()));
}

// Without the suite's menu program to hand the session to, "Volta" says so once,
// naming the setting, and the session goes on as it was: the database open, the
// connection registered, the children still there. The window taking the activation
// back afterwards tells nothing more.
TEST_F(MainWindowTest, VoltaWithoutTheMenuProgramSaysSoOnceAndTheSessionStays) {
    const struct {
        const char* what;
        // Without a value the variable is not set at all, which is a different case from one
        // naming a program that does not exist.
        std::optional<QByteArray> command;
        const char* message;
    } cases[] = {
        {"not configured", std::nullopt,
         "O programa do menu do sistema não está configurado (suite_menu_command)"},
        {"configured but missing", QByteArray("/nonexistent/zuzid"),
         "O programa do menu do sistema não foi encontrado: /nonexistent/zuzid"},
    };
    registerTestWindow(QStringLiteral("frmConQvIteso"));
    window->Activate();
    window->show();
    click(QStringLiteral("mnuConQvIteso"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one round, so the variable is gone again before the next case or test.
        std::optional<ScopedSetting> menuProgram;
        if (c.command) menuProgram.emplace("CUSTO_ORCADO_SUITE_MENU_COMMAND", *c.command);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(QStringLiteral("mnuVolta"));
        settle();
        // Stands for the window taking the focus back once the box is closed; the count below
        // shows that this adds no second message.
        window->Activate();
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('|').toStdString();
        // In the second case the expected text above does not contain the setting's name, so this
        // check requires the box to give it besides the path.
        EXPECT_TRUE(dialogs->messages()[0].text.contains(QStringLiteral("suite_menu_command")));
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(common::session().hasDatabase());
        EXPECT_EQ(window->mdiArea()->subWindowList().size(), 1);
        EXPECT_EQ(connectionRows(db()), 1);
    }
}

// The user who leaves takes his connection row with him; the window coming back to the
// front writes it again.
TEST_F(MainWindowTest, VoltaAfterALoginByHandClosesTheChildrenAndKeepsTheSession) {
    // With this value "Volta" closes the children but keeps the database open, whereas with "MENU"
    // it hands over to the suite's menu and ends the session.
    common::ctx().callingModule = frame::LoginCallingModule;
    registerTestWindow(QStringLiteral("frmConQvIteso"));
    window->Activate();
    window->show();
    click(QStringLiteral("mnuConQvIteso"));
    ASSERT_EQ(window->mdiArea()->subWindowList().size(), 1);

    click(QStringLiteral("mnuVolta"));
    // Counted before settle(): the row is gone by the time the click returns, while the children
    // are checked only after their closing has been worked off.
    EXPECT_EQ(connectionRows(db()), 0);
    settle();
    EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(item("mnuConQvIteso")->isChecked());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(common::session().hasDatabase());
    // Without a login window here, the window comes back to the front at once.
    window->Activate();
    EXPECT_EQ(connectionRows(db()), 1);
}

// No help documents are shipped: "? › Ajuda" and F1 in a function's window (the help
// the main window hands the windows) say so and name the folder they look in.
TEST_F(MainWindowTest, AjudaAndF1WithoutHelpInstalledSayWhereTheyLook) {
    const QString expected = QDir(QCoreApplication::applicationDirPath()).filePath("HELP");
    // The test holds only while no HELP folder lies beside the test program; if one does, it stops
    // here and not at a puzzling missing box.
    ASSERT_FALSE(QFileInfo::exists(expected));
    const QString told = QStringLiteral(
                             "Nenhum documento de ajuda está instalado. O programa procura os "
                             "documentos de ajuda na pasta: ") +
                         QDir::toNativeSeparators(expected);
    window->Activate();
    window->show();
    dialogs->expectMessage(MsgAnswer::Ok, told);
    click(QStringLiteral("mnuAjudaAjuda"));
    // Calling an empty function object would throw, so the test stops here if the main window has
    // not supplied the help.
    ASSERT_TRUE(common::session().showHelp);
    dialogs->expectMessage(MsgAnswer::Ok, told);
    // A window's request with a number gets the same answer as the menu item, since the folder
    // itself is missing.
    common::session().showHelp(311);
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(dialogs->messages()[0].text, told);
    EXPECT_EQ(dialogs->messages()[1].text, told);
}

// The click does not return while the modal window is open, so the closing has to be arranged
// beforehand.
TEST_F(MainWindowTest, SobreOpensTheAboutWindowModally) {
    QString shown;
    // With a delay of 0 this runs as soon as events are handled, which happens inside the modal
    // window's own loop. If no modal window is up, the name stays empty and the final check fails.
    // Holding it by reference works because the click returns before the variable goes.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = modal->objectName();
            modal->close();
        }
    });
    click(QStringLiteral("mnuAjudaSobre"));
    EXPECT_EQ(shown, QStringLiteral("frmSobre"));
}

// The box must name the main window as the one asking, even when another window was opened and
// closed just before, and must also give the command that would not start.
TEST_F(MainWindowTest, CalculatorThatWillNotStartIsReported) {
    ScopedSetting calculator("CUSTO_ORCADO_CALCULATOR_COMMAND", "/nonexistent/calc");
    // As the user met it: the screen parameters opened and closed first.
    window->show();
    click(QStringLiteral("mnuTabAmb"));
    ASSERT_NE(window->openWindow(QStringLiteral("frmTabAmb")), nullptr);
    window->openWindow(QStringLiteral("frmTabAmb"))->close();
    settle();
    // The other window must really be gone, so that its name could reach the box only as a
    // leftover.
    ASSERT_EQ(window->openWindow(QStringLiteral("frmTabAmb")), nullptr);

    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Erro na Instalação do Aplicativo"));
    click(QStringLiteral("mnuCalculadora"));
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // The box names the window that asked for the calculator.
    const QString text = dialogs->messages().front().text;
    EXPECT_TRUE(text.contains(QStringLiteral("  (Programa : mdiMain)\r"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("frmTabAmb"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("/nonexistent/calc"))) << text.toStdString();
}

// A function's item shows no box while its window is closed, and a mark while it
// is open.
TEST_F(MainWindowTest, FunctionItemsAreMarkedOnlyWhileTheirWindowIsOpen) {
    // No function has been opened yet, so no item may be checkable: an unchecked but checkable
    // item would already show an empty box.
    for (const frame::MenuEntry& entry : frame::menuTable()) {
        if (entry.kind == frame::MenuKind::Separator) continue;
        EXPECT_FALSE(item(entry.name)->isCheckable()) << entry.name.toStdString();
    }
    registerTestWindow(QStringLiteral("frmConQvCoC"));
    window->show();
    click(QStringLiteral("mnuConQvCoC"));
    ASSERT_NE(window->openWindow(QStringLiteral("frmConQvCoC")), nullptr);
    EXPECT_TRUE(item("mnuConQvCoC")->isCheckable());
    EXPECT_TRUE(item("mnuConQvCoC")->isChecked());
    // Opening one function leaves the item of another as it was.
    EXPECT_FALSE(item("mnuConQvCoF")->isCheckable());

    window->openWindow(QStringLiteral("frmConQvCoC"))->close();
    settle();
    EXPECT_FALSE(item("mnuConQvCoC")->isCheckable());
    EXPECT_FALSE(item("mnuConQvCoC")->isChecked());

    // A function this build lacks gets no mark either.
    dialogs->expectMessage(MsgAnswer::Ok, frame::FunctionNotAvailableMessage);
    // The mark depends on a window having opened, not on the click, so a refused function must
    // leave its item uncheckable.
    click(QStringLiteral("mnuConQvOrcCP"));
    EXPECT_FALSE(item("mnuConQvOrcCP")->isCheckable());
}

}  // namespace
