// Every window of the registry meeting a database that can no longer be read (the
// server's connections cut; the SQLite file gone, what was open of it unreadable):
// every button, every F-key of every field, every look-up and every entry the window
// adds to the "Janela" menu gives at most one box, nothing escapes to the program's
// last guard, the window stays open until its own way out, and "Sair" ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "all_windows.h"
#include "budget_tables/item_budget_window.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/guarded_application.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/failing_writes.h"
#include "support/test_database.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

using testsupport::settle;

class DeadDatabase : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        app::RegisterAllWindows();
        // The look-ups answer as cancelled, and count their openings.
        common::pickers().pickList = [this](QWidget*) {
            ++listsOpened;
            return std::optional<QString>();
        };
        common::pickers().applicationList = [this](QWidget*) {
            ++listsOpened;
            return std::optional<QString>();
        };
        common::pickers().itemSearch = [this](QWidget*,
                                              const std::vector<common::ItemSearchTick>&) {
            ++listsOpened;
            return std::optional<QString>();
        };
        common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
    }
    void TearDown() override {
        main.reset();
        settle();
        common::resetPickers();
        DatabaseTest::TearDown();
    }
    // A main window of its own, shown and the active one, no box told yet; every box
    // answered, unless the test answers them itself.
    void showMain(bool acceptAll = true) {
        dialogs->clear();
        if (acceptAll) dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }

    // A database of its own for each window, with what the windows need to open: the
    // company's unit and cost parameters, the user's address and standing.
    void renewDatabase() {
        main.reset();
        settle();
        common::session().closeDatabase();
        fresh = std::make_unique<testsupport::FreshDatabase>();
        common::ctx().dbKind = fresh->kind();
        common::ctx().connectString = fresh->connectString();
        common::session().setDatabase(fresh->connect());
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_EMAIL", "AMATR_STS_ATIVA"},
               {common::padTo(QStringLiteral("ADMIN"), 15), "Administrador", "admin@metalex.com",
                "S"});
        insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
               {"01", "01      ", "R$", "US$", "EUR"});
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", "01      ", "001", "MAP"});
        userOnRecord();
    }

    // The database is lost: on the server every connection to it is cut; the SQLite
    // file is gone, and what the session has open of it can be neither read nor
    // written. Every statement of the session fails from then on.
    void killDatabase() {
        if (testsupport::onPostgres()) {
            testsupport::terminateConnections(*fresh);
            return;
        }
        // The reads the session keeps prepared let go of the file as they would between
        // actions, and another workstation writes: what the session kept of the file is
        // stale, to be read again.
        const QString path = QFileInfo(fresh->connectString()).canonicalFilePath();
        for (const QString& name : QSqlDatabase::connectionNames()) {
            const QSqlDatabase c = QSqlDatabase::database(name, false);
            if (!c.isOpen() || QFileInfo(c.databaseName()).canonicalFilePath() != path) continue;
            auto* handle = *static_cast<sqlite3* const*>(c.driver()->handle().constData());
            for (sqlite3_stmt* s = sqlite3_next_stmt(handle, nullptr); s;
                 s = sqlite3_next_stmt(handle, s))
                sqlite3_reset(s);
            sqlite3_db_release_memory(handle);
        }
        fresh->connect()->execute(QStringLiteral("UPDATE GRLAPCST SET MOEDA_CUSTO3 = 'EUR'"));
        // The descriptors of the file and its log, the session's and its readers' (a
        // descriptor's link names a regular file as a file, not as a system entry).
        const auto openOfTheFile = [&path] {
            std::vector<int> open;
            for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd"))
                                           .entryInfoList(QDir::AllEntries | QDir::System)) {
                const QString target = fd.symLinkTarget();
                if (target == path || target == path + QStringLiteral("-wal"))
                    open.push_back(fd.fileName().toInt());
            }
            return open;
        };
        // Each reads as a folder: a read and a write of it fail. The file, its log and
        // its index are removed, so that nothing opens them again (their permissions
        // would not keep out a test run as root).
        const std::vector<int> descriptors = openOfTheFile();
        ASSERT_FALSE(descriptors.empty()) << "the session has nothing open of the file";
        const int unreadable = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                      O_RDONLY | O_DIRECTORY);
        ASSERT_GE(unreadable, 0);
        for (const int fd : descriptors) ASSERT_GE(::dup2(unreadable, fd), 0);
        ::close(unreadable);
        ASSERT_TRUE(openOfTheFile().empty());
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(path + suffix);
        // Dead: the session reads and writes nothing, and the file opens no more.
        EXPECT_THROW(db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR")), std::exception);
        EXPECT_THROW(db().execute(QStringLiteral("DELETE FROM GRLAMATR WHERE 1 = 0")),
                     std::exception);
        EXPECT_THROW(fresh->connect(), std::exception);
    }

    std::unique_ptr<frame::mdiMain> main;
    int listsOpened = 0;
};

