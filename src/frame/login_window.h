#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "common/kit/field_host.h"

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace frame {

class frmAltSen;
class frmConfiguracao;

// The login window of a start by hand: connection file, user, password and
// company. After a valid login it hides and stays loaded for "Volta".
class MDIMainLog : public QMainWindow, public common::FieldHost {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<void()> showMainWindow;  // default frame::ShowMainWindow
        // Ends the program with the exit code; default: leave the event loop.
        std::function<void(int)> endProgram;
        QStringList folders;  // where the connection files lie; default ConnectionFolders()
    };

    explicit MDIMainLog(Hooks hooks = {}, QWidget* parent = nullptr);
    ~MDIMainLog() override;

    // Validates name, company, user, password, renewal date and company access;
    // loads the user context when they pass. Counts the failures.
    bool ValidateLogin();
    int loginAttempts() const { return loginAttempts_; }
    // Whether one more failure ends the program: then its own message is not shown, only
    // the one that says the attempts are exhausted.
    bool lastAttempt() const;
    // After "Volta": the password and the companies it opened go, so that the next
    // login is a login; the name stays, selected, with the keys.
    void startOver();

  protected:
    // The connection list's and the company list's own keys.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void refreshConnectionList();
    void onConexaoGotFocus();
    bool selectConnectionByKey(const QKeyEvent* key);
    void connectionStep();
    bool enterName();
    bool enterPassword();
    bool enterCompany();
    // The fields' widths as they stand become their least: what widens the window
    // (a long company name) takes no room from them.
    void keepFieldsWhereTheyAre();
    void showCompanyName();
    void nextCompany();
    void setFieldsEnabled(bool on);
    void markPassed(QLabel* label);
    // Adds a failed validation; at the limit the program ends.
    void registerFailure();
    void onAlterarSenhaClick();
    void onPasswordWindowClosed(const QString& newPassword, bool handBack);
    void onConfigurar();

    Hooks hooks_;
    int loginAttempts_ = 0;
    bool connected_ = false;
    bool databaseOpen_ = false;
    bool rescaled_ = false;
    bool listLeftForAnotherWindow_ = false;
    bool closing_ = false;      // closed by one way out: no other handler runs
    QString connectionFolder_;  // folder of the connection file read last

    QListWidget* flConexao_;
    QLineEdit* txtNome_;
    QLineEdit* txtSenha_;
    QComboBox* cboEmpresa_;
    QPushButton* cmdAlterarSenha_;
    QLabel* lblConexao_;
    QLabel* lblNome_;
    QLabel* lblSenha_;
    QLabel* lblEmpresa_;
    QLabel* lblNomeEmpresa_;
    QAction* mnuConfig_;
    QAction* mnuSai_;
    QPointer<frmAltSen> passwordWindow_;
    // The control whose Enter or click opened the password change: the keys go back there.
    QPointer<QWidget> passwordOpener_;
    QPointer<frmConfiguracao> editor_;
};

// The login road of a start by hand: the splash window, then the login window.
void ShowLoginRoad();

// The login window of this process, or nullptr.
MDIMainLog* LoginWindow();

}  // namespace frame
