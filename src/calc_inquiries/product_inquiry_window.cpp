/*
 * Drives a one-product cost inquiry window from its opening to the parameters of each query. On
 * opening, the cost settings are read first, because the product source is built from their unit.
 * The field checks then ask for that source anew each time, so they follow the structure box as it
 * stands. For a query the fields are copied into a parameter object, and the inputs are limited to
 * that product before they are preloaded. Clicks on the option boxes end in the shared refresh
 * object, after dependent boxes have been brought into line.
 */
#include "calc_inquiries/product_inquiry_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "calc_inquiries/cost_rows.h"
#include "calculation/window_runs.h"
#include "common/kit/budget_fields.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_parts.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/session.h"

namespace calc_inquiries {

// Replaces the settings whole. When they carry a message, the currency names are emptied and the
// boxes keep the captions they had. Otherwise box n takes name n trimmed on the right, while the
// settings keep the name as read.
void LoadInquirySettings(calculation::CostSettings& settings,
                         const std::array<QCheckBox*, 3>& boxes) {
    settings = calculation::LoadCostSettings(common::session().db(), common::ctx().companyCode);
    if (!settings.message.isEmpty()) {
        settings.costCurrencies = {};
        return;
    }
    for (int n = 0; n < 3; ++n) boxes[n]->setText(RightTrimmed(settings.costCurrencies[n]));
}

ProductInquiryWindow::ProductInquiryWindow(const QString& formName, int functionCode,
                                           QWidget* parent, std::function<void()> afterQuery)
    : ChildWindow(formName, functionCode, parent), refresh_(*this, std::move(afterQuery)) {}

ProductInquiryWindow::~ProductInquiryWindow() = default;

// Qt sends a show event each time the window is shown, so wire() is called at each showing, after
// the base class has handled the event.
void ProductInquiryWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    refresh_.wire();
}

// The boxes must exist by now. QCheckBox::clicked comes from the user's action and not from
// setChecked, so code that sets a box here starts no refresh through these connections.
void ProductInquiryWindow::declareOptionBoxes(std::initializer_list<QCheckBox*> boxes) {
    for (QCheckBox* box : boxes) {
        connect(box, &QCheckBox::clicked, this, [this] { refresh_.optionClicked(); });
        field(box).onEnter([this] { refresh_.optionClicked(); });
    }
    // This box goes through detailClicked, which adjusts chkUltData and then refreshes by itself.
    // Passing it in `boxes` as well would call optionClicked twice for one click.
    connect(chkComponente, &QCheckBox::clicked, this, &ProductInquiryWindow::detailClicked);
    field(chkComponente).onEnter([this] { detailClicked(); });
    field(grdconsulta)
        .hint(QStringLiteral(
            "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    field(cmdLimpar).hint(QStringLiteral("Cancelar a operação em andamento"));
    field(cmdFim).hint(QStringLiteral("Termina o programa"));
}

void ProductInquiryWindow::openWith(const QString& caption) {
    setCaption(caption);
    // Reads the message when called, not now, so the settings loaded further down are the ones it
    // reports on.
    const auto missing = [this] { return settings_.message; };
    common::RefuseWhileIncomplete(*this, missing);
    openingRead([this] {
        LoadInquirySettings(settings_, chkMoeda);
        // Must follow the load above: the unit comes from the settings just read.
        product_ = common::ProductSource{common::ctx().companyCode, settings_.unit};
    });
    whenOpenedWhole(common::CaptionWhenWhole(*this, caption, missing));
}

bool ProductInquiryWindow::checkCurrencies() {
    if (chkMoeda[0]->isChecked() || chkMoeda[1]->isChecked() || chkMoeda[2]->isChecked())
        return true;
    return refuse(nullptr, QStringLiteral("Pelo menos um tipo de valor deverá ser "
                                          "selecionado. Verifique e corrija"));
}

// Codes are padded to fixed widths, so a revision "A" becomes "A" and one space. A date that
// cannot be read leaves p.budgetDate as it came in, which is a null QDate in a fresh object. The
// quantity is kept both as a number and as typed, for the printout.
void ProductInquiryWindow::readProductParameters(ProductParameters& p) const {
    p.item = common::padTo(txtCodigoItem->text(), 16);
    p.revision = common::padTo(txtRevisao->text(), 2);
    p.description = lblDescricao->text();
    p.procedence = lblDescProcedencia->text();
    p.unitOfMeasure = lblDescUnidMedida->text();
    if (const auto date = common::ReadDateDigits(common::DateDigits(txtDataOrc->text())))
        p.budgetDate = *date;
    common::ReadQuantity(txtQuantidade->text(), &p.quantity);
    p.quantityText = txtQuantidade->text();
    p.sources.budgetStructure = chkEstruturaOrc->isChecked();
    p.sources.budgetSheet = chkFOOrc->isChecked();
    for (int n = 0; n < 3; ++n) p.options.currencies[n] = chkMoeda[n]->isChecked();
    p.options.detailed = chkComponente->isChecked();
    p.options.accumulated = chkUltData->isChecked();
}

// Builds new inputs for each query and hands them to the caller. The inquiry holds them by
// reference, so they must outlive it.
std::unique_ptr<calculation::MemoryInputs> ProductInquiryWindow::productInputs(
    const ProductParameters& p, const QString& budgetType) const {
    auto inputs = std::make_unique<calculation::MemoryInputs>(
        common::session().db(), common::ctx().companyCode, settings_.unit, common::ctx().dbKind);
    // The limit has to be in place before preload, which does the reading.
    calculation::LimitToProduct(*inputs, p.item, p.revision, p.sources);
    inputs->preload(budgetType, p.sources);
    return inputs;
}

void ProductInquiryWindow::placeProductFields(common::FormBuilder& form,
                                              const QString& dateCaption) {
    auto boxLabel = [this](const QString& name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Box);
        label->setMinimumWidth(60);
        return label;
    };
    txtCodigoItem =
        form.text(QStringLiteral("txtCódigoItem"), QStringLiteral("Código do Item"), 16);
    txtRevisao = form.text(QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), 2);
    lblStatusInativo = common::InactiveMark(form, QStringLiteral("lblStatusInativo"));
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    lblDescProcedencia = boxLabel(QStringLiteral("lblDescProcedencia"));
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = boxLabel(QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), dateCaption);
    txtQuantidade = common::AddQuantityBox(form);
}