// Whatever modal window an action leaves open (none should) is closed, so that one
// fault does not hang the run.
class ModalCloser {
  public:
    ModalCloser() {
        timer_.setInterval(200);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ++closed_;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    int closed() const { return closed_; }

  private:
    QTimer timer_;
    int closed_ = 0;
};

// The keys a user may press in a field, F1 (the help viewer) aside.
const int FunctionKeys[] = {Qt::Key_F2,  Qt::Key_F3,  Qt::Key_F4, Qt::Key_F5,
                            Qt::Key_F6,  Qt::Key_F7,  Qt::Key_F8, Qt::Key_F9,
                            Qt::Key_F10, Qt::Key_F11, Qt::Key_F12};

// The windows are shared out among the tests by their place in the registry.
constexpr int Shares = 6;

class EveryWindowOnADeadDatabase : public DeadDatabase,
                                   public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EveryWindowOnADeadDatabase, EachActionTellsAtMostOnceAndTheProgramStaysUntilSair) {
    const std::vector<common::RegisteredWindow> registry = common::RegisteredWindows();
    QStringList wrong;
    int actions = 0;
    int failuresTold = 0;
    int windows = 0;
    for (size_t index = GetParam(); index < registry.size(); index += Shares) {
        const QString form = registry[index].formName;
        SCOPED_TRACE(form.toStdString());
        renewDatabase();
        ASSERT_NO_FATAL_FAILURE(showMain());
        frametest::openFunctionOf(*main, form);
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(window) << dialogs->messageTexts().join(u'|').toStdString();
        settle();
        // A window that ends itself for want of data the test's database does not hold
        // has nothing to press.
        if (!window) continue;
        ++windows;
        // What the user can press, as the window opened.
        std::vector<QPointer<QAbstractButton>> buttons;
        std::vector<QPointer<QWidget>> fields;
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (b != window->cmdFim) buttons.emplace_back(b);
            } else if (w->focusPolicy() != Qt::NoFocus &&
                       (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                        qobject_cast<QPlainTextEdit*>(w)) &&
                       !qobject_cast<QComboBox*>(w->parentWidget())) {
                fields.emplace_back(w);
            }
        }
        dialogs->clear();
        killDatabase();

        ModalCloser modals;
        const auto act = [&](const QString& what, const std::function<void()>& action,
                             bool closes = false) {
            const int caught = common::GuardedApplication::failuresCaught();
            const int modalsBefore = modals.closed();
            dialogs->clear();
            action();
            settle();
            ++actions;
            const QStringList told = dialogs->messageTexts();
            if (!told.filter(QStringLiteral("(Programa :")).isEmpty()) ++failuresTold;
            QStringList faults;
            if (told.size() > 1) faults << QStringLiteral("%1 boxes").arg(told.size());
            if (common::GuardedApplication::failuresCaught() != caught)
                faults << QStringLiteral("a failure escaped its handler");
            if (modals.closed() != modalsBefore) faults << QStringLiteral("a dialog stayed open");
            if (!closes && !window) faults << QStringLiteral("the window closed");
            if (!closes && !main->isVisible()) faults << QStringLiteral("the program ended");
            if (!faults.isEmpty())
                wrong << QStringLiteral("%1 %2: %3 (%4)")
                             .arg(form, what, faults.join(QStringLiteral(", ")),
                                  told.join(u'/').replace(u'\r', u' '));
        };

        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!window || !main->isVisible()) break;
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            act(button->objectName(), [&] { QTest::mouseClick(button, Qt::LeftButton); });
        }
        for (const QPointer<QWidget>& field : fields) {
            for (const int key : FunctionKeys) {
                if (!window || !main->isVisible()) break;
                if (!field || !field->isVisible() || !field->isEnabled()) break;
                field->setFocus();
                act(field->objectName() + QStringLiteral(" F%1").arg(key - Qt::Key_F1 + 1),
                    [&] { QTest::keyClick(field, static_cast<Qt::Key>(key)); });
            }
        }
        // The entries the open windows add to the "Janela" menu.
        if (QMenu* janela = main->menuItem(QStringLiteral("mnuJan"))
                                ? main->menuItem(QStringLiteral("mnuJan"))->menu()
                                : nullptr) {
            emit janela->aboutToShow();
            for (QAction* entry : janela->actions()) {
                if (!window || !main->isVisible()) break;
                if (entry->isSeparator() || entry->menu() || !entry->isCheckable()) continue;
                act(entry->text(), [&] { entry->trigger(); });
            }
        }
        if (window && main->isVisible())
            act(
                QStringLiteral("cmdFim"),
                [&] { QTest::mouseClick(window->cmdFim, Qt::LeftButton); }, true);
        if (main->isVisible())
            act(
                QStringLiteral("Sair"),
                [&] { main->menuItem(QStringLiteral("mnuSai"))->trigger(); }, true);
        if (main->isVisible()) wrong << form + QStringLiteral(": \"Sair\" left the program open");
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(windows, 5);
    EXPECT_GE(actions, 5 * windows);
    // The database is dead indeed: the windows' reads and writes fail and say so.
    EXPECT_GE(failuresTold, 2 * windows);
}

INSTANTIATE_TEST_SUITE_P(Share, EveryWindowOnADeadDatabase, ::testing::Range(0, Shares));

namespace {

// A window with a handler of its own that runs outside the handler policy.
class UnguardedWindow : public common::ChildWindow {
  public:
    UnguardedWindow() : ChildWindow(QStringLiteral("frmSemGuarda"), 0) {
        setCaption(QStringLiteral("Sem guarda"));
        auto* layout = new QVBoxLayout(this);
        box = new QLineEdit(this);
        layout->addWidget(box);
        button = new QPushButton(QStringLiteral("&Ler"), this);
        layout->addWidget(button);
        connect(button, &QPushButton::clicked, this,
                [] { throw std::runtime_error("leitura interrompida"); });
    }
    QLineEdit* box;
    QPushButton* button;
};

#if defined(__SANITIZE_ADDRESS__)
// A guarded pointer to an object shares a count Qt makes once for the object, maybe long
// before (the button's accessible interface guards it when the button gets its text). The
// references the click's unwound frames took to the counts of the button and the window
// are never given back, so those counts are never freed: they alone are not counted.
void IgnoreCountsKeptByTheUnwoundFrames(std::initializer_list<const QObject*> guarded) {
    for (const QObject* object : guarded) {
        if (!object) continue;
        auto* count = QtSharedPointer::ExternalRefCountData::getAndRef(object);
        __lsan_ignore_object(count);
        count->weakref.deref();  // the reference just taken; the object keeps its own
    }
}
#endif

}  // namespace

// What still escapes a handler (a click, a timer) reaches the program's last guard: one
// box naming the window, which stays open with what was typed, and the program goes on.
TEST_F(DeadDatabase, WhatEscapesAHandlerIsToldOnceAndTheProgramGoesOn) {
    dialogs->acceptAllMessages();
    UnguardedWindow window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClicks(window.box, QStringLiteral("ABC"));
    const struct Case {
        const char* what;
        std::function<void()> act;
        QString names;
    } cases[] = {
        {"a click",
         [&] {
#if defined(__SANITIZE_ADDRESS__)
             // The click's failure unwinds through Qt's delivery of the event, whose
             // frames keep no cleanup: the copy of the event and the guarded pointers
             // they held, to the window's own, are never given back. That is the last
             // guard's price, not a leak of the program's, so none is counted while the
             // click is delivered, nor the shared counts of what they guarded, made
             // before it; the timers' failures, through the same guard, count.
             __lsan::ScopedDisabler lostWithTheUnwoundFrames;
#endif
             QTest::mouseClick(window.button, Qt::LeftButton);
#if defined(__SANITIZE_ADDRESS__)
             IgnoreCountsKeptByTheUnwoundFrames({window.button, &window, window.windowHandle()});
#endif
         },
         QStringLiteral("frmSemGuarda")},
        {"a timer of the window",
         [&] {
             QTimer::singleShot(0, &window,
                                [] { throw std::runtime_error("leitura interrompida"); });
             settle();
         },
         QStringLiteral("frmSemGuarda")},
        {"a timer of no window",
         [&] {
             common::ctx().currentFormName = QStringLiteral("frmOutra");
             QTimer::singleShot(0, qApp, [] { throw 42; });
             settle();
         },
         QStringLiteral("frmOutra")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->clear();
        const int caught = common::GuardedApplication::failuresCaught();
        c.act();
        settle();
        EXPECT_EQ(common::GuardedApplication::failuresCaught(), caught + 1);
        const QStringList told = dialogs->messageTexts();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("(Programa : %1)").arg(c.names)))
            << told[0].toStdString();
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.box->text(), QStringLiteral("ABC"));
    }
}

