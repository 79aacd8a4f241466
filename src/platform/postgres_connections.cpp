// PostgreSQL: the session's further connections through the server's own client
// library, for reading and writing many rows.
#include <QSqlError>
#include <future>

#include "platform/database.h"
#include "platform/database_watchdog_p.h"
#include "platform/native_postgres.h"
#include "platform/settings.h"

namespace platform {

void Database::readEachRowInBulk(const QString& sql, const QVariantList& params,
                                 const std::function<void(const RowView& row)>& each) {
    if (NativeConnection* direct = native())
        direct->readEachRow(sql, params, each);
    else
        readEachRow(sql, params, each);
}

std::unique_ptr<NativeConnection> Database::openNative() {
    std::unique_ptr<NativeConnection> c =
        NativeConnection::open(connectString_, timeouts_, lockMilliseconds_);
    if (!c) return c;
    c->setErrorSource([this](const QString& sqlState, const QString& message, const QString& sql) {
        return errorFrom(QSqlError(QString(), message, QSqlError::StatementError, sqlState), sql);
    });
    c->setTrace([this](const QString& sql) { note(sql); });
    // A server that stops answering is given up on every connection at once.
    if (watchdog_) {
        watchdog_->watch(c->socket());
        c->setWatch([this] { watchdog_->arm(); }, [this] { watchdog_->disarm(); });
    }
    return c;
}

NativeConnection* Database::native() {
    passGate();
    if (!postgres_ || txDepth_ > 0) return nullptr;
    // A value of the setting that is no switch is told once, and everything goes through
    // ODBC.
    if (!switchOnOrOff(QStringLiteral("postgres_native"), true)) return nullptr;
    if (!nativeTried_) {
        nativeTried_ = true;
        native_ = openNative();
    }
    return native_.get();
}

NativeConnection* Database::nativeReader(int index) {
    if (index < 0) return nullptr;
    passGate();
    const size_t wanted = static_cast<size_t>(index) + 1;
    // The connections missing are opened together, the session's own with them when it
    // is the first asked for: each waits for the server to start a process and check
    // the password.
    std::vector<std::future<std::unique_ptr<NativeConnection>>> opening;
    if (postgres_ && txDepth_ == 0 && readers_.size() < wanted &&
        switchOnOrOff(QStringLiteral("postgres_native"), true))
        for (size_t i = readers_.size(); i < wanted; ++i)
            opening.push_back(std::async(std::launch::async, [this] { return openNative(); }));
    NativeConnection* session = native();
    for (auto& opened : opening) {
        std::unique_ptr<NativeConnection> reader = opened.get();
        if (session) readers_.push_back(std::move(reader));
    }
    if (!session) return nullptr;
    while (readers_.size() < wanted) readers_.push_back(openNative());
    return readers_[static_cast<size_t>(index)].get();
}

}  // namespace platform
