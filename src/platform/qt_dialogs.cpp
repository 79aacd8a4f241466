// The dialogs on Qt widgets, linked into every program that links custo_platform as an
// object file of its own (custo_platform_dialogs), so that they are the dialogs of the
// program without it asking: the widget-free libraries show their boxes through the
// seam alone.
#include "platform/qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpacerItem>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <memory>
#include <utility>

#include "platform/files.h"
#include "platform/system.h"

namespace platform {

namespace {

// Where the user is as a dialog of the program's comes up over his window: the window in
// front (the main window, or a modal window of the program's own) and the window of its
// area he is in. Back from the dialog, those are in front and active again, the keys
// where they were, and no other window comes to the front. An action under way leaves
// the keys nowhere while its buttons are off (a question it asks, what it tells as it
// ends); the activation handed back after the dialog would give them to the first
// control of the main window, in whatever window of its area that stands, entering it
// and bringing that window to the front. While the dialog is up they are held by the
// area itself, which brings none forward, and nowhere again once it is gone: the
// action places them as it ends.
class WhereTheUserIs {
  public:
    WhereTheUserIs() : top_(QApplication::activeWindow()) {
        if (!top_) return;
        auto* area = top_->findChild<QMdiArea*>();
        QWidget* keys = QApplication::focusWidget();
        for (QWidget* w = keys; w && !in_; w = w->parentWidget())
            in_ = qobject_cast<QMdiSubWindow*>(w);
        if (!in_ && area) in_ = area->activeSubWindow();
        if (!keys && in_ && area && area->isEnabled()) {
            area->setFocus(Qt::OtherFocusReason);
            held_ = area;
        }
    }
    WhereTheUserIs(const WhereTheUserIs&) = delete;
    WhereTheUserIs& operator=(const WhereTheUserIs&) = delete;

    // The window the dialog comes from: its owner.
    QWidget* window() const { return top_; }

    // The dialog gone: the window active again, the one of its area in front.
    void back() {
        awaitActivation(top_);
        if (held_ && held_->window()->focusWidget() == held_) held_->clearFocus();
        QMdiArea* area = in_ ? in_->mdiArea() : nullptr;
        if (area && in_->isVisible() && in_->isEnabled() && area->activeSubWindow() != in_)
            area->setActiveSubWindow(in_);
    }

  private:
    QPointer<QWidget> top_;
    QPointer<QMdiSubWindow> in_;
    QPointer<QWidget> held_;
};

// A box of the program's over the window it speaks for, kept there while it is up: the
// window manager may raise or activate that window in between (a click on it, a focus
// rule, a window of its own that closed), and the box would then be hidden behind it, the
// keys typed for it lost or taken by nothing the user sees. Any other window of the
// program's that comes up or is activated while the box is the modal window in front
// brings the box over it again, and activated the box takes the keys back.
class KeptInFront : public QObject {
  public:
    explicit KeptInFront(QWidget* box) : box_(box) { qApp->installEventFilter(this); }
    ~KeptInFront() override { qApp->removeEventFilter(this); }
    KeptInFront(const KeptInFront&) = delete;
    KeptInFront& operator=(const KeptInFront&) = delete;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::WindowActivate && type != QEvent::Expose) return false;
        if (!box_ || !box_->isVisible() || QApplication::activeModalWidget() != box_) return false;
        QWindow* other = nullptr;
        if (type == QEvent::WindowActivate) {
            auto* w = qobject_cast<QWidget*>(watched);
            if (!w || !w->isWindow()) return false;
            other = w->windowHandle();
        } else {
            other = qobject_cast<QWindow*>(watched);
        }
        if (!other || !box_->windowHandle() || ownedByBox(other)) return false;
        activate_ = activate_ || type == QEvent::WindowActivate;
        if (!pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] { bringBack(); });
        }
        return false;
    }

  private:
    // The box's own window, or one it opened (a list of its own).
    bool ownedByBox(const QWindow* window) const {
        for (const QWindow* w = window; w; w = w->transientParent())
            if (w == box_->windowHandle()) return true;
        return false;
    }
    void bringBack() {
        pending_ = false;
        const bool activate = std::exchange(activate_, false);
        if (!box_ || !box_->isVisible()) return;
        box_->raise();
        if (activate && QApplication::activeWindow() != box_) box_->activateWindow();
    }

    QPointer<QWidget> box_;
    bool pending_ = false;
    bool activate_ = false;
};

