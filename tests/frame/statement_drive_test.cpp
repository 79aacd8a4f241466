// Every column of the schema the program's code names (code_columns.h: read from the
// source) is read by what a user does: the login and the start, then every registered
// window driven through every button that reads or writes (window_drive.h), every
// statement sent noted. A column the code names that no drive reads fails the test,
// naming the files that name it and the windows of those files.

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <map>
#include <set>

#include "calculation/run_issues_window.h"
#include "code_columns.h"
#include "common/kit/child_window.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/login.h"
#include "frame/password_change.h"
#include "frame/startup.h"
#include "platform/test_hooks.h"
#include "statement_columns.h"
#include "support/test_database.h"
#include "window_drive.h"

namespace {

const QString SourceDir = QStringLiteral(CUSTO_SOURCE_DIR);

const frametest::Schema& TheSchema() {
    static const frametest::Schema schema(SourceDir + QStringLiteral("/db/schema.sql"));
    return schema;
}

// Columns the code names on a path no window takes: a customer's name by its CGC, and
// the short name of a customer (every caller of `common::PartyName` and of
// `common::ApplicationPartyText` asks for the full one). A drive that reads one fails too:
// its path is taken, and the column leaves this list.
const std::set<QString> Unreached = {"SUPAEMPR.AEMPR_CGC", "SUPAEMPR.AEMPR_NOME_ABREV"};

class StatementDrive : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
        frametest::RunEveryLookUp();
        // A question ("Confirma ...?") is answered "Sim": the drive goes through.
        dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("?"));
        calculation::setRunIssuesShower([](const QString&, const QString&) {});
    }
    void TearDown() override {
        platform::testHooks::traceStatements(db(), false);
        calculation::setRunIssuesShower({});
        DemoWindowsTest::TearDown();
    }

    // The columns the statements sent while `drive` ran name.
    std::set<QString> recorded(const std::function<void()>& drive) {
        platform::testHooks::traceStatements(db(), true);
        drive();
        const QStringList sent = platform::testHooks::statementTrace(db());
        platform::testHooks::traceStatements(db(), false);
        static const auto views =
            frametest::SchemaViewColumns(SourceDir + QStringLiteral("/db/schema.sql"), TheSchema());
        std::set<QString> columns;
        for (const QString& statement : sent)
            for (const QString& c : frametest::ColumnsNamed(statement, TheSchema())) {
                columns.insert(c);
                // A view read reads what its definition reads.
                const auto view = views.find(c.section(u'.', 0, 0).toUpper());
                if (view != views.end()) columns.insert(view->second.begin(), view->second.end());
            }
        return columns;
    }

    // The login of the demo's administrator, its context applied, and the password
    // changed; the start's own reads of a user named on the command line.
    void logIn() {
        const QDate today = QDate::currentDate();
        const frame::LoginCheck check = frame::CheckLogin("ADMIN", "admin1", "1", today);
        EXPECT_EQ(check.refusal, frame::LoginRefusal::None);
        frame::ApplyLogin(check);
        frame::CheckCurrentPassword(QStringLiteral("ADMIN"), QStringLiteral("ADMIN1"));
        frame::StoreNewPassword(QStringLiteral("ADMIN"), QStringLiteral("ADMIN1"));
        frame::DirectStartAccessRefusal(QStringLiteral("JOAO"));
        frame::DirectStartStanding(QStringLiteral("JOAO"), [today] { return today; });
        frame::LoadSessionParameters();
        common::ctx().adjustResolution = QStringLiteral("N");
    }

    // The window driven through every button, then closed with every window it opened.
    void drive(const QString& form) {
        frametest::DriveEveryButton(*main, *dialogs, db(), openFromMenu(form));
        if (qEnvironmentVariableIsSet("CUSTO_DRIVE_DUMP"))
            qInfo().noquote() << form << dialogs->messageTexts().join(QStringLiteral(" / "));
        dialogs->clear();
    }
};

}  // namespace

TEST_F(StatementDrive, EveryColumnTheCodeNamesIsRead) {
    std::map<QString, std::set<QString>> read;  // by the drive: "login" or a form
    QElapsedTimer clock;
    clock.start();
    read[QStringLiteral("login")] = recorded([this] { logIn(); });
    for (const common::RegisteredWindow& registered : common::RegisteredWindows())
        read[registered.formName] = recorded([&] { drive(registered.formName); });
    std::set<QString> readByAny;
    for (const auto& [by, columns] : read) readByAny.insert(columns.begin(), columns.end());

    const auto byFile = frametest::ColumnsTheCodeNames(SourceDir, TheSchema());
    const auto windows = frametest::WindowsOfFiles(SourceDir);
    std::set<QString> everyWindow;
    for (const auto& [file, forms] : windows) everyWindow.insert(forms.begin(), forms.end());
    std::map<QString, QStringList> unread;  // by column, the files that name it
    std::set<QString> named;
    for (const auto& [file, columns] : byFile)
        for (const QString& c : columns) {
            named.insert(c);
            if (!readByAny.count(c) && !Unreached.count(c)) unread[c] << file;
        }
    QStringList wrong;
    for (const QString& c : Unreached)
        if (readByAny.count(c)) wrong << c + QStringLiteral(" is read: it is reached");
    for (const auto& [column, files] : unread) {
        QStringList where;
        for (const QString& file : files) {
            const auto f = windows.find(file);
            if (f == windows.end())
                where << file;
            else if (f->second.size() == qsizetype(everyWindow.size()))
                where << file + QStringLiteral(" (every window)");
            else
                where << file + QStringLiteral(" (") + f->second.join(u' ') + u')';
        }
        wrong << where.join(QStringLiteral(", ")) + QStringLiteral(" names ") + column +
                     QStringLiteral(", which no drive reads");
    }
    if (qEnvironmentVariableIsSet("CUSTO_DRIVE_DUMP"))
        for (const QString& c : readByAny)
            if (!named.count(c)) qInfo().noquote() << "read, not named:" << c;
    qInfo().noquote() << QStringLiteral(
                             "%1 columns the code names, %2 read by the drives (%3 of them named "
                             "by the code), in %4 ms")
                             .arg(named.size())
                             .arg(readByAny.size())
                             .arg(named.size() - unread.size() - Unreached.size())
                             .arg(clock.elapsed());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " unread:\n" << wrong.join(u'\n').toStdString();
}
