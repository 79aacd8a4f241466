#pragma once

#include <QPointer>
#include <QWidget>

#include "common/kit/field_host.h"
#include "platform/dialogs.h"

class QLineEdit;
class QPushButton;

namespace frame {

// The password change of the user who is logging in: the current password, then a
// new one by the password rules; stores it enciphered with the date of the change.
// ValidateParams (inherited) replays the checks of both boxes without moving the focus.
class frmAltSen : public QWidget, public common::FieldHost {
    Q_OBJECT
  public:
    // `userName` is the login window's name box; `currentPassword` its password box
    // as the user typed it.
    frmAltSen(const QString& userName, const QString& currentPassword, QWidget* parent = nullptr);

    // Closes without handing anything back (the login window is ending).
    void abandon();

    // The window it opens centred over (the login window).
    void setCentredOver(QWidget* window) { over_ = window; }

  signals:
    // The current password (or the user) was refused: a failed login attempt.
    void currentPasswordRefused();
    // The window closed; when `handBack` (a new password was stored) the login's
    // password box takes `newPassword`. Leaving without storing hands nothing back.
    void finished(const QString& newPassword, bool handBack);

  protected:
    bool event(QEvent* event) override;
    // Closed by the user ("&Fim", its X) with a new password typed and not stored: asked
    // first, as every window holding typing not yet written asks; "Não" leaves it open.
    void closeEvent(QCloseEvent* event) override;
    // A failure closes it: nobody is asked.
    void closeHost() override;

  private:
    bool checkCurrentPassword();
    bool checkNewPassword();
    bool refuseNewPassword(const QString& message, platform::MsgIcon icon);
    void onVerSNClick();
    void onConfirmaClick();

    QString userName_;
    bool rescaled_ = false;
    bool handBack_ = false;
    QString stored_;  // the new password once stored
    bool closed_ = false;
    bool programCloses_ = false;  // abandoned, stored or failed: nobody is asked
    QPointer<QWidget> over_;

    QLineEdit* txtSenhaAnterior_;
    QLineEdit* txtSenhaAtual_;
    QPushButton* cmdVerSN_;
    QPushButton* cmdConfirma_;
    QPushButton* cmdFim_;
};

}  // namespace frame
