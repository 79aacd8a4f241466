#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include "platform/database.h"

namespace calculation {

// The unit conversion factors (GRLAFCNV), read once, and the rule a structure
// line's quantity follows: it is typed in the line's project unit (UnidProjeto,
// AESTE_UM_PROJETO) and costed in the component's stock unit (AITCD_UNID_MEDIDA),
// so it is multiplied by UnitConversionFactor(project unit, stock unit). Where the
// two units are equal, the project unit is blank, no factor is registered or it is
// 0, the factor is 1.
class UnitFactors {
  public:
    // Reads the factors the first time only; true when it read them.
    bool load(platform::Database& db);
    double projectToStock(const QString& projectUnit, const QString& stockUnit) const;

    // The rule, given the factor registered for the two units (null when none).
    static double ProjectToStock(const QString& projectUnit, const QString& stockUnit,
                                 const QVariant& registered);

  private:
    bool loaded_ = false;
    QHash<QString, double> factors_;  // by the two codes without their right blanks
};

}  // namespace calculation
