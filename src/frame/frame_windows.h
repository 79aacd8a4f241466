#pragma once

#include <QStringList>

namespace frame {

// Registers the windows of the frame that the menu opens (frmTabAmb).
void RegisterFrameWindows();

// Every registration that does not match the menu table: a form no function item
// opens, or a function code other than its item's. Empty when all is well.
QStringList RegistrationMismatches();

}  // namespace frame
