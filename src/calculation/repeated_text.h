#pragma once

#include <QByteArray>
#include <QString>

#include "platform/database_rows.h"

namespace calculation {

// The text of a column whose value repeats from row to row (a revision, a unit, an
// origin code, a date): while the bytes are those of the row before, the same QString,
// which the rows then share instead of each holding a copy of its own.
class RepeatedText {
  public:
    const QString& of(const platform::RowView& row, int column) {
        if (row.isNull(column)) return null_;
        const QByteArrayView bytes = row.utf8(column);
        if (!known_ || bytes != QByteArrayView(bytes_)) {
            bytes_ = bytes.toByteArray();
            text_ = QString::fromUtf8(bytes);
            known_ = true;
        }
        return text_;
    }

  private:
    bool known_ = false;
    QByteArray bytes_;
    QString text_;
    const QString null_;
};

}  // namespace calculation
