#include "frame/config_window.h"

#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/connection_file.h"
#include "common/errors.h"
#include "common/focus.h"
#include "frame/screen.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace frame {

namespace {

// Device, path and file failures, numbered as the runtime numbers them.
constexpr int kPathNotFound = platform::PathNotFound;
constexpr int kFileNotFound = platform::FileNotFound;

bool isWindowSwitch(const QFocusEvent* focus) {
    return focus->reason() == Qt::ActiveWindowFocusReason ||
           focus->reason() == Qt::PopupFocusReason;
}

bool isBlank(const QLineEdit* box) { return box->text().trimmed().isEmpty(); }

const char* const kHint = "hint";

// The separator box takes one typed character, as its design asks; a longer value
// read from a file is still shown and written back whole, which a length limit on
// the box would cut.
constexpr int kSeparatorTypedLength = 1;

bool typingExceeds(const QLineEdit* box, const QKeyEvent* key, int limit) {
    const bool paste = key->matches(QKeySequence::Paste);
    const QString typed = paste ? platform::clipboardText() : key->text();
    if (typed.isEmpty() || (!paste && !typed.front().isPrint())) return false;
    return box->text().size() - box->selectedText().size() + typed.size() > limit;
}

}  // namespace

frmConfiguracao::frmConfiguracao(const QString& startFolder, QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmConfiguração"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Configurações"));
    setModal(true);
    buildForm();

    rescaled_ = false;
    cmdAltera_->setEnabled(false);
    cmdFim_->setEnabled(true);
    folder_ = QDir(startFolder.isEmpty() ? QDir::currentPath() : startFolder).absolutePath();
    fillFolderList();
    fillFileList();
}

void frmConfiguracao::buildForm() {
    dirLocal_ = new QListWidget(this);
    dirLocal_->setObjectName(QStringLiteral("DirLocal"));
    dirLocal_->setProperty(
        kHint, QStringLiteral("Selecione o caminho onde se encontra o arq. de configurações."));
    fileLocal_ = new QListWidget(this);
    fileLocal_->setObjectName(QStringLiteral("FileLocal"));
    fileLocal_->setProperty(
        kHint, QStringLiteral("Clique dua vezes para selecionar o arq. de configurações."));

    auto box = [this](const char* name, const QString& hint) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromUtf8(name));
        edit->setProperty(kHint, hint);
        return edit;
    };
    txtServidor_ =
        box("txtServidor", QStringLiteral("Informe o Nome Comercial do Banco de Dados."));
    txtConexao_ =
        box("txtConexão", QStringLiteral("Informe o string de conexão para o Banco de Dados."));
    txtIndicativo_ =
        box("txtIndicativo",
            QStringLiteral("Informe o símbolo de separação decimal do Banco de Dados."));
    txtRotEsp_ = box("txtRotEsp", QStringLiteral("Informe o nome da Rotina Especifica, se usada."));

    cmdAltera_ = new QPushButton(QStringLiteral("&Altera"), this);
    cmdAltera_->setObjectName(QStringLiteral("cmdAltera"));
    cmdFim_ = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim_->setObjectName(QStringLiteral("cmdFim"));
    // Enter belongs to the boxes and lists here, not to a default button; on a
    // focused button it presses that button.
    for (QPushButton* b : {cmdAltera_, cmdFim_}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    lblComentario_ = new QLabel(this);
    lblComentario_->setObjectName(QStringLiteral("lblComentário"));
    lblComentario_->setFrameShape(QFrame::Box);
    lblComentario_->setMinimumHeight(lblComentario_->fontMetrics().height() + 6);

    auto* lists = new QHBoxLayout;
    lists->addWidget(dirLocal_);
    lists->addWidget(fileLocal_);

    auto* boxes = new QGridLayout;
    const QList<std::pair<QString, QLineEdit*>> rows{
        {QStringLiteral("Servidor de Dados SQL"), txtServidor_},
        {QStringLiteral("String de Conexão"), txtConexao_},
        {QStringLiteral("Separador Decimal"), txtIndicativo_},
        {QStringLiteral("Rotinas Específicas"), txtRotEsp_},
    };
    for (int i = 0; i < rows.size(); ++i) {
        boxes->addWidget(new QLabel(rows[i].first, this), i, 0);
        boxes->addWidget(rows[i].second, i, 1);
    }
    txtConexao_->setMinimumWidth(360);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAltera_);
    buttons->addWidget(cmdFim_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Localização do Arquivo de Configurações:"), this));
    layout->addLayout(lists);
    layout->addWidget(new QLabel(QStringLiteral("Configuração "), this));
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->addWidget(lblComentario_);

    // No box is first in the order, so each loses its trailing blanks on focus.
    const QList<QWidget*> order{dirLocal_,      fileLocal_, txtServidor_, txtConexao_,
                                txtIndicativo_, txtRotEsp_, cmdAltera_,   cmdFim_};
    for (int i = 0; i < order.size(); ++i) {
        order[i]->setProperty("tabIndex", i + 1);
        order[i]->installEventFilter(this);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }

    connect(dirLocal_, &QListWidget::itemDoubleClicked, this,
            &frmConfiguracao::onDirLocalActivated);
    connect(fileLocal_, &QListWidget::itemDoubleClicked, this,
            &frmConfiguracao::onFileLocalDoubleClick);
    connect(cmdAltera_, &QPushButton::clicked, this, &frmConfiguracao::onAlteraClick);
    connect(cmdFim_, &QPushButton::clicked, this, &frmConfiguracao::onFimClick);
    platform::enterClicksFocusedButton(this);
}

bool frmConfiguracao::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !rescaled_) rescaled_ = RescaleForm(this);
    return QDialog::event(event);
}

