/*
 * Compares, for the components of production orders, the budgeted cost of the planned quantity
 * with the cost of the quantity consumed. ReadOrderConsumption reads one record per order and
 * component, then attaches the consumed unit cost and the budget in force at the order's date.
 * FillConsumption turns those records into family, order, component and total rows, and relies on
 * their sort order. ConsumptionReport prints that same table and tells the kinds of row apart by
 * which cells are filled. An unknown figure travels as NaN, with a text naming it in the record's
 * list of invalid values.
 */
#include "comparisons/consumption_comparison.h"

#include <QHash>
#include <QStringList>
#include <limits>

#include "budget_tables/budget_in_force.h"
#include "common/kit/report_cells.h"
#include "common/kit/report_texts.h"
#include "common/services/bounded_read.h"
#include "common/services/field_checks.h"
#include "common/services/item_families.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "common/services/text.h"
#include "comparisons/comparison_print.h"
#include "comparisons/comparison_sources.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace comparisons {

namespace {

using common::padTo;
using common::RightTrimmed;

const QColor Magenta(255, 0, 255);

using common::number;
using common::text;

// The separator keeps different pairs apart: without it order "1" with item "23" and order "12"
// with item "3" would give one key. Both parts go in as they were read, so the writer and the
// reader of the hash must use the same padding.
QString key(const QString& order, const QString& item) { return order + u'\x1f' + item; }

// The stored date as every grid shows it: a component without a budget has none.
QString dateText(const QString& d) { return common::ShownDate(d); }

// Digits are grouped as the regional locale does it.
QString countText(int n) { return platform::regionalLocale().toString(n); }

// The 24 element sums of the allocated moves of each order and component: the unit
// cost per currency, each element's sum over the quantity (its sum itself when the
// quantity sums to 0), the elements added. The order consumed what the moves took
// out: its issues less what came back.
struct ConsumedCost {
    CurrencyValues unit{};
    QStringList invalid;  // the sums read that are none, named
};

// The scope holds company, unit, first order and last order, in the order of the placeholders.
// Each row returned is one order and component: the two codes, the net quantity in r[2], then the
// element sums by currency and, after them, two check columns.
QHash<QString, ConsumedCost> readConsumedCosts(platform::Database& db, const QVariantList& scope) {
    QHash<QString, ConsumedCost> costs;
    db.readEach(
        QStringLiteral("SELECT CSTACALO.ACALO_NUM_OP, CSTACALO.ACALO_COD_ITEM, SUM(") +
            TakenOutSql(QStringLiteral("ATRNS_QTD_ESTOQUE")) + QStringLiteral("), ") +
            TakenOutValueSums() + QStringLiteral(", ") + MoveSumChecksSql(db.isSqlite()) +
            QStringLiteral(" FROM ADMATRNS, CSTACALO "
                           "WHERE CSTACALO.ACALO_EMPRESA = ? AND CSTACALO.ACALO_UNIDADE = ? "
                           "AND CSTACALO.ACALO_NUM_OP >= ? AND CSTACALO.ACALO_NUM_OP <= ? "
                           "AND ADMATRNS.ATRNS_EMPRESA = CSTACALO.ACALO_EMPRESA "
                           "AND ADMATRNS.ATRNS_UNIDADE = CSTACALO.ACALO_UNIDADE "
                           "AND ADMATRNS.ATRNS_COD_ITEM = CSTACALO.ACALO_COD_ITEM "
                           "AND ADMATRNS.ATRNS_DOCUMENTO = CSTACALO.ACALO_DOCUMENTO "
                           "AND ADMATRNS.ATRNS_NUM_DOCUM = CSTACALO.ACALO_NUM_DOCUM "
                           "AND ADMATRNS.ATRNS_LOCALIZACAO = CSTACALO.ACALO_LOCALIZACAO "
                           "AND ADMATRNS.ATRNS_LOTE = CSTACALO.ACALO_LOTE "
                           "AND ADMATRNS.ATRNS_SINAL <> ' ' "
                           "GROUP BY CSTACALO.ACALO_NUM_OP, CSTACALO.ACALO_COD_ITEM"),
        scope, [&](const QVariantList& r) {
            const double q = number(r[2]);
            ConsumedCost cost;
            common::ReadIssues issues;
            // Built only when an issue has to be named, so a clean row costs no text.
            const auto where = [&] {
                return common::ItemWhere(text(r[1])) + QStringLiteral(", OP ") +
                       text(r[0]).trimmed();
            };
            issues.number(q, QStringLiteral("ADMATRNS.ATRNS_QTD_ESTOQUE"), where);
            for (int n = 0; n < 3; ++n)
                for (int k = 0; k < ElementCount; ++k) {
                    // The sums lie currency by currency from r[3] on. With 8 elements, the third
                    // element (k = 2) of the second currency (n = 1) is r[3 + 8 + 2] = r[13], and
                    // the check columns are r[27] and r[28].
                    const double sum = number(r[3 + n * ElementCount + k]);
                    issues.number(
                        sum,
                        [&] {
                            return QStringLiteral("ADMATRNS.ATRNS_VALOR_%1_0%2")
                                .arg(ElementNames()[k])
                                .arg(n + 1);
                        },
                        where);
                    // With a quantity of 4 and element sums of 10 and 6, the unit cost is 2.5 +
                    // 1.5 = 4. With a quantity of 0 the same sums give 16.
                    cost.unit[n] += q != 0.0 ? sum / q : sum;
                }
            // A sum that passed over a move without a quantity, or a text, is none either;
            // a value left NULL is one the suite did not value, summed as 0.
            if (const auto text =
                    NoNumberInMoveSums(r[3 + 3 * ElementCount], r[4 + 3 * ElementCount], where))
                issues.add(*text);
            // The texts are gathered after the last check and before the test below, because a
            // single one of them makes the cost unknown in all three currencies.
            cost.invalid = issues.texts();
            // No cost at all then: a finite sum over an infinite quantity is no 0.
            if (!cost.invalid.isEmpty()) cost.unit.fill(std::numeric_limits<double>::quiet_NaN());
            costs.insert(key(text(r[0]), text(r[1])), std::move(cost));
        });
    return costs;
}

// The budget of a component at the order's date: of each type (the one chosen, or
// every one in code order) and revision (in order) the budget in force at that date;
// the first one found.
struct ComponentBudgets {
    // Kept in the order the types are to be tried, which at() follows.
    std::vector<std::pair<QString, budget_tables::BudgetHistory>> byType;
    // The types are the outer loop, so a budget of type C found only in its second revision wins
    // over one of type E in its first. The type is written only when a budget is found; otherwise
    // the result is null and the caller's text is untouched.
    const budget_tables::BudgetHistory::Budget* at(const QString& item, const QString& date,
                                                   QString* type) const {
        for (const auto& [code, history] : byType)
            for (const QString& revision : history.revisions(item))
                if (const auto* b = history.inForce(item, revision, date)) {
                    *type = code;
                    return b;
                }
        return nullptr;
    }
};

}  // namespace

