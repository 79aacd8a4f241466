#pragma once

#include <QString>
#include <array>
#include <cmath>
#include <memory_resource>
#include <optional>
#include <string>
#include <vector>

#include "calculation/cost_settings.h"
#include "common/services/item_records.h"
#include "common/services/range_products.h"

namespace calculation {

// Where structures and operation sheets come from ("Usa Estrutura de Orçamento",
// "Usa FO de Orçamento"): the budget tables, or the engineering ones.
struct Sources {
    bool budgetStructure = true;  // EstruturaOrc, else ENGAESTE
    bool budgetSheet = true;      // FolhaOperOrc, else ENGAFOSC through ENGAIREF
};

using OriginKind = common::OriginKind;

// A structure line of a product and revision, with the component's origin class
// in the company and unit (a component without item data there has no line).
struct StructureLine {
    QString product, productRevision;
    QString component, componentRevision;
    double quantity = 0.0;  // of the component per unit of the product
    QString procedence;
    // A number the inputs may give the component and its revision: the same for
    // every line naming them, for as long as the inputs keep the lines read, so a
    // caller can tell components apart without their texts; -1 when not given.
    int componentKey = -1;
    // No quantity stored: costed as 0 (the inputs may also mark it by a quantity of -0.0).
    bool quantityNull = false;
    // The line is typed in a unit whose factor to the component's stock unit is no
    // factor (common::UnitFactorOf): its text, naming the column and the two units. The
    // quantity is then no number; the product stops where the line is costed.
    QString unusableFactor = {};
    // The line's two units have no row for their pair (common::UnitFactor::unregistered):
    // costed by a factor of 1, and named by this text.
    QString unregisteredFactor = {};
};

// Whether a quantity stands for NULL: the in-memory inputs keep one as -0.0, which
// costs as 0 as the statements' NULL did.
inline bool IsNullQuantity(double quantity) { return quantity == 0.0 && std::signbit(quantity); }

// An operation-sheet line; a null number stays empty.
struct SheetLine {
    QString subcentre;
    std::optional<double> batch, execution, setup;
    // The line names no sub-centre (NULL): it has no rate, as a sub-centre without one, and
    // the user is told of it.
    bool subcentreNull = false;
};

// A rate of a sub-centre valid at the cut-off date.
struct RateRow {
    QString component;
    Money values{};
    QString from = {};  // the start of its period, YYYYMMDD (the inquiries show it)
    int nulls = 0;      // bit n: the value of currency n+1 was NULL (read as 0)
};

// A component of the latest stored budget: value per unit, per cost currency.
struct StandardCostRow {
    QString component;
    QString date;  // YYYYMMDD
    Money unitValues{};
    double quantity = 1.0;  // the budgeted quantity the values were divided by
    // Which were NULL (read as 0): bit n the value of currency n + 1, QuantityNull the
    // quantity. An unknown cost, never costed as 0 (CheckStandardCost).
    int nulls = 0;
    static constexpr int QuantityNull = 1 << 3;
};

// The record a stock reader values from: its date, the quantity its values belong
// to, and the values per cost element (index currency * 8 + element).
struct StockRecord {
    QString date;
    double quantity = 0.0;
    std::array<double, ElementCount * CurrencyCount> values{};
    // The read checks' text of a figure that decides the record and is no number, where
    // it is not one of the values above (a day's sums, a receipt's own quantity); empty
    // when every figure is a number.
    QString noFigure;
};

// The rest of a stock move's key after its item, date and time: its document, the
// document's number, its location and its batch. The stock records of one item at one
// date and time are taken in the order of these, column after column, each text by
// its characters' codes (the bytes of its UTF-8) and NULL before any text; the latest
// of them is the last. The statements and the records held in memory both choose by
// it, so that neither depends on the order a database returns equal keys in.
struct StockTie {
    static constexpr int Columns = 4;
    std::array<std::string, Columns> texts;
    std::array<bool, Columns> nulls{};
    // The columns of ADMATRNS, in their order.
    static const std::array<const char*, Columns>& columnNames() {
        static const std::array<const char*, Columns> names{"ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM",
                                                            "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
        return names;
    }
    bool operator<(const StockTie& other) const {
        for (int c = 0; c < Columns; ++c) {
            if (nulls[c] != other.nulls[c]) return nulls[c];
            if (const int order = texts[c].compare(other.texts[c]); order != 0) return order < 0;
        }
        return false;
    }
};

// A product that the calculation runs for: item (16), revision and origin code.
using Product = common::RangeProduct;

// The ranges of the range run; their texts are bound filled to their widths.
using RangeSelection = common::ProductRanges;

// What inputs that keep the structures in memory may offer besides: the lines as
// numbers, without building their texts, and letting go of what they keep.
class NumberedStructures {
  public:
    // A structure line as numbers: the texts of the component, its revision and
    // procedence by text(); the component key as structureLines gives it.
    struct Line {
        int component, componentRevision, procedence;
        int componentKey;  // the component and revision, numbered once while reading
        double quantity;   // -0.0 when not stored (IsNullQuantity)
    };
    // The lines of an item revision in structure order; nullptr when it has none.
    // Valid until the structures are read again or released.
    virtual const std::pmr::vector<Line>* numberedLines(const QString& item,
                                                        const QString& revision,
                                                        const Sources& sources) = 0;
    // Whether a line of those has two units without a factor row (costed by 1): its
    // name is then in structureLines' StructureLine::unregisteredFactor.
    virtual bool unregisteredFactor(const QString& item, const QString& revision) const = 0;
    virtual const QString& text(int number) const = 0;
    // Lets go of what was read so far, when the caller keeps its own copy; it is
    // read again if asked for.
    virtual void release() = 0;