// "Para", "Cc" or "Cco" of a message being written, the connection gone: the address
// book tells once and opens not, and the message stays as typed, to be sent later.
TEST_F(DeadDatabase, TheAddressBookOnADeadDatabaseTellsOnceAndTheMessageStays) {
    for (const char* button : {"cmdPara", "cmdCC", "cmdCCo"}) {
        SCOPED_TRACE(button);
        renewDatabase();
        ASSERT_NO_FATAL_FAILURE(showMain());
        main->OpenFunction(QStringLiteral("mnuMovEmlEn"));
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(QStringLiteral("frmMovEMLEn")));
        ASSERT_TRUE(window);
        settle();
        auto* to = window->findChild<QLineEdit*>(QStringLiteral("txtPara"));
        auto* body = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMensagem"));
        ASSERT_TRUE(to && body);
        QTest::keyClicks(to, QStringLiteral("ana@metalex.com;jo@metalex.com.br"));
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("Segue o custo de 1/3 do lote."));
        ASSERT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();

        auto* opener = window->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(opener && opener->isEnabled());

        killDatabase();
        const int caught = common::GuardedApplication::failuresCaught();
        QTest::mouseClick(opener, Qt::LeftButton);
        settle();
        EXPECT_EQ(common::GuardedApplication::failuresCaught(), caught);
        const QStringList told = dialogs->messageTexts();
        ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("(Programa : frmMovEMLCx)")) ||
                    told[0].contains(QStringLiteral("(Programa : frmMovEMLEn)")))
            << told[0].toStdString();
        ASSERT_TRUE(window) << "the window closed";
        EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1) << "the address book opened";
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(to->text(), QStringLiteral("ana@metalex.com;jo@metalex.com.br"));
        EXPECT_EQ(body->toPlainText(), QStringLiteral("Segue o custo de 1/3 do lote."));

        // Leaving, he is asked once about the message not sent, and goes (the SQLite
        // file unreadable, the clean-up's own failure told once more).
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Yes);
        main->menuItem(QStringLiteral("mnuSai"))->trigger();
        settle();
        const QStringList leaving = dialogs->messageTexts();
        EXPECT_TRUE(leaving.value(0).startsWith(QStringLiteral("Há digitação ainda não gravada")))
            << leaving.join(u'|').toStdString();
        EXPECT_LE(leaving.size(), testsupport::onPostgres() ? 1 : 2)
            << leaving.join(u'|').toStdString();
        EXPECT_FALSE(main->isVisible()) << "\"Sair\" left the program open";
    }
}

// ----- Every route that used to end the program on a failure

