/*
 * Compares budgeted cost with sales-order value: the constructor declares the band for orders, and
 * query gives the shared sales comparison a function that reads order values converted into the
 * first currency.
 */
#include "comparisons/order_value_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/services/session.h"

namespace comparisons {

frmConQvOrcCP::frmConQvOrcCP(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCP"), 336,
                       QStringLiteral("Compara Custos Orçados x Valor em PV"), parent) {
    declareSalesBand(
        SalesSource::Order, QStringLiteral("Contratual PV"),
        {QStringLiteral("Informe a data contratual do PV inicial, F2 - Consulta calendário."),
         QStringLiteral("Informe a data contratual do PV final, F2 - Consulta calendário."),
         QString()},
        unitLookup(&OrderCustomerLookup), QStringLiteral("PV"));
}

frmConQvOrcCP::~frmConQvOrcCP() = default;

void frmConQvOrcCP::query(common::ResultTable& table) {
    const SalesValueFilter filter = salesFilter();
    const CurrencyConversion convert = SessionConversion();
    runSalesComparison(table, SalesSource::Order, filter, [&](int limit, bool& cut) {
        return ReadOrderValues(common::session().db(), common::ctx().companyCode, unit(), filter,
                               currencies()[0], convert, limit, &cut);
    });
    // The same converter serves every pass of the read and gathers what it found no rate for, so
    // its notes can be taken only after the comparison has run.
    table.setNotes(convert.unrated());
}

}  // namespace comparisons
