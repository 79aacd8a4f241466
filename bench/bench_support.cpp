#include "bench_support.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

#include "dbscripts.h"
#include "platform/database.h"

namespace bench {

QString freshPostgres(const QString& server, const QString& name) {
    {
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QODBC"), QStringLiteral("bench-admin"));
        admin.setDatabaseName(server + QStringLiteral("Database=postgres;"));
        if (!admin.open()) throw std::runtime_error(admin.lastError().text().toStdString());
        QSqlQuery q(admin);
        q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        if (!q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)))
            throw std::runtime_error(q.lastError().text().toStdString());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-admin"));
    const QString connect = server + QStringLiteral("Database=%1;").arg(name);
    platform::Database::open(QStringLiteral("ORACLE"), connect)->runScript(dbscripts::schemaSql());
    return connect;
}

}  // namespace bench
