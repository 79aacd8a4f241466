/*
 * Reads and writes the small "key=value" file that holds the database connection, with its values
 * scrambled by a reversible substitution. Every read goes through readFile, which checks the file,
 * decodes it and decides whether the values were scrambled or typed by hand. ReadConnectionValues
 * hands over either kind, while ReadConnectionFile refuses the typed kind and copies the rest into
 * the shared user context. WriteConnectionFile checks the values, scrambles them and replaces the
 * file in one step. Reading and writing must use the same pair of alphabets, or the values come
 * back wrong.
 */
#include "common/services/connection_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/cp1252.h"
#include "platform/database_errors.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/settings.h"

namespace common {

namespace {

constexpr int kAlphabetSize = 95;  // blank (32) to '~' (126)
constexpr int kFirstPrintable = 32;

// File failures as the runtime numbers them.
constexpr int kFileNotFound = platform::FileNotFound;
constexpr int kPermissionDenied = platform::PermissionDenied;
constexpr int kPathFileAccessError = platform::PathFileAccessError;

// No connection file comes near this size: anything larger is something else.
constexpr qint64 kMaxFileSize = 64 * 1024;

// Position of a character among the 95 printable ones, or -1 outside them: a blank gives 0, 'A'
// (65) gives 33, '~' gives 94. Both alphabets and the counters in scramble are indexed by it.
int referenceIndex(QChar c) {
    const int code = c.unicode();
    return code >= kFirstPrintable && code < kFirstPrintable + kAlphabetSize
               ? code - kFirstPrintable
               : -1;
}

// A permutation of the printable characters that keeps the blank first, drawn
// from a fixed seed, so the alphabet exists only in memory.
QString builtInAlphabet(std::uint32_t seed) {
    // Shuffles with a small xorshift generator. The seed must not be 0, which would keep the state
    // at 0 for good. Files already written depend on the exact result, so a change to the shifts,
    // the loop order or the seeds makes them unreadable.
    std::array<char16_t, kAlphabetSize> chars{};
    for (int i = 0; i < kAlphabetSize; ++i) chars[i] = char16_t(kFirstPrintable + i);
    std::uint32_t state = seed;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int i = kAlphabetSize - 1; i > 1; --i) {
        // The remainder lies in 0..i-1, so j lies in 1..i. Together with the loop stopping at i =
        // 2, this leaves position 0, the blank, untouched.
        const int j = 1 + static_cast<int>(next() % static_cast<std::uint32_t>(i));
        std::swap(chars[i], chars[j]);
    }
    return QString(reinterpret_cast<const QChar*>(chars.data()), kAlphabetSize);
}

// With exactly 95 characters, all printable and none repeated, each printable character must occur
// once. That makes the substitution reversible.
bool isUsableAlphabet(const QString& alphabet) {
    if (alphabet.size() != kAlphabetSize || alphabet[0] != u' ') return false;
    std::array<bool, kAlphabetSize> seen{};
    for (const QChar c : alphabet) {
        const int k = referenceIndex(c);
        if (k < 0 || seen[k]) return false;
        seen[k] = true;
    }
    return true;
}

QString alphabet(const char* settingKey, std::uint32_t seed) {
    const QString builtIn = builtInAlphabet(seed);
    const QString configured = platform::settingValue(QString::fromLatin1(settingKey), builtIn);
    // A configured alphabet that fails the check is passed over without a message and the built-in
    // one is used.
    return isUsableAlphabet(configured) ? configured : builtIn;
}

// The two substitution alphabets, looked up once for a whole file.
struct Alphabets {
    QString s1 = alphabet("scramble_alphabet_1", 0x2F6B9A31u);
    QString s2 = alphabet("scramble_alphabet_2", 0x7C15E4D3u);
};

// Declared ahead because readFile needs it; the definition is in the second unnamed namespace
// below, which is the same namespace within this source file.
QString scramble(const QString& text, int length, int direction, const Alphabets& alphabets);

// What a file holds for each key; a key it lacks stays empty (no value).
struct FileContent {
    bool hasLines = false;
    // Optional, so that a missing key differs from a key with an empty value: ReadConnectionFile
    // overwrites the context only for keys that are present.
    std::optional<QString> dbKind, connectString, decimalSeparator, specificRoutines;
    // Written by hand in plain text: the values above are those written, not unscrambled.
    bool plain = false;
};

bool isKnownKind(const QString& kind) {
    const QString k = kind.trimmed();
    for (const QString* known : {&dbkind::Oracle, &dbkind::SybaseAny, &dbkind::SybaseSrv,
                                 &dbkind::SqlServer, &dbkind::SqlBase, &dbkind::Access})
        if (k.compare(*known, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// An ODBC connect string as a person writes it: "Driver=...;Server=..." or "DSN=...".
bool readsAsConnectString(const QString& text) {
    // A key counts only at the start or after a semicolon, and must be followed by "=". "Driver=x"
    // and "a=b; uid = y" match; "MYDSN=x" does not.
    static const QRegularExpression keys(
        QStringLiteral("(?:^|;)\\s*(?:DRIVER|DSN|FILEDSN|DBQ|SERVER|DATABASE|UID|PWD)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    return keys.match(text).hasMatch();
}

// A file written by hand: its values read as they are written, and not once unscrambled
// (the editor's scramble of a kind or a connect string never reads as one).
bool writtenInPlainText(const QString& storedKind, const QString& kind,
                        const QString& storedConnect, const QString& connect) {
    // One of the two values is enough to decide for the whole file. Requiring that the unscrambled
    // form does not read as one keeps a properly scrambled value from being taken for plain text
    // by chance.
    return (isKnownKind(storedKind) && !isKnownKind(kind)) ||
           (readsAsConnectString(storedConnect) && !readsAsConnectString(connect));
}

// Does not return, so the checks in readFile can follow one another without else branches.
[[noreturn]] void refuse(int number, const QString& text) {
    throw platform::Failure({number, text, QStringLiteral("custo-orcado"), {}});
}

// Keeps two sets of values while it goes through the lines, one unscrambled and one as stored,
// because which set is right is known only after the whole file has been seen.
FileContent readFile(const QString& path) {
    // Looked at before it is opened: opening a pipe would wait for a writer, and a
    // device or a huge file would be read without end.
    const QFileInfo info(path);
    if (!info.exists()) refuse(kFileNotFound, QStringLiteral("Arquivo não encontrado: ") + path);
    if (!info.isFile())
        refuse(kPathFileAccessError,
               QStringLiteral("Arquivo de conexão inválido (não é um arquivo comum): ") + path);
    // The database is not read as one (closing it would drop the program's locks on it).
    if (platform::isOpenDatabaseFile(path))
        refuse(kPathFileAccessError,
               QStringLiteral(
                   "Arquivo de conexão inválido (é o banco de dados em uso pelo programa): ") +
                   path);
    if (info.size() > kMaxFileSize)
        refuse(kPathFileAccessError,
               QStringLiteral("Arquivo de conexão inválido (maior que %1 KB): ")
                       .arg(kMaxFileSize / 1024) +
                   path);
    QFile file(path);
    // Cleared first, so that the reason in the message cannot come from an earlier, unrelated
    // failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly))
        refuse(kPermissionDenied, QStringLiteral("Arquivo sem permissão de leitura: ") + path +
                                      QStringLiteral(" (") +
                                      platform::fileErrorReason(errno, file.errorString()) + u')');
    // Asks for one byte more than allowed: receiving 65537 bytes proves the file is too large
    // without reading the rest of it.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)  // it grew since it was looked at
        refuse(kPathFileAccessError,
               QStringLiteral("Arquivo de conexão inválido (maior que %1 KB): ")
                       .arg(kMaxFileSize / 1024) +
                   path);
    // Decoded before the keys are compared, since some of them contain accented letters.
    const QString content = platform::fromCp1252(bytes);
    const Alphabets alphabets;
    FileContent out;
    // Any content counts, even without a known key; only an empty file leaves this false.
    out.hasLines = !content.isEmpty();
    QString normalised = content;
    // Line ends of CRLF, LF or CR alone are all accepted.
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    FileContent written;  // the values as they stand in the file
    for (const QString& line : normalised.split(u'\n')) {
        // Splits at the first "=" only, so a connect string keeps its own: in "String de
        // Conexão=DSN=x;UID=y" the value is "DSN=x;UID=y".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString stored = line.mid(eq + 1);
        // The stored size is passed as the length, so trailing blanks of the value come back.
        const QString value =
            scramble(stored, static_cast<int>(stored.size()), kUnscramble, alphabets);
        // Keys must match exactly, including case and blanks.
        if (key == kKeyDbKind) {
            out.dbKind = value;
            written.dbKind = stored;
        } else if (key == kKeyConnectString) {
            out.connectString = value;
            written.connectString = stored;
        } else if (key == kKeyDecimalSeparator) {
            out.decimalSeparator = value;
            written.decimalSeparator = stored;
        } else if (key == kKeySpecificRoutines) {
            out.specificRoutines = value;
            written.specificRoutines = stored;
        }
    }
    if (writtenInPlainText(written.dbKind.value_or(QString()), out.dbKind.value_or(QString()),
                           written.connectString.value_or(QString()),
                           out.connectString.value_or(QString()))) {
        written.hasLines = out.hasLines;
        written.plain = true;
        return written;
    }
    return out;
}

}  // namespace

namespace {

// Replaces each printable character through the alphabet in use, and swaps the alphabets as
// characters repeat. Both directions count the position of the plain character, not of the
// scrambled one, so they swap at the same places and undoing gives back the text. Characters
// outside the printable range are copied and not counted.
QString scramble(const QString& text, int length, int direction, const Alphabets& alphabets) {
    const QString& s1 = alphabets.s1;
    const QString& s2 = alphabets.s2;
    const bool unscramble = direction == kUnscramble;

    std::array<int, kAlphabetSize> counters{};
    const QString* inUse = &s1;

    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    // Trailing blanks are left to the padding at the end. A text of blanks alone still has one
    // treated, and an empty text none.
    const qsizetype treated = n == 0 ? std::min<qsizetype>(text.size(), 1) : n;

    QString out;
    out.reserve(treated);
    for (qsizetype i = 0; i < treated; ++i) {
        const QChar c = text[i];
        int counted = -1;
        if (unscramble) {
            // The position in the alphabet is the index of the plain character, the same number
            // that scrambling counted.
            const qsizetype j = referenceIndex(c) < 0 ? -1 : inUse->indexOf(c);
            if (j >= 0) {
                out += QChar(char16_t(kFirstPrintable + j));
                counted = static_cast<int>(j);
            } else {
                out += c;
            }
        } else {
            const int k = referenceIndex(c);
            if (k >= 0) {
                out += (*inUse)[k];
                counted = k;
            } else {
                out += c;
            }
        }
        // The swap comes after the character is written, so it affects the next one. For "aab",
        // both 'a' use s1; the second brings its counter to 2, which is reset to 0, and 'b' uses
        // s2. Counters of other characters are kept across the swap.
        if (counted >= 0 && ++counters[counted] == 2) {
            inUse = inUse == &s1 ? &s2 : &s1;
            counters[counted] = 0;
        }
    }
    return padTo(out, std::max(length, 0));
}

}  // namespace

// Looks the alphabets up anew on each call; reading or writing a whole file shares one lookup
// instead.
QString ScrambleText(const QString& text, int length, int direction) {
    return scramble(text, length, direction, Alphabets());
}

// Accepts a hand-written file without telling the caller so, and gives a missing key and an empty
// value alike as an empty text.
ConnectionValues ReadConnectionValues(const QString& path) {
    const FileContent content = readFile(path);
    ConnectionValues values;
    values.dbKind = content.dbKind.value_or(QString());
    values.connectString = content.connectString.value_or(QString());
    values.decimalSeparator = content.decimalSeparator.value_or(QString());
    values.specificRoutines = content.specificRoutines.value_or(QString());
    return values;
}

QString PlainConnectionFileMessage(const QString& path) {
    return QStringLiteral(
               "O arquivo %1 não é um arquivo de conexão gravado pelo editor de conexões do "
               "programa: seus valores estão escritos em texto simples, que o programa não lê. "
               "Abra-o no editor de conexões (\"Configurar\", na janela de entrada) e grave-o "
               "com \"Altera\".")
        .arg(path);
}

bool ReadConnectionFile(const QString& path) {
    const FileContent content = readFile(path);
    // Checked before the context is touched, so a refused file leaves the current connection
    // values as they were.
    if (content.plain) refuse(kPathFileAccessError, PlainConnectionFileMessage(path));
    if (!content.hasLines) {
        platform::showMessage(QStringLiteral("Arquivo inválido"), platform::MsgButtons::Ok);
        return false;
    }
    // Only three values go to the context; the specific routines are read but not copied here.
    UserContext& c = ctx();
    if (content.dbKind) c.dbKind = *content.dbKind;
    if (content.connectString) c.connectString = *content.connectString;
    if (content.decimalSeparator) c.decimalSeparator = *content.decimalSeparator;
    return true;
}

std::optional<UnstorableValue> FirstUnstorableValue(const ConnectionValues& values) {
    // The pairs refer to the caller's values without copying them, so the array must not outlive
    // them. Its order decides which bad value is reported first.
    const std::pair<const QString&, const QString&> boxes[] = {
        {kKeyDbKind, values.dbKind},
        {kKeyConnectString, values.connectString},
        {kKeyDecimalSeparator, values.decimalSeparator},
        {kKeySpecificRoutines, values.specificRoutines},
    };
    for (const auto& [key, value] : boxes) {
        // A line break would split the record and lose the rest of the value.
        for (const QChar c : {QChar(u'\r'), QChar(u'\n')})
            if (value.contains(c)) return UnstorableValue{key, QString(c)};
        const QString lacking = platform::firstNonCp1252(value);
        if (!lacking.isNull()) return UnstorableValue{key, lacking};
    }
    return std::nullopt;
}

QString UnstorableValueMessage(const UnstorableValue& bad) {
    // A line break cannot be shown between quotes, so the message names it in words.
    const bool lineBreak = bad.character == u"\r" || bad.character == u"\n";
    return QStringLiteral(
               "O valor de \"%1\" contém %2, que o arquivo de conexão não pode "
               "guardar. Corrija o valor.")
        .arg(bad.key, lineBreak ? QStringLiteral("uma quebra de linha")
                                : QStringLiteral("o caractere \"%1\"").arg(bad.character));
}

void WriteConnectionFile(const QString& path, const ConnectionValues& values) {
    // Checking the unscrambled values is enough: scrambling turns printable characters into
    // printable ones and copies the others, so it adds no line break and no character outside
    // Windows-1252.
    if (const auto bad = FirstUnstorableValue(values))
        throw platform::ConversionError(UnstorableValueMessage(*bad));
    const std::pair<const QString&, const QString&> lines[] = {
        {kKeyDbKind, values.dbKind},
        {kKeyConnectString, values.connectString},
        {kKeyDecimalSeparator, values.decimalSeparator},
        {kKeySpecificRoutines, values.specificRoutines},
    };
    const Alphabets alphabets;
    // The whole text is built before the file is touched.
    QString content;
    for (const auto& [key, value] : lines)
        content += key + u'=' +
                   scramble(value, static_cast<int>(value.size()), kScramble, alphabets) +
                   QStringLiteral("\r\n");
    // The connect string may carry a password: only the owner may read the file.
    platform::writeFileAtomically(path, platform::toCp1252(content),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace common
