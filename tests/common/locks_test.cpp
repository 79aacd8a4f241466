#include "common/services/locks.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/services/errors.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "support/failing_writes.h"
#include "support/test_database.h"

using common::ClearUserLocks;
using common::LeftLockMessage;
using common::LockRecord;
using common::padTo;
using common::UnlockRecord;
using platform::MsgAnswer;

namespace {

const QString kLocked =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");

class Locks : public testsupport::DatabaseTest {
  protected:
    void SetUp() override { DatabaseTest::SetUp(); }

    // A lock row as another program or user left it.
    void lockRow(const QString& table, const QString& key, const QString& user,
                 const QString& program) {
        insert("GRLALOCK",
               {"ALOCK_ARQUIVO", "ALOCK_CHAVE_ARQ", "ALOCK_MATRICULA", "ALOCK_PROGRAMA"},
               {padTo(table, 8), padTo(key, 80), padTo(user, 15), padTo(program, 40)});
    }

    // The rows left, as "table|key|user|program" without the padding.
    QStringList rows() {
        const auto r = db().read(QStringLiteral(
            "SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, ALOCK_PROGRAMA FROM GRLALOCK "
            "ORDER BY ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < 4; ++c) cells << r.value(i, c).toString().trimmed();
            out << cells.join(u'|');
        }
        return out;
    }
};

TEST_F(Locks, LockBlocksEveryoneUntilItIsGivenBack) {
    EXPECT_FALSE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    const auto stored = db().read(QStringLiteral(
        "SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, ALOCK_PROGRAMA FROM GRLALOCK"));
    ASSERT_EQ(stored.rowCount(), 1);
    EXPECT_EQ(stored.text(0, "ALOCK_ARQUIVO"), QStringLiteral("ENGAITCD"));
    EXPECT_EQ(stored.text(0, "ALOCK_CHAVE_ARQ"), padTo("VENT-100", 80));
    EXPECT_EQ(stored.text(0, "ALOCK_MATRICULA"), padTo("ADMIN", 15));
    EXPECT_EQ(stored.text(0, "ALOCK_PROGRAMA"), padTo("ERPQVORCA", 40));

    // The same user and window, another window, another program: all in use.
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCAC"));
    EXPECT_FALSE(LockRecord("ENGAITCD", "VENT-200", "ERPQVORCA"));

    EXPECT_NO_THROW(UnlockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-200|ADMIN|ERPQVORCA"}));
    EXPECT_FALSE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Locks, AnotherApplicationsLockBlocksAndIsNotOursToGiveBack) {
    lockRow("ENGAITCD", "VENT-100", "MARIA", "CSTMOVCUSTO");
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_NO_THROW(UnlockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|MARIA|CSTMOVCUSTO"}));
}

TEST_F(Locks, BlankKeyGivesBackAllOfTheUsersLocksOfTheTableAndProgram) {
    lockRow("ENGAITCD", "K1", "ADMIN", "ERPQVORCAC");
    lockRow("ENGAITCD", "K2", "ADMIN", "ERPQVORCAC");
    lockRow("ENGAITCD", "K3", "ADMIN", "ERPQVORCA");
    lockRow("ENGAITCD", "K4", "MARIA", "ERPQVORCAC");
    lockRow("GRLAFAVE", "K1", "ADMIN", "ERPQVORCAC");
    EXPECT_NO_THROW(UnlockRecord("ENGAITCD", "   ", "ERPQVORCAC"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|K3|ADMIN|ERPQVORCA", "ENGAITCD|K4|MARIA|ERPQVORCAC",
                                   "GRLAFAVE|K1|ADMIN|ERPQVORCAC"}));
}

TEST_F(Locks, ClearUserLocksRemovesOnlyThisProgramsLocksOfTheUser) {
    lockRow("ENGAITCD", "K1", "ADMIN", "ERPQVORCA");
    lockRow("ORCATAXA", "SC1", "ADMIN", "ERPQVORCTCC");
    lockRow("ENGAITCD", "K2", "ADMIN", "CSTMOVCUSTO");
    lockRow("ENGAITCD", "K3", "MARIA", "ERPQVORCA");
    ClearUserLocks();
    EXPECT_EQ(rows(),
              QStringList({"ENGAITCD|K2|ADMIN|CSTMOVCUSTO", "ENGAITCD|K3|MARIA|ERPQVORCA"}));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(Locks, TwoWorkstationsContendingForOneKeyOnlyOneWins) {
    auto second = fresh->connect();
    common::ctx().userMatricula = padTo("JOAO", 15);
    EXPECT_FALSE(LockRecord("ORCAORPR", "APL1", "ERPQVORCAP", second.get()));
    common::ctx().userMatricula = padTo("ADMIN", 15);
    EXPECT_TRUE(LockRecord("ORCAORPR", "APL1", "ERPQVORCAP"));
    EXPECT_EQ(rows(), QStringList({"ORCAORPR|APL1|JOAO|ERPQVORCAP"}));
}

// The number of the failure `work` throws; 0 when it throws none.
int failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const platform::Failure& f) {
        return f.number();
    }
    return 0;
}

// Another workstation's insert is not committed yet: this one gets neither the lock
// nor an "in use" (no holder was read), and it does not wait for ever: the database
// locked by another connection ends the action that asked.
TEST_F(Locks, ALockBeingTakenElsewhereIsNeitherTakenNorCalledInUse) {
    auto second = fresh->connect();
    db().setLockTimeout(300);
    second->begin();
    second->execute(
        QStringLiteral("INSERT INTO GRLALOCK (ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, "
                       "ALOCK_MATRICULA, ALOCK_PROGRAMA) VALUES (?, ?, ?, ?)"),
        {padTo("GRLAFAVE", 8), padTo("VENT", 80), padTo("JOAO", 15), padTo("ERPQVORCF", 40)});
    EXPECT_EQ(failureOf([] { LockRecord("GRLAFAVE", "VENT", "ERPQVORCF"); }),
              platform::dberr::RecordLocked);
    second->commit();
    EXPECT_EQ(rows(), QStringList({"GRLAFAVE|VENT|JOAO|ERPQVORCF"}));
    EXPECT_TRUE(dialogs->messages().empty());
}

// Taking, giving back and clearing the user's locks, each with the lock table held by
// another workstation's write beyond the wait, on a full disk, and gone: the failure
// is thrown to the action that asked, with its own number; the routine shows nothing,
// closes nothing and never answers "in use"; the rows stay as they were.
TEST_F(Locks, EveryFailureIsThrownToTheActionAndClosesNothing) {
    const struct Routine {
        const char* what;
        std::function<void()> run;
    } routines[] = {
        {"LockRecord", [] { LockRecord("ENGAITCD", "K2", "ERPQVORCA"); }},
        {"UnlockRecord", [] { UnlockRecord("ENGAITCD", "K1", "ERPQVORCA"); }},
        {"ClearUserLocks", [] { ClearUserLocks(); }},
    };
    const struct Failure {
        const char* what;
        std::function<std::shared_ptr<void>()> make;  // undone when what it gives ends
        int number;                                   // 0: any but these
    } failures[] = {
        {"the table held by another write",
         [this] { return std::make_shared<testsupport::HeldWrite>(*fresh, "GRLALOCK"); },
         platform::dberr::RecordLocked},
        {"a full disk",
         [this] {
             testsupport::fillDiskFor(db(), "GRLALOCK");
             return std::shared_ptr<void>(
                 nullptr, [this](void*) { testsupport::freeDiskFor(db(), "GRLALOCK"); });
         },
         platform::dberr::DiskFull},
        {"the table gone",
         [this] {
             db().execute(QStringLiteral("ALTER TABLE GRLALOCK RENAME TO GRLALOCK_X"));
             return std::shared_ptr<void>(nullptr, [this](void*) {
                 db().execute(QStringLiteral("ALTER TABLE GRLALOCK_X RENAME TO GRLALOCK"));
             });
         },
         0},
    };
    db().setLockTimeout(300);
    for (const Failure& failure : failures) {
        for (const Routine& routine : routines) {
            SCOPED_TRACE(std::string(failure.what) + ", " + routine.what);
            db().execute(QStringLiteral("DELETE FROM GRLALOCK"));
            // A lock of the user's left by a session that ended: cleared at a start.
            lockRow("ENGAITCD", "K1", "ADMIN", "ERPQVORCA");
            {
                const std::shared_ptr<void> failing = failure.make();
                const int number = failureOf(routine.run);
                if (failure.number != 0)
                    EXPECT_EQ(number, failure.number);
                else
                    EXPECT_NE(number, 0);
            }
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'|').toStdString();
            EXPECT_EQ(rows(), QStringList({"ENGAITCD|K1|ADMIN|ERPQVORCA"}));
        }
    }
}

// A store's guard on its lock: a failure to give the lock back goes to the reporter in
// force (the window's box, naming it), unless the guard ends for a failure of the write
// itself, which is then the one the action tells. Nothing closes.
TEST_F(Locks, AGuardsFailureToGiveBackIsReportedUnlessTheWriteFailedFirst) {
    QStringList reported;
    int locked = 0;
    const common::ScopedReporter reporter(
        {[&reported](const platform::ErrorInfo& failure, const QString&) {
             reported << QString::number(failure.number);
         },
         [&locked] { ++locked; }});
    db().setLockTimeout(300);
    for (const bool writeFails : {false, true}) {
        SCOPED_TRACE(writeFails ? "the write failed" : "the write went through");
        reported.clear();
        locked = 0;
        db().execute(QStringLiteral("DELETE FROM GRLALOCK"));
        try {
            // Taken before the disk ran out of room; given back after.
            common::RecordLock lock(db(), "ENGAITCD", "K1", "ERPQVORCA");
            common::RangeLocks range(db(), "ENGAITCD", "ERPQVORCAC");
            ASSERT_TRUE(lock.take());
            ASSERT_TRUE(range.take("K2"));
            testsupport::fillDiskFor(db(), "GRLALOCK");
            if (writeFails) throw std::runtime_error("a gravação falhou");
        } catch (const std::runtime_error&) {
        }
        testsupport::freeDiskFor(db(), "GRLALOCK");
        if (writeFails)
            EXPECT_TRUE(reported.isEmpty()) << reported.join(u',').toStdString();
        else
            EXPECT_EQ(reported, QStringList({QString::number(platform::dberr::DiskFull),
                                             QString::number(platform::dberr::DiskFull)}));
        EXPECT_EQ(locked, 0);
        EXPECT_TRUE(dialogs->messages().empty());
    }
    // The marks went with the guards: the rows left are taken over at the next try.
    dialogs->acceptAllMessages();
    EXPECT_FALSE(LockRecord("ENGAITCD", "K1", "ERPQVORCA"));
}

// A lock lives as long as its holder's session: while the connection that took it is
// open it refuses everyone (the start-up of the same user on another workstation
// leaves it too); once that connection has closed, the next workstation takes it
// over and is told whose it was. Held by another user and by the same user.
TEST_F(Locks, ALockWhoseSessionHasEndedIsTakenOverAndItsHolderNamed) {
    const QString key = QStringLiteral("01LOJA    TB1  ");
    for (const char* holder : {"JOAO", "ADMIN"}) {
        SCOPED_TRACE(holder);
        db().execute(QStringLiteral("DELETE FROM GRLALOCK"));
        dialogs->clear();
        auto other = fresh->connect();
        common::ctx().userMatricula = padTo(holder, 15);
        ASSERT_FALSE(LockRecord("VNDATITM", key, "ERPQVTABPMC", other.get()));
        common::ctx().userMatricula = padTo("ADMIN", 15);

        EXPECT_TRUE(LockRecord("VNDATITM", key, "ERPQVTABPRECO"));
        EXPECT_TRUE(LockRecord("VNDATITM", key, "ERPQVTABPMC"));
        ClearUserLocks();
        const QString held = "VNDATITM|" + key.trimmed() + "|" + holder + "|ERPQVTABPMC";
        EXPECT_EQ(rows(), QStringList({held}));
        EXPECT_TRUE(dialogs->messages().empty());

        other.reset();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromLatin1(holder));
        // The server ends the closed session a moment after the client has gone.
        bool taken = false;
        for (int i = 0; i < 100 && !taken; ++i) {
            taken = !LockRecord("VNDATITM", key, "ERPQVTABPRECO");
            if (!taken) QThread::msleep(50);
        }
        EXPECT_TRUE(taken);
        EXPECT_EQ(dialogs->messageTexts(), QStringList({LeftLockMessage({holder})}));
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].icon, platform::MsgIcon::Information);
        EXPECT_EQ(rows(), QStringList({"VNDATITM|" + key.trimmed() + "|ADMIN|ERPQVTABPRECO"}));

        // Now this session's: another workstation is refused until it is given back.
        auto third = fresh->connect();
        EXPECT_TRUE(LockRecord("VNDATITM", key, "ERPQVTABPMC", third.get()));
        EXPECT_NO_THROW(UnlockRecord("VNDATITM", key, "ERPQVTABPRECO"));
        EXPECT_FALSE(LockRecord("VNDATITM", key, "ERPQVTABPMC", third.get()));
        EXPECT_EQ(dialogs->messages().size(), 1u);
        EXPECT_NO_THROW(UnlockRecord("VNDATITM", key, "ERPQVTABPMC", third.get()));
    }
}

