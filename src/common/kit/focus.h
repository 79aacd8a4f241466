#pragma once

#include <QString>

#include "platform/error_numbers.h"

class QAction;
class QColor;
class QFocusEvent;
class QKeySequence;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QWidget;

namespace common {

// The failure of a routine that looks for a control the window lacks.
using platform::ControlNotFound;

// The window the shared routines work on when none is given: the active child of the
// main window, or the modal dialog in front of it; nullptr when no window is active.
QWidget* activeForm();

// The control called `name` on the window (not inside other windows it owns); nullptr
// when there is none.
QWidget* findControl(QWidget* window, const QString& name);
// The same, throwing platform::Failure ControlNotFound when it is missing.
QWidget* requireControl(QWidget* window, const QString& name);

// How a field gets the focus: moved to it from another control of its window (Tab,
// Enter, a click, the window placing it), or back to it from a menu, a pop-up, a
// message box or another window, where the user left it typing.
enum class FocusArrival { Moved, Returned };

// Whether a control losing the focus loses it to another window (a message box, a menu
// or pop-up, another window of the main window's area, another program) rather than to
// a control of its own window: the control is then not left, and what was typed in it
// waits there for the focus to come back.
bool FocusGoesToAnotherWindow(const QWidget* control, const QFocusEvent& event);

// A field that takes the focus: dark blue text, its hint in the window's lblComentário.
// Moved to it, its text is selected: a one-line text box whose "tabIndex" property is
// above 0 also loses its trailing blanks (a text of several lines keeps them: its last
// blank separates the word typed next), and a masked box (a line edit with an input mask) is
// selected whole. Returned to it, the text, its selection and the cursor stay as they
// were, so the next key goes on where the typing stopped, unless no key could go there
// (RoomForTheNextKey).
void MarkFocus(QWidget* window, QWidget* control, const QString& hint,
               FocusArrival arrival = FocusArrival::Moved);
// On the active window (or, when none is active, the control's own window).
void MarkFocus(QWidget* control, const QString& hint);
// A one-line box the keys come back to that would refuse the next key (as full as it may
// be and nothing selected: a key field padded with blanks; a masked box with the caret
// after its last position) made ready as Tab makes it: trailing blanks dropped where Tab
// drops them, and the text selected whole; an empty masked box with the caret at its first
// position. A box with room left, or with a selection, stays as the user left it.
void RoomForTheNextKey(QWidget* control);
// A refused value where it stays, selected whole (a masked box over all its positions, a
// list's own text), so that the next key replaces it rather than joining it.
void SelectRefused(QWidget* control);
// A field that loses the focus: black text; the hint stays.
void UnmarkFocus(QWidget* control);
// The window's hint line (lblComentário) says `hint` (an empty one clears it); nothing
// where the window has none.
void ShowHint(QWidget* window, const QString& hint);

// One Escape that closes a menu of the bar (opened with its Alt letter or a click)
// gives the keyboard back to the control that had it, with its text, selection and
// cursor as they were: Qt would leave the bar holding the keyboard, where the next
// letters open its menus and run their items.
void EscapeLeavesTheMenuBar(QMenuBar* bar);
// A title of the bar given the keys (its Alt letter taking its turn, F10): a menu's
// opens its menu, as a click on it; a command's ("C&alculadora") is highlighted and
// runs on Enter or Space. Esc gives the keys back as above; the bar needs
// EscapeLeavesTheMenuBar.
void OpenTheBarAt(QMenuBar* bar, QAction* title);
// F10 gives the bar the keys at its first title shown.
void F10OpensTheMenuBar(QMenuBar* bar);
// The title of the bar whose Alt letter is `letter` (Alt+key), shown and enabled; nullptr
// when none is.
QAction* TitleOfLetter(const QMenuBar* bar, const QKeySequence& letter);
// Alt pressed and released alone leaves the keyboard with the control that has it:
// Qt's styles would hand it to the bar with no title highlighted, where the next
// letters open its menus and run their items unseen. Alt with a letter still opens
// the menu of that letter.
void AltAloneLeavesTheKeysWhereTheyAre(QMenuBar* bar);

// A label's text in a colour of its own, bold when asked, in the window's font: no
// style sheet, which would hold the label at the font it had when set, apart from the
// window's rescaled one.
void ColourLabel(QLabel* label, const QColor& colour, bool bold = false);
// A legend's small filled rectangle, with a border.
void FillSwatch(QFrame* swatch, const QColor& fill, const QColor& border);

// The standard buttons of a window under the documents' names; nullptr where the
// window has none.
struct WindowButtons {
    QPushButton* cmdConsultar = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdGeraArq = nullptr;
    QPushButton* cmdIncluir = nullptr;
    QPushButton* cmdAlterar = nullptr;
    QPushButton* cmdExcluir = nullptr;
    QPushButton* cmdLimpar = nullptr;
    QPushButton* cmdFim = nullptr;
    QPushButton* cmdAnterior = nullptr;
    QPushButton* cmdProximo = nullptr;
};

// The standard button groups, switched around every long operation. The flags of the
// query group have no effect; "S" adds cmdAnterior and cmdPróximo to the navigation
// group. A button of the group the window lacks throws platform::Failure
// ControlNotFound.
void DisableEditButtons(const WindowButtons& buttons);
void EnableQueryButtons(const WindowButtons& buttons, const QString& flag = QStringLiteral("N"));
void DisableQueryButtons(const WindowButtons& buttons, const QString& flag = QStringLiteral("N"));
void EnableNavButtons(const WindowButtons& buttons, const QString& flag = QStringLiteral("N"));
void DisableNavButtons(const WindowButtons& buttons, const QString& flag = QStringLiteral("N"));

}  // namespace common
