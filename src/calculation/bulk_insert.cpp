#include "calculation/bulk_insert.h"

#include <algorithm>

namespace calculation {

namespace {

// Enough rows to a statement to save the round trips, few enough values that
// binding them stays cheap (the SQLite driver finds each parameter by a linear
// search, so the cost of a statement grows with the square of its values).
constexpr int MaxValuesPerStatement = 500;

QString statementFor(const QString& table, const QStringList& columns, int rows,
                     const QString& suffix) {
    QString one = QStringLiteral("(?");
    for (int i = 1; i < columns.size(); ++i) one += QStringLiteral(",?");
    one += u')';
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, columns.join(u','));
    for (int r = 0; r < rows; ++r) sql += (r ? QStringLiteral(",") : QString()) + one;
    return sql + suffix;
}

}  // namespace

BulkInserter::BulkInserter(platform::Database& db, QString table, QStringList columns,
                           QString suffix)
    : db_(db),
      table_(std::move(table)),
      suffix_(std::move(suffix)),
      columns_(std::move(columns)),
      rowsPerStatement_(
          std::max<int>(1, MaxValuesPerStatement / std::max<int>(1, columns_.size()))) {
    pending_.reserve(rowsPerStatement_ * columns_.size());
}

BulkInserter::~BulkInserter() = default;

void BulkInserter::add(const QVariantList& row) {
    pending_ += row;
    if (++pendingRows_ == rowsPerStatement_) flush();
}

void BulkInserter::flush() {
    if (pendingRows_ == 0) return;
    if (pendingRows_ == rowsPerStatement_) {
        if (fullStatement_.isEmpty())
            fullStatement_ = statementFor(table_, columns_, rowsPerStatement_, suffix_);
        db_.execute(fullStatement_, pending_);
    } else {
        db_.execute(statementFor(table_, columns_, pendingRows_, suffix_), pending_);
    }
    ++statements_;
    rows_ += pendingRows_;
    pending_.clear();
    pendingRows_ = 0;
}

}  // namespace calculation