// A program killed while it holds a lock gives nothing back itself: the server (its
// session ends with the socket) or the kernel (its descriptors close) lets the mark
// go, and the next workstation takes the lock over.
TEST_F(Locks, AProgramKilledWhileItHoldsALockLeavesItToBeTakenOver) {
    QProcess holder;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUSTO_LOCK_HOLDER_KIND"), fresh->kind());
    env.insert(QStringLiteral("CUSTO_LOCK_HOLDER_CONNECT"), fresh->connectString());
    holder.setProcessEnvironment(env);
    holder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=LockHolderProcess.*")});
    QByteArray said;
    for (int i = 0; i < 300 && !said.contains("held"); ++i) {
        holder.waitForReadyRead(100);
        said += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("held")) << said.toStdString();
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10000));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("JOAO"));
    // The server ends the session as soon as it sees the socket closed.
    bool taken = false;
    for (int i = 0; i < 100 && !taken; ++i) {
        taken = !LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA");
        if (!taken) QThread::msleep(50);
    }
    EXPECT_TRUE(taken);
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|ADMIN|ERPQVORCA"}));
}

// The holder of the test above, in a process of its own: takes the lock as JOAO, says
// so, and waits to be killed.
TEST(LockHolderProcess, HoldsALockUntilKilled) {
    const QString kind = qEnvironmentVariable("CUSTO_LOCK_HOLDER_KIND");
    if (kind.isEmpty()) GTEST_SKIP() << "started by AProgramKilledWhileItHoldsALock";
    auto db = platform::Database::open(kind, qEnvironmentVariable("CUSTO_LOCK_HOLDER_CONNECT"));
    common::ctx().userMatricula = padTo("JOAO", 15);
    ASSERT_FALSE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA", db.get()));
    std::puts("held");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}

