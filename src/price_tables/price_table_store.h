#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "common/services/record_writes.h"
#include "common/services/statement.h"

namespace platform {
class Database;
}

// The register of price tables (GRLATAPR) without widgets: the code check, the
// neighbouring codes, the validity periods priced in the sales price list and the
// writes, each one record's save in one transaction.
namespace price_tables {

constexpr int TableWidth = 5;
constexpr int TableDescriptionWidth = 80;
constexpr int TableAbbreviationWidth = 20;

inline const QString TableBlankMessage =
    QStringLiteral("Código de Tabela de Preços inválido, não pode ser brancos.");
// A table whose prices the sales price list holds is not deleted.
inline const QString TableHasPricesMessage =
    QStringLiteral("Tabela de preço não pode ser excluída, há registros associados a ele.");

struct PriceTableRecord {
    QString code;          // 5 characters, blank-filled
    QString description;   // as stored (80)
    QString abbreviation;  // as stored (20)
};

// One distinct validity period and currency priced in the sales price list.
struct PricePeriod {
    QString table;
    QString start;  // YYYYMMDD
    QString end;    // YYYYMMDD
    QString currency;
    QString description;  // of the price table
};

class PriceTableStore {
  public:
    PriceTableStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // `image`, when given, receives the image of the rows read (RecordImage).
    std::optional<PriceTableRecord> find(const QString& code, QString* image = nullptr) const;
    // The table's row as stored (RecordImage).
    QString image(const QString& code) const;
    // The code after (or before) `code` in code order, wrapping around past the last
    // (first); empty when the register is empty.
    QString neighbour(const QString& code, bool forward) const;
    // The distinct periods and currencies priced for the code, newest start first,
    // then latest end.
    std::vector<PricePeriod> periods(const QString& code) const;

    // Inserts the record after looking its code up again inside the transaction: a
    // code stored meanwhile is AlreadyExists.
    common::WriteResult include(const PriceTableRecord& record);
    // Updates the description and abbreviation of the code.
    common::WriteResult alter(const PriceTableRecord& record);
    // Deletes the code unless the sales price list names it (Refused), under the lock
    // of the table's prices (InUse while a creation writes them).
    common::WriteResult remove(const QString& code);

    // F2 on the code: every price table of the company and unit.
    common::LookupRequest lookup() const;

  private:
    platform::Database& db_;
    QString company_;
    QString unit_;
};

}  // namespace price_tables
