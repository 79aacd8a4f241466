// The field host's actions: each handler the window runs, its failure shown once as
// the user must read it, and the user's own actions told from the program's.
#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "common/kit/busy.h"
#include "common/kit/field_host.h"
#include "common/kit/guarded_application.h"
#include "common/services/errors.h"
#include "common/services/failure_context.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/settings.h"

namespace common {

namespace {

// The right of the window a gesture is in: its function's, or none (the main window, a
// dialog of its own).
std::optional<int> rightOf(QObject* watched) {
    for (QObject* o = watched; o; o = o->parent())
        if (const auto* host = dynamic_cast<const FieldHost*>(o)) return host->writeRight();
    return std::nullopt;
}

class UserActionWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                // The OK of a box, and what is chosen in a pick list, belong to the action
                // that showed it.
                if (!QApplication::activeModalWidget()) {
                    UserActionStarts();
                    session().gestureRight = rightOf(watched);
                }
                break;
            default:
                break;
        }
        return false;
    }
};

// The handler policies running, of every host: only the outermost action is one the
// user took in its window.
int actionsRunning = 0;

}  // namespace

void WatchUserActions() {
    static QPointer<QObject> watch;
    if (watch || !qApp) return;
    watch = new UserActionWatch(qApp);
    qApp->installEventFilter(watch);
}

QString FieldHost::lockedMessage() const { return RecordLockedMessage; }
QString FieldHost::relatedRowsMessage() const { return RelatedRowsMessage; }
QString FieldHost::duplicateMessage() const { return DuplicateRecordMessage; }

bool FieldHost::runAction(const std::function<void()>& work, const std::function<void()>& finish,
                          const ActionPolicy& policy) {
    return run(work, finish, true, policy);
}

