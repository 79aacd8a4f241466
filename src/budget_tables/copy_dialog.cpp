#include "budget_tables/copy_dialog.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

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
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void CopyDialog::declareCopyButtons(common::FormBuilder& form) {
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);
    const std::pair<QPushButton*, QString> buttonHints[] = {
        {cmdIncluir, QStringLiteral("Copiar informações.")},
        {cmdLimpar, QStringLiteral("Cancelar a operação em andamento")},
        {cmdFim, QStringLiteral("Terminar a execução do programa")}};
    for (const auto& [button, hint] : buttonHints) {
        button->setProperty("hint", hint);
        button->installEventFilter(this);
    }
    connect(cmdIncluir, &QPushButton::clicked, this, &CopyDialog::Copiar);
}

bool CopyDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const QVariant hint = watched->property("hint");
        if (hint.isValid())
            hintLabel()->setText(event->type() == QEvent::FocusIn ? hint.toString() : QString());
    }
    return ChildWindow::eventFilter(watched, event);
}

void CopyDialog::Copiar() {
    common::DisableNavButtons(windowButtons());
    std::optional<CopyReport> report;
    if (ValidateParams() && finalChecks()) {
        cmdIncluir->setEnabled(false);
        runAction([this, &report] { report = copy(); });
        cmdIncluir->setEnabled(true);
    }
    common::EnableNavButtons(windowButtons());
    cmdFim->setFocus();
    // What the copy did is told with "&Fim" in focus, which the dialog keeps after it.
    if (report) platform::showMessage(report->message, platform::MsgButtons::Ok, report->icon);
}

}  // namespace budget_tables
