/*
 * Turns failures into the boxes a user reads and decides when a box is held back. An exception is
 * first reduced to an ErrorInfo, which is then checked against a loss already told, a refusal of
 * standing and the failures told in the running scope, before its text is built and shown. The
 * session holds the loss flag, the action counter and the follow-up depth, while the scope's list
 * and the reporter in force are globals here. Callers that go through Reporter() get the standard
 * boxes unless a ScopedReporter is alive.
 */
#include "common/services/errors.h"

#include <algorithm>
#include <vector>

#include "common/services/failure_context.h"
#include "common/services/session.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"

namespace common {

QString ErrorBoxText(const platform::ErrorInfo& failure, const QString& context,
                     const QString& formName) {
    const QChar cr(u'\r');
    QString text = QStringLiteral("Error #  ") + QString::number(failure.number) + cr;
    text += QStringLiteral("    ") + failure.description + cr;
    text += QStringLiteral("    (Origem : ") + failure.source + u')' + cr;
    text += QStringLiteral("  (Programa : ") + formName + u')' + cr;
    // all_of is true for an empty text as well, so an empty context adds no line either.
    const bool blankContext =
        std::all_of(context.cbegin(), context.cend(), [](QChar c) { return c == u' '; });
    if (!blankContext) text += QStringLiteral("  ") + context + u' ' + cr;
    return text;
}

QString ShowError(const platform::ErrorInfo& failure, const QString& context) {
    return ShowError(failure, context, ctx().currentFormName);
}

bool LossAlreadyTold(const platform::ErrorInfo& failure) {
    const Session& s = session();
    if (!failure.connectionLost || !s.connectionLossTold) return false;
    // A loss told in action 7 stays quiet while userAction is 7; once UserActionStarts makes it 8,
    // the box shows again unless a FollowUp is alive.
    return s.followUps > 0 || s.lossToldIn == s.userAction;
}

void UserActionStarts() { ++session().userAction; }

FollowUp::FollowUp() { ++session().followUps; }

FollowUp::~FollowUp() { --session().followUps; }

namespace {
int tellingScopes = 0;
std::vector<platform::ErrorInfo> toldInScope;
}  // namespace

OneTelling::OneTelling() {
    // Only the step from 0 to 1 clears the list, so a nested scope still knows what the outer one
    // told.
    if (tellingScopes++ == 0) toldInScope.clear();
}

OneTelling::~OneTelling() {
    if (--tellingScopes == 0) toldInScope.clear();
}

QString ShowError(const platform::ErrorInfo& failure, const QString& context,
                  const QString& formName) {
    if (LossAlreadyTold(failure)) return {};
    // A gesture refused for the user's standing, met by a look-up that tells its failures
    // and goes on, is told in the refusal's own words, once in the gesture.
    if (failure.number == platform::dberr::NoPermission) {
        // A NoPermission failure whose text is no refusal of standing gives Held and goes on below
        // as an ordinary error.
        if (const Standing standing = StandingOfRefusal(failure.description);
            standing != Standing::Held) {
            TellRefusal(standing, failure.description);
            return failure.description;
        }
    }
    // Outside a scope nothing is compared or kept, so a repeated failure shows its box again.
    // Context and window name do not count in the comparison.
    if (tellingScopes > 0) {
        for (const platform::ErrorInfo& told : toldInScope)
            if (told.number == failure.number && told.description == failure.description &&
                told.source == failure.source)
                return {};
        toldInScope.push_back(failure);
    }
    // Noted before the box opens, so a loss met in the same action while it is showing already
    // counts as told.
    if (failure.connectionLost) {
        session().connectionLossTold = true;
        session().lossToldIn = session().userAction;
    }
    const QString text = ErrorBoxText(failure, context, formName);
    platform::showMessage(text, platform::MsgButtons::Ok, platform::MsgIcon::None);
    return text;
}

std::runtime_error UnknownFailure() { return std::runtime_error("Falha inesperada."); }

platform::ErrorInfo ErrorInfoOf(const std::exception& failure) {
    if (const auto* f = dynamic_cast<const platform::Failure*>(&failure)) return f->error();
    return {platform::dberr::Unclassified,
            QString::fromLocal8Bit(failure.what()),
            QStringLiteral("custo-orcado"),
            {}};
}

QString ShowError(const std::exception& failure, const QString& context) {
    // A shared routine's own words of what it was doing, unless the caller gives his.
    return ShowError(ErrorInfoOf(failure), context.isEmpty() ? ContextOf(failure) : context);
}

void ShowRecordLocked() {
    platform::showMessage(RecordLockedMessage, platform::MsgButtons::Ok,
                          platform::MsgIcon::Warning);
}

namespace {
// Not owned: it points into the ScopedReporter put in place last, and null stands for the standard
// reporter.
const FailureReporter* inForce = nullptr;
}  // namespace

const FailureReporter& StandardReporter() {
    static const FailureReporter standard{
        [](const platform::ErrorInfo& failure, const QString& context) {
            ShowError(failure, context);
        },
        [] { ShowRecordLocked(); },
        [](const QString& text) {
            platform::showMessage(text, platform::MsgButtons::Ok, platform::MsgIcon::Information);
        }};
    return standard;
}

const FailureReporter& Reporter() { return inForce ? *inForce : StandardReporter(); }

ScopedReporter::ScopedReporter(FailureReporter reporter)
    : previous_(inForce), reporter_(std::move(reporter)) {
    // What the new one leaves out the one before does.
    const FailureReporter& before = Reporter();
    // The gaps are filled before inForce changes: after that, Reporter() would return this very
    // object and an empty function would stay empty.
    if (!reporter_.error) reporter_.error = before.error;
    if (!reporter_.recordLocked) reporter_.recordLocked = before.recordLocked;
    if (!reporter_.notice) reporter_.notice = before.notice;
    inForce = &reporter_;
}

// Scopes must end in the reverse order of their start, as locals do, or inForce would point at a
// reporter already destroyed.
ScopedReporter::~ScopedReporter() { inForce = previous_; }

}  // namespace common
