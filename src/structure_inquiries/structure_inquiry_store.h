#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <future>
#include <optional>
#include <utility>
#include <vector>

#include "calculation/explosion.h"
#include "calculation/statement_inputs.h"
#include "common/services/range_products.h"
#include "common/services/record_keys.h"

namespace platform {
class Database;
class NativeConnection;
}  // namespace platform

namespace structure_inquiries {

using common::ItemWidth;
using common::RevisionWidth;

// A product row of a query: the product and its origin class.
struct ProductRow {
    QString product;
    QString procedence;
};

// The ranges of the exploded structures by item range, as ValidateParams padded them:
// the products' ranges, those of their revisions and the budget type.
struct ProductRanges : common::ProductRanges {
    QString budgetType;
    QString revisionFrom, revisionTo;
    bool budgetStructure = true;
};

// What LoadItemInfo reads of an item: description, unit of measure, material family.
struct ItemData {
    QString description;
    QString unitOfMeasure;
    QString family;
};

// The statements of the structure inquiries, every value bound. `budgetStructure`
// chooses the budget structure (EstruturaOrc) or the engineering one (ENGAESTE).
class StructureInquiryStore {
  public:
    StructureInquiryStore(platform::Database& db, QString company, QString unit, QString dbKind);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // The query's product: the item with a structure of that revision.
    std::vector<ProductRow> productRows(const QString& item, const QString& revision,
                                        bool budgetStructure);
    // The products of the ranges with a budget of the type (of any date) and a
    // structure of that revision in the chosen source, by code and revision; at most
    // `limit` of them (common::Unbounded: every one).
    std::vector<common::RangeProduct> rangeProducts(const ProductRanges& ranges, int limit);
    ItemData itemData(const QString& code);
    bool inactive(const QString& code);

    // One level of the structure (the engine's explosion). A line whose two units have
    // no factor, or a factor of 0, is shown with its quantity as it stands, and named
    // among the notes.
    calculation::WorkTable explodeOneLevel(const QString& item, const QString& revision,
                                           const QString& procedence, double quantity,
                                           bool budgetStructure);
    // What the explosions since the last call named, each once, for the user to read
    // after the rows.
    QStringList takeNotes();
    // The latest stored budget of the type at or before the cut-off.
    std::vector<calculation::StandardCostRow> latestBudget(const QString& type, const QString& item,
                                                           const QString& revision,
                                                           const QString& cutOff);

    // Reads beforehand, a few statements for many lines, what expanding the lines
    // (code, revision) reads: the structure lines of their items and, level by level,
    // of the components below them, for `depth` levels (0: down to the leaves) or
    // until `room` lines have been read; then the item data, inactive flags and
    // latest budgets (type, cut-off) of every component met. The items with code
    // `notOpened` are not explored. Until forgetReadAhead, explodeOneLevel, itemData,
    // inactive and latestBudget answer from what was read and read anything else.
    void readAhead(const std::vector<std::pair<QString, QString>>& lines, bool budgetStructure,
                   const QString& budgetType, const QString& cutOff, int room, int depth,
                   const QString& notOpened);
    // The same for the components of one level already exploded (rows 1 on of
    // `work`): their item data, inactive flags and latest budgets.
    void readComponentsAhead(const calculation::WorkTable& work, bool budgetStructure,
                             const QString& budgetType, const QString& cutOff);
    void forgetReadAhead();
    // Opens together, before a query needs them, the session's connection through the
    // server's own client library and `readers` connections of its own to read beside
    // it (where the server has them): one at a time each waits for the server.
    void openReaders(int readers);

  private:
    struct MetFacts;
    // The item data, inactive flags and budgets of the components, those `met` answers
    // for taken from it.
    void readFactsAhead(const std::vector<std::pair<QString, QString>>& components,
                        MetFacts* met = nullptr);
    void readItemsAhead(const QStringList& codes);
    // The budgets by item and revision, `wanted` of them kept, read through `reader`
    // (nullptr: the session's own bulk reading).
    using Budgets = QHash<QString, std::vector<calculation::StandardCostRow>>;
    void readBudgetsAhead(const QStringList& items, const QSet<QString>& wanted,
                          const QString& budgetType, const QString& cutOff, Budgets& budgets,
                          platform::NativeConnection* reader);

    // What readAhead read: structure lines by item and revision, item data and
    // inactive flag by padded code, budgets by item and revision.
    struct ItemFacts {
        ItemData data;
        bool inactive = false;
    };
    struct ReadAhead {
        bool budgetStructure = true;
        QString budgetType, cutOff;
        QHash<QString, std::vector<calculation::StructureLine>> structure;
        QHash<QString, ItemFacts> items;
        QHash<QString, bool> marks;  // inactive, of the items read one by one
        Budgets budgets;
    };
    std::optional<ReadAhead> ahead_;
    // What was read, while a walk was read, of every component code it meets: the
    // item facts (by padded code; absent: left to the item's own reading) and budgets
    // (by item and revision), and the codes they answer for.
    struct MetFacts {
        // Those with item data in the company and unit, by code as the lines name it.
        calculation::StatementInputs::WalkComponents walkComponents;
        QSet<QString> itemCodes;
        QHash<QString, ItemFacts> items;
        QSet<QString> budgetItems;
        Budgets budgets;
    };
    // Reads them on connections of their own; false where there are none.
    bool readMetFacts(const std::vector<std::pair<QString, QString>>& tops, bool budgetStructure,
                      const QString& notOpened, long limit, std::future<MetFacts>& items,
                      std::future<MetFacts>& budgets);

    platform::Database& db_;
    QStringList notes_;
    QString dbKind_;
    QString company_;
    QString unit_;
    calculation::StatementInputs inputs_;
};

// Forgets what the store read ahead when it goes, whatever way the work ends.
class ReadAheadScope {
  public:
    explicit ReadAheadScope(StructureInquiryStore& store) : store_(store) {}
    ~ReadAheadScope() { store_.forgetReadAhead(); }
    ReadAheadScope(const ReadAheadScope&) = delete;
    ReadAheadScope& operator=(const ReadAheadScope&) = delete;

  private:
    StructureInquiryStore& store_;
};

}  // namespace structure_inquiries
