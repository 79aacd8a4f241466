#include "common/kit/copy_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_parts.h"
#include "common/services/lookup_statements.h"
#include "common/services/record_keys.h"

namespace common {

CopyDialog::CopyDialog(const QString& formName, const QString& caption, int minimumWidth,
                       QWidget* parent)
    : ChildWindow(formName, 0, parent) {
    setCaption(caption);
    setMinimumWidth(minimumWidth);
    setRangeEndsWhole();
}

QLineEdit* CopyDialog::lockedBox(FormBuilder& form, const QString& name, const QString& caption,
                                 int width) {
    return LockedBox(form, name, caption, width);
}

void CopyDialog::declareCopyButtons(FormBuilder& form) {
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);
    controlHint(cmdIncluir, QStringLiteral("Copiar informações."));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, &CopyDialog::Copiar);
}

void CopyDialog::itemRangeFields(QLineEdit* from, QLineEdit* to,
                                 const std::vector<ItemSearchTick>& ticks, QWidget* next) {
    field(from)
        .hint(QStringLiteral("Informe código de item inicial para a copia. F2 - Consulta "
                             "códigos de itens."))
        .width(ItemWidth)
        .padded()
        .itemSearch(ticks)
        .next(to);
    field(to)
        .hint(QStringLiteral("Informe o código de item final para a copia. F2 - Consulta "
                             "códigos de itens."))
        .rangeEnd(ItemWidth)
        .padded()
        .itemSearch(ticks)
        .next(next);
}

void CopyDialog::revisionRangeFields(QLineEdit* from, QLineEdit* to,
                                     std::initializer_list<QWidget*> next) {
    const auto revisions = [] { return RequestOf(AnyRevisionLookup()); };
    field(from)
        .hint(QStringLiteral("Informe a revisão inicial para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .width(RevisionWidth)
        .padded()
        .pickList(revisions)
        .next(to);
    field(to)
        .hint(QStringLiteral("Informe a revisão final para a copia. F2 - Consulta códigos de "
                             "revisão cadastrados."))
        .rangeEnd(RevisionWidth)
        .padded()
        .pickList(revisions)
        .next(next);
}

void CopyDialog::itemRangeTest(QLineEdit* from, QLineEdit* to) {
    rangeTest(from, to,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              to);
}

void CopyDialog::revisionRangeTest(QLineEdit* from, QLineEdit* to) {
    rangeTest(from, to,
              QStringLiteral("O Código da revisão inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              to);
}

void CopyDialog::Copiar() {
    DisableNavButtons(windowButtons());
    std::optional<CopyReport> report;
    if (ValidateParams() && finalChecks()) {
        cmdIncluir->setEnabled(false);
        runAction([this, &report] { report = copy(); });
        cmdIncluir->setEnabled(true);
    }
    EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // What the copy did is told with "&Fim" in focus, which the dialog keeps after it.
    if (report) platform::showMessage(report->message, platform::MsgButtons::Ok, report->icon);
}

}  // namespace common
