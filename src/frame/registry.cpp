#include "frame/registry.h"

#include "common/services/errors.h"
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

// The row could not be written: the user was told, and its removal as the program
// ends fails for the same cause without telling it again.
bool writingFailed = false;

// Registry failures end the program: a user without his row would be invisible to
// the active-connection inquiry. `failed`, when given, is set before the box shows,
// since its closing of the main window may remove the row at once.
template <typename Work>
bool closingOnFailure(Work work, bool tell = true, bool* failed = nullptr) {
    platform::ErrorInfo failure;
    try {
        work();
        return true;
    } catch (const platform::Failure& f) {
        if (f.number() == platform::dberr::NoCurrentRecord) return true;
        failure = f.error();
    } catch (const std::exception& e) {
        failure = common::ErrorInfoOf(e);
    }
    if (failed) *failed = true;
    if (tell)
        common::ShowErrorAndCloseMain(failure);
    else
        common::session().requestMainWindowClose();
    return false;
}

}  // namespace

bool RegisterConnection(const QString& address) {
    writingFailed = false;
    return closingOnFailure(
        [&] {
            platform::Database& db = common::session().db();
            const QString stamp =
                common::SqlDateTime(common::ServerNow().toString(QStringLiteral("ddMMyyyyHHmm")) +
                                    QStringLiteral("00"));
            const platform::RowSet rows =
                db.read(QStringLiteral("SELECT CodigoMatricula FROM InfoConex "
                                       " WHERE CodigoMatricula = ? AND Aplicacao = ? "),
                        {user(), application()});
            const platform::Database::Unchecked unchecked(db);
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
        },
        true, &writingFailed);
}

bool UnregisterConnection() {
    return closingOnFailure(
        [] {
            platform::Database& db = common::session().db();
            const platform::Database::Unchecked unchecked(db);
            platform::Transaction tx(db);
            db.execute(QStringLiteral("DELETE FROM InfoConex "
                                      " WHERE CodigoMatricula = ? AND Aplicacao = ? "),
                       {user(), application()});
            tx.commit();
        },
        !writingFailed);
}

}  // namespace frame
