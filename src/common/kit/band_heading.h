#pragma once

#include <array>

#include "common/kit/parameter_band.h"

namespace common {

// The currency boxes of the band as they are ticked; a box the band lacks is not.
std::array<bool, 3> TickedCurrencies(const ParameterBand& band);

// What the band held when a query ran, as its printout's heading shows it: each member
// the report's parameters have (salesFamily, familyFrom/To, itemFrom/To,
// procedenceFrom/To, applicationFrom/To, componentFrom/To as typed; dateFrom/To or the
// one dateDigits as the fields' digits DDMMYYYY, empty when blank; typeText or
// typeFromText/ToText as the lists show them; currencies as ticked) from its part, so
// that the headings of the windows of one band read it alike. The filter the query ran
// with reads the same parts (ParameterBand::readRanges).
template <class Params>
void ReadHeading(const ParameterBand& band, Params& p) {
    if constexpr (requires { p.salesFamily; })
        if (band.optVendas) p.salesFamily = band.optVendas->isChecked();
    const auto range = [](QString& from, QString& to, const QLineEdit* initial,
                          const QLineEdit* final) {
        if (!initial) return;
        from = initial->text();
        to = final->text();
    };
    if constexpr (requires { p.familyFrom; })
        range(p.familyFrom, p.familyTo, band.txtFamiliaInicial, band.txtFamiliaFinal);
    if constexpr (requires { p.itemFrom; })
        range(p.itemFrom, p.itemTo, band.txtProdutoInicial, band.txtProdutoFinal);
    if constexpr (requires { p.procedenceFrom; })
        range(p.procedenceFrom, p.procedenceTo, band.txtProcedenciaInicial,
              band.txtProcedenciaFinal);
    if constexpr (requires { p.applicationFrom; })
        range(p.applicationFrom, p.applicationTo, band.txtAplicacaoInicial, band.txtAplicacaoFinal);
    if constexpr (requires { p.componentFrom; })
        range(p.componentFrom, p.componentTo, band.txtComponenteInicial, band.txtComponenteFinal);
    if constexpr (requires { p.dateFrom; })
        if (band.txtInicial) {
            p.dateFrom = DateDigits(band.txtInicial->text());
            p.dateTo = DateDigits(band.txtFinal->text());
        }
    if constexpr (requires { p.dateDigits; })
        if (band.txtInicial) p.dateDigits = DateDigits(band.txtInicial->text());
    if constexpr (requires { p.typeText; })
        if (band.txtTipoOrcInicial) p.typeText = band.txtTipoOrcInicial->currentText();
    if constexpr (requires { p.typeFromText; })
        if (band.txtTipoOrcInicial && band.txtTipoOrcFinal) {
            p.typeFromText = band.txtTipoOrcInicial->currentText();
            p.typeToText = band.txtTipoOrcFinal->currentText();
        }
    if constexpr (requires { p.currencies; }) p.currencies = TickedCurrencies(band);
}

}  // namespace common
