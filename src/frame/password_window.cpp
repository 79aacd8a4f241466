/*
 * Lets a user at login replace his password through a chain of unlocked steps. The current
 * password, once checked against the database, opens the box for the new one; a new password that
 * passes its rules enables "&Confirma"; that button repeats both checks, stores the password and
 * closes the window. Every accepted close runs through closeEvent, which reports the outcome once
 * by `finished`, from the values onConfirmaClick or abandon left in stored_ and handBack_.
 * programCloses_ must be set before any close that should not ask the user.
 */
#include "frame/password_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/password.h"
#include "frame/login.h"
#include "frame/password_change.h"
#include "frame/screen.h"
#include "platform/dialogs.h"
#include "platform/widget_helpers.h"

namespace frame {

using platform::MsgIcon;

frmAltSen::frmAltSen(const QString& userName, const QString& currentPassword, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FieldHost(this, Variant::Window),
      userName_(userName) {
    platform::WaitCursor busy;
    setObjectName(QStringLiteral("frmAltSen"));
    // Qt deletes the window after an accepted close, so whoever opened it must not delete it again
    // or keep an unguarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Alterar Senha"));

    common::FormBuilder form(this);
    txtSenhaAnterior_ =
        form.text(QStringLiteral("txtSenhaAnterior"), QStringLiteral("Senha Atual"), 8);
    form.row();
    txtSenhaAtual_ = form.text(QStringLiteral("txtSenhaAtual"), QStringLiteral("Nova Senha"), 8);
    cmdVerSN_ = form.button(QStringLiteral("cmdVerSN"), {});
    cmdVerSN_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    QLabel* rules = form.note(QStringLiteral("lblRegras"),
                              QStringLiteral("A senha deverá:\n- Ter o mínimo de oito posições\n"
                                             "- Possuir caráteres alfabéticos e numéricos"));
    QFont bold = rules->font();
    bold.setBold(true);
    rules->setFont(bold);
    QPalette darkRed = rules->palette();
    darkRed.setColor(QPalette::WindowText, QColor(128, 0, 0));
    rules->setPalette(darkRed);
    form.row();
    cmdConfirma_ = form.button(QStringLiteral("cmdConfirma"), QStringLiteral("&Confirma"));
    cmdFim_ = form.button(QStringLiteral("cmdFim"), QStringLiteral("&Fim"));
    QLabel* hint = form.hint();
    // Tab goes from the reveal button to "&Fim" and then to "&Confirma", although "&Confirma" was
    // created first.
    setTabOrder(cmdVerSN_, cmdFim_);
    setTabOrder(cmdFim_, cmdConfirma_);
    for (QLineEdit* box : {txtSenhaAnterior_, txtSenhaAtual_})
        box->setEchoMode(QLineEdit::Password);

    // A new password can be typed only after the current one has passed.
    field(txtSenhaAnterior_)
        .hint(QStringLiteral("Informe a Senha atual do Usuário "))
        .onFocusIn([this] { txtSenhaAtual_->setEnabled(false); })
        .check(&frmAltSen::checkCurrentPassword)
        .next(txtSenhaAtual_);
    // A passed new password leaves the focus on "&Confirma" for the next Enter.
    field(txtSenhaAtual_)
        .hint(QStringLiteral("Informe a nova senha"))
        .check(&frmAltSen::checkNewPassword)
        .next(cmdConfirma_);
    field(cmdConfirma_)
        .hint(QStringLiteral("Alterar senha do usuário"))
        .onFocusOut([hint] { hint->clear(); })
        .tabIndex(4);

    connect(cmdVerSN_, &QPushButton::clicked, this, &frmAltSen::onVerSNClick);
    connect(cmdConfirma_, &QPushButton::clicked, this, &frmAltSen::onConfirmaClick);
    // Goes through closeEvent, so a typed new password is asked about before it is lost.
    connect(cmdFim_, &QPushButton::clicked, this, &QWidget::close);

    // Filling in the login's password does not count as a check: checkCurrentPassword still has to
    // accept it.
    txtSenhaAnterior_->setText(currentPassword);
    cmdConfirma_->setEnabled(false);
}

bool frmAltSen::event(QEvent* event) {
    // Rescaled before it first appears, so that it is placed with its final size.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!rescaled_) rescaled_ = common::RescaleForm(this);
        platform::centreOver(this, over_);
        installKeyPreview();
    }
    // A rescale that reported false at the first show is tried again at each activation until it
    // succeeds.
    if (event->type() == QEvent::WindowActivate && !rescaled_)
        rescaled_ = common::RescaleForm(this);
    return QWidget::event(event);
}

void frmAltSen::closeEvent(QCloseEvent* event) {
    // Only the new password counts as unsaved typing; the current one alone closes without a
    // question.
    if (!closed_ && !programCloses_ && !txtSenhaAtual_->text().isEmpty()) {
        // Where the user typed: the box he left for the button that asks ("Fim").
        const QPointer<QWidget> keys = keysAfterQuestion(QApplication::focusWidget());
        // "Não" is passed as the default, and any answer but "Sim" keeps the window open.
        if (platform::showMessage(common::UnwrittenTypingQuestion({windowTitle()}),
                                  platform::MsgButtons::YesNo, MsgIcon::Question, {},
                                  platform::MsgAnswer::No) != platform::MsgAnswer::Yes) {
            event->ignore();
            keysBackAfterQuestion(keys);
            return;
        }
    }
    if (!closed_) {
        // Set before the signal, so that a slot which closes this window again neither brings up
        // the question nor gets a second `finished`.
        closed_ = true;
        emit finished(stored_, handBack_);
    }
    event->accept();
}

void frmAltSen::closeHost() {
    // Raised before the base class closes the window, or closeEvent could still ask.
    programCloses_ = true;
    FieldHost::closeHost();
}

// The login window still receives `finished`, unless it was already sent, but with an empty
// password and handBack false.
void frmAltSen::abandon() {
    programCloses_ = true;
    handBack_ = false;
    stored_.clear();
    close();
}

// The checks read the boxes padded and in capitals; the boxes keep what the user
// typed, so that he can go on typing after a message.

bool frmAltSen::checkCurrentPassword() {
    CurrentPasswordCheck result = CurrentPasswordCheck::Ok;
    // A failed read closes this window alone.
    common::ActionPolicy closeOnFailure;
    closeOnFailure.then = common::ActionPolicy::Then::CloseWindow;
    // `result` is looked at only when the action succeeded; its initial Ok must not be taken for
    // an accepted password after a failed read.
    if (!runAction(
            [&] {
                result =
                    CheckCurrentPassword(userName_, NormalisePassword(txtSenhaAnterior_->text()));
            },
            {}, closeOnFailure))
        return false;
    if (result != CurrentPasswordCheck::Ok) {
        // Counted first: the failure that ends the program (this window abandoned with
        // it) is told alone, by the login window's box.
        const QPointer<frmAltSen> self(this);
        emit currentPasswordRefused();
        // Slots connected directly have already run here and may have abandoned or destroyed the
        // window. The pointer is tested first because reading programCloses_ needs a living
        // object.
        if (!self || programCloses_) return false;
        refuse(txtSenhaAnterior_,
               result == CurrentPasswordCheck::UserUnknown
                   ? QStringLiteral("Matrícula não cadastrada, verifique e corrija.")
                   : QStringLiteral("Senha atual não confere"));
        return false;
    }
    // Has to happen before the check returns: the focus moves on to this box next, and a disabled
    // widget cannot take it.
    txtSenhaAtual_->setEnabled(true);
    return true;
}

// Locks "&Confirma" again, since an earlier password may have passed and enabled it before the
// user edited the box.
bool frmAltSen::refuseNewPassword(const QString& message, MsgIcon icon) {
    cmdConfirma_->setEnabled(false);
    return refuse(txtSenhaAtual_, message, icon);
}

// The tests run in order and the first failure decides the message: "ABC12" is too short,
// "ABCDEFGH" lacks a digit, and "ABCD1234" passes the rule and goes on to the character check and
// the comparison with the current password.
bool frmAltSen::checkNewPassword() {
    const QString password = NormalisePassword(txtSenhaAtual_->text());
    const NewPasswordRule rule = CheckNewPasswordRule(password);
    if (rule != NewPasswordRule::Ok)
        return refuseNewPassword(NewPasswordRuleMessage(rule), MsgIcon::None);
    if (common::PasswordCharsInvalid(password))
        return refuseNewPassword(
            QStringLiteral("Senha inválida, favor informe a senha de oito(8) posições usando "
                           "(ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890)"),
            MsgIcon::Warning);
    // Both sides are normalised, so a difference that normalising removes does not make a new
    // password.
    if (password == NormalisePassword(txtSenhaAnterior_->text())) {
        refuseNewPassword(
            QStringLiteral("A nova senha deverá ser diferente a atual, verifique e corrija"),
            MsgIcon::None);
        // Emptied only after the refusal has been told; with the box empty, closing the window
        // asks nothing.
        txtSenhaAtual_->clear();
        return false;
    }
    cmdConfirma_->setEnabled(true);
    return true;
}

void frmAltSen::onVerSNClick() {
    txtSenhaAtual_->setEchoMode(txtSenhaAtual_->echoMode() == QLineEdit::Password
                                    ? QLineEdit::Normal
                                    : QLineEdit::Password);
    // Puts the user back in the box to go on typing, unless the current password has not opened it
    // yet.
    if (txtSenhaAtual_->isEnabled()) txtSenhaAtual_->setFocus();
}

void frmAltSen::onConfirmaClick() {
    // The boxes may have changed since the button was enabled, so both checks run again before
    // anything is written.
    if (!ValidateParams()) return;
    const QString password = NormalisePassword(txtSenhaAtual_->text());
    bool stored = false;
    // `stored` stays false both when the write fails and when no row matched the user.
    runAction([&] { stored = StoreNewPassword(userName_, password); });
    if (stored) {
        // The login's password box gets the password now stored, for the next Enter.
        stored_ = password;
        handBack_ = true;
    } else {
        // The old password stays: the login must not be handed one that was never stored.
        platform::showMessage(QStringLiteral("A senha não foi alterada."), platform::MsgButtons::Ok,
                              MsgIcon::Warning);
    }
    // The new password is still in its box, so without this flag closeEvent would ask about it.
    // The window closes whether or not the password was stored.
    programCloses_ = true;
    close();
}

}  // namespace frame
