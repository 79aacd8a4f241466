#include "frame/registry.h"

#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace frame {

namespace {

QString user() { return common::padTo(common::ctx().userMatricula, 15); }
QString application() { return common::padTo(common::ApplicationCode, 15); }

// How long the row's write waits for another connection's lock: a second workstation's
// long write keeps the user waiting for nothing of his own.
constexpr int RegistryLockWaitMs = 100;

// The registry records who is connected; it is none of the user's work. Its failure
// (the file locked by another connection, a full disk, a lost connection, a table
// missing) is told to nobody and closes nothing: whatever the user is doing goes on,
// and the next activation writes the row again.
template <typename Work>
bool quietly(Work work) {
    try {
        platform::Database& db = common::session().db();
        const platform::Database::Unchecked unchecked(db);
        const platform::Database::BriefLockWait brief(db, RegistryLockWaitMs);
        work(db);
        return true;
    } catch (const platform::Failure& f) {
        return f.number() == platform::dberr::NoCurrentRecord;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

bool RegisterConnection(const QString& address) {
    return quietly([&](platform::Database& db) {
        const QString stamp = common::SqlDateTime(
            common::ServerNow().toString(QStringLiteral("ddMMyyyyHHmm")) + QStringLiteral("00"));
        const platform::RowSet rows =
            db.read(QStringLiteral("SELECT CodigoMatricula FROM InfoConex "
                                   " WHERE CodigoMatricula = ? AND Aplicacao = ? "),
                    {user(), application()});
        platform::Transaction tx(db);
        if (rows.isEmpty())
            db.execute(QStringLiteral("INSERT INTO InfoConex (CodigoMatricula, Aplicacao, "
                                      "Conexao, DataAtual) VALUES (?, ?, ?, %1)")
                           .arg(stamp),
                       {user(), application(), common::padTo(address, 15)});
        else
            db.execute(QStringLiteral("UPDATE InfoConex SET Conexao = ?, DataAtual = %1 "
                                      " WHERE CodigoMatricula = ? AND Aplicacao = ? ")
                           .arg(stamp),
                       {common::padTo(address, 15), user(), application()});
        tx.commit();
    });
}

bool UnregisterConnection() {
    return quietly([](platform::Database& db) {
        platform::Transaction tx(db);
        db.execute(QStringLiteral("DELETE FROM InfoConex "
                                  " WHERE CodigoMatricula = ? AND Aplicacao = ? "),
                   {user(), application()});
        tx.commit();
    });
}

}  // namespace frame
