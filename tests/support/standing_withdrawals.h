#pragma once

#include "common/services/permissions.h"

namespace testsupport {

// What a second workstation does to take a user's standing away (the user's
// registration bound to its one parameter), how it gives it back, and what the
// refused write then says.
struct StandingWithdrawal {
    const char* withdraw;
    const char* giveBack;
    QString message;
};

inline const StandingWithdrawal StandingWithdrawals[] = {
    {"UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'N' WHERE AMATR_MATRICULA = ?",
     "UPDATE GRLAMATR SET AMATR_STS_ATIVA = 'S' WHERE AMATR_MATRICULA = ?",
     common::UserInactiveMessage},
    {"DELETE FROM PERMISSAOQV WHERE CODIGOEMP = '01' AND MATRICULA = ?",
     "INSERT INTO PERMISSAOQV (CODIGOEMP, MATRICULA) VALUES ('01', ?)",
     common::CompanyWithdrawnMessage},
};

}  // namespace testsupport
