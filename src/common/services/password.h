#pragma once

#include <QString>
#include <optional>

namespace common {

// The 36 symbols a password may hold, in the order the cipher counts them.
inline const QString PasswordAlphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");

// Vigenère cipher of a password over PasswordAlphabet, 8 characters long: mode "1"
// enciphers, "2" deciphers. The key is "VERIVUZA" unless the installation's setting
// "password_cipher_key" (the workstation's settings file alone) names another one;
// only as many key letters as the password has characters are used, so short
// passwords keep their blank tail. Any other mode gives 8 blanks.
// Throws platform::Failure, with PasswordCipherKeyProblem's text, rather than
// encipher or decipher with a key it cannot trust.
QString CipherPassword(const QString& text, const QString& mode);

// Why no password can be checked or stored on this workstation: its settings file
// cannot be used, or the key it gives is not 8 characters of PasswordAlphabet (a
// key character outside it would pass over that position of every password, so
// that many passwords would be stored alike). Names the file; nothing when the key
// can be used.
std::optional<QString> PasswordCipherKeyProblem();

// True when a character up to the last non-blank one (a blank inside included) is
// outside PasswordAlphabet. Shows nothing.
bool HasCharsOutsidePasswordAlphabet(const QString& password);

// True, after a warning box, when the password is blank or holds a character
// (a blank inside it included) outside PasswordAlphabet; false when acceptable.
bool PasswordCharsInvalid(const QString& password);

}  // namespace common
