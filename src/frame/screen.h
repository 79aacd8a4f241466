#pragma once

#include <QString>

#include "common/kit/screen_scale.h"

// The rescaling itself lives with the shared services, so that their dialogs
// rescale themselves as well; the frame's windows call it by the same names.
namespace frame {

using common::ComputeScale;
using common::DesignScreen;
using common::FontScale;
using common::RescaleForm;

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
