#pragma once

#include <QHash>
#include <QStringList>
#include <functional>

#include "calculation/calculation_inputs.h"
#include "platform/database.h"

namespace calculation {

// A row of a stored budget with the item revision it belongs to.
struct ItemStandardCost {
    QString item, revision;
    StandardCostRow row;
};

// The inputs read one statement per question, as the calculation windows always
// read them: simple, and right for one small product; every value is bound.
class StatementInputs : public CalculationInputs {
  public:
    // company 2, unit 8 characters; dbKind chooses the concatenation operator.
    StatementInputs(platform::Database& db, QString company, QString unit, QString dbKind);

    std::vector<Product> selectProducts(const RangeSelection& ranges,
                                        const Sources& sources) override;
    std::optional<Product> findProduct(const QString& item, const QString& revision,
                                       const Sources& sources) override;
    // The statement selectProducts reads (common::RangeProductsSql of the released
    // revisions), its values into `params`. Without `withStructure` it leaves out that a
    // product has structure lines of its revision (columns PRODUTO, PROCEDENCIA,
    // REVISAO, by PRODUTO either way).
    QString productSelection(const RangeSelection& ranges, const Sources& sources,
                             bool withStructure, QVariantList& params) const;
    OriginKind originKind(const QString& procedence) override;
    std::vector<StructureLine> structureLines(const QString& item, const QString& revision,
                                              const Sources& sources) override;
    std::vector<StandardCostRow> standardCost(const QString& type, const QString& item,
                                              const QString& revision,
                                              const QString& cutOff) override;
    std::vector<SheetLine> sheetLines(const QString& item, const QString& revision,
                                      const Sources& sources) override;
    // The lines of the engineering operation sheet (ENGAFOSC) of the item's revision and
    // that sheet revision, as sheetLines reads them once it knows the sheet revision.
    std::vector<SheetLine> engineeringSheetLines(const QString& item, const QString& revision,
                                                 const QString& sheetRevision);

    // The lines of every revision of the products, by product, revision and structure
    // order: what structureLines gives for each, in one statement.
    std::vector<StructureLine> structureLinesOf(const QStringList& products,
                                                const Sources& sources);
    // The item revisions below `tops` (code, revision), down to the leaves, read in one
    // recursive statement (SQLite and PostgreSQL only: `canWalkStructures`): each
    // revision reached once, whatever the paths to it or cycles on the way, the
    // components whose trimmed code is `notOpened` not explored, at most `limit`
    // revisions (tops included, nearer levels first). Gives every revision explored and
    // all its lines, as structureLinesOf orders them.
    struct StructureWalk {
        std::vector<std::pair<QString, QString>> explored;
        std::vector<StructureLine> lines;
    };
    bool canWalkStructures() const;
    // What a walk needs of a component to give its lines: the component has its item
    // and item data in the company and unit, with these origin code and stock unit.
    struct WalkComponent {
        QString procedence;
        QString stockUnit;
        bool hasStockUnit = false;  // not null
    };
    // Of every component code met (exactly as the lines name it), those with item data.
    using WalkComponents = QHash<QString, WalkComponent>;
    // The statement of structureBelow's walk (the same tops, source, code not opened
    // and limit; `componentsGiven` as there) up to met(code): every component code on
    // the lines of the revisions it explores, whatever their item data; its binds are
    // added to `params`. The caller adds a statement that reads met, to read what the
    // walk's components need while the walk itself is read.
    QString componentsMetBy(const std::vector<std::pair<QString, QString>>& tops,
                            const Sources& sources, const QString& notOpened, long limit,
                            QVariantList& params, bool componentsGiven = false) const;
    // The same up to met(code) with the codes of the revisions the walk explores only:
    // without the components of the revisions it stops at (its limit), those it does
    // not open and those it need not look up again; for less of the server's time.
    QString codesExploredBy(const std::vector<std::pair<QString, QString>>& tops,
                            const Sources& sources, const QString& notOpened, long limit,
                            QVariantList& params) const;
    // What structureLines gives for one item revision, in the order it gives it (lines
    // of equal sequence as the server's plan for that statement returns them), each
    // row read as a view of the driver's values: for a level of thousands of lines.
    std::vector<StructureLine> structureLinesInBulk(const QString& item, const QString& revision,
                                                    const Sources& sources);
    // Given `components` (the caller's reading of what componentsMetBy meets, called
    // once the walk's rows are read), the server walks every line whatever its
    // component's item data and the lines are joined with their components here, their
    // unit factors read whole: the same lines, for less of the server's time. The walk
    // then also explores what lies below components without item data (revisions the
    // one-level reading never reaches, given with their lines all the same).
    StructureWalk structureBelow(const std::vector<std::pair<QString, QString>>& tops,
                                 const Sources& sources, const QString& notOpened, long limit,
                                 const std::function<const WalkComponents&()>& components = {});
    // The latest stored budget of the type at or before the cut-off of every revision
    // of the items, by item, revision and component: what standardCost gives for each.
    std::vector<ItemStandardCost> standardCostOf(const QString& type, const QStringList& items,
                                                 const QString& cutOff);
    std::vector<RateRow> rates(const QString& subcentre, const QString& cutOff) override;
    std::optional<StockRecord> latestIssue(const QString& item, const QString& cutOff) override;
    std::optional<StockRecord> latestReceipt(const QString& item, const QString& cutOff) override;
    std::optional<StockRecord> latestReceivingDay(const QString& item,
                                                  const QString& cutOff) override;
    std::optional<StockRecord> latestProductionReceipt(const QString& item,
                                                       const QString& cutOff) override;

    // Statements sent so far.
    long statements() const { return statements_; }

  private:
    // The statement of one item revision's lines in structure order (structureLines),
    // its binds into `params`.
    QString revisionLinesSql(const QString& item, const QString& revision, bool budget,
                             QVariantList& params) const;
    // "WITH RECURSIVE walk ... , explored AS (...) ": the revisions the walk explores.
    // `checked`: a step goes on only through components with item data.
    QString walkWith(const std::vector<std::pair<QString, QString>>& tops, const Sources& sources,
                     const QString& notOpened, long limit, bool checked,
                     QVariantList& params) const;
    platform::RowSet read(const QString& sql, const QVariantList& params);
    // The read checks of a stock reader's select list: each alias with its columns.
    using StockChecks = std::vector<std::pair<QString, QStringList>>;
    // The first record read, its `checks` naming any figure that is no number.
    std::optional<StockRecord> firstRecord(const QString& sql, const QVariantList& params,
                                           const QString& item, const StockChecks& checks = {});

    platform::Database& db_;
    QString company_;
    QString unit_;
    QString dbKind_;
    long statements_ = 0;
};

// The latest budget of each item revision of the type up to a cut-off date, one row a
// component: the statement with its binds type, the items of `itemCondition` (an
// "AND ..." of marks only) and the cut-off date, in that order. Columns CODCOMPONENTE,
// DATA, TOTAL_01 to TOTAL_03, QTD_ORCADA, COD_ITEM, REV_ITEM and NULOS (which of the
// values and the quantity were NULL, as StandardCostRow::nulls), by item, revision and
// component. A row whose quantity is NULL is read, to be told.
QString standardCostSql(const QString& itemCondition);

}  // namespace calculation
