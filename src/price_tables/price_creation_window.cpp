/*
 * Asks for a price table, a currency and a validity period, and stores the prices of the
 * generation window in the price list. The constructor declares the fields and links each one to
 * its check, and copy() gathers their values and hands them to PriceListWriter. The prices
 * themselves are not taken when the dialog opens: copy() reads them from the generation window
 * through generation_. Two fields tie the steps together: table_, the last table whose check
 * passed, and unit_, which the table lookups and the writer all need and which is filled only by
 * the opening read.
 */
#include "price_tables/price_creation_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/kit/window_service.h"
#include "common/services/currency.h"
#include "common/services/errors.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "price_tables/price_creation.h"
#include "price_tables/price_generation_window.h"
#include "price_tables/price_table_store.h"

namespace price_tables {

namespace {

// Serves a blank date as well as a malformed one.
const QString InvalidDateMessage = QStringLiteral("Data inválida, formato incorreto.");

}  // namespace

frmMovQvTabPMC::frmMovQvTabPMC(frmMovQvTabPM* generation, const QString& table,
                               const QString& sourceCurrency, QWidget* parent)
    : CopyDialog(QStringLiteral("frmMovQvTabPMC"), QStringLiteral("Cria tabela de preços "), 560,
                 parent),
      xMoeda(sourceCurrency),
      generation_(generation),
      table_(common::padTo(table, 5)) {
    common::FormBuilder form(this);
    // The prices go into the generation's table unless another is picked (F2): the box
    // takes no typing, only a pick from the register, which its check then reads.
    txtTabPreco = form.text(QStringLiteral("txtTabPreco"), QStringLiteral("Tab. Preços"), 5);
    txtTabPreco->setReadOnly(true);
    txtTabPreco->setText(table_);
    lblDescricao = common::BoxLabel(this, QStringLiteral("lblDescrição"));
    form.place(lblDescricao);
    form.row();
    txtMoeda = form.text(QStringLiteral("txtMoeda"), QStringLiteral("Moeda"), 5);
    // The target currency starts equal to the source currency. Changing it here leaves xMoeda
    // alone, which stays the currency the prices are converted from.
    txtMoeda->setText(sourceCurrency);
    form.row();
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Vigência"));
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
    declareCopyButtons(form);
    controlHint(cmdIncluir,
                QStringLiteral("Registrar preços na tabela informada conforme parâmetros."));

    field(txtTabPreco)
        .width(5)
        .pickList([this] {
            // unit_ is read when the list is asked for, not when the field is declared: at this
            // point it is still empty.
            return std::optional<common::LookupRequest>(
                PriceTableStore(common::session().db(), common::ctx().companyCode, unit_).lookup());
        })
        .check(&frmMovQvTabPMC::checkTable)
        .next(txtMoeda);
    // "&Limpar" leaves the table as it is and starts again from the currency.
    setResetFocus(txtMoeda);
    field(txtMoeda)
        .hint(QStringLiteral("Informe o código da moeda, F2- Consulta Moedas."))
        .width(5)
        .pickList([] {
            return std::optional<common::LookupRequest>(
                {QStringLiteral("Selecione uma Moeda"),
                 QStringLiteral("SELECT AMOED_CODIGO as Codigo, AMOED_DESCRICAO as Nome FROM "
                                "GRLAMOED ORDER BY AMOED_CODIGO ")});
        })
        .check(&frmMovQvTabPMC::checkCurrency)
        .onFocusIn([this] { currencyEntered(); })
        .next(txtInicial);
    // Neither date may be blank, because copy() stores both as the period compared with existing
    // prices. Both ends count: a period ending on the 31st clashes with a stored one that starts
    // on the 31st.
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data inicial para copia, F2 - Consulta calendário."))
        .message(InvalidDateMessage)
        .blankRefused(InvalidDateMessage)
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data final para copia. F2 - Consulta Calendário."))
        .message(InvalidDateMessage)
        .blankRefused(InvalidDateMessage)
        .rangeFrom(txtInicial)
        .next({cmdIncluir, cmdFim});

    // The description is looked up by unit, so the unit is read first and the table is checked
    // only once the window has opened.
    openingRead([this] { unit_ = common::DefaultUnit(); });
    whenOpened([this] { checkTableQuietly(); });
}

frmMovQvTabPMC::~frmMovQvTabPMC() = default;

bool frmMovQvTabPMC::checkTable() {
    // Cleared before any test, so that a refused code never stands beside the description of an
    // earlier table.
    lblDescricao->clear();
    if (txtTabPreco->text().trimmed().isEmpty()) return refuse(txtTabPreco, PriceTableBlankMessage);
    std::optional<QString> description;
    // A read that fails ends the check here. Going on would report the table as not registered,
    // though the empty description only means that nothing was read.
    if (!runAction([&] {
            description = PriceTableDescription(common::session().db(), common::ctx().companyCode,
                                                unit_, txtTabPreco->text(), false);
        }))
        return false;
    if (!description) return refuse(txtTabPreco, TableGoneMessage);
    lblDescricao->setText(common::RightTrimmed(*description));
    // The table the prices go into, kept by "&Limpar".
    table_ = txtTabPreco->text();
    return true;
}

void frmMovQvTabPMC::checkTableQuietly() {
    const std::optional<QString> description = PriceTableDescription(
        common::session().db(), common::ctx().companyCode, unit_, txtTabPreco->text(), false);
    lblDescricao->setText(description ? common::RightTrimmed(*description) : QString());
}

void frmMovQvTabPMC::currencyEntered() {
    // While the checks are replayed a blank must stay blank, or it would turn into the company's
    // currency before checkCurrency() could refuse it.
    if (replaying()) return;
    if (txtMoeda->text().trimmed().isEmpty()) txtMoeda->setText(common::ctx().companyCurrency);
}

bool frmMovQvTabPMC::checkCurrency() {
    if (txtMoeda->text().trimmed().isEmpty())
        return refuse(txtMoeda, QStringLiteral("Moeda inválida. Não pode estar em branco."));
    // The box is rewritten in key form before the lookup, so the code copy() takes from it later
    // is the one that was found.
    txtMoeda->setText(common::KeyText(txtMoeda->text(), 5));
    bool exists = false;
    if (!runAction([&] { exists = common::CurrencyExists(txtMoeda->text()); })) return false;
    if (!exists)
        return refuse(txtMoeda, QStringLiteral("Moeda não cadastrada. Verifique e corrija"));
    return true;
}

void frmMovQvTabPMC::resetControls() {
    // The table (the last one whose check passed) and the currency of the prices stay.
    txtTabPreco->setText(table_);
    // The reset puts the focus on this field, where currencyEntered() fills the blank with the
    // company's currency, which may differ from the source currency shown at first.
    txtMoeda->clear();
}

std::optional<common::CopyReport> frmMovQvTabPMC::copy() {
    // generation_ turns null by itself if the generation window is destroyed; there are then no
    // prices to read and nothing is written.
    if (!generation_) return std::nullopt;
    NewPrices what;
    what.table = txtTabPreco->text();
    what.currency = txtMoeda->text();
    what.sourceCurrency = xMoeda;
    what.start = common::StoredDate(txtInicial->text());
    what.end = common::StoredDate(txtFinal->text());
    PriceListWriter writer(common::session().db(), common::ctx().companyCode, unit_);
    // The prices as the generation shows them at this moment.
    std::vector<SkippedItem> unpriced;
    const std::vector<PriceToStore> prices = PricesOf(generation_->result(), &unpriced);
    const CurrencyConverter convert = SessionConverter();
    // With the default 20 tries and 50 ms pauses, a table locked by another user is given up after
    // roughly one second of waiting.
    CreationResult r = writer.create(what, prices, convert);
    // The converter gathers these texts while it converts, so they are read only after create()
    // has run.
    r.unrated = convert.unrated();
    // Every item the run did not store is named, those without a price first.
    r.skipped.insert(r.skipped.begin(), unpriced.begin(), unpriced.end());
    if (r.stoppedLocked)
        platform::showMessage(common::RecordLockedMessage, platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
    // Announced only when prices were stored: a run that was rolled back, or that found the table
    // in use or gone, has changed nothing.
    if (r.included > 0) common::windowService().announceChange(QStringLiteral("VNDATITM"));
    return common::CopyReport{CreationMessage(r), platform::MsgIcon::None};
}

}  // namespace price_tables
