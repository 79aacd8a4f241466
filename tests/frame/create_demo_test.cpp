/*
 * Runs the program itself with --create-demo in a temporary folder and checks the permissions of
 * the two files it leaves there.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// The demo database holds enciphered passwords and DEMO.INI the connect string:
// neither may be read by anyone but their owner.
TEST(CreateDemo, DatabaseAndConnectionFileAreTheOwnersOnly) {
    QTemporaryDir dir;
    QProcess program;
    program.start(QStringLiteral(CUSTO_PROGRAM),
                  {QStringLiteral("--create-demo"), dir.filePath(QStringLiteral("demo"))});
    // Two minutes, as waitForFinished gives up after 30 seconds by default.
    ASSERT_TRUE(program.waitForFinished(120000));
    ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // The bits nobody but the owner may have: mode 0644 leaves ReadGroup and ReadOther under this
    // mask and fails, 0600 leaves nothing.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (const char* name : {"demo/demo.db", "demo/DEMO.INI"}) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::exists(path)) << name;
        EXPECT_EQ(QFile::permissions(path) & others, QFileDevice::Permissions()) << name;
        EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ReadOwner) << name;
    }
}

}  // namespace
