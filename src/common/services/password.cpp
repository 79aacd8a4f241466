#include "common/services/password.h"

#include "platform/dialogs.h"
#include "platform/settings.h"

namespace common {

namespace {

constexpr int PasswordWidth = 8;

int positionOf(QChar c, Qt::CaseSensitivity cs) { return PasswordAlphabet.indexOf(c, 0, cs); }

// Length of a text without its leading and trailing blanks.
int lengthWithoutBlanks(const QString& text) {
    qsizetype first = 0, last = text.size() - 1;
    while (first <= last && text[first] == u' ') ++first;
    while (last >= first && text[last] == u' ') --last;
    return static_cast<int>(last - first + 1);
}

QString cipherKey() {
    const QString builtIn = QStringLiteral("VERIVUZA");
    const QString key = platform::settingValue(QStringLiteral("password_cipher_key"), builtIn);
    // A blank key would blank every password: keep the built-in one then.
    return lengthWithoutBlanks(key) == 0 ? builtIn : key;
}

}  // namespace

QString CipherPassword(const QString& text, const QString& mode) {
    const int n = lengthWithoutBlanks(text);
    QString key = cipherKey().left(n);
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
        const int r = encipher ? (p + q) % size : ((p - q) % size + size) % size;
        out[i] = PasswordAlphabet[r];
    }
    return out;
}

bool PasswordCharsInvalid(const QString& password) {
    using platform::MsgButtons;
    using platform::MsgIcon;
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
    qsizetype last = password.size() - 1;
    while (last >= 0 && password[last] == u' ') --last;
    for (qsizetype i = 0; i <= last; ++i)
        if (positionOf(password[i], Qt::CaseInsensitive) < 0) return true;
    return false;
}

}  // namespace common
