#include "frame/splash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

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

namespace {

// A computer's screen on its stand, drawn: the splash is painted before the login window
// is built, and the first look-up of a picture in the desktop's icon theme took longer
// than all the rest of the splash.
void drawPicture(QPainter& painter, const QRect& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor frame(0x40, 0x40, 0x40);
    const QRect screen(area.left() + 8, area.top() + 12, 80, 56);
    painter.setPen(QPen(frame, 3));
    painter.setBrush(QColor(0x30, 0x60, 0xA0));
    painter.drawRoundedRect(screen, 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(frame);
    painter.drawRect(area.left() + 42, screen.bottom() + 2, 12, 12);
    painter.drawRoundedRect(area.left() + 24, screen.bottom() + 14, 48, 6, 2, 2);
    painter.restore();
}

}  // namespace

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
    drawPicture(painter, QRect((width() - 96) / 2, (height() - 96) / 2, 96, 96));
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
