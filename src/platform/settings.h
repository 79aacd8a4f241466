#pragma once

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

// How many times the settings file has been read, for tests.
int settingsFileReads();

}  // namespace platform