// Works in three steps: the bounded read of the order components, the removal of an order the
// limit may have split, then one read of costs and one of budgets per type for the span of what is
// left. The order bounds, the date bounds and the type are used as given, while the item and
// family bounds are padded here.
std::vector<OrderComponent> ReadOrderConsumption(platform::Database& db, const QString& company,
                                                 const QString& unit, const ConsumptionFilter& f,
                                                 int limit, bool* cut) {
    // These four values fill the first placeholders of the main query; company and unit are used
    // again for the consumed costs.
    const QVariantList scope = {padTo(company, 2), padTo(unit, 8), f.orderFrom, f.orderTo};
    const common::ItemFamilySql& family = common::ItemFamily(false);
    QString sql =
        QStringLiteral("SELECT ") + family.code + QStringLiteral(", ") + family.description +
        QStringLiteral(
            ", CPRAOPSF.AOPSF_NUM_OP, "
            "CPRAOPSF.AOPSF_COD_ITEM, CPRAOPSF.AOPSF_REVISAO, ENGAITCD.AITCD_DESCRICAO, "
            "ENGAITCD.AITCD_UNID_MEDIDA, CPRAOPSF.AOPSF_QTD_FABRICAR, "
            "CPRAOPSF.AOPSF_QTD_FABRICAD, CPRAOPSF.AOPSF_DATA_EFET, CPRAOPSF.AOPSF_DATA_TER, "
            "VIEWQVGQTDOP.COD_ITEM, ") +
        (f.forProduced ? QStringLiteral("VIEWQVGQTDOP.QTDFABRICADA, ")
                       : QStringLiteral("VIEWQVGQTDOP.QTDFABRICAR, ")) +
        QStringLiteral(
            "VIEWQVGQTDOP.QTDCONSUMIDA, COMPONENTE.AITCD_DESCRICAO, "
            "COMPONENTE.AITCD_UNID_MEDIDA "
            "FROM VIEWQVGQTDOP "
            "INNER JOIN CPRAOPSF ON CPRAOPSF.AOPSF_EMPRESA = VIEWQVGQTDOP.EMPRESA "
            "AND CPRAOPSF.AOPSF_UNIDADE = VIEWQVGQTDOP.UNIDADE "
            "AND CPRAOPSF.AOPSF_NUM_OP = VIEWQVGQTDOP.OP "
            "INNER JOIN ENGAITCD ON ENGAITCD.AITCD_COD_ITEM = CPRAOPSF.AOPSF_COD_ITEM "
            "INNER JOIN ") +
        family.table + QStringLiteral(" ON ") + family.code + QStringLiteral(" = ") +
        family.itemFamily +
        QStringLiteral(
            " LEFT JOIN ENGAITCD COMPONENTE "
            "ON COMPONENTE.AITCD_COD_ITEM = VIEWQVGQTDOP.COD_ITEM "
            "WHERE VIEWQVGQTDOP.EMPRESA = ? AND VIEWQVGQTDOP.UNIDADE = ? "
            "AND VIEWQVGQTDOP.OP >= ? AND VIEWQVGQTDOP.OP <= ? "
            "AND CPRAOPSF.AOPSF_COD_ITEM >= ? AND CPRAOPSF.AOPSF_COD_ITEM <= ? ") +
        family.bounds;
    // The values must follow the placeholders in the text: scope, item range, family range, and
    // only then the dates added below.
    QVariantList params = scope;
    params << padTo(f.itemFrom, 16) << padTo(f.itemTo, 16) << padTo(f.familyFrom, 10)
           << padTo(f.familyTo, 10);
    // An order without its finishing date cannot be told inside the period or not: it is
    // read, and named.
    const bool endBounded = !f.endFrom.isEmpty() || !f.endTo.isEmpty();
    // The 1 = 1 lets either bound be added with its own AND. With both dates the condition reads:
    // finishing date null, or not before the first and not after the last. Without dates nothing
    // is added and orders with no finishing date come in as ordinary ones.
    if (endBounded) sql += QStringLiteral("AND (CPRAOPSF.AOPSF_DATA_TER IS NULL OR (1 = 1 ");
    if (!f.endFrom.isEmpty()) {
        sql += QStringLiteral("AND CPRAOPSF.AOPSF_DATA_TER >= ? ");
        params << f.endFrom;
    }
    if (!f.endTo.isEmpty()) {
        sql += QStringLiteral("AND CPRAOPSF.AOPSF_DATA_TER <= ? ");
        params << f.endTo;
    }
    if (endBounded) sql += QStringLiteral(")) ");
    // The positions are family code, order number and component code. The cut below and the
    // grouping in FillConsumption both need the records of one order to be next to each other.
    sql += QStringLiteral("ORDER BY 1, 3, 12");
    std::vector<OrderComponent> out;
    common::ReadBounded(db, sql, params, limit, [&](const QVariantList& r) {
        OrderComponent c;
        c.family = text(r[0]);
        c.familyDescription = text(r[1]);
        c.order = text(r[2]);
        c.product = text(r[3]);
        c.productRevision = text(r[4]);
        c.productDescription = text(r[5]);
        c.productUnit = text(r[6]);
        // A NULL quantity is none: it shows nothing, and is named.
        const auto quantity = [](const QVariant& v) {
            return v.isNull() ? std::numeric_limits<double>::quiet_NaN() : number(v);
        };
        c.toMake = quantity(r[7]);
        c.made = quantity(r[8]);
        c.effective = text(r[9]);
        c.end = text(r[10]);
        c.component = text(r[11]);
        // This is the quantity made or the quantity to make, as forProduced chose in the column
        // list; the name given to an invalid value further down makes the same choice.
        c.planned = quantity(r[12]);
        c.consumed = quantity(r[13]);
        c.componentDescription = text(r[14]);
        c.componentUnit = text(r[15]);
        common::ReadIssues issues;
        // The inner function holds a reference to the record, so it may be used only before the
        // record is moved into the list. The item is copied, which lets the same helper name the
        // product or the component.
        const auto orderOf = [&](const QString& item) {
            return [&c, item] {
                return common::ItemWhere(item) + QStringLiteral(", OP ") + c.order.trimmed();
            };
        };
        // The record is kept in the result so that its issue can be reported; FillConsumption
        // leaves it out of the rows. Without date bounds the missing date matters to no selection
        // and is not flagged.
        c.orderLeftOut = endBounded && r[10].isNull();
        if (c.orderLeftOut)
            issues.add(common::NullNumberText(QStringLiteral("CPRAOPSF.AOPSF_DATA_TER"),
                                              orderOf(c.product)()));
        issues.figure(r[7].isNull(), c.toMake, QStringLiteral("CPRAOPSF.AOPSF_QTD_FABRICAR"),
                      orderOf(c.product));
        issues.figure(r[8].isNull(), c.made, QStringLiteral("CPRAOPSF.AOPSF_QTD_FABRICAD"),
                      orderOf(c.product));
        issues.figure(r[12].isNull(), c.planned,
                      f.forProduced ? QStringLiteral("VIEWQVGQTDOP.QTDFABRICADA")
                                    : QStringLiteral("VIEWQVGQTDOP.QTDFABRICAR"),
                      orderOf(c.component));
        issues.figure(r[13].isNull(), c.consumed, QStringLiteral("VIEWQVGQTDOP.QTDCONSUMIDA"),
                      orderOf(c.component));
        // Taken while the record is still in hand; the issues of its costs and budget are added to
        // this list later.
        c.invalid = issues.texts();
        out.push_back(std::move(c));
    });
    // Records with the same family and order form one group, since a count or total over part of
    // an order would mislead.
    const bool reached =
        common::TakeOffCutGroup(out, limit, [](const OrderComponent& a, const OrderComponent& b) {
            return a.family == b.family && a.order == b.order;
        });
    if (cut) *cut = reached;
    // The flag is set before this return, so the caller learns of a cut even when nothing is left.
    // The calls to front() below need at least one record.
    if (out.empty()) return out;

    // The costs consumed and the budgets of the components kept, at once: the moves of
    // the orders between the first and the last kept, the budgets up to the latest
    // order's date.
    QString firstOrder = out.front().order, lastOrder = firstOrder;
    // The upper date starts empty, which sorts before any other text, so the first filled date
    // replaces it.
    QString first = out.front().component, last = first, upTo;
    // The list is sorted by family first, so order numbers can go down from one family to the
    // next. Order 900 in the first family and 100 in the second must give the range 100 to 900,
    // which the first and last records alone would reverse. The values are compared as texts.
    for (const OrderComponent& c : out) {
        firstOrder = std::min(firstOrder, c.order);
        lastOrder = std::max(lastOrder, c.order);
        first = std::min(first, c.component);
        last = std::max(last, c.component);
        upTo = std::max(upTo, c.effective);
    }
    // The range can take in orders that were not kept; their costs stay in the hash and are never
    // looked up.
    const QHash<QString, ConsumedCost> consumed =
        readConsumedCosts(db, {scope[0], scope[1], firstOrder, lastOrder});
    ComponentBudgets budgets;
    // A blank type means all five, and their order here decides which budget is preferred when a
    // component has several.
    const QStringList types =
        f.type.trimmed().isEmpty()
            ? QStringList{QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("M"),
                          QStringLiteral("P"), QStringLiteral("U")}
            : QStringList{f.type};
    for (const QString& type : types)
        budgets.byType.emplace_back(
            type, budget_tables::BudgetHistory::read(db, type, first, last, upTo));
    for (OrderComponent& c : out) {
        // A component with no allocated moves is not in the hash and gets a default cost: 0 in
        // each currency, with no issue named.
        const ConsumedCost cost = consumed.value(key(c.order, c.component));
        c.consumedUnitCost = cost.unit;
        c.invalid += cost.invalid;
        QString type;
        // The budget is looked up at the date of the order, not at today's, so two orders can show
        // different budgets for one component. When none is found, the type, date and costs of the
        // budget are left as they were.
        if (const auto* b = budgets.at(c.component, c.effective, &type)) {
            c.budgetType = type;
            c.budgetDate = b->date;
            const auto unit = b->unitCosts();
            const std::array<QString, 3> unknown = b->unknownCosts(c.component);
            for (int n = 0; n < 3; ++n) {
                // An unknown cost shows none.
                c.budgetUnitCost[n] =
                    unknown[n].isEmpty() ? unit[n] : std::numeric_limits<double>::quiet_NaN();
                // The same text can come back for more than one currency; it is listed once per
                // record.
                if (!unknown[n].isEmpty() && !c.invalid.contains(unknown[n]))
                    c.invalid << unknown[n];
            }
        }
    }
    return out;
}

