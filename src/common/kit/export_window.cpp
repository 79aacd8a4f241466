#include "common/kit/export_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/grid_export.h"
#include "common/kit/result_grid.h"
#include "common/kit/screen_scale.h"
#include "common/kit/window_service.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "platform/widget_helpers.h"

namespace common {

namespace {

QPointer<frmTabExpGrid>& openWindow() {
    static QPointer<frmTabExpGrid> window;
    return window;
}

const QString HintArqLog = QStringLiteral(
    "Clique duas vezes informar nome e local do arquivo onde deverá ser gerada a informação.");
const QString HintDelimitador = QStringLiteral("Informe o simbolo delimitador ser usado.");
const QString HintIncluir = QStringLiteral("Gera Arquivo da Consulta conforme parâmetro informado");
const QString HintFim = QStringLiteral("Terminar a execução do programa");

const QString SourceClosedMessage =
    QStringLiteral("A janela da consulta foi fechada. Não há dados para gerar arquivo");

const QString AllFiles = QStringLiteral("Todos os Arquivos (*.*)");
const QString TextFiles = QStringLiteral("Arquivos Texto (*.txt)");
const QString DataFiles = QStringLiteral("Arquivos de Troca de Dados (*.csv)");

// Why the export does not write to `name`, whether typed or chosen: no name, a folder,
// the database or a file kept beside it, or a name, links followed, that no box takes.
std::optional<QString> targetRefusal(const QString& name) {
    if (std::optional<QString> refused = platform::refusedWriteTarget(name)) return refused;
    return RefusedTargetName(name);
}

// The list of the file dialog that shows files like `name`: of its extension, or every
// file for another; the text files for no name yet.
QString filterFor(const QString& name) {
    if (name.trimmed().isEmpty()) return TextFiles;
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) return TextFiles;
    if (suffix.compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0) return DataFiles;
    return AllFiles;
}

}  // namespace

frmTabExpGrid* frmTabExpGrid::instance() { return openWindow(); }

frmTabExpGrid* frmTabExpGrid::load(QWidget* source) {
    if (frmTabExpGrid* open = openWindow()) {
        // The window it exported from is gone: the export follows the new one.
        if (!open->source_) open->source_ = source;
        // Closed, it gives the keys back to the window that brought it in front.
        windowService().broughtBy(open, source);
        QWidget* frame = open->parentWidget() ? open->parentWidget() : open;
        frame->raise();
        frame->activateWindow();
        return open;
    }
    auto* window = new frmTabExpGrid(source);
    openWindow() = window;

    windowService().addChild(source, window,
                             Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window->placeOnScreen();
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    frame->show();
    frame->activateWindow();
    window->RegisterActiveForm();
    window->txtArqLog->setFocus();
    return window;
}

frmTabExpGrid::frmTabExpGrid(QWidget* source)
    : ChildWindow(QStringLiteral("frmTabExpGrid"), 0), source_(source) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    FormBuilder form(this);
    txtArqLog = form.text(QStringLiteral("txtArqLog"), QStringLiteral("Nome do Arquivo"));
    QPalette grey = txtArqLog->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtArqLog->setPalette(grey);
    txtArqLog->installEventFilter(this);  // its double-click chooses the file
    form.row();
    chkSemAcento = form.check(QStringLiteral("chkSemAcento"), QStringLiteral("Texto sem acentos"));
    chkDelimitar = form.check(QStringLiteral("chkDelimitar"), QStringLiteral("Campos delimitados"));
    txtDelimitador = form.text(QStringLiteral("txtDelimitador"), QStringLiteral("Delimitador"), 1);
    txtDelimitador->setFixedWidth(txtDelimitador->fontMetrics().horizontalAdvance(u'W') * 3);
    form.buttons(IncludeButton | ClearButton | EndButton);
    cmdIncluir->setText(QStringLiteral("&Gera Arquivo"));
    cmdIncluir->setEnabled(false);
    // The name may be typed or edited, and is used as it stands.
    connect(txtArqLog, &QLineEdit::textChanged, this, &frmTabExpGrid::nameChanged);
    form.hint();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(8265 / platform::TwipsPerPixel);

    // The file name's Enter chooses the file and leaves the focus on "&Gera Arquivo"
    // for the next Enter.
    nameField_ = &field(txtArqLog).hint(HintArqLog).onEnter([this] {
        chooseFile();
        advance({cmdIncluir, txtArqLog});
    });
    field(txtDelimitador)
        .hint(HintDelimitador)
        .check(&frmTabExpGrid::checkDelimiter)
        .next({cmdIncluir, txtArqLog});
    field(cmdIncluir).hint(HintIncluir);
    field(cmdFim).hint(HintFim);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmTabExpGrid::onIncluir);

    setCaption(QStringLiteral("Gera Arquivo da Consulta - ") + ctx().userMatricula.trimmed() +
               QStringLiteral(" (") + ctx().companyName.trimmed().left(15) +
               QStringLiteral(") - ") +
               ServerNow().toString(platform::shortDateFormat() + QStringLiteral(" HH:mm:ss")));
    RescaleOnLoad(this);
}

