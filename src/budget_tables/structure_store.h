#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "budget_tables/budget_records.h"
#include "budget_tables/item_budget_store.h"
#include "common/services/item_records.h"
#include "common/services/statement.h"

namespace platform {
class Database;
}

namespace budget_tables {

inline constexpr int SequenceWidth = 3;
inline constexpr int UnitWidth = 4;
// The largest quantity a structure line takes, typed or stored, the bound itself
// accepted.
inline constexpr double StructureQuantityLimit = 100000000.0;

// Messages of the structure checks and writes.
inline const QString ProductNotFoundMessage =
    QStringLiteral("Código de item não cadastrado ou procedência invalida, verifique e corrija");
inline const QString ComponentIsProductMessage =
    QStringLiteral("Componente não pode ser igual a Produto, verifique e corrija.");
inline const QString ItemNotFoundMessage =
    QStringLiteral("Código de item não cadastrado, verifique e corrija");
inline const QString UnitBlankMessage =
    QStringLiteral("Unidade de Medida inválida. Não pode estar em branco.");
inline const QString UnitNotFoundMessage =
    QStringLiteral("Unidade de Medida não cadastrada. Verifique e corrija");
inline const QString StructureLineExistsMessage =
    QStringLiteral("Linha de estrutura já cadastrada por outro usuário, verifique.");

// An item as the structure window shows it, product or component.
// Read without its stock data: the economic batch stays 0.
struct StructureItem : common::ItemRecord {
    bool inactive = false;  // accepted, but marked
};

// The item of the code (filled to 16) as the company and unit keep it; with
// `onlyWithStructure`, only a fabricated or phantom one.
std::optional<StructureItem> ReadStructureItem(platform::Database& db, const QString& company,
                                               const QString& unit, const QString& code,
                                               bool onlyWithStructure);

// The outcome of an item check: the item, or the message that refuses it.
struct StructureItemCheck {
    std::optional<StructureItem> item;
    QString message;
};

// The outcome of the unit check: the unit's short description, or the refusal.
struct UnitCheck {
    QString message;  // empty when accepted
    QString description;
};

// The five key fields of a structure line (company and unit come from the store).
struct StructureKey {
    QString product;
    QString productRevision;
    QString sequence;  // "001" or three blanks
    QString component;
    QString componentRevision;

    // As the table stores it: each field without apostrophes, filled to its width.
    StructureKey padded() const;
    bool operator==(const StructureKey&) const = default;
};

// One EstruturaOrc line.
struct StructureLine {
    StructureKey key;
    QString projectUnit;    // UnidProjeto
    double quantity = 0.0;  // as stored, in the project unit
    QDateTime lastWrite;
    QString user;
};

// One line of the browse grid of a product's structure.
struct StructureBrowseRow {
    QString sequence;   // three blanks for a line without one
    QString component;  // as stored
    QString componentRevision;
    QString stockUnit;      // the component's AITCD_UNID_MEDIDA
    double quantity = 0.0;  // as stored, in the project unit
    QString projectUnit;
    QString description;  // right-trimmed
    QString user;         // right-trimmed
    QDateTime lastWrite;
    bool inactive = false;  // the component is inactive: shown in red
};

// The checks, reads and writes of the budget product structures of one company and
// operating unit, without widgets. No logical lock: each write is one transaction.
class ProductStructureStore {
  public:
    ProductStructureStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // ----- Checks

    // A product: kept by the company and unit, of a fabricated or phantom procedence.
    StructureItemCheck checkProduct(const QString& text) const;
    // A component: any item of the company and unit other than the product.
    StructureItemCheck checkComponent(const QString& text, const QString& product) const;
    bool revisionExists(const QString& item, const QString& revision) const;
    // A text whose value is above zero keeps its last three characters after "000"
    // ("5" gives "005", "12" "012"); any other (empty, zero, negative, a letter in it)
    // gives three blanks, a line without a sequence.
    static QString SequenceText(const QString& typed);
    // The typed quantity's refusal (empty when accepted); *value gets the number.
    static QString QuantityMessage(const QString& typed, double* value = nullptr);
    // "##,###,##0.0000000000" in the regional form.
    static QString QuantityText(double value);
    // The project unit: known, and convertible both ways from the stock unit.
    UnitCheck checkUnit(const QString& unit, const QString& stockUnit) const;

