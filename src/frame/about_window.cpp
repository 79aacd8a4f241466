#include "frame/about_window.h"

#include <QApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "common/session.h"
#include "common/sqldialect.h"
#include "frame/catalogue.h"
#include "frame/screen.h"
#include "frame/startup.h"
#include "platform/system.h"

namespace frame {

QString VersionLabel() { return QStringLiteral("Versão ") + VersionText(); }

QString AboutCaption() {
    const common::UserContext& c = common::ctx();
    return QStringLiteral("Sobre Zuz/ID - ") + c.userMatricula.trimmed() + QStringLiteral(" (") +
           c.companyShortName + QStringLiteral(") - ") +
           common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {

QLabel* titleLabel(const QString& name, const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(QFont(QStringLiteral("Arial"), 12));
    label->setStyleSheet(QStringLiteral("color: blue;"));
    return label;
}

QLineEdit* borderlessBox(const QString& name, const QString& text) {
    auto* box = new QLineEdit(text);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setFrame(false);
    return box;
}

}  // namespace

frmSobre::frmSobre(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSobre"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    const common::UserContext& c = common::ctx();

    lblProduto_ = titleLabel(QStringLiteral("lblProduto"), ProductTitle());
    lblVersao_ = titleLabel(QStringLiteral("lblVersao"), VersionLabel());
    lblModulo_ = titleLabel(QStringLiteral("lblModulo"),
                            ApplicationTitle() == ProductTitle() ? QString() : ApplicationTitle());
    txtDescricao_ = borderlessBox(QStringLiteral("txtDescrição"), c.currentFormCaption);
    txtPrograma_ = borderlessBox(QStringLiteral("txtPrograma"), c.currentFormName);
    cmdCarga_ = new QPushButton(QStringLiteral("Incluir/Atualizar &Funções"));
    cmdCarga_->setObjectName(QStringLiteral("cmdCarga"));
    cmdCarga_->setDefault(true);
    cmdok_ = new QPushButton(QStringLiteral("&OK"));
    cmdok_->setObjectName(QStringLiteral("cmdok"));

    auto* titles = new QVBoxLayout;
    titles->addWidget(lblProduto_);
    titles->addWidget(lblVersao_);
    titles->addWidget(lblModulo_);
    auto* picture = new QLabel;
    picture->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    auto* top = new QHBoxLayout;
    top->addLayout(titles, 1);
    top->addWidget(picture, 0, Qt::AlignTop | Qt::AlignRight);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Descrição :"), txtDescricao_);
    form->addRow(QStringLiteral("Programa :"), txtPrograma_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdCarga_);
    buttons->addWidget(cmdok_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(cmdCarga_, &QPushButton::clicked, this, &frmSobre::onCarga);
    connect(cmdok_, &QPushButton::clicked, this, &frmSobre::accept);

    adjustSize();
    RescaleForm(this);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    setWindowTitle(AboutCaption());
    const QSize screen = platform::screenSize();
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    QGuiApplication::restoreOverrideCursor();
}

void frmSobre::onCarga() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const CatalogueLoad load = LoadFunctionCatalogue();
    QGuiApplication::restoreOverrideCursor();
    // A failed load has closed the main window; this window goes with it.
    if (!load.completed) {
        reject();
        return;
    }
    cmdok_->setFocus();
}

}  // namespace frame
