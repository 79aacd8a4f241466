#include "budget_tables/rate_window.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/budget_records.h"
#include "budget_tables/rate_copy_windows.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_parts.h"
#include "common/services/lookups.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace budget_tables {

frmMovQvTOrcTaxa::frmMovQvTOrcTaxa(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTOrcTaxa"), 213, parent) {
    common::FormBuilder form(this);
    txtSubcentro =
        form.text(QStringLiteral("txtSubcentro"), QStringLiteral("Subcentro"), SubcentreWidth);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    lblStatusInativo =
        common::InactiveMark(form, QStringLiteral("lblStatusInativo"), InactiveSubcentreCaption);
    form.row();
    txtDataIni = form.text(QStringLiteral("txtDataIni"), QStringLiteral("Data Inicial"));
    txtDataFin = form.text(QStringLiteral("txtDataFin"), QStringLiteral("Data Final"));
    // The legend of the browse grid's red lines.
    form.place(common::MakeLegend(
        this, {QStringLiteral("xDescritivo"), QColor(0xff, 0xc0, 0xc0), Qt::red, QSize(24, 14),
               QStringLiteral("Label11"), QStringLiteral("Subcentros Inativos")}));
    // The end date keeps the start's width under the stretching description.
    txtDataFin->setMaximumWidth(txtDataIni->sizeHint().width());
    for (QGridLayout* rows : layout()->findChildren<QGridLayout*>())
        rows->setAlignment(txtDataFin, Qt::AlignLeft);
    QLabel* lblSubcentro = keyCaption(txtSubcentro, QStringLiteral("lblSubcentro"));
    QLabel* lblDataIni = keyCaption(txtDataIni, QStringLiteral("lblDataIni"));
    QLabel* lblDataFin = keyCaption(txtDataFin, QStringLiteral("lblDataFin"));

    auto* page = static_cast<QBoxLayout*>(layout());
    grdCadOrca = new ValueGridView(this, RateValueLimit, RateValueDecimals);
    page->addWidget(grdCadOrca, 1);

    declareMaintenanceButtons(
        form,
        {QStringLiteral("Incluir registro de taxa de custo por subcentro"),
         QStringLiteral("Alterar o registro de taxa de custo por subcentro"),
         QStringLiteral("Excluir o registro de taxa de custo por subcentro.")},
        QStringLiteral("&Copiar"), true);
    grdCadOrca->setExitButtons({cmdIncluir, cmdAlterar, cmdFim});
    // "Copiar do Módulo de Custos Industriais" stands below the copy button, on a
    // row of its own: beside it the buttons would make the window wider than the
    // main window's area.
    {
        QWidget* bar = cmdCopia->parentWidget();
        auto* below = new QWidget(this);
        auto* row = new QHBoxLayout(below);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        cmdCopiarCC =
            new QPushButton(QStringLiteral("Copiar do &Módulo de Custos Industriais"), below);
        cmdCopiarCC->setObjectName(QStringLiteral("cmdCopiarCC"));
        cmdCopiarCC->setAutoDefault(false);
        row->addWidget(cmdCopiarCC);
        page->insertWidget(page->indexOf(bar) + 1, below);
        // The dialog reads as it is made: refused, the user hears of an opening.
        connect(cmdCopiarCC, &QPushButton::clicked, this, [this] {
            const common::RefusalWords opening(common::OpeningRefusal);
            runAction([this] { openCostModuleCopy(); });
        });
    }

    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    declareBrowse(form,
                  {ResultColumn{QStringLiteral("Subcentro"), LeftCenter},
                   ResultColumn{QStringLiteral("Inicio"), CenterCenter},
                   ResultColumn{QStringLiteral("Final"), CenterCenter},
                   ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
                   ResultColumn{QStringLiteral("Ult. Atual."), CenterCenter},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
                  {common::SortColumn::text(0), common::SortColumn::byKey(1, 5),
                   common::SortColumn::byKey(2, 6), common::SortColumn::text(3),
                   common::SortColumn::byKey(4, 7)});
    form.hint();

    // ----- Keys and their checks
    const auto subcentres = [this](bool onlyWithRates) {
        const common::LookupRequest q =
            SubcentreLookup(common::ctx().companyCode, common::DefaultUnit(), onlyWithRates);
        return std::optional<common::LookupRequest>({q.caption, q.sql, q.params});
    };
    keyField(field(txtSubcentro)
                 .hint(QStringLiteral("Informe um Subcentro. F2 - Consulta Subcentros, F3 - "
                                      "Consulta Subcentro com taxa de custo de orçamento"))
                 .width(SubcentreWidth)
                 .pickList([subcentres] { return subcentres(false); })
                 .pickList([subcentres] { return subcentres(true); }, Qt::Key_F3)
                 .check(&frmMovQvTOrcTaxa::checkSubcentre),
             txtSubcentro, lblSubcentro, [this] { subcentreEntered(); });
    keyField(dateField(txtDataIni)
                 .hint(QStringLiteral("Informe a data de início, F2 - Consulta Calendário "))
                 .message(RateInvalidDateMessage)
                 .blankRefused(RateDateRequiredMessage)
                 .check(&frmMovQvTOrcTaxa::checkStart),
             txtDataIni, lblDataIni);
    keyField(dateField(txtDataFin)
                 .hint(QStringLiteral("Informe a data final, F2 - Consulta Calendário "))
                 .message(RateInvalidDateMessage)
                 .blankRefused(RateDateRequiredMessage)
                 .check(&frmMovQvTOrcTaxa::checkEnd),
             txtDataFin, lblDataFin);
    navigationKeys({txtSubcentro}, Recheck::Chained);
    common::DescriptionsOf(txtSubcentro, {lblDescricao, lblStatusInativo});

    // ----- Opening
    common::OpenWithSessionCaption(
        *this, QStringLiteral("Taxas de Custo Orçado por Subcentro"), [this] {
            common::ReadStoreOfUnit<RateStore>(store_);
            grdCadOrca->readParameters(common::session().db(), store_->company(), store_->unit());
        });
}

frmMovQvTOrcTaxa::~frmMovQvTOrcTaxa() = default;

void frmMovQvTOrcTaxa::loadValueGrid() {
    if (store_) grdCadOrca->load(common::session().db(), store_->company(), store_->unit());
}

// ----- The keys

void frmMovQvTOrcTaxa::subcentreEntered() {
    // Without cost currencies or components no rate can be entered.
    if (closeWhenMissing(!store_ || grdCadOrca->parametersMissing(), MissingCostParametersMessage))
        return;
    LoadGrid();
}

bool frmMovQvTOrcTaxa::checkSubcentre() {
    lblDescricao->clear();
    lblStatusInativo->clear();
    if (txtSubcentro->text().trimmed().isEmpty())
        return refuse(txtSubcentro, SubcentreBlankMessage);
    QString code = txtSubcentro->text();
    common::QuoteToSpace(code);
    txtSubcentro->setText(common::padTo(code, SubcentreWidth));
    std::optional<Subcentre> found;
    if (!guarded([&] {
            found = store_->findSubcentre(txtSubcentro->text());
            return true;
        }))
        return false;
    bool ok = true;
    if (!found) {
        ok = refuse(txtSubcentro, SubcentreNotFoundMessage);
    } else {
        lblDescricao->setText(found->description);
        if (found->inactive) lblStatusInativo->setText(InactiveSubcentreCaption);
        markKey(txtSubcentro);
        advance({txtDataIni});
    }
    // Found or not, the browse grid lists the periods of the code typed.
    LoadGrid();
    return ok;
}

bool frmMovQvTOrcTaxa::checkStart() {
    // The record is looked up by the start: Enter on a start inside a stored period
    // selects that period, whose own dates replace the typed ones. Checked again (before
    // a write, or over what the user typed) it fills nothing: the period is the one both
    // dates on the screen name, stored or not.
    const bool ok = guarded([this] {
        if (!replaying()) loadValueGrid();
        const std::optional<RatePeriod> stored =
            store_->periodAt(txtSubcentro->text(), StoredDate(txtDataIni->text()));
        QString image;
        if (stored && !replaying()) {
            txtDataIni->setText(FieldDate(stored->start));
            txtDataFin->setText(FieldDate(stored->end));
            ShowRatePeriod(store_->load(*stored, &image));
        }
        setRecordFound(stored && stored->padded() == period(), image);
        return true;
    });
    if (!ok) return false;
    markKey(txtDataIni);
    advance({txtDataFin});
    return true;
}

bool frmMovQvTOrcTaxa::checkEnd() {
    if (!replay(txtDataIni)) return false;
    PeriodVerdict verdict = PeriodVerdict::Free;
    if (!guarded([&] {
            verdict = store_->checkPeriod(period());
            return true;
        }))
        return false;
    const QString refused = PeriodMessage(verdict);
    if (!refused.isEmpty()) return refuse(txtDataFin, refused);
    markKey(txtDataFin);
    if (!replaying()) grdCadOrca->focusFirstValue();
    return true;
}

RatePeriod frmMovQvTOrcTaxa::period() const {
    return RatePeriod{txtSubcentro->text(), StoredDate(txtDataIni->text()),
                      StoredDate(txtDataFin->text())}
        .padded();
}

// ----- The record

void frmMovQvTOrcTaxa::ShowRatePeriod(const std::vector<RateRow>& rows) {
    if (rows.empty()) return;
    const RatePeriod& shown = rows.front().period;
    txtSubcentro->setText(shown.subcentre);
    txtDataIni->setText(FieldDate(shown.start));
    txtDataFin->setText(FieldDate(shown.end));
    std::vector<ComponentEntry> values;
    for (const RateRow& row : rows)
        if (row.period == shown) values.push_back({row.component, row.values});
    grdCadOrca->showValues(values, 2);
}

void frmMovQvTOrcTaxa::fillBrowse(common::ResultTable& table) {
    for (const RateBrowseRow& row : store_->browse(txtSubcentro->text(), allKeysRequested())) {
        common::ResultRow line{{row.subcentre, ShownDate(row.start), ShownDate(row.end),
                                row.description, ShownDate(row.lastUpdate), row.start, row.end,
                                row.lastUpdate}};
        // Inactive sub-centres stand out in red, in their code and description.
        if (row.inactive) {
            line.style(0).foreColor = common::InactiveColor;
            line.style(3).foreColor = common::InactiveColor;
        }
        if (!table.append(std::move(line))) return;
    }
}

void frmMovQvTOrcTaxa::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtSubcentro->setText(grid->textMatrix(r, 0));
    txtDataIni->setText(FieldDate(grid->textMatrix(r, 5)));
    txtDataFin->setText(FieldDate(grid->textMatrix(r, 6)));
    if (txtSubcentro->isEnabled() && !replay(txtSubcentro)) return;
    txtDataIni->setFocus();
    enter(txtDataIni);
}

