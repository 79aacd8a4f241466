#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"
#include "budget_tables/value_grid.h"
#include "budget_tables/write_results.h"
#include "common/services/item_records.h"
#include "common/services/product_checks.h"
#include "platform/database.h"

namespace budget_tables {

// The logical lock of a budget write: the item, in the suite's lock table.
inline const QString ItemLockTable = QStringLiteral("ENGAITCD");
inline const QString ItemBudgetProgramId = QStringLiteral("ERPQVORCA");

// Messages of the budget writes and checks; those of the item and revision codes are
// every product field's.
using common::ItemBlankMessage;
using common::RevisionNotFoundMessage;
inline const QString ItemInUseMessage = QStringLiteral("Código de Item em uso, tente mais tarde");
inline const QString BudgetAlreadyExistsMessage = QStringLiteral(
    "Orçamento já cadastrado por outro usuário para este tipo, item, revisão e data, verifique.");
inline const QString InvalidQuantityMessage =
    QStringLiteral("Quantidade inválida. Verifique e corrija");
inline const QString QuantityTooLargeMessage =
    QStringLiteral("Quantidade excede a permitida. Verifique e corrija");
inline const QString ItemNotKeptMessage = QStringLiteral(
    "Código de item não cadastrado ou não possui informações de estoque, verifique e corrija");

// An item as the budget window accepts it: kept by the company and unit, with
// stock data.
struct BudgetItem : common::ItemRecord {
    bool inactive = false;  // ItemInactiveFlag Inactive: accepted, but marked
};

// One line of the browse grid of budgets.
struct BudgetBrowseRow {
    QString item;  // trimmed
    QString revision;
    QString type;         // code
    QString date;         // YYYYMMDD
    QString description;  // trimmed
    QString lastUpdate;   // YYYYMMDD
};

// The caption of a budget type code in the lists and grids; "" for another code.
QString BudgetTypeCaption(const QString& code);

// The record operations of the budgeted costs per item, without widgets: the item
// and revision checks, the budget read, browse and navigation statements, and the
// writes under the item's lock, one transaction per save. A database failure during a
// write (a row locked in the database, related rows, anything unexpected) is thrown as
// the database's platform::Failure, after the transaction has been rolled back and
// the item's lock given back.
class ItemBudgetStore {
  public:
    // company 2 and unit 8 characters, as CompanyCode and DefaultUnit give them.
    ItemBudgetStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // ----- Checks

    // The item, when the company and unit keep it and it has stock data.
    std::optional<BudgetItem> findItem(const QString& item) const;
    bool revisionExists(const QString& item, const QString& revision) const;

    // ----- Reads

    // Reads a budget by its key. When it has rows, the key becomes the loaded key
    // (the one Excluir deletes); otherwise the loaded key is forgotten. `image`, when
    // given, receives the image of the rows read (RecordImage).
    std::vector<BudgetRow> load(const BudgetKey& key, QString* image = nullptr);
    const std::optional<BudgetKey>& loadedKey() const { return loaded_; }
    // The same rows, the loaded key left as it is.
    std::vector<BudgetRow> read(const BudgetKey& key, QString* image = nullptr) const;
    // The budget's rows as stored (RecordImage).
    QString image(const BudgetKey& key) const;
    void forgetLoaded() { loaded_.reset(); }

    // "A&nterior" and "&Próximo": the newest budget (any revision) of the type and
    // item before or after type + item as one text. When there is none, the search
    // runs again from the other end of the same type (item "ZZZZZZZZZZZZZZZZ" or
    // blanks). The budget found is loaded; empty when the table has none.
    std::vector<BudgetRow> previous(const QString& type, const QString& item,
                                    QString* image = nullptr);
    std::vector<BudgetRow> next(const QString& type, const QString& item, QString* image = nullptr);

    // The browse grid: the budgets of the item (of the type, when one is given), or
    // of every item when `all`; newest budget date first. A blank item without `all`
    // lists nothing.
    std::vector<BudgetBrowseRow> browse(const QString& item, const QString& type, bool all) const;

    // ----- Writes (each under the item's lock, released on every path)

    // Inserts every component with a value above 0, after reading the key again
    // inside the same transaction: a key already stored is AlreadyExists.
    WriteResult include(const BudgetKey& key, double quantity,
                        const std::vector<ComponentEntry>& entries);
    // Applies the save rule to every entry, writes the quantity into every other row
    // of the budget and, when the budget has lost its last row, clears its results
    // references; all in one transaction.
    WriteResult alter(const BudgetKey& key, double quantity,
                      const std::vector<ComponentEntry>& entries);
    // Deletes the loaded budget (by the key captured when it was loaded) and clears
    // its results references, in one transaction.
    WriteResult remove();

    // The limits of the table: a quantity that is not zero at three decimals and at
    // most 99,999,999.999, values
    // from 0 to 9,999,999,999.99999. The refusal message, or empty when it may be
    // written.
    static QString limitMessage(double quantity, const std::vector<ComponentEntry>& entries);

  private:
    std::vector<BudgetRow> neighbour(const QString& type, const QString& item, bool forward,
                                     QString* image);

    platform::Database& db_;
    QString company_;
    QString unit_;
    std::optional<BudgetKey> loaded_;
};

}  // namespace budget_tables
