#pragma once

#include <QHash>
#include <QSet>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "calculation/bulk_memory.h"
#include "calculation/calculation_inputs.h"
#include "calculation/code_table.h"
#include "calculation/statement_inputs.h"
#include "calculation/unit_factors.h"
#include "platform/database.h"

namespace calculation {

class ReadAhead;

// The inputs read once, a table at a time, and answered from memory: each kind of
// input is read with one statement the first time it is asked for (or by
// preload), and every later question is a look-up. The stock readers keep each
// item's records in date order, so they answer for any cut-off date. The product
// selections, and standard costs of items that are not purchased (which a run of
// the same type may have stored meanwhile), are read with the statements.
class MemoryInputs : public CalculationInputs, private NumberedStructures {
  public:
    MemoryInputs(platform::Database& db, QString company, QString unit, QString dbKind);
    ~MemoryInputs() override;

    // Reads everything a run of the type with these sources asks for.
    void preload(const QString& budgetType, const Sources& sources);
    // From now on reads only what these products need: their structures down to
    // the purchased items (one recursive statement), and the operation sheets,
    // standard costs and stock records of the items met there; the rates and origin
    // classes whole. Questions about any other item are answered with statements.
    // Called before anything is read.
    void limitTo(const std::vector<Product>& products);
    // The items of the company and unit (one statement): the size of what
    // reading everything reads.
    long itemCount();
    // The items whose code and family are in the ranges (one statement on one item
    // table): the most products the ranges may choose.
    long itemsInRanges(const RangeSelection& ranges);
    // Whether reading what `selected` products need is cheaper than reading
    // everything for a company and unit of `items` items. The window benchmark
    // measured the break-even on the size-1 data set (30,000 items) near 400 of
    // its deepest products, on SQLite and PostgreSQL alike: one product for every
    // 75 items. Products with smaller structures would break even later.
    static bool closureIsCheaper(size_t selected, long items) {
        return static_cast<long>(selected) * 75 <= items;
    }
    // How many further connections a whole read reads on at once, beside the
    // session's, on a machine where the process may use `processors` processors:
    // each read wants a processor of its own (on a shared server, its server
    // process too), so on two or fewer only the sheets and the standard costs (or
    // the stock records) are read aside, and the structures and the products of
    // the ranges on the session's connection.
    static int readersAside(int processors) { return processors <= 2 ? 2 : 4; }
    // Lets go of the structures, operation sheets and standard costs read so
    // far (a planned run keeps its own copy); they are read again if asked for.
    void release() override;

    // The last selection is kept: asked again for the same ranges and sources, it
    // is not read again. Once every structure is read, the products chosen are
    // checked for structure lines in memory.
    std::vector<Product> selectProducts(const RangeSelection& ranges,
                                        const Sources& sources) override;
    // What a range run reads first: the products of the ranges (as selectProducts
    // chooses them, kept likewise), and everything the run reads for them
    // (preload): only what they need (limitTo) when even the items the ranges name
    // before their structures are checked are few (closureIsCheaper), else
    // everything, the products then checked for structure lines in memory. Where
    // the items in the ranges are too many for that already (itemsInRanges), the
    // products are read on a connection of their own while everything is read.
    std::vector<Product> preloadRange(const QString& budgetType, const RangeSelection& ranges,
                                      const Sources& sources);
    // Kept likewise: the last product found.
    std::optional<Product> findProduct(const QString& item, const QString& revision,
                                       const Sources& sources) override;
    OriginKind originKind(const QString& procedence) override;
    std::vector<StructureLine> structureLines(const QString& item, const QString& revision,
                                              const Sources& sources) override;
    std::vector<StandardCostRow> standardCost(const QString& type, const QString& item,
                                              const QString& revision,
                                              const QString& cutOff) override;
    std::vector<SheetLine> sheetLines(const QString& item, const QString& revision,
                                      const Sources& sources) override;
    std::vector<RateRow> rates(const QString& subcentre, const QString& cutOff) override;
    std::optional<StockRecord> latestIssue(const QString& item, const QString& cutOff) override;
    std::optional<StockRecord> latestReceipt(const QString& item, const QString& cutOff) override;
    std::optional<StockRecord> latestReceivingDay(const QString& item,
                                                  const QString& cutOff) override;
    std::optional<StockRecord> latestProductionReceipt(const QString& item,
                                                       const QString& cutOff) override;

    long statements() const {
        return statements_ + main_.statements + statementInputs_.statements();
    }
    // The items the inputs hold, once limited to some products and their
    // structures read: the products and every item below them.
    const QSet<QString>& heldItems() const { return closureItems_; }

    NumberedStructures* numberedStructures() override { return this; }
    using NumberedLine = NumberedStructures::Line;
    const std::pmr::vector<NumberedLine>* numberedLines(const QString& item,
                                                        const QString& revision,
                                                        const Sources& sources) override;
    bool unregisteredFactor(const QString& item, const QString& revision) const override;
    const QString& text(int number) const override { return texts_[static_cast<size_t>(number)]; }
    bool heldStandardCost(const QString& type, const QString& item, const QString& revision,
                          const QString& cutOff, std::vector<HeldCost>& out) const override;
    bool heldSheetLines(const QString& item, const QString& revision, const Sources& sources,
                        const SheetLine*& first, size_t& count) const override;

