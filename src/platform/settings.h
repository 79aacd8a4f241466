#pragma once

#include <QList>
#include <QString>

namespace platform {

// The folder of the program's own configuration: $CUSTO_ORCADO_HOME when set,
// otherwise $XDG_CONFIG_HOME/custo-orcado (~/.config/custo-orcado by default).
QString configDir();

// A setting of the program: the environment variable CUSTO_ORCADO_<KEY> (key in
// upper case) wins, then `key` of group [settings] in custo-orcado.conf of
// configDir(), else the fallback (the built-in value).
//
// The file is read as plain "key = value" lines (UTF-8; ";" or "#" at the start
// of a line is a comment; group and key names match without regard to case; a
// later line wins). Blanks around a value are dropped; a value between double
// quotes is taken verbatim without them, so it may start or end with a blank and
// hold any character.
// The file is read once and kept until it changes on disk or another configuration
// folder is named.
QString settingValue(const QString& key, const QString& fallback = {});

// The workstation's settings file, which its administrator keeps and its users
// cannot change: where the build put it (CMake's CUSTO_SYSTEM_SETTINGS_FILE,
// /etc/custo-orcado/custo-orcado.conf by default). Same form as the user's file.
QString systemSettingsFile();
// Puts the workstation's settings file elsewhere, for tests; an empty path puts it
// back where the build put it.
void setSystemSettingsFileForTests(const QString& path);

// One value given to a setting, and where: the environment variable's name or the
// settings file's path. A workstation's settings file that is there but cannot be
// read gives no value and is not `readable`.
struct SettingGiven {
    QString value;
    QString origin;
    bool fromEnvironment = false;
    bool readable = true;
};

// The values given to a setting the workstation's administrator may fix, strongest
// first: the workstation's settings file, then the environment variable, then the
// user's custo-orcado.conf. Sources that do not name the key give nothing.
QList<SettingGiven> workstationSettingGiven(const QString& key);

// How many times a settings file has been read, for tests.
int settingsFileReads();

}  // namespace platform
