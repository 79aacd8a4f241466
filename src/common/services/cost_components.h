#pragma once

#include <QString>
#include <vector>

namespace platform {
class Database;
}

namespace common {

// A cost component of a company and unit (GRLACMPC): its code and its abbreviation, as
// stored, a null as an empty text.
struct CostComponent {
    QString code;
    QString abbreviation;
};

// The company's cost components of the unit (both filled to their widths), by code. A
// failed read is the caller's failure.
std::vector<CostComponent> CompanyCostComponents(platform::Database& db, const QString& company,
                                                 const QString& unit);

}  // namespace common