bool FieldHost::run(const std::function<void()>& work, const std::function<void()>& finish,
                    bool switchButtons, const ActionPolicy& policy) {
    // An action started by another (a refresh after a write) is part of it: its
    // failure ends the outer action, which alone maps it.
    if (acting_) {
        // What this step says of its own failure (a message, what closes) holds when the
        // outer action tells it.
        if (GuardedApplication::deliveryDepth() <= actionDelivery_) {
            try {
                work();
            } catch (...) {
                if (!nestedPolicy_) nestedPolicy_ = {std::current_exception(), policy};
                throw;
            }
            if (finish) finish();
            return true;
        }
        // Run by an event the action caused (the focus it moved, a window it closed): the
        // failure may not cross Qt's delivery of that event. The action shows it as its
        // own once its work is back.
        try {
            work();
            if (finish) finish();
            return true;
        } catch (...) {
            if (!nestedFailure_) {
                nestedFailure_ = std::current_exception();
                nestedPolicy_ = {nestedFailure_, policy};
            }
            return false;
        }
    }
    // The user's own action in the window takes what he typed over a grid's cell first,
    // as its Enter would: nothing he does runs on the value the cell held before, and a
    // value the cell's check refuses stops it.
    if (pressedInAction_ == session().userAction)
        if (!takeTypedValues()) return false;
    acting_ = true;
    const OneTelling telling;
    actionDelivery_ = GuardedApplication::deliveryDepth();
    failedRun_.reset();
    nestedFailure_ = nullptr;
    nestedPolicy_.reset();
    // The control the user pressed to start the action (or the field being checked): a
    // failure gives the focus back to it. The action's own steps may have moved the
    // focus already (a check replayed that showed a list).
    QPointer<QWidget> pressed = userPressed_ && pressedInAction_ == session().userAction
                                    ? userPressed_.data()
                                    : QApplication::focusWidget();
    if (pressed && !host_->isAncestorOf(pressed)) pressed = nullptr;
    // The window the user acts in is the one every box of the action names, a window
    // just opened too, before any activation reached it.
    if (actionsRunning++ == 0 && variant_ == Variant::Window && !host_->objectName().isEmpty()) {
        ctx().currentFormName = host_->objectName();
        ctx().currentFormCaption = host_->windowTitle();
    }
    bool done = false;
    // What failed, told only once the window is as the user will find it.
    std::vector<std::exception_ptr> failures;
    const auto undo = [] {
        // What the action wrote in a transaction it did not finish is undone.
        if (session().hasDatabase() && session().db().inTransaction()) session().db().rollback();
    };
    {
        const BusyScope busy(host_);
        if (switchButtons) enableButtons(false);
        try {
            const WriteRight right(writeRight());
            if (!askingStanding_) beforeAction();
            work();
            if (nestedFailure_) std::rethrow_exception(std::exchange(nestedFailure_, nullptr));
            done = true;
        } catch (...) {
            undo();
            failures.push_back(std::current_exception());
        }
        if (switchButtons) enableButtons(true);
    }
    if (const QPointer<QWidget> keys = std::exchange(keysAfter_, nullptr);
        keys && keys->isEnabled() && keys->isVisible())
        keys->setFocus();
    nestedFailure_ = nullptr;
    --actionsRunning;
    acting_ = false;
    // A setting the action read that could not be and was taken as off (the server's own
    // client library turned off for a "postgres_native" that is no switch) is told once.
    for (const QString& refusal : platform::settingRefusalsToTell())
        platform::showMessage(refusal, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    if (finish) {
        try {
            finish();
        } catch (...) {
            undo();
            failures.push_back(std::current_exception());
        }
    }
    if (!failures.empty()) {
        // The step that failed inside the action says what its failure means first.
        ActionPolicy told = policy;
        const auto nested = std::exchange(nestedPolicy_, std::nullopt);
        if (nested &&
            std::find(failures.begin(), failures.end(), nested->first) != failures.end()) {
            const ActionPolicy& step = nested->second;
            if (!step.lockedMessage.isEmpty()) told.lockedMessage = step.lockedMessage;
            told.passedOver.insert(told.passedOver.end(), step.passedOver.begin(),
                                   step.passedOver.end());
            if (step.then != ActionPolicy::Then::Stay) told.then = step.then;
        }
        tellFailures(failures, pressed, told);
    }
    return done;
}

void FieldHost::tellFailures(const std::vector<std::exception_ptr>& failures,
                             const QPointer<QWidget>& pressed, const ActionPolicy& policy) {
    // A failure is told once the window is as the user will find it: its buttons on
    // again, what the action finishes done, and the focus back on the control he
    // pressed (or the field being checked). Told while that control was off, the box
    // would leave the window without a focus, and its activation after the box would
    // hand the keys to a control of its own choosing (another window's, a field whose
    // entry starts the record again). The window then stays in front with that focus.
    // An action no control of the window started (a timer's, another window's) moves
    // nothing.
    // A run's failure (runAgainOnFailure) leaves the window's buttons as its press found
    // them, nothing of an earlier run on screen (runFailed) and the focus on the run's
    // button, on: Enter runs it again.
    QPointer<QWidget> back = pressed;
    const RunAgain run = std::exchange(failedRun_, std::nullopt).value_or(runAgain_);
    const bool aRun = run.button && host_->isAncestorOf(run.button);
    if (aRun) {
        for (const auto& [button, was] : run.buttons)
            if (button) button->setEnabled(was);
        back = run.button.data();
    }
    const auto focusBack = [&] {
        // Given back, as it was: a field's entry does not run again.
        if (back && back->isEnabled() && back->isVisible() && !back->hasFocus())
            giveFocusBack(back);
    };
    // The tick boxes and options as the user's press found them (the options on first,
    // so that each group takes its own), then what the steps under way changed.
    if (pressed && pressed == userPressed_ && pressedInAction_ == session().userAction)
        for (const bool on : {true, false})
            for (const auto& [box, was] : pressedChecks_)
                if (box && was == on && box->isChecked() != was) box->setChecked(was);
    for (auto again = showAgain_.rbegin(); again != showAgain_.rend(); ++again) (*again)();
    if (aRun && run.button) {
        runFailed(run.button);
        run.button->setEnabled(true);
    }
    focusBack();
    bool shown = false;
    for (const std::exception_ptr& failure : failures) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& f) {
            shown = showFailure(f, policy) || shown;
        } catch (...) {
            shown = showFailure(UnknownFailure(), policy) || shown;
        }
    }
    if (!shown || !back || !host_->isVisible()) return;
    backInFront();
    focusBack();
}

void FieldHost::runAgainOnFailure(QAbstractButton* button, const std::function<void()>& run) {
    // The buttons' own states: the bar of an action under way is off as a whole.
    RunAgain pressed{button, {}};
    for (QPushButton* b : host_->findChildren<QPushButton*>())
        pressed.buttons.emplace_back(b, !b->testAttribute(Qt::WA_ForceDisabled));
    // A run started inside another (a query after a readjustment) is the one its own
    // failure runs again, also where the outer action tells it; the outer run is in
    // force again after it.
    const RunAgain outer = std::exchange(runAgain_, pressed);
    try {
        run();
    } catch (...) {
        if (!failedRun_) failedRun_ = pressed;
        runAgain_ = outer;
        throw;
    }
    runAgain_ = outer;
}

void FieldHost::typedValueBox(TypedValueBox box) { typedValueBoxes_.push_back(std::move(box)); }

void FieldHost::dropTypedValues() {
    for (const TypedValueBox& box : typedValueBoxes_) box.drop();
}

bool FieldHost::takeTypedValues() {
    for (const TypedValueBox& box : typedValueBoxes_)
        if (!box.take()) return false;
    return true;
}

bool FieldHost::typedValuesPending() const {
    return std::any_of(typedValueBoxes_.begin(), typedValueBoxes_.end(),
                       [](const TypedValueBox& box) { return box.holdsTyping(); });
}

