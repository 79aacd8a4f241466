#include "comparisons/order_value_window.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/services/session.h"

namespace comparisons {

frmConQvOrcCP::frmConQvOrcCP(QWidget* parent)
    : ComparisonWindow(QStringLiteral("frmConQvOrcCP"), 336,
                       QStringLiteral("Compara Custos Orçados x Valor em PV"), parent) {
    common::FormBuilder form(this);
    addType(form, QStringLiteral("Tipo de Orçamento"));
    addDateRange(form, QStringLiteral("Contratual PV"));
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
               {QStringLiteral("Informe a data contratual do PV inicial, F2 - Consulta "
                               "calendário."),
                QStringLiteral("Informe a data contratual do PV final, F2 - Consulta "
                               "calendário."),
                QString()});
    customerFields(unitLookup(&OrderCustomerLookup), QStringLiteral("PV"), txtFamiliaInicial);
    customerTests();
    salesFamilyFields(nullptr);
    rangeTests();

    loadCurrencyOptions({});
    resultColumns(SalesValueTable(SalesSource::Order, currencies()[0]).columns());
    salesPrintout();
}

frmConQvOrcCP::~frmConQvOrcCP() = default;

void frmConQvOrcCP::query(common::ResultTable& table) {
    const SalesValueFilter filter = salesFilter();
    runSalesComparison(table, SalesSource::Order, filter,
                       ReadOrderValues(common::session().db(), common::ctx().companyCode, unit(),
                                       filter, currencies()[0], SessionConversion()));
}

}  // namespace comparisons
