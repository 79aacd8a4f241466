/*
 * Shows one long text in a read-only box with a single button. Both constructors go through build;
 * one then reads caption and text by the lookup values of the context, the other takes them from
 * its caller. ShowTextViewer uses the reading one, so the context must be filled before it is
 * called.
 */
#include "common/kit/text_viewer.h"

#include <QApplication>
#include <QCursor>
#include <QPlainTextEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/qt_dialogs.h"
#include "platform/system.h"

namespace common {

frmConsTextoVarEm::frmConsTextoVarEm(QWidget* parent)
    : QDialog(parent), FieldHost(this, Variant::Dialog) {
    build();
    // Override cursors stack, so this one needs its restoreOverrideCursor below. loadText catches
    // a failed read itself, which lets the constructor reach that line; the events processed in
    // between let the wait cursor appear before the read blocks.
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    QCoreApplication::processEvents();
    setWindowTitle(ctx().lookupCaption);
    loadText();
    QCoreApplication::processEvents();
    QApplication::restoreOverrideCursor();
    QCoreApplication::processEvents();
}

frmConsTextoVarEm::frmConsTextoVarEm(const QString& caption, const QString& text, QWidget* parent)
    : QDialog(parent), FieldHost(this, Variant::Dialog) {
    build();
    setWindowTitle(caption);
    txtObservacoes->setPlainText(text);
}

void frmConsTextoVarEm::build() {
    setObjectName(QStringLiteral("frmConsTextoVarEm"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    FormBuilder form(this);
    txtObservacoes = new QPlainTextEdit(this);
    txtObservacoes->setObjectName(QStringLiteral("txtObservações"));
    txtObservacoes->setReadOnly(true);
    txtObservacoes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtObservacoes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(platform::resolveFontFamily(QStringLiteral("Courier New")));
    font.setPointSizeF(8.25);
    txtObservacoes->setFont(font);
    form.body(txtObservacoes);
    cmdFim = form.button(QStringLiteral("cmdFim"), QStringLiteral("&Voltar"));
    setFixedSize(7320 / platform::TwipsPerPixel, 5685 / platform::TwipsPerPixel);

    // Marked while it has the focus; the viewer has no hint line.
    field(txtObservacoes);
    setDefaultButton(cmdFim);
    installKeyPreview();
    connect(cmdFim, &QPushButton::clicked, this, &QDialog::accept);

    const QSize screen = platform::screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    // Comes last, since the rescaling works on the controls and the fixed size set above.
    RescaleOnLoad(this);
}

void frmConsTextoVarEm::loadText() {
    txtObservacoes->clear();
    try {
        const platform::RowSet rows = session().db().read(ctx().lookupSql, ctx().lookupParams);
        // No row, or a result without columns, is no error: the box stays empty and no message is
        // shown.
        if (rows.isEmpty() || rows.columnCount() == 0) return;
        QString text = rows.value(0, 0).toString();
        txtObservacoes->setPlainText(ControlCharsToSpace(text));
    } catch (const std::exception& e) {
        // A failed read leaves the box empty; the caller's window goes on.
        ShowError(e);
    }
}

void ShowTextViewer(QWidget* parent) {
    // The read happens here, in the constructor, so the text or the error message comes before the
    // modal run starts.
    frmConsTextoVarEm viewer(parent);
    platform::runModal(viewer);
}

}  // namespace common