void FieldHost::typedValuesWritten() {
    for (const TypedValueBox& box : typedValueBoxes_) box.written();
}

bool FieldHost::isTypedValueBox(const QObject* control) const {
    return std::any_of(typedValueBoxes_.begin(), typedValueBoxes_.end(),
                       [control](const TypedValueBox& box) { return box.box == control; });
}

QWidget* FieldHost::keysAfterQuestion(QWidget* keys) const {
    // On the button the user pressed for what asks, they were his on the control before.
    if (keys && keys == pressedButton_ && keysBeforeButton_ && keysBeforeButton_ != keys &&
        host_->isAncestorOf(keysBeforeButton_))
        keys = keysBeforeButton_;
    return keysBackFromBoxes(keys);
}

QWidget* FieldHost::keysBackFromBoxes(QWidget* keys) const {
    for (const TypedValueBox& box : typedValueBoxes_)
        if (QWidget* back = box.keysBack(keys)) return back;
    return keys;
}

void FieldHost::keysAfterAction(QWidget* control) {
    backInFront();
    if (acting_)
        keysAfter_ = control;
    else if (control && control->isEnabled() && control->isVisible())
        control->setFocus();
}

void FieldHost::failureEscaped(const std::exception& failure) {
    if (session().hasDatabase() && session().db().inTransaction()) session().db().rollback();
    showFailure(failure, {});
}

std::vector<ReadingHandler> FieldHost::readingHandlers() const {
    std::vector<ReadingHandler> out;
    for (const auto& f : fields_)
        if (f->readsRecord_ && f->check_) out.push_back({ReadingWay::KeyEntry, f->widget_});
    out.insert(out.end(), readings_.begin(), readings_.end());
    return out;
}

bool FieldHost::mayAct() { return mayGo(ActionRefusal); }

bool FieldHost::mayWrite() { return mayGo(StandingRefusal); }

bool FieldHost::mayGo(QString (*refusal)(Standing)) {
    // Without a database (a window tried alone) there is no standing to read: the
    // action's own reads meet that.
    const std::optional<int> right = writeRight();
    if (!right || acting_ || !session().hasDatabase()) return true;
    Standing standing = Standing::Held;
    // A short read, asked once in the user's gesture: the buttons, and the focus among
    // them, stay as they are.
    // The standing is asked before anything else of the action is read.
    askingStanding_ = true;
    const bool read = run([&] { standing = GestureStanding(session().db(), *right); }, {}, false);
    askingStanding_ = false;
    if (!read) return false;
    // Held: what the host reads for every action is read now, before the action's checks.
    if (standing == Standing::Held) return run([] {}, {}, false);
    TellRefusal(standing, refusal(standing));
    return false;
}

bool FieldHost::showFailure(const std::exception& failure, const ActionPolicy& policy) {
    actionFailed_ = true;
    // The user knows already: nothing is shown and nothing closes for it.
    const platform::ErrorInfo info = ErrorInfoOf(failure);
    if (LossAlreadyTold(info)) return false;
    const auto* f = dynamic_cast<const platform::Failure*>(&failure);
    const int number = f ? f->number() : 0;
    if (f && std::find(policy.passedOver.begin(), policy.passedOver.end(), number) !=
                 policy.passedOver.end())
        return false;
    if (!showMapped(failure, number, policy)) return false;
    if (policy.then == ActionPolicy::Then::CloseWindow) closeHost();
    return true;
}

bool FieldHost::showMapped(const std::exception& failure, int number, const ActionPolicy& policy) {
    switch (number) {
        case platform::dberr::NoCurrentRecord:
        case platform::PrintCancelled:
            return false;
        case platform::dberr::RecordLocked:
            platform::showMessage(
                policy.lockedMessage.isEmpty() ? lockedMessage() : policy.lockedMessage,
                platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            return true;
        case platform::dberr::RelatedRecordsExist:
        case platform::dberr::RelatedRecordsExistDelete:
            platform::showMessage(relatedRowsMessage(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
            return true;
        case platform::dberr::NoPermission: {
            // The write check says which of the user's right, standing or company access
            // was withdrawn.
            const QString said = ErrorInfoOf(failure).description;
            TellRefusal(StandingOfRefusal(said), said.isEmpty() ? RightWithdrawnMessage : said);
            return true;
        }
        case platform::dberr::DuplicateKey:
            platform::showMessage(duplicateMessage(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
            return true;
        default:
            // A window names itself, the one the user acted in even where no activation
            // reached it; a dialog names the window that opened it.
            ShowError(ErrorInfoOf(failure), ContextOf(failure),
                      variant_ == Variant::Window && !host_->objectName().isEmpty()
                          ? host_->objectName()
                          : ctx().currentFormName);
            return true;
    }
}

void FieldHost::closeHost() { host_->close(); }

}  // namespace common
