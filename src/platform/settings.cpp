#include "platform/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringDecoder>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/characters.h"
#include "platform/database.h"
#include "platform/error_numbers.h"
#include "platform/hook_points.h"

namespace platform {

namespace {

// Every setting the program reads. The installation's settings are those that decide
// how a value shared with other users is stored (the password cipher, the scramble
// of the connection files handed out to the workstations) or who may enter.
const QList<SettingDefinition> definitions = {
    {"calculator_command", SettingScope::UserPreference, false},
    {"help_viewer_command", SettingScope::UserPreference, false},
    {"suite_menu_command", SettingScope::UserPreference, false},
    {"config_mode_connect_string", SettingScope::UserPreference, false},
    {"connect_timeout", SettingScope::UserPreference, false},
    {"statement_timeout", SettingScope::UserPreference, false},
    {"keepalive_seconds", SettingScope::UserPreference, false},
    {"postgres_native", SettingScope::UserPreference, true},
    {"password_cipher_key", SettingScope::Installation, false},
    {"scramble_alphabet_1", SettingScope::Installation, false},
    {"scramble_alphabet_2", SettingScope::Installation, false},
    {"direct_start", SettingScope::InstallationFirst, true},
};

// The one folding a key or a group name is matched, stored, looked up and compared
// with: the letters A to Z in lower case, every other character as it is. So a key is
// one of the program's only when it is that key in some letter case of ASCII; a
// letter from elsewhere that folds or lowers to an ASCII one (the long s, the Kelvin
// sign, the dotted capital I) or that the reader takes for one (the dotless i, the
// sharp s, the full-width letters) makes another key, never that one.
QString folded(const QString& name) {
    QString out = name;
    for (QChar& c : out)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

// What a settings file holds: the values of group [settings] (and of the lines
// before any group), keys folded, and the lines the program does not
// understand, in order. Written by hand rather than with QSettings, whose INI escapes
// would change values made of arbitrary printable characters (the scramble
// alphabets hold "," ";" "\\" and quotes).
struct ParsedSettings {
    QHash<QString, QString> values;
    // One line the program does not understand: its number, the number of an earlier
    // line it goes with (a key given twice) or 0, and what is wrong with it.
    struct Stray {
        int line = 0;
        int earlier = 0;
        QString what;
    };
    QList<Stray> strays;
};

// A name read from a file as a message shows it: its printable ASCII characters as
// they are, any other by its code between angle brackets. (A value is shown with
// visibleText: only what cannot be seen by its code.)
QString shownName(const QString& name) {
    QString shown;
    for (const char32_t c : name.toUcs4())
        shown += c >= U' ' && c < 0x7F ? QString(QChar(c)) : u'<' + characterCode(c) + u'>';
    return shown;
}

// Whether a key is made of the characters keys are written with (letters, digits,
// "_", "-", "."): any other cannot be a key the program reads.
bool readableKey(const QString& key) {
    for (const QChar c : key)
        if (c.unicode() > 0x7F || !(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    return true;
}

// The bytes of U+FEFF in UTF-8.
constexpr char Utf8ByteOrderMark[] = "\xEF\xBB\xBF";

// A line that holds a character no line of the file is written with, a comment's
// included: a control character (a tab and the carriage return that ends a line
// apart), a line or paragraph separator, or bytes that are no UTF-8. Another reader
// may take any of them for the end of a line, and read what follows as a setting the
// program would have passed over as part of a comment. `carriageReturnsOnly`: the file
// holds no line feed, so a carriage return in it ends its lines, the old way.
std::optional<QString> unreadableLine(const QByteArray& bytes, bool carriageReturnsOnly) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return QStringLiteral("não é texto UTF-8");
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\r' && carriageReturnsOnly)
            return QStringLiteral(
                "as linhas terminam só com o retorno de carro (CR, U+000D), fim de linha "
                "que o programa não entende: grave o arquivo com fins de linha LF ou CR LF");
        if (c == U'\t') continue;
        switch (QChar::category(c)) {
            case QChar::Other_Control:
                return QStringLiteral("contém o caractere de controle %1").arg(characterCode(c));
            case QChar::Separator_Line:
                return QStringLiteral("contém o separador de linha %1").arg(characterCode(c));
            case QChar::Separator_Paragraph:
                return QStringLiteral("contém o separador de parágrafo %1").arg(characterCode(c));
            default:
                break;
        }
    }
    return std::nullopt;
}

// The lines of a file as a message names them: "linha 7", or "linhas 3 e 7" for a
// line that goes with an earlier one.
QString strayText(const ParsedSettings::Stray& stray) {
    const QString where =
        stray.earlier > 0 ? QStringLiteral("linhas %1 e %2")
                                .arg(QString::number(stray.earlier), QString::number(stray.line))
                          : QStringLiteral("linha %1").arg(stray.line);
    return where + QStringLiteral(": ") + stray.what;
}

// The workstation's file says what its administrator means once and in full: a key
// given twice, or given with no value, is a line the program does not understand
// (which of two lines was meant, and whether a blank was meant to let the user's own
// settings decide, nobody can tell). In the user's own file the later line wins, and
// he is told which line was passed over; a blank value there gives nothing.
ParsedSettings parseSettings(const QByteArray& bytes, bool workstation) {
    ParsedSettings parsed;
    QHash<QString, int> givenAt;  // the line that last gave each known key
    bool inSettings = true;       // a key before any group is taken as one of [settings]
    const bool carriageReturnsOnly = !bytes.contains('\n');
    int number = 0;
    for (QByteArray raw : bytes.split('\n')) {
        ++number;
        if (raw.endsWith('\r')) raw.chop(1);
        // A byte-order mark may begin the file, and the first line is read without it.
        // At the start of any other line it is a character nobody sees, kept in the line
        // as any other is (a key it begins is none the program can read), never dropped
        // as the decoding of a text on its own would drop it.
        if (number == 1 && raw.startsWith(Utf8ByteOrderMark)) raw.remove(0, 3);
        // Checked before anything else: a comment line is read whole as well.
        if (const std::optional<QString> unreadable = unreadableLine(raw, carriageReturnsOnly)) {
            parsed.strays.append({number, 0, *unreadable});
            continue;
        }
        const QString line =
            QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)
                .decode(raw);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) continue;
        if (const qsizetype close = trimmed.indexOf(u']'); trimmed.startsWith(u'[') && close > 0) {
            const QString group = trimmed.mid(1, close - 1).trimmed();
            const QString after = trimmed.mid(close + 1).trimmed();
            inSettings = folded(group) == QLatin1String("settings");
            if (!inSettings) {
                parsed.strays.append(
                    {number, 0,
                     QStringLiteral("o grupo [%1] não é conhecido (o único grupo é "
                                    "[settings])")
                         .arg(shownName(group))});
            } else if (!after.isEmpty()) {
                // A comment stands on a line of its own: after a value it is read as
                // part of the value; after a group line it is told, the group still read.
                if (after.startsWith(u';') || after.startsWith(u'#'))
                    parsed.strays.append(
                        {number, 0,
                         QStringLiteral("o comentário \"%1\" depois do grupo [%2] deve ficar "
                                        "numa linha própria")
                             .arg(visibleText(after), group)});
                else
                    parsed.strays.append(
                        {number, 0,
                         QStringLiteral("o texto \"%1\" depois do grupo [%2] não é entendido")
                             .arg(visibleText(after), group)});
            }
            continue;
        }
        if (!inSettings) continue;  // told with its group
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0 || line.left(eq).trimmed().isEmpty()) {
            parsed.strays.append({number, 0, QStringLiteral("não é da forma chave = valor")});
            continue;
        }
        const QString key = line.left(eq).trimmed();
        const QString shown = u'"' + shownName(key) + u'"';
        const bool known = settingDefinition(key) != nullptr;
        if (!known)
            parsed.strays.append({number, 0,
                                  readableKey(key)
                                      ? QStringLiteral("a chave %1 não é conhecida").arg(shown)
                                      : QStringLiteral("a chave %1 não pode ser lida").arg(shown)});
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        if (known && workstation && value.trimmed().isEmpty()) {
            parsed.strays.append(
                {number, 0, QStringLiteral("a chave %1 não tem valor").arg(shown)});
            continue;
        }
        if (known) {
            const QString name = folded(key);
            if (const int earlier = givenAt.value(name); earlier > 0)
                parsed.strays.append(
                    {number, earlier,
                     workstation ? QStringLiteral("a chave %1 é dada duas vezes").arg(shown)
                                 : QStringLiteral("a chave %1 é dada duas vezes (vale a linha %2)")
                                       .arg(shown, QString::number(number))});
            givenAt.insert(name, number);
        }
        parsed.values.insert(folded(key),
                             value.isNull() ? QStringLiteral("") : value);  // a later line wins
    }
    return parsed;
}

