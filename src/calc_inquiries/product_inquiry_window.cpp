#include "calc_inquiries/product_inquiry_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/budget_fields.h"
#include "common/kit/focus.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/text.h"

namespace calc_inquiries {

ProductInquiryWindow::ProductInquiryWindow(const QString& formName, int functionCode,
                                           QWidget* parent)
    : ChildWindow(formName, functionCode, parent) {}

ProductInquiryWindow::~ProductInquiryWindow() = default;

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
    lblStatusInativo = form.label(QStringLiteral("lblStatusInativo"));
    common::ColourLabel(lblStatusInativo, Qt::red, true);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    form.row();
    lblDescProcedencia = boxLabel(QStringLiteral("lblDescProcedencia"));
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = boxLabel(QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), dateCaption);
    txtQuantidade = common::AddQuantityBox(form);
}

void ProductInquiryWindow::declareProductFields(const QString& dateHint) {
    field(txtCodigoItem)
        .hint(QStringLiteral("Informe um código de item. F2 - Consulta Código de item"))
        .width(16)
        .onKey(Qt::Key_F2, [this] { openItemSearch(); })
        .check([this] { return guarded([this] { return checkItem(); }); });
    field(txtRevisao)
        .hint(QStringLiteral("Informe uma revisão para o item. F2 - Consulta revisões do item"))
        .width(2)
        .pickList([this]() -> std::optional<common::LookupRequest> {
            if (!checks_) return std::nullopt;
            return checks_->revisionLookup(txtCodigoItem->text(), common::ctx().dbKind);
        })
        .check([this] { return guarded([this] { return checkRevision(); }); })
        .next(txtDataOrc);
    common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade, {cmdConsultar, cmdFim},
                                        dateHint);
}

void ProductInquiryWindow::resetProductControls() {
    clearProductLabels();
    txtQuantidade->setText(QStringLiteral("1"));
    chkUltData->setEnabled(true);
    chkUltData->setChecked(true);
}

void ProductInquiryWindow::followDetail() {
    ReplayScope scope(this);
    if (chkComponente->isChecked()) {
        chkUltData->setEnabled(true);
    } else {
        chkUltData->setChecked(false);
        chkUltData->setEnabled(false);
    }
}

void ProductInquiryWindow::openItemSearch() {
    using common::ItemSearchPair;
    using common::Presence;
    // The search's "without an engineering sheet" box when the engineering sheets are
    // used: the preset the window has always made.
    const std::vector<common::ItemSearchTick> ticks = {
        chkEstruturaOrc->isChecked()
            ? common::ItemSearchTick{ItemSearchPair::EstruturaOrc, Presence::With}
            : common::ItemSearchTick{ItemSearchPair::EstruturaEng, Presence::With},
        chkFOOrc->isChecked() ? common::ItemSearchTick{ItemSearchPair::FOOrc, Presence::With}
                              : common::ItemSearchTick{ItemSearchPair::FOEng, Presence::Without}};
    common::ctx().lookupCaption = QStringLiteral("Selecione um Código de Item");
    const std::optional<QString> pick = common::pickers().itemSearch(this, ticks);
    txtCodigoItem->setFocus();
    if (!pick) return;
    txtCodigoItem->setText(*pick);
    enter(txtCodigoItem);
}

bool ProductInquiryWindow::checkItem() {
    clearProductLabels();
    QString code = txtCodigoItem->text();
    if (code.trimmed().isEmpty())
        return refuse(txtCodigoItem,
                      QStringLiteral("Código de item inválido, não pode estar em branco."));
    code = common::padTo(common::QuoteToSpace(code), 16);
    txtCodigoItem->setText(code);
    const std::optional<ProductItem> item =
        checks_ ? checks_->findItem(code, chkEstruturaOrc->isChecked()) : std::nullopt;
    if (!item)
        return refuse(txtCodigoItem, QStringLiteral("Código de item não cadastrado ou não possui "
                                                    "estrutura, verifique e corrija"));
    describeProduct(*item);
    if (lblCodigoItem) common::ColourLabel(lblCodigoItem, Qt::red);
    if (common::ItemInactiveFlag(code) == QLatin1String("S"))
        lblStatusInativo->setText(QStringLiteral("Item Inativo"));
    if (!replaying()) {
        txtRevisao->setText(item->releasedRevision);
        txtQuantidade->setText(common::regionalNumberText(item->economicBatch));
        advance({txtRevisao});
    }
    return true;
}

bool ProductInquiryWindow::checkRevision() {
    QString revision = txtRevisao->text();
    revision = common::padTo(common::QuoteToSpace(revision), 2);
    txtRevisao->setText(revision);
    if (!checks_ || !checks_->revisionExists(txtCodigoItem->text(), revision))
        return refuse(txtRevisao, QStringLiteral("Revisão para o Código de Item não cadastrada, "
                                                 "verifique e corrija"));
    if (!checks_->structureExists(txtCodigoItem->text(), revision, chkEstruturaOrc->isChecked()))
        return refuse(txtRevisao, QStringLiteral("Estrutura não cadastrada para revisão "
                                                 "informada, verifique e corrija"));
    return true;
}

}  // namespace calc_inquiries