    // ----- Reads

    // `image`, when given, receives the image of the record read (RecordImage), here and
    // in the navigation.
    std::optional<StructureLine> find(const StructureKey& key, QString* image = nullptr) const;
    // The line as stored (RecordImage).
    QString image(const StructureKey& key) const;
    // The line's quantity in the component's stock unit, as the window shows it. A
    // factor that is no factor fails (common::FailureInContext, naming the column and
    // the pair), as in StoredQuantity.
    static double ShownQuantity(const StructureLine& line, const QString& stockUnit);
    // The lines of a product and revision, by sequence, component and revision.
    std::vector<StructureBrowseRow> browse(const QString& product, const QString& revision) const;
    // "A&nterior" and "&Próximo": the first line of the product and revision before
    // or after the given ones (product + revision as one text), wrapping round at
    // the ends; empty when the company and unit have no line.
    std::optional<StructureLine> previous(const QString& product, const QString& revision,
                                          QString* image = nullptr) const;
    std::optional<StructureLine> next(const QString& product, const QString& revision,
                                      QString* image = nullptr) const;

    // The path by which the line would make its product contain itself, from the
    // product through the component back to the product ("A 01", "B 01", "A 01");
    // empty when it would not.
    QStringList cyclePath(const StructureKey& key) const;
    // The refusal of such a line, naming the path.
    static QString CycleMessage(const QStringList& path);

    // The quantity stored for a typed one: typed x the factor from the stock unit to
    // the project unit (common::UnitFactorOf: none or 0 counts as 1). A factor that is
    // no factor (NULL, no number, negative) fails the action: never taken for 1.
    static double StoredQuantity(double typed, const QString& stockUnit,
                                 const QString& projectUnit);
    // The refusal of a stored quantity the table's number text cannot hold (too
    // large, or below its smallest step); empty when it can be written.
    static QString StoredQuantityMessage(double stored);

    // ----- Writes (each in one transaction; a database failure, a locked row or
    // related rows included, is rolled back and thrown as platform::Failure)

    // Inserts the line after reading its key again inside the transaction and after
    // checking that it closes no cycle. The quantity is the typed one, in the stock unit.
    WriteResult include(const StructureKey& key, const QString& projectUnit, double typed,
                        const QString& stockUnit);
    // Updates quantity, project unit, stamp and user of the line.
    WriteResult alter(const StructureKey& key, const QString& projectUnit, double typed,
                      const QString& stockUnit);
    // Deletes the line the key fields name.
    WriteResult remove(const StructureKey& key);

    // The statements shared with the copy from engineering; they run in the open
    // transaction. The quantity is the stored one; the stamp a common::WriteStamp().
    void insertLine(const StructureKey& key, const QString& projectUnit, double stored,
                    const QString& stamp);
    int updateLine(const StructureKey& key, const QString& projectUnit, double stored,
                   const QString& stamp);

  private:
    std::optional<StructureLine> neighbour(const QString& product, const QString& revision,
                                           bool forward, QString* image) const;
    QVariantList keyValues(const StructureKey& key) const;

    platform::Database& db_;
    QString company_;
    QString unit_;
};

// The pick lists of the structure window: caption, SQL (Codigo, Nome) and values.
// F3 on the product: products with lines; on the component: components with lines;
// F4 on the product: components with lines that are sub-assemblies.
common::LookupRequest StructureProductLookup(const QString& company, const QString& unit);
common::LookupRequest StructureComponentLookup(const QString& company, const QString& unit);
common::LookupRequest StructureSubassemblyLookup(const QString& company, const QString& unit);
// F3 on a revision: the item's revisions used as product (or component) revision.
common::LookupRequest StructureRevisionLookup(const QString& company, const QString& unit,
                                              const QString& item, bool asComponent);
// F2 on the unit: units convertible both ways from the stock unit.
common::LookupRequest ConvertibleUnitLookup(const QString& stockUnit);

}  // namespace budget_tables
