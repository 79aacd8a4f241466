#pragma once

namespace calc_inquiries {

// Registers the windows of the calculation inquiries that the menu opens.
void RegisterWindows();

}  // namespace calc_inquiries