void frmTabExpGrid::placeOnScreen() {
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->adjustSize();
    const int offset = std::max(0, (platform::screenSize().height() - frame->height()) / 6);
    frame->move(offset, offset);
}

bool frmTabExpGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtArqLog && event->type() == QEvent::MouseButtonDblClick) {
        chooseFile();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmTabExpGrid::resetControls() {
    // A new file must be chosen before the next export.
    cmdIncluir->setEnabled(false);
}

void frmTabExpGrid::nameChanged() {
    const QString name = txtArqLog->text();
    txtArqLog->setToolTip(name.trimmed().isEmpty() ? QString()
                                                   : QFileInfo(name).absoluteFilePath());
    const std::optional<QString> refused = targetRefusal(name);
    cmdIncluir->setEnabled(!refused);
    // A name typed, pasted or dropped that no file may be written to (the database, a file
    // kept beside it, a folder) is told as a chosen one is, while it stands in the box:
    // the line says why "Gera Arquivo" stays off, where it says how to choose a name. The
    // name stands in the box above (its tool tip the whole path): the line gives the
    // reason, whole, however long the name.
    const QString hint =
        refused && !name.trimmed().isEmpty() ? RefusedTargetHint(*refused) : HintArqLog;
    if (!nameField_) return;
    nameField_->hint(hint);
    if (focusWidget() == txtArqLog) ShowHint(this, hint);
}

void frmTabExpGrid::chooseFile() {
    // The dialog starts on the name in the box, as typed, in the list of its extension.
    platform::FileRequest request;
    request.fileName = txtArqLog->text();
    request.filter = AllFiles + QStringLiteral(";;") + TextFiles + QStringLiteral(";;") + DataFiles;
    request.selectedFilter = filterFor(request.fileName);
    const std::optional<QString> chosen = platform::dialogs().saveFile(request);
    if (!chosen) return;
    if (chosen->isEmpty()) {
        cmdIncluir->setEnabled(false);
        txtArqLog->setFocus();
        return;
    }
    txtArqLog->setText(*chosen);
    // A name the box refuses (an invisible character) is told there: nothing to export.
    if (txtArqLog->text() != *chosen) return;
    // A chosen name passes the test a typed one passes, and is told when it fails it.
    if (const std::optional<QString> refused = targetRefusal(*chosen)) {
        platform::showMessage(platform::fileWriteFailureText(*chosen, *refused),
                              platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        txtArqLog->setFocus();
        return;
    }
    cmdIncluir->setFocus();
}

bool frmTabExpGrid::checkDelimiter() {
    if (!chkDelimitar->isChecked())
        txtDelimitador->clear();
    else if (txtDelimitador->text().trimmed().isEmpty())
        return refuse(txtDelimitador, QStringLiteral("Simbolo delimitador deverá ser informado"));
    return true;
}

void frmTabExpGrid::exportSourceGrid() {
    const auto* source = dynamic_cast<const ResultSource*>(source_.data());
    if (!source) {
        platform::showMessage(SourceClosedMessage);
        return;
    }

    platform::WaitCursor wait;
    QCoreApplication::processEvents();
    // A new file must be chosen before the next export.
    cmdIncluir->setEnabled(false);

    ExportOptions options;
    options.delimited = chkDelimitar->isChecked();
    options.delimiter = txtDelimitador->text();
    options.withoutAccents = chkSemAcento->isChecked();
    const QString fileName = txtArqLog->text();
    // The export reads the result table, not the grid: the grid stays on the cell and
    // at the place the user left it.
    const QStringList lines = ExportLines(ExportDataOf(source->result()), options);
    WriteExportFile(fileName, lines);
    written_ = ExportWrittenText(QFileInfo(fileName).absoluteFilePath(), lines.size());
}

void frmTabExpGrid::onIncluir() {
    written_.clear();
    if (ValidateParams()) runAction([this] { exportSourceGrid(); });
    cmdFim->setFocus();
    // Where the file went and what it holds, until the user moves on.
    if (!written_.isEmpty()) ShowHint(this, written_);
}

void frmTabExpGrid::keyPressEvent(QKeyEvent* event) {
    // Esc closes the window as its "Fim" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (cmdFim->isEnabled()) cmdFim->click();
        return;
    }
    ChildWindow::keyPressEvent(event);
}

QString ExportWrittenText(const QString& path, qsizetype lines) {
    return QStringLiteral("Arquivo gerado: %1, ").arg(path) + FixedNumberText(double(lines), 0) +
           CountedAs(lines, QStringLiteral(" linha."), QStringLiteral(" linhas."));
}

QString RefusedTargetHint(const QString& reason) {
    return QStringLiteral("Não é possível gravar no arquivo informado: ") + reason +
           QStringLiteral(".");
}

void ExportGrid(QWidget* window, int minRows) {
    const auto* source = dynamic_cast<const ResultSource*>(window);
    if (!source || source->result().rowCount() < minRows) {
        platform::showMessage(QStringLiteral("Dados insuficientes para gerar arquivo"));
        return;
    }
    window->setEnabled(false);
    frmTabExpGrid::load(window);
    window->setEnabled(true);
}

}  // namespace common
