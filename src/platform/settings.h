#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace platform {

// The folder of the program's own configuration: $CUSTO_ORCADO_HOME when set,
// otherwise $XDG_CONFIG_HOME/custo-orcado (~/.config/custo-orcado by default).
QString configDir();

// Who decides a setting.
enum class SettingScope {
    // The user: the environment variable CUSTO_ORCADO_<KEY> (key in upper case) wins,
    // then `key` of group [settings] in custo-orcado.conf of configDir().
    UserPreference,
    // The installation: the workstation's settings file alone. A value the user gives
    // in his environment or his own file is not used.
    Installation,
    // The installation first: the workstation's settings file decides; where it names
    // no value, the user's environment and then his own file may (which only lets him
    // turn the password-less start off for himself).
    InstallationFirst,
};

// One setting the program reads.
struct SettingDefinition {
    const char* key;
    SettingScope scope;
    bool onOff;  // read by readSwitch
};

// Every setting the program reads, each once.
const QList<SettingDefinition>& programSettings();
// The definition of `key` (in any letter case of ASCII; a letter from outside ASCII
// makes another key); nullptr for a key the program does not read.
const SettingDefinition* settingDefinition(const QString& key);

// The value of a setting as its scope says, else the fallback (the built-in value).
// A key the table does not hold is read as a user preference.
//
// Both files are read as plain "key = value" lines (UTF-8; ";" or "#" at the start
// of a line is a comment, and one only there; a line never goes on to the next, a "\"
// at its end included; group and key names match without regard to the case of the
// letters A to Z, and only of those; in the user's file a later line wins; a key
// before any group counts as one of [settings]). Blanks
// around a value are dropped; a value between double quotes is taken verbatim
// without them, so it may start or end with a blank and hold any character.
// A file is read once and kept until it changes on disk or another path is named.
QString settingValue(const QString& key, const QString& fallback = {});

// The workstation's settings file, which its administrator keeps and its users
// cannot change: where the build put it (CMake's CUSTO_SYSTEM_SETTINGS_FILE,
// /etc/custo-orcado/custo-orcado.conf by default). Same form as the user's file,
// but any line the program does not understand makes it unusable (see
// systemSettingsFileProblem), where the user's file only passes over it.
QString systemSettingsFile();
// Why the workstation's settings file, which is there, cannot be used: it cannot be
// searched, opened or read (any failure but "no such file"; a symbolic link on its
// path whose target is not there counts as a file that cannot be read, not as none),
// is no regular file, or holds a line the program does not understand: a group other
// than [settings], text after a group line, a line of [settings] that is no
// "key = value", a key the program does not know, or one it cannot read, a line of
// any kind (a comment's too) with a control character, a line or paragraph separator
// or bytes that are no UTF-8, lines that end with a carriage return alone, a key given
// twice or with no value. Names the file and the reason (and the line, or both lines
// of a key given twice); nothing when it is absent or usable.
std::optional<QString> systemSettingsFileProblem();

// One value given to a setting, and where: the environment variable's name or the
// settings file's path. A workstation's settings file that is there but cannot be
// used gives no value, is not `readable`, and says why in `problem`.
struct SettingGiven {
    QString value;
    QString origin;
    bool fromEnvironment = false;
    bool readable = true;
    QString problem;
};

// The values given to a setting, strongest first, as its scope reads them: the
// workstation's settings file (for the installation's settings), then the
// environment variable and the user's custo-orcado.conf (for the others and for
// those the installation decides first). Sources that do not name the key give
// nothing.
QList<SettingGiven> settingGiven(const QString& key);

// Values of the installation's settings (Installation) that the user gave in his
// environment or in his own file, which are not used: one line each, naming the
// setting and where it was found. Each is told once per run: a value already
// returned is not returned again.
QStringList ignoredUserSettingValues();

// The lines of the user's own custo-orcado.conf the program does not understand (a
// group other than [settings], text after a group line, a line of it that is no
// "key = value", a key it does not know or cannot read) or does not use (the earlier
// of two that give a key), which it passes over: "linha N: what is wrong" ("linhas M
// e N: ..." for a key given twice), in order.
// Each is told once per run. The workstation's file is not read past such a line:
// it cannot be used at all (systemSettingsFileProblem).
QStringList userSettingsFileStrays();

// The one reading of an on/off value: 0 or 1, false or true, no or yes, off or on,
// in any letter case of ASCII, blanks around them ignored. Nothing for any other text.
std::optional<bool> switchValue(const QString& text);

// An on/off setting as read: on or off, the value as written and its source (both
// empty for the built-in value), or why it cannot be read (a value that is no
// switch, naming the setting, the value and its source, or a workstation's file
// that cannot be used).
struct SwitchReading {
    bool on = false;
    QString value;
    QString origin;
    QString refusal;
};
// The first source of `key` that gives a non-blank value decides.
SwitchReading readSwitch(const QString& key, bool builtIn);
// readSwitch's answer, or a Failure with its refusal.
bool switchOn(const QString& key, bool builtIn);
// readSwitch's answer where a value that cannot be read turns the setting off instead of
// stopping what reads it: its refusal, and that the setting is taken as off, waits in
// settingRefusalsToTell to be told.
bool switchOnOrOff(const QString& key, bool builtIn);
// The refusals switchOnOrOff met that were not told yet, each returned once per run
// (the same value read again is not told again); for a window to show after its action.
QStringList settingRefusalsToTell();

}  // namespace platform
