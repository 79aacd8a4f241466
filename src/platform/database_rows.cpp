#include "platform/database_rows.h"

#include <bit>

namespace platform {

namespace {

// A quiet NaN with a payload of its own (the default NaN's payload is 0).
constexpr quint64 TextNaNBits = 0x7ff8000000007e57ULL;

}  // namespace

double TextNotANumber() { return std::bit_cast<double>(TextNaNBits); }

bool IsTextNotANumber(double value) { return std::bit_cast<quint64>(value) == TextNaNBits; }

double NumberOfText(QStringView text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? value : TextNotANumber();
}

double NumberOfValue(const QVariant& value) {
    if (value.isNull()) return 0.0;
    if (value.metaType().id() == QMetaType::QString) return NumberOfText(value.toString());
    return value.toDouble();
}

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
