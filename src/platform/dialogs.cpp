/*
 * Routes the program's message boxes and its file and print dialogs to whichever implementation is
 * registered at the moment of the call. Callers reach one forwarding object through dialogs(), and
 * it looks up its target anew on each request: an installed seam first, then the desktop's, then a
 * fallback that needs no screen. The pointers, the watcher and the title are plain file-level
 * variables with no lock around them.
 */
#include "platform/dialogs.h"

#include <cstdio>
#include <utility>

namespace platform {

namespace {
DialogSeam* installed = nullptr;
DialogSeam* desktop = nullptr;
std::function<void(bool)> messageWatch;
QString programTitle = QStringLiteral("custo-orcado");

// A program without the desktop's dialogs (custo_platform not linked): a message goes
// to the error output and takes its default button; a file or print dialog is
// cancelled.
class NoDialogs : public DialogSeam {
  public:
    // An explicit default wins over the button set. Without one the set decides: YesNoCancel gives
    // Yes, and OkCancel reaches the default case and gives Ok.
    MsgAnswer message(const MessageRequest& request) override {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        if (request.defaultButton) return *request.defaultButton;
        switch (request.buttons) {
            case MsgButtons::YesNo:
            case MsgButtons::YesNoCancel:
                return MsgAnswer::Yes;
            case MsgButtons::RetryCancel:
                return MsgAnswer::Retry;
            case MsgButtons::AbortRetryIgnore:
                return MsgAnswer::Abort;
            default:
                return MsgAnswer::Ok;
        }
    }
    std::optional<QString> openFile(const FileRequest&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileRequest&) override { return std::nullopt; }
    bool printSetup(PrintSetup&) override { return false; }
};
// The seam in use, each message box announced to the watcher before and after it.
class AnnouncedDialogs : public DialogSeam {
  public:
    MsgAnswer message(const MessageRequest& request) override {
        // A local object makes both calls, so the watcher hears false even when the box throws,
        // and only after the answer has been obtained.
        struct Waiting {
            Waiting() {
                if (messageWatch) messageWatch(true);
            }
            ~Waiting() {
                if (messageWatch) messageWatch(false);
            }
        } waiting;
        return seam().message(request);
    }
    std::optional<QString> openFile(const FileRequest& request) override {
        return seam().openFile(request);
    }
    std::optional<QString> saveFile(const FileRequest& request) override {
        return seam().saveFile(request);
    }
    bool printSetup(PrintSetup& setup) override { return seam().printSetup(setup); }

  private:
    // Looked up on each call, so installing or removing a seam takes effect at once, even for a
    // caller that kept the reference from dialogs().
    static DialogSeam& seam() {
        static NoDialogs none;
        if (installed) return *installed;
        return desktop ? *desktop : none;
    }
};

}  // namespace

DialogSeam& dialogs() {
    static AnnouncedDialogs announced;
    return announced;
}

void watchMessageBoxes(std::function<void(bool waiting)> watch) { messageWatch = std::move(watch); }

void setDialogSeam(DialogSeam* seam) { installed = seam; }

void setDesktopDialogs(DialogSeam* seam) { desktop = seam; }

void setApplicationTitle(const QString& title) { programTitle = title; }
const QString& applicationTitle() { return programTitle; }

MsgAnswer showMessage(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                      std::optional<MsgAnswer> defaultButton) {
    return dialogs().message({text, title, buttons, icon, defaultButton});
}

}  // namespace platform