QMessageBox::StandardButton toQt(MsgAnswer a) {
    switch (a) {
        case MsgAnswer::Ok:
            return QMessageBox::Ok;
        case MsgAnswer::Cancel:
            return QMessageBox::Cancel;
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::No:
            return QMessageBox::No;
        case MsgAnswer::Retry:
            return QMessageBox::Retry;
        case MsgAnswer::Abort:
            return QMessageBox::Abort;
        case MsgAnswer::Ignore:
            return QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

MsgAnswer fromQt(int b) {
    switch (b) {
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Retry:
            return MsgAnswer::Retry;
        case QMessageBox::Abort:
            return MsgAnswer::Abort;
        case QMessageBox::Ignore:
            return MsgAnswer::Ignore;
        default:
            return MsgAnswer::Ok;
    }
}

QMessageBox::StandardButtons buttonsOf(MsgButtons b) {
    switch (b) {
        case MsgButtons::Ok:
            return QMessageBox::Ok;
        case MsgButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MsgButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        case MsgButtons::RetryCancel:
            return QMessageBox::Retry | QMessageBox::Cancel;
        case MsgButtons::AbortRetryIgnore:
            return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon iconOf(MsgIcon i) {
    switch (i) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}
void keepTitleWhole(QMessageBox& box) {
    // A short message makes a narrow box, whose title bar cuts the program's name: the
    // box is made as wide as its title with room for the title bar's buttons.
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
                          .horizontalAdvance(box.windowTitle());
    const int width = title + 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 40;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// The kind of a dialog's entry as the list shows it, from its name alone.
QString kindOf(const QFileInfo& info) {
    if (info.isDir()) return QStringLiteral("Pasta");
    if (info.suffix().isEmpty()) return QStringLiteral("Arquivo");
    return QStringLiteral("Arquivo ") + info.suffix();
}

// The icons and kinds of the dialogs' entries, decided without opening any file. Qt's
// own provider reads a file whose name does not settle its type, to guess it from its
// first bytes; closing that read would drop every lock the program holds on the file,
// and the SQLite database is in one of the folders the dialogs show.
class IconsByName : public QFileIconProvider {
  public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isRoot()) return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }
    QString type(const QFileInfo& info) const override { return kindOf(info); }
};

// The file dialogs' list in Portuguese whatever the workstation's language: the
// captions, the kind of each entry and the dates as the program writes them.
class PortugueseFileList : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case 2:
                return kindOf(files->fileInfo(source));
            case 3:
                return regionalLocale().toString(files->lastModified(source),
                                                 QStringLiteral("dd/MM/yyyy HH:mm"));
            default:
                return QIdentityProxyModel::data(index, role);
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const char16_t* const captions[] = {u"Nome", u"Tamanho", u"Tipo",
                                                   u"Data de Modificação"};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 4)
            return QString::fromUtf16(captions[section]);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

std::optional<QString> chooseFile(const FileRequest& r, QFileDialog::AcceptMode mode) {
    QString start = r.directory;
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + u'/' + r.fileName;
    WhereTheUserIs from;
    // Qt's own dialog, which takes the list above; in Portuguese with the program's
    // regional settings. Its icons are set before the events that fill its list run,
    // which is when the list asks for them; they outlive the dialog.
    IconsByName icons;
    QFileDialog dialog(from.window(), r.title, QString(), r.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setLocale(regionalLocale());
    dialog.setProxyModel(new PortugueseFileList(&dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    // The list of names first: choosing one rewrites the extension of the name in the
    // box to its own (a "*.*" even), and the name given keeps the one it has.
    if (!r.selectedFilter.isEmpty()) dialog.selectNameFilter(r.selectedFilter);
    if (const QFileInfo at(start); !start.isEmpty() && !at.isDir()) {
        dialog.setDirectory(at.path());
        dialog.selectFile(at.fileName());
    } else if (!start.isEmpty()) {
        dialog.setDirectory(start);
    }
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    const QString f = chosen ? dialog.selectedFiles().constFirst() : QString();
    from.back();
    if (f.isEmpty()) return std::nullopt;
    return f;
}

// Qt's print dialog lists the folders of its file name's box, which suggests names as
// they are typed, and has a button that opens Qt's own file dialog: both are set to
// read no file (the same icons, and the program's dialog for the button).
void keepFilesUnread(QPrintDialog& dialog, IconsByName& icons) {
    for (auto* files : dialog.findChildren<QFileSystemModel*>()) files->setIconProvider(&icons);
    auto* browse = dialog.findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
    if (!browse) return;
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    if (!name || !printers) {
        browse->setEnabled(false);
        return;
    }
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [name, printers] {
        FileRequest request;
        request.title = QStringLiteral("Imprimir em Arquivo");
        request.fileName = name->text();
        request.filter = QStringLiteral("Arquivos PDF (*.pdf);;Todos os Arquivos (*.*)");
        const std::optional<QString> chosen = chooseFile(request, QFileDialog::AcceptSave);
        if (!chosen) return;
        name->setText(*chosen);
        // The file "printer", named as the dialog names it.
        const int toFile =
            printers->findText(QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
        if (toFile >= 0) printers->setCurrentIndex(toFile);
    });
}

// Qt's print dialog tries its output file before it accepts: it opens the file to see
// that it can be written, and holds it open while it asks whether to overwrite it.
// Closing that descriptor of the database or of a file kept beside it drops every lock
// the program holds on them, and another client takes the files for its own. It would
// also take a relative name from the program's folder for its test and question, and
// from the home folder for the file it writes. The dialog's button is taken over: the
// name is made whole first, from the program's folder, and put back in the box, so that
// the check, Qt's question and the file written are the one file; a name of the open
// database or of a file kept beside it (isOpenDatabaseFile) is then refused, as the
// export refuses it, before anything opens it, and the dialog stays open for another
// name; any other name goes on to Qt's own test and question. Where the dialog is not
// made as expected, it prints to no file at all.
void refuseDatabaseAsOutput(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !name) {
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        return;
    }
    QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dialog, nullptr);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, name] {
        if (name->isEnabled() && !name->text().isEmpty()) {
            const QString target = QFileInfo(name->text()).absoluteFilePath();
            if (target != name->text()) name->setText(target);
            if (isOpenDatabaseFile(target)) {
                showMessage(fileWriteFailureText(target, openDatabaseFileReason()), MsgButtons::Ok,
                            MsgIcon::Warning);
                name->setFocus();
                name->selectAll();
                return;
            }
        }
        if (!QMetaObject::invokeMethod(&dialog, "_q_checkFields")) dialog.accept();
    });
}

}  // namespace