// The set gathers products and components together, so a code used in many orders is asked for
// once. Codes the look-up does not return are not counted as inactive.
QSet<QString> InactiveOrderItems(const std::vector<OrderComponent>& components) {
    QSet<QString> items;
    for (const OrderComponent& c : components) {
        items.insert(c.product);
        items.insert(c.component);
    }
    const auto facts = common::ItemsDescriptionAndFlag(QStringList(items.begin(), items.end()));
    QSet<QString> inactive;
    for (auto it = facts.cbegin(); it != facts.cend(); ++it)
        if (it->mark == common::ItemMark::Inactive) inactive.insert(it.key());
    return inactive;
}

// Builds an empty grid with two heading rows: the first names the cells of an order, the second
// those of its components. Both currency blocks add two columns per currency, ticked or not,
// giving 8 + 6 + 1 + 6 + 1 = 22 columns. This keeps the column positions fixed, so code that fills
// or prints a row need not count the currencies shown.
common::ResultTable ConsumptionTable(const std::array<QString, 3>& currencies,
                                     const std::array<bool, 3>& shown, bool forProduced,
                                     bool anyType) {
    using common::ResultColumn;
    namespace align = platform::align;
    std::vector<ResultColumn> columns = {
        {QStringLiteral("Família")},    {QStringLiteral("OP")},
        {QStringLiteral("Produto")},    {QStringLiteral("Rv")},
        {QStringLiteral("U/M")},        {QStringLiteral("Término")},
        {QStringLiteral("Efetivação")}, {QStringLiteral("Qtd."), align::RightCenter},
    };
    QStringList second(ConsumptionColumnCount, QString());
    second[ConItem] = QStringLiteral("Componente");
    // This column has two uses: the finishing date in an order's row and, when all types are
    // compared, the name of the budget type in a component's row.
    if (anyType) second[ConEnd] = QStringLiteral("Tipo Orc.");
    second[ConEffective] = QStringLiteral("Data Orc.");
    second[ConPlanned] = forProduced ? QStringLiteral("Fabricada") : QStringLiteral("a Fabricar");
    second[ConConsumed] = QStringLiteral("Consumida");
    std::vector<int> costs;
    const auto block = [&](bool budget) {
        for (int n = 0; n < 3; ++n) {
            const bool on = shown[n];
            const QString code = on ? RightTrimmed(currencies[n]) : QString();
            columns.push_back(
                {code, align::RightCenter, on ? common::FitWidth : common::HiddenWidth});
            // The unit cost is kept with the row, never shown.
            columns.push_back({code, align::RightCenter, common::HiddenWidth});
            // A hidden currency has its columns by now, but gets no second heading and takes no
            // part in the equal widths.
            if (!on) continue;
            const int c = budget ? ConBudgetColumn(n) : ConCostColumn(n);
            second[c] = budget ? QStringLiteral("Custo Orc.") : QStringLiteral("Custo Comp.");
            second[c + 1] = QStringLiteral("Custo Unit.");
            // Filled by both calls of the block, so the budget and consumed columns end up with
            // one common width.
            costs.push_back(c);
        }
    };
    block(true);
    columns.push_back({QStringLiteral("Qtd."), align::RightCenter});
    block(false);
    columns.push_back({QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true});
    common::ResultTable table(std::move(columns));
    table.addHeadingRow(second);
    for (int c : {int(ConEnd), int(ConEffective)}) {
        table.row(0).style(c).alignment = align::CenterTop;
        table.row(1).style(c).alignment = align::CenterTop;
    }
    for (int c = ConPlanned; c < ConDescription; ++c) {
        table.row(0).style(c).alignment = align::RightTop;
        table.row(1).style(c).alignment = align::RightTop;
    }
    table.addEqualWidths({ConPlanned, ConConsumed});
    if (!costs.empty()) table.addEqualWidths(costs);
    table.setDescriptionShrinks(true);
    table.setEmptyText(common::NoMovementText, ConFamily);
    return table;
}

