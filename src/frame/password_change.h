#pragma once

#include <QString>

// What the password change checks and writes, apart from its window.
namespace frame {

// The check of the current password against the user's stored one.
enum class CurrentPasswordCheck {
    Ok,
    UserUnknown,  // "Matrícula não cadastrada, verifique e corrija."
    Mismatch,     // "Senha atual não confere"
};

// `userName` is the login window's name box, padded (or cut) to 15 here;
// `current` the normalised current password (8 characters), compared enciphered with
// the stored one; an empty one matches only a blank stored password. Throws on a
// failure, and where the workstation's cipher key cannot be used.
CurrentPasswordCheck CheckCurrentPassword(const QString& userName, const QString& current);

// The password rules that come before the character check: 8 characters without
// surrounding blanks, at least one letter and one digit.
enum class NewPasswordRule {
    Ok,
    TooShort,  // "A senha deverá ser de 8 posições."
    NoLetter,  // "A senha deverá pelo menos um caráter alfabético."
    NoDigit,   // "A senha deverá pelo menos um caráter numérico."
};
NewPasswordRule CheckNewPasswordRule(const QString& password);
QString NewPasswordRuleMessage(NewPasswordRule rule);

// Stores the new password enciphered and today's server date as its renewal date
// in the user's GRLAMATR row, in a transaction of its own. False when no row was
// changed (the user is gone). Throws platform::Failure when the write fails.
bool StoreNewPassword(const QString& userName, const QString& newPassword);

}  // namespace frame
