#include "common/kit/screen_scale.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLayout>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <cfenv>
#include <cmath>
#include <utility>
#include <vector>

#include "common/services/session.h"
#include "platform/system.h"

namespace common {

namespace {

// Rounds to the even digit on a half, as the design of ScreenScaleX asks.
double roundHalfEven(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value * factor) / factor;
    std::fesetround(previous);
    return rounded;
}

double roundHalfUp(double value, int decimals) {
    const double factor = std::pow(10.0, decimals);
    return std::round(value * factor) / factor;
}

QFont scaled(QFont font, double factor) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else if (font.pixelSize() > 0)
        font.setPixelSize(qRound(font.pixelSize() * factor));
    return font;
}

bool insideGrid(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w)) return true;
    return false;
}

// A dialog the window owns is a window of its own and is rescaled by itself.
bool ownWindow(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w && w != window; w = w->parentWidget())
        if (w->isWindow()) return true;
    return false;
}

bool fitsItsContents(const QWidget* window) {
    return window->layout() && window->layout()->sizeConstraint() == QLayout::SetFixedSize;
}

// Keeps a dialog's rescale flag: each activation rescales it again until the
// rescale answered true.
class RescaleOnActivation : public QObject {
  public:
    RescaleOnActivation(QWidget* dialog, bool rescaled) : QObject(dialog), rescaled_(rescaled) {
        setObjectName(QStringLiteral("common_rescaleOnActivation"));
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !rescaled_ && watched == parent())
            rescaled_ = RescaleForm(static_cast<QWidget*>(watched));
        return QObject::eventFilter(watched, event);
    }

  private:
    bool rescaled_;
};

}  // namespace

bool ComputeScale(QSize screen) {
    if (screen == DesignScreen) return false;
    UserContext& c = ctx();
    c.screenScaleX = roundHalfEven(screen.width() / double(DesignScreen.width()), 4);
    c.screenScaleY = roundHalfUp(screen.height() / double(DesignScreen.height()), 2);
    return true;
}

bool ComputeScale() { return ComputeScale(platform::screenSize()); }

double FontScale() { return (ctx().screenScaleX + ctx().screenScaleY) / 2.0; }

bool RescaleForm(QWidget* window, QSize screen) {
    if (ctx().adjustResolution == QLatin1String("N")) return true;
    if (!ComputeScale(screen)) return false;
    const double x = ctx().screenScaleX, y = ctx().screenScaleY;
    const double f = FontScale();

    // An MDI child is sized by the frame around it; a window of fixed size keeps
    // one; a window that fits its contents grows or shrinks with its fonts.
    QWidget* frame = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame = sub;
    const QSize designed(qRound(frame->width() * x), qRound(frame->height() * y));
    const bool sized = frame != window || !fitsItsContents(window);
    const bool fixed = frame->minimumSize() == frame->maximumSize();

    // Every new font is worked out from the fonts as designed before any is set, so
    // a control inside another one is not scaled twice. Grids keep their font, even
    // one they inherit; a control with a font of its own grows with it; the rest
    // inherit the window's.
    std::vector<std::pair<QWidget*, QFont>> fonts;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (ownWindow(child, window)) continue;
        if (qobject_cast<QAbstractItemView*>(child) && !insideGrid(child->parentWidget(), window)) {
            QFont kept = child->font();
            kept.setResolveMask(QFont::AllPropertiesResolved);
            fonts.emplace_back(child, kept);
        } else if (child->testAttribute(Qt::WA_SetFont) && !insideGrid(child, window))
            fonts.emplace_back(child, scaled(child->font(), f));
    }
    fonts.emplace_back(window, scaled(window->font(), f));
    for (auto& [widget, font] : fonts) widget->setFont(font);

    // On a screen smaller than the design one the window shrinks, but never below
    // what its controls need at their new fonts: a smaller frame would cut off its
    // lower and right controls, the buttons among them.
    if (sized) {
        if (QLayout* layout = window->layout()) layout->activate();
        if (frame != window && frame->layout()) frame->layout()->activate();
        const QSize size = designed.expandedTo(frame->minimumSizeHint());
        if (fixed)
            frame->setFixedSize(size);
        else
            frame->resize(size);
    }
    return true;
}

bool RescaleForm(QWidget* window) { return RescaleForm(window, platform::screenSize()); }

void RescaleOnLoad(QWidget* dialog) {
    if (!dialog) return;
    // The size it would first show with, so that it is that size which is scaled.
    dialog->ensurePolished();
    if (!dialog->testAttribute(Qt::WA_Resized) && !fitsItsContents(dialog)) dialog->adjustSize();
    new RescaleOnActivation(dialog, RescaleForm(dialog));
}

}  // namespace common
