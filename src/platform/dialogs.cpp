#include "platform/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPageLayout>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QThread>
#include <QTranslator>
#include <memory>

namespace platform {

namespace {
DialogSeam* installed = nullptr;
QString programTitle = QStringLiteral("custo-orcado");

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
}  // namespace

DialogSeam& dialogs() {
    static QtDialogs real;
    return installed ? *installed : real;
}

void setDialogSeam(DialogSeam* seam) { installed = seam; }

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
    QWidget* top = window->window();
    if (!top->isVisible() || QApplication::activeWindow() == top) return;
    const QPointer<QWidget> guard(top);
    top->activateWindow();
    QElapsedTimer waited;
    waited.start();
    while (guard && guard->isVisible() && QApplication::activeWindow() != guard &&
           waited.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QThread::msleep(2);
    }
}

void setApplicationTitle(const QString& title) { programTitle = title; }
const QString& applicationTitle() { return programTitle; }

MsgAnswer showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                      std::optional<MsgAnswer> defaultButton) {
    return dialogs().message({text, title, buttons, icon, defaultButton});
}

MsgAnswer QtDialogs::message(const MessageRequest& r) {
    // The program ends lines with a lone carriage return; Qt breaks lines on "\n".
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\n\r"), QLatin1String("\n"))
        .replace(u'\r', u'\n');
    const QPointer<QWidget> from = QApplication::activeWindow();
    QMessageBox box(iconOf(r.icon), r.title.isEmpty() ? programTitle : r.title, text,
                    buttonsOf(r.buttons), from);
    if (r.defaultButton) box.setDefaultButton(toQt(*r.defaultButton));
    const MsgAnswer answer = fromQt(box.exec());
    box.hide();
    awaitActivation(from);
    return answer;
}

std::optional<QString> QtDialogs::openFile(const FileRequest& r) {
    QString selected = r.selectedFilter;
    QString start = r.directory;
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + u'/' + r.fileName;
    const QPointer<QWidget> from = QApplication::activeWindow();
    const QString f = QFileDialog::getOpenFileName(from, r.title, start, r.filter, &selected);
    awaitActivation(from);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

std::optional<QString> QtDialogs::saveFile(const FileRequest& r) {
    QString selected = r.selectedFilter;
    QString start = r.directory;
    if (!r.fileName.isEmpty()) start = start.isEmpty() ? r.fileName : start + u'/' + r.fileName;
    // QFileDialog asks before overwriting an existing file.
    const QPointer<QWidget> from = QApplication::activeWindow();
    const QString f = QFileDialog::getSaveFileName(from, r.title, start, r.filter, &selected);
    awaitActivation(from);
    if (f.isEmpty()) return std::nullopt;
    return f;
}

bool QtDialogs::printSetup(PrintSetup& setup) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setCopyCount(setup.copies);
    printer.setPageOrientation(setup.orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                           : QPageLayout::Portrait);
    if (!setup.printerName.isEmpty()) printer.setPrinterName(setup.printerName);
    if (setup.paper.isValid()) printer.setPageSize(setup.paper);
    const QPointer<QWidget> from = QApplication::activeWindow();
    QPrintDialog dlg(&printer, from);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    dlg.hide();
    awaitActivation(from);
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
