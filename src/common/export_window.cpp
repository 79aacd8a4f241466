/*
 * Shows the window that exports a query window's result grid to a text file. ExportGrid() checks
 * that the caller has enough rows and calls load(), which keeps a single window open and remembers
 * the source through a guarded pointer. The user picks a file, which enables the generate button,
 * and may ask for a delimiter and for text without accents. The button's handler validates the
 * delimiter, takes the data from the source, writes the file and reports a failure. An event
 * filter on the controls drives the Enter key, the double click and the hint line.
 */
#include "common/export_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/focus.h"
#include "common/grid_export.h"
#include "common/result_grid.h"
#include "common/screen_scale.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "platform/ui.h"

namespace common {

namespace {

// The one open window. QPointer turns null by itself when the window is destroyed on closing, so
// the next load() builds a new one instead of using a dead pointer.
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

}  // namespace

frmTabExpGrid* frmTabExpGrid::instance() { return openWindow(); }

// Brings the open window to the front or builds a new one. An open window whose source still
// exists keeps that source, even when another window asks for the export.
frmTabExpGrid* frmTabExpGrid::load(QWidget* source) {
    if (frmTabExpGrid* open = openWindow()) {
        // The window it exported from is gone: the export follows the new one.
        if (!open->source_) open->source_ = source;
        // Inside an MDI area the parent is the subwindow frame, and that is what has to be raised;
        // a free window is its own frame.
        QWidget* frame = open->parentWidget() ? open->parentWidget() : open;
        frame->raise();
        frame->activateWindow();
        return open;
    }
    auto* window = new frmTabExpGrid(source);
    openWindow() = window;

    QMdiArea* area = nullptr;
    // Climbs from the source to the MDI area that holds it. A null source, or one outside an MDI
    // area, leaves area null and the window opens on its own.
    for (QWidget* w = source ? source->parentWidget() : nullptr; w && !area; w = w->parentWidget())
        area = qobject_cast<QMdiArea*>(w);
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(
            window, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // The window is the connection's context object, so the lambda is no longer called once
        // the window has been destroyed.
        connect(sub, &QMdiSubWindow::windowStateChanged, window,
                [window](Qt::WindowStates, Qt::WindowStates now) {
                    if (now & Qt::WindowActive) window->onActivated();
                });
    }
    window->placeOnScreen();
    QWidget* frame = window->parentWidget() ? window->parentWidget() : window;
    frame->show();
    frame->activateWindow();
    window->onActivated();
    window->txtArqLog->setFocus();
    return window;
}

frmTabExpGrid::frmTabExpGrid(QWidget* source) : source_(source) {
    setObjectName(QStringLiteral("frmTabExpGrid"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    auto* lblArqLog = new QLabel(QStringLiteral("Nome do Arquivo"), this);
    txtArqLog = new QLineEdit(this);
    txtArqLog->setObjectName(QStringLiteral("txtArqLog"));
    QPalette grey = txtArqLog->palette();
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtArqLog->setPalette(grey);

    chkSemAcento = new QCheckBox(QStringLiteral("Texto sem acentos"), this);
    chkSemAcento->setObjectName(QStringLiteral("chkSemAcento"));
    chkDelimitar = new QCheckBox(QStringLiteral("Campos delimitados"), this);
    chkDelimitar->setObjectName(QStringLiteral("chkDelimitar"));
    auto* lblDelimitador = new QLabel(QStringLiteral("Delimitador"), this);
    txtDelimitador = new QLineEdit(this);
    txtDelimitador->setObjectName(QStringLiteral("txtDelimitador"));
    // The delimiter is a single character.
    txtDelimitador->setMaxLength(1);
    txtDelimitador->setFixedWidth(txtDelimitador->fontMetrics().horizontalAdvance(u'W') * 3);

    cmdIncluir = new QPushButton(QStringLiteral("&Gera Arquivo"), this);
    cmdIncluir->setObjectName(QStringLiteral("cmdIncluir"));
    cmdLimpar = new QPushButton(QStringLiteral("&Limpar"), this);
    cmdLimpar->setObjectName(QStringLiteral("cmdLimpar"));
    cmdFim = new QPushButton(QStringLiteral("&Fim"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));
    lblComentario->setFrameShape(QFrame::Box);
    lblComentario->setMinimumHeight(lblComentario->fontMetrics().height() + 6);

    auto* fields = new QGridLayout;
    fields->addWidget(lblArqLog, 0, 0);
    fields->addWidget(txtArqLog, 0, 1, 1, 4);
    fields->addWidget(chkSemAcento, 1, 1);
    fields->addWidget(chkDelimitar, 1, 2);
    fields->addWidget(lblDelimitador, 1, 3, Qt::AlignRight);
    fields->addWidget(txtDelimitador, 1, 4, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdIncluir);
    buttons->addWidget(cmdLimpar);
    buttons->addWidget(cmdFim);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(lblComentario);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(8265 / platform::TwipsPerPixel);

    setTabOrder(txtArqLog, chkSemAcento);
    setTabOrder(chkSemAcento, chkDelimitar);
    setTabOrder(chkDelimitar, txtDelimitador);
    setTabOrder(txtDelimitador, cmdIncluir);
    setTabOrder(cmdIncluir, cmdLimpar);
    setTabOrder(cmdLimpar, cmdFim);

    // eventFilter() sees only the controls listed here; a new control needs to be added for its
    // keys and hint to work.
    for (QWidget* w : std::initializer_list<QWidget*>{
             txtArqLog, chkSemAcento, chkDelimitar, txtDelimitador, cmdIncluir, cmdLimpar, cmdFim})
        w->installEventFilter(this);

    connect(cmdIncluir, &QPushButton::clicked, this, &frmTabExpGrid::onIncluirClicked);
    connect(cmdLimpar, &QPushButton::clicked, this, &frmTabExpGrid::onLimparClicked);
    connect(cmdFim, &QPushButton::clicked, this, &frmTabExpGrid::onFimClicked);
    // The file name's Enter leaves the focus on "&Gera Arquivo" for the next Enter.
    platform::enterClicksFocusedButton(this);

    // The time in the title is the server's at the moment the window is built and does not advance
    // afterwards.
    setWindowTitle(QStringLiteral("Gera Arquivo da Consulta - ") + ctx().userMatricula.trimmed() +
                   QStringLiteral(" (") + ctx().companyName.trimmed().left(15) +
                   QStringLiteral(") - ") +
                   ServerNow().toString(platform::shortDateFormat() + QStringLiteral(" HH:mm:ss")));
    // Stays off until chooseFile() has a file name, so an export cannot start without one.
    cmdIncluir->setEnabled(false);
    RescaleOnLoad(this);
}

// Puts the frame at one sixth of the free height, both across and down: a screen 1080 high and a
// frame 300 high give (1080 - 300) / 6 = 130, so (130, 130). A frame taller than the screen goes
// to (0, 0). adjustSize() comes first because the height is used.
void frmTabExpGrid::placeOnScreen() {
    QWidget* frame = parentWidget() ? parentWidget() : this;
    frame->adjustSize();
    const int offset = std::max(0, (platform::screenSize().height() - frame->height()) / 6);
    frame->move(offset, offset);
}

bool frmTabExpGrid::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) onActivated();
    return QWidget::event(event);
}

// Returning true keeps the event from the control. Focus events fall through to the base class
// after the hint is set, so the controls still handle them.
bool frmTabExpGrid::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            // F2 does nothing here, but no control may see it either.
            if (key->key() == Qt::Key_F2) return true;
            if (watched == txtArqLog && platform::isEnterKey(key)) {
                onArqLogEnter();
                return true;
            }
            if (watched == txtDelimitador && platform::isEnterKey(key)) {
                onDelimitadorEnter();
                return true;
            }
            break;
        }
        case QEvent::MouseButtonDblClick:
            if (watched == txtArqLog) {
                onArqLogDoubleClicked();
                return true;
            }
            break;
        case QEvent::FocusIn:
            onFocusIn(control);
            break;
        case QEvent::FocusOut:
            onFocusOut(control);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void frmTabExpGrid::onActivated() {
    ctx().currentFormName = objectName();
    ctx().currentFormCaption = windowTitle();
}

