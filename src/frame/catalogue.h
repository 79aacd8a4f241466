#pragma once

// The catalogue of the program's functions, ERPQVMENUSEL, filled from the coded
// items of the main window's menu: the authorisation windows offer what it holds.
namespace frame {

struct CatalogueLoad {
    int inserted = 0;
    int updated = 0;
    bool completed = true;  // false when a failure ended the load
};

// Updates or inserts the row of every coded menu item (code, caption, item name and
// the application's title, each padded to its width), one transaction per row. A
// row locked by another user is reported and passed over; any other failure shows
// the standard error box, closes the main window and ends the load. Rows of
// functions the menu no longer has are left alone.
CatalogueLoad LoadFunctionCatalogue();

}  // namespace frame