namespace {

// How the database fails a route's table.
enum class Breakage {
    HeldWrite,  // another workstation's write holds it beyond the wait
    FullDisk,   // its writes fail as a full disk fails them
    TableGone,  // it is no longer there
};

const char* nameOf(Breakage b) {
    switch (b) {
        case Breakage::HeldWrite:
            return "held by another workstation's write";
        case Breakage::FullDisk:
            return "a full disk";
        case Breakage::TableGone:
            return "the table gone";
    }
    return "";
}

// A route of the program that ended it on a failure, the table that fails it, and what
// the user does to take it.
struct Route {
    const char* what;
    QString table;
    QStringList fullOn;  // the writes a full disk fails
    std::vector<Breakage> breakages;
    // What the user does before the database fails (a window opened, values typed).
    std::function<void()> prepare;
    std::function<void()> act;
    // The window the error box names; empty: no box at all.
    QString names;
    // Whether the route only reads the table: what fails its writes leaves it alone.
    bool readsOnly;
    // What must hold afterwards, the database whole again.
    std::function<void(Breakage)> check;
};

class EveryRouteThatClosedTheProgram : public DeadDatabase {
  protected:
    // An item whose budget 2.1.1 takes.
    void itemOnRecord() {
        insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
        insert("ENGAITCD",
               {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_UNID_MEDIDA", "AITCD_STS_DOCUM"},
               {common::padTo(QStringLiteral("MOTOR-01"), 16), "Motor", "PC  ", "LB"});
        insert("ENGAITDT",
               {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA",
                "AITDT_RV_LIB"},
               {"01", "01      ", common::padTo(QStringLiteral("MOTOR-01"), 16), "F", "01"});
        insert("ADMAPEST",
               {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM", "APEST_LT_ECONOMICO"},
               {"01", "01      ", common::padTo(QStringLiteral("MOTOR-01"), 16), 500});
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {common::padTo(QStringLiteral("MOTOR-01"), 16), "01", "20240102"});
    }

    // The database made to fail the table; undone when what it gives ends.
    std::shared_ptr<void> breakTable(Breakage b, const Route& route) {
        switch (b) {
            case Breakage::HeldWrite:
                return std::make_shared<testsupport::HeldWrite>(*fresh, route.table);
            case Breakage::FullDisk:
                testsupport::fillDiskFor(db(), route.table, route.fullOn);
                return std::shared_ptr<void>(nullptr, [this, route](void*) {
                    testsupport::freeDiskFor(db(), route.table, route.fullOn);
                });
            case Breakage::TableGone:
                db().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_X").arg(route.table));
                return std::shared_ptr<void>(nullptr, [this, route](void*) {
                    db().execute(QStringLiteral("ALTER TABLE %1_X RENAME TO %1").arg(route.table));
                });
        }
        return {};
    }

    int count(const QString& sql) { return db().read(sql).value(0, 0).toInt(); }

    // The windows open as the user left them.
    QPointer<common::ChildWindow> mail;
    QPointer<common::ChildWindow> budget;
};

const QString kTyped = QStringLiteral("Segue o custo de 1/3 do lote.");

}  // namespace

// Each route that ended the program when the database failed it (the connection
// registry at the main window's activation and as the program ends, taking and giving
// back a record lock, the function catalogue of "Sobre", the screen settings' opening,
// the activation's read of the rights), with its table held by another workstation's
// write beyond the wait, on a full disk and gone, on both databases: the program stays
// open, the message typed in another window stays, the action gives at most one box,
// the error box names the window acted in, and nothing escapes to the program's last
// guard. The registry tells nothing at all and writes its row again at the next
// activation.
TEST_F(EveryRouteThatClosedTheProgram, FailsAsAnActionDoesAndTheProgramStays) {
    const std::vector<Breakage> all{Breakage::HeldWrite, Breakage::FullDisk, Breakage::TableGone};
    const QStringList everyWrite{"INSERT", "UPDATE", "DELETE"};
    const auto openBudget = [this] {
        frametest::openFunctionOf(*main, QStringLiteral("frmMovQvTOrcItem"));
        budget = qobject_cast<common::ChildWindow*>(
            main->openWindow(QStringLiteral("frmMovQvTOrcItem")));
        ASSERT_TRUE(budget);
        auto* w = static_cast<budget_tables::frmMovQvTOrcItem*>(budget.data());
        testsupport::chooseEntry(w->txtTipoOrc, 1);
        testsupport::typeInto(w->txtCodigoItem, QStringLiteral("MOTOR-01"));
        testsupport::typeInto(w->txtRevisao, QStringLiteral("01"));
        testsupport::typeInto(w->txtDataOrc, QStringLiteral("01012024"));
        testsupport::typeInto(w->txtQuantidade, QStringLiteral("3"));
        testsupport::typeIntoCell(w->grdCadOrca, 1, 2, QStringLiteral("1000"));
        ASSERT_TRUE(w->cmdIncluir->isEnabled());
    };
    const auto incluir = [this] {
        QTest::mouseClick(static_cast<budget_tables::frmMovQvTOrcItem*>(budget.data())->cmdIncluir,
                          Qt::LeftButton);
    };
    const auto budgetKept = [this](bool stored) {
        ASSERT_TRUE(budget) << "2.1.1 closed";
        auto* w = static_cast<budget_tables::frmMovQvTOrcItem*>(budget.data());
        EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("3,000"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ORCAORCA")), stored ? 1 : 0);
    };
    const QString connectionRows = QStringLiteral("SELECT COUNT(*) FROM INFOCONEX");
    bool aboutStayed = false;
    const Route routes[] = {
        {"the registry at the activation", QStringLiteral("INFOCONEX"), everyWrite, all,
         [&] { db().execute(QStringLiteral("DELETE FROM INFOCONEX")); }, [&] { main->Activate(); },
         QString(), false,
         [&](Breakage) {
             EXPECT_EQ(count(connectionRows), 0);
             // Tried again at the next activation.
             main->Activate();
             EXPECT_EQ(count(connectionRows), 1);
         }},
        {"the activation's read of the rights",
         QStringLiteral("AUTORIZAMATQV"),
         everyWrite,
         all,
         {},
         [&] {
             // The second as the box's closing gives the main window back.
             main->Activate();
             main->Activate();
         },
         QStringLiteral("frmMovEMLEn"),
         true,
         [&](Breakage) { EXPECT_EQ(count(connectionRows), 1); }},
        {"2.1.1 \"Incluir\" taking the item's lock",
         QStringLiteral("GRLALOCK"),
         {"INSERT"},
         all,
         openBudget,
         incluir,
         QStringLiteral("frmMovQvTOrcItem"),
         false,
         [&](Breakage) { budgetKept(false); }},
        {"2.1.1 \"Incluir\" giving the item's lock back",
         QStringLiteral("GRLALOCK"),
         {"DELETE"},
         {Breakage::FullDisk},
         openBudget,
         incluir,
         QStringLiteral("frmMovQvTOrcItem"),
         false,
         [&](Breakage) { budgetKept(true); }},
        {"\"Sobre\" \"Incluir/Atualizar Funções\"",
         QStringLiteral("ERPQVMENUSEL"),
         everyWrite,
         all,
         {},
         [&] {
             aboutStayed = false;
             QTimer::singleShot(0, [&] {
                 auto* about = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                 if (!about) return;
                 QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdCarga")),
                                   Qt::LeftButton);
                 aboutStayed = about->isVisible();
                 about->accept();
             });
             main->menuItem(QStringLiteral("mnuAjudaSobre"))->trigger();
         },
         QStringLiteral("frmSobre"),
         false,
         [&](Breakage) {
             EXPECT_TRUE(aboutStayed) << "\"Sobre\" closed";
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ERPQVMENUSEL")), 0);
         }},
        {"the screen settings' opening",
         QStringLiteral("PARAMQVAMB"),
         everyWrite,
         all,
         {},
         [&] { main->OpenFunction(QStringLiteral("mnuTabAmb")); },
         QStringLiteral("frmTabAmb"),
         false,
         [&](Breakage) {
             auto* screen =
                 qobject_cast<common::ChildWindow*>(main->openWindow(QStringLiteral("frmTabAmb")));
             ASSERT_TRUE(screen) << "the screen settings closed";
             EXPECT_FALSE(screen->cmdAlterar->isEnabled());
             EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PARAMQVAMB")), 0);
         }},
    };

    ModalCloser modals;
    for (const Route& route : routes) {
        for (const Breakage breakage : route.breakages) {
            SCOPED_TRACE(std::string(route.what) + ", " + nameOf(breakage));
            renewDatabase();
            itemOnRecord();
            db().setLockTimeout(100);
            ASSERT_NO_FATAL_FAILURE(showMain());
            main->OpenFunction(QStringLiteral("mnuMovEmlEn"));
            mail =
                qobject_cast<common::ChildWindow*>(main->openWindow(QStringLiteral("frmMovEMLEn")));
            ASSERT_TRUE(mail);
            auto* body = mail->findChild<QPlainTextEdit*>(QStringLiteral("txtMensagem"));
            ASSERT_TRUE(body);
            body->setFocus();
            QTest::keyClicks(body, kTyped);
            if (route.prepare) route.prepare();
            settle();
            ASSERT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'|').toStdString();

            const int caught = common::GuardedApplication::failuresCaught();
            QStringList told;
            {
                const std::shared_ptr<void> failing = breakTable(breakage, route);
                route.act();
                settle();
                told = dialogs->messageTexts();
            }
            const QString said = QStringList(told).join(u'/').replace(u'\r', u' ');
            EXPECT_EQ(common::GuardedApplication::failuresCaught(), caught);
            if (route.names.isEmpty()) {
                EXPECT_TRUE(told.isEmpty()) << said.toStdString();
            } else {
                // One box: the failure is told, once; a route that only reads the table
                // meets nothing of what fails its writes.
                const bool tells = !route.readsOnly || breakage == Breakage::TableGone;
                EXPECT_EQ(told.size(), tells ? 1 : 0) << said.toStdString();
                for (const QString& text : told) {
                    if (text.startsWith(QStringLiteral("Error #"))) {
                        EXPECT_TRUE(
                            text.contains(QStringLiteral("(Programa : %1)").arg(route.names)))
                            << said.toStdString();
                    }
                }
            }
            EXPECT_TRUE(main->isVisible()) << "the program ended";
            ASSERT_TRUE(mail) << "the message closed";
            EXPECT_EQ(body->toPlainText(), kTyped);
            dialogs->clear();
            if (route.check) route.check(breakage);
        }
    }
    EXPECT_EQ(modals.closed(), 0);
}