// A settings file is read once and kept; it is read again only when it has changed
// on disk. The user's file and the system-wide one are kept apart.
using hook_points::SettingsFileStep;

// Larger than any settings file a person writes; a bigger one is no settings file.
constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

struct CachedFile {
    QString path;
    bool exists = false;
    QString failure;  // why a file that is there cannot be read
    struct stat status {};
    ParsedSettings parsed;
};

bool sameStatus(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The system's reason for a failure, in the user's language where the common ones go.
QString reasonOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return QStringLiteral("permissão negada");
        case ENOTDIR:
            return QStringLiteral("uma parte do caminho não é uma pasta");
        case ELOOP:
            return QStringLiteral("ligações simbólicas demais no caminho");
        case ENAMETOOLONG:
            return QStringLiteral("caminho longo demais");
        case EIO:
            return QStringLiteral("erro de entrada e saída");
        default:
            return QStringLiteral("erro %1: %2")
                .arg(error)
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

// Where a symbolic link whose target is not there leads: the path that is missing at
// the end of its chain, and the links on the way (a link to a link to nothing names
// the nothing, not the link between).
struct LinkEnd {
    QString missing;
    QStringList through;
};

LinkEnd endOfLink(QByteArray link) {
    LinkEnd end;
    // As many links as the system itself follows before it gives up.
    for (int hop = 0; hop < 40; ++hop) {
        char buffer[4096];
        const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
        if (length <= 0) break;
        QByteArray to(buffer, length);
        if (!to.startsWith('/')) to.prepend(link.left(link.lastIndexOf('/') + 1));
        struct stat own {};
        if (::lstat(to.constData(), &own) != 0 || !S_ISLNK(own.st_mode)) {
            end.missing = QDir::cleanPath(QFile::decodeName(to));
            return end;
        }
        end.through << QDir::cleanPath(QFile::decodeName(to));
        link = to;
    }
    end.missing = QStringLiteral("?");
    return end;
}

// Why a path that names no file still names one that cannot be read: a symbolic link
// on it (the file's own, or a folder's above it) whose target is not there, as a link
// to a share that is not mounted. Nothing when the path is simply absent. Only the
// nearest part of the path that is there is looked at: the parts above it resolve.
std::optional<QString> danglingLinkOn(const QByteArray& native) {
    QByteArray part = native;
    while (part.size() > 1 && part.endsWith('/')) part.chop(1);
    while (!part.isEmpty()) {
        struct stat own {};
        if (::lstat(part.constData(), &own) == 0) {
            if (!S_ISLNK(own.st_mode)) return std::nullopt;
            struct stat target {};
            if (::stat(part.constData(), &target) == 0) return std::nullopt;
            const LinkEnd end = endOfLink(part);
            const QString told = QStringLiteral("a ligação simbólica %1 leva a %2, que não existe")
                                     .arg(QFile::decodeName(part), end.missing);
            if (end.through.isEmpty()) return told;
            return told + (end.through.size() == 1 ? QStringLiteral(" (pela ligação %1)")
                                                   : QStringLiteral(" (pelas ligações %1)"))
                              .arg(end.through.join(QStringLiteral(", ")));
        }
        const qsizetype slash = part.lastIndexOf('/');
        if (slash <= 0) return std::nullopt;
        part.truncate(slash);
    }
    return std::nullopt;
}

// Whether the reading of the system-wide file fails at `step` where the tests make it
// fail (hook_points.h), with errno set as the system would.
bool injected(SettingsFileStep step, bool system) {
    const int error = system ? hook_points::settingsFileFailure(step) : 0;
    if (error == 0) return false;
    errno = error;
    return true;
}

// Reads the file at `path` into `cache` unless it is already there unchanged. Only
// "no such file" counts as no file: any other failure of its status, its opening or
// its reading is kept as the reason it cannot be read.
const CachedFile& readFile(CachedFile& cache, const QString& path, bool system) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    errno = 0;
    if (injected(SettingsFileStep::Status, system) || ::stat(native.constData(), &status) != 0) {
        const int error = errno;
        cache = CachedFile{};
        cache.path = path;
        if (error != ENOENT) {
            cache.exists = true;
            cache.failure = reasonOf(error);
        } else if (const std::optional<QString> link = danglingLinkOn(native)) {
            // A file kept on a share that is not mounted is not absent: it cannot be
            // read.
            cache.exists = true;
            cache.failure = *link;
        }
        return cache;
    }
    const bool testing = system && hook_points::settingsFileFails();
    if (!testing && cache.path == path && cache.exists && sameStatus(cache.status, status))
        return cache;
    cache = CachedFile{};
    cache.path = path;
    cache.exists = true;
    cache.status = status;
    if (!S_ISREG(status.st_mode)) {
        cache.failure = QStringLiteral("não é um arquivo comum");
        return cache;
    }
    if (status.st_size > MaxSettingsFileSize) {
        cache.failure = QStringLiteral("maior que %1 KB").arg(MaxSettingsFileSize / 1024);
        return cache;
    }
    errno = 0;
    const int fd = injected(SettingsFileStep::Open, system)
                       ? -1
                       : ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        cache.failure = reasonOf(errno);
        return cache;
    }
    QByteArray bytes;
    char buffer[8192];
    for (;;) {
        errno = 0;
        const ssize_t got =
            injected(SettingsFileStep::Read, system) ? -1 : ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            cache.failure = reasonOf(errno);
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, got);
        if (bytes.size() > MaxSettingsFileSize) {
            cache.failure = QStringLiteral("maior que %1 KB").arg(MaxSettingsFileSize / 1024);
            break;
        }
    }
    ::close(fd);
    if (cache.failure.isEmpty()) {
        cache.parsed = parseSettings(bytes, system);
        hook_points::settingsFileRead();
    }
    return cache;
}

