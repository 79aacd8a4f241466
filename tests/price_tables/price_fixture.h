#pragma once

#include "report_fixture.h"

namespace pricetest {

using reporttest::kUnit;

// The report fixture with what the price tables read: family FA with index lines
// 01 "Impostos" 10 %, 02 "Margem" 5 % and 03 "Frete" a fixed 8.00 R$ in price table TB1;
// items P1 and P2 of FA (P2 inactive) and P9 of FB; exchange rates of US$ (5 from
// 01/01/2024, 6 from 01/06/2024) and EUR (4).
class PriceFixture : public reporttest::ReportFixture {
  protected:
    void SetUp() override;
    // Budgets of type `type` for the item at the date: two components whose values add
    // up to the unit costs given (per unit of a budgeted quantity of 2).
    void unitBudget(const QString& type, const QString& item, const QString& revision,
                    const QString& date, double c1, double c2, double c3);
    void price(const QString& table, const QString& item, const QString& from, const QString& to,
               const QString& currency, double value);
    // The sales price list's rows of the table, "item|from|to|currency|value", in item
    // and start order.
    QStringList priceList(const QString& table);
};

}  // namespace pricetest