// The program ending ("Sair") with the registry's table failing: the user is asked about
// the message he typed, and the program ends with nothing more to tell.
TEST_F(EveryRouteThatClosedTheProgram, SairEndsTheProgramWhateverTheRegistrysTable) {
    for (const Breakage breakage : {Breakage::HeldWrite, Breakage::FullDisk, Breakage::TableGone}) {
        SCOPED_TRACE(nameOf(breakage));
        renewDatabase();
        db().setLockTimeout(100);
        ASSERT_NO_FATAL_FAILURE(showMain(false));
        main->OpenFunction(QStringLiteral("mnuMovEmlEn"));
        auto* body = main->openWindow(QStringLiteral("frmMovEMLEn"))
                         ->findChild<QPlainTextEdit*>(QStringLiteral("txtMensagem"));
        body->setFocus();
        QTest::keyClicks(body, kTyped);
        Route registry{};
        registry.table = QStringLiteral("INFOCONEX");
        registry.fullOn = {"INSERT", "UPDATE", "DELETE"};
        const std::shared_ptr<void> failing = breakTable(breakage, registry);
        dialogs->expectMessage(platform::MsgAnswer::Yes,
                               QStringLiteral("Há digitação ainda não gravada"));
        main->menuItem(QStringLiteral("mnuSai"))->trigger();
        settle();
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_FALSE(main->isVisible()) << "\"Sair\" left the program open";
    }
}

namespace {

// The windows over the demo company's data, each with its first record shown where it
// has one, the mail inquiry and the price indexes inquiry open behind it; then the
// tables they read are gone.
class DeadDemo : public DeadDatabase, public ::testing::WithParamInterface<int> {
  protected:
    void renewDemo() {
        main.reset();
        settle();
        common::session().closeDatabase();
        fresh = std::make_unique<testsupport::FreshDatabase>();
        common::ctx().dbKind = fresh->kind();
        common::ctx().connectString = fresh->connectString();
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::session().setDatabase(fresh->connect());
        db().runScript(dbscripts::demoSql());
        userOnRecord();
        ASSERT_NO_FATAL_FAILURE(showMain());
    }
    // Every table of the windows' data renamed at another workstation, the user's
    // standing, the record locks and the connections' register aside: each of the
    // windows' reads and writes fails.
    void hideTables() {
        const std::unique_ptr<platform::Database> admin = fresh->connect();
        const QStringList tables = frametest::tableNames(*admin);
        const QStringList kept = {QStringLiteral("GRLAMATR"), QStringLiteral("PERMISSAOQV"),
                                  QStringLiteral("AUTORIZAMATQV"), QStringLiteral("GRLALOCK"),
                                  QStringLiteral("INFOCONEX")};
        for (const QString& table : tables) {
            if (kept.contains(table.toUpper())) continue;
            admin->execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1_x").arg(table));
        }
    }
    common::ChildWindow* open(const QString& form) {
        frametest::chooseMenuItemOf(*main, form);
        settle();
        return qobject_cast<common::ChildWindow*>(main->openWindow(form));
    }
    // `form` opened in front of two others, its first record shown.
    common::ChildWindow* openInFront(const QString& form) {
        for (const char* behind : {"frmConEMLGer", "frmConQvOrcFV"})
            if (form != QLatin1String(behind)) open(QString::fromLatin1(behind));
        common::ChildWindow* window = open(form);
        if (auto* next =
                window ? window->findChild<QPushButton*>(QStringLiteral("cmdPróximo")) : nullptr;
            next && next->isEnabled())
            QTest::mouseClick(next, Qt::LeftButton);
        settle();
        return window;
    }
    // Enter in a field, its check's failure told as a button's is.
    bool enterFailing(QWidget* field) {
        return failing([field] { QTest::keyClick(field, Qt::Key_Return); });
    }
    // The user's gesture (a button pressed, Enter in a field), its failure told by a box
    // that takes the activation as a real one does, given back late by the window
    // manager. True when a failure was told.
    bool failing(const std::function<void()>& gesture) {
        dialogs->clear();
        {
            testsupport::BoxesTakeTheActivation boxes(*dialogs);
            gesture();
            settle();
        }
        main->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(main.get()));
        settle();
        for (const QString& told : dialogs->messageTexts())
            if (told.contains(QStringLiteral("(Programa :"))) return true;
        return false;
    }
};

// A message to send, typed into the compose window.
void typeMessage(QWidget* window) {
    for (const auto& [name, text] :
         {std::pair{"txtPara", "ana@metalex.com"}, std::pair{"txtAssunto", "Custo de 1/3 do lote"}})
        if (auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(name))) {
            box->setFocus();
            QTest::keyClicks(box, QString::fromUtf8(text));
        }
    if (auto* body = window->findChild<QPlainTextEdit*>(QStringLiteral("txtMensagem"))) {
        body->setFocus();
        QTest::keyClicks(body, QStringLiteral("Segue o custo."));
    }
}

// What a window shows no longer as `shown` had it, as "name: was a=1, now a=2".
QStringList changedFrom(const QString& name, const QStringList& shown, const QStringList& after) {
    QStringList changed;
    for (const QString& line : shown) {
        if (after.contains(line)) continue;
        const QString widget = line.section(u'=', 0, 0).section(u' ', 0, 0);
        QStringList now;
        for (const QString& a : after)
            if (a.section(u'=', 0, 0).section(u' ', 0, 0) == widget && !shown.contains(a)) now << a;
        changed << name + QStringLiteral(": was ") + line + QStringLiteral(", now ") +
                       (now.isEmpty() ? QStringLiteral("gone") : now.join(QStringLiteral(", ")));
    }
    return changed;
}

constexpr int FocusShares = 3;

}  // namespace

