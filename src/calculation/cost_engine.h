#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

#include "calculation/budget_writes.h"
#include "calculation/calculation_inputs.h"
#include "calculation/cost_rules.h"
#include "calculation/cost_settings.h"
#include "calculation/explosion.h"
#include "calculation/run_issue.h"

namespace calculation {

class PlannedRun;

// What the user asks for: the type, date and quantity, and the two sources.
struct CalculationRequest {
    QString budgetType = QStringLiteral("M");  // "M", "P", "U" or "E"; any other calculates nothing
    QDate budgetDate;
    double quantity = 1.0;  // of every product
    Sources sources;
};

struct RunResult {
    int productsSelected = 0;
    int productsStored = 0;
    bool stopped = false;  // a failure ended the run; earlier products stay stored
    std::vector<RunIssue> issues;
};

// The budgeted-cost engine of one window: its settings, its two cost tables and
// its work tables. It reads through `inputs` and stores through `writer`; each
// product's writes are handed over at once, after the product is worked out.
class CostEngine {
  public:
    CostEngine(CostSettings settings, CalculationInputs& inputs, BudgetWriter& writer);

    const CostSettings& settings() const { return settings_; }

    // The one-item run: the item at the given revision, when it may be calculated.
    RunResult calculateItem(const CalculationRequest& request, const QString& item,
                            const QString& revision);
    // The range run: every product the ranges select, at its released revision.
    RunResult calculateRange(const CalculationRequest& request, const RangeSelection& ranges);

    // ----- The pieces, for the inquiries that explode and cost the same way.
    // They work on the request and product set by begin().
    void begin(const CalculationRequest& request, const QString& item, const QString& revision);

    // grdCalculo of the product: levels for P and E, the phantom pass for U and M.
    const WorkTable& explodeStructure(const QString& item, const QString& revision,
                                      const QString& procedence);
    // grdCalculoP of a sub-item for its quantity.
    const WorkTable& explodeSubItem(const WorkRow& row);

    // The cost readers and the operation cost add to both cost tables.
    void costFromStandard(const WorkRow& row);
    void costFromStock(const WorkRow& row, StockBasis basis);
    void costOperations(const WorkRow& row);

    CostTable& itemCost() { return itemCost_; }
    CostTable& rowCost() { return rowCost_; }
    const QString& cutOffDate() const { return cutOffDate_; }
    const QString& sourceDate() const { return sourceDate_; }
    const WorkTable& workTable() const { return table_; }
    const WorkTable& subTable() const { return subTable_; }

    // The writes the product has made so far, in order.
    const std::vector<BudgetWrite>& pendingWrites() const { return writes_; }

  private:
    void calculateProduct(const Product& product);
    void sequenceByStructure();  // P and E
    void sequenceByStockCost();  // U and M
    void saveItemBudget(const WorkRow& row0);
    void saveRowBudget(const WorkRow& row);
    void save(const CostTable& table, const QString& item, const QString& revision,
              const QString& keyDate, double quantity);
    bool loaded(const QString& component) const;
    void value(const StockRecord& record, double quantity);
    void note(IssueKind kind, const QString& text);
    // The same for another item than the one worked out: a product the plan worked
    // out, or a component named as a product of its own. `shown`, where given, is the
    // item's code trimmed.
    void noteFor(const QString& product, IssueKind kind, const QString& text,
                 const QString* shown = nullptr);
    // What notes a doubtful number (a negative or NULL one, costed as it stands).
    std::function<void(const QString&)> doubtful();
    LineSeen lineSeen();
    void noteFailure(const platform::Failure& failure);
    RunResult run(const CalculationRequest& request, const std::vector<Product>& products);
    // Once a run a failure stopped has ended: each line of its failures says which of
    // its products have their budgets stored and which have not.
    void tellWhatStayedStored(const std::vector<Product>& products);