// A suite database whose lock table has no key on table and key: nothing but
// LockRecord itself keeps a second lock off a key.
class LocksWithoutKey : public Locks {
  protected:
    void SetUp() override {
        Locks::SetUp();
        db().execute(QStringLiteral("DROP TABLE GRLALOCK"));
        db().execute(
            QStringLiteral("CREATE TABLE GRLALOCK ("
                           " ALOCK_ARQUIVO   VARCHAR(8)  NOT NULL,"
                           " ALOCK_CHAVE_ARQ VARCHAR(80) NOT NULL,"
                           " ALOCK_MATRICULA VARCHAR(15) NOT NULL,"
                           " ALOCK_PROGRAMA  VARCHAR(40) NOT NULL)"));
    }
};

TEST_F(LocksWithoutKey, ALockBlocksEveryoneAndStaysItsHolders) {
    EXPECT_FALSE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|ADMIN|ERPQVORCA"}));

    // The same user and window, another window: in use, and the row that was
    // there (equal to the one tried, in the first case) is left as it was.
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCAC"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|ADMIN|ERPQVORCA"}));

    lockRow("ENGAITCD", "VENT-200", "MARIA", "CSTMOVCUSTO");
    EXPECT_TRUE(LockRecord("ENGAITCD", "VENT-200", "ERPQVORCA"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|ADMIN|ERPQVORCA",
                                   "ENGAITCD|VENT-200|MARIA|CSTMOVCUSTO"}));

    EXPECT_NO_THROW(UnlockRecord("ENGAITCD", "VENT-100", "ERPQVORCA"));
    EXPECT_FALSE(LockRecord("ENGAITCD", "VENT-100", "ERPQVORCAC"));
    EXPECT_EQ(rows(), QStringList({"ENGAITCD|VENT-100|ADMIN|ERPQVORCAC",
                                   "ENGAITCD|VENT-200|MARIA|CSTMOVCUSTO"}));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(LocksWithoutKey, TwoConnectionsRacingForOneKeyNeverBothGetIt) {
    // Workstation a works on the session's connection, b on a second one; each
    // attempt inserts its row (lower case) and then checks it (upper case), in
    // every order the two can meet in. b is another user, or the same user in
    // another window, whose row is then equal to a's.
    struct Race {
        const char* steps;
        char winner;
    };
    const Race races[] = {{"aAbB", 'a'}, {"abAB", 'b'}, {"abBA", 'a'},
                          {"bBaA", 'b'}, {"baBA", 'a'}, {"baAB", 'b'}};
    auto second = fresh->connect();
    for (const char* userB : {"JOAO", "ADMIN"}) {
        for (const Race& race : races) {
            SCOPED_TRACE(std::string(userB) + " " + race.steps);
            db().execute(QStringLiteral("DELETE FROM GRLALOCK"));
            common::LockAttempt a("ORCAORPR", "APL1", "ERPQVORCAP");
            common::LockAttempt b("ORCAORPR", "APL1", "ERPQVORCAP", second.get());
            std::map<char, bool> got;
            for (const char* step = race.steps; *step; ++step) {
                const bool onA = std::tolower(*step) == 'a';
                common::LockAttempt& attempt = onA ? a : b;
                common::ctx().userMatricula = padTo(onA ? "ADMIN" : userB, 15);
                if (std::islower(*step))
                    attempt.insert();
                else
                    got[*step] = attempt.keepIfAlone();
            }
            EXPECT_EQ(got['A'], race.winner == 'a');
            EXPECT_EQ(got['B'], race.winner == 'b');
            const QString holder = race.winner == 'a' ? "ADMIN" : userB;
            EXPECT_EQ(rows(), QStringList({"ORCAORPR|APL1|" + holder + "|ERPQVORCAP"}));
        }
    }
    common::ctx().userMatricula = padTo("ADMIN", 15);
}

TEST_F(LocksWithoutKey, AnAttemptBrokenOffBetweenItsStepsLeavesNoRow) {
    {
        common::LockAttempt attempt("GRLAFAVE", "VENT", "ERPQVORCF");
        attempt.insert();
        EXPECT_EQ(rows().size(), 1);
    }
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(LockRecord("GRLAFAVE", "VENT", "ERPQVORCF"));
}

}  // namespace
