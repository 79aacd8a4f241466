/*
 * Checks that platform::writeFileAtomically either replaces a whole file or leaves the old one and
 * throws platform::Failure. The fixture gives each test its own temporary folder, reads bytes back
 * through content() and lists the folder to find leftovers. A full disk is staged with
 * platform::testHooks::failNthFileWrite, whose count must be set after the old file is written and
 * before the write meant to fail.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/database.h"
#include "platform/test_hooks.h"

namespace {

class WriteFileAtomically : public ::testing::Test {
  protected:
    // The armed count lives outside the fixture, so it is put back to 0 even when a test ends
    // before its failure fires.
    void TearDown() override { platform::testHooks::failNthFileWrite(0); }

    QString path(const char* name = "saida.txt") const {
        return dir.filePath(QString::fromLatin1(name));
    }
    // The marker tells a missing file from an empty one, which reads as no bytes at all.
    QByteArray content(const char* name = "saida.txt") const {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
    }
    QStringList folderFiles() const { return QDir(dir.path()).entryList(QDir::Files); }

    // The failure of a write, or an empty one when the write went through.
    platform::ErrorInfo failureOf(const QByteArray& bytes) {
        try {
            platform::writeFileAtomically(path(), bytes);
        } catch (const platform::Failure& f) {
            return f.error();
        }
        return {};
    }

    QTemporaryDir dir;
};

TEST_F(WriteFileAtomically, WritesAndReplacesWholeFiles) {
    // The first text is the longer one, so bytes left over from it would show after "segundo".
    platform::writeFileAtomically(path(), "primeiro conteúdo, bem mais longo que o segundo");
    platform::writeFileAtomically(path(), "segundo");
    EXPECT_EQ(content(), QByteArray("segundo"));
    platform::writeFileAtomically(path(), QByteArray());
    EXPECT_EQ(content(), QByteArray());
    EXPECT_EQ(folderFiles(), QStringList{"saida.txt"});

    platform::writeFileAtomically(path("privado.ini"), "x",
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(QFile::permissions(path("privado.ini")) &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// A full disk, at the first or at a later write of a large file: the old file stays
// as it was, no temporary file is left behind, and the failure names file and reason.
TEST_F(WriteFileAtomically, AFailedWriteKeepsTheOldFile) {
    const QByteArray old("conteúdo anterior\r\n");
    // For the last case to fail, these 300 KiB must take at least five counted writes; pieces of
    // 75 KiB would make only four.
    const QByteArray large(300 * 1024, 'x');
    for (const int failing : {1, 2, 5}) {
        SCOPED_TRACE(failing);
        // Written before the hook is armed, so this write does not use up the count.
        platform::writeFileAtomically(path(), old);
        platform::testHooks::failNthFileWrite(failing);
        const platform::ErrorInfo e = failureOf(large);
        EXPECT_EQ(e.number, platform::FileWriteFailed);
        EXPECT_TRUE(e.description.contains(path())) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QStringLiteral("não há espaço livre no disco")))
            << e.description.toStdString();
        EXPECT_EQ(content(), old);
        EXPECT_EQ(folderFiles(), QStringList{"saida.txt"});
    }
    // The failure happens once: the next write goes through.
    EXPECT_EQ(failureOf(large).number, 0);
    EXPECT_EQ(content(), large);
}

TEST_F(WriteFileAtomically, AFileThatCannotBeMadeIsAFailureNamingIt) {
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {dir.filePath("falta/saida.txt"), "a pasta não existe"},
        {dir.path(), "o nome é de uma pasta"},
        {QString(), "nome do arquivo não informado"},
    };
    for (const auto& c : cases) {
        try {
            platform::writeFileAtomically(c.path, "x");
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no failure for " << c.path.toStdString();
        } catch (const platform::Failure& f) {
            EXPECT_EQ(f.number(), platform::FileWriteFailed);
            EXPECT_TRUE(f.error().description.contains(QString::fromUtf8(c.reason)))
                << f.error().description.toStdString();
        }
    }
}

}  // namespace
