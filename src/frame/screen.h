#pragma once

#include <QSize>
#include <QString>

class QWidget;

// Windows are designed for a 1024 by 796 screen and rescaled once to the real one,
// unless the user's screen parameter (AdjustResolution) says not to.
namespace frame {

inline constexpr QSize DesignScreen{1024, 796};

// Sets the context's ScreenScaleX (width / 1024, 4 decimals, a half to the even
// digit) and ScreenScaleY (height / 796, 2 decimals) and answers true; answers
// false, changing nothing, for a screen of exactly the design size.
bool ComputeScale(QSize screen);
bool ComputeScale();  // the primary screen

// The factor fonts grow by: the mean of the two scale factors.
double FontScale();

// Rescales a window once to the screen: its size by the two factors and every
// font by the font factor; grids keep their font (layouts place the controls).
// Answers true when the window needs no further rescaling: always when
// AdjustResolution is "N" (nothing changes); false, changing nothing, on a screen
// of the design size.
bool RescaleForm(QWidget* window, QSize screen);
bool RescaleForm(QWidget* window);  // the primary screen

// The user's screen parameters, PARAMQVAMB: "S" or "N" each.
struct ScreenParams {
    QString ambTelas = QStringLiteral("S");     // AutoArrangeWindows: cascade the children
    QString resAjustada = QStringLiteral("S");  // AdjustResolution: rescale the windows
};

// The user's row; a user without one gets it ("S", "S"), written in a transaction
// of its own. Throws on a failure.
ScreenParams LoadScreenParams();
// Puts the values into the context at once, then updates the user's row in a
// transaction of its own. Throws on a failure (the context keeps the values).
void SaveScreenParams(const ScreenParams& params);

}  // namespace frame
