#include "frame/login_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/connection_file.h"
#include "common/errors.h"
#include "common/focus.h"
#include "common/lookups.h"
#include "common/password.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "frame/config_window.h"
#include "frame/frame.h"
#include "frame/login.h"
#include "frame/password_window.h"
#include "frame/screen.h"
#include "frame/splash.h"
#include "frame/startup.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace frame {

namespace {

QPointer<MDIMainLog> theLoginWindow;

using platform::MsgButtons;
using platform::MsgIcon;

void warn(const QString& text) { platform::showMessage(text, MsgButtons::Ok, MsgIcon::Warning); }

// A key that types a character (what a key-press handler sees); Tab moves the focus.
bool typesCharacter(const QKeyEvent* key) {
    return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

// A focus change caused by another window (a message box, a popup) rather than by
// moving between the window's own controls.
bool isWindowSwitch(const QFocusEvent* focus) {
    return focus->reason() == Qt::ActiveWindowFocusReason ||
           focus->reason() == Qt::PopupFocusReason;
}

QLabel* namedLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

MDIMainLog::MDIMainLog(Hooks hooks, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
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
    buildForm();

    CloseSplash();
    rescaled_ = false;
    databaseOpen_ = false;
    setBusy(false);
}

MDIMainLog::~MDIMainLog() {
    setBusy(false);
    delete passwordWindow_;
}

void MDIMainLog::buildForm() {
    mnuConfig_ = menuBar()->addAction(QStringLiteral("&Configurar"));
    mnuConfig_->setObjectName(QStringLiteral("mnuConfig"));
    mnuConfig_->setEnabled(false);
    mnuSai_ = menuBar()->addAction(QStringLiteral("&Sair"));
    mnuSai_->setObjectName(QStringLiteral("mnuSai"));

    auto* central = new QWidget(this);
    setCentralWidget(central);

    lblIdentificacao_ = namedLabel(QStringLiteral("lblIdentificação"),
                                   QStringLiteral("Identificação do Usuário "), central);
    QFont title = lblIdentificacao_->font();
    title.setPointSize(12);
    title.setBold(true);
    title.setItalic(true);
    lblIdentificacao_->setFont(title);
    QPalette blue = lblIdentificacao_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lblIdentificacao_->setPalette(blue);

    lblConexao_ = namedLabel(QStringLiteral("lblConexao"), QStringLiteral("Conexão"), central);
    lblNome_ = namedLabel(QStringLiteral("lblNome"), QStringLiteral("Nome"), central);
    lblSenha_ = namedLabel(QStringLiteral("lblSenha"), QStringLiteral("Senha"), central);
    lblEmpresa_ = namedLabel(QStringLiteral("lblEmpresa"), QStringLiteral("Empresa"), central);
    lblNomeEmpresa_ = namedLabel(QStringLiteral("lblNomeEmpresa"), QString(), central);
    lblNomeEmpresa_->setFrameShape(QFrame::Box);
    lblNomeEmpresa_->setMinimumWidth(260);
    lblComentario_ = namedLabel(QStringLiteral("lblComentário"), QString(), central);
    lblComentario_->setFrameShape(QFrame::Box);
    lblComentario_->setMinimumHeight(lblComentario_->fontMetrics().height() + 6);

    flConexao_ = new QListWidget(central);
    flConexao_->setObjectName(QStringLiteral("flConexao"));
    flConexao_->setSelectionMode(QAbstractItemView::SingleSelection);
    flConexao_->setMaximumHeight(110);

    txtNome_ = new QLineEdit(central);
    txtNome_->setObjectName(QStringLiteral("txtNome"));
    txtNome_->setMaxLength(15);
    txtSenha_ = new QLineEdit(central);
    txtSenha_->setObjectName(QStringLiteral("txtSenha"));
    txtSenha_->setMaxLength(8);
    txtSenha_->setEchoMode(QLineEdit::Password);
    cmdAlterarSenha_ = new QPushButton(QStringLiteral("Alterar Senha"), central);
    cmdAlterarSenha_->setObjectName(QStringLiteral("cmdAlterarSenha"));
    cboEmpresa_ = new QComboBox(central);
    cboEmpresa_->setObjectName(QStringLiteral("cboEmpresa"));
    cboEmpresa_->setEditable(false);

    auto* grid = new QGridLayout;
    grid->addWidget(lblConexao_, 0, 0, Qt::AlignTop);
    grid->addWidget(flConexao_, 0, 1, 1, 2);
    grid->addWidget(lblNome_, 1, 0);
    grid->addWidget(txtNome_, 1, 1);
    grid->addWidget(lblSenha_, 2, 0);
    grid->addWidget(txtSenha_, 2, 1);
    grid->addWidget(cmdAlterarSenha_, 2, 2);
    grid->addWidget(lblEmpresa_, 3, 0);
    grid->addWidget(cboEmpresa_, 3, 1);
    grid->addWidget(lblNomeEmpresa_, 3, 2);
    grid->setColumnStretch(2, 1);

    auto* layout = new QVBoxLayout(central);
    layout->addWidget(lblIdentificacao_);
    layout->addLayout(grid);
    layout->addWidget(lblComentario_);

    // The order a user goes through; text boxes past the first lose trailing blanks
    // on focus.
    const QList<QWidget*> order{flConexao_, txtNome_, txtSenha_, cmdAlterarSenha_, cboEmpresa_};
    for (int i = 0; i < order.size(); ++i) {
        order[i]->setProperty("tabIndex", i);
        order[i]->installEventFilter(this);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }
    for (QWidget* w : {static_cast<QWidget*>(txtNome_), static_cast<QWidget*>(txtSenha_),
                       static_cast<QWidget*>(cboEmpresa_), static_cast<QWidget*>(cmdAlterarSenha_)})
        w->setEnabled(false);

    connect(flConexao_, &QListWidget::itemDoubleClicked, this, &MDIMainLog::onConexaoDoubleClick);
    // The list shows the connection files from the start, as a file list does; it is
    // read again whenever it takes the focus.
    refreshConnectionList();
    connect(cboEmpresa_, &QComboBox::activated, this, &MDIMainLog::onEmpresaClick);
    connect(cmdAlterarSenha_, &QPushButton::clicked, this, &MDIMainLog::onAlterarSenhaClick);
    connect(mnuConfig_, &QAction::triggered, this, &MDIMainLog::onConfigurar);
    connect(mnuSai_, &QAction::triggered, this, &MDIMainLog::onSair);
    platform::enterClicksFocusedButton(this);
}

bool MDIMainLog::event(QEvent* event) {
    // The program comes to this window when it shows it, first or again after a
    // login ("Volta"). A message box or the password window closing only hands the
    // activation back, which keeps the caption and the place the window has.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (!rescaled_) rescaled_ = RescaleForm(this);
        const QSize screen = platform::screenSize();
        move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
        setWindowTitle(ProductTitle() + QStringLiteral(" - Versão ") + VersionText());
    }
    return QMainWindow::event(event);
}

bool MDIMainLog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            const auto* focus = static_cast<QFocusEvent*>(event);
            if (isWindowSwitch(focus) && watched == lastFocus_) break;
            lastFocus_ = watched;
            if (watched == flConexao_) onConexaoGotFocus();
            if (watched == txtNome_) onNomeGotFocus();
            if (watched == txtSenha_) onSenhaGotFocus();
            if (watched == cboEmpresa_) onEmpresaGotFocus();
            if (watched == cmdAlterarSenha_) onAlterarSenhaGotFocus();
            break;
        }
        case QEvent::FocusOut: {
            if (isWindowSwitch(static_cast<QFocusEvent*>(event))) break;
            if (watched == txtNome_) onNomeLostFocus();
            if (watched == txtSenha_) onSenhaLostFocus();
            if (watched == cboEmpresa_) onEmpresaLostFocus();
            if (watched == cmdAlterarSenha_) onAlterarSenhaLostFocus();
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == flConexao_) return onConexaoKeyPress(key);
            if (watched == txtNome_ && platform::isEnterKey(key)) {
                onNomeEnter();
                return true;
            }
            if (watched == txtSenha_ && platform::isEnterKey(key)) {
                onSenhaEnter();
                return true;
            }
            if (watched == cboEmpresa_ && platform::isEnterKey(key)) {
                onEmpresaEnter();
                return true;
            }
            if (watched == cboEmpresa_ && typesCharacter(key)) {
                onEmpresaOtherKey();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == cboEmpresa_) {
                onEmpresaEnter();
                return true;
            }
            break;
        default:
            break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIMainLog::closeEvent(QCloseEvent* event) {
    setBusy(true);
    if (passwordWindow_) passwordWindow_->abandon();
    if (editor_) editor_->close();
    if (connected_) {
        common::session().closeDatabase();
        connected_ = false;
        databaseOpen_ = false;
    }
    setBusy(false);
    event->accept();
    hooks_.endProgram(exitCode_);
}

