#include "common/services/permissions.h"

#include <QStringList>

#include "common/services/session.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace common {

Permissions Permissions::Read(const UserContext& c) {
    return Read(session().db(), c.companyCode, c.userMatricula);
}

StandingRead::StandingRead() { ++session().standingReads; }

StandingRead::~StandingRead() { --session().standingReads; }

namespace {

// What a gesture read of the user's standing, for the rest of the gesture.
Standing remembered(Standing standing, int functionCode) {
    Session& s = session();
    if (s.inGesture()) {
        s.standingAskedIn = s.userAction;
        s.standingAskedFor = functionCode;
        s.gestureStanding = standing;
    }
    return standing;
}

}  // namespace

Permissions Permissions::Read(platform::Database& db, const QString& company,
                              const QString& userMatricula) {
    const StandingRead reading;
    Permissions p;
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                               " AND MATRICULA = ? "),
                {padTo(company, 2), padTo(userMatricula.toUpper(), 15)});
    p.restricted_ = !rows.isEmpty();
    for (int r = 0; r < rows.rowCount(); ++r)
        p.functions_.insert(padTo(rows.text(r, QStringLiteral("FUNCAO")), 8));
    return p;
}

bool Permissions::HeldNow(platform::Database& db, const QString& company,
                          const QString& userMatricula, int functionCode) {
    return Read(db, company, userMatricula).may(functionCode);
}

Standing StandingNow(platform::Database& db, const QString& company, const QString& userMatricula,
                     int functionCode) {
    const StandingRead reading;
    const QString user = padTo(userMatricula.toUpper(), 15);
    const platform::RowSet active = db.read(
        QStringLiteral("SELECT AMATR_STS_ATIVA FROM GRLAMATR WHERE AMATR_MATRICULA = ? "), {user});
    if (active.isEmpty() ||
        active.text(0, QStringLiteral("AMATR_STS_ATIVA")).trimmed() != QLatin1String("S"))
        return remembered(Standing::UserInactive, functionCode);
    if (db.read(QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOQV WHERE CODIGOEMP = ? "
                               " AND MATRICULA = ? "),
                {padTo(company, 2), user})
            .isEmpty())
        return remembered(Standing::CompanyWithdrawn, functionCode);
    if (functionCode != 0 && !Permissions::HeldNow(db, company, userMatricula, functionCode))
        return remembered(Standing::RightWithdrawn, functionCode);
    return remembered(Standing::Held, functionCode);
}

namespace {

// The message of a withdrawal in one of its wordings: the user's, the company's, the
// function's.
QString refusalIn(Standing standing, const QString& inactive, const QString& company,
                  const QString& right) {
    switch (standing) {
        case Standing::Held:
            return {};
        case Standing::UserInactive:
            return inactive;
        case Standing::CompanyWithdrawn:
            return company;
        case Standing::RightWithdrawn:
            return right;
    }
    return {};
}

}  // namespace

QString StandingRefusal(Standing standing) {
    return refusalIn(standing, UserInactiveMessage, CompanyWithdrawnMessage, RightWithdrawnMessage);
}

QString OpeningRefusal(Standing standing) {
    return refusalIn(standing, UserInactiveOpeningMessage, CompanyWithdrawnOpeningMessage,
                     RightWithdrawnOpeningMessage);
}

// A query, print or list is refused in words of its own for the user and the company;
// the function's right lost reads as at an opening.
QString ActionRefusal(Standing standing) {
    return refusalIn(standing, UserInactiveActionMessage, CompanyWithdrawnActionMessage,
                     RightWithdrawnOpeningMessage);
}

Standing StandingOfRefusal(const QString& message) {
    for (const Standing standing :
         {Standing::UserInactive, Standing::CompanyWithdrawn, Standing::RightWithdrawn})
        if (message == StandingRefusal(standing) || message == OpeningRefusal(standing) ||
            message == ActionRefusal(standing))
            return standing;
    return Standing::Held;
}

void RefusalTold(Standing standing) {
    if (standing == Standing::UserInactive || standing == Standing::CompanyWithdrawn)
        session().standingTold = standing;
}

