#include "common/services/permissions.h"

#include <QStringList>

#include "common/services/session.h"
#include "platform/database.h"
#include "platform/dialogs.h"

namespace common {

Permissions Permissions::Read(const UserContext& c) {
    return Read(session().db(), c.companyCode, c.userMatricula);
}

Permissions Permissions::Read(platform::Database& db, const QString& company,
                              const QString& userMatricula) {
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
    const QString user = padTo(userMatricula.toUpper(), 15);
    const platform::RowSet active = db.read(
        QStringLiteral("SELECT AMATR_STS_ATIVA FROM GRLAMATR WHERE AMATR_MATRICULA = ? "), {user});
    if (active.isEmpty() ||
        active.text(0, QStringLiteral("AMATR_STS_ATIVA")).trimmed() != QLatin1String("S"))
        return Standing::UserInactive;
    if (db.read(QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOQV WHERE CODIGOEMP = ? "
                               " AND MATRICULA = ? "),
                {padTo(company, 2), user})
            .isEmpty())
        return Standing::CompanyWithdrawn;
    if (functionCode != 0 && !Permissions::HeldNow(db, company, userMatricula, functionCode))
        return Standing::RightWithdrawn;
    return Standing::Held;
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
    platform::showMessage(message, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

Standing WriterStandingNow(platform::Database& db, const QString& company,
                           const QString& userMatricula, int functionCode) {
    if (session().checksStanding) return StandingNow(db, company, userMatricula, functionCode);
    if (functionCode != 0 && !Permissions::HeldNow(db, company, userMatricula, functionCode))
        return Standing::RightWithdrawn;
    return Standing::Held;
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
