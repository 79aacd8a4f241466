#pragma once

#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// One message box as the program asks for it.
struct MessageRequest {
    QString text;
    QString title;  // empty: the program's title
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
    std::optional<MsgAnswer> defaultButton;  // empty: the first button
};

struct FileRequest {
    QString title;
    QString directory;
    QString fileName;
    QString filter;          // "Texto (*.txt);;Todos (*.*)"
    QString selectedFilter;  // the entry of `filter` chosen when the dialog opens
};

enum class Orientation { Portrait, Landscape };

// The print set-up the user confirms before a report.
struct PrintSetup {
    int copies = 1;
    Orientation orientation = Orientation::Landscape;
    QPageSize paper;  // none chosen yet: the printer's own (A4 where there is none)
    bool toFile = false;
    QString fileName;  // the PDF written when printing to a file
    QString printerName;
};

// Every message box, file and print dialog goes through here, so tests can answer
// them and read back what the user was shown.
class DialogSeam {
  public:
    virtual ~DialogSeam() = default;
    virtual MsgAnswer message(const MessageRequest& request) = 0;
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    // Returns false when the user cancels; on true, setup holds what was chosen.
    virtual bool printSetup(PrintSetup& setup) = 0;
};

// The seam in use: the real dialogs unless a test installed its own. Every message box
// asked through it is announced to the watcher (watchMessageBoxes).
DialogSeam& dialogs();
// What the program shows while it works steps aside while a message box waits for the
// user: `watch` is called with true before every box and with false once it is answered.
void watchMessageBoxes(std::function<void(bool waiting)> watch);
// Installs a seam (nullptr: back to the real dialogs). The caller keeps ownership.
void setDialogSeam(DialogSeam* seam);
// The real dialogs: QtDialogs, set by custo_platform in every program that links it
// (qt_dialogs.cpp). Without them a message goes to the error output.
void setDesktopDialogs(DialogSeam* seam);

// The program's title, used as caption where a box names none.
void setApplicationTitle(const QString& title);
const QString& applicationTitle();

// Shorthands.
MsgAnswer showMessage(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                      MsgIcon icon = MsgIcon::None, const QString& title = {},
                      std::optional<MsgAnswer> defaultButton = std::nullopt);

}  // namespace platform
