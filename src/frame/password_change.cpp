#include "frame/password_change.h"

#include "common/services/password.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database.h"

namespace frame {

CurrentPasswordCheck CheckCurrentPassword(const QString& userName, const QString& current) {
    const platform::RowSet row = common::session().db().read(
        QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
        {common::padTo(userName, 15)});
    if (row.isEmpty()) return CurrentPasswordCheck::UserUnknown;
    const QString stored = common::padTo(
        common::CipherPassword(row.text(0, QStringLiteral("AMATR_SENHA")), QStringLiteral("2")), 8);
    return stored == current ? CurrentPasswordCheck::Ok : CurrentPasswordCheck::Mismatch;
}

NewPasswordRule CheckNewPasswordRule(const QString& password) {
    if (password.trimmed().size() < 8) return NewPasswordRule::TooShort;
    bool letter = false;
    bool digit = false;
    for (const QChar c : password.left(8)) {
        const QChar upper = c.toUpper();
        if (upper >= u'A' && upper <= u'Z') letter = true;
        if (c >= u'0' && c <= u'9') digit = true;
    }
    if (!letter) return NewPasswordRule::NoLetter;
    if (!digit) return NewPasswordRule::NoDigit;
    return NewPasswordRule::Ok;
}

QString NewPasswordRuleMessage(NewPasswordRule rule) {
    switch (rule) {
        case NewPasswordRule::Ok:
            return {};
        case NewPasswordRule::TooShort:
            return QStringLiteral("A senha deverá ser de 8 posições.");
        case NewPasswordRule::NoLetter:
            return QStringLiteral("A senha deverá pelo menos um caráter alfabético.");
        case NewPasswordRule::NoDigit:
            return QStringLiteral("A senha deverá pelo menos um caráter numérico.");
    }
    return {};
}

bool StoreNewPassword(const QString& userName, const QString& newPassword) {
    const QString renewal = common::ServerNow().date().toString(QStringLiteral("yyyyMMdd"));
    platform::Database& db = common::session().db();
    platform::Transaction tx(db);
    const int changed =
        db.execute(QStringLiteral("UPDATE GRLAMATR SET AMATR_SENHA = ?, AMATR_RENOVA = ? "
                                  " WHERE AMATR_MATRICULA = ?"),
                   {common::CipherPassword(newPassword, QStringLiteral("1")), renewal,
                    common::padTo(userName, 15)});
    tx.commit();
    return changed > 0;
}

}  // namespace frame
