#pragma once

#ifndef CUSTO_INSIDE_custo_platform_core
#error \
    "platform/prepared_reads_p.h is private to custo_platform_core: read through platform/database.h, or move the code that needs it into custo_platform_core"
#endif

// Inside the database layer only: the prepared reads a connection keeps.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <memory>
#include <unordered_map>

#include "platform/database.h"

namespace platform {

// The prepared reads of a connection, by their text. A statement in use (a read
// started while another read of the same text hands over its rows) is not shared: the
// second read prepares one of its own.
class Database::PreparedReads {
  public:
    // Bounded: a program that builds texts with values in them would fill it.
    static constexpr int Limit = 200;

    struct Read {
        QSqlQuery query;
        bool busy = false;
    };

    // The statement of the text ready for its values, or nothing when the preparation
    // failed (its error is in `failed`).
    std::shared_ptr<Read> take(const QSqlDatabase& db, const QString& text, QSqlError& failed) {
        auto found = reads_.find(text);
        if (found != reads_.end() && !found->second->busy) {
            found->second->busy = true;
            return found->second;
        }
        auto read = std::make_shared<Read>(Read{QSqlQuery(db)});
        read->query.setForwardOnly(true);
        read->query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (!read->query.prepare(text)) {
            failed = read->query.lastError();
            return nullptr;
        }
        read->busy = true;
        if (found == reads_.end()) {
            if (static_cast<int>(reads_.size()) >= Limit) reads_.clear();
            reads_.emplace(text, read);
        }
        return read;
    }
    // The read is over: its statement is free again, or forgotten after a failure.
    void give(const QString& text, const std::shared_ptr<Read>& read, bool failed) {
        read->query.finish();
        read->busy = false;
        if (!failed) return;
        const auto found = reads_.find(text);
        if (found != reads_.end() && found->second == read) reads_.erase(found);
    }

  private:
    std::unordered_map<QString, std::shared_ptr<Read>> reads_;
};

}  // namespace platform
