#include "calculation/unit_factors.h"

#include <algorithm>

namespace calculation {

namespace {

// A code as RTRIM leaves it: without the blanks on its right.
QStringView withoutRightBlanks(QStringView code) {
    qsizetype n = code.size();
    while (n > 0 && code[n - 1] == u' ') --n;
    return code.left(n);
}

QString conversionKey(QStringView from, QStringView to) {
    const QStringView origin = withoutRightBlanks(from);
    const QStringView destination = withoutRightBlanks(to);
    QString key;
    key.reserve(origin.size() + 1 + destination.size());
    key.append(origin).append(u'\x1f').append(destination);
    return key;
}

}  // namespace

bool UnitFactors::load(platform::Database& db) {
    if (loaded_) return false;
    loaded_ = true;
    const platform::RowSet rows = db.read(
        QStringLiteral("SELECT AFCNV_UM_ORIGEM, AFCNV_UM_DESTINO, AFCNV_FATOR FROM GRLAFCNV"));
    // Codes are compared as the statements compare them (RTRIM: without the blanks on
    // their right); of two rows that then agree the greater factor stands, as MAX takes it.
    for (const QVariantList& r : rows.rows()) {
        if (r[2].isNull()) continue;
        const QString key = conversionKey(r[0].toString(), r[1].toString());
        factors_.insert(key, std::max(r[2].toDouble(), factors_.value(key, r[2].toDouble())));
    }
    return true;
}

double UnitFactors::projectToStock(const QString& projectUnit, const QString& stockUnit) const {
    const auto it = factors_.constFind(conversionKey(projectUnit, stockUnit));
    return ProjectToStock(projectUnit, stockUnit, it == factors_.constEnd() ? QVariant() : *it);
}

double UnitFactors::ProjectToStock(const QString& projectUnit, const QString& stockUnit,
                                   const QVariant& registered) {
    const QString from = projectUnit.trimmed();
    if (from.isEmpty() || from == stockUnit.trimmed() || registered.isNull()) return 1.0;
    const double factor = registered.toDouble();
    return factor == 0.0 ? 1.0 : factor;
}

}  // namespace calculation
