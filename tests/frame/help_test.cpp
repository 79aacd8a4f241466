#include "frame/help.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/database_errors.h"
#include "support/scripted_dialogs.h"

using platform::MsgAnswer;

namespace {

// A HELP folder holding the named documents, and the viewer starts it records.
class HelpTest : public ::testing::Test {
  protected:
    // The files are empty because only their names matter. A failed ASSERT_TRUE leaves this
    // helper, not the test that called it.
    void put(const QStringList& names) {
        for (const QString& name : names) {
            QFile f(QDir(folder.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // No value means the viewer started; an ErrorInfo makes the start fail. The returned function
    // holds `this`, so it must not outlive the fixture.
    frame::HelpStarter recorder(std::optional<platform::ErrorInfo> answer = std::nullopt) {
        return [this, answer](const QString& document) {
            started << QFileInfo(document).fileName();
            return answer;
        };
    }

    QTemporaryDir folder;
    QStringList started;
    testsupport::ScriptedDialogs dialogs;
};

TEST_F(HelpTest, OpensTheFirstDocumentOfTheTopicByKind) {
    struct Case {
        const char* what;
        QStringList files;
        QString topic;
        QString opened;
    };
    const std::vector<Case> cases = {
        {"PDF before CHM", {"311.PDF", "311.CHM"}, "311", "311.PDF"},
        {"DOC first", {"312.CHM", "312.TXT", "312.DOC"}, "312", "312.DOC"},
        {"names in any case", {"313.chm"}, "313", "313.chm"},
        {"the topic is trimmed", {"314.TXT"}, " 314 ", "314.TXT"},
        {"the general topic", {"ZuzId.pdf"}, "ZuzId", "ZuzId.pdf"},
        {"other kinds are not help", {"315.HTML", "3151.PDF"}, "315", ""},
        {"no document", {}, "316", ""},
        {"blank topic", {".PDF"}, "   ", ""},
    };
    // Files stay in the folder from one case to the next, so each case needs a topic of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        started.clear();
        put(c.files);
        frame::ShowHelp(c.topic, folder.path(), recorder());
        // An empty `opened` must become an empty list: a list holding one empty string would not
        // equal it.
        EXPECT_EQ(started, c.opened.isEmpty() ? QStringList() : QStringList{c.opened});
    }
    // A topic without a document, such as 316, stays silent while the folder exists.
    EXPECT_TRUE(dialogs.messages().empty());
}

// Asked for help where none is installed, the user is told so and where the
// program looks for it; a blank topic still asks nothing.
TEST_F(HelpTest, WithoutAHelpFolderTheUserIsToldWhereItIsLookedFor) {
    const QString missing = folder.filePath(QStringLiteral("HELP"));
    for (const QString& topic : {QStringLiteral("311"), QStringLiteral("ZuzId")}) {
        dialogs.expectMessage(MsgAnswer::Ok,
                              QStringLiteral("Nenhum documento de ajuda está instalado. O programa "
                                             "procura os documentos de ajuda na pasta: ") +
                                  missing);
        frame::ShowHelp(topic, missing, recorder());
    }
    frame::ShowHelp(QStringLiteral("  "), missing, recorder());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(dialogs.messages().size(), 2u);
}

TEST_F(HelpTest, AViewerThatWillNotStartIsReported) {
    put({"311.PDF"});
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("Erro na Instalação do Aplicativo"));
    frame::ShowHelp(
        QStringLiteral("311"), folder.path(),
        recorder(platform::ErrorInfo{
            53, QStringLiteral("Arquivo não encontrado"), QStringLiteral("custo-orcado"), {}}));
    // The name is recorded before the error is returned, so a failed start is still listed, once.
    EXPECT_EQ(started, QStringList{QStringLiteral("311.PDF")});
}

}  // namespace
