#pragma once

#include <QSize>

class QWidget;

// Windows are designed for a 1024 by 796 screen and rescaled once to the real one,
// unless the user's screen parameter (AdjustResolution) says not to.
namespace common {

inline constexpr QSize DesignScreen{1024, 796};

// Sets the context's ScreenScaleX (width / 1024, 4 decimals, a half to the even
// digit) and ScreenScaleY (height / 796, 2 decimals) and answers true; answers
// false, changing nothing, for a screen of exactly the design size.
bool ComputeScale(QSize screen);
bool ComputeScale();  // the primary screen

// The factor fonts grow by: the mean of the two scale factors.
double FontScale();

// Rescales a window once to the screen: its size by the two factors and every
// font by the font factor; grids keep their font (layouts place the controls). A
// window of fixed size gets the new size as its fixed size; one whose layout fits
// it to its contents follows its fonts.
// Answers true when the window needs no further rescaling: always when
// AdjustResolution is "N" (nothing changes); false, changing nothing, on a screen
// of the design size.
bool RescaleForm(QWidget* window, QSize screen);
bool RescaleForm(QWidget* window);  // the primary screen

// What a dialog does when it loads: it takes the size it will first show with and
// is rescaled (RescaleForm); while that answered false, each activation tries
// again. Called once, from the dialog's constructor once its controls are built.
void RescaleOnLoad(QWidget* dialog);

}  // namespace common
