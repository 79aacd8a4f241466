#include "frame/password_change.h"

#include "common/services/password.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database.h"

namespace frame {

CurrentPasswordCheck CheckCurrentPassword(const QString& userName, const QString& current) {
    // First, so that a key the workstation cannot trust refuses even an empty box.
    const QString enciphered = common::CipherPassword(current, QStringLiteral("1")).trimmed();
    const platform::RowSet row = common::session().db().read(
        QStringLiteral("SELECT AMATR_SENHA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
        {common::padTo(userName, 15)});
    if (row.isEmpty()) return CurrentPasswordCheck::UserUnknown;
    // Compared as stored, enciphered: deciphering would give blanks for whatever the
    // cipher passed over, and blanks would then match an empty box. The cipher passes
    // over characters outside the alphabet, so those never match.
    const QString stored = row.text(0, QStringLiteral("AMATR_SENHA")).trimmed();
    const QString typed = current.trimmed();
    if (typed.isEmpty())
        return stored.isEmpty() ? CurrentPasswordCheck::Ok : CurrentPasswordCheck::Mismatch;
    if (common::HasCharsOutsidePasswordAlphabet(current)) return CurrentPasswordCheck::Mismatch;
    return enciphered == stored ? CurrentPasswordCheck::Ok : CurrentPasswordCheck::Mismatch;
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
    // Enciphered before anything is written: a key that cannot be used stops here.
    const QString enciphered = common::CipherPassword(newPassword, QStringLiteral("1"));
    const QString renewal = common::ServerNow().date().toString(QStringLiteral("yyyyMMdd"));
    platform::Database& db = common::session().db();
    platform::Transaction tx(db);
    const int changed =
        db.execute(QStringLiteral("UPDATE GRLAMATR SET AMATR_SENHA = ?, AMATR_RENOVA = ? "
                                  " WHERE AMATR_MATRICULA = ?"),
                   {enciphered, renewal, common::padTo(userName, 15)});
    tx.commit();
    return changed > 0;
}

}  // namespace frame
