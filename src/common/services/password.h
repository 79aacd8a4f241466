#pragma once

#include <QString>

namespace common {

// The 36 symbols a password may hold, in the order the cipher counts them.
inline const QString PasswordAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Vigenère cipher of a password over PasswordAlphabet, 8 characters long: mode "1"
// enciphers, "2" deciphers. The key is "VERIVUZA" unless the setting
// "password_cipher_key" names another one; only as many key letters as the
// password has characters are used, so short passwords keep their blank tail.
// Any other mode gives 8 blanks.
QString CipherPassword(const QString& text, const QString& mode);

// True when a character up to the last non-blank one (a blank inside included) is
// outside PasswordAlphabet. Shows nothing.
bool HasCharsOutsidePasswordAlphabet(const QString& password);

// True, after a warning box, when the password is blank or holds a character
// (a blank inside it included) outside PasswordAlphabet; false when acceptable.
bool PasswordCharsInvalid(const QString& password);

}  // namespace common
