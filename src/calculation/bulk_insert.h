#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include "platform/database.h"

namespace calculation {

// Inserts rows into one table, many rows per statement, every value bound.
class BulkInserter {
  public:
    BulkInserter(platform::Database& db, QString table, QStringList columns, QString suffix = {});
    ~BulkInserter();
    BulkInserter(const BulkInserter&) = delete;
    BulkInserter& operator=(const BulkInserter&) = delete;

    void add(const QVariantList& row);  // one value per column, in column order
    void flush();
    long statements() const { return statements_; }
    long rows() const { return rows_; }

  private:
    platform::Database& db_;
    QString table_, suffix_;
    QStringList columns_;
    int rowsPerStatement_;
    QVariantList pending_;
    int pendingRows_ = 0;
    QString fullStatement_;
    long statements_ = 0;
    long rows_ = 0;
};

}  // namespace calculation
