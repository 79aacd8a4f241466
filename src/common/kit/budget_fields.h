#pragma once

#include <QString>
#include <initializer_list>

#include "common/kit/field_host.h"

class QLineEdit;
class QWidget;

namespace common {

class FormBuilder;

// The budget date and the quantity a budget is worked out for, as the calculations and
// the inquiries of a budgeted product place and check them.

inline const QString BudgetDateHint =
    QStringLiteral("Informe a data do orçamento. F2 - Consulta Calendário.");
inline const QString InvalidDateMessage =
    QStringLiteral("Data inválida. Corrija e tente novamente.");
inline const QString BudgetQuantityHint = QStringLiteral("Informe a quantidade a orçar.");

// "txtQuantidade" under its caption: 14 characters, right-aligned, 1 until typed.
QLineEdit* AddQuantityBox(FormBuilder& form,
                          const QString& caption = QStringLiteral("Quantidade orçada"));
// The budget date: F2 the calendar, a blank or invalid date refused.
FieldHost::Field& BudgetDateField(FieldHost& host, QLineEdit* box,
                                  const QString& hint = BudgetDateHint);
// The quantity: back to 1 after "Limpar".
FieldHost::Field& BudgetQuantityField(FieldHost& host, QLineEdit* box,
                                      const QString& hint = BudgetQuantityHint);
// The date, then the quantity, then on to the first enabled of `next`.
void BudgetDateAndQuantityFields(FieldHost& host, QLineEdit* date, QLineEdit* quantity,
                                 std::initializer_list<QWidget*> next,
                                 const QString& dateHint = BudgetDateHint);

}  // namespace common