bool frmConfiguracao::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::FocusIn:
            if (isWindowSwitch(static_cast<QFocusEvent*>(event)) && watched == lastFocus_) break;
            lastFocus_ = watched;
            onControlGotFocus(control);
            break;
        case QEvent::FocusOut:
            if (!isWindowSwitch(static_cast<QFocusEvent*>(event))) onControlLostFocus(control);
            break;
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (watched == txtIndicativo_ &&
                typingExceeds(txtIndicativo_, key, kSeparatorTypedLength))
                return true;
            if (!platform::isEnterKey(key)) break;
            if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
                onBoxEnter(edit);
                return true;
            }
            if (watched == dirLocal_) {
                onDirLocalActivated(dirLocal_->currentItem());
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// Lists.

void frmConfiguracao::fillFolderList() {
    dirLocal_->clear();
    // The path from the root down to the folder, then the folder's subfolders.
    QStringList chain;
    for (QDir d(folder_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, dirLocal_);
        item->setData(Qt::UserRole, path);
        if (path == folder_) dirLocal_->setCurrentItem(item);
        ++depth;
    }
    const QFileInfoList subfolders = QDir(folder_).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                                 QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& sub : subfolders) {
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + sub.fileName(), dirLocal_);
        item->setData(Qt::UserRole, sub.absoluteFilePath());
    }
}

void frmConfiguracao::fillFileList() {
    fileLocal_->clear();
    const QFileInfoList files =
        QDir(folder_).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (file.fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
            fileLocal_->addItem(file.fileName());
    }
}

void frmConfiguracao::onDirLocalActivated(QListWidgetItem* item) {
    if (item) onDirLocalChange(item->data(Qt::UserRole).toString());
}

void frmConfiguracao::onDirLocalChange(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        common::ShowError({kPathNotFound,
                           QStringLiteral("Caminho não encontrado: ") + folder,
                           QStringLiteral("custo-orcado"),
                           {}},
                          QStringLiteral("Dispositivo não esta pronto: ") + folder);
        fillFolderList();
        return;
    }
    folder_ = info.absoluteFilePath();
    fillFolderList();
    fillFileList();
}

void frmConfiguracao::onFileLocalDoubleClick(QListWidgetItem* item) {
    if (!item) return;
    file_ = QDir(folder_).filePath(item->text());
    common::ConnectionValues values;
    try {
        values = common::ReadConnectionValues(file_);
    } catch (const platform::Failure& f) {
        fail(f.error().description);
        return;
    }
    // Every box follows the file, so a key it lacks does not keep another file's value.
    txtServidor_->setText(values.dbKind);
    txtConexao_->setText(values.connectString);
    txtIndicativo_->setText(values.decimalSeparator);
    txtRotEsp_->setText(values.specificRoutines);
    cmdAltera_->setEnabled(true);
    cmdAltera_->setFocus();
}

// Boxes and focus.

void frmConfiguracao::onControlGotFocus(QWidget* control) {
    common::MarkFocus(this, control, control->property(kHint).toString());
}

void frmConfiguracao::onControlLostFocus(QWidget* control) { common::UnmarkFocus(control); }

void frmConfiguracao::onBoxEnter(QLineEdit* box) {
    if (box == txtRotEsp_) {
        cmdAltera_->setFocus();
        return;
    }
    if (isBlank(box)) return;
    if (box == txtServidor_) txtConexao_->setFocus();
    if (box == txtConexao_) txtIndicativo_->setFocus();
    if (box == txtIndicativo_) txtRotEsp_->setFocus();
}

bool frmConfiguracao::ValidateConfig() {
    const struct {
        QLineEdit* box;
        const char* message;
    } checks[] = {
        {txtServidor_, "Informe o Nome Comercial do Banco de Dados."},
        {txtConexao_, "Informe o string de conexão para o Banco de Dados"},
        {txtIndicativo_, "Informe o símbolo de separação decimal do Banco de Dados."},
    };
    for (const auto& check : checks) {
        if (isBlank(check.box)) {
            platform::showMessage(QString::fromUtf8(check.message), platform::MsgButtons::Ok);
            check.box->setFocus();
            return false;
        }
    }
    return true;
}

// Buttons.

void frmConfiguracao::onAlteraClick() {
    if (!ValidateConfig()) return;
    const common::ConnectionValues values{txtServidor_->text(), txtConexao_->text(),
                                          txtIndicativo_->text(), txtRotEsp_->text()};
    // A character the file cannot hold would come back as "?": the user corrects it.
    if (const auto bad = common::FirstUnstorableValue(values)) {
        platform::showMessage(common::UnstorableValueMessage(*bad), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
        const std::pair<const QString&, QLineEdit*> boxes[] = {
            {common::kKeyDbKind, txtServidor_},
            {common::kKeyConnectString, txtConexao_},
            {common::kKeyDecimalSeparator, txtIndicativo_},
            {common::kKeySpecificRoutines, txtRotEsp_}};
        for (const auto& [key, box] : boxes)
            if (key == bad->key) box->setFocus();
        return;
    }
    try {
        // The editor rewrites existing files only.
        if (!QFileInfo::exists(file_))
            throw platform::Failure({kFileNotFound,
                                     QStringLiteral("Arquivo não encontrado: ") + file_,
                                     QStringLiteral("custo-orcado"),
                                     {}});
        common::WriteConnectionFile(file_, values);
    } catch (const platform::Failure& f) {
        fail(f.error().description);
        return;
    }
    cmdAltera_->setEnabled(false);
    cmdFim_->setFocus();
}

void frmConfiguracao::onFimClick() { close(); }

void frmConfiguracao::fail(const QString& description) {
    platform::showMessage(description);
    close();
    emit programMustEnd();
}

}  // namespace frame