CachedFile userCache;
CachedFile systemCache;

const CachedFile& userFile() {
    return readFile(userCache, QDir(configDir()).filePath(QStringLiteral("custo-orcado.conf")),
                    false);
}

const CachedFile& systemFile() { return readFile(systemCache, systemSettingsFile(), true); }

std::optional<QString> problemOf(const CachedFile& file) {
    if (!file.exists) return std::nullopt;
    if (!file.failure.isEmpty())
        return QStringLiteral("O arquivo de configuração da estação %1 não pode ser lido (%2).")
            .arg(file.path, file.failure);
    if (!file.parsed.strays.isEmpty())
        return QStringLiteral("O arquivo de configuração da estação %1 não pode ser usado: %2.")
            .arg(file.path, strayText(file.parsed.strays.constFirst()));
    return std::nullopt;
}

SettingScope scopeOf(const QString& key) {
    const SettingDefinition* definition = settingDefinition(key);
    return definition ? definition->scope : SettingScope::UserPreference;
}

QByteArray environmentName(const QString& key) {
    QByteArray name = folded(key).toUtf8();
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    return "CUSTO_ORCADO_" + name;
}

QSet<QString> toldIgnored;
QSet<QString> toldStrays;

}  // namespace

QString configDir() {
    const QString home = qEnvironmentVariable("CUSTO_ORCADO_HOME");
    if (!home.isEmpty()) return home;
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/custo-orcado");
}