// Every field of every window of the registry, and every button of every record window
// (and of the compose window, a message typed) and of every dialog they open, Enter or
// a click as the tables they read are gone, with other windows open behind: after the
// one box the window acted in is still the active one and in front, the focus is on the
// field or button (Enter tries again) and the window shows what it showed, every box
// and description ("&Limpar" clears the fields, and keeps the list shown); where what
// failed was a run (the query, a calculation, an option that queries again), the result
// shown before is gone instead, print and export off, and the keys on the run's button.
TEST_P(DeadDemo, AfterAFailureTheWindowStaysInFrontWithTheFocusOnTheButtonPressed) {
    const std::vector<common::RegisteredWindow> registry = common::RegisteredWindows();
    QStringList wrong;
    const int escapedBefore = common::GuardedApplication::failuresCaught();
    int failures = 0;
    int checksFailed = 0;
    int windows = 0;    // the record windows and the compose window
    int inquiries = 0;  // the inquiries and runs
    ModalCloser modals;
    // After the one box the window acted in is the active one, with the focus on
    // `control` (or, where the failure left it off, on a control of the window).
    const auto inFrontWithFocus = [&](const QString& name, common::ChildWindow* window,
                                      QWidget* control) {
        QMdiSubWindow* active = main->mdiArea()->activeSubWindow();
        if (!active || active->widget() != window)
            wrong << name + QStringLiteral(": the active window is ") +
                         (active ? active->widget()->objectName() : QStringLiteral("none"));
        QWidget* focus = QApplication::focusWidget();
        if (control->isEnabled() ? focus != control : !(focus && window->isAncestorOf(focus)))
            wrong << name + QStringLiteral(": the focus is on ") +
                         (focus ? focus->objectName() : QStringLiteral("nothing"));
    };
    // A run's failure (the window's query or calculation, an option that queries again)
    // shows no result of an earlier one: the grid cleared and hidden, print and export off,
    // the keys on the run's button; the rest of the window as it was. True when the
    // failure was such.
    const auto resultGone = [&](const QString& name, common::ChildWindow* window, QWidget* pressed,
                                const QStringList& shown) {
        const QString grid = QStringLiteral("grdconsulta");
        const QStringList after = frametest::shownIn(window);
        QPushButton* run = window->cmdConsultar
                               ? window->cmdConsultar
                               : window->findChild<QPushButton*>(QStringLiteral("cmdCalcular"));
        // A run's failure: the result shown went, or none was shown and a field or option
        // that queries (where no result is shown too) left the keys on the run's button.
        const bool nowShown = after.contains(grid + QStringLiteral(" shown"));
        const bool went = shown.contains(grid + QStringLiteral(" shown")) && !nowShown;
        const bool queried =
            !nowShown && run && pressed != run && QApplication::focusWidget() == run;
        if (!went && !queried) return false;
        inFrontWithFocus(name, window, run ? static_cast<QWidget*>(run) : window);
        if (!run || !run->isEnabled())
            wrong << name + QStringLiteral(": the result went, and no run's button is on");
        for (QPushButton* b : {window->cmdImprimir, window->cmdGeraArq})
            if (b && b->isEnabled())
                wrong << name + QStringLiteral(": the result went, ") + b->objectName() +
                             QStringLiteral(" on");
        const auto withoutGrid = [&grid](QStringList lines) {
            lines.removeIf([&grid](const QString& l) { return l.startsWith(grid); });
            return lines;
        };
        for (const QString& line : after)
            if (line.startsWith(grid) && !line.section(u'=', 1).remove(u'|').isEmpty())
                wrong << name + QStringLiteral(": the result went, the grid still holds ") + line;
        wrong << changedFrom(name, withoutGrid(shown), withoutGrid(after));
        return true;
    };
    const auto pressEvery = [&](const QString& what, common::ChildWindow* window) {
        std::vector<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b != window->cmdFim && b != window->cmdLimpar && b->isVisible())
                buttons.emplace_back(b);
        // "&Limpar" last: it clears what the other buttons act on.
        if (window->cmdLimpar && window->cmdLimpar->isVisible())
            buttons.emplace_back(window->cmdLimpar);
        // Every field the user can type in, a list's too.
        std::vector<QPointer<QWidget>> fields;
        for (QWidget* w : window->findChildren<QWidget*>())
            if ((qobject_cast<QComboBox*>(w) ||
                 (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()))) &&
                w->isVisible() && w->isEnabled())
                fields.emplace_back(w);
        hideTables();
        // A field's Enter whose check could not read leaves every box and description as
        // they were, the focus on the field.
        for (const QPointer<QWidget>& field : fields) {
            if (!window || !main->isVisible() || !window->isEnabled()) break;
            if (!field || !field->isVisible() || !field->isEnabled()) continue;
            field->setFocus();
            settle();
            const QStringList shown = frametest::shownIn(window);
            const QString name = what + u' ' + field->objectName();
            if (!enterFailing(field)) continue;
            ++checksFailed;
            if (!window) {
                wrong << name + QStringLiteral(": the window closed");
                return;
            }
            if (resultGone(name, window, field, shown)) continue;
            inFrontWithFocus(name, window, field);
            wrong << changedFrom(name, shown, frametest::shownIn(window));
        }
        for (const QPointer<QAbstractButton>& button : buttons) {
            if (!window || !main->isVisible()) break;
            if (!button || !button->isVisible() || !button->isEnabled()) continue;
            button->setFocus();
            settle();
            const QStringList shown = frametest::shownIn(window);
            const QString name = what + u' ' + button->objectName();
            // A printout the user cancels in its set-up.
            const bool printing = button == window->cmdImprimir;
            if (!failing([&] {
                    if (printing) dialogs->answerPrintSetup(std::nullopt);
                    QTest::mouseClick(button, Qt::LeftButton);
                    dialogs->forgetPrintAnswers();
                }))
                continue;
            ++failures;
            if (!window) {
                wrong << name + QStringLiteral(": the window closed");
                break;
            }
            // A window the action opened after all (its failure told by the opening) is
            // the one in front.
            if (!window->isEnabled()) {
                main->mdiArea()->activeSubWindow()->close();
                settle();
                continue;
            }
            if (button != window->cmdLimpar && resultGone(name, window, button, shown)) continue;
            // A button the failure left off (a record that could not be read again) hands
            // the focus to a control of the same window.
            inFrontWithFocus(name, window, button);
            const QStringList after = frametest::shownIn(window);
            if (button->objectName() == QStringLiteral("cmdLimpar")) {
                for (const QString& line : shown)
                    if (line.endsWith(QStringLiteral(" shown")) && !after.contains(line))
                        wrong << name + QStringLiteral(": ") + line.section(u' ', 0, 0) +
                                     QStringLiteral(" hidden");
            } else {
                wrong << changedFrom(name, shown, after);
            }
        }
    };
    for (size_t index = GetParam(); index < registry.size(); index += FocusShares) {
        const QString form = registry[index].formName;
        SCOPED_TRACE(form.toStdString());
        renewDemo();
        QPointer<common::ChildWindow> window = openInFront(form);
        ASSERT_TRUE(window) << dialogs->messageTexts().join(u'|').toStdString();
        const bool record =
            qobject_cast<common::RecordWindow*>(window) || form == QLatin1String("frmMovEMLEn");
        ++(record ? windows : inquiries);
        if (form == QLatin1String("frmMovEMLEn")) typeMessage(window);
        // An inquiry or a run is given what it needs for a result, and has one.
        if (!record) frametest::giveAResult(window);
        dialogs->clear();
        pressEvery(form, window);
        for (const auto& d : frametest::DialogOpeners) {
            if (form != QLatin1String(d.opener)) continue;
            renewDemo();
            window = openInFront(form);
            ASSERT_TRUE(window);
            QPointer<common::ChildWindow> dialog = frametest::openDialog(*main, window, d.button);
            ASSERT_TRUE(dialog) << d.button;
            pressEvery(form + u' ' + dialog->objectName(), dialog);
        }
    }
    EXPECT_EQ(modals.closed(), 0);
    // Every failure ran through its handler: none reached the event loop.
    EXPECT_EQ(common::GuardedApplication::failuresCaught(), escapedBefore);
    EXPECT_GE(windows, 3);
    EXPECT_GE(failures, 2 * windows + inquiries);
    // Each share holds record windows whose keys read as they are entered.
    EXPECT_GE(checksFailed, windows);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Share, DeadDemo, ::testing::Range(0, FocusShares));