void TellRefusal(Standing standing, const QString& message) {
    RefusalTold(standing);
    // A gesture refused is told once, however many of its steps meet the refusal.
    Session& s = session();
    if (s.inGesture()) {
        if (s.refusalToldIn == s.userAction) return;
        s.refusalToldIn = s.userAction;
    }
    platform::showMessage(message, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

Standing WriterStandingNow(platform::Database& db, const QString& company,
                           const QString& userMatricula, int functionCode) {
    if (session().checksStanding) return StandingNow(db, company, userMatricula, functionCode);
    if (functionCode != 0 && !Permissions::HeldNow(db, company, userMatricula, functionCode))
        return remembered(Standing::RightWithdrawn, functionCode);
    return remembered(Standing::Held, functionCode);
}

Standing GestureStanding(platform::Database& db, int functionCode) {
    const Session& s = session();
    // A function's right not asked yet in the gesture is read with the standing.
    if (s.inGesture() && s.standingAskedIn == s.userAction &&
        (s.gestureStanding != Standing::Held || functionCode == 0 ||
         s.standingAskedFor == functionCode))
        return s.gestureStanding;
    const UserContext& c = s.ctx;
    return WriterStandingNow(db, c.companyCode, c.userMatricula, functionCode);
}

namespace {
// The words of a gesture's refusal (RefusalWords); the window thread's only.
QString (*refusalWords)(Standing) = ActionRefusal;
}  // namespace

RefusalWords::RefusalWords(QString (*words)(Standing)) : was_(refusalWords) {
    refusalWords = words;
}

RefusalWords::~RefusalWords() { refusalWords = was_; }

void AskStandingFirst(platform::Database& db) {
    Session& s = session();
    // The login reads before any standing is known; the standing's own reads are the
    // program's.
    if (!s.inGesture() || s.standingReads > 0 || !s.standingKnown()) return;
    // What follows an action by itself passes, unless the gesture was refused already:
    // then nothing more of it reads (a window closed after a refused opening).
    const bool refused = s.standingAskedIn == s.userAction && s.gestureStanding != Standing::Held;
    if (s.followUps > 0 && !refused) return;
    // The right of the action running, or else of the window the gesture is in (a dialog
    // it opens, without a code of its own yet, acts under it).
    int right = WriteRight::current().value_or(0);
    if (right == 0) right = s.gestureRight.value_or(0);
    const Standing standing = GestureStanding(db, right);
    if (standing == Standing::Held) return;
    throw platform::Failure({platform::dberr::NoPermission,
                             refusalWords(standing),
                             QStringLiteral("custo-orcado"),
                             {}});
}

QStringList Permissions::HeadingsOf(const QString& code) {
    QStringList out;
    for (QString c = code.trimmed(); c.size() > 1;) {
        c.chop(1);
        out << c;
    }
    return out;
}

bool Permissions::may(int functionCode) const {
    // An item without a code (the mail's) needs no right.
    if (!restricted_ || functionCode == 0) return true;
    const QString code = QString::number(functionCode);
    if (!functions_.contains(padTo(code, 8))) return false;
    // A function is reached through the menus above it: without a heading's code the
    // menu hides everything under it, and nothing else opens it either.
    for (const QString& heading : HeadingsOf(code))
        if (!functions_.contains(padTo(heading, 8))) return false;
    return true;
}

namespace {
// The handler policy runs on the window thread only; other threads never ask.
thread_local std::optional<int> currentRight;
}  // namespace

WriteRight::WriteRight(std::optional<int> functionCode) : was_(currentRight) {
    currentRight = functionCode;
}

WriteRight::~WriteRight() { currentRight = was_; }

std::optional<int> WriteRight::current() { return currentRight; }

void CheckWriteRight(platform::Database& db) {
    const std::optional<int> code = WriteRight::current();
    if (!code) return;
    const UserContext& c = ctx();
    const Standing standing = WriterStandingNow(db, c.companyCode, c.userMatricula, *code);
    if (standing == Standing::Held) return;
    throw platform::Failure({platform::dberr::NoPermission,
                             StandingRefusal(standing),
                             QStringLiteral("custo-orcado"),
                             {}});
}

}  // namespace common
