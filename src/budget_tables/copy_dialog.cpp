/*
 * Gives copy dialogs their shared frame. A subclass builds its fields, calls declareCopyButtons,
 * and supplies copy() and, where needed, finalChecks(). A click on cmdIncluir then runs Copiar,
 * which checks, copies and shows the report.
 */
#include "budget_tables/copy_dialog.h"

#include <QLineEdit>
#include <QPushButton>

#include "budget_tables/window_parts.h"
#include "common/focus.h"
#include "common/form_builder.h"

namespace budget_tables {

CopyDialog::CopyDialog(const QString& formName, const QString& caption, int minimumWidth,
                       QWidget* parent)
    : ChildWindow(formName, 0, parent) {
    setCaption(caption);
    setMinimumWidth(minimumWidth);
}

QLineEdit* CopyDialog::lockedBox(common::FormBuilder& form, const QString& name,
                                 const QString& caption, int width) {
    return LockedBox(form, name, caption, width);
}

void CopyDialog::declareCopyButtons(common::FormBuilder& form) {
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);
    controlHint(cmdIncluir, QStringLiteral("Copiar informações."));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, &CopyDialog::Copiar);
}

void CopyDialog::Copiar() {
    common::DisableNavButtons(windowButtons());
    std::optional<CopyReport> report;
    // finalChecks runs only once the fields' own checks have passed, so an override can count on
    // checked fields. If either refuses, report stays empty and no closing message is shown.
    if (ValidateParams() && finalChecks()) {
        cmdIncluir->setEnabled(false);
        // The button is off while copy() runs, so a second click cannot start another copy.
        runAction([this, &report] { report = copy(); });
        cmdIncluir->setEnabled(true);
    }
    common::EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // What the copy did is told with "&Fim" in focus, which the dialog keeps after it.
    if (report) platform::showMessage(report->message, platform::MsgButtons::Ok, report->icon);
}

}  // namespace budget_tables
