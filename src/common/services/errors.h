#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <stdexcept>

#include "platform/database_errors.h"

namespace common {

// The message of a write refused because another user holds the row.
inline const QString RecordLockedMessage =
    QStringLiteral("Impossível gravar dados, Registro está bloqueado por outro usuário");
// A delete refused because other rows refer to the record.
inline const QString RelatedRowsMessage =
    QStringLiteral("Informações não podem ser excluídas, há registros associados a elas.");
// A write refused because the record's key is stored already.
inline const QString DuplicateRecordMessage =
    QStringLiteral("Registro já cadastrado, verifique e corrija.");

// The text of the standard error box: number, description, source, the window
// activated last and, when it is not blank, the context. Every line ends with a
// lone carriage return, as the box has always shown it.
QString ErrorBoxText(const platform::ErrorInfo& failure, const QString& context,
                     const QString& formName);

// Whether the failure is the loss of a connection the user was told of already: in the
// action he is taking (one box per action: each later action that needs the database
// tells him again), or at all for what follows an action by itself (the main window's
// activation, a window's closing, the record locks' clean-up, the way out), which
// fails for that cause and shows no box of its own.
bool LossAlreadyTold(const platform::ErrorInfo& failure);

// The user takes a new action (a click or a key of his outside a message box): a loss
// of the connection met from here on is told to him once more.
void UserActionStarts();

// While one lasts, what runs follows an action by itself: a loss of the connection the
// user was told of in any action is not told again. Scopes nest.
class FollowUp {
  public:
    FollowUp();
    ~FollowUp();
    FollowUp(const FollowUp&) = delete;
    FollowUp& operator=(const FollowUp&) = delete;
};

// While one lasts (an action running), a failure told is not told again by what follows
// in it: a look-up that told it and went on, then the action's own end, show one box.
// Scopes nest; the outermost forgets what was told.
class OneTelling {
  public:
    OneTelling();
    ~OneTelling();
    OneTelling(const OneTelling&) = delete;
    OneTelling& operator=(const OneTelling&) = delete;
};

// Shows the standard error box (OK only, no icon, the program's title) for the
// window activated last (CurrentFormName) and returns its text; nothing (an empty
// text) for a loss told already. Ends nothing: what follows is the caller's choice.
QString ShowError(const platform::ErrorInfo& failure, const QString& context = {});
// The same for a failure met by the window `formName` itself, which names it in
// place of the window activated last.
QString ShowError(const platform::ErrorInfo& failure, const QString& context,
                  const QString& formName);
// Any exception: a platform::Failure shows its own number and source; anything
// else shows its what() as the description.
QString ShowError(const std::exception& failure, const QString& context = {});

// What stands for a thrown object that is no std::exception.
std::runtime_error UnknownFailure();

// The failure an exception stands for (see ShowError).
platform::ErrorInfo ErrorInfoOf(const std::exception& failure);

// The warning for a record locked by another user (exclamation icon, OK).
void ShowRecordLocked();

// Where widget-free code hands a failure the user must read: the shared look-ups,
// currencies and record locks never show a box themselves. The reporter in force
// decides what is shown; the program's own (when none is put in place) shows the
// standard error box (`error`), the locked-record warning (`recordLocked`) or a plain
// information box with a text the user should know of, though nothing failed
// (`notice`). No failure ends the program: one the work cannot go on after is thrown
// to the action that asked. A window or a test puts its own in place for a while with
// ScopedReporter.
struct FailureReporter {
    std::function<void(const platform::ErrorInfo& failure, const QString& context)> error;
    std::function<void()> recordLocked;
    std::function<void(const QString& text)> notice = {};
};
// The reporter in force.
const FailureReporter& Reporter();
// The standard boxes, as above.
const FailureReporter& StandardReporter();

// Puts a reporter in place until it ends; the one before comes back then.
class ScopedReporter {
  public:
    explicit ScopedReporter(FailureReporter reporter);
    ~ScopedReporter();
    ScopedReporter(const ScopedReporter&) = delete;
    ScopedReporter& operator=(const ScopedReporter&) = delete;

  private:
    const FailureReporter* previous_;
    FailureReporter reporter_;
};

}  // namespace common