namespace {
QtDialogs desktopDialogs;
const bool desktopDialogsSet = (setDesktopDialogs(&desktopDialogs), true);
}  // namespace

bool installQtTranslations() {
    // Once per application; the translator lives as long as it does.
    static QTranslator* installed = nullptr;
    if (installed) return true;
    auto translator = std::make_unique<QTranslator>(qApp);
    if (!translator->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    if (!QCoreApplication::installTranslator(translator.get())) return false;
    installed = translator.release();
    return true;
}

void awaitActivation(QWidget* window, int milliseconds) {
    if (!window) return;
    // A list the dialog left open (the names its name box suggests, when Enter confirmed
    // one while it showed) makes Qt pass over the activation the window system hands
    // back: the program would be left without an active window, whose controls take the
    // focus without being told, until the user activates it anew. The dialog is gone:
    // what it left open goes too.
    for (int left = 8; left > 0 && QApplication::activePopupWidget(); --left)
        QApplication::activePopupWidget()->close();
    QWidget* top = window->window();
    if (!top->isVisible() || QApplication::activeWindow() == top) return;
    const QPointer<QWidget> guard(top);
    top->activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (guard && guard->isVisible() && QApplication::activeWindow() != guard &&
           waited.elapsed() < milliseconds) {
        // Handed back already while the list was open: no other activation comes.
        if (QGuiApplication::focusWindow() &&
            QGuiApplication::focusWindow() == guard->windowHandle() &&
            !QApplication::activeModalWidget()) {
            QApplication::setActiveWindow(guard);
            break;
        }
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
}

int runModal(QDialog& dialog) {
    WhereTheUserIs from;
    const KeptInFront front(&dialog);
    const int result = dialog.exec();
    dialog.hide();
    from.back();
    return result;
}

namespace {

// Watches a window of its own shown without waiting for it: hidden by the program (not
// minimised by the window system) and still hidden once that is over (not laid out
// anew), or gone, it has closed, and the window it was opened over is made active again.
class ActivationGivenBack : public QObject {
  public:
    ActivationGivenBack(QWidget* window, QWidget* opener) : QObject(window), opener_(opener) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && !event->spontaneous() && watched == parent())
            QTimer::singleShot(
                0, qApp,
                [window = QPointer<QWidget>(qobject_cast<QWidget*>(watched)), opener = opener_] {
                    if (!window || !window->isVisible()) awaitActivation(opener);
                });
        return false;
    }

  private:
    QPointer<QWidget> opener_;
};

}  // namespace