    // A component of a standard cost as standardCost gives it, without copying its
    // texts: the component's text stays valid as long as the lines do.
    struct HeldCost {
        const QString* component;
        Money unitValues;
        double quantity;
        int nulls;  // as StandardCostRow's
    };
    // What standardCost and sheetLines answer, taken from memory only: nothing is
    // read and nothing changes, so that many threads may ask at once (while no
    // thread reads or lets go). False where the answer needs a statement or a
    // read not done yet: the caller then asks standardCost or sheetLines.
    virtual bool heldStandardCost(const QString& type, const QString& item, const QString& revision,
                                  const QString& cutOff, std::vector<HeldCost>& out) const = 0;
    virtual bool heldSheetLines(const QString& item, const QString& revision,
                                const Sources& sources, const SheetLine*& first,
                                size_t& count) const = 0;

  protected:
    ~NumberedStructures() = default;
};

// Everything the engine reads, and nothing else: the engine never sees a
// statement. Company and unit are fixed by the implementation; dates are
// YYYYMMDD texts; items and revisions are passed as the structure holds them.
class CalculationInputs {
  public:
    virtual ~CalculationInputs() = default;

    // The products of the range run at their released revisions, in code order.
    virtual std::vector<Product> selectProducts(const RangeSelection& ranges,
                                                const Sources& sources) = 0;
    // The one product of the one-item run, at the given revision, when it may be
    // calculated (origin F or X, stock data, a structure of that revision).
    virtual std::optional<Product> findProduct(const QString& item, const QString& revision,
                                               const Sources& sources) = 0;

    virtual OriginKind originKind(const QString& procedence) = 0;

    // The lines of an item revision in structure order.
    virtual std::vector<StructureLine> structureLines(const QString& item, const QString& revision,
                                                      const Sources& sources) = 0;

    // The latest stored budget of the type at or before the cut-off, components
    // with a quantity only, in component order.
    virtual std::vector<StandardCostRow> standardCost(const QString& type, const QString& item,
                                                      const QString& revision,
                                                      const QString& cutOff) = 0;

    // The operation-sheet lines of the item revision, in sub-centre order.
    virtual std::vector<SheetLine> sheetLines(const QString& item, const QString& revision,
                                              const Sources& sources) = 0;
    // The rates of a sub-centre valid at the cut-off, in component order.
    virtual std::vector<RateRow> rates(const QString& subcentre, const QString& cutOff) = 0;

    // The stock readers' sources, each the first record its lookup rule gives.
    virtual std::optional<StockRecord> latestIssue(const QString& item, const QString& cutOff) = 0;
    virtual std::optional<StockRecord> latestReceipt(const QString& item,
                                                     const QString& cutOff) = 0;
    virtual std::optional<StockRecord> latestReceivingDay(const QString& item,
                                                          const QString& cutOff) = 0;
    virtual std::optional<StockRecord> latestProductionReceipt(const QString& item,
                                                               const QString& cutOff) = 0;

    // The structures as numbers, when these inputs keep them so; else nullptr.
    virtual NumberedStructures* numberedStructures() { return nullptr; }
};

}  // namespace calculation