void MDIMainLog::setBusy(bool on) {
    if (on == busy_ || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    busy_ = on;
}

void MDIMainLog::endWith(int exitCode) {
    exitCode_ = exitCode;
    setBusy(false);
    close();
}

void MDIMainLog::markPassed(QLabel* label) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(255, 0, 0));
    label->setPalette(p);
}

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

// Connection list.

void MDIMainLog::onConexaoGotFocus() {
    refreshConnectionList();
    if (flConexao_->count() == 0) {
        platform::showMessage(
            QStringLiteral("Não existem opções de Conexão. Contacte o Suporte do Aplicativo"),
            MsgButtons::Ok, MsgIcon::Critical);
        endWith(0);
        return;
    }
    if (flConexao_->count() == 1) {
        flConexao_->setCurrentRow(0);
        connectionStep();
    }
}

bool MDIMainLog::onConexaoKeyPress(QKeyEvent* key) {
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

void MDIMainLog::onConexaoDoubleClick(QListWidgetItem*) { connectionStep(); }

void MDIMainLog::connectionStep() {
    QListWidgetItem* item = flConexao_->currentItem();
    if (!item || !item->isSelected()) {
        warn(QStringLiteral("É necessário selecionar uma conexão."));
        return;
    }
    common::UserContext& c = common::ctx();
    const QString path = item->data(Qt::UserRole).toString();
    if (StartedByHand()) {
        c.configFileName = item->text();
        bool hasLines = false;
        try {
            hasLines = common::ReadConnectionFile(path);
        } catch (const platform::Failure& f) {
            platform::showMessage(f.error().description);
            endWith(0);
            return;
        }
        // A file without lines has said "Arquivo inválido" once already.
        if (!hasLines) {
            refreshConnectionList();
            return;
        }
        setBusy(true);
        common::MarkFocus(this, flConexao_,
                          QStringLiteral("Conectando ao Servidor de Banco de Dados ") + c.dbKind +
                              QStringLiteral(". Aguarde..."));
    } else {
        // The start-up came here from a command line: its file was read already.
        setBusy(true);
        common::MarkFocus(this, flConexao_, QStringLiteral("Carregando programa. Aguarde..."));
    }
    QCoreApplication::processEvents();

    if (c.connectString.isEmpty()) {
        setBusy(false);
        platform::showMessage(QStringLiteral("Arquivo inválido"), MsgButtons::Ok);
        refreshConnectionList();
        return;
    }

    flConexao_->setEnabled(false);
    markPassed(lblConexao_);
    connectionFolder_ = QFileInfo(path).absolutePath();
    if (IsConfigModeConnectString(c.connectString)) {
        setBusy(false);
        mnuConfig_->setEnabled(true);
        return;
    }

    connected_ = true;
    for (QWidget* w : {static_cast<QWidget*>(txtNome_), static_cast<QWidget*>(txtSenha_),
                       static_cast<QWidget*>(cmdAlterarSenha_), static_cast<QWidget*>(cboEmpresa_)})
        w->setEnabled(true);
    try {
        OpenSessionDatabase(connectionFolder_);
    } catch (const platform::Failure& f) {
        setBusy(false);
        platform::showMessage(f.error().description);
        endWith(0);
        return;
    }
    databaseOpen_ = true;
    txtNome_->setFocus();
    setBusy(false);
}

// Name.

void MDIMainLog::onNomeGotFocus() {
    common::MarkFocus(this, txtNome_,
                      QStringLiteral("Informe o seu nome/matrícula (até 15 caracteres)"));
}

void MDIMainLog::onNomeLostFocus() { common::UnmarkFocus(txtNome_); }

void MDIMainLog::onNomeEnter() {
    txtNome_->setText(NormaliseUserName(txtNome_->text()));
    markPassed(lblNome_);
    txtSenha_->setFocus();
}

// Password.

void MDIMainLog::onSenhaGotFocus() {
    common::MarkFocus(this, txtSenha_, QStringLiteral("Informe a sua senha (até 8 caracteres)"));
}

void MDIMainLog::onSenhaLostFocus() {
    common::UnmarkFocus(txtSenha_);
    lblComentario_->clear();
}

void MDIMainLog::onSenhaEnter() {
    markPassed(lblSenha_);
    // The check reads the password padded and in capitals; the box keeps what the
    // user typed, so that he can go on typing after a message.
    if (common::PasswordCharsInvalid(NormalisePassword(txtSenha_->text()))) {
        txtSenha_->setFocus();
        return;
    }
    QStringList companies;
    try {
        companies = CompaniesOfUser(NormaliseUserName(txtNome_->text()));
    } catch (const std::exception& e) {
        common::ShowError(e);
        endWith(0);
        return;
    }
    setWindowTitle(ProductTitle() + u' ' + VersionText());
    cboEmpresa_->clear();
    if (companies.isEmpty()) {
        warn(QStringLiteral("Usuário não possui permissão de acesso cadastrada."));
        txtSenha_->clear();
        cboEmpresa_->clear();
        txtNome_->setFocus();
        return;
    }
    cboEmpresa_->addItems(companies);
    cboEmpresa_->setCurrentIndex(0);
    cboEmpresa_->setFocus();
    common::ctx().callingModule = QStringLiteral("ChamadaModulo");
}

// Company.

void MDIMainLog::showCompanyName() {
    if (databaseOpen_)
        lblNomeEmpresa_->setText(
            common::CompanyNameOf(cboEmpresa_->currentText(), QStringLiteral("N")));
}

void MDIMainLog::onEmpresaGotFocus() {
    common::MarkFocus(this, cboEmpresa_,
                      QStringLiteral("Informe o Código da empresa (Até 2 dígitos)"));
    showCompanyName();
}

void MDIMainLog::onEmpresaLostFocus() { common::UnmarkFocus(cboEmpresa_); }

void MDIMainLog::onEmpresaClick() { showCompanyName(); }

void MDIMainLog::onEmpresaEnter() {
    markPassed(lblEmpresa_);
    if (!ValidateLogin()) return;
    hooks_.showMainWindow();
    hide();
}

void MDIMainLog::onEmpresaOtherKey() {
    const int next = cboEmpresa_->currentIndex() + 1;
    if (next >= cboEmpresa_->count()) return;
    cboEmpresa_->setCurrentIndex(next);
    // A move by key shows the company as a click does.
    onEmpresaClick();
}

bool MDIMainLog::ValidateLogin() {
    try {
        // The server's clock is asked only when the checks reach the renewal date.
        const LoginCheck check =
            CheckLogin(txtNome_->text(), txtSenha_->text(), cboEmpresa_->currentText(),
                       [] { return common::ServerNow().date(); });
        if (!check.ok()) {
            warn(RefusalMessage(check.refusal));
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
        ApplyLogin(check);
        setBusy(false);
        return true;
    } catch (const std::exception& e) {
        common::ShowError(e);
        endWith(0);
        return false;
    }
}

bool MDIMainLog::registerFailure() {
    ++loginAttempts_;
    if (loginAttempts_ < MaxLoginAttempts) return false;
    platform::showMessage(QStringLiteral("Usuário não autorizado, número de tentativas excedido."),
                          MsgButtons::Ok, MsgIcon::Critical, QStringLiteral("Sinto muito!!!"));
    endWith(0);
    return true;
}

// Password change.

void MDIMainLog::onAlterarSenhaGotFocus() {
    common::MarkFocus(this, cmdAlterarSenha_, QStringLiteral("Alterar Senha do usuário"));
}

void MDIMainLog::onAlterarSenhaLostFocus() { lblComentario_->clear(); }

void MDIMainLog::onAlterarSenhaClick() {
    if (!databaseOpen_) {
        warn(QStringLiteral("É necessário selecionar uma conexão."));
        return;
    }
    setBusy(true);
    cmdAlterarSenha_->setEnabled(false);
    mnuSai_->setEnabled(false);
    setEnabled(false);
    auto* window = new frmAltSen(txtNome_->text(), txtSenha_->text());
    connect(window, &frmAltSen::finished, this, &MDIMainLog::onPasswordWindowClosed);
    connect(window, &frmAltSen::currentPasswordRefused, this,
            &MDIMainLog::onCurrentPasswordRefused);
    passwordWindow_ = window;
    window->setCentredOver(this);
    window->show();
    window->activateWindow();
    mnuSai_->setEnabled(true);
    setBusy(false);
}

void MDIMainLog::onPasswordWindowClosed(const QString& newPassword, bool handBack) {
    setEnabled(true);
    cmdAlterarSenha_->setEnabled(true);
    if (handBack) txtSenha_->setText(newPassword);
    activateWindow();
}

void MDIMainLog::onCurrentPasswordRefused() { registerFailure(); }

// Menu.

void MDIMainLog::onConfigurar() {
    auto* editor = new frmConfiguracao(connectionFolder_, this);
    connect(editor, &frmConfiguracao::programMustEnd, this, &MDIMainLog::onEditorFailure);
    editor_ = editor;
    editor->open();
}

void MDIMainLog::onEditorFailure() { endWith(0); }

void MDIMainLog::onSair() {
    exitCode_ = 0;
    close();
}

void ShowLoginRoad() {
    ShowSplash();
    auto* window = new MDIMainLog;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

MDIMainLog* LoginWindow() { return theLoginWindow; }

void ShowLoginWindowAgain() {
    MDIMainLog* window = LoginWindow();
    if (!window) return;
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace frame
