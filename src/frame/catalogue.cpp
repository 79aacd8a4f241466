/*
 * Copies the coded entries of the menu table into ERPQVMENUSEL, one transaction per entry.
 * writeRow deals with a single entry and reports its fate as a RowOutcome; LoadFunctionCatalogue
 * turns the outcomes into the counters of a CatalogueLoad and decides whether the walk goes on. A
 * refusal, or a lock on SQLite, ends it early, and what was committed before stays.
 */
#include "frame/catalogue.h"

#include "common/services/permissions.h"
#include "common/services/session.h"
#include "frame/menu_table.h"
#include "frame/startup.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace frame {

namespace {

enum class RowOutcome { Inserted, Updated, Locked, Refused };

RowOutcome writeRow(platform::Database& db, const MenuEntry& item, QString& refusal) {
    const QString code = common::padTo(QString::number(item.code), 8);
    const QString description = common::padTo(item.caption.trimmed(), 80);
    const QString name = common::padTo(item.name.trimmed(), 80);
    const QString module = common::padTo(ApplicationTitle().trimmed(), 80);
    try {
        // The answer decides between INSERT and UPDATE further down.
        const platform::RowSet rows =
            db.read(QStringLiteral("SELECT FUNCAO FROM ERPQVMENUSEL WHERE FUNCAO = ? "), {code});
        platform::Transaction tx(db);
        const common::UserContext& c = common::ctx();
        // Asked anew for each row, so a right withdrawn during the load stops it at the next row.
        const common::Standing standing =
            common::WriterStandingNow(db, c.companyCode, c.userMatricula, CatalogueFunctionCode);
        if (standing != common::Standing::Held) {
            // A missing right gets the message that names function 1.1.1; the other standings use
            // the common wording.
            refusal = standing == common::Standing::RightWithdrawn
                          ? CatalogueRefusedMessage()
                          : common::StandingRefusal(standing);
            return RowOutcome::Refused;
        }
        if (rows.isEmpty()) {
            db.execute(QStringLiteral("INSERT INTO ERPQVMENUSEL (FUNCAO, DESCRICAO, NOME, MODULO) "
                                      "VALUES (?, ?, ?, ?)"),
                       {code, description, name, module});
            tx.commit();
            return RowOutcome::Inserted;
        }
        db.execute(QStringLiteral("UPDATE ERPQVMENUSEL SET NOME = ?, DESCRICAO = ?, MODULO = ? "
                                  " WHERE FUNCAO = ? "),
                   {name, description, module, code});
        tx.commit();
        return RowOutcome::Updated;
    } catch (const platform::Failure& f) {
        // A lock becomes an outcome the load can count. Other failures pass through
        // LoadFunctionCatalogue as well, so its caller then gets no counts.
        if (f.number() != platform::dberr::RecordLocked) throw;
        return RowOutcome::Locked;
    }
}

}  // namespace

QString CatalogueRefusedMessage() {
    return QStringLiteral(
        "Você não possui autorização para a função 1.1.1-. Funções nesta empresa: "
        "somente quem a possui inclui ou atualiza o catálogo de funções."
        " A carga foi interrompida.");
}

CatalogueLoad LoadFunctionCatalogue() {
    CatalogueLoad load;
    platform::Database& db = common::session().db();
    for (const MenuEntry& item : menuTable()) {
        // Entries with code 0 would all be written to the same row, "0", each over the one before.
        if (item.code == 0) continue;
        switch (writeRow(db, item, load.refusal)) {
            case RowOutcome::Inserted:
                ++load.inserted;
                break;
            case RowOutcome::Updated:
                ++load.updated;
                break;
            case RowOutcome::Locked:
                ++load.locked;
                // SQLite locks the whole file: every row after it would wait as long
                // for the same lock.
                if (db.isSqlite()) return load;
                break;
            case RowOutcome::Refused:
                load.refused = true;
                return load;
        }
    }
    return load;
}

}  // namespace frame
