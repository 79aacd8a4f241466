#include "frame/screen_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "frame/screen.h"
#include "platform/database_errors.h"
#include "platform/error_numbers.h"

namespace frame {

namespace {

QString letter(const QCheckBox* box) {
    return box->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace

QString ScreenParamsCaption() {
    const common::UserContext& c = common::ctx();
    return QStringLiteral("Parâmetros para Telas - ") + c.userMatricula.trimmed() +
           QStringLiteral(" (") + c.companyName.left(15).trimmed() + QStringLiteral(") - ") +
           common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// No function code: F1 does nothing here.
frmTabAmb::frmTabAmb(QWidget* parent)
    : common::ChildWindow(QStringLiteral("frmTabAmb"), 0, parent) {
    chkAmbTelas_ = new QCheckBox(QStringLiteral("Organiza telas automaticamente"));
    chkAmbTelas_->setObjectName(QStringLiteral("chkAmbTelas"));
    chkResAju_ = new QCheckBox(QStringLiteral("Ajusta Resolução das telas"));
    chkResAju_->setObjectName(QStringLiteral("chkResAju"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(chkAmbTelas_);
    layout->addWidget(chkResAju_);
    layout->addWidget(declareButtons(AlterButton | EndButton));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdAlterar, &QPushButton::clicked, this, &frmTabAmb::onAlterar);

    setWindowTitle(ScreenParamsCaption());
    cmdAlterar->setEnabled(false);
    loadScreenParams();
}

void frmTabAmb::loadScreenParams() {
    try {
        const ScreenParams params = LoadScreenParams();
        chkAmbTelas_->setChecked(params.ambTelas == QLatin1String("S"));
        chkResAju_->setChecked(params.resAjustada == QLatin1String("S"));
        cmdAlterar->setEnabled(true);
    } catch (const std::exception& e) {
        const platform::ErrorInfo failure = common::ErrorInfoOf(e);
        if (failure.number == platform::dberr::NoCurrentRecord) return;
        // Told once, naming this window, which stays open with nothing to write
        // ("Alterar" off): the user closes it, and the program goes on.
        if (failure.number == platform::dberr::RecordLocked)
            common::ShowRecordLocked();
        else
            common::ShowError(failure, {}, objectName());
    }
}

void frmTabAmb::onAlterar() {
    // A write refused or failed is told once; the window stays as the user left it, to
    // write again. The context keeps the new values even when the row was not written.
    if (runAction([this] { SaveScreenParams({letter(chkAmbTelas_), letter(chkResAju_)}); }))
        CloseForm();
}

}  // namespace frame
