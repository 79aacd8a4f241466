/*
 * Reads the user's function codes into a set once and answers from that set afterwards, so a
 * Permissions value tells the rights as they stood when it was read.
 */
#include "common/permissions.h"

#include "common/session.h"

namespace common {

Permissions Permissions::Read(const UserContext& c) {
    Permissions p;
    if (!c.restrictedByFunction) return p;
    p.restricted_ = true;
    const platform::RowSet rows =
        session().db().read(QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                           " AND MATRICULA = ? "),
                            {c.companyCode, padTo(c.userMatricula, 15)});
    for (int r = 0; r < rows.rowCount(); ++r)
        p.functions_.insert(rows.text(r, QStringLiteral("FUNCAO")));
    return p;
}

// Code 120 is looked up as 120 and five blanks, the width the set holds.
bool Permissions::may(int functionCode) const {
    // An item without a code (the mail's) needs no right.
    return !restricted_ || functionCode == 0 ||
           functions_.contains(padTo(QString::number(functionCode), 8));
}

}  // namespace common