  private:
    // What one reading thread uses: the connection it reads on (nullptr: the
    // session's own reads), where its lines are kept, and the texts it met last.
    struct ReadState {
        platform::BulkReader* reader = nullptr;
        BulkMemory* bulk = nullptr;
        QSet<QString> pool;
        std::vector<std::pair<QByteArray, QString>> recent;  // as read, and shared
        size_t nextRecent = 0;
        long statements = 0;
    };
    struct BudgetRow {
        QString date, component;
        std::optional<double> quantity;  // none for NULL
        Money values{};
        int nulls = 0;  // as StandardCostRow's
    };
    struct RateEntry {
        QString component, from, to;
        Money values{};
        int nulls = 0;  // as RateRow's
    };
    // A stock record as a source keeps it: its date and time (texts of the source),
    // its quantity, its values of which those not zero are kept (`kept` tells which,
    // from `at` on in the source's values), and the read checks' text where a figure
    // that decides it is no number (a text of the source; -1 where none).
    struct KeptRecord {
        int date = 0, time = 0;
        quint32 kept = 0, at = 0;
        int noFigure = -1;
        double quantity = 0.0;
    };
    // The records of a source of one item in key order (the date, then the time), and
    // the dates and times of the rows its cut-off is taken from, in the same order;
    // none where they are the records' own (the issues, see Source::ownLimits).
    struct ItemStock {
        std::vector<KeptRecord> records;
        std::vector<std::pair<int, int>> limits;
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    struct Source {
        bool loaded = false;
        // The records bound the cut-off themselves (the issues): no limits are kept.
        bool ownLimits = false;
        QHash<QString, ItemStock> items;
        std::deque<double> values;
        // The texts of its records (dates, times, the checks' texts), each once, and
        // their numbers by their UTF-8 bytes.
        std::vector<QString> texts;
        std::unordered_map<std::string, int, TextHash, std::equal_to<>> numbers;
        int textNumber(QByteArrayView utf8);
        // The record as the stock readers take it.
        StockRecord record(const KeptRecord& kept) const;
    };

    platform::RowSet read(const QString& sql, const QVariantList& params = {});
    // `ahead`: see NativeConnection::readEachRow (not called on other connections).
    void readEach(const QString& sql, const QVariantList& params,
                  const std::function<void(const platform::RowView&)>& each, ReadState& state,
                  const std::function<void(const platform::RowView&)>& ahead = {});
    void readEach(const QString& sql, const QVariantList& params,
                  const std::function<void(const platform::RowView&)>& each) {
        readEach(sql, params, each, main_);
    }
    void readGrouped(const QString& sql, const QVariantList& params, int keys,
                     const std::function<void(const platform::RowView&)>& each);
    // Whether rows are read one by one rather than grouped by key.
    bool plainRows(const ReadState& state);
    QString intern(const QString& s) { return intern(s, main_); }
    static QString intern(const QString& s, ReadState& state);
    static QString recent(const platform::RowView& row, int column, ReadState& state);
    QString recent(const platform::RowView& row, int column) { return recent(row, column, main_); }
    // Where the database gives further connections for reading (BulkReader), the
    // operation sheets and budgets are read on them while the structures are read;
    // the structures on a third while the items their lines name are read (SQLite),
    // or their second half on a third at the same time as the first (PostgreSQL).
    bool preloadAtOnce(const QString& budgetType, const Sources& sources);
    int textNumber(const QString& s);
    // The products of the ranges before their structures are checked, in the
    // statement's order; and of these those with structure lines of their revision,
    // the structures read whole.
    std::vector<Product> candidates(const RangeSelection& ranges, const Sources& sources) {
        return candidates(ranges, sources, main_);
    }
    std::vector<Product> candidates(const RangeSelection& ranges, const Sources& sources,
                                    ReadState& state);
    // The further connection the products of the ranges are read on while
    // everything is read (preloadAtOnce reads on the ones before it).
    static constexpr int CandidatesReader = 3;
    std::vector<Product> withStructures(std::vector<Product> products) const;
    void loadStructures(const Sources& sources);
    struct StructurePart;
    // The statement that reads every structure of the sources, its values into
    // `params`; given `split`, only the products before it (part 0) or from it on
    // (part 1).
    QString structuresSql(const Sources& sources, QVariantList& params, const QString& split = {},
                          int part = 0) const;
    void loadClosure(const Sources& sources);
    // Limited to the closure: the condition that the column names one of its items,
    // its value added to the parameters; empty when everything is read.
    QString inClosure(const QString& column, QVariantList& params) const;
    // Whether a question about the item is answered from memory.
    bool held(const QString& item) const {
        return !roots_ || (structuresFromBudget_ && closureItems_.contains(item));
    }
    void loadSheets(const Sources& sources) { loadSheets(sources, main_); }
    void loadSheets(const Sources& sources, ReadState& state);
    void loadRates();
    void loadProcedences();
    void loadBudgets(const QString& type) { loadBudgets(type, main_); }
    void loadBudgets(const QString& type, ReadState& state);
    // The stock records the type values from, read on `state`'s connection; each
    // source apart, read on the connection given (a whole read reads the first on
    // the standard costs' connection, the others at once where the processors allow,
    // on the connections after the products', CandidatesReader).
    void loadStock(const QString& budgetType, ReadState& state);
    using StockRead = std::function<void(ReadState&)>;
    std::vector<StockRead> stockReads(const QString& budgetType);
    void loadIssues(ReadState& state);
    void loadReceipts(Source& source, const QString& table, const QString& prefix,
                      ReadState& state);
    void loadReceivingDays(ReadState& state);
    // Each row of a stock statement: read as the rows come where they come plain,
    // else through the session's connection.
    void readStock(const QString& sql, const QVariantList& params,
                   const std::function<void(const platform::RowView&)>& each, ReadState& state);
    class StockGatherer;
    std::optional<StockRecord> latest(const Source& source, const QString& item,
                                      const QString& cutOff) const;

