/*
 * Compares budgeted cost with invoiced value: the constructor declares the selection band for
 * invoices, and query hands the shared sales comparison a function that reads invoice records up
 * to a given limit.
 */
#include "comparisons/invoice_value_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/services/bounded_read.h"
#include "common/services/session.h"

namespace comparisons {

frmConQvOrcCF::frmConQvOrcCF(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCF"), 335,
                       QStringLiteral("Compara Custos Orçados x Valor Faturado"), parent) {
    declareSalesBand(
        SalesSource::Invoice, QStringLiteral("Emissão NF"),
        {QStringLiteral(
             "Informe a data de emissão da Nota Fiscal inicial, F2 - Consulta calendário."),
         QStringLiteral(
             "Informe a data de emissão da Nota Fiscal final, F2 - Consulta calendário."),
         QString()},
        unitLookup(&InvoiceCustomerLookup), QStringLiteral("Notas Fiscais"));
}

frmConQvOrcCF::~frmConQvOrcCF() = default;

void frmConQvOrcCF::query(common::ResultTable& table) {
    const SalesValueFilter filter = salesFilter();
    runSalesComparison(table, SalesSource::Invoice, filter, [&](int limit, bool& cut) {
        std::vector<SalesValueRecord> records = ReadInvoiceValues(
            common::session().db(), common::ctx().companyCode, unit(), filter, limit);
        // The limit may have split the last sales day, so its records are taken off as a group
        // before the list is returned; cut tells the caller that this happened.
        cut = common::TakeOffCutGroup(records, limit, SameSalesDay);
        return records;
    });
}

}  // namespace comparisons
