#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace frame {

class frmAltSen;
class frmConfiguracao;

// The login window of a start by hand: connection file, user, password and
// company. After a valid login it hides and stays loaded for "Volta".
class MDIMainLog : public QMainWindow {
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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildForm();
    void refreshConnectionList();
    void connectionStep();
    void markPassed(QLabel* label);
    void showCompanyName();
    // Adds a failed validation; at the limit the program ends. True then.
    bool registerFailure();
    void endWith(int exitCode);
    void setBusy(bool on);

    // Handlers, one per control event.
    void onConexaoGotFocus();
    bool onConexaoKeyPress(QKeyEvent* key);
    void onConexaoDoubleClick(QListWidgetItem* item);
    void onNomeGotFocus();
    void onNomeLostFocus();
    void onNomeEnter();
    void onSenhaGotFocus();
    void onSenhaLostFocus();
    void onSenhaEnter();
    void onEmpresaGotFocus();
    void onEmpresaLostFocus();
    void onEmpresaClick();
    void onEmpresaEnter();
    void onEmpresaOtherKey();
    void onAlterarSenhaGotFocus();
    void onAlterarSenhaLostFocus();
    void onAlterarSenhaClick();
    void onConfigurar();
    void onSair();
    void onPasswordWindowClosed(const QString& newPassword, bool handBack);
    void onCurrentPasswordRefused();
    void onEditorFailure();

    Hooks hooks_;
    int loginAttempts_ = 0;
    bool connected_ = false;
    bool databaseOpen_ = false;
    bool rescaled_ = false;
    bool busy_ = false;
    int exitCode_ = 0;
    QObject* lastFocus_ = nullptr;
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
    QLabel* lblIdentificacao_;
    QLabel* lblComentario_;
    QAction* mnuConfig_;
    QAction* mnuSai_;
    QPointer<frmAltSen> passwordWindow_;
    QPointer<frmConfiguracao> editor_;
};

// The login road of a start by hand: the splash window, then the login window.
void ShowLoginRoad();

// The login window of this process, or nullptr.
MDIMainLog* LoginWindow();

}  // namespace frame
