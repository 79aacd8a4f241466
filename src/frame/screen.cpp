/*
 * Reads and writes a user's two window settings in PARAMQVAMB, where loading creates a missing row
 * and saving only updates an existing one.
 */
#include "frame/screen.h"

#include "common/services/session.h"
#include "platform/database.h"

namespace frame {

ScreenParams LoadScreenParams() {
    platform::Database& db = common::session().db();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    const platform::RowSet rows = db.read(
        QStringLiteral("SELECT AMBTELAS, RESAJUSTADA FROM PARAMQVAMB WHERE USUARIO = ? "), {user});
    ScreenParams params;
    if (!rows.isEmpty()) {
        params.ambTelas = rows.text(0, QStringLiteral("AMBTELAS"));
        params.resAjustada = rows.text(0, QStringLiteral("RESAJUSTADA"));
        return params;
    }
    // No row yet for this user: the defaults of ScreenParams are stored and returned, which gives
    // SaveScreenParams a row to update later.
    platform::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO PARAMQVAMB (USUARIO, AMBTELAS, RESAJUSTADA) "
                              "VALUES (?, ?, ?)"),
               {user, params.ambTelas, params.resAjustada});
    tx.commit();
    return params;
}

void SaveScreenParams(const ScreenParams& params) {
    // The session's copy is set first, so it already holds the new values even if the write below
    // throws.
    common::ctx().autoArrangeWindows = params.ambTelas;
    common::ctx().adjustResolution = params.resAjustada;
    platform::Database& db = common::session().db();
    platform::Transaction tx(db);
    db.execute(
        QStringLiteral("UPDATE PARAMQVAMB SET AMBTELAS = ?, RESAJUSTADA = ? "
                       " WHERE USUARIO = ? "),
        {params.ambTelas, params.resAjustada, common::padTo(common::ctx().userMatricula, 15)});
    tx.commit();
}

}  // namespace frame
