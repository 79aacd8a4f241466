#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace frame {

// The password change of the user who is logging in: the current password, then a
// new one by the password rules; stores it enciphered with the date of the change.
class frmAltSen : public QWidget {
    Q_OBJECT
  public:
    // `userName` is the login window's name box; `currentPassword` its password box
    // as the user typed it.
    frmAltSen(const QString& userName, const QString& currentPassword, QWidget* parent = nullptr);

    // Replays the checks of both boxes without moving the focus; true when both pass.
    bool ValidateParams();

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildForm();
    bool verifying() const { return checkMode_ == QLatin1String("V"); }
    void refuseNewPassword(bool empty);

    void onSenhaAnteriorGotFocus();
    void onSenhaAnteriorLostFocus();
    void onSenhaAnteriorEnter();
    void onSenhaAtualGotFocus();
    void onSenhaAtualLostFocus();
    void onSenhaAtualEnter();
    void onVerSNClick();
    void onConfirmaGotFocus();
    void onConfirmaLostFocus();
    void onConfirmaClick();
    void onFimClick();

    QString userName_;
    QString checkMode_;
    bool senhaAnteriorFailed_ = false;
    bool senhaAtualFailed_ = false;
    bool rescaled_ = false;
    bool handBack_ = false;
    QString stored_;  // the new password once stored
    bool closed_ = false;
    QObject* lastFocus_ = nullptr;
    QPointer<QWidget> over_;

    QLineEdit* txtSenhaAnterior_;
    QLineEdit* txtSenhaAtual_;
    QPushButton* cmdVerSN_;
    QPushButton* cmdConfirma_;
    QPushButton* cmdFim_;
    QLabel* lblComentario_;
};

}  // namespace frame