// One family with two orders, of two components and one, gives 9 rows: the family, then order, two
// components and total, a blank row, then order, component and total. False means the table
// refused a row; the rows before it remain.
bool FillConsumption(common::ResultTable& table, const std::vector<OrderComponent>& read,
                     const std::array<bool, 3>& shown, bool anyType,
                     const QSet<QString>& inactive) {
    common::ReadIssues leftOut;
    std::vector<OrderComponent> components;
    for (const OrderComponent& c : read) {
        // Done before the filter, so an order left out of the rows still has its reason listed.
        leftOut.add(c.invalid);
        if (!c.orderLeftOut) components.push_back(c);
    }
    table.setLeftOut(leftOut.texts());
    // Counting down leaves the lowest ticked currency: with only the second and third ticked it
    // goes from 2 to 1. It stays -1 when none is ticked.
    int firstShown = -1;
    for (int n = 2; n >= 0; --n)
        if (shown[n]) firstShown = n;
    size_t i = 0;
    while (i < components.size()) {
        // The group runs from i up to but not including end. The list does not change inside this
        // loop, so the reference stays valid.
        const OrderComponent& head = components[i];
        size_t end = i + 1;
        while (end < components.size() && components[end].family == head.family &&
               components[end].order == head.order)
            ++end;
        // The previous record is the last of the order before, so a family with several orders
        // gets its heading row once.
        if (i == 0 || components[i - 1].family != head.family) {
            common::ResultRow row{common::EmptyCells(ConsumptionColumnCount)};
            row.cells[ConFamily] = head.family;
            row.cells[ConDescription] = head.familyDescription;
            row.setBold({ConFamily, ConDescription});
            if (!table.append(std::move(row))) return false;
        }

        common::ResultRow order{common::EmptyCells(ConsumptionColumnCount)};
        order.cells[ConOrder] = head.order;
        order.cells[ConItem] = head.product;
        order.cells[ConRevision] = head.productRevision;
        order.cells[ConUnit] = head.productUnit;
        order.cells[ConEnd] = dateText(head.end);
        order.cells[ConEffective] = dateText(head.effective);
        // In an order's row the two quantity columns hold the product's quantity to make and
        // quantity made, not planned and consumed.
        order.cells[ConPlanned] = common::QuantityText(head.toMake);
        order.cells[ConConsumed] = common::QuantityText(head.made);
        order.cells[ConDescription] = head.productDescription;
        order.setBold({ConOrder, ConItem, ConRevision, ConUnit, ConEnd, ConEffective, ConPlanned,
                       ConConsumed, ConDescription});
        // The words stand in the first visible cost column of each block and say what the quantity
        // beside them is, as the column headings describe the components.
        if (firstShown >= 0) {
            order.cells[ConBudgetColumn(firstShown)] = QStringLiteral("a fabricar");
            order.cells[ConCostColumn(firstShown)] = QStringLiteral("fabricada");
            order.setBold({ConBudgetColumn(firstShown), ConCostColumn(firstShown)});
        }
        if (inactive.contains(head.product)) order.setForeColor(Magenta, {ConItem, ConDescription});
        if (!table.append(std::move(order))) return false;

        // Started again for each order. One unknown cost makes the total of its currency unknown
        // too, since adding to NaN gives NaN.
        CurrencyValues budgetTotal{}, consumedTotal{};
        for (size_t k = i; k < end; ++k) {
            const OrderComponent& c = components[k];
            common::ResultRow row{common::EmptyCells(ConsumptionColumnCount)};
            row.cells[ConItem] = c.component;
            row.cells[ConUnit] = c.componentUnit;
            if (anyType) {
                const QString name = calculation::BudgetTypeName(c.budgetType);
                row.cells[ConEnd] = name.trimmed().isEmpty() ? QString() : name;
            }
            row.cells[ConEffective] = dateText(c.budgetDate);
            row.cells[ConPlanned] = common::QuantityText(c.planned);
            row.cells[ConConsumed] = common::QuantityText(c.consumed);
            // NaN differs from everything, itself included, so a missing quantity is coloured as a
            // difference as well.
            if (c.planned != c.consumed)
                row.setForeColor(DifferenceColor, {ConPlanned, ConConsumed});
            for (int n = 0; n < 3; ++n) {
                // A planned quantity of 100 at a budgeted 2.50 gives 250, against 90 consumed at
                // 3.00, which gives 270. The difference shown thus mixes quantity and price.
                const double budget = c.budgetUnitCost[n] * c.planned;
                const double cost = c.consumedUnitCost[n] * c.consumed;
                budgetTotal[n] += budget;
                consumedTotal[n] += cost;
                if (!shown[n]) continue;
                const int b = ConBudgetColumn(n), a = ConCostColumn(n);
                row.cells[b] = ComparisonValueText(budget);
                row.cells[b + 1] = ComparisonValueText(c.budgetUnitCost[n]);
                row.cells[a] = ComparisonValueText(cost);
                row.cells[a + 1] = ComparisonValueText(c.consumedUnitCost[n]);
                // The formatted texts are compared, so two amounts that differ only beyond the
                // decimals shown are not coloured.
                if (row.cells[b] != row.cells[a]) row.setForeColor(DifferenceColor, {b, a});
            }
            row.cells[ConDescription] = c.componentDescription;
            if (inactive.contains(c.component))
                row.setForeColor(Magenta, {ConItem, ConDescription});
            if (!table.append(std::move(row))) return false;
        }

        common::ResultRow totals{common::EmptyCells(ConsumptionColumnCount)};
        // The order number together with the count caption marks this as a total row; the printout
        // recognises it by these two cells.
        totals.cells[ConOrder] = head.order;
        totals.cells[ConItem] = ComponentCountText;
        // The revision column carries the number of components: a group from 4 up to 7 counts 3.
        totals.cells[ConRevision] = countText(static_cast<int>(end - i));
        totals.setBold({ConOrder, ConItem, ConRevision});
        for (int n = 0; n < 3; ++n) {
            if (!shown[n]) continue;
            totals.cells[ConBudgetColumn(n)] = ComparisonValueText(budgetTotal[n]);
            totals.cells[ConCostColumn(n)] = ComparisonValueText(consumedTotal[n]);
            totals.setBold({ConBudgetColumn(n), ConCostColumn(n)});
        }
        if (!table.append(std::move(totals))) return false;
        // The blank row only separates, so none follows the last order.
        if (end < components.size())
            if (!table.append(common::ResultRow{common::EmptyCells(ConsumptionColumnCount)}))
                return false;
        i = end;
    }
    return true;
}

