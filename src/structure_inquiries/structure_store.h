#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "calculation/explosion.h"
#include "calculation/statement_inputs.h"
#include "common/child_window.h"

namespace platform {
class Database;
}

namespace structure_inquiries {

inline constexpr int ItemWidth = 16;
inline constexpr int RevisionWidth = 2;

inline const QString ItemBlankMessage =
    QStringLiteral("Código de item inválido, não pode estar em branco.");
inline const QString ItemWithoutStructureMessage =
    QStringLiteral("Código de item não cadastrado ou não possui estrutura, verifique e corrija");
inline const QString RevisionNotFoundMessage =
    QStringLiteral("Revisão para o Código de Item não cadastrada, verifique e corrija");
inline const QString StructureNotFoundMessage =
    QStringLiteral("Estrutura não cadastrada para revisão informada, verifique e corrija");

// A product the structure inquiries accept: an item of the company and unit with stock
// data, an origin class F or X and a structure in the chosen source.
struct ProductItem {
    QString code;
    QString description;
    QString procedence;
    QString unitOfMeasure;
    QString releasedRevision;
    double economicBatch = 0.0;
    bool inactive = false;
};

// A product row of a query: the product and its origin class.
struct ProductRow {
    QString product;
    QString procedence;
};

// The ranges of the exploded structures by item range, as ValidateParams padded them.
struct ProductRanges {
    QString budgetType;
    bool salesFamily = false;
    QString familyFrom, familyTo;
    QString itemFrom, itemTo;
    QString revisionFrom, revisionTo;
    QString applicationFrom, applicationTo;
    bool budgetStructure = true;
    // The application range applies unless it is the open one.
    bool applicationBound() const;
};

// A product of the ranges: item, revision and origin code.
struct RangeProduct {
    QString product;
    QString revision;
    QString procedence;
};

// What LoadItemInfo reads of an item: description, unit of measure, material family.
struct ItemData {
    QString description;
    QString unitOfMeasure;
    QString family;
};

// The statements of the structure inquiries, every value bound. `budgetStructure`
// chooses the budget structure (EstruturaOrc) or the engineering one (ENGAESTE).
class StructureStore {
  public:
    StructureStore(platform::Database& db, QString company, QString unit, QString dbKind);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // The item check: no revision is compared.
    std::optional<ProductItem> findProduct(const QString& code, bool budgetStructure);
    bool revisionExists(const QString& item, const QString& revision);
    bool structureExists(const QString& item, const QString& revision, bool budgetStructure);
    // The query's product: the item with a structure of that revision.
    std::vector<ProductRow> productRows(const QString& item, const QString& revision,
                                        bool budgetStructure);
    // The products of the ranges with a budget of the type (of any date) and a
    // structure of that revision in the chosen source, by code and revision.
    std::vector<RangeProduct> rangeProducts(const ProductRanges& ranges);
    ItemData itemData(const QString& code);
    bool inactive(const QString& code);

    // One level of the structure (the engine's explosion).
    calculation::WorkTable explodeOneLevel(const QString& item, const QString& revision,
                                           const QString& procedence, double quantity,
                                           bool budgetStructure);
    // The latest stored budget of the type at or before the cut-off.
    std::vector<calculation::StandardCostRow> latestBudget(const QString& type, const QString& item,
                                                           const QString& revision,
                                                           const QString& cutOff);

    // F3 of the item field: the items with a structure at their released revision.
    common::LookupRequest itemsWithStructure(bool budgetStructure) const;
    // F2 of the revision field: the item's revisions with their dates.
    static common::LookupRequest revisions(const QString& item);

  private:
    QString structureCondition(bool budgetStructure, bool withRevision) const;

    platform::Database& db_;
    QString dbKind_;
    QString company_;
    QString unit_;
    calculation::StatementInputs inputs_;
};

}  // namespace structure_inquiries
