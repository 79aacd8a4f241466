#pragma once

#include "platform/dialogs.h"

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

// The real dialogs on Qt widgets.
class QtDialogs : public DialogSeam {
  public:
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    bool printSetup(PrintSetup& setup) override;
};

}  // namespace platform
