#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

#include "calculation/calculation_inputs.h"
#include "common/services/unit_factor.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace calculation {

// The unit conversion factors (GRLAFCNV), read once, and the rule a structure
// line's quantity follows: it is typed in the line's project unit (UnidProjeto,
// AESTE_UM_PROJETO) and costed in the component's stock unit (AITCD_UNID_MEDIDA),
// so it is multiplied by the factor from the project unit to the stock unit. A unit
// NULL or blank (the line's or its component's) is no unit: nothing converts a quantity
// of no unit, so the line's product stops, named by StructureLine::unusableFactor with
// the column and the row. Where the two units are equal, the factor is 1 whatever is
// registered; otherwise it follows common::UnitFactorOf (1 without a row or at 0, and
// a NULL, a value that is no number or a negative one is no factor: the product stops).
// A line whose two units have no row is named (StructureLine::unregisteredFactor).
class UnitFactors {
  public:
    // What names a line's units where one is none: the structure read (EstruturaOrc or
    // ENGAESTE), the line's product and its component.
    struct LineOf {
        bool budgetStructure;
        const QString& product;
        const QString& component;
    };

    // Reads the factors the first time only; true when it read them.
    bool load(platform::Database& db);
    common::UnitFactor projectToStock(const QString& projectUnit, const QString& stockUnit,
                                      const LineOf& line) const;

    // The rule, given what is registered for the two units (nullopt without a row).
    static common::UnitFactor ProjectToStock(const QString& projectUnit, const QString& stockUnit,
                                             const std::optional<QVariant>& registered,
                                             const LineOf& line);

    // A statement's factor column as ProjectToStock takes it (see factorColumn in
    // statement_structures.cpp): a text that is no number as its text, so that the
    // rule names it; nullopt where the column of the pair's rows (`rows`) counts none.
    static std::optional<QVariant> Registered(const platform::RowView& row, int column, int rows);
    static std::optional<QVariant> Registered(const QVariant& factor, const QVariant& rows);

  private:
    bool loaded_ = false;
    QHash<QString, QVariant> factors_;  // by the two codes without their right blanks
};

// The line's quantity in its component's stock unit: multiplied by the factor; a
// quantity not stored is left as it is; by a factor that is no factor it is no number,
// and the line keeps the factor's text (StructureLine::unusableFactor); by a factor of
// two units without a row, the line keeps its name (StructureLine::unregisteredFactor).
void ToStockUnit(StructureLine& line, const common::UnitFactor& factor);

}  // namespace calculation
