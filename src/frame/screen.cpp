#include "frame/screen.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QMdiSubWindow>
#include <QWidget>
#include <cfenv>
#include <cmath>
#include <utility>
#include <vector>

#include "common/session.h"
#include "platform/database.h"
#include "platform/system.h"

namespace frame {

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

}  // namespace

bool ComputeScale(QSize screen) {
    if (screen == DesignScreen) return false;
    common::UserContext& c = common::ctx();
    c.screenScaleX = roundHalfEven(screen.width() / double(DesignScreen.width()), 4);
    c.screenScaleY = roundHalfUp(screen.height() / double(DesignScreen.height()), 2);
    return true;
}

bool ComputeScale() { return ComputeScale(platform::screenSize()); }

double FontScale() { return (common::ctx().screenScaleX + common::ctx().screenScaleY) / 2.0; }

bool RescaleForm(QWidget* window, QSize screen) {
    if (common::ctx().adjustResolution == QLatin1String("N")) return true;
    if (!ComputeScale(screen)) return false;
    const double x = common::ctx().screenScaleX, y = common::ctx().screenScaleY;
    const double f = FontScale();

    // An MDI child is sized by the frame around it.
    QWidget* frame = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame = sub;
    const QSize scaledSize(qRound(frame->width() * x), qRound(frame->height() * y));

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
    if (QLayout* layout = window->layout()) layout->activate();
    if (frame != window && frame->layout()) frame->layout()->activate();
    frame->resize(scaledSize.expandedTo(frame->minimumSizeHint()));
    return true;
}

bool RescaleForm(QWidget* window) { return RescaleForm(window, platform::screenSize()); }

ScreenParams LoadScreenParams() {
    platform::Database& db = common::session().db();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    const platform::RowSet rows = db.read(
        QStringLiteral("SELECT AMBTELAS, RESAJUSTADA FROM PARAMQVAMB WHERE USUARIO = ? "), {user});
    ScreenParams params;
    if (!rows.isEmpty()) {
        params.ambTelas = rows.text(0, QStringLiteral("AMBTELAS"));
        params.resAjustada = rows.text(0, QStringLiteral("RESAJUSTADA"));
        return params;
    }
    platform::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO PARAMQVAMB (USUARIO, AMBTELAS, RESAJUSTADA) "
                              "VALUES (?, ?, ?)"),
               {user, params.ambTelas, params.resAjustada});
    tx.commit();
    return params;
}

void SaveScreenParams(const ScreenParams& params) {
    common::ctx().autoArrangeWindows = params.ambTelas;
    common::ctx().adjustResolution = params.resAjustada;
    platform::Database& db = common::session().db();
    platform::Transaction tx(db);
    db.execute(
        QStringLiteral("UPDATE PARAMQVAMB SET AMBTELAS = ?, RESAJUSTADA = ? "
                       " WHERE USUARIO = ? "),
        {params.ambTelas, params.resAjustada, common::padTo(common::ctx().userMatricula, 15)});
    tx.commit();
}

}  // namespace frame
