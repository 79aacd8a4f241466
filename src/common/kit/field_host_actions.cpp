// The field host's actions: each handler the window runs, its failure shown once as
// the user must read it, and the user's own actions told from the program's.
#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <utility>

#include "common/kit/busy.h"
#include "common/kit/field_host.h"
#include "common/kit/guarded_application.h"
#include "common/kit/test_hooks.h"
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

class UserActionWatch : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::KeyPress:
            case QEvent::ShortcutOverride:
                // The OK of a box, and what is chosen in a pick list, belong to the action
                // that showed it.
                if (!QApplication::activeModalWidget()) UserActionStarts();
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
        if (GuardedApplication::deliveryDepth() <= actionDelivery_) {
            work();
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
            if (!nestedFailure_) nestedFailure_ = std::current_exception();
            return false;
        }
    }
    acting_ = true;
    const OneTelling telling;
    actionDelivery_ = GuardedApplication::deliveryDepth();
    nestedFailure_ = nullptr;
    // The window the user acts in is the one every box of the action names, a window
    // just opened too, before any activation reached it.
    if (actionsRunning++ == 0 && variant_ == Variant::Window && !host_->objectName().isEmpty()) {
        ctx().currentFormName = host_->objectName();
        ctx().currentFormCaption = host_->windowTitle();
    }
    bool done = false;
    std::exception_ptr withdrawal;
    {
        const BusyScope busy(host_);
        if (switchButtons) enableButtons(false);
        try {
            const WriteRight right(writeRight());
            work();
            if (nestedFailure_) std::rethrow_exception(std::exchange(nestedFailure_, nullptr));
            done = true;
        } catch (const std::exception& failure) {
            // What the action wrote in a transaction it did not finish is undone.
            if (session().hasDatabase() && session().db().inTransaction())
                session().db().rollback();
            const auto* f = dynamic_cast<const platform::Failure*>(&failure);
            if (f && f->number() == platform::dberr::NoPermission)
                withdrawal = std::current_exception();
            else
                showFailure(failure, policy);
        } catch (...) {
            if (session().hasDatabase() && session().db().inTransaction())
                session().db().rollback();
            showFailure(UnknownFailure(), policy);
        }
        if (switchButtons) enableButtons(true);
    }
    nestedFailure_ = nullptr;
    --actionsRunning;
    acting_ = false;
    if (withdrawal) {
        // A write refused because the user's right or standing was withdrawn wrote
        // nothing and leaves the window as he left it, to be written again once it is
        // given back: it is told once the buttons are on again and the focus back on
        // the one he pressed, where the box's activation then gives it back.
        try {
            std::rethrow_exception(withdrawal);
        } catch (const std::exception& failure) {
            showFailure(failure, policy);
        }
    }
    // A setting the action read that could not be and was taken as off (the server's own
    // client library turned off for a "postgres_native" that is no switch) is told once.
    for (const QString& refusal : platform::settingRefusalsToTell())
        platform::showMessage(refusal, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    if (finish) {
        try {
            finish();
        } catch (const std::exception& failure) {
            showFailure(failure, policy);
        } catch (...) {
            showFailure(UnknownFailure(), policy);
        }
    }
    return done;
}

void FieldHost::failureEscaped(const std::exception& failure) {
    if (session().hasDatabase() && session().db().inTransaction()) session().db().rollback();
    showFailure(failure, {});
}

std::vector<ReadingHandler> testHooks::readingHandlers(const FieldHost& host) {
    return host.readingHandlers();
}

std::vector<ReadingHandler> FieldHost::readingHandlers() const {
    std::vector<ReadingHandler> out;
    for (const auto& f : fields_)
        if (f->readsRecord_ && f->check_) out.push_back({ReadingWay::KeyEntry, f->widget_});
    out.insert(out.end(), readings_.begin(), readings_.end());
    return out;
}

bool FieldHost::mayAct() {
    // Without a database (a window tried alone) there is no standing to read: the
    // action's own reads meet that.
    const std::optional<int> right = writeRight();
    if (!right || acting_ || !session().hasDatabase()) return true;
    Standing standing = Standing::Held;
    // A short read: the buttons, and the focus among them, stay as they are.
    if (!run(
            [&] {
                const UserContext& c = ctx();
                standing =
                    WriterStandingNow(session().db(), c.companyCode, c.userMatricula, *right);
            },
            {}, false))
        return false;
    if (standing == Standing::Held) return true;
    TellRefusal(standing, ActionRefusal(standing));
    return false;
}

void FieldHost::showFailure(const std::exception& failure, const ActionPolicy& policy) {
    actionFailed_ = true;
    // The user knows already: nothing is shown and nothing closes for it.
    const platform::ErrorInfo info = ErrorInfoOf(failure);
    if (LossAlreadyTold(info)) return;
    const auto* f = dynamic_cast<const platform::Failure*>(&failure);
    const int number = f ? f->number() : 0;
    if (f && std::find(policy.passedOver.begin(), policy.passedOver.end(), number) !=
                 policy.passedOver.end())
        return;
    if (!showMapped(failure, number, policy)) return;
    // Told of a lost connection, the user leaves when he chooses: the program stays.
    if (info.connectionLost && policy.then == ActionPolicy::Then::CloseProgram) return;
    switch (policy.then) {
        case ActionPolicy::Then::Stay:
            return;
        case ActionPolicy::Then::CloseWindow:
            return closeHost();
        case ActionPolicy::Then::CloseProgram:
            return session().requestMainWindowClose();
    }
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
