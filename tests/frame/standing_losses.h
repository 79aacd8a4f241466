#pragma once

// The ways a second workstation takes away what a user needs to work in a window: the
// user made inactive, taken off the company, or (for a window with a function code)
// the window's function withdrawn.

#include <QString>
#include <vector>

#include "common/services/permissions.h"
#include "common/services/session.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "support/standing_withdrawals.h"

namespace frametest {

struct StandingLoss {
    const char* what;
    QString withdraw, giveBack;  // the statements, bound to the user; none for the right
    common::Standing standing;
};

// The losses a window with `functionCode` can meet: the right only when it has one.
inline std::vector<StandingLoss> StandingLossesOf(int functionCode) {
    std::vector<StandingLoss> losses;
    const common::Standing standings[] = {common::Standing::UserInactive,
                                          common::Standing::CompanyWithdrawn};
    const char* whats[] = {"inactive", "company"};
    for (int i = 0; i < 2; ++i)
        losses.push_back(
            {whats[i], QString::fromLatin1(testsupport::StandingWithdrawals[i].withdraw),
             QString::fromLatin1(testsupport::StandingWithdrawals[i].giveBack), standings[i]});
    if (functionCode != 0) losses.push_back({"right", {}, {}, common::Standing::RightWithdrawn});
    return losses;
}

// Every function of the menu but `code` (every one for 0) granted to `user` (as stored,
// filled to 15) in the session's company, at the workstation of `admin`.
inline void GrantEveryFunctionBut(platform::Database& admin, const QString& user, int code) {
    admin.execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
    for (const frame::MenuEntry& e : frame::menuTable())
        if (e.code != 0 && e.code != code)
            admin.execute(
                QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, "
                               "FUNCAO) VALUES (?, ?, ?)"),
                {common::ctx().companyCode, user, common::padTo(QString::number(e.code), 8)});
}

}  // namespace frametest
