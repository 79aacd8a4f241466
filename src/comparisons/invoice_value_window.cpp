#include "comparisons/invoice_value_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/services/session.h"

namespace comparisons {

frmConQvOrcCF::frmConQvOrcCF(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCF"), 335,
                       QStringLiteral("Compara Custos Orçados x Valor Faturado"), parent) {
    common::FormBuilder form(this);
    addType(form, QStringLiteral("Tipo de Orçamento"));
    addDateRange(form, QStringLiteral("Emissão NF"));
    addCustomerRange(form);
    form.row();
    addFamilyRange(form);
    addItemRange(form);
    addResultArea(form, QStringLiteral("Consultando custos orçados conforme parâmetros "
                                       "solicitados. F2-Copia seleção "));

    // ----- Fields, in the order ValidateParams replays them
    fillCustomerCodes();
    singleTypeField(txtInicial);
    dateFields(txtTipoEmpresaInicial,
               {QStringLiteral("Informe a data de emissão da Nota Fiscal inicial, F2 - Consulta "
                               "calendário."),
                QStringLiteral("Informe a data de emissão da Nota Fiscal final, F2 - Consulta "
                               "calendário."),
                QString()});
    customerFields(unitLookup(&InvoiceCustomerLookup), QStringLiteral("Notas Fiscais"),
                   txtFamiliaInicial);
    customerTests();
    salesFamilyFields(nullptr);
    rangeTests();

    loadCurrencyOptions({});
    resultColumns(SalesValueTable(SalesSource::Invoice, currencies()[0]).columns());
    salesPrintout();
}

frmConQvOrcCF::~frmConQvOrcCF() = default;

void frmConQvOrcCF::query(common::ResultTable& table) {
    const SalesValueFilter filter = salesFilter();
    runSalesComparison(
        table, SalesSource::Invoice, filter,
        ReadInvoiceValues(common::session().db(), common::ctx().companyCode, unit(), filter));
}

}  // namespace comparisons
