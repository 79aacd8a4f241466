#include "common/services/permissions.h"

#include <QStringList>

#include "common/services/session.h"
#include "platform/database.h"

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
thread_local int currentRight = 0;
}  // namespace

WriteRight::WriteRight(int functionCode) : was_(currentRight) { currentRight = functionCode; }

WriteRight::~WriteRight() { currentRight = was_; }

int WriteRight::current() { return currentRight; }

void CheckWriteRight(platform::Database& db) {
    const int code = WriteRight::current();
    if (code == 0) return;
    const UserContext& c = ctx();
    if (Permissions::HeldNow(db, c.companyCode, c.userMatricula, code)) return;
    throw platform::Failure(
        {platform::dberr::NoPermission, RightWithdrawnMessage, QStringLiteral("custo-orcado"), {}});
}

}  // namespace common
