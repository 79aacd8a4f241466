#pragma once

#include <QString>
#include <optional>

namespace common {

// The keys of a connection file, in the order the editor writes them.
inline const QString kKeyDbKind = QStringLiteral("Servidor de Dados SQL");
inline const QString kKeyConnectString = QStringLiteral("String de Conexão");
inline const QString kKeyDecimalSeparator = QStringLiteral("Separador Decimal");
inline const QString kKeySpecificRoutines = QStringLiteral("Rotinas Específicas");

constexpr int kScramble = 1;
constexpr int kUnscramble = 2;

// The program's reversible substitution of the printable ASCII characters, so the
// connect string is not readable in the file. Direction kScramble (1) or
// kUnscramble (2); the result has exactly `length` characters (padded with blanks
// or cut). Characters outside blank..'~' pass unchanged. The two alphabets are
// built in memory; the installation's settings scramble_alphabet_1 and
// scramble_alphabet_2 (the workstation's settings file alone) replace them when they hold each
// printable character once, the blank first (so that blanks stay blanks and trailing ones survive
// the round trip).
QString ScrambleText(const QString& text, int length, int direction);

// The four values of a connection file, unscrambled.
struct ConnectionValues {
    QString dbKind;            // "Servidor de Dados SQL"
    QString connectString;     // "String de Conexão"
    QString decimalSeparator;  // "Separador Decimal"
    QString specificRoutines;  // "Rotinas Específicas"

    bool operator==(const ConnectionValues&) const = default;
};

// The four values of a file (missing keys stay empty; a later line wins; lines
// without "=" and other keys are passed over). Throws platform::Failure when the
// file is missing (53), cannot be read (70), or is no regular file or is larger
// than a connection file can be (64 KB) (75). A file written by hand in plain text (a
// kind or an ODBC connect string that reads as one as it stands, and not unscrambled)
// gives its values as written, for the editor to show and scramble.
ConnectionValues ReadConnectionValues(const QString& path);

// What the program says of a connection file written by hand in plain text, naming it.
QString PlainConnectionFileMessage(const QString& path);

// Reads a connection file into the context's DbKind, ConnectString and
// DecimalSeparator; a key the file lacks leaves its value as it was. A file with
// no line shows "Arquivo inválido", sets nothing and answers false. Throws
// platform::Failure when the file cannot be opened, and (75,
// PlainConnectionFileMessage) when it was written by hand in plain text.
bool ReadConnectionFile(const QString& path);

// A value the file cannot hold: a line break, or a character outside Windows-1252
// (it would come back as "?").
struct UnstorableValue {
    QString key;        // the key of the value, e.g. "String de Conexão"
    QString character;  // the first character the file cannot hold
};
std::optional<UnstorableValue> FirstUnstorableValue(const ConnectionValues& values);
// What the editor says about such a value.
QString UnstorableValueMessage(const UnstorableValue& bad);

// Writes the file anew: the four keys in order, values scrambled, CRLF line ends,
// Windows-1252, readable and writable by its owner only. The old file stays as it
// was unless the whole new one could be written. Throws platform::Failure when it
// cannot be written or a value cannot be held (FirstUnstorableValue).
void WriteConnectionFile(const QString& path, const ConnectionValues& values);

}  // namespace common
