/*
 * Turns a quantity typed in a project unit into the component's stock unit. load fills a table of
 * conversion factors in memory; projectToStock looks a pair of units up in it and hands what it
 * found to ProjectToStock, which decides the factor, and ToStockUnit applies that factor to the
 * line. The Registered overloads bring a statement's own factor column to the same form, so that
 * both ways follow one rule. load has to run first: until then every pair looks like one without a
 * row.
 */
#include "calculation/unit_factors.h"

#include <limits>

#include "common/services/read_checks.h"

namespace calculation {

namespace {

// A code as RTRIM leaves it: without the blanks on its right.
QStringView withoutRightBlanks(QStringView code) {
    qsizetype n = code.size();
    while (n > 0 && code[n - 1] == u' ') --n;
    return code.left(n);
}

// The separator keeps pairs apart that would join to the same text: "A" with "BC" and "AB" with
// "C" give different keys.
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
    // Codes are compared as the statements compare them (RTRIM: without the blanks on
    // their right); of rows that then agree the statements take the greatest factor
    // (MAX, which passes over a NULL): so does the server here, for both to agree.
    const platform::RowSet rows = db.read(QStringLiteral(
        "SELECT RTRIM(AFCNV_UM_ORIGEM), RTRIM(AFCNV_UM_DESTINO), MAX(AFCNV_FATOR) FROM GRLAFCNV "
        " GROUP BY RTRIM(AFCNV_UM_ORIGEM), RTRIM(AFCNV_UM_DESTINO)"));
    // A pair whose factors are all NULL still gets its entry, which sets it apart from a pair
    // without a row.
    for (const QVariantList& r : rows.rows())
        factors_.insert(conversionKey(r[0].toString(), r[1].toString()), r[2]);
    return true;
}

common::UnitFactor UnitFactors::projectToStock(const QString& projectUnit, const QString& stockUnit,
                                               const LineOf& line) const {
    const auto it = factors_.constFind(conversionKey(projectUnit, stockUnit));
    return ProjectToStock(projectUnit, stockUnit,
                          it == factors_.constEnd() ? std::nullopt : std::optional(*it), line);
}

common::UnitFactor UnitFactors::ProjectToStock(const QString& projectUnit, const QString& stockUnit,
                                               const std::optional<QVariant>& registered,
                                               const LineOf& line) {
    const QString from = projectUnit.trimmed();
    const QString to = stockUnit.trimmed();
    common::UnitFactor none;
    if (from.isEmpty())
        none.unusable =
            common::NoUnitText(line.budgetStructure ? QStringLiteral("EstruturaOrc.UnidProjeto")
                                                    : QStringLiteral("ENGAESTE.AESTE_UM_PROJETO"),
                               common::ItemComponentWhere(line.product, line.component));
    else if (to.isEmpty())
        none.unusable = common::NoUnitText(QStringLiteral("ENGAITCD.AITCD_UNID_MEDIDA"),
                                           common::ItemWhere(line.component));
    // Tested before the units are compared, or two blank units would count as equal and convert by
    // 1.
    if (!none.usable()) return none;
    if (from == to) return {};
    // The place is passed as a function, so its text is built only if the rule asks for it.
    return common::UnitFactorOf(registered, projectUnit, stockUnit, [&] {
        return common::ItemComponentWhere(line.product, line.component);
    });
}

std::optional<QVariant> UnitFactors::Registered(const platform::RowView& row, int column,
                                                int rows) {
    // The count of rows is looked at first, because a NULL factor alone does not tell a row
    // holding NULL from no row at all: the first gives an empty QVariant, the second nullopt.
    if (row.number(rows) == 0.0) return std::nullopt;
    if (row.isNull(column)) return QVariant();
    const double n = row.number(column);
    return platform::IsTextNotANumber(n) ? QVariant(row.text(column)) : QVariant(n);
}

std::optional<QVariant> UnitFactors::Registered(const QVariant& factor, const QVariant& rows) {
    if (platform::NumberOfValue(rows) == 0.0) return std::nullopt;
    return factor;
}

void ToStockUnit(StructureLine& line, const common::UnitFactor& factor) {
    if (line.quantityNull) return;
    line.unregisteredFactor = factor.unregistered;
    if (factor.usable()) {
        // Works in place: 3 at a factor of 2.5 becomes 7.5, and a second call would multiply
        // again, so each line is converted once.
        line.quantity *= factor.value;
        return;
    }
    // NaN carries through every sum and product made from it, so no figure can come out of this
    // quantity unnoticed.
    line.quantity = std::numeric_limits<double>::quiet_NaN();
    line.unusableFactor = factor.unusable;
}

}  // namespace calculation
