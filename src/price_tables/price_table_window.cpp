/*
 * Builds the register form and connects its fields to a PriceTableStore, while the RecordWindow
 * base calls the overrides for browsing, moving between codes and writing. Leaving the code field
 * runs checkCode, which loads the record, tells the base whether it exists and refills the grid of
 * periods. The writes take their values from the boxes through record(), and the store's results
 * go back as refusals to show. The store is created when the window opens, not in the
 * constructor's own steps.
 */
#include "price_tables/price_table_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/kit/window_caption.h"
#include "common/services/record_keys.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace price_tables {

frmMovQvTabPreco::frmMovQvTabPreco(QWidget* parent)
    : RecordWindow(QStringLiteral("frmMovQvTabPreco"), 215, parent) {
    common::FormBuilder form(this);
    txtCodigo = form.text(QStringLiteral("txtCódigo"), QStringLiteral("Código"), TableWidth);
    form.row();
    txtDescricao = form.text(QStringLiteral("txtDescrição"), QStringLiteral("Descrição"),
                             TableDescriptionWidth);
    form.row();
    txtDescricaoAbrev = form.text(QStringLiteral("txtDescriçãoAbrev"),
                                  QStringLiteral("Descrição Abreviada"), TableAbbreviationWidth);
    // Needs txtCodigo to exist, and has to come before keyField below, which takes this label.
    lblCodigo = common::CaptionLabel(this, txtCodigo, QStringLiteral("lblCódigo"));

    declareMaintenanceButtons(form,
                              {QStringLiteral("Incluir uma nova Tabela de preço"),
                               QStringLiteral("Alterar os dados de uma Tabela de preço"),
                               QStringLiteral("Excluir uma Tabela de preço")},
                              QString(), false);
    // The register copies nothing: the kit's copy button stays out of sight.
    copyApartFromRecord();
    cmdCopia->setEnabled(false);
    cmdCopia->hide();

    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    // Seven columns are declared but five are seen: 5 and 6 are hidden and hold the raw YYYYMMDD
    // dates by which columns 1 and 2 sort. As shown text, 01/02/2024 would come before 15/01/2024;
    // by key, 20240201 rightly follows 20240115. fillBrowse must fill the cells in this same
    // order.
    declareBrowse(form,
                  {ResultColumn{QStringLiteral("Código"), LeftCenter},
                   ResultColumn{QStringLiteral("Vig. Inicial"), CenterCenter},
                   ResultColumn{QStringLiteral("Vig. Final"), CenterCenter},
                   ResultColumn{QStringLiteral("Moeda"), LeftCenter},
                   ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
                  {common::SortColumn::text(0), common::SortColumn::byKey(1, 5),
                   common::SortColumn::byKey(2, 6), common::SortColumn::text(3),
                   common::SortColumn::text(4)});
    form.hint();

    // The pick list is built when it is asked for, not here, because store_ is still null while
    // the constructor runs.
    keyField(field(txtCodigo)
                 .hint(QStringLiteral("Sigla da Tabela de preço, F2 - Consulta Tabelas de preço."))
                 .width(TableWidth)
                 .pickList([this]() -> std::optional<common::LookupRequest> {
                     if (!store_) return std::nullopt;
                     return store_->lookup();
                 })
                 .check(&frmMovQvTabPreco::checkCode),
             txtCodigo, lblCodigo, [this] { LoadGrid(); });
    navigationKeys({txtCodigo}, Recheck::None);
    // The returned callback captures the box pointer by value, as it runs long after this
    // constructor and its locals are gone.
    const auto quoteToSpace = [](QLineEdit* box) {
        return [box] {
            QString text = box->text();
            box->setText(common::QuoteToSpace(text));
        };
    };
    field(txtDescricao)
        .hint(QStringLiteral("Descrição"))
        .width(TableDescriptionWidth)
        .padded()
        .next(txtDescricaoAbrev)
        .onFocusOut(quoteToSpace(txtDescricao));
    field(txtDescricaoAbrev)
        .hint(QStringLiteral("Descrição abreviada"))
        .width(TableAbbreviationWidth)
        .padded()
        .next({cmdIncluir, cmdAlterar, cmdFim})
        .onFocusOut(quoteToSpace(txtDescricaoAbrev));

    // The callback fills store_ for the session's unit. Until it has run store_ is null, which is
    // why fillBrowse and the pick list test it first.
    common::OpenWithSessionCaption(*this, QStringLiteral("Cadastro de Tabela de Preços"),
                                   [this] { common::ReadStoreOfUnit<PriceTableStore>(store_); });
}

frmMovQvTabPreco::~frmMovQvTabPreco() = default;

// True means that the code is usable, not that it exists: an unknown code passes too, since it is
// the one a new record is included under. Only a blank code or a failed read gives false.
bool frmMovQvTabPreco::checkCode() {
    if (txtCodigo->text().trimmed().isEmpty()) return refuse(txtCodigo, TableBlankMessage);
    // The box takes the key form before the search, so the later reads and writes, which take the
    // code from the box, use the same key.
    txtCodigo->setText(common::KeyText(txtCodigo->text(), TableWidth));
    std::optional<PriceTableRecord> found;
    QString image;
    // The lambda's true marks a read that finished. After a failed one the method leaves before
    // the record state, the marked key or the grid change.
    if (!guarded([&] {
            found = store_->find(txtCodigo->text(), &image);
            return true;
        }))
        return false;
    // During a replay the boxes keep their present contents, so stored texts do not overwrite
    // them. For an unknown code, too, nothing is put into the description boxes here.
    if (found && !replaying()) {
        txtCodigo->setText(found->code);
        txtDescricao->setText(common::RightTrimmed(found->description));
        txtDescricaoAbrev->setText(common::RightTrimmed(found->abbreviation));
    }
    // Passes on the image taken by the same read that filled the boxes; storedRecord reads the row
    // afresh under the same key.
    setRecordFound(found.has_value(), image);
    markKey(txtCodigo);
    LoadGrid();
    advance({txtDescricao});
    return true;
}

void frmMovQvTabPreco::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    for (const PricePeriod& p : store_->periods(txtCodigo->text())) {
        // The last two cells are the undecorated dates behind the hidden sort columns 5 and 6.
        common::ResultRow row{{common::RightTrimmed(p.table), common::ShownDate(p.start),
                               common::ShownDate(p.end), common::RightTrimmed(p.currency),
                               common::RightTrimmed(p.description), p.start, p.end}};
        row.style(1).fitText = QStringLiteral("99/99/9999");
        row.style(2).fitText = QStringLiteral("99/99/9999");
        // A full table ends the fill. As periods come newest start first, the ones left out are
        // the oldest.
        if (!table.append(std::move(row))) return;
    }
}