// The delimiter box is marked through MarkFocus(), which also receives its hint; the others only
// set the hint label. Controls not named here show no hint.
void frmTabExpGrid::onFocusIn(QWidget* control) {
    if (control == txtDelimitador)
        MarkFocus(this, txtDelimitador, HintDelimitador);
    else if (control == txtArqLog)
        lblComentario->setText(HintArqLog);
    else if (control == cmdIncluir)
        lblComentario->setText(HintIncluir);
    else if (control == cmdFim)
        lblComentario->setText(HintFim);
}

void frmTabExpGrid::onFocusOut(QWidget* control) {
    if (control == txtDelimitador) {
        UnmarkFocus(txtDelimitador);
        lblComentario->clear();
    } else if (control == txtArqLog || control == cmdIncluir || control == cmdFim) {
        lblComentario->clear();
    }
}

// Asks for the target file and keeps the generate button in step with the answer. No answer
// changes nothing, so an earlier choice stays valid; an empty name disables the button; a real
// name is shown, enables the button and gives it the focus.
void frmTabExpGrid::chooseFile() {
    platform::FileRequest request;
    request.fileName = txtArqLog->text();
    request.filter = QStringLiteral(
        "Todos os Arquivos (*.*);;Arquivos Texto (*.txt);;Arquivos de Troca de Dados (*.csv)");
    request.selectedFilter = QStringLiteral("Arquivos Texto (*.txt)");
    const std::optional<QString> chosen = platform::dialogs().saveFile(request);
    if (!chosen) return;
    if (chosen->isEmpty()) {
        cmdIncluir->setEnabled(false);
        txtArqLog->setFocus();
        return;
    }
    txtArqLog->setText(*chosen);
    cmdIncluir->setEnabled(true);
    cmdIncluir->setFocus();
}

