#include "frame/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include "frame/startup.h"
#include "platform/system.h"

namespace frame {

namespace {
QPointer<frmSplash> shown;
}

QString SplashVersionText() {
    return ProductTitle() + QStringLiteral(" %1.%2%3")
                                .arg(VersionMajor())
                                .arg(VersionMinor())
                                .arg(VersionRevision());
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    QGuiApplication::restoreOverrideCursor();
    setWindowTitle(QString());

    const QSize screen = platform::screenSize();
    resize(screen.width() / 2, screen.height() / 3);
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void frmSplash::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap picture = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(96, 96);
    painter.drawPixmap((width() - picture.width()) / 2, (height() - picture.height()) / 2, picture);
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    painter.setPen(QColor(0xC0, 0xC0, 0x00));
    // 180 twips from the right and 90 from the top: 12 and 6 pixels.
    const QRect area = rect().adjusted(0, 6, -12, 0);
    painter.drawText(area, Qt::AlignRight | Qt::AlignTop, SplashVersionText());
}

void ShowSplash() {
    if (!shown) shown = new frmSplash;
    shown->show();
    shown->raise();
}

void CloseSplash() {
    if (shown) shown->close();
}

frmSplash* SplashWindow() { return shown; }

}  // namespace frame
