#pragma once

namespace structure_inquiries {

// Registers the structure inquiries with the main window's menu.
void RegisterWindows();

}  // namespace structure_inquiries