void frmTabExpGrid::onArqLogDoubleClicked() { chooseFile(); }

void frmTabExpGrid::onArqLogEnter() {
    chooseFile();
    // The button may still be enabled from an earlier choice when the dialog was cancelled, so its
    // state decides where the focus goes.
    if (cmdIncluir->isEnabled())
        cmdIncluir->setFocus();
    else
        txtArqLog->setFocus();
}

// Clears the delimiter when the fields are not delimited, and refuses a blank one when they are; a
// space counts as blank because the text is trimmed. The focus moves on only while verification_
// is empty, that is, when the check comes from the Enter key and not from validateParams().
void frmTabExpGrid::checkDelimiter() {
    delimiterFailed_ = false;
    if (!chkDelimitar->isChecked()) {
        txtDelimitador->clear();
    } else if (txtDelimitador->text().trimmed().isEmpty()) {
        platform::showMessage(QStringLiteral("Simbolo delimitador deverá ser informado"));
        delimiterFailed_ = true;
        txtDelimitador->setFocus();
        return;
    }
    if (verification_.isEmpty()) {
        if (cmdIncluir->isEnabled())
            cmdIncluir->setFocus();
        else
            txtArqLog->setFocus();
    }
}

void frmTabExpGrid::onDelimitadorEnter() { checkDelimiter(); }

bool frmTabExpGrid::validateParams() {
    // Any non-empty text will do: it only tells checkDelimiter() not to move the focus on success.
    // It must be cleared again, or Enter in the delimiter box would stop moving the focus.
    verification_ = QStringLiteral("V");
    checkDelimiter();
    verification_.clear();
    return !delimiterFailed_;
}

void frmTabExpGrid::exportSourceGrid() {
    // source_ is null once the query window has been destroyed, and the cast then gives null too,
    // so both cases end in the same message.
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
    options.twoRowHeading = source_->objectName() == QLatin1String("frmConQvCoC");
    const QString fileName = txtArqLog->text();
    const ExportGridData data = ExportDataOf(source->result());
    // The lines are complete before WriteExportFile() is entered, so a failure while building them
    // leaves the file unwritten by this call.
    WriteExportFile(fileName, ExportLines(data, options, fileName));

    // The grid is left on the last cell the export read.
    platform::Grid* grid = source->resultGrid();
    // Looks upwards for the last row that is not hidden: with rows 0 to 4 and row 4 hidden, it
    // stops at row 3. The smaller of the two row counts keeps the index valid for both the grid
    // and the data.
    for (int r = std::min(grid->rows(), data.rows()) - 1; r >= 0; --r) {
        if (!data.rowHidden[r]) {
            grid->setRow(r);
            grid->setCol(grid->cols() - 1);
            break;
        }
    }
}

// Runs one export with the clear and close buttons off. A platform::Failure is caught here, so the
// buttons come back on and the focus moves to the close button after a failed export as well.
void frmTabExpGrid::onIncluirClicked() {
    DisableNavButtons({.cmdLimpar = cmdLimpar, .cmdFim = cmdFim});
    if (validateParams()) {
        try {
            exportSourceGrid();
        } catch (const platform::Failure& f) {
            // The file could not be written: the user is told and the window goes on.
            ShowError(f.error());
        }
    }
    EnableNavButtons({.cmdLimpar = cmdLimpar, .cmdFim = cmdFim});
    cmdFim->setFocus();
}

// Returns the form to its state after construction; the button goes off together with the file
// name it depends on.
void frmTabExpGrid::onLimparClicked() {
    cmdIncluir->setEnabled(false);
    txtArqLog->clear();
    chkSemAcento->setChecked(false);
    chkDelimitar->setChecked(false);
    txtDelimitador->clear();
    txtArqLog->setFocus();
}

void frmTabExpGrid::onFimClicked() {
    // Within an MDI area the frame is closed, not just the widget inside it: the frame has
    // WA_DeleteOnClose and takes this window with it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

// Entry point for the query windows. A window that is null or no ResultSource gets the same
// message as one with fewer than minRows rows.
void ExportGrid(QWidget* window, int minRows) {
    const auto* source = dynamic_cast<const ResultSource*>(window);
    if (!source || source->result().rowCount() < minRows) {
        platform::showMessage(QStringLiteral("Dados insuficientes para gerar arquivo"));
        return;
    }
    // The caller takes no input while the export window is being set up. load() returns once that
    // window is shown, without waiting for the export.
    window->setEnabled(false);
    frmTabExpGrid::load(window);
    window->setEnabled(true);
}

}  // namespace common
