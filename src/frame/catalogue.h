#pragma once

#include <QString>

// The catalogue of the program's functions, ERPQVMENUSEL, filled from the coded
// items of the main window's menu: the authorisation windows offer what it holds.
namespace frame {

struct CatalogueLoad {
    int inserted = 0;
    int updated = 0;
    int locked = 0;        // rows passed over, locked by another connection
    bool refused = false;  // the working user does not hold the catalogue's function
    // What the user is told of a refusal: the function's message, or that he is no
    // longer active or may no longer enter the company.
    QString refusal;
};

// The load rewrites the catalogue that 1.1.1 keeps, so it needs that function's right.
inline constexpr int CatalogueFunctionCode = 111;
// A load asked for by a user who does not hold that right: nothing more is written.
QString CatalogueRefusedMessage();

// Updates or inserts the row of every coded menu item (code, caption, item name and
// the application's title, each padded to its width), one transaction per row. A
// row locked by another user is counted and passed over (on SQLite, whose lock holds
// the whole file, it ends the load); any other failure is thrown, the rows written
// before it staying written. Shows nothing itself. Rows of
// functions the menu no longer has are left alone. Each row's transaction first asks
// whether the working user is still active, may still enter the company and holds
// the catalogue's function; when he does not, the load stops there, `refused`.
CatalogueLoad LoadFunctionCatalogue();

}  // namespace frame