void ActiveAgainOnClose(QWidget* window, QWidget* opener) {
    QWidget* over = opener ? opener->window() : QApplication::activeWindow();
    if (!window || !over || over == window) return;
    window->installEventFilter(new ActivationGivenBack(window, over));
}

MsgAnswer QtDialogs::message(const MessageRequest& r) {
    // The program ends lines with a lone carriage return; Qt breaks lines on "\n".
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\n\r"), QLatin1String("\n"))
        .replace(u'\r', u'\n');
    WhereTheUserIs from;
    QMessageBox box(iconOf(r.icon), r.title.isEmpty() ? applicationTitle() : r.title, text,
                    buttonsOf(r.buttons), from.window());
    if (r.defaultButton) box.setDefaultButton(toQt(*r.defaultButton));
    keepTitleWhole(box);
    const KeptInFront front(&box);
    const MsgAnswer answer = fromQt(box.exec());
    box.hide();
    from.back();
    return answer;
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r) {
    return chooseFile(r, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    // The dialog asks before overwriting an existing file.
    return chooseFile(r, QFileDialog::AcceptSave);
}

bool QtDialogs::printSetup(PrintSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(setup.copies);
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    if (!setup.printerName.isEmpty()) printer.setPrinterName(setup.printerName);
    if (setup.paper.isValid()) printer.setPageSize(setup.paper);
    WhereTheUserIs from;
    IconsByName icons;  // set before its lists fill in, and outliving it
    QPrintDialog dlg(&printer, from.window());
    keepFilesUnread(dlg, icons);
    refuseDatabaseAsOutput(dlg);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    dlg.hide();
    from.back();
    if (!accepted) return false;
    setup.copies = printer.copyCount();
    setup.orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                            ? Orientation::Landscape
                            : Orientation::Portrait;
    setup.paper = printer.pageLayout().pageSize();
    setup.toFile = printer.outputFormat() == QPrinter::PdfFormat;
    setup.fileName = printer.outputFileName();
    setup.printerName = printer.printerName();
    return true;
}

}  // namespace platform
