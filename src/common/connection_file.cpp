/*
 * Reads and writes the small text file of key=value lines that holds the connection settings, each
 * value scrambled. Reading goes through readFile(), which decodes the bytes, splits the lines and
 * unscrambles the values; ReadConnectionValues() hands the result back, while ReadConnectionFile()
 * puts it in the shared user context. Writing scrambles each value and replaces the file as a
 * whole. Both directions rest on ScrambleText() and its two alphabets, so a file reads back
 * correctly only with the alphabets it was written with.
 */
#include "common/connection_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "common/session.h"
#include "platform/cp1252.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/settings.h"

namespace common {

namespace {

constexpr int kAlphabetSize = 95;  // blank (32) to '~' (126)
constexpr int kFirstPrintable = 32;

// File failures as the runtime numbers them.
constexpr int kFileNotFound = platform::FileNotFound;
constexpr int kPathFileAccessError = platform::PathFileAccessError;

// Position in plain printable order: 'A' (65) gives 33. A character outside 32 to 126 gives -1,
// and ScrambleText() passes it through unchanged.
int referenceIndex(QChar c) {
    const int code = c.unicode();
    return code >= kFirstPrintable && code < kFirstPrintable + kAlphabetSize
               ? code - kFirstPrintable
               : -1;
}

// A permutation of the printable characters that keeps the blank first, drawn
// from a fixed seed, so the alphabet exists only in memory.
QString builtInAlphabet(std::uint32_t seed) {
    std::array<char16_t, kAlphabetSize> chars{};
    for (int i = 0; i < kAlphabetSize; ++i) chars[i] = char16_t(kFirstPrintable + i);
    std::uint32_t state = seed;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    // Shuffles from the top down. j falls in 1 to i, so position 0 never moves and the blank stays
    // first. The seed must not be 0, because this generator would then stay at 0.
    for (int i = kAlphabetSize - 1; i > 1; --i) {
        const int j = 1 + static_cast<int>(next() % static_cast<std::uint32_t>(i));
        std::swap(chars[i], chars[j]);
    }
    return QString(reinterpret_cast<const QChar*>(chars.data()), kAlphabetSize);
}

// With exactly 95 characters, all printable and none repeated, each printable character has one
// place, which is what makes unscrambling possible.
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
    // A setting that breaks the rules is dropped without a message in favour of the built-in
    // alphabet.
    return isUsableAlphabet(configured) ? configured : builtIn;
}

// What a file holds for each key; a key it lacks stays empty (no value).
struct FileContent {
    bool hasLines = false;
    std::optional<QString> dbKind, connectString, decimalSeparator, specificRoutines;
};

FileContent readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const bool missing = !file.exists();
        throw platform::Failure({missing ? kFileNotFound : kPathFileAccessError,
                                 (missing ? QStringLiteral("Arquivo não encontrado: ")
                                          : QStringLiteral("Erro de acesso ao caminho/arquivo: ")) +
                                     path,
                                 QStringLiteral("custo-orcado"),
                                 {}});
    }
    const QString content = platform::fromCp1252(file.readAll());
    FileContent out;
    out.hasLines = !content.isEmpty();
    QString normalised = content;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& line : normalised.split(u'\n')) {
        // The first '=' ends the key, since a scrambled value may itself hold '='. A key that
        // occurs twice keeps its last value.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq);
        const QString stored = line.mid(eq + 1);
        const QString value = ScrambleText(stored, static_cast<int>(stored.size()), kUnscramble);
        if (key == kKeyDbKind)
            out.dbKind = value;
        else if (key == kKeyConnectString)
            out.connectString = value;
        else if (key == kKeyDecimalSeparator)
            out.decimalSeparator = value;
        else if (key == kKeySpecificRoutines)
            out.specificRoutines = value;
    }
    return out;
}

}  // namespace

