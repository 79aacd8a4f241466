/*
 * Shows one database text in a modal dialog of fixed size. ShowTextViewer runs the dialog on the
 * stack, and the constructor does the whole preparation: it builds the controls, takes the caption
 * from the shared context, places and scales the window and reads the text through loadText. The
 * context must therefore hold the caption, the SQL and its parameters before the dialog is
 * constructed. While it is open, focus changes of the text box pass through eventFilter to the
 * shared focus marking.
 */
#include "common/text_viewer.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/focus.h"
#include "common/screen_scale.h"
#include "common/session.h"
#include "common/text.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/system.h"

namespace common {

frmConsTextoVarEm::frmConsTextoVarEm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmConsTextoVarEm"));
    setModal(true);
    // CustomizeWindowHint with the title alone leaves out the system menu and the close button, so
    // the way out is cmdFim or Esc.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    txtObservacoes = new QPlainTextEdit(this);
    txtObservacoes->setObjectName(QStringLiteral("txtObservações"));
    txtObservacoes->setReadOnly(true);
    txtObservacoes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(platform::resolveFontFamily(QStringLiteral("Courier New")));
    font.setPointSizeF(8.25);
    txtObservacoes->setFont(font);

    cmdFim = new QPushButton(QStringLiteral("&Voltar"), this);
    cmdFim->setObjectName(QStringLiteral("cmdFim"));
    cmdFim->setDefault(true);

    // The hint label is there for the focus routines; the viewer has no hints to show.
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));
    lblComentario->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdFim);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(txtObservacoes);
    layout->addLayout(buttons);
    setFixedSize(7320 / platform::TwipsPerPixel, 5685 / platform::TwipsPerPixel);

    txtObservacoes->installEventFilter(this);
    connect(cmdFim, &QPushButton::clicked, this, &frmConsTextoVarEm::onFimClicked);

    // Override cursors form a stack, so this one needs the restore below. loadText catches a
    // failed read itself, which lets the constructor go on to that restore.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QCoreApplication::processEvents();
    setWindowTitle(ctx().lookupCaption);
    const QSize screen = platform::screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    RescaleOnLoad(this);
    loadText();
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}

// Clears the box first, so a query without rows or columns leaves it empty. ControlCharsToSpace
// changes the text it is given, hence the local copy; it also turns line ends into blanks, so the
// stored text shows as one paragraph, broken only by the box's wrapping.
void frmConsTextoVarEm::loadText() {
    txtObservacoes->clear();
    try {
        const platform::RowSet rows = session().db().read(ctx().lookupSql, ctx().lookupParams);
        if (rows.isEmpty() || rows.columnCount() == 0) return;
        QString text = rows.value(0, 0).toString();
        txtObservacoes->setPlainText(ControlCharsToSpace(text));
    } catch (const std::exception& e) {
        // A failed read leaves the box empty; the caller's window goes on.
        ShowError(e);
    }
}

bool frmConsTextoVarEm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtObservacoes) {
        if (event->type() == QEvent::FocusIn) onTextFocusIn();
        if (event->type() == QEvent::FocusOut) onTextFocusOut();
    }
    // The base class decides whether the event is consumed; returning true here would keep the
    // focus event from the text box.
    return QDialog::eventFilter(watched, event);
}

void frmConsTextoVarEm::onTextFocusIn() { MarkFocus(this, txtObservacoes, QStringLiteral(" ")); }

void frmConsTextoVarEm::onTextFocusOut() { UnmarkFocus(txtObservacoes); }

void frmConsTextoVarEm::onFimClicked() { accept(); }

void ShowTextViewer(QWidget* parent) {
    frmConsTextoVarEm viewer(parent);
    viewer.exec();
}

}  // namespace common