namespace {

// The runs of the registry over the demo's data, each stopped once by its tables
// renamed at another workstation, then run again as they were.
class FailedRuns : public DeadDemo {
  protected:
    // The tables hideTables renamed, back under their names.
    void showTables() {
        const std::unique_ptr<platform::Database> admin = fresh->connect();
        const QStringList tables = frametest::tableNames(*admin);
        for (const QString& table : tables) {
            if (table.endsWith(QStringLiteral("_x"), Qt::CaseInsensitive))
                admin->execute(
                    QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, table.chopped(2)));
        }
    }
    // What `sql` reads, read at another workstation, in one text.
    QString stored(const QString& sql) {
        const platform::RowSet rows = fresh->connect()->read(sql);
        QStringList values;
        for (int c = 0; c < rows.columnCount(); ++c) values << rows.value(0, c).toString();
        return values.join(u'|');
    }
};

// What is wrong with `window` showing no result: its grid shown, a cell of it not empty,
// print or export on.
QStringList resultShownIn(common::ChildWindow* window) {
    QStringList shown;
    if (platform::Grid* grid = window->grdconsulta) {
        if (grid->isVisible()) shown << QStringLiteral("the grid shown");
        for (int r = 0; r < grid->rows(); ++r)
            for (int c = 0; c < grid->cols(); ++c)
                if (!grid->textMatrix(r, c).isEmpty()) {
                    shown << QStringLiteral("the grid holds ") + grid->textMatrix(r, c);
                    r = grid->rows();
                    break;
                }
    }
    for (QPushButton* b : {window->cmdImprimir, window->cmdGeraArq})
        if (b && b->isEnabled()) shown << b->objectName() + QStringLiteral(" on");
    return shown;
}

// The button of the window's run: its query's, or its calculation's.
QPushButton* runButtonOf(common::ChildWindow* window) {
    if (window->cmdConsultar) return window->cmdConsultar;
    return window->findChild<QPushButton*>(QStringLiteral("cmdCalcular"));
}

}  // namespace

// Every run of the registry (the calculations, the readjustment, the backup, the
// deletion, the price table's creation and every inquiry's query), a result shown, then
// stopped by the tables it reads and writes gone at another workstation: after the one
// box the run's button is on with the focus, nothing was written and the window shows no
// result of an earlier run (the grid cleared and hidden, "Imprimir" and "Gera Arq." off;
// the readjustment and the deletion, which act on the rows listed, keep them); the tables
// back, Enter runs it again, to its end: the database holds what it writes, and the
// window shows its result.
TEST_F(FailedRuns, LeaveTheirButtonOnWithTheFocusAndEnterRunsThemAgain) {
    const QString budgets =
        QStringLiteral("SELECT COUNT(*), SUM(AORCA_VALOR_UNI_01) FROM ORCAORCA");
    const QString june = QStringLiteral("DELETE FROM ORCAORCA WHERE AORCA_DATA = '20240603'");
    struct Run {
        QString form;
        QString button;       // the run's
        QString opener = {};  // the button of the window that opens the run's dialog
        std::vector<std::pair<const char*, const char*>> typed = {};  // box, text
        QString before = {};       // what another workstation deletes first, for the run to write
        QString stored = {};       // what the run writes; none for an inquiry, which lists
        bool asks = false;         // the run asks first, answered "Sim"
        bool onShownRows = false;  // it acts on the rows listed, which stay listed
        bool listsAfter = true;    // run to its end, it shows its result
    };
    std::vector<Run> runs = {
        {"frmMovQvCor", "cmdCalcular", {}, {}, june, budgets},
        {"frmMovQvRItem", "cmdCalcular", {}, {}, {}, budgets, false, true},
        {"frmMovQvCoU", "cmdCalcular", {}, {}, june, budgets},
        // The budgets of January.
        {"frmMovQvTOrcBck", "cmdIncluir", {}, {{"txtInicial", "31012024"}}, {}, budgets},
        {"frmMovQvTOrcItemE", "cmdExcluir", {}, {}, {}, budgets, true, true, false},
        // The prices of the second half of the year.
        {"frmMovQvTabPM",
         "cmdIncluir",
         "cmdCalcular",
         {{"txtInicial", "01072024"}, {"txtFinal", "31122024"}},
         {},
         QStringLiteral("SELECT COUNT(*) FROM VNDATITM")},
    };
    // Every inquiry's query.
    renewDemo();
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QPointer<common::ChildWindow> window = open(registered.formName);
        ASSERT_TRUE(window) << registered.formName.toStdString();
        if (window->cmdConsultar && window->cmdImprimir &&
            !qobject_cast<common::RecordWindow*>(window))
            runs.push_back({registered.formName, QStringLiteral("cmdConsultar")});
        window->CloseForm();
        settle();
    }
    ModalCloser modals;
    QStringList wrong;
    int written = 0;
    for (const Run& run : runs) {
        const QString name = run.form + u' ' + run.button;
        SCOPED_TRACE(name.toStdString());
        renewDemo();
        QPointer<common::ChildWindow> window = openInFront(run.form);
        ASSERT_TRUE(window);
        frametest::giveAResult(window);
        if (!run.opener.isEmpty()) {
            window = frametest::openDialog(*main, window, run.opener.toLatin1().constData());
            ASSERT_TRUE(window);
        }
        for (const auto& [box, text] : run.typed)
            testsupport::typeInto(window->findChild<QLineEdit*>(QString::fromLatin1(box)),
                                  QString::fromLatin1(text));
        QPointer<QPushButton> button = window->findChild<QPushButton*>(run.button);
        ASSERT_TRUE(button);
        if (!button->isEnabled()) {
            wrong << name + QStringLiteral(": off before the run");
            continue;
        }
        // An inquiry that lists nothing on the demo's data has no list to show again.
        const bool listed = window->cmdImprimir && window->cmdImprimir->isEnabled();
        if (!run.before.isEmpty()) fresh->connect()->execute(run.before);
        const QString was = run.stored.isEmpty() ? QString() : stored(run.stored);
        // The connections' register too: an inquiry of it reads nothing else.
        hideTables();
        fresh->connect()->execute(QStringLiteral("ALTER TABLE INFOCONEX RENAME TO INFOCONEX_x"));
        const bool told = failing([&] {
            if (run.asks) dialogs->expectMessage(platform::MsgAnswer::Yes);
            QTest::mouseClick(button, Qt::LeftButton);
        });
        if (!told) wrong << name + QStringLiteral(": no failure told");
        if (!window || !button) {
            wrong << name + QStringLiteral(": the window closed");
            continue;
        }
        if (listed) {
            const QStringList shown = resultShownIn(window);
            if (run.onShownRows && !window->grdconsulta->isVisible())
                wrong << name + QStringLiteral(": the rows it acts on are gone");
            if (!run.onShownRows && !shown.isEmpty())
                wrong << name + QStringLiteral(": after the failure, ") + shown.join(u", ");
        }
        QWidget* focus = QApplication::focusWidget();
        if (!button->isEnabled() || focus != button)
            wrong << name + QStringLiteral(": after the failure the button is ") +
                         (button->isEnabled() ? QStringLiteral("on") : QStringLiteral("off")) +
                         QStringLiteral(", the focus on ") +
                         (focus ? focus->objectName() : QStringLiteral("nothing"));
        showTables();
        if (!run.stored.isEmpty() && stored(run.stored) != was)
            wrong << name + QStringLiteral(": the failed run wrote");
        // The cause gone, Enter where the focus is.
        dialogs->clear();
        if (run.asks) dialogs->expectMessage(platform::MsgAnswer::Yes);
        if (QWidget* focus = QApplication::focusWidget()) QTest::keyClick(focus, Qt::Key_Return);
        settle();
        for (const QString& text : dialogs->messageTexts())
            if (text.contains(QStringLiteral("(Programa :")))
                wrong << name + QStringLiteral(": run again, it failed: ") + text;
        if (!window) {
            wrong << name + QStringLiteral(": the window closed");
            continue;
        }
        if (!run.stored.isEmpty()) {
            ++written;
            if (stored(run.stored) == was) wrong << name + QStringLiteral(": Enter wrote nothing");
        }
        if (listed && run.listsAfter &&
            (!window->cmdImprimir->isEnabled() || !window->grdconsulta ||
             !window->grdconsulta->isVisible())) {
            wrong << name + QStringLiteral(": Enter showed no list");
        }
    }
    EXPECT_EQ(modals.closed(), 0);
    EXPECT_EQ(written, 6);
    EXPECT_GE(runs.size(), 20u);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

