#include "platform/database_rows.h"

namespace platform {

RowSet::RowSet(QStringList columns, std::vector<QVariantList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

int RowSet::columnIndex(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant RowSet::value(int row, int column) const {
    if (row < 0 || row >= rowCount())
        throw DbException({dberr::NoCurrentRecord,
                           QStringLiteral("Nenhum registro corrente."),
                           QStringLiteral("DAO.Recordset"),
                           {}});
    if (column < 0 || column >= columnCount())
        throw DbException({dberr::ItemNotFound,
                           QStringLiteral("Item não encontrado nesta coleção."),
                           QStringLiteral("DAO.Fields"),
                           {}});
    return rows_[static_cast<size_t>(row)][column];
}

QVariant RowSet::value(int row, const QString& column) const {
    const int c = columnIndex(column);
    if (c < 0 && row >= 0 && row < rowCount())
        throw DbException({dberr::ItemNotFound,
                           QStringLiteral("Item não encontrado nesta coleção: ") + column,
                           QStringLiteral("DAO.Fields"),
                           {}});
    return value(row, c);
}

QString RowSet::text(int row, const QString& column) const {
    const QVariant v = value(row, column);
    return v.isNull() ? QString() : v.toString();
}

}  // namespace platform
