#pragma once

namespace budget_tables {

// Registers the windows of the budget tables that the menu opens.
void RegisterWindows();

}  // namespace budget_tables