const QList<SettingDefinition>& programSettings() { return definitions; }

const SettingDefinition* settingDefinition(const QString& key) {
    const QString name = folded(key);
    for (const SettingDefinition& definition : definitions)
        if (name == QLatin1String(definition.key)) return &definition;
    return nullptr;
}

QList<SettingGiven> settingGiven(const QString& key) {
    QList<SettingGiven> given;
    const QString name = folded(key);
    const SettingScope scope = scopeOf(key);
    if (scope != SettingScope::UserPreference) {
        const CachedFile& system = systemFile();
        if (const std::optional<QString> problem = problemOf(system))
            given.append({QString(), system.path, false, false, *problem});
        else if (const auto found = system.parsed.values.constFind(name);
                 found != system.parsed.values.constEnd())
            given.append({*found, system.path, false, true, {}});
        if (scope == SettingScope::Installation) return given;
    }

    const QByteArray envName = environmentName(key);
    if (qEnvironmentVariableIsSet(envName.constData()))
        given.append({qEnvironmentVariable(envName.constData()),
                      QString::fromUtf8(envName),
                      true,
                      true,
                      {}});

    const CachedFile& user = userFile();
    if (const auto found = user.parsed.values.constFind(name);
        found != user.parsed.values.constEnd())
        given.append({*found, user.path, false, true, {}});
    return given;
}

