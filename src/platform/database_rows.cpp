/*
 * Reads the values of a result as numbers or texts, and serves rows already held in memory by
 * position or by column name. A text that is no number becomes a marked NaN instead of a silent 0,
 * and whoever takes the number tests for it with IsTextNotANumber(). The RowSet accessors end in
 * value(int, int), which checks the ranges and throws a DbException.
 */
#include "platform/database_rows.h"

#include <bit>
#include <limits>
#include <utility>

namespace platform {

namespace {

// A quiet NaN with a payload of its own (the default NaN's payload is 0).
constexpr quint64 TextNaNBits = 0x7ff8000000007e57ULL;

}  // namespace

double TextNotANumber() { return std::bit_cast<double>(TextNaNBits); }

// Compared by bits, since a NaN is unequal even to itself, and since a "NaN" sent by a server must
// not pass for a text.
bool IsTextNotANumber(double value) { return std::bit_cast<quint64>(value) == TextNaNBits; }

// " 150.75 " gives 150.75, while "150,75" and an empty text give the marker.
double NumberOfText(QStringView text) {
    const QStringView t = text.trimmed();
    bool ok = false;
    const double value = t.toDouble(&ok);
    if (ok) return value;
    // A server's own text of an infinite value, which Qt reads only as "inf".
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (const auto& [written, infinite] :
         {std::pair{"Infinity", infinity}, std::pair{"+Infinity", infinity},
          std::pair{"-Infinity", -infinity}})
        if (t.compare(QLatin1String(written), Qt::CaseInsensitive) == 0) return infinite;
    return TextNotANumber();
}

double NumberOfValue(const QVariant& value) {
    // Tested before the type, so that a null text counts as 0 and not as the marker.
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
    // The row is checked first: on an empty set, even an unknown column gives NoCurrentRecord.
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
    // Only a good row names the missing column here; with a bad row, the call below throws
    // NoCurrentRecord.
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
