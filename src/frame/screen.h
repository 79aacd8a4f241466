#pragma once

#include <QString>

// The rescaling of the windows to the user's screen is the kit's
// (common/kit/screen_scale.h), so that its dialogs rescale themselves as well.
namespace frame {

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
