/*
 * Lets the user browse to an ".ini" connection file, load it into four boxes and write it back.
 * folder_ feeds both lists; a double-click on a file sets file_, fills the boxes and enables
 * "&Altera", which checks the boxes, writes to file_ and is disabled again. written_ keeps the box
 * texts as last read or written, and comparing it with the boxes tells whether closing or loading
 * another file would lose typing. A failed read or write goes through fail, which closes the
 * window without a question and emits programMustEnd.
 */
#include "frame/config_window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/connection_file.h"
#include "common/services/errors.h"
#include "frame/screen.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/system.h"

namespace frame {

namespace {

// Device, path and file failures, numbered as the runtime numbers them.
constexpr int kPathNotFound = platform::PathNotFound;

bool isBlank(const QLineEdit* box) { return box->text().trimmed().isEmpty(); }

// The separator box takes one typed character, as its design asks; a longer value
// read from a file is still shown and written back whole, which a length limit on
// the box would cut.
constexpr int kSeparatorTypedLength = 1;

// Works out how long the text would be after the key: what is there, less the selection it
// replaces, plus what comes in. With a limit of 1, a box holding "," refuses "." (1 - 0 + 1 = 2)
// but takes it when the comma is selected (1 - 1 + 1 = 1). A paste counts the whole clipboard
// text.
bool typingExceeds(const QLineEdit* box, const QKeyEvent* key, int limit) {
    const bool paste = key->matches(QKeySequence::Paste);
    const QString typed = paste ? platform::clipboardText() : key->text();
    // Arrows give no text and Backspace an unprintable character, so editing and moving keys are
    // let through even when the box is full.
    if (typed.isEmpty() || (!paste && !typed.front().isPrint())) return false;
    return box->text().size() - box->selectedText().size() + typed.size() > limit;
}

// What "&Altera" tells once the file is written.
QString writtenMessage(const QString& file) {
    return QStringLiteral("Arquivo de configurações gravado: ") + QDir::toNativeSeparators(file) +
           u'.';
}

}  // namespace

frmConfiguracao::frmConfiguracao(const QString& startFolder, QWidget* owner)
    : QDialog(owner), FieldHost(this, Variant::Dialog) {
    setObjectName(QStringLiteral("frmConfiguração"));
    // The window deletes itself once closed, so it has to live on the heap and a plain pointer
    // kept to it goes stale.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Configurações"));
    setModal(true);
    buildForm();

    rescaled_ = false;
    // No file is loaded yet, so file_ is empty and there is nothing to write to.
    cmdAltera_->setEnabled(false);
    cmdFim_->setEnabled(true);
    // Made absolute because fillFolderList finds the current folder by comparing this text with
    // the absolute paths it builds.
    folder_ = QDir(startFolder.isEmpty() ? QDir::currentPath() : startFolder).absolutePath();
    fillFolderList();
    fillFileList();
    // The empty boxes count as written, so a window in which nothing was typed closes without a
    // question.
    written_ = boxTexts();
}

QStringList frmConfiguracao::boxTexts() const {
    return {txtServidor_->text(), txtConexao_->text(), txtIndicativo_->text(), txtRotEsp_->text()};
}

bool frmConfiguracao::holdsUnwrittenTyping() const { return boxTexts() != written_; }

// The widget with the focus is noted before the message box takes the focus away, and gets it back
// unless the answer is yes. The QPointer turns null should that widget be destroyed while the
// question is open.
bool frmConfiguracao::mayLoseTyping(const QString& question) {
    if (!holdsUnwrittenTyping()) return true;
    // Where the user typed: the box he left for the button that asks ("Fim").
    const QPointer<QWidget> keys = keysAfterQuestion(QApplication::focusWidget());
    if (platform::showMessage(question, platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                              {}, platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        return true;
    keysBackAfterQuestion(keys);
    return false;
}

// Esc and QDialog's close event both arrive here, so this one question also covers the close() of
// onFimClick. When the user declines, the base class is not called and the window stays open.
void frmConfiguracao::reject() {
    if (!programCloses_ && !mayLoseTyping(common::UnwrittenTypingQuestion({windowTitle()}))) return;
    QDialog::reject();
}

// The flag has to be set before close(), which leads to reject(), where it is read.
void frmConfiguracao::closeUnasked() {
    programCloses_ = true;
    close();
}

// Creates the controls and wires their order, hints, Enter actions and signals. It runs before the
// rest of the constructor, which already uses the lists, boxes and buttons.
void frmConfiguracao::buildForm() {
    common::FormBuilder form(this);
    dirLocal_ = new QListWidget(this);
    dirLocal_->setObjectName(QStringLiteral("DirLocal"));
    form.place(dirLocal_, QStringLiteral("Localização do Arquivo de Configurações:"));
    fileLocal_ = new QListWidget(this);
    fileLocal_->setObjectName(QStringLiteral("FileLocal"));
    form.place(fileLocal_);
    form.row();
    txtServidor_ =
        form.text(QStringLiteral("txtServidor"), QStringLiteral("Servidor de Dados SQL"));
    txtConexao_ = form.text(QStringLiteral("txtConexão"), QStringLiteral("String de Conexão"));
    txtConexao_->setMinimumWidth(360);
    form.row();
    txtIndicativo_ =
        form.text(QStringLiteral("txtIndicativo"), QStringLiteral("Separador Decimal"));
    txtRotEsp_ = form.text(QStringLiteral("txtRotEsp"), QStringLiteral("Rotinas Específicas"));
    form.row();
    cmdAltera_ = form.button(QStringLiteral("cmdAltera"), QStringLiteral("&Altera"));
    cmdFim_ = form.button(QStringLiteral("cmdFim"), QStringLiteral("&Fim"));
    form.hint()->setMinimumHeight(fontMetrics().height() + 6);

    // No control is first in the order, so each box loses its trailing blanks on focus.
    const QList<QWidget*> order{dirLocal_,      fileLocal_, txtServidor_, txtConexao_,
                                txtIndicativo_, txtRotEsp_, cmdAltera_,   cmdFim_};
    for (int i = 0; i < order.size(); ++i) {
        // Counted from 1, so that the index 0 does not occur: dirLocal_ gets 1 and cmdFim_ gets 8.
        order[i]->setProperty("tabIndex", i + 1);
        if (i > 0) setTabOrder(order[i - 1], order[i]);
    }
    field(dirLocal_)
        .hint(QStringLiteral("Selecione o caminho onde se encontra o arq. de configurações."))
        .onEnter([this] { onDirLocalActivated(dirLocal_->currentItem()); });
    field(fileLocal_)
        .hint(QStringLiteral("Clique dua vezes para selecionar o arq. de configurações."));
    // Enter moves on from a filled box only; the last box hands over to "&Altera".
    const struct {
        QLineEdit* box;
        QLineEdit* next;
        const char* hint;
    } boxes[] = {
        {txtServidor_, txtConexao_, "Informe o Nome Comercial do Banco de Dados."},
        {txtConexao_, txtIndicativo_, "Informe o string de conexão para o Banco de Dados."},
        {txtIndicativo_, txtRotEsp_, "Informe o símbolo de separação decimal do Banco de Dados."},
    };
    for (const auto& b : boxes) {
        // box and next are captured by value, because the array they come from is gone by the time
        // Enter is pressed.
        field(b.box).hint(QString::fromUtf8(b.hint)).onEnter([box = b.box, next = b.next] {
            if (!isBlank(box)) next->setFocus();
        });
    }
    // This box may stay empty: it gets no blank test here, and ValidateConfig does not ask for it.
    field(txtRotEsp_)
        .hint(QStringLiteral("Informe o nome da Rotina Especifica, se usada."))
        .next(cmdAltera_);
    txtIndicativo_->installEventFilter(this);  // the typed length
    installKeyPreview();

    connect(dirLocal_, &QListWidget::itemDoubleClicked, this,
            &frmConfiguracao::onDirLocalActivated);
    connect(fileLocal_, &QListWidget::itemDoubleClicked, this,
            &frmConfiguracao::onFileLocalDoubleClick);
    connect(cmdAltera_, &QPushButton::clicked, this, &frmConfiguracao::onAlteraClick);
    connect(cmdFim_, &QPushButton::clicked, this, &frmConfiguracao::onFimClick);
}

bool frmConfiguracao::event(QEvent* event) {
    // The window is activated many times in its life. RescaleForm is tried at each activation
    // until it returns true, and not again after that.
    if (event->type() == QEvent::WindowActivate && !rescaled_)
        rescaled_ = common::RescaleForm(this);
    return QDialog::event(event);
}

// Returning true swallows the key before the box sees it. Text set by setText does not come
// through here, which is how a longer separator from a file can still be shown.
bool frmConfiguracao::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtIndicativo_ && event->type() == QEvent::KeyPress &&
        typingExceeds(txtIndicativo_, static_cast<QKeyEvent*>(event), kSeparatorTypedLength))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Lists.

void frmConfiguracao::fillFolderList() {
    dirLocal_->clear();
    // The path from the root down to the folder, then the folder's subfolders.
    QStringList chain;
    // Climbs from folder_ to the root, putting each parent in front, so /srv/app gives "/",
    // "/srv", "/srv/app". These are indented by 0, 2 and 4 blanks, and the subfolders of /srv/app
    // by 6. The climb also ends when a parent cannot be entered.
    for (QDir d(folder_);;) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& path : chain) {
        // A root has no file name, so its path is shown instead of an empty entry.
        const QString name = QDir(path).isRoot() ? path : QFileInfo(path).fileName();
        auto* item = new QListWidgetItem(QString(depth * 2, u' ') + name, dirLocal_);
        // The caption is indented and holds just the last part of the path, so the full path
        // travels with the item for onDirLocalActivated to read.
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
        // Compared without regard to case, so "APP.INI" is listed as well as "app.ini".
        if (file.fileName().endsWith(QStringLiteral(".ini"), Qt::CaseInsensitive))
            fileLocal_->addItem(file.fileName());
    }
}

void frmConfiguracao::onDirLocalActivated(QListWidgetItem* item) {
    // The item is null when Enter is pressed while the list has no current entry.
    if (item) onDirLocalChange(item->data(Qt::UserRole).toString());
}

void frmConfiguracao::onDirLocalChange(const QString& folder) {
    const QFileInfo info(folder);
    // The folder may have gone or been closed to the user since the list was filled. On Unix
    // systems a directory needs the execute permission to be entered, so being readable is not
    // enough.
    if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
        common::ShowError({kPathNotFound,
                           QStringLiteral("Caminho não encontrado: ") + folder,
                           QStringLiteral("custo-orcado"),
                           {}},
                          QStringLiteral("Dispositivo não esta pronto: ") + folder);
        // folder_ has not changed, so refilling puts the selection back on it; the file list still
        // belongs to it and is left alone.
        fillFolderList();
        return;
    }
    // Set before the two lists are filled, since both read folder_.
    folder_ = info.absoluteFilePath();
    fillFolderList();
    fillFileList();
}