namespace {

constexpr int RequeryShares = 3;

class FailedRequeries : public FailedRuns {};

}  // namespace

// Every option of every window of the registry, a result shown, clicked as the tables are
// gone at another workstation: where the click queries the result again (a currency, a
// layout, a source), after the one box the option is as the click found it, the window
// shows no result of an earlier one (the grid cleared and hidden, "Imprimir" and "Gera
// Arq." off) and the keys are on the window's run ("Consultar", "Calcular"); the tables
// back, Enter shows the result again. A click whose failure was no query's leaves the
// result shown and the keys on the option.
TEST_P(FailedRequeries, ShowNoResultOfAnEarlierQueryAndEnterQueriesAgain) {
    const std::vector<common::RegisteredWindow> registry = common::RegisteredWindows();
    QStringList wrong;
    int requeries = 0;
    ModalCloser modals;
    for (size_t index = GetParam(); index < registry.size(); index += RequeryShares) {
        const QString form = registry[index].formName;
        SCOPED_TRACE(form.toStdString());
        renewDemo();
        QPointer<common::ChildWindow> window = openInFront(form);
        ASSERT_TRUE(window);
        if (qobject_cast<common::RecordWindow*>(window)) continue;
        frametest::giveAResult(window);
        if (!window || !window->cmdImprimir || !window->cmdImprimir->isEnabled()) continue;
        QPushButton* run = runButtonOf(window);
        std::vector<QPointer<QAbstractButton>> options;
        for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
            if (b->isCheckable() && b->isVisible() && b->isEnabled()) options.emplace_back(b);
        for (const QPointer<QAbstractButton>& option : options) {
            if (!window || !option || !option->isVisible() || !option->isEnabled()) continue;
            // The result of the options as they stand, each option's turn from one.
            if (!window->cmdImprimir->isEnabled()) frametest::giveAResult(window);
            if (!window->cmdImprimir->isEnabled()) break;
            const QString name = form + u' ' + option->objectName();
            const bool was = option->isChecked();
            const QStringList shown = frametest::shownIn(window);
            hideTables();
            fresh->connect()->execute(
                QStringLiteral("ALTER TABLE INFOCONEX RENAME TO INFOCONEX_x"));
            const bool told = failing([&] {
                QTest::mouseClick(option, Qt::LeftButton, {},
                                  qobject_cast<QCheckBox*>(option.data())
                                      ? QPoint(6, option->height() / 2)
                                      : option->rect().center());
            });
            showTables();
            if (!window) {
                wrong << name + QStringLiteral(": the window closed");
                break;
            }
            QWidget* focus = QApplication::focusWidget();
            if (!told || focus == option) {
                // Nothing queried again, or what failed was no query: the result stays.
                if (told && frametest::shownIn(window) != shown)
                    wrong << name + QStringLiteral(
                                        ": a failure that was no query's changed "
                                        "what the window shows");
                if (!told && option->isChecked() != was && qobject_cast<QCheckBox*>(option.data()))
                    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
                continue;
            }
            ++requeries;
            if (focus != run)
                wrong << name + QStringLiteral(": the focus is on ") +
                             (focus ? focus->objectName() : QStringLiteral("nothing"));
            if (option->isChecked() != was)
                wrong << name + QStringLiteral(": the option is not as the click found it");
            if (const QStringList left = resultShownIn(window); !left.isEmpty())
                wrong << name + QStringLiteral(": after the failure, ") + left.join(u", ");
            // Mended, Enter where the keys are.
            dialogs->clear();
            if (focus) QTest::keyClick(focus, Qt::Key_Return);
            settle();
            for (const QString& text : dialogs->messageTexts())
                if (text.contains(QStringLiteral("(Programa :")))
                    wrong << name + QStringLiteral(": run again, it failed: ") + text;
            if (!window) break;
            if (!window->cmdImprimir->isEnabled() || !window->grdconsulta->isVisible())
                wrong << name + QStringLiteral(": Enter showed no result");
        }
    }
    EXPECT_EQ(modals.closed(), 0);
    // Each share holds windows whose options query again.
    EXPECT_GE(requeries, 15);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Share, FailedRequeries, ::testing::Range(0, RequeryShares));