bool frmMovQvTOrcTaxa::showNeighbour(bool forward) {
    loadValueGrid();
    const QString code = txtSubcentro->text();
    QString image;
    const std::vector<RateRow> rows =
        forward ? store_->next(code, &image) : store_->previous(code, &image);
    if (!rows.empty()) {
        ShowRatePeriod(rows);
        showImage(image);
    }
    return !rows.empty();
}

std::optional<WriteRefusal> frmMovQvTOrcTaxa::includeRecord() {
    return WriteRefusalOf(store_->include(period(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcTaxa::alterRecord() {
    return WriteRefusalOf(store_->alter(period(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcTaxa::deleteRecord() {
    // The dates as they stand in the fields name the period deleted.
    return WriteRefusalOf(store_->remove(period()));
}

void frmMovQvTOrcTaxa::refreshRecord() {
    // The period looked up again by its start: the grid shows what the table holds and
    // the record buttons match it.
    txtDataIni->setFocus();
    enter(txtDataIni);
}

void frmMovQvTOrcTaxa::recordLeft() {
    // The rates shown are those of the period the keys named (a sub-centre or a start
    // changed, refused or not, leaves no other period's rates beside it); values the user
    // typed stay, for the check to ask about.
    grdCadOrca->hideStored();
}

void frmMovQvTOrcTaxa::recordBack() { grdCadOrca->showStoredAgain(); }

void frmMovQvTOrcTaxa::resetControls() {
    lblDescricao->clear();
    lblStatusInativo->clear();
    loadValueGrid();
}

void frmMovQvTOrcTaxa::ResetForm() {
    MaintenanceWindow::ResetForm();
    cmdCopiarCC->setEnabled(true);
}

void frmMovQvTOrcTaxa::openCopy() {
    auto* dialog = new frmMovQvTOrcTaxaC;
    dialog->setSource(txtSubcentro->text(), lblDescricao->text(), txtDataIni->text(),
                      txtDataFin->text());
    showCopyDialog(dialog);
}

void frmMovQvTOrcTaxa::openCostModuleCopy() { showCopyDialog(new frmMovQvTOrcTaxaCC); }

QString frmMovQvTOrcTaxa::storedRecord() { return store_->image(period()); }

bool frmMovQvTOrcTaxa::keysNameStoredRecord() {
    // Enter on the start would show the stored period it falls in.
    return store_->periodAt(txtSubcentro->text(), StoredDate(txtDataIni->text())).has_value();
}

}  // namespace budget_tables