QString settingValue(const QString& key, const QString& fallback) {
    const QList<SettingGiven> given = settingGiven(key);
    // The first source that names the key gives its value, blank or not; a
    // workstation's file that cannot be used gives none (its readers ask why).
    for (const SettingGiven& g : given)
        if (g.readable) return g.value;
    return fallback;
}

std::optional<QString> systemSettingsFileProblem() { return problemOf(systemFile()); }

QStringList ignoredUserSettingValues() {
    QStringList lines;
    for (const SettingDefinition& definition : definitions) {
        if (definition.scope != SettingScope::Installation) continue;
        const QString key = QString::fromLatin1(definition.key);
        QStringList origins;
        const QByteArray envName = environmentName(key);
        if (qEnvironmentVariableIsSet(envName.constData())) origins << QString::fromUtf8(envName);
        const CachedFile& user = userFile();
        if (user.parsed.values.contains(key)) origins << user.path;
        for (const QString& origin : origins) {
            const QString line = QStringLiteral("%1 (%2)").arg(key, origin);
            if (toldIgnored.contains(line)) continue;
            toldIgnored.insert(line);
            lines << line;
        }
    }
    return lines;
}

QStringList userSettingsFileStrays() {
    const CachedFile& user = userFile();
    QStringList lines;
    for (const ParsedSettings::Stray& stray : user.parsed.strays) {
        const QString line = strayText(stray);
        if (toldStrays.contains(user.path + line)) continue;
        toldStrays.insert(user.path + line);
        lines << line;
    }
    return lines;
}

std::optional<bool> switchValue(const QString& text) {
    const QString value = folded(text.trimmed());
    for (const char* on : {"1", "true", "yes", "on"})
        if (value == QLatin1String(on)) return true;
    for (const char* off : {"0", "false", "no", "off"})
        if (value == QLatin1String(off)) return false;
    return std::nullopt;
}

SwitchReading readSwitch(const QString& key, bool builtIn) {
    SwitchReading reading;
    reading.on = builtIn;
    for (const SettingGiven& given : settingGiven(key)) {
        if (!given.readable) {
            reading.on = false;
            reading.origin = given.origin;
            reading.refusal = given.problem;
            return reading;
        }
        // A blank value gives nothing: the next source decides.
        if (given.value.trimmed().isEmpty()) continue;
        reading.value = given.value.trimmed();
        reading.origin = given.origin;
        const std::optional<bool> on = switchValue(given.value);
        if (!on) {
            reading.on = false;
            const QString where = given.fromEnvironment
                                      ? QStringLiteral("da variável de ambiente %1")
                                      : QStringLiteral("do arquivo %1");
            reading.refusal =
                QStringLiteral(
                    "Valor inválido \"%1\" da configuração %2 %3: use 0 ou 1 "
                    "(ou false ou true, no ou yes, off ou on).")
                    .arg(visibleText(reading.value), folded(key), where.arg(given.origin));
            return reading;
        }
        reading.on = *on;
        return reading;
    }
    return reading;
}

bool switchOn(const QString& key, bool builtIn) {
    const SwitchReading reading = readSwitch(key, builtIn);
    if (!reading.refusal.isEmpty())
        throw Failure({PathFileAccessError, reading.refusal, QStringLiteral("custo-orcado"), {}});
    return reading.on;
}

namespace {

// The refusals of switchOnOrOff: those met, and those still to be told. Read on any
// thread that opens a connection.
QMutex refusalsLock;
QSet<QString> refusalsMet;
QStringList refusalsWaiting;

}  // namespace

bool switchOnOrOff(const QString& key, bool builtIn) {
    const SwitchReading reading = readSwitch(key, builtIn);
    if (reading.refusal.isEmpty()) return reading.on;
    const QString text =
        reading.refusal +
        QStringLiteral(" A configuração %1 vale como desligada (0).").arg(folded(key));
    const QMutexLocker locked(&refusalsLock);
    if (!refusalsMet.contains(text)) {
        refusalsMet.insert(text);
        refusalsWaiting << text;
    }
    return false;
}

QStringList settingRefusalsToTell() {
    const QMutexLocker locked(&refusalsLock);
    return std::exchange(refusalsWaiting, {});
}

}  // namespace platform