// Replaces each character by the one at its position in the alphabet in use, and swaps the
// alphabets when a plain character's count reaches 2. Both directions count the plain position, so
// they swap at the same places. For "AAA" the first two letters take s1[33]; the second brings the
// count to 2, so the third takes s2[33].
QString ScrambleText(const QString& text, int length, int direction) {
    const QString s1 = alphabet("scramble_alphabet_1", 0x2F6B9A31u);
    const QString s2 = alphabet("scramble_alphabet_2", 0x7C15E4D3u);
    const bool unscramble = direction == kUnscramble;

    std::array<int, kAlphabetSize> counters{};
    const QString* inUse = &s1;

    // Trailing blanks are left out of the loop and padded back at the end. A blank maps to a blank
    // in both alphabets and nothing else does, so both directions cut at the same place.
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    const qsizetype treated = n == 0 ? std::min<qsizetype>(text.size(), 1) : n;

    QString out;
    out.reserve(treated);
    for (qsizetype i = 0; i < treated; ++i) {
        const QChar c = text[i];
        int counted = -1;
        if (unscramble) {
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
        if (counted >= 0 && ++counters[counted] == 2) {
            inUse = inUse == &s1 ? &s2 : &s1;
            counters[counted] = 0;
        }
    }
    return padTo(out, std::max(length, 0));
}

// A key the file lacks comes back as an empty string, so the caller cannot tell it from an empty
// value.
ConnectionValues ReadConnectionValues(const QString& path) {
    const FileContent content = readFile(path);
    ConnectionValues values;
    values.dbKind = content.dbKind.value_or(QString());
    values.connectString = content.connectString.value_or(QString());
    values.decimalSeparator = content.decimalSeparator.value_or(QString());
    values.specificRoutines = content.specificRoutines.value_or(QString());
    return values;
}

bool ReadConnectionFile(const QString& path) {
    const FileContent content = readFile(path);
    if (!content.hasLines) {
        platform::showMessage(QStringLiteral("Arquivo inválido"), platform::MsgButtons::Ok);
        return false;
    }
    UserContext& c = ctx();
    // A key the file lacks leaves the context's present value standing.
    if (content.dbKind) c.dbKind = *content.dbKind;
    if (content.connectString) c.connectString = *content.connectString;
    if (content.decimalSeparator) c.decimalSeparator = *content.decimalSeparator;
    return true;
}

void WriteConnectionFile(const QString& path, const ConnectionValues& values) {
    const std::pair<const QString&, const QString&> lines[] = {
        {kKeyDbKind, values.dbKind},
        {kKeyConnectString, values.connectString},
        {kKeyDecimalSeparator, values.decimalSeparator},
        {kKeySpecificRoutines, values.specificRoutines},
    };
    // The whole content is built before the file is opened, so a refused value leaves the old file
    // untouched.
    QString content;
    for (const auto& [key, value] : lines) {
        // A line break would split the record and lose the rest of the value.
        if (value.contains(u'\r') || value.contains(u'\n'))
            throw platform::ConversionError(
                QStringLiteral("Valor com quebra de linha em \"%1\"").arg(key));
        content += key + u'=' + ScrambleText(value, static_cast<int>(value.size()), kScramble) +
                   QStringLiteral("\r\n");
    }

    auto failure = [&path](const QString& why) {
        return platform::Failure({kPathFileAccessError,
                                  QStringLiteral("Erro de acesso ao caminho/arquivo: ") + path +
                                      QStringLiteral(" (") + why + u')',
                                  QStringLiteral("custo-orcado"),
                                  {}});
    };
    // Written beside and renamed over the old file, so a failed write keeps it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) throw failure(file.errorString());
    // Set before the content is written, so the temporary file is already restricted when the
    // values go in.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(platform::toCp1252(content));
    // QSaveFile remembers a failed write and makes commit() return false, so this one test covers
    // the write as well.
    if (!file.commit()) throw failure(file.errorString());
    // The connect string may carry a password: only the owner may read the file.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace common
