#pragma once

#include "platform/dialogs.h"

class QDialog;
class QWidget;

// The dialogs on Qt widgets (custo_platform): the seam's real dialogs.
namespace platform {

// Loads Qt's own Brazilian Portuguese texts (the buttons of a question, the print and
// file dialogs) into the application. False when the translation files are not
// installed: the dialogs then keep Qt's English texts.
bool installQtTranslations();

// Back from a modal dialog, the window it came from is made active again and this
// waits (taking no input) until it is, at most `milliseconds`. A window manager hands
// the activation back some time after the dialog has gone; a focus given before then
// is not the one the user finds, since the window's own focus changes in the meantime
// (a grid shown) decide it. Nothing happens for a hidden or already active window.
void awaitActivation(QWidget* window, int milliseconds = 1000);

// A modal window of the program's own (a pick list, the item search, the calendar, the
// text viewer, "Sobre") run until it closes, and the window that was in front before it
// made active again, as after the seam's boxes (awaitActivation). A window manager would
// hand the activation back to it; X without one gives it to no window, and the keys
// would be nowhere until a click. Returns what QDialog::exec returns.
int runModal(QDialog& dialog);

// The same for a window of its own shown over another without waiting for it (the
// connection editor and the password change over the login window): however it closes
// (its button, Esc, the X of its frame), the window it was opened over (`opener`'s, or
// the one in front when none is given) is made active again once it has gone, the keys
// where the user left them there.
void ActiveAgainOnClose(QWidget* window, QWidget* opener = nullptr);

// The real dialogs on Qt widgets.
class QtDialogs : public DialogSeam {
  public:
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    bool printSetup(PrintSetup& setup) override;
};

}  // namespace platform