void frmConfiguracao::onFileLocalDoubleClick(QListWidgetItem* item) {
    if (!item) return;
    // Another file's values take the place of those typed over once the user agreed.
    if (!mayLoseTyping(common::ReplacedTypingQuestion(windowTitle()))) return;
    // Set ahead of the read; if the read fails, fail closes the window.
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
    // Taken from the boxes and not from the values read, so that later comparisons set box text
    // against box text.
    written_ = boxTexts();
    cmdAltera_->setEnabled(true);
    cmdAltera_->setFocus();
}

// Tests the boxes in form order and stops at the first blank one, so the user sees one message at
// a time. Blanks alone count as empty.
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
    // The checks come before the write, so a value that is missing or cannot be stored leaves the
    // file untouched and the window open for correction.
    if (!ValidateConfig()) return;
    const common::ConnectionValues values{txtServidor_->text(), txtConexao_->text(),
                                          txtIndicativo_->text(), txtRotEsp_->text()};
    // A character the file cannot hold would come back as "?": the user corrects it.
    if (const auto bad = common::FirstUnstorableValue(values)) {
        platform::showMessage(common::UnstorableValueMessage(*bad), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
        // Pairs each key of the file with its box, so that the focus lands on the value that was
        // rejected.
        const std::pair<const QString&, QLineEdit*> boxes[] = {
            {common::kKeyDbKind, txtServidor_},
            {common::kKeyConnectString, txtConexao_},
            {common::kKeyDecimalSeparator, txtIndicativo_},
            {common::kKeySpecificRoutines, txtRotEsp_}};
        for (const auto& [key, box] : boxes)
            if (key == bad->key) box->setFocus();
        return;
    }
    // A file that has disappeared is thrown as a Failure to take the same road as a failed write:
    // message, window closed, programMustEnd.
    try {
        // The editor rewrites existing files only.
        if (!QFileInfo::exists(file_))
            throw platform::Failure({platform::FileNotFound,
                                     QStringLiteral("Arquivo não encontrado: ") + file_,
                                     QStringLiteral("custo-orcado"),
                                     {}});
        common::WriteConnectionFile(file_, values);
    } catch (const platform::Failure& f) {
        fail(f.error().description);
        return;
    }
    // What is on the screen now equals the file, so "&Fim" closes without asking.
    written_ = boxTexts();
    cmdAltera_->setEnabled(false);
    cmdFim_->setFocus();
    platform::showMessage(writtenMessage(file_), platform::MsgButtons::Ok,
                          platform::MsgIcon::Information);
}

void frmConfiguracao::onFimClick() { close(); }

// The signal comes after the close, which works because Qt carries out WA_DeleteOnClose through
// deleteLater: the object still exists when the signal is emitted.
void frmConfiguracao::fail(const QString& description) {
    platform::showMessage(description);
    closeUnasked();
    emit programMustEnd();
}

}  // namespace frame
