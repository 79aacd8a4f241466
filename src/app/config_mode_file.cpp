// Writes a connection file whose connect string puts the login window into
// configuration mode, the only road to the connection-file editor. The values go
// scrambled through the program's own writer, as the editor writes them: a file
// written by hand in plain text would not read back.

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "common/services/connection_file.h"
#include "frame/login.h"
#include "platform/database.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args.at(1).startsWith(u'-')) {
        err << "Uso: custo-orcado-config-mode ARQUIVO.INI" << Qt::endl;
        return 2;
    }
    const QString path = QFileInfo(args.at(1)).absoluteFilePath();
    try {
        // The kind and separator are what the editor shows first; nothing connects.
        common::WriteConnectionFile(
            path, {QStringLiteral("ACCESS"), frame::ConfigModeConnectString(), QStringLiteral("."),
                   QString()});
    } catch (const platform::Failure& f) {
        err << f.error().description << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Arquivo de configuração criado: " << path << Qt::endl;
    return 0;
}
