// Every window of the registry meeting a database that can no longer be read (the
// server's connections cut; the SQLite file emptied and made unreadable): every button,
// every F-key of every field, every look-up and every entry the window adds to the
// "Janela" menu gives at most one box, nothing escapes to the program's last guard,
// the window stays open until its own way out, and "Sair" ends the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
#include <memory>
#include <stdexcept>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/guarded_application.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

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

    // The database can no longer be read: on the server every connection to it is cut;
    // the SQLite file is emptied and nobody may read it any more.
    void killDatabase() {
        if (testsupport::onPostgres()) {
            testsupport::terminateConnections(*fresh);
            return;
        }
        // The reads the session keeps prepared let go of the file as they would between
        // actions, and another workstation writes: what the session kept of the file is
        // stale, to be read again. Then the file is emptied, nobody may open it, and what
        // the session has open of it (the file and its log) can be neither read nor
        // written.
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
        ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 0), 0);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        const int unreadable = ::open("/", O_RDONLY | O_DIRECTORY);
        ASSERT_GE(unreadable, 0);
        for (const QFileInfo& fd :
             QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
            const QString target = fd.symLinkTarget();
            if (target == path || target == path + QStringLiteral("-wal")) {
                ASSERT_GE(::dup2(unreadable, fd.fileName().toInt()), 0);
            }
        }
        ::close(unreadable);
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
    int windows = 0;
    for (size_t index = GetParam(); index < registry.size(); index += Shares) {
        const QString form = registry[index].formName;
        SCOPED_TRACE(form.toStdString());
        renewDatabase();
        dialogs->clear();
        dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        main->OpenFunction(frame::findMenuEntryByForm(form)->name);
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
             // click is delivered; the timers' failures, through the same guard, count.
             __lsan::ScopedDisabler lostWithTheUnwoundFrames;
#endif
             QTest::mouseClick(window.button, Qt::LeftButton);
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
        dialogs->clear();
        dialogs->acceptAllMessages();
        main = std::make_unique<frame::mdiMain>();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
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
