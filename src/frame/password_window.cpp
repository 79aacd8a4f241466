#include "frame/password_window.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/focus.h"
#include "common/password.h"
#include "frame/login.h"
#include "frame/password_change.h"
#include "frame/screen.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/ui.h"

namespace frame {

namespace {

using platform::MsgButtons;
using platform::MsgIcon;

bool isWindowSwitch(const QFocusEvent* focus) {
    return focus->reason() == Qt::ActiveWindowFocusReason ||
           focus->reason() == Qt::PopupFocusReason;
}

QLabel* ruleLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 0));
    label->setPalette(p);
    return label;
}

}  // namespace

frmAltSen::frmAltSen(const QString& userName, const QString& currentPassword, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      userName_(userName) {
    platform::WaitCursor busy;
    setObjectName(QStringLiteral("frmAltSen"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Alterar Senha"));
    buildForm();
    txtSenhaAnterior_->setText(currentPassword);
    rescaled_ = false;
    cmdConfirma_->setEnabled(false);
}

void frmAltSen::buildForm() {
    txtSenhaAnterior_ = new QLineEdit(this);
    txtSenhaAnterior_->setObjectName(QStringLiteral("txtSenhaAnterior"));
    txtSenhaAtual_ = new QLineEdit(this);
    txtSenhaAtual_->setObjectName(QStringLiteral("txtSenhaAtual"));
    for (QLineEdit* box : {txtSenhaAnterior_, txtSenhaAtual_}) {
        box->setMaxLength(8);
        box->setEchoMode(QLineEdit::Password);
    }
    cmdVerSN_ = new QPushButton(this);
    cmdVerSN_->setObjectName(QStringLiteral("cmdVerSN"));
    cmdVerSN_->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdConfirma_ = new QPushButton(QStringLiteral("&Confirma"), this);
    cmdConfirma_->setObjectName(QStringLiteral("cmdConfirma"));
    cmdFim_ = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim_->setObjectName(QStringLiteral("cmdFim"));
    lblComentario_ = new QLabel(this);
    lblComentario_->setObjectName(QStringLiteral("lblComentário"));
    lblComentario_->setFrameShape(QFrame::Box);
    lblComentario_->setMinimumHeight(lblComentario_->fontMetrics().height() + 6);

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Senha Atual"), this), 0, 0);
    fields->addWidget(txtSenhaAnterior_, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Nova Senha"), this), 1, 0);
    fields->addWidget(txtSenhaAtual_, 1, 1);
    fields->addWidget(cmdVerSN_, 1, 2);

    auto* rules = new QVBoxLayout;
    rules->addWidget(ruleLabel(QStringLiteral("A senha deverá:"), this));
    rules->addWidget(ruleLabel(QStringLiteral("- Ter o mínimo de oito posições"), this));
    rules->addWidget(
        ruleLabel(QStringLiteral("- Possuir caráteres alfabéticos e numéricos"), this));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdConfirma_);
    buttons->addWidget(cmdFim_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(rules);
    layout->addLayout(buttons);
    layout->addWidget(lblComentario_);

    const QList<QWidget*> order{txtSenhaAnterior_, txtSenhaAtual_, cmdVerSN_, cmdFim_,
                                cmdConfirma_};
    for (int i = 0; i < order.size(); ++i) {
        order[i]->setProperty("tabIndex", i);
        order[i]->installEventFilter(this);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }

    connect(cmdVerSN_, &QPushButton::clicked, this, &frmAltSen::onVerSNClick);
    connect(cmdConfirma_, &QPushButton::clicked, this, &frmAltSen::onConfirmaClick);
    connect(cmdFim_, &QPushButton::clicked, this, &frmAltSen::onFimClick);
    // The new password's Enter leaves the focus on "&Confirma" for the next Enter.
    platform::enterClicksFocusedButton(this);
}

bool frmAltSen::event(QEvent* event) {
    // Rescaled before it first appears, so that it is placed with its final size.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!rescaled_) rescaled_ = RescaleForm(this);
        platform::centreOver(this, over_);
    }
    if (event->type() == QEvent::WindowActivate && !rescaled_) rescaled_ = RescaleForm(this);
    return QWidget::event(event);
}

bool frmAltSen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            if (isWindowSwitch(static_cast<QFocusEvent*>(event)) && watched == lastFocus_) break;
            lastFocus_ = watched;
            if (watched == txtSenhaAnterior_) onSenhaAnteriorGotFocus();
            if (watched == txtSenhaAtual_) onSenhaAtualGotFocus();
            if (watched == cmdConfirma_) onConfirmaGotFocus();
            break;
        }
        case QEvent::FocusOut: {
            if (isWindowSwitch(static_cast<QFocusEvent*>(event))) break;
            if (watched == txtSenhaAnterior_) onSenhaAnteriorLostFocus();
            if (watched == txtSenhaAtual_) onSenhaAtualLostFocus();
            if (watched == cmdConfirma_) onConfirmaLostFocus();
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (watched == txtSenhaAnterior_ && platform::isEnterKey(key)) {
                onSenhaAnteriorEnter();
                return true;
            }
            if (watched == txtSenhaAtual_ && platform::isEnterKey(key)) {
                onSenhaAtualEnter();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmAltSen::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        emit finished(stored_, handBack_);
    }
    event->accept();
}

void frmAltSen::abandon() {
    handBack_ = false;
    stored_.clear();
    close();
}

// Current password.

void frmAltSen::onSenhaAnteriorGotFocus() {
    common::MarkFocus(this, txtSenhaAnterior_, QStringLiteral("Informe a Senha atual do Usuário "));
    txtSenhaAtual_->setEnabled(false);
}

void frmAltSen::onSenhaAnteriorLostFocus() { common::UnmarkFocus(txtSenhaAnterior_); }

void frmAltSen::onSenhaAnteriorEnter() {
    senhaAnteriorFailed_ = false;
    // Checked padded and in capitals; the box keeps what the user typed.
    const QString current = NormalisePassword(txtSenhaAnterior_->text());
    CurrentPasswordCheck result;
    try {
        result = CheckCurrentPassword(userName_, current);
    } catch (const std::exception& e) {
        common::ShowError(e);
        senhaAnteriorFailed_ = true;
        onFimClick();
        return;
    }
    if (result != CurrentPasswordCheck::Ok) {
        platform::showMessage(result == CurrentPasswordCheck::UserUnknown
                                  ? QStringLiteral("Matrícula não cadastrada, verifique e corrija.")
                                  : QStringLiteral("Senha atual não confere"),
                              MsgButtons::Ok, MsgIcon::Warning);
        senhaAnteriorFailed_ = true;
        emit currentPasswordRefused();
        if (closed_) return;
        if (!verifying()) txtSenhaAnterior_->setFocus();
        return;
    }
    txtSenhaAtual_->setEnabled(true);
    if (!verifying()) txtSenhaAtual_->setFocus();
}

// New password.

void frmAltSen::onSenhaAtualGotFocus() {
    common::MarkFocus(this, txtSenhaAtual_, QStringLiteral("Informe a nova senha"));
}

void frmAltSen::onSenhaAtualLostFocus() { common::UnmarkFocus(txtSenhaAtual_); }

void frmAltSen::refuseNewPassword(bool empty) {
    if (empty) txtSenhaAtual_->clear();
    if (!verifying()) txtSenhaAtual_->setFocus();
    cmdConfirma_->setEnabled(false);
    senhaAtualFailed_ = true;
}

void frmAltSen::onSenhaAtualEnter() {
    senhaAtualFailed_ = false;
    // Checked padded and in capitals; the box keeps what the user typed.
    const QString password = NormalisePassword(txtSenhaAtual_->text());

    const NewPasswordRule rule = CheckNewPasswordRule(password);
    if (rule != NewPasswordRule::Ok) {
        platform::showMessage(NewPasswordRuleMessage(rule), MsgButtons::Ok);
        refuseNewPassword(false);
        return;
    }
    if (common::PasswordCharsInvalid(password)) {
        platform::showMessage(
            QStringLiteral("Senha inválida, favor informe a senha de oito(8) posições usando "
                           "(ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890)"),
            MsgButtons::Ok, MsgIcon::Warning);
        refuseNewPassword(false);
        return;
    }
    if (password == NormalisePassword(txtSenhaAnterior_->text())) {
        platform::showMessage(
            QStringLiteral("A nova senha deverá ser diferente a atual, verifique e corrija"),
            MsgButtons::Ok);
        refuseNewPassword(true);
        return;
    }
    cmdConfirma_->setEnabled(true);
    if (!verifying()) cmdConfirma_->setFocus();
}

void frmAltSen::onVerSNClick() {
    txtSenhaAtual_->setEchoMode(txtSenhaAtual_->echoMode() == QLineEdit::Password
                                    ? QLineEdit::Normal
                                    : QLineEdit::Password);
    if (txtSenhaAtual_->isEnabled()) txtSenhaAtual_->setFocus();
}

bool frmAltSen::ValidateParams() {
    checkMode_ = QStringLiteral("V");
    onSenhaAnteriorEnter();
    if (!senhaAnteriorFailed_ && !closed_) onSenhaAtualEnter();
    checkMode_.clear();
    return !senhaAnteriorFailed_ && !senhaAtualFailed_ && !closed_;
}

// Buttons.

void frmAltSen::onConfirmaGotFocus() {
    common::MarkFocus(this, cmdConfirma_, QStringLiteral("Alterar senha do usuário"));
}

void frmAltSen::onConfirmaLostFocus() { lblComentario_->clear(); }

void frmAltSen::onConfirmaClick() {
    if (!ValidateParams()) return;
    const QString password = NormalisePassword(txtSenhaAtual_->text());
    bool stored = false;
    {
        platform::WaitCursor busy;
        try {
            stored = StoreNewPassword(userName_, password);
        } catch (const platform::Failure& f) {
            if (f.number() == platform::dberr::RecordLocked)
                common::ShowRecordLocked();
            else
                common::ShowError(f.error());
        } catch (const std::exception& e) {
            common::ShowError(e);
        }
    }
    if (stored) {
        // The login's password box gets the password now stored, for the next Enter.
        stored_ = password;
        handBack_ = true;
    } else {
        // The old password stays: the login must not be handed one that was never stored.
        platform::showMessage(QStringLiteral("A senha não foi alterada."), MsgButtons::Ok,
                              MsgIcon::Warning);
    }
    onFimClick();
}

void frmAltSen::onFimClick() { close(); }

}  // namespace frame