    platform::Database& db_;
    QString company_, unit_;
    StatementInputs statementInputs_;
    UnitFactors unitFactors_;
    // Converts the quantity of a line typed in `projectUnit` into its component's
    // `stockUnit`; by a factor that is no factor the quantity is no number, and the
    // factor's text is kept in unusableFactors_.
    void toStockUnit(const QString& product, const QString& revision, size_t line,
                     const QString& projectUnit, const QString& stockUnit);
    // The lines whose factor is no factor, by item and revision (joined by \x1f):
    // their place among the revision's lines and the factor's text, which
    // structureLines gives them (StructureLine::unusableFactor).
    QHash<QString, std::vector<std::pair<size_t, QString>>> unusableFactors_;
    // The same, of the lines whose two units have no factor row (costed by 1, named:
    // StructureLine::unregisteredFactor).
    QHash<QString, std::vector<std::pair<size_t, QString>>> unregisteredFactors_;
    long statements_ = 0;

    // Where the lines of the structures, operation sheets and budgets are kept:
    // let go of all at once; those read on other threads in blocks of their own.
    BulkMemory bulk_, sheetsBulk_, budgetsBulk_, structuresBulk_;
    ReadState main_;
    std::optional<bool> structuresFromBudget_, sheetsFromBudget_;
    // By item, then by revision: a look-up builds no key.
    template <typename T>
    using ByRevision = std::vector<std::pair<QString, std::pmr::vector<T>>>;
    CodeMap<ByRevision<NumberedLine>> structures_;
    // While preloadAtOnce reads: the structures' read begun on a connection of its
    // own, which loadStructures takes its rows from.
    ReadAhead* structuresAhead_ = nullptr;
    // While preloadAtOnce reads: the connection loadStructures reads the second half
    // of the structures on, on a thread of its own, while it reads the first.
    platform::BulkReader* structuresReader_ = nullptr;
    // Read whole, the item revisions with a structure line naming a component
    // without item data here (item and revision joined by \x1f): such lines are
    // not kept, yet the revision has a structure even when no line of it is kept.
    QSet<QString> otherStructured_;
    std::vector<QString> texts_;
    QHash<QString, int> textNumbers_;
    CodeMap<ByRevision<SheetLine>> sheets_;
    bool ratesLoaded_ = false;
    QHash<QString, std::vector<RateEntry>> rates_;
    bool procedencesLoaded_ = false;
    QHash<QString, OriginKind> procedences_;
    std::vector<std::pair<QString, OriginKind>> recentProcedences_;  // the few codes in use
    // A purchased item's budgets; the items of other origins are not read.
    struct ItemBudgets {
        bool purchased = false;
        ByRevision<BudgetRow> revisions;
    };
    QHash<QString, CodeMap<ItemBudgets>> budgets_;  // by type
    template <typename Each>
    static void eachLatestBudget(const ItemBudgets& budgets, const QString& revision,
                                 const QString& cutOff, Each&& each);
    QString lastBudgetType_;
    CodeMap<ItemBudgets>* lastBudgets_ = nullptr;
    Source issues_, receipts_, receivingDays_, productionReceipts_;

    std::optional<std::vector<Product>> roots_;
    QSet<QString> reached_;       // item and revision: the structures read in the closure
    QSet<QString> closureItems_;  // every item met there
    QString closureJson_;         // the same, a JSON array bound by the reads
    struct Selection {
        RangeSelection ranges;
        Sources sources;
        std::vector<Product> products;
    };
    std::optional<Selection> lastSelection_;
    struct Found {
        QString item, revision;
        Sources sources;
        std::optional<Product> product;
    };
    std::optional<Found> lastFound_;
};

}  // namespace calculation
