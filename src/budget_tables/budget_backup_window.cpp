/*
 * Asks for a cut-off date and runs the budget backup up to it, for the session's company and the
 * default unit read on opening. The backup button works as a gate: it starts disabled, is enabled
 * by an accepted date, and is disabled again when the date regains the focus or a run finishes.
 * Each further run after a finished one therefore needs the date confirmed again.
 */
#include "budget_tables/budget_backup_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include "budget_tables/budget_backup.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/dialogs.h"

namespace budget_tables {

frmMovQvTOrcBck::frmMovQvTOrcBck(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvTOrcBck"), 218, parent) {
    common::FormBuilder form(this);
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Data do corte"));
    lblDataInicial = common::CaptionLabel(this, txtInicial, QStringLiteral("lblDataInicial"));
    form.buttons(IncludeButton | ClearButton | EndButton);
    cmdIncluir->setText(QStringLiteral("&BackUp"));
    form.hint();

    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data até onde serão efetuado o backup do orçamento. F2 - "
                             "Consulta Calendário."))
        .message(BackupInvalidDateMessage)
        .blankRefused()
        .check(&frmMovQvTOrcBck::checkDate)
        .onFocusIn([this] { cmdIncluir->setEnabled(false); });
    controlHint(cmdIncluir, QStringLiteral("Efetua backup do orçamento até a data informada"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this,
            [this] { runAgainOnFailure(cmdIncluir, [this] { BackUp(); }); });
    cmdIncluir->setEnabled(false);

    setCaption(QStringLiteral("BackUp de orçamento"));
    openingRead([this] { unit_ = common::DefaultUnit(); });
    // The short caption set above stands until the window has opened; this one adds the user, at
    // most 15 characters of the company name and the server's time.
    whenOpened([this] {
        setCaption(QStringLiteral("BackUp de orçamento - ") +
                   common::ctx().userMatricula.trimmed() + QStringLiteral(" (") +
                   common::ctx().companyName.trimmed().left(15) + QStringLiteral(") - ") +
                   common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    });
}

// Does no date parsing itself. The button is enabled before the focus moves, since Qt gives no
// keyboard focus to a disabled widget.
bool frmMovQvTOrcBck::checkDate() {
    cmdIncluir->setEnabled(true);
    advance({cmdIncluir});
    return true;
}

void frmMovQvTOrcBck::BackUp() {
    common::DisableNavButtons(windowButtons());
    if (!ValidateParams()) {
        common::EnableNavButtons(windowButtons());
        return;
    }
    // Stays empty unless RunBudgetBackup returns, so the closing message appears only for a
    // completed run.
    std::optional<BackupResult> done;
    // A run that failed (undone whole) is told with the buttons as the user pressed them
    // and the focus on "BackUp" (runAgainOnFailure): Enter runs it again. A finished one
    // says what it moved and cleared and leaves the focus on the date.
    if (!runAction(
            [&] {
                // The cut-off day itself is included: 31/12/2023 moves rows dated before 20240101.
                // Text that gives no date starts no backup.
                const std::optional<QDate> cutOff = ReadCutOffDate(txtInicial->text());
                if (cutOff)
                    done = RunBudgetBackup(common::session().db(), *cutOff,
                                           common::ctx().companyCode, unit_);
            },
            [this] { common::EnableNavButtons(windowButtons()); }))
        return;
    if (done)
        platform::showMessage(
            BackupDoneMessage(*done), platform::MsgButtons::Ok,
            done->leftInPlace > 0 ? platform::MsgIcon::Warning : platform::MsgIcon::Information);
    // The button is disabled explicitly as well, because a date field that already has the focus
    // gets no new focus-in event.
    txtInicial->setFocus();
    cmdIncluir->setEnabled(false);
}

}  // namespace budget_tables