// The report keeps a pointer to the table and reads its cells while printing, so the table must
// outlive the report and keep its rows. The currency codes and the options are copied.
common::GridReport ConsumptionReport(const ConsumptionReportParams& p,
                                     const std::array<QString, 3>& currencies,
                                     const common::ResultTable& table) {
    common::GridReport report = common::GridReportOf(
        ConsumptionMenuCaption,
        QStringLiteral("COMPARA CUSTOS ORÇADOS X CUSTO DO CONSUMO PREVISTO/REALIZADO DE "
                       "COMPONENTES DA OP") +
            (p.forProduced ? QStringLiteral(" PELA QTD. PREV. FABRICADA")
                           : QStringLiteral(" PELA QTD. PREV. A FABRICAR")),
        13, 4);
    // Rows 0 and 1 are the grid's headings; the printout has its own.
    report.firstRow = 2;
    report.headingLines = ComparisonFilterLines(
        {{1, QStringLiteral("FAMÍLIA DE : ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {50,
          QStringLiteral("CÓDIGO DE ITEM DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo},
         {117, QStringLiteral("OP DE: ") + p.orderFrom + QStringLiteral(" ATÉ ") + p.orderTo}},
        {{1, common::PeriodText(QStringLiteral("TÉRMINO DA OP"), p.dateFrom, p.dateTo,
                                QStringLiteral("TÉRMINO DA OP: TODAS"))},
         {50, QStringLiteral("TIPO DE ORÇAMENTO: ") + p.typeText}},
        common::LeftIn(QStringLiteral("FAMÍLIA DE MATERIAIS"), common::ReportColumns));
    // The captions are spaced by hand to match the print positions used for the rows: OP begins at
    // column 5 and PRODUTO at 16, where an order's line writes those cells. Moving one means
    // moving the other.
    report.headingLines.push_back(
        {{1, QStringLiteral("    OP         PRODUTO          RV DESCRIÇÃO                        "
                            "                       EFETIVAÇÃO TÉRMINO    U/M     QTD. A FABRICAR "
                            "    QTD. FABRICADA")}});
    report.headingLines.push_back(
        {{1, common::LeftIn(QStringLiteral("               COMPONENTE       DESCRIÇÃO              "
                                           "                                 U/M"),
                            common::ReportColumns)}});
    // Both captions are 20 characters wide, so what follows them stays in place.
    const QString planned = p.forProduced ? QStringLiteral("     PREV. FABRICADA")
                                          : QStringLiteral("    PREV. A FABRICAR");
    report.headingLines.push_back(
        {{1,
          (p.anyType ? QStringLiteral("                                TIPO ORC.      DATA ORC.")
                     : QStringLiteral("                                               DATA ORC.")) +
              planned +
              QStringLiteral("   MOEDA         CUSTO ORÇADO         QTD. CONSUMO   MOEDA    "
                             "      CUSTO COMP.")}});

    const common::ResultTable* t = &table;
    const std::array<bool, 3> shown = p.currencies;
    const bool anyType = p.anyType;
    report.printRow = [t, shown, anyType, currencies](common::ReportPage& page, int r) {
        const auto cell = [t, r](int c) { return t->text(r, c); };
        const auto blank = [&](int c) { return cell(c).trimmed().isEmpty(); };
        CountedLines out(page);
        // The currency lines; the first goes on with the line in hand.
        const auto currencyLines = [&](bool withConsumed) {
            // Set after the first line, so the consumed quantity is printed once per component and
            // not again for each currency. With no currency ticked the line already begun still
            // has to be ended.
            bool any = false;
            for (int n = 0; n < 3; ++n) {
                if (!shown[n]) continue;
                out.at(80, currencies[n]);
                out.amountAt(86, 20, cell(ConBudgetColumn(n)));
                if (withConsumed && !any) out.amountAt(109, 18, cell(ConConsumed));
                out.at(130, currencies[n]);
                out.amountAt(136, 20, cell(ConCostColumn(n)));
                out.end();
                any = true;
            }
            if (!any) out.end();
        };
        // The order of these tests matters. A total row also has an order number, so it must be
        // caught by its caption before the plain order case; whatever has neither family nor order
        // is a component.
        if (blank(ConFamily) && blank(ConOrder) && blank(ConItem)) {
            out.end();
        } else if (!blank(ConFamily)) {
            out.at(1, cell(ConFamily));
            // An empty description takes no line of its own.
            if (!blank(ConDescription)) out.at(12, cell(ConDescription));
            out.end();
        } else if (!blank(ConOrder) && cell(ConItem) == ComponentCountText) {
            // Ends a line with nothing on it, which sets the totals apart from the components.
            out.end();
            out.at(5, cell(ConOrder));
            out.at(16, cell(ConItem));
            // In a total row this cell is the component count, so it is placed as an amount and
            // not as a revision.
            out.amountAt(33, 10, cell(ConRevision));
            currencyLines(false);
        } else if (!blank(ConOrder)) {
            out.at(5, cell(ConOrder));
            out.at(16, cell(ConItem));
            out.at(33, cell(ConRevision));
            out.at(36, RightTrimmed(cell(ConDescription)));
            out.at(92, cell(ConEffective));
            out.at(103, cell(ConEnd));
            out.at(114, cell(ConUnit));
            out.amountAt(119, 18, cell(ConPlanned));
            out.amountAt(138, 18, cell(ConConsumed));
            out.end();
        } else {
            // A component takes one line for its code, description and unit, then one per ticked
            // currency: three lines for two currencies. The hidden unit costs are not printed.
            out.at(16, cell(ConItem));
            out.at(33, RightTrimmed(cell(ConDescription)));
            out.at(89, cell(ConUnit));
            out.end();
            // Here the cell holds the budget type's name, which FillConsumption writes only when
            // all types are compared.
            if (anyType) out.at(33, cell(ConEnd));
            out.at(46, cell(ConEffective));
            out.amountAt(59, 18, cell(ConPlanned));
            currencyLines(true);
        }
        // The number of lines depends on the kind of row and the currencies ticked, so it is
        // counted while writing and handed back.
        return out.lines();
    };
    return report;
}

}  // namespace comparisons
