#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// The main window's menu as data: every item with its name, caption, function code
// and what it does. The window, the function catalogue and the authorisations all
// read this one table.
namespace frame {

enum class MenuKind {
    Submenu,    // opens a submenu
    Separator,  // a line; no code, never hidden
    Function,   // opens a child window by its form name
    Command     // anything else the frame does itself
};

enum class MenuCommand { None, Calculator, Cascade, Help, About, Return, Quit };

struct MenuEntry {
    int depth;        // 0 on the menu bar, 1 in its menu, 2 in a submenu of that
    QString name;     // object name (mnuTabQVFun)
    QString caption;  // "1.1.1-. Funções"
    int code;         // function code (menu number without dots); 0 when none
    MenuKind kind;
    QString formName;  // the window a Function item opens
    MenuCommand command = MenuCommand::None;
};

// The items in menu order.
const std::vector<MenuEntry>& menuTable();
// The entry of that object name, or nullptr.
const MenuEntry* findMenuEntry(const QString& name);
// The entry whose window has that form name, or nullptr.
const MenuEntry* findMenuEntryByForm(const QString& formName);

// The general help topic of the help menu.
inline const QString GeneralHelpTopic = QStringLiteral("ZuzId");

// Visibility of every item after an activation, by object name. A coded item is
// shown only when each coded item above it in the tree is shown and `authorised`
// accepts its code; `authorised` is asked only for those items, in menu order.
// Separators and items without a code are always shown.
QHash<QString, bool> ComputeMenuVisibility(const std::function<bool(int code)>& authorised);

}  // namespace frame