    // ----- Storing, and what is done when the writer refuses.
    enum class Outcome { Worked, StoresNothing, Failed };
    // Works the product out into the pending writes; a product stopped or a
    // failure is noted (a failure also stops the run).
    Outcome workOut(const Product& product, RunResult& result);
    // The products from..to worked out and stored one after the other; false when
    // a failure stopped the run.
    bool runEach(const std::vector<Product>& products, size_t from, size_t to, RunResult& result);
    // What is done when the writer refuses what it was handed.
    enum class OnRefusal {
        StoreEachAgain,  // the products it held are worked out and stored again one by one
        Stop,            // the refused product is reported and the run stops
    };
    // Hands the writer the writes (when given), then, when `finish`, the end of
    // the products. The products whose writes the writer held back (`held`) count
    // as stored once it holds nothing back; when it refuses, it forgets them all,
    // and false tells that the run stopped.
    bool store(const std::vector<Product>& products, std::vector<size_t>& held,
               const std::vector<BudgetWrite>* writes, bool finish, OnRefusal onRefusal,
               RunResult& result);
    bool storeEachAgain(const std::vector<Product>& products, std::vector<size_t>& held,
                        RunResult& result);
    // The writes handed to the writer, their item revisions noted; what it held stored
    // (it holds nothing back), and what it held forgotten after a failure.
    void hand(const std::vector<BudgetWrite>& writes);
    void handedStored();
    void discardHanded();
    // The range run with a writer that holds many products back (see
    // PlannedRun), and the storing of one of its batches.
    void runPlanned(const std::vector<Product>& products, RunResult& result);
    bool storeBatch(PlannedRun& plan, const std::vector<Product>& products, size_t first,
                    size_t last, RunResult& result);

    CostSettings settings_;
    CalculationInputs& inputs_;
    BudgetWriter& writer_;

    CalculationRequest request_;
    BudgetKind kind_ = BudgetKind::None;
    QString budgetDateText_;  // YYYYMMDD
    QString calcItem_, calcRevision_;
    // The sub-assembly whose own budget the rows being costed make, where it names
    // what they lack as a product of its own: one the run stores but does not work out
    // on its own turn (a sub-assembly of a one-item run, or outside the ranges).
    const QString* costedFor_ = nullptr;
    // The run's products, "item\x1frevision": each works its own budget out.
    QSet<QString> runProducts_;
    bool namesOnItsOwn(const WorkRow& row) const;
    QString cutOffDate_;
    QString sourceDate_;
    CostTable itemCost_, rowCost_;
    // The product's operations met a demand that the time factor took beyond any
    // value the table holds (TimeFactorOverflows): a value limit then names the factor.
    bool timeFactorOverflows_ = false;
    WorkTable table_, subTable_;
    // The sub-item explosions of the run, for a unit quantity, by item and revision:
    // a structure does not change during a run, and a row's quantity is the
    // quantity times its usage, so a cached table gives the same rows.
    // Kept for one run only; outside a run each begin() starts afresh.
    QHash<QString, WorkTable> subExplosions_;
    bool running_ = false;
    size_t cachedRows_ = 0;
    static constexpr size_t MaxCachedRows = 200000;
    std::vector<BudgetWrite> writes_;
    std::vector<RunIssue> issues_;
    // What was named, by kind, item and text.
    struct Noted {
        IssueKind kind;
        QString item, text;
        bool operator==(const Noted&) const = default;
        friend size_t qHash(const Noted& n, size_t seed = 0) {
            return qHashMulti(seed, int(n.kind), n.item, n.text);
        }
    };
    QSet<Noted> noted_;
    // The items something was named by, and the planned products' rows without a stock
    // record named without the look-up (the plan names each once): the issues from and
    // to, by product item, taken into noted_ before that item names anything again.
    QSet<QString> namedBy_;
    QHash<QString, std::pair<size_t, size_t>> unnoted_;
    void notePlanned(PlannedRun& plan, const Product& product, size_t k);
    // The issues and what was named, emptied at a run's start and end.
    void forgetNames();
    // The item revisions (code and revision) whose budgets the writer holds and has not
    // stored yet, and those the run stored: a product's budget is stored by its own turn
    // or by an earlier product's that contains it.
    std::vector<std::pair<QString, QString>> handed_;
    std::vector<std::pair<QString, QString>> storedItems_;
    // The lines of the failures that stopped the run (their place among the issues)
    // and what failed.
    struct Stop {
        size_t issue = 0;
        platform::ErrorInfo error;
        bool locked = false;
    };
    std::vector<Stop> stops_;
};

}  // namespace calculation
