#include "frame/login_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/connection_file.h"
#include "common/services/errors.h"
#include "common/services/lookups.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "frame/config_window.h"
#include "frame/frame.h"
#include "frame/login.h"
#include "frame/password_window.h"
#include "frame/screen.h"
#include "frame/splash.h"
#include "frame/startup.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/qt_dialogs.h"
#include "platform/system.h"
#include "platform/widget_helpers.h"

namespace frame {

namespace {

QPointer<MDIMainLog> theLoginWindow;

using platform::MsgButtons;
using platform::MsgIcon;

void warn(const QString& text) { platform::showMessage(text, MsgButtons::Ok, MsgIcon::Warning); }

// A key that types a character, Enter included (what a key-press handler sees); Tab
// moves the focus.
bool typesCharacter(const QKeyEvent* key) {
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

// A focus change caused by another window (a message box, a popup) rather than by
// moving between the window's own controls.
bool isWindowSwitch(const QEvent* event) {
    const auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

constexpr int CompanyNameWidth = 260;

const QString ConfigModeHint = QStringLiteral(
    "Modo de configuração: nenhum banco de dados é conectado. \"Configurar\" altera os "
    "arquivos de conexão; \"Sair\" encerra o programa.");

}  // namespace

MDIMainLog::MDIMainLog(Hooks hooks, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      FieldHost(this, Variant::Window),
      hooks_(std::move(hooks)) {
    if (!hooks_.showMainWindow) hooks_.showMainWindow = [] { ShowMainWindow(); };
    if (!hooks_.endProgram)
        hooks_.endProgram = [](int code) {
            // Queued, so that an end asked for before the event loop runs still ends it.
            QMetaObject::invokeMethod(
                qApp, [code] { QCoreApplication::exit(code); }, Qt::QueuedConnection);
        };
    if (hooks_.folders.isEmpty()) hooks_.folders = ConnectionFolders();
    if (!theLoginWindow) theLoginWindow = this;
    setObjectName(QStringLiteral("MDIMainLog"));

    mnuConfig_ = menuBar()->addAction(QStringLiteral("&Configurar"));
    mnuConfig_->setObjectName(QStringLiteral("mnuConfig"));
    mnuConfig_->setEnabled(false);
    mnuSai_ = menuBar()->addAction(QStringLiteral("&Sair"));
    mnuSai_->setObjectName(QStringLiteral("mnuSai"));
    common::AltAloneLeavesTheKeysWhereTheyAre(menuBar());

    auto* central = new QWidget(this);
    setCentralWidget(central);
    common::FormBuilder form(central);
    QLabel* title =
        form.note(QStringLiteral("lblIdentificação"), QStringLiteral("Identificação do Usuário "));
    QFont titleFont = title->font();
    titleFont.setPointSize(12);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    title->setFont(titleFont);
    QPalette blue = title->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    title->setPalette(blue);

    lblConexao_ = form.label(QStringLiteral("lblConexao"), QStringLiteral("Conexão"));
    lblConexao_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    flConexao_ = new QListWidget(central);
    flConexao_->setObjectName(QStringLiteral("flConexao"));
    flConexao_->setMaximumHeight(110);
    form.place(flConexao_);
    form.row();
    lblNome_ = form.label(QStringLiteral("lblNome"), QStringLiteral("Nome"));
    txtNome_ = form.text(QStringLiteral("txtNome"), {}, 15);
    form.row();
    lblSenha_ = form.label(QStringLiteral("lblSenha"), QStringLiteral("Senha"));
    txtSenha_ = form.text(QStringLiteral("txtSenha"), {}, 8);
    txtSenha_->setEchoMode(QLineEdit::Password);
    cmdAlterarSenha_ =
        form.button(QStringLiteral("cmdAlterarSenha"), QStringLiteral("Alterar Senha"));
    form.row();
    lblEmpresa_ = form.label(QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"));
    cboEmpresa_ = form.combo(QStringLiteral("cboEmpresa"), {});
    cboEmpresa_->setEditable(false);
    lblNomeEmpresa_ = form.label(QStringLiteral("lblNomeEmpresa"), {}, true);
    lblNomeEmpresa_->setMinimumWidth(CompanyNameWidth);
    QLabel* hint = form.hint();

    // Tab order as declared, after the list; neither text box is first in it, so
    // both lose their trailing blanks when they take the focus.
    field(txtNome_)
        .tabIndex(1)
        .hint(QStringLiteral("Informe o seu nome/matrícula (até 15 caracteres)"))
        .check(&MDIMainLog::enterName)
        .next(txtSenha_);
    field(txtSenha_)
        .tabIndex(2)
        .hint(QStringLiteral("Informe a sua senha (até 8 caracteres)"))
        .onFocusOut([hint] { hint->clear(); })
        .check(&MDIMainLog::enterPassword);
    field(cmdAlterarSenha_)
        .tabIndex(3)
        .hint(QStringLiteral("Alterar Senha do usuário"))
        .onFocusOut([hint] { hint->clear(); });
    field(cboEmpresa_)
        .tabIndex(4)
        .hint(QStringLiteral("Informe o Código da empresa (Até 2 dígitos)"))
        .onFocusIn([this] { showCompanyName(); })
        .check(&MDIMainLog::enterCompany);
    setFieldsEnabled(false);
    flConexao_->installEventFilter(this);
    cboEmpresa_->installEventFilter(this);

    connect(flConexao_, &QListWidget::itemDoubleClicked, this, &MDIMainLog::connectionStep);
    connect(cboEmpresa_, &QComboBox::activated, this, &MDIMainLog::showCompanyName);
    connect(cmdAlterarSenha_, &QPushButton::clicked, this, &MDIMainLog::onAlterarSenhaClick);
    connect(mnuConfig_, &QAction::triggered, this, &MDIMainLog::onConfigurar);
    connect(mnuSai_, &QAction::triggered, this, &QWidget::close);
    // The list shows the connection files from the start, as a file list does; it is
    // read again whenever it takes the focus.
    refreshConnectionList();

    CloseSplash();
}

MDIMainLog::~MDIMainLog() { delete passwordWindow_; }

bool MDIMainLog::event(QEvent* event) {
    // The program comes to this window when it shows it, first or again after a
    // login ("Volta"). A message box or the password window closing only hands the
    // activation back, which keeps the caption and the place the window has.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!rescaled_) rescaled_ = common::RescaleForm(this);
        const QSize screen = platform::screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        setWindowTitle(ProductTitle() + QStringLiteral(" - Versão ") + VersionText());
        installKeyPreview();
    }
    return QMainWindow::event(event);
}

bool MDIMainLog::eventFilter(QObject* watched, QEvent* event) {
    // A window on its way out (the first click on it may be "Sair", which activates it
    // and so gives the list the focus) starts nothing more.
    if (closing_) return QMainWindow::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (watched == flConexao_) {
        // Back from a message box the list never lost the focus: only a user coming
        // to it reads the folder again.
        if (type == QEvent::FocusIn && !(isWindowSwitch(event) && listLeftForAnotherWindow_))
            onConexaoGotFocus();
        if (type == QEvent::FocusOut) listLeftForAnotherWindow_ = isWindowSwitch(event);
        if (type == QEvent::KeyPress) return selectConnectionByKey(static_cast<QKeyEvent*>(event));
    } else if (watched == cboEmpresa_) {
        // Enter is the field's own; a double-click does the same, and any other key
        // only shows the next company.
        if (type == QEvent::MouseButtonDblClick) {
            enterCompany();
            return true;
        }
        if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (typesCharacter(key) && !platform::isEnterKey(key)) {
                nextCompany();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Every way out closes the window, which ends the program with exit code 0.
void MDIMainLog::closeEvent(QCloseEvent* event) {
    event->accept();
    if (closing_) return;
    closing_ = true;
    stopHandlers();
    {
        platform::WaitCursor busy;
        if (passwordWindow_) passwordWindow_->abandon();
        if (editor_) editor_->closeUnasked();
        if (connected_) {
            common::session().closeDatabase();
            connected_ = false;
            databaseOpen_ = false;
        }
    }
    hooks_.endProgram(0);
}

// Name, password, "Alterar Senha" and company: enabled once connected.
void MDIMainLog::setFieldsEnabled(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{txtNome_, txtSenha_, cmdAlterarSenha_, cboEmpresa_})
        w->setEnabled(on);
}

void MDIMainLog::markPassed(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(p);
}

// ----- Connection list

void MDIMainLog::refreshConnectionList() {
    const QString selected =
        flConexao_->currentItem() ? flConexao_->currentItem()->text() : QString();
    flConexao_->clear();
    for (const QString& path : ConnectionFiles(hooks_.folders)) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), flConexao_);
        item->setData(Qt::UserRole, path);
        if (item->text() == selected) flConexao_->setCurrentItem(item);
    }
}

void MDIMainLog::onConexaoGotFocus() {
    refreshConnectionList();
    if (flConexao_->count() == 0) {
        platform::showMessage(
            QStringLiteral("Não existem opções de Conexão. Contacte o Suporte do Aplicativo"),
            MsgButtons::Ok, MsgIcon::Critical);
        close();
        return;
    }
    if (flConexao_->count() == 1) {
        flConexao_->setCurrentRow(0);
        connectionStep();
    }
}

bool MDIMainLog::selectConnectionByKey(const QKeyEvent* key) {
    if (!typesCharacter(key)) return false;
    const int code = key->text().at(0).unicode();
    if (code < 65 || code > 122) {
        connectionStep();
        return true;
    }
    // The first file beginning with the key's character, or with a later one up to
    // Z (z for keys past Z); the last file when none does.
    const int last = code <= 90 ? 90 : 122;
    for (int c = code; c <= last; ++c) {
        const QString wanted(QChar(static_cast<char16_t>(c)));
        for (int row = 0; row < flConexao_->count(); ++row) {
            if (flConexao_->item(row)->text().startsWith(wanted, Qt::CaseInsensitive)) {
                flConexao_->setCurrentRow(row);
                return true;
            }
        }
    }
    if (flConexao_->count() > 0) flConexao_->setCurrentRow(flConexao_->count() - 1);
    return true;
}

void MDIMainLog::connectionStep() {
    if (closing_) return;
    QListWidgetItem* item = flConexao_->currentItem();
    if (!item || !item->isSelected()) {
        warn(QStringLiteral("É necessário selecionar uma conexão."));
        return;
    }
    common::UserContext& c = common::ctx();
    const QString path = item->data(Qt::UserRole).toString();
    // The start-up came here from a command line: its file was read already.
    QString hint = QStringLiteral("Carregando programa. Aguarde...");
    if (StartedByHand()) {
        c.configFileName = item->text();
        bool hasLines = false;
        try {
            hasLines = common::ReadConnectionFile(path);
        } catch (const platform::Failure& f) {
            platform::showMessage(f.error().description);
            close();
            return;
        }
        // A file without lines has said "Arquivo inválido" once already.
        if (!hasLines) {
            refreshConnectionList();
            return;
        }
        hint = QStringLiteral("Conectando ao Servidor de Banco de Dados ") + c.dbKind +
               QStringLiteral(". Aguarde...");
    }
    std::optional<platform::WaitCursor> busy(std::in_place);
    common::MarkFocus(this, flConexao_, hint);
    // The hint shows before the wait. The user's clicks and keys wait for the step
    // to end (one on "Sair" would close the window under it); a way out taken
    // meanwhile all the same ends the step, the window may be gone with it.
    QPointer<MDIMainLog> self(this);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (!self || closing_) return;

    if (c.connectString.isEmpty()) {
        busy.reset();
        platform::showMessage(QStringLiteral("Arquivo inválido"), MsgButtons::Ok);
        refreshConnectionList();
        return;
    }
    flConexao_->setEnabled(false);
    markPassed(lblConexao_);
    connectionFolder_ = QFileInfo(path).absolutePath();
    if (IsConfigModeConnectString(c.connectString)) {
        mnuConfig_->setEnabled(true);
        // Nothing connects in this mode: the line says what the window is for now.
        common::ShowHint(this, ConfigModeHint);
        return;
    }

    connected_ = true;
    setFieldsEnabled(true);
    try {
        OpenSessionDatabase(connectionFolder_);
    } catch (const platform::Failure& f) {
        busy.reset();
        platform::showMessage(f.error().description);
        close();
        return;
    }
    databaseOpen_ = true;
    txtNome_->setFocus();
}

// ----- Name, password and company

bool MDIMainLog::enterName() {
    // No validation here: the name only takes its stored form.
    txtNome_->setText(NormaliseUserName(txtNome_->text()));
    markPassed(lblNome_);
    return true;
}

bool MDIMainLog::enterPassword() {
    markPassed(lblSenha_);
    // The check reads the password padded and in capitals; the box keeps what the
    // user typed, so that he can go on typing after a message.
    if (common::PasswordCharsInvalid(NormalisePassword(txtSenha_->text()))) {
        txtSenha_->setFocus();
        return false;
    }
    QStringList companies;
    try {
        companies = CompaniesOfUser(NormaliseUserName(txtNome_->text()));
    } catch (const std::exception& e) {
        common::ShowError(e);
        close();
        return false;
    }
    setWindowTitle(ProductTitle() + u' ' + VersionText());
    cboEmpresa_->clear();
    if (companies.isEmpty()) {
        warn(QStringLiteral("Usuário não possui permissão de acesso cadastrada."));
        txtSenha_->clear();
        txtNome_->setFocus();
        return false;
    }
    cboEmpresa_->addItems(companies);
    cboEmpresa_->setCurrentIndex(0);
    cboEmpresa_->setFocus();
    common::ctx().callingModule = QStringLiteral("ChamadaModulo");
    return true;
}

void MDIMainLog::showCompanyName() {
    if (!databaseOpen_) return;
    // A read that fails is told as an action's failure, the fields left as they are.
    run(
        [this] {
            lblNomeEmpresa_->setText(
                common::CompanyNameOf(cboEmpresa_->currentText(), QStringLiteral("N")));
            // The whole name: the label, and the window with it, widen to a long one; the
            // fields keep their width and place rather than give it their room.
            keepFieldsWhereTheyAre();
            lblNomeEmpresa_->setMinimumWidth(
                std::max(CompanyNameWidth, lblNomeEmpresa_->minimumSizeHint().width()));
            if (QLayout* l = centralWidget()->layout()) l->activate();
            if (QLayout* l = layout()) l->activate();
            if (const int need = minimumSizeHint().width(); need > width()) resize(need, height());
        },
        {}, false);
}

void MDIMainLog::keepFieldsWhereTheyAre() {
    if (!isVisible()) return;
    for (QWidget* w : std::initializer_list<QWidget*>{flConexao_, txtNome_, txtSenha_, cboEmpresa_})
        w->setMinimumWidth(std::max(w->minimumWidth(), w->width()));
}

void MDIMainLog::nextCompany() {
    const int next = cboEmpresa_->currentIndex() + 1;
    if (next >= cboEmpresa_->count()) return;
    cboEmpresa_->setCurrentIndex(next);
    // A move by key shows the company as a click does.
    showCompanyName();
}

bool MDIMainLog::enterCompany() {
    markPassed(lblEmpresa_);
    if (!ValidateLogin()) return false;
    hooks_.showMainWindow();
    hide();
    return true;
}

bool MDIMainLog::ValidateLogin() {
    try {
        // The server's clock is asked only when the checks reach the renewal date.
        const LoginCheck check =
            CheckLogin(txtNome_->text(), txtSenha_->text(), cboEmpresa_->currentText(),
                       [] { return common::ServerNow().date(); });
        if (check.refusal == LoginRefusal::PasswordExpired) {
            // The password was right but must be changed: the change opens at once,
            // with the password typed, and the login goes on with the new one.
            warn(RefusalMessage(check.refusal));
            txtNome_->setText(check.name);
            onAlterarSenhaClick();
            return false;
        }
        if (check.refusal == LoginRefusal::CipherKeyUnusable) {
            // The workstation's fault, not the user's: no attempt counts against him.
            warn(check.message());
            txtSenha_->clear();
            return false;
        }
        if (!check.ok()) {
            // The attempt that ends the program is told alone, by the box that says so.
            if (!lastAttempt()) warn(check.message());
            txtNome_->setText(check.clearsName() ? QString() : check.name);
            txtSenha_->clear();
            cboEmpresa_->clear();
            txtNome_->setFocus();
            registerFailure();
            return false;
        }
        txtNome_->setText(check.name);
        cboEmpresa_->setItemText(cboEmpresa_->currentIndex(), check.company);
        lblNomeEmpresa_->setText(check.access.name);
        // A failure that ends the session, told while the login was applied, ends the
        // program here.
        if (!ApplyLogin(check)) {
            close();
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        common::ShowError(e);
        close();
        return false;
    }
}

bool MDIMainLog::lastAttempt() const { return loginAttempts_ + 1 >= MaxLoginAttempts; }

void MDIMainLog::registerFailure() {
    ++loginAttempts_;
    if (loginAttempts_ < MaxLoginAttempts) return;
    platform::showMessage(QStringLiteral("Usuário não autorizado, número de tentativas excedido."),
                          MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Sinto muito!!!"));
    close();
}

// ----- Password change and the connection-file editor

void MDIMainLog::onAlterarSenhaClick() {
    if (!databaseOpen_) {
        warn(QStringLiteral("É necessário selecionar uma conexão."));
        return;
    }
    platform::WaitCursor busy;
    // Taken before the window goes off, which moves the focus away.
    passwordOpener_ = focusWidget();
    cmdAlterarSenha_->setEnabled(false);
    mnuSai_->setEnabled(false);
    setEnabled(false);
    auto* window = new frmAltSen(txtNome_->text(), txtSenha_->text());
    connect(window, &frmAltSen::finished, this, &MDIMainLog::onPasswordWindowClosed);
    connect(window, &frmAltSen::currentPasswordRefused, this, &MDIMainLog::registerFailure);
    passwordWindow_ = window;
    window->setCentredOver(this);
    platform::ActiveAgainOnClose(window, this);
    window->show();
    window->activateWindow();
    mnuSai_->setEnabled(true);
}

void MDIMainLog::onPasswordWindowClosed(const QString& newPassword, bool handBack) {
    setEnabled(true);
    cmdAlterarSenha_->setEnabled(true);
    // A new password handed back is logged in with from "Senha", which holds it, down
    // (Enter there, then in "Empresa"); otherwise the keys are where the change was opened
    // from. The window is made active again as the change goes (ActiveAgainOnClose).
    QWidget* keys = handBack ? txtSenha_ : passwordOpener_.data();
    if (handBack) txtSenha_->setText(newPassword);
    if (keys && keys->isEnabled()) keys->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

void MDIMainLog::onConfigurar() {
    auto* editor = new frmConfiguracao(connectionFolder_, this);
    connect(editor, &frmConfiguracao::programMustEnd, this, &QWidget::close);
    editor_ = editor;
    // Closed, it gives this window the keys back, also where no window manager would.
    platform::ActiveAgainOnClose(editor, this);
    editor->open();
}

void ShowLoginRoad() {
    ShowSplash();
    auto* window = new MDIMainLog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Asked for, not left to a window manager: without one the window would take no
    // key until clicked, and its list would not be read.
    window->activateWindow();
}

MDIMainLog* LoginWindow() { return theLoginWindow; }

void MDIMainLog::startOver() {
    txtSenha_->clear();
    cboEmpresa_->clear();
    lblNomeEmpresa_->clear();
    txtNome_->setFocus();
    txtNome_->selectAll();
}

bool ShowLoginWindowAgain() {
    MDIMainLog* window = LoginWindow();
    if (!window) return false;
    window->startOver();
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

}  // namespace frame
