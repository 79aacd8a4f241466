/*
 * Builds the parameter form of the rates window and turns what is typed there into a filled table.
 * The constructor first creates the widgets, then attaches hints, widths, pick lists and the Enter
 * order, and last declares the columns and the printout. query() converts the field texts into a
 * RateFilter, has ReadRates fetch the lines and FillRates write them, and stores the heading
 * parameters with the table for the printout. view() is the single reading of the check boxes,
 * shared by the column layout and the query.
 */
#include "reports/rate_report_window.h"

#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"

namespace reports {

frmConQvTOrcTaxa::frmConQvTOrcTaxa(QWidget* parent)
    : ReportWindow(QStringLiteral("frmConQvTOrcTaxa"), 312,
                   QStringLiteral("Taxas de Custo Orçado por Subcentro"), parent),
      ParameterBand(this) {
    common::FormBuilder form(this);
    txtSubcentroInicial =
        form.text(QStringLiteral("txtSubcentroInicial"), QStringLiteral("Subcentro"), 15);
    txtSubcentroFinal = form.text(QStringLiteral("txtSubcentroFinal"), QString(), 15);
    txtInicialI = form.text(QStringLiteral("txtInicialI"), QStringLiteral("Data Inicial"));
    txtFinalI = form.text(QStringLiteral("txtFinalI"), QString());
    addDateRange(form, QStringLiteral("Data Final"));
    form.row();
    addComponentRange(form);
    addCurrencyBoxes(form);
    addLastUpdateBox(form);
    declareResultArea(form, QStringLiteral("Subcentros Inativos"));

    // ----- Fields, in the order ValidateParams replays them
    const auto subcentres = [this] {
        // Company and unit are asked for when the list is requested, not when the window is built,
        // so the list follows the unit current at that moment.
        return common::RequestOf(RatedSubcentreLookup(common::ctx().companyCode, unit()));
    };
    field(txtSubcentroInicial)
        .hint(QStringLiteral("Informe o Subcentro inicial. F2 - Consulta Subcentros."))
        .width(15)
        .padded()
        .pickList(subcentres)
        .next(txtSubcentroFinal);
    // Enter goes on to the "Data Inicial" pair beside it, then to "Data Final": a date
    // typed after the sub-centres is the one the user reads there.
    field(txtSubcentroFinal)
        .hint(QStringLiteral("Informe o Subcentro final. F2 - Consulta Subcentros."))
        .rangeEnd(15)
        .padded()
        .pickList(subcentres)
        .next(txtInicialI);
    rangeTest(txtSubcentroInicial, txtSubcentroFinal,
              QStringLiteral("Subcentro inicial deverá ser menor que o final. Verifique e "
                             "corrija"));
    dateField(txtInicialI)
        .hint(QStringLiteral("Informe a data inicial da data inicial de vigência, F2 - Consulta "
                             "calendário."))
        .next(txtFinalI);
    dateField(txtFinalI)
        .hint(QStringLiteral("Informe a data final da data inicial de vigência, F2 - Consulta "
                             "calendário."))
        .rangeFrom(txtInicialI)
        .next(txtInicial);
    dateFields(txtComponenteInicial,
               {QStringLiteral("Informe a data inicial da data final de vigência, F2 - Consulta "
                               "calendário."),
                QStringLiteral("Informe a data final da data final de vigência, F2 - Consulta "
                               "calendário."),
                QString()});
    componentFields(
        [this] {
            return common::RequestOf(RatedComponentLookup(common::ctx().companyCode, unit()));
        },
        nullptr);
    componentTest();
    // These four boxes are what view() reads, and view() decides the columns and what FillRates
    // writes, so a change in one needs a new query.
    requeryOn({chkMoeda[0], chkMoeda[1], chkMoeda[2], chkDataAtual});
    declareStandardHints(QStringLiteral(
        "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));

    loadCurrencyOptions(chkMoeda);
    // view() dereferences the check boxes, so this has to come after the calls that create them.
    resultColumns(RateTable(currencies(), view()).columns());
    // The parameters are those query() stored with the rows, so editing a field afterwards does
    // not change the printed heading. The currencies are asked for again when printing.
    printOf<RateReportParams>([this](const RateReportParams& p, const common::ResultTable& table) {
        return RateReport(p, currencies(), &table);
    });
}

frmConQvTOrcTaxa::~frmConQvTOrcTaxa() = default;

// Index n of the boxes is index n of RateView::currencies and of the currency names; the three
// must keep the same order.
RateView frmConQvTOrcTaxa::view() const {
    RateView v;
    for (int n = 0; n < 3; ++n) v.currencies[n] = chkMoeda[n]->isChecked();
    v.lastUpdate = chkDataAtual->isChecked();
    return v;
}

common::ResultTable frmConQvTOrcTaxa::resultShape() const {
    return RateTable(currencies(), view());
}

void frmConQvTOrcTaxa::query(common::ResultTable& table) {
    RateFilter f;
    f.subcentreFrom = txtSubcentroInicial->text();
    f.subcentreTo = txtSubcentroFinal->text();
    // The filter needs dates as YYYYMMDD, with empty meaning an open end; 31 December 2024 goes in
    // as 20241231.
    f.startFrom = common::StoredDate(txtInicialI->text());
    f.startTo = common::StoredDate(txtFinalI->text());
    f.endFrom = common::StoredDate(txtInicial->text());
    f.endTo = common::StoredDate(txtFinal->text());
    f.componentFrom = txtComponenteInicial->text();
    f.componentTo = txtComponenteFinal->text();
    // Taken once, so that the rows and the parameters kept for the printout carry the same choice
    // of columns.
    const RateView v = view();
    const std::vector<RateLine> lines = ReadRates(common::session().db(), common::ctx().companyCode,
                                                  unit(), f, common::FillLimit(table));
    // Remembers the status per sub-centre for the length of this query: a sub-centre asked about
    // again costs no second lookup, while the next query starts afresh and sees a changed status.
    QHash<QString, bool> inactive;
    FillRates(table, lines, v, [&inactive](const QString& subcentre) {
        auto it = inactive.constFind(subcentre);
        if (it == inactive.constEnd())
            it = inactive.insert(subcentre, common::SubcentreStatus(subcentre) == u"N");
        return *it;
    });

    RateReportParams p;
    p.subcentreFrom = f.subcentreFrom;
    p.subcentreTo = f.subcentreTo;
    p.componentFrom = f.componentFrom;
    p.componentTo = f.componentTo;
    // The heading wants the digits as DDMMYYYY, unlike the filter above: the same 31 December 2024
    // is 31122024 here.
    p.startFrom = common::DateDigits(txtInicialI->text());
    p.startTo = common::DateDigits(txtFinalI->text());
    p.endFrom = common::DateDigits(txtInicial->text());
    p.endTo = common::DateDigits(txtFinal->text());
    p.view = v;
    // The printout reads what this query ran with, kept with its rows.
    table.setParameters(std::move(p));
}

}  // namespace reports
