/*
 * Turns passwords of up to 8 characters into their stored form and back, and tests typed ones.
 * Both the cipher and the question whether this workstation can check passwords go through one key
 * look-up, which runs afresh on each call and keeps nothing between calls. The typed-password
 * tests need no key and share only the alphabet search with the cipher.
 */
#include "common/services/password.h"

#include <algorithm>

#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/settings.h"

namespace common {

namespace {

constexpr int PasswordWidth = 8;

// The index is the number the cipher calculates with, A = 0 to 9 = 35; -1 means the character is
// outside the alphabet, a blank included.
int positionOf(QChar c, Qt::CaseSensitivity cs) { return PasswordAlphabet.indexOf(c, 0, cs); }

// Length of a text without its leading and trailing blanks.
int lengthWithoutBlanks(const QString& text) {
    qsizetype first = 0, last = text.size() - 1;
    while (first <= last && text[first] == u' ') ++first;
    while (last >= first && text[last] == u' ') --last;
    // An empty or all-blank text gives 0, since the first loop then stops one past `last`.
    return static_cast<int>(last - first + 1);
}

const QString BuiltInKey = QStringLiteral("VERIVUZA");
const QString KeySetting = QStringLiteral("password_cipher_key");

// The installation's key, or why it cannot be used. A blank value names no key.
struct CipherKey {
    QString key;
    std::optional<QString> problem;
};

// What the user is told a workstation that checks no password means for him: nobody
// enters, and only its administrator can put the file right.
QString nobodyEnters() {
    return QStringLiteral(
               " Nenhuma senha pode ser conferida nem alterada nesta estação, e ninguém entra "
               "nela: peça ao administrador do sistema que corrija o arquivo %1.")
        .arg(platform::systemSettingsFile());
}

CipherKey installationKey() {
    // A problem with the file ends the look-up here, so the built-in key never stands in for a key
    // that could not be read.
    if (std::optional<QString> problem = platform::systemSettingsFileProblem())
        return {{}, *problem + nobodyEnters()};
    const QString key = platform::settingValue(KeySetting, BuiltInKey);
    if (lengthWithoutBlanks(key) == 0) return {BuiltInKey, {}};
    // The key is measured untrimmed, so a blank beside it makes it unusable; small letters pass
    // because the cipher ignores the key's case.
    const bool usable =
        key.size() == PasswordWidth && std::all_of(key.begin(), key.end(), [](QChar c) {
            return positionOf(c, Qt::CaseInsensitive) >= 0;
        });
    if (!usable)
        return {{},
                QStringLiteral("Chave de cifra de senhas inválida (%1) no arquivo de "
                               "configuração da estação %2: deve ter 8 caracteres de %3.")
                        .arg(KeySetting, platform::systemSettingsFile(), PasswordAlphabet) +
                    nobodyEnters()};
    return {key, {}};
}

}  // namespace

std::optional<QString> PasswordCipherKeyProblem() { return installationKey().problem; }

QString CipherPassword(const QString& text, const QString& mode) {
    const CipherKey installed = installationKey();
    if (installed.problem)
        throw platform::Failure({platform::PathFileAccessError,
                                 *installed.problem,
                                 QStringLiteral("custo-orcado"),
                                 {}});
    const int n = lengthWithoutBlanks(text);
    QString key = installed.key.left(n);
    // The padding blanks have no position in the alphabet, so the loop below leaves those places
    // blank.
    key = key.leftJustified(PasswordWidth, u' ', true);
    const bool encipher = mode == QLatin1String("1");
    const bool decipher = mode == QLatin1String("2");
    const int size = static_cast<int>(PasswordAlphabet.size());

    QString out(PasswordWidth, u' ');
    if (!encipher && !decipher) return out;
    for (int i = 0; i < PasswordWidth; ++i) {
        const QChar t = i < text.size() ? text[i] : QChar(u' ');
        if (t == u' ') continue;
        const int q = positionOf(key[i], Qt::CaseInsensitive);
        // Deciphering reads the stored text exactly: a small letter never came
        // out of the cipher.
        const int p = positionOf(t, encipher ? Qt::CaseInsensitive : Qt::CaseSensitive);
        if (p < 0 || q < 0) continue;
        // Adding size before the second remainder keeps a negative difference in range. With key
        // letter V (21), 9 (35) enciphers to 56 % 36 = 20, U; deciphering gives 20 - 21 = -1, then
        // 35, 9 again.
        const int r = encipher ? (p + q) % size : ((p - q) % size + size) % size;
        out[i] = PasswordAlphabet[r];
    }
    return out;
}

bool PasswordCharsInvalid(const QString& password) {
    using platform::MsgButtons;
    using platform::MsgIcon;
    // Blank is tested first because the alphabet test finds nothing wrong with a blank password.
    if (lengthWithoutBlanks(password) == 0) {
        platform::showMessage(QStringLiteral("Senha não cadastrada. Favor cadastrar a sua senha."),
                              MsgButtons::Ok, MsgIcon::Warning);
        return true;
    }
    if (HasCharsOutsidePasswordAlphabet(password)) {
        platform::showMessage(QStringLiteral("Verifique a senha digitada."), MsgButtons::Ok,
                              MsgIcon::Warning);
        return true;
    }
    return false;
}

bool HasCharsOutsidePasswordAlphabet(const QString& password) {
    // Only trailing blanks are dropped: "AB  " passes, while " AB" and "A B" count as holding an
    // outside character.
    qsizetype last = password.size() - 1;
    while (last >= 0 && password[last] == u' ') --last;
    for (qsizetype i = 0; i <= last; ++i)
        if (positionOf(password[i], Qt::CaseInsensitive) < 0) return true;
    return false;
}

}  // namespace common
