/*
 * Runs the window that maintains the percentages or added values of one sales family and price
 * table. The constructor builds the controls, ties a check to each field and, at opening, gets the
 * store and fills the grid with the index lines. Confirming the family leads to the price table,
 * whose check reads the pair, shows it and records whether it exists along with its image; the
 * currency follows, and then the values. The record buttons write what the fields and the grid
 * hold at that moment through store_, and navigation and the browse grid bring other pairs into
 * the same fields.
 */
#include "budget_tables/price_percent_window.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/budget_records.h"
#include "budget_tables/price_line_grid_view.h"
#include "budget_tables/price_percent_copy_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_parts.h"
#include "common/services/currency.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/grid.h"

namespace budget_tables {

namespace {

// Gives the pick lists the optional their callbacks return. Only the caption, the statement and
// its parameters are carried over.
std::optional<common::LookupRequest> request(const common::LookupRequest& q) {
    return common::LookupRequest{q.caption, q.sql, q.params};
}

}  // namespace

frmMovQvTOrcPFam::frmMovQvTOrcPFam(QWidget* parent)
    : MaintenanceWindow(QStringLiteral("frmMovQvTOrcPFam"), 214, parent) {
    common::FormBuilder form(this);
    txtFamilia = form.text(QStringLiteral("txtFamilia"), QStringLiteral("Família de Vendas"), 16);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    txtTabPreco =
        form.text(QStringLiteral("txtTabPreco"), QStringLiteral("Tab. Preços"), PriceTableWidth);
    lblDescricaoTP = form.label(QStringLiteral("lblDescriçãoTP"), {}, true);
    form.row();
    txtMoeda = form.text(QStringLiteral("txtMoeda"), QStringLiteral("Moeda"), CurrencyWidth);
    lblMoedaPadrao = boxLabel(QStringLiteral("lblMoedaPadrao"));
    lblMoedaPadrao->setMinimumWidth(60);
    form.place(lblMoedaPadrao, QStringLiteral("Moeda atual"));
    keyCaption(lblMoedaPadrao, QStringLiteral("Label2"));
    // These captions are kept because each key field is declared further down together with its
    // own caption.
    QLabel* lblFamilia = keyCaption(txtFamilia, QStringLiteral("lblFamilia"));
    QLabel* lblTabPreco = keyCaption(txtTabPreco, QStringLiteral("lblTabPreco"));
    QLabel* lblMoeda = keyCaption(txtMoeda, QStringLiteral("lblMoeda"));

    // The cast is not checked, so the window's layout must already be a box layout here. The
    // stretch of 1 below gives the grid the spare height.
    auto* page = static_cast<QBoxLayout*>(layout());
    grdCadOrca = new PriceLineGridView(this);
    page->addWidget(grdCadOrca, 1);

    declareMaintenanceButtons(form,
                              {QStringLiteral("Incluir Percentuais para formar Preço Venda."),
                               QStringLiteral("Alterar Percentuais para formar Preço Venda"),
                               QStringLiteral("Excluir Percentuais para formar Preço Venda.")},
                              QStringLiteral("&Copiar"), false);
    grdCadOrca->setExitButtons({cmdIncluir, cmdAlterar, cmdFim});

    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    // The column order is shared with two methods: fillBrowse appends eight values in this order,
    // and keysFromBrowseRow reads columns 0 to 4 by position. The date in column 5 is sorted by
    // the hidden column 7, which holds it as year, month and day, so that text order is also date
    // order.
    declareBrowse(
        form,
        {ResultColumn{QStringLiteral("Família de Vendas"), LeftCenter},
         ResultColumn{QStringLiteral("Tab. Preços"), LeftCenter},
         ResultColumn{QStringLiteral("Moeda"), LeftCenter},
         ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
         ResultColumn{QStringLiteral("Descrição"), LeftCenter},
         // "Ult. Atual." over the last update's date and user.
         common::LastUpdateColumn(QStringLiteral("Ult. Atual."), CenterCenter, common::DateRoom),
         ResultColumn{QString(), LeftCenter},
         ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
        {common::SortColumn::text(0), common::SortColumn::text(1), common::SortColumn::text(2),
         common::SortColumn::text(3), common::SortColumn::text(4), common::SortColumn::byKey(5, 7),
         common::SortColumn::text(6)});
    form.hint();

    // ----- Keys and their checks
    const auto families = [](int key) {
        // The request is built when the key is pressed, so it uses the company and unit of that
        // moment. The pick lists hold copies of this lambda, because the constructor's locals are
        // gone by then.
        return request(FamilyLookup(common::ctx().companyCode, common::DefaultUnit(), key));
    };
    keyField(field(txtFamilia)
                 .hint(QStringLiteral("Informe uma Família de Vendas. F2 - Consulta Família de "
                                      "Vendas, F3 - Com percentual informado, F4 - Com Itens com "
                                      "custo orçado"))
                 .pickList([families] { return families(2); })
                 .pickList([families] { return families(3); }, Qt::Key_F3)
                 .pickList([families] { return families(4); }, Qt::Key_F4)
                 .keyWidth(FamilyWidth)
                 .check(&frmMovQvTOrcPFam::checkFamily),
             txtFamilia, lblFamilia, [this] { familyEntered(); });
    const auto tables = [](bool onlyWithRows) {
        // The flag separates the two lists of this field: false for every price table, true for
        // those that have percentages.
        return request(
            PriceTableLookup(common::ctx().companyCode, common::DefaultUnit(), onlyWithRows));
    };
    keyField(field(txtTabPreco)
                 .hint(QStringLiteral("Informe o código da tabela de preços. F2 - Consulta "
                                      "tabelas de preço, F3 - Com percentual informado"))
                 .width(PriceTableWidth)
                 .pickList([tables] { return tables(false); })
                 .pickList([tables] { return tables(true); }, Qt::Key_F3)
                 .check(&frmMovQvTOrcPFam::checkPriceTable),
             txtTabPreco, lblTabPreco, [this] { LoadGrid(); });
    // A navigation runs both checks as typed: the pair read again and the focus in the grid.
    navigationKeys({txtFamilia, txtTabPreco}, Recheck::AsTyped);
    common::DescriptionsOf(txtFamilia, {lblDescricao});
    common::DescriptionsOf(txtTabPreco, {lblDescricaoTP});
    // The currency is no key: entering it keeps the record buttons.
    keyField(
        field(txtMoeda)
            .hint(QStringLiteral("Informe o código da moeda, F2- Consulta Moedas."))
            .width(CurrencyWidth)
            .pickList([] { return request(CurrencyLookup()); })
            .check(&frmMovQvTOrcPFam::checkCurrency),
        txtMoeda, lblMoeda, [this] { currencyEntered(); }, false);

    // ----- Opening
    common::OpenWithSessionCaption(
        *this, QStringLiteral("Percentuais para formar preço de venda"), [this] {
            // The grid is filled only when the store could be read. Without a store the window
            // stays open until a family is entered, and familyEntered then deals with the missing
            // store.
            if (common::ReadStoreOfUnit<PricePercentStore>(store_, common::ctx().userMatricula))
                loadValueGrid();
        });
}

frmMovQvTOrcPFam::~frmMovQvTOrcPFam() = default;

void frmMovQvTOrcPFam::loadValueGrid() {
    // The unit comes from the store, so the index lines in the grid belong to the same unit as the
    // rows that are read and written. Without a store the grid is left as it is.
    if (store_) grdCadOrca->load(common::session().db(), common::ctx().companyCode, store_->unit());
}

// ----- The keys

void frmMovQvTOrcPFam::familyEntered() {
    // Without index lines no percentage can be entered.
    if (closeWhenMissing(!store_ || grdCadOrca->noLines(), MissingPriceLinesMessage)) return;
    LoadGrid();
}

void frmMovQvTOrcPFam::currencyEntered() {
    // Only a blank field takes the company's currency; one typed by the user or brought by a
    // stored pair is kept.
    if (txtMoeda->text().trimmed().isEmpty()) txtMoeda->setText(common::ctx().companyCurrency);
}

bool frmMovQvTOrcPFam::checkFamily() {
    // Cleared before any check, so a refused family does not keep the description of the one
    // before it.
    lblDescricao->clear();
    if (txtFamilia->text().trimmed().isEmpty()) return refuse(txtFamilia, FamilyBlankMessage);
    // The key form goes back into the field, because pair() and the copy dialog read the family
    // from there.
    txtFamilia->setText(common::KeyText(txtFamilia->text(), FamilyWidth));
    std::optional<QString> description;
    // The lambda always returns true, so a false from guarded means that the read itself failed.
    // That is kept apart from a family that was read and not found, which is refused below.
    if (!guarded([&] {
            description = store_->findFamily(txtFamilia->text());
            return true;
        }))
        return false;
    if (!description) return refuse(txtFamilia, FamilyNotFoundMessage);
    lblDescricao->setText(*description);
    markKey(txtFamilia);
    advance({txtTabPreco});
    return true;
}

// Besides checking the table, this is where a pair is read and shown. In a replay of the check,
// only the description, the found state and the image are renewed; the grid, the currency and the
// focus stay as they are, so typed values are not lost.
bool frmMovQvTOrcPFam::checkPriceTable() {
    lblDescricaoTP->clear();
    if (txtTabPreco->text().trimmed().isEmpty()) return refuse(txtTabPreco, PriceTableBlankMessage);
    txtTabPreco->setText(common::KeyText(txtTabPreco->text(), PriceTableWidth));
    std::optional<QString> description;
    if (!guarded([&] {
            description = store_->findPriceTable(txtTabPreco->text());
            return true;
        }))
        return false;
    if (!description) return refuse(txtTabPreco, PriceTableNotFoundMessage);
    lblDescricaoTP->setText(*description);
    markKey(txtTabPreco);
    if (!replaying()) {
        LoadGrid();
        // Sets every cell to "0" before the pair is read, so a pair without rows starts from zero
        // instead of keeping the values shown before.
        loadValueGrid();
    }
    std::vector<PriceLineRow> rows;
    QString image;
    if (!guarded([&] {
            // The family must already be in its field, since pair() joins both fields. Rows and
            // image come from one read and so describe the same state.
            rows = store_->load(pair(), &image);
            return true;
        }))
        return false;
    if (!rows.empty()) {
        if (!replaying()) ShowPriceLines(rows);
    } else if (!replaying() && txtMoeda->text().trimmed().isEmpty()) {
        // A new pair takes the currency of the pair shown before it.
        txtMoeda->setText(lblMoedaPadrao->text());
    }
    // Runs in a replay too, because the pair may have been stored or deleted since it was last
    // read.
    setRecordFound(!rows.empty(), image);
    // Enter goes on to the currency, which stands between the key and the values, and
    // from there into the values.
    if (!replaying()) {
        grdCadOrca->toFirstValue();
        advance({txtMoeda});
    }
    return true;
}

bool frmMovQvTOrcPFam::checkCurrency() {
    if (txtMoeda->text().trimmed().isEmpty()) return refuse(txtMoeda, CurrencyBlankMessage);
    // Put in key form before the lookup, so the code that is checked is the same text that is
    // later passed to the store.
    txtMoeda->setText(common::KeyText(txtMoeda->text(), CurrencyWidth));
    bool exists = false;
    if (!guarded([&] {
            exists = common::CurrencyExists(txtMoeda->text());
            return true;
        }))
        return false;
    if (!exists) return refuse(txtMoeda, CurrencyNotFoundMessage);
    // A replay leaves the focus where it is; otherwise a confirmed currency leads straight to the
    // values.
    if (!replaying()) grdCadOrca->focusFirstValue();
    return true;
}

// The pair is built from the fields on each call and not remembered, so reads, writes and
// deletions all act on the keys the window holds at that moment.
PricePair frmMovQvTOrcPFam::pair() const {
    return PricePair{txtFamilia->text(), txtTabPreco->text()}.padded();
}

// ----- The record

void frmMovQvTOrcPFam::ShowPriceLines(const std::vector<PriceLineRow>& rows) {
    // With no rows, everything on the window stays as it was. The test is also needed because
    // front() on an empty vector is undefined.
    if (rows.empty()) return;
    // The first row speaks for the whole pair: family and price table are the same in all of them,
    // and alter brings all rows to one currency.
    const PriceLineRow& first = rows.front();
    txtFamilia->setText(first.pair.family);
    txtTabPreco->setText(first.pair.priceTable);
    txtMoeda->setText(first.currency);
    // This label keeps the currency of the last pair shown, which checkPriceTable offers to a new
    // pair when the currency field is blank.
    lblMoedaPadrao->setText(first.currency);
    grdCadOrca->showStored(rows);
}

void frmMovQvTOrcPFam::recordLeft() {
    // The pair's percentages go with it; values the user typed stay.
    grdCadOrca->hideStored();
}

// The counterpart of recordLeft: the percentages hidden there are shown again.
void frmMovQvTOrcPFam::recordBack() { grdCadOrca->showStoredAgain(); }

void frmMovQvTOrcPFam::fillBrowse(common::ResultTable& table) {
    for (const PriceBrowseRow& row : store_->browse()) {
        // The date is given twice, as shown in column 5 and as stored in the hidden column 7 used
        // for sorting. When the table takes no more rows, filling stops and the remaining ones are
        // left out.
        if (!table.append({row.family, row.priceTable, row.currency, row.familyDescription,
                           row.tableDescription, ShownDate(row.lastUpdate), row.user,
                           row.lastUpdate}))
            return;
    }
}

void frmMovQvTOrcPFam::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtFamilia->setText(grid->textMatrix(r, 0));
    txtTabPreco->setText(grid->textMatrix(r, 1));
    txtMoeda->setText(grid->textMatrix(r, 2));
    // The descriptions come from the row itself, as only the price table is entered below and not
    // the family.
    lblDescricao->setText(grid->textMatrix(r, 3));
    lblDescricaoTP->setText(grid->textMatrix(r, 4));
    // The browse rows hold trimmed codes, so the family is filled to its width again here. The
    // price table gets its width in its own check.
    txtFamilia->setText(common::padTo(txtFamilia->text(), FamilyWidth));
    txtTabPreco->setFocus();
    // The pair read: its values at once.
    if (enter(txtTabPreco)) grdCadOrca->focusFirstValue();
}

QWidget* frmMovQvTOrcPFam::focusAfterNavigation() const {
    // Enter's way goes through the currency; the pair shown, its values are next.
    return failed(txtFamilia) || failed(txtTabPreco) ? nullptr : grdCadOrca;
}

bool frmMovQvTOrcPFam::showNeighbour(bool forward) {
    // pair() only fills with blanks, so the table is put in key form first and the search starts
    // from the same text the store uses.
    txtTabPreco->setText(common::KeyText(txtTabPreco->text(), PriceTableWidth));
    // The grid must have its rows before the neighbour is shown, because stored values are placed
    // only in rows that exist. Reloading also picks up index lines added since the last load.
    loadValueGrid();
    QString image;
    const std::vector<PriceLineRow> rows =
        forward ? store_->next(pair(), &image) : store_->previous(pair(), &image);
    ShowPriceLines(rows);
    // The image is replaced only when a pair was found, so it is never exchanged for an empty one
    // that belongs to no record.
    if (!rows.empty()) showImage(image);
    return !rows.empty();
}

std::optional<QString> frmMovQvTOrcPFam::keyEnd(QWidget* key, bool forward) const {
    // Going back past the first pair keeps the price table typed.
    if (key == txtTabPreco && !forward) return std::nullopt;
    return MaintenanceWindow::keyEnd(key, forward);
}

std::optional<WriteRefusal> frmMovQvTOrcPFam::includeRecord() {
    // All grid rows are passed, and the store leaves out those at zero. A pair stored in the
    // meantime comes back as a refusal.
    return WriteRefusalOf(store_->include(pair(), txtMoeda->text(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcPFam::alterRecord() {
    // Rows at zero matter here: the store deletes a stored line whose entry has no value.
    return WriteRefusalOf(store_->alter(pair(), txtMoeda->text(), grdCadOrca->entries()));
}

std::optional<WriteRefusal> frmMovQvTOrcPFam::deleteRecord() {
    // The keys alone decide what is deleted; currency and typed values play no part.
    return WriteRefusalOf(store_->remove(pair()));
}

void frmMovQvTOrcPFam::refreshRecord() {
    // The family confirmed again: the focus waits on the price table, which shows the
    // pair once it is confirmed.
    txtFamilia->setFocus();
    enter(txtFamilia);
}

void frmMovQvTOrcPFam::resetControls() {
    lblDescricao->clear();
    lblDescricaoTP->clear();
    lblMoedaPadrao->clear();
    // Reads the index lines again instead of only clearing the cells, so the reset window starts
    // from the lines as now registered, all at "0".
    loadValueGrid();
}

void frmMovQvTOrcPFam::openCopy() {
    auto* dialog = new frmMovQvTOrcPFamC;
    // The source is set before the dialog is shown. No price table is passed, because the copy
    // takes all the price tables of the family.
    dialog->setSource(common::padTo(txtFamilia->text(), FamilyWidth), lblDescricao->text(),
                      txtMoeda->text());
    showCopyDialog(dialog);
}

// Reads the pair again from the database, so the result is the record as it now stands, in the
// same form as the image kept when it was shown.
QString frmMovQvTOrcPFam::storedRecord() { return store_->image(pair()); }

}  // namespace budget_tables
