#pragma once

namespace price_tables {

// Registers the price-table windows that the menu opens.
void RegisterWindows();

}  // namespace price_tables