bool frmMovQvTabPreco::showNeighbour(bool forward) {
    DisableRecordButtons();
    // An empty register: the search's far end stays in the field.
    const QString found =
        store_->neighbour(common::KeyText(txtCodigo->text(), TableWidth), forward);
    if (found.isEmpty()) return false;
    QString image;
    // The neighbour search and this read are separate, so the row may be gone in between; the
    // boxes then stay as they were and the method still returns true.
    if (const std::optional<PriceTableRecord> r = store_->find(found, &image)) {
        txtCodigo->setText(r->code);
        txtDescricao->setText(common::RightTrimmed(r->description));
        txtDescricaoAbrev->setText(common::RightTrimmed(r->abbreviation));
        showImage(image);
    }
    return true;
}

// Returns the boxes' texts as they stand; the store pads each to its column width when it writes.
PriceTableRecord frmMovQvTabPreco::record() const {
    return {txtCodigo->text(), txtDescricao->text(), txtDescricaoAbrev->text()};
}

std::optional<common::WriteRefusal> frmMovQvTabPreco::includeRecord() {
    return common::WriteRefusalOf(store_->include(record()));
}

std::optional<common::WriteRefusal> frmMovQvTabPreco::alterRecord() {
    return common::WriteRefusalOf(store_->alter(record()));
}

std::optional<common::WriteRefusal> frmMovQvTabPreco::deleteRecord() {
    const common::WriteResult r = store_->remove(txtCodigo->text());
    // Refused means that the table still has prices. It is shown as a warning with the store's own
    // message, while the other outcomes, such as a table in use, take the common conversion.
    if (r.outcome == common::WriteOutcome::Refused)
        return common::WriteRefusal{r.message, platform::MsgIcon::Warning, true};
    return common::WriteRefusalOf(r);
}

QString frmMovQvTabPreco::storedRecord() { return store_->image(txtCodigo->text()); }

}  // namespace price_tables
