#include "common/kit/copy_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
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
    // A copy that failed leaves the focus on "&Incluir": Enter runs it again.
    connect(cmdIncluir, &QPushButton::clicked, this,
            [this] { runAgainOnFailure(cmdIncluir, [this] { Copiar(); }); });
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
    const QPointer<QWidget> pressed = QApplication::focusWidget();
    // A user who may no longer write is told so before the checks read; the focus goes
    // back to the button pressed, as after a refused copy (Enter tries again).
    if (!mayWrite()) {
        if (pressed && pressed->isEnabled()) pressed->setFocus();
        return;
    }
    DisableNavButtons(windowButtons());
    std::optional<CopyReport> report;
    const bool checked = ValidateParams() && finalChecks();
    bool ran = true;
    if (checked) {
        // The button is off while the copy runs, and on again before a failure is told,
        // which gives it the focus back.
        ran = runAction(
            [this, &report] {
                cmdIncluir->setEnabled(false);
                report = copy();
            },
            [this] {
                cmdIncluir->setEnabled(true);
                EnableNavButtons(windowButtons());
            });
    } else {
        EnableNavButtons(windowButtons());
    }
    // A refused check left the focus on the field it names; a refused or failed copy
    // gives it back to the button pressed (Enter tries again); a copy done leaves it on
    // "&Fim".
    if (checked && (!ran || (report && report->refused)) && pressed && pressed->isEnabled())
        pressed->setFocus();
    else if (checked)
        cmdFim->setFocus();
    // What the copy did is told with the focus where the dialog keeps it after.
    if (report) tell(report->message, report->icon);
}

void CopyDialog::tell(const QString& message, platform::MsgIcon icon) {
    // In front of the window that opened it while the box shows, and after.
    activateForm();
    platform::showMessage(message, platform::MsgButtons::Ok, icon);
    activateForm();
}

}  // namespace common