// Call after the fields are placed and the source boxes created. The lambdas read the boxes when
// the search or check runs: with chkEstruturaOrc ticked and chkFOOrc not, the search starts with
// EstruturaOrc as With and FOEng as Without.
void ProductInquiryWindow::declareProductFields(const QString& dateHint) {
    field(txtCodigoItem)
        .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item"))
        .width(16)
        .itemSearch([this] {
            using common::ItemSearchPair;
            using common::ItemSearchTick;
            using common::Presence;
            // The search's "without an engineering sheet" box when the engineering
            // sheets are used: the preset the window has always made.
            return std::vector<ItemSearchTick>{
                chkEstruturaOrc->isChecked()
                    ? ItemSearchTick{ItemSearchPair::EstruturaOrc, Presence::With}
                    : ItemSearchTick{ItemSearchPair::EstruturaEng, Presence::With},
                chkFOOrc->isChecked() ? ItemSearchTick{ItemSearchPair::FOOrc, Presence::With}
                                      : ItemSearchTick{ItemSearchPair::FOEng, Presence::Without}};
        })
        .check([this] { return checkProductItem(*this, productSource(), txtQuantidade); });
    field(txtRevisao)
        .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do item"))
        .width(2)
        .pickList([this]() -> std::optional<common::LookupRequest> {
            // Until the opening read has set product_, there is no list to offer.
            if (!product_) return std::nullopt;
            return common::RevisionLookup(txtCodigoItem->text());
        })
        .check([this] { return checkProductRevision(*this, productSource()); })
        .next(txtDataOrc);
    common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade, {cmdConsultar, cmdFim},
                                        dateHint);
}

// Works on a copy, so product_ keeps the company and unit from the opening and only the copy takes
// the box's present state. An empty product_ gives an empty result.
std::optional<common::ProductSource> ProductInquiryWindow::productSource() const {
    std::optional<common::ProductSource> source = product_;
    if (source) source->budgetStructure = chkEstruturaOrc->isChecked();
    return source;
}

// Of the option boxes only chkUltData is reset here; the caller sees to the others, chkComponente
// included.
void ProductInquiryWindow::resetProductControls() {
    clearProductLabels();
    txtQuantidade->setText(QStringLiteral("1"));
    chkUltData->setEnabled(true);
    chkUltData->setChecked(true);
}

// Unticking the detail also unticks and disables chkUltData. Ticking it again only enables that
// box: the accumulated values stay off until the user asks for them.
void ProductInquiryWindow::detailClicked() {
    {
        ReplayScope scope(this);
        if (chkComponente->isChecked()) {
            chkUltData->setEnabled(true);
        } else {
            chkUltData->setChecked(false);
            chkUltData->setEnabled(false);
        }
    }
    // Stands outside the block so that the ReplayScope has ended and both boxes have their final
    // state when the refresh is asked for.
    refresh_.optionClicked();
}

}  // namespace calc_inquiries
