/*
 * Places the quantity box and sets up the date and quantity fields by chaining settings on the
 * Field that FieldHost returns. The two single-field functions hand that Field back, so a caller
 * can chain more, as BudgetDateAndQuantityFields does with the focus order.
 */
#include "common/kit/budget_fields.h"

#include <QLineEdit>

#include "common/kit/form_builder.h"

namespace common {

QLineEdit* AddQuantityBox(FormBuilder& form, const QString& caption) {
    // Filled with the item's economic batch, APEST_LT_ECONOMICO NUMERIC(15,3), which a
    // budgeted quantity's column holds as well.
    QLineEdit* box = form.number(QStringLiteral("txtQuantidade"), caption, WidestFigureText(15, 3));
    // The same 1 that BudgetQuantityField resets to; the two must change together.
    box->setText(QStringLiteral("1"));
    return box;
}

FieldHost::Field& BudgetDateField(FieldHost& host, QLineEdit* box, const QString& hint) {
    return host.dateField(box).hint(hint).message(InvalidDateMessage).blankRefused();
}

FieldHost::Field& BudgetQuantityField(FieldHost& host, QLineEdit* box, const QString& hint) {
    return host.quantityField(box).hint(hint).resetTo(QStringLiteral("1"));
}

void BudgetDateAndQuantityFields(FieldHost& host, QLineEdit* date, QLineEdit* quantity,
                                 std::initializer_list<QWidget*> next, const QString& dateHint) {
    BudgetDateField(host, date, dateHint).next(quantity);
    BudgetQuantityField(host, quantity).next(next);
}

}  // namespace common
