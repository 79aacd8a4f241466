/*
 * Builds the modal about box and runs the function catalogue load from it. The constructor reads
 * the session context once and fills every label and box from it, so the texts, the clock in the
 * title included, stay as they were when the box was created. The load button leads to onCarga,
 * which reports the outcome and leaves the box open; the OK button closes it through accept.
 */
#include "frame/about_window.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

#include "common/kit/form_builder.h"
#include "common/kit/screen_scale.h"
#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "frame/catalogue.h"
#include "frame/screen.h"
#include "frame/startup.h"
#include "platform/dialogs.h"
#include "platform/system.h"
#include "platform/widget_helpers.h"

namespace frame {

QString VersionLabel() { return QStringLiteral("Versão ") + VersionText(); }

// The time is taken from ServerNow at each call, so two calls can give different captions.
QString AboutCaption() {
    const common::UserContext& c = common::ctx();
    return QStringLiteral("Sobre Zuz/ID - ") + c.userMatricula.trimmed() + QStringLiteral(" (") +
           c.companyShortName + QStringLiteral(") - ") +
           common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

void showAsTitle(QLabel* label) {
    label->setFont(QFont(QStringLiteral("Arial"), 12));
    label->setStyleSheet(QStringLiteral("color: blue;"));
}

// Whether the window of that name is still open: shown, or an icon in the main window's
// area. A window closed since it was activated last is named nowhere.
bool stillOpen(const QString& name) {
    // Widgets without an object name have an empty one, so an empty name would match the first
    // visible unnamed widget.
    if (name.isEmpty()) return false;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->objectName() != name) continue;
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        // Minimising an MDI subwindow hides the widget inside it but not its frame, so the frame's
        // visibility decides there. A match that is hidden doesn't end the search, as another
        // widget may bear the same name.
        if (frame ? frame->isVisible() && frame->widget() == w : w->isVisible()) return true;
    }
    return false;
}

// Read-only rather than disabled, so the text can still be selected and copied.
void showAsText(QLineEdit* box, const QString& text) {
    box->setText(text);
    box->setReadOnly(true);
    box->setFrame(false);
}

}  // namespace

frmSobre::frmSobre(QWidget* parent) : QDialog(parent), FieldHost(this, Variant::Dialog) {
    setObjectName(QStringLiteral("frmSobre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    const common::UserContext& c = common::ctx();

    common::FormBuilder form(this);
    lblProduto_ = form.label(QStringLiteral("lblProduto"), ProductTitle(), false);
    auto* picture = new QLabel(this);
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    form.place(picture);
    form.row();
    lblVersao_ = form.label(QStringLiteral("lblVersao"), VersionLabel());
    form.row();
    // Left empty when both titles are equal, so the same text isn't shown twice.
    lblModulo_ = form.label(QStringLiteral("lblModulo"),
                            ApplicationTitle() == ProductTitle() ? QString() : ApplicationTitle());
    for (QLabel* title : {lblProduto_, lblVersao_, lblModulo_}) showAsTitle(title);
    form.row();
    txtDescricao_ = form.text(QStringLiteral("txtDescrição"), QStringLiteral("Descrição :"));
    form.row();
    txtPrograma_ = form.text(QStringLiteral("txtPrograma"), QStringLiteral("Programa :"));
    // Tested once for both boxes, so they are filled or blank together.
    const bool open = stillOpen(c.currentFormName);
    showAsText(txtDescricao_, open ? c.currentFormCaption : QString());
    showAsText(txtPrograma_, open ? c.currentFormName : QString());
    form.row();
    cmdCarga_ =
        form.button(QStringLiteral("cmdCarga"), QStringLiteral("Incluir/Atualizar &Funções"));
    cmdok_ = form.button(QStringLiteral("cmdok"), QStringLiteral("&OK"));

    setDefaultButton(cmdCarga_);
    installKeyPreview();
    connect(cmdCarga_, &QPushButton::clicked, this, &frmSobre::onCarga);
    connect(cmdok_, &QPushButton::clicked, this, &frmSobre::accept);

    adjustSize();
    common::RescaleForm(this);
    {
        const platform::WaitCursor busy;
        setWindowTitle(AboutCaption());
    }
    // Centring comes after adjustSize and RescaleForm because it needs the final size: 400 wide on
    // a 1920 screen gives x = 760.
    const QSize screen = platform::screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void frmSobre::onCarga() {
    // The load fails as an action does: one box naming this window, which stays open
    // (the rows written before the failure stay written), and the program goes on.
    CatalogueLoad load;
    try {
        // Destroyed on leaving the try block, also by an exception, so the wait cursor is gone
        // before a message box opens.
        const platform::WaitCursor busy;
        load = LoadFunctionCatalogue();
    } catch (const std::exception& e) {
        common::ShowError(common::ErrorInfoOf(e), {}, objectName());
        cmdCarga_->setFocus();
        return;
    } catch (...) {
        // Nothing may escape a slot into Qt's event loop, so exceptions of other types are
        // reported too, as UnknownFailure.
        common::ShowError(common::ErrorInfoOf(common::UnknownFailure()), {}, objectName());
        cmdCarga_->setFocus();
        return;
    }
    // A refusal takes precedence over locked records; with neither, the load ends without a
    // message.
    if (load.refused)
        platform::showMessage(load.refusal, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    else if (load.locked > 0)
        common::ShowRecordLocked();
    cmdok_->setFocus();
}

}  // namespace frame
