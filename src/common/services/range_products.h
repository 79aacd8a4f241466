#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
class RowSet;
}

namespace common {

// The ranges that choose products: their family (sales or material), their item code
// and the applications of their budgets. The defaults are the open ranges.
struct ProductRanges {
    bool salesFamily = false;  // "de Vendas"; else "de Materiais"
    QString familyFrom, familyTo = QString(10, u'Z');
    QString itemFrom, itemTo = QString(16, u'Z');
    QString applicationFrom, applicationTo = QString(15, u'Z');
    // The application range applies unless it is the open one: an open range takes
    // the products without any application as well.
    bool applicationBound() const;
};

// " AND EXISTS (...) ": the product of the column has a budget quantity (ORCAORPR) of
// the company and unit (columns, or "?" for values the caller binds) at an application
// of the range, whose two bounds the caller binds after them.
QString InApplicationRange(const QString& company, const QString& unit, const QString& product);

// A product of the ranges: its item (16), the revision chosen and its origin code.
struct RangeProduct {
    QString item;
    QString revision;
    QString procedence;
};

// Which products of the ranges a reader takes: always items of the company and unit
// with stock data (ADMAPEST) and an origin class F or X (GRLAPROC), in the ranges.
struct RangeProductSelection {
    QString company, unit;  // bound as given
    ProductRanges ranges;
    // The texts of the ranges bound filled (or cut) to their widths: item 16, revision 2,
    // family 10, application 15; otherwise bound as given.
    bool padded = false;
    // The family bounds a family registered in its own table (common::ItemFamily), or
    // only the code the item names, registered or not (its `itemInRange`).
    bool registeredFamily = true;
    // Every revision of the item (ENGAIREV) whose item and revision, as one text, lie
    // between itemFrom + first and itemTo + second; otherwise its released revision
    // (AITDT_RV_LIB).
    std::optional<std::pair<QString, QString>> revisions;
    QString dbKind;  // DbKind, for the text operator the revision bounds need
    // Those with a budget of this type at their revision, of any date, when not empty.
    QString budgetType;
    // Those with structure lines at their revision in the budget structures of the
    // company and unit (true: EstruturaOrc) or the engineering ones (false: ENGAESTE).
    std::optional<bool> budgetStructure;
};

// The statement of the selection, its values into `params`: columns PRODUTO,
// PROCEDENCIA and REVISAO in that order, by product and revision. An item in several
// sales families of the range is one product.
QString RangeProductsSql(const RangeProductSelection& selection, QVariantList& params);
// The products the statement read.
std::vector<RangeProduct> RangeProductsIn(const platform::RowSet& rows);

}  // namespace common
