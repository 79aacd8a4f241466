/*
 * Drives the connection-file editor with simulated clicks and keys, then reads the file on disk
 * back to see what the user ends up with. The fixture fills a temporary folder, shows an editor
 * over it and keeps pointers to its widgets; a test double-clicks a file to load it, retypes boxes
 * and presses the write button. Message boxes are answered by a script, so an answer has to be
 * queued before the action that opens the box. Tests that build further editors must look up the
 * widgets they use again, because the kept pointers belong to the window replaced.
 */
#include "frame/config_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>

#include "common/services/connection_file.h"
#include "platform/cp1252.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/scripted_dialogs.h"
#include "support/window_driver.h"

using common::ConnectionValues;
using platform::MsgAnswer;

namespace {

class ConfigEditor : public ::testing::Test {
  protected:
    void SetUp() override {
        QDir(folder.path()).mkdir("sub");
        // The connect string ends in a space, so a reader that trimmed values would fail the
        // comparison in ChangedFileReadsBackTheSame.
        common::WriteConnectionFile(path("ORC.INI"),
                                    {"ORACLE", "DSN=ERP;UID=custo ", ",", "ROTINA"});
        // The lower-case extension beside ORC.INI makes the list test fail if the file filter
        // minds case.
        common::WriteConnectionFile(path("TESTE.ini"), {"ACCESS", "teste.db", ".", ""});
        // An empty file that the list must leave out; the temporary QFile closes it at the end of
        // the statement.
        QFile(path("LEIAME.TXT")).open(QIODevice::WriteOnly);
        editor = std::make_unique<frame::frmConfiguracao>(folder.path());
        // A fatal assertion inside a helper only leaves that helper; this macro makes SetUp stop
        // as well. The window has to be active for the focus checks to mean anything.
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(editor.get()));
        files = find<QListWidget>("FileLocal");
        servidor = find<QLineEdit>("txtServidor");
        conexao = find<QLineEdit>("txtConexão");
        indicativo = find<QLineEdit>("txtIndicativo");
        rotEsp = find<QLineEdit>("txtRotEsp");
        altera = find<QPushButton>("cmdAltera");
    }

    QString path(const QString& name) const { return folder.filePath(name); }

    // Names go through fromUtf8 because some, like "txtConexão", hold accented letters. A missing
    // widget is recorded as a failure and nullptr still returned, since gtest's fatal macros
    // cannot be used in a function that returns a value.
    template <typename T>
    T* find(const char* name) {
        T* w = editor->findChild<T*>(QString::fromUtf8(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Loads a file the way a user does. The name must match one row exactly; if not, the assertion
    // leaves this helper without clicking and the calling test runs on.
    void doubleClick(const QString& name) {
        const auto items = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        // The rectangle is in viewport coordinates, so both clicks go to the viewport and not to
        // the list itself.
        const QRect r = files->visualItemRect(items.first());
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Replaces a box's text through key events, so that its length limit and its reactions to
    // typing apply, which setText would partly pass by.
    void retype(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        // keyClicks sends nothing for an empty text and the old value would stay, so Delete
        // removes the selection instead.
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Delete);
        else
            QTest::keyClicks(box, text);
    }

    // Members are destroyed in reverse order: the editor goes first, while its folder and the
    // scripted dialogs still exist.
    QTemporaryDir folder;
    testsupport::ScriptedDialogs dialogs;
    std::unique_ptr<frame::frmConfiguracao> editor;
    // Owned by the editor; they dangle as soon as it is replaced or deletes itself.
    QListWidget* files = nullptr;
    QLineEdit *servidor = nullptr, *conexao = nullptr, *indicativo = nullptr, *rotEsp = nullptr;
    QPushButton* altera = nullptr;
};

TEST_F(ConfigEditor, ListsTheFolderIniFilesOnly) {
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Configurações"));
    QStringList names;
    for (int i = 0; i < files->count(); ++i) names << files->item(i)->text();
    // The comparison covers the order too, and neither LEIAME.TXT nor the folder "sub" may appear.
    EXPECT_EQ(names, QStringList({"ORC.INI", "TESTE.ini"}));
    // Nothing is loaded yet, so there is nothing to write.
    EXPECT_FALSE(altera->isEnabled());
    // No drive list: a folder path names the whole location.
    EXPECT_EQ(editor->findChild<QWidget*>("DriveLocal"), nullptr);
}

TEST_F(ConfigEditor, ChangedFileReadsBackTheSame) {
    doubleClick("ORC.INI");
    EXPECT_EQ(editor->loadedFile(), path("ORC.INI"));
    EXPECT_EQ(servidor->text(), "ORACLE");
    EXPECT_EQ(conexao->text(), "DSN=ERP;UID=custo ");
    EXPECT_EQ(indicativo->text(), ",");
    EXPECT_EQ(rotEsp->text(), "ROTINA");
    EXPECT_TRUE(altera->isEnabled());
    EXPECT_TRUE(altera->hasFocus());

    // Enter moves on only from a filled box.
    retype(servidor, "SQLSERVER");
    QTest::keyClick(servidor, Qt::Key_Return);
    EXPECT_TRUE(conexao->hasFocus());
    // The hint follows the focus: Enter has moved to the connect string, so the label now speaks
    // of that box.
    EXPECT_EQ(find<QLabel>("lblComentário")->text(),
              QStringLiteral("Informe o string de conexão para o Banco de Dados."));
    // Three blanks count as empty: the box holds text, yet Enter stays in it.
    retype(conexao, "   ");
    QTest::keyClick(conexao, Qt::Key_Return);
    EXPECT_TRUE(conexao->hasFocus());
    retype(conexao, "DSN=NOVO;UID=orc");
    QTest::keyClick(conexao, Qt::Key_Return);
    EXPECT_TRUE(indicativo->hasFocus());
    // This box still holds the "," read from the file, so Enter passes without typing.
    QTest::keyClick(indicativo, Qt::Key_Return);
    EXPECT_TRUE(rotEsp->hasFocus());
    // The last box may be empty: Enter goes on from it, and the empty value is written and read
    // back below.
    retype(rotEsp, "");
    QTest::keyClick(rotEsp, Qt::Key_Return);
    EXPECT_TRUE(altera->hasFocus());

    // The user is told the file was written, once, and "&Fim" has the focus after it.
    dialogs.expectMessage(MsgAnswer::Ok);
    QTest::mouseClick(altera, Qt::LeftButton);
    // The whole list is compared, so a second message would fail here as well as a wrong text.
    EXPECT_EQ(dialogs.messageTexts(),
              QStringList{QStringLiteral("Arquivo de configurações gravado: ") +
                          QDir::toNativeSeparators(path("ORC.INI")) + u'.'});
    EXPECT_EQ(dialogs.messages()[0].icon, platform::MsgIcon::Information);
    EXPECT_FALSE(altera->isEnabled());
    EXPECT_TRUE(find<QPushButton>("cmdFim")->hasFocus());
    const ConnectionValues expected{"SQLSERVER", "DSN=NOVO;UID=orc", ",", ""};
    EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")), expected);
}

TEST_F(ConfigEditor, ALongerSeparatorIsShownAndWrittenBackWhole) {
    common::WriteConnectionFile(path("ORC.INI"), {"ORACLE", "DSN=ERP", ",.", "ROTINA"});
    doubleClick("ORC.INI");
    EXPECT_EQ(indicativo->text(), ",.");

    // Typing keeps to one character; the value read is not cut for that.
    indicativo->setFocus();
    // Puts the caret after the text without selecting it; with a selection the key would replace
    // the value instead of being refused.
    indicativo->end(false);
    QTest::keyClicks(indicativo, ";");
    EXPECT_EQ(indicativo->text(), ",.");
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("gravado"));
    QTest::mouseClick(altera, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")).decimalSeparator, ",.");

    // The whole text is selected, so ";" replaces both characters of ",."; the box is then full
    // and ":" is refused.
    retype(indicativo, ";:");
    EXPECT_EQ(indicativo->text(), ";");
    platform::setClipboardText(",.");
    // The limit holds for pasting too: with ";" already in the box, nothing of ",." gets in.
    QTest::keySequence(indicativo, QKeySequence::Paste);
    EXPECT_EQ(indicativo->text(), ";");
    // Emptying the box makes room for one character again, so the "." is taken.
    QTest::keyClick(indicativo, Qt::Key_Backspace);
    QTest::keyClicks(indicativo, ".");
    EXPECT_EQ(indicativo->text(), ".");
}

TEST_F(ConfigEditor, EnterOnTheFocusedButtonPressesIt) {
    doubleClick("ORC.INI");
    retype(rotEsp, "OUTRA");
    QTest::keyClick(rotEsp, Qt::Key_Return);
    ASSERT_TRUE(altera->hasFocus());
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("gravado"));
    QTest::keyClick(altera, Qt::Key_Return);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(altera->isEnabled());
    EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")).specificRoutines, "OUTRA");

    auto* fim = find<QPushButton>("cmdFim");
    ASSERT_TRUE(fim->hasFocus());
    // As it is not the default button, the Return below presses it through the focus alone.
    EXPECT_FALSE(fim->isDefault());
    // QPointer turns null when its object is deleted, so it can still be asked after the
    // unique_ptr has let go of the window.
    QPointer<frame::frmConfiguracao> watched(editor.get());
    QTest::keyClick(fim, Qt::Key_Return);
    EXPECT_FALSE(watched->isVisible());
    // The editor deletes itself once closed.
    editor.release();
    // Deferred deletes wait for an event loop, which a test body does not run, so they are
    // delivered by hand. The release() before it keeps the unique_ptr from deleting the same
    // window a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ConfigEditor, AlteraComesBackWithTheNextDoubleClick) {
    doubleClick("ORC.INI");
    dialogs.acceptAllMessages();
    QTest::mouseClick(altera, Qt::LeftButton);
    ASSERT_FALSE(altera->isEnabled());
    // Typed while the write button is off, and still counted as unwritten: the next load has to
    // ask about it.
    retype(servidor, "OUTRO");

    // The file read again over what was typed: the user agrees first.
    dialogs.expectMessage(MsgAnswer::Yes, QStringLiteral("Outro registro"));
    doubleClick("ORC.INI");
    EXPECT_TRUE(dialogs.allAnswered());
    EXPECT_TRUE(altera->isEnabled());
    EXPECT_TRUE(altera->hasFocus());
    EXPECT_EQ(servidor->text(), "ORACLE");
    QTest::mouseClick(altera, Qt::LeftButton);
    EXPECT_FALSE(altera->isEnabled());
    // Each write is told.
    EXPECT_EQ(dialogs.messageTexts().filter(QStringLiteral("gravado")).size(), 2);
}

TEST_F(ConfigEditor, LinesInAnotherOrderAreWrittenBackInTheFormatsOrder) {
    // Builds one line as the file holds it: the key in clear, an equals sign, the value scrambled
    // over its own length, then CR LF.
    auto line = [](const QString& key, const QString& value) {
        return key + u'=' +
               common::ScrambleText(value, static_cast<int>(value.size()), common::kScramble) +
               QStringLiteral("\r\n");
    };
    QFile file(path("ORC.INI"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The four known keys come in a shuffled order, with an unknown one, "Outra", among them.
    file.write(platform::toCp1252(line(common::kKeySpecificRoutines, "R") + line("Outra", "X") +
                                  line(common::kKeyDecimalSeparator, ".") +
                                  line(common::kKeyConnectString, "c.db") +
                                  line(common::kKeyDbKind, "ACCESS")));
    // Closing flushes the buffer; before that the editor could read an incomplete file.
    file.close();

    doubleClick("ORC.INI");
    EXPECT_EQ(servidor->text(), "ACCESS");
    EXPECT_EQ(conexao->text(), "c.db");
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("gravado"));
    QTest::mouseClick(altera, Qt::LeftButton);

    QFile written(path("ORC.INI"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    QStringList keys;
    // The last line ends in a line feed, so the split gives an empty last piece, which is skipped.
    // The key is what stands before the first equals sign.
    for (const QByteArray& l : written.readAll().split('\n'))
        if (!l.isEmpty()) keys << platform::fromCp1252(l.left(l.indexOf('=')));
    // Writing builds the file anew from the four values: their order is fixed and the line "Outra"
    // is gone.
    EXPECT_EQ(keys, QStringList({common::kKeyDbKind, common::kKeyConnectString,
                                 common::kKeyDecimalSeparator, common::kKeySpecificRoutines}));
}

TEST_F(ConfigEditor, ValidateConfigNamesTheFirstMissingValue) {
    doubleClick("TESTE.ini");
    retype(servidor, "");
    retype(conexao, "");
    retype(indicativo, "");

    // The three arrays run in parallel, in the order in which the values are checked: entry i is
    // the message, the box it points to and the text that satisfies it.
    const char* messages[] = {
        "Informe o Nome Comercial do Banco de Dados.",
        "Informe o string de conexão para o Banco de Dados",
        "Informe o símbolo de separação decimal do Banco de Dados.",
    };
    QLineEdit* boxes[] = {servidor, conexao, indicativo};
    const char* fills[] = {"ACCESS", "teste.db", "."};
    // Each press reports only the first empty box. With i = 0 all three are empty and the database
    // name is asked for; once it is filled, i = 1 reaches the connect string, and i = 2 the
    // separator.
    for (int i = 0; i < 3; ++i) {
        // Drops the previous round's message, so the comparison below sees this round's alone.
        dialogs.clear();
        dialogs.expectMessage(MsgAnswer::Ok);
        QTest::mouseClick(altera, Qt::LeftButton);
        ASSERT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8(messages[i])});
        EXPECT_TRUE(boxes[i]->hasFocus());
        EXPECT_TRUE(altera->isEnabled());
        retype(boxes[i], fills[i]);
    }
    // With the three filled the write goes through, although the fourth box is empty, as it was in
    // the file.
    dialogs.clear();
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("gravado"));
    QTest::mouseClick(altera, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().size(), 1u);
    EXPECT_FALSE(altera->isEnabled());
}

TEST_F(ConfigEditor, FolderListMovesTheFileList) {
    // Written after the editor has opened, so it is listed only if the folder is read later than
    // this.
    common::WriteConnectionFile(folder.filePath("sub/OUTRO.INI"), {"ACCESS", "o.db", ".", ""});
    auto* dirs = find<QListWidget>("DirLocal");
    // Matched by its ending, so an entry that shows more than the bare folder name is found too.
    const auto sub = dirs->findItems("sub", Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    dirs->setCurrentItem(sub.first());
    QTest::keyClick(dirs, Qt::Key_Return);
    EXPECT_EQ(editor->folder(), QDir(folder.filePath("sub")).absolutePath());
    ASSERT_EQ(files->count(), 1);
    EXPECT_EQ(files->item(0)->text(), "OUTRO.INI");
}

}  // namespace

namespace {

// A character the file's code page lacks would come back as "?": the editor refuses
// it, names it, puts the focus in its box and writes nothing; the user goes on.
TEST_F(ConfigEditor, ACharacterTheFileCannotHoldIsRefused) {
    doubleClick("ORC.INI");
    // The bytes are taken before the click; the lambda's QFile is closed when it returns, so no
    // handle stays open while the editor works.
    const QByteArray before = [this] {
        QFile f(path("ORC.INI"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // A spy counts only signals sent after it is made, so it has to stand before the click.
    QSignalSpy ended(editor.get(), &frame::frmConfiguracao::programMustEnd);
    // Pasted, as a name like this is not typed on a Brazilian keyboard.
    conexao->setFocus();
    conexao->selectAll();
    // insert() replaces the selection as a paste does and obeys the box's length limit.
    conexao->insert(QStringLiteral("DSN=ERP;UID=Łukasz"));
    dialogs.expectMessage(MsgAnswer::Ok,
                          QStringLiteral("O valor de \"String de Conexão\" contém o caractere "
                                         "\"Ł\", que o arquivo de conexão não pode guardar."));
    QTest::mouseClick(altera, Qt::LeftButton);
    EXPECT_EQ(dialogs.messages().back().icon, platform::MsgIcon::Warning);
    EXPECT_TRUE(conexao->hasFocus());
    EXPECT_TRUE(altera->isEnabled());
    // A refused value is no file failure: the program goes on and the user can correct it.
    EXPECT_EQ(ended.count(), 0);
    QFile f(path("ORC.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte, so even a rewrite with equal values in another layout would fail.
    EXPECT_EQ(f.readAll(), before);

    // Corrected, it is written.
    retype(conexao, QStringLiteral("DSN=ERP;UID=Lukasz"));
    dialogs.expectMessage(MsgAnswer::Ok, QStringLiteral("gravado"));
    QTest::mouseClick(altera, Qt::LeftButton);
    EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")).connectString,
              QStringLiteral("DSN=ERP;UID=Lukasz"));
}

// A full disk while "&Altera" writes: the old file stays as it was and the message
// names the file and the reason (then the program ends, as after any file failure).
TEST_F(ConfigEditor, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    doubleClick("ORC.INI");
    const ConnectionValues old = common::ReadConnectionValues(path("ORC.INI"));
    QSignalSpy ended(editor.get(), &frame::frmConfiguracao::programMustEnd);
    retype(conexao, QStringLiteral("DSN=NOVO"));
    // Armed just before the click, so that the first write it meets is the editor's own.
    platform::testHooks::failNthFileWrite(1);
    dialogs.expectMessage(MsgAnswer::Ok, "Não foi possível gravar o arquivo " + path("ORC.INI") +
                                             ": não há espaço livre no disco");
    QTest::mouseClick(altera, Qt::LeftButton);
    // Zero disarms the hook; left on, it could reach beyond this test into later writes, such as
    // those of the next SetUp.
    platform::testHooks::failNthFileWrite(0);
    EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")), old);
    EXPECT_EQ(ended.count(), 1);
}

}  // namespace

// A value typed over the file loaded, not yet written by "&Altera", is not dropped
// without the user's word: "&Fim", Esc and the close button ask as every window asks
// before it closes, and a double-click on a file (the same or another) asks before its
// values take the place of the typing. "Não" leaves the editor as it was, the typing and
// the keys where they were; "Sim" goes on. With nothing typed (a file just loaded, a
// value typed back, a file just written) it closes and loads at once.
TEST_F(ConfigEditor, TypingNotYetWrittenIsNotDroppedWithoutAsking) {
    // One row for each way to leave the typing behind. `closes` tells the ways that hide the
    // window from those that load a file and keep it open.
    const struct Way {
        const char* name;
        std::function<void()> go;
        const char* question;  // what the question says
        bool closes;
    } ways[] = {
        {"Fim", [this] { QTest::mouseClick(find<QPushButton>("cmdFim"), Qt::LeftButton); },
         "A janela se fecha", true},
        {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         "A janela se fecha", true},
        {"the close button", [this] { editor->close(); }, "A janela se fecha", true},
        {"a double-click on the same file", [this] { doubleClick("ORC.INI"); }, "Outro registro",
         false},
        {"a double-click on another file", [this] { doubleClick("TESTE.ini"); }, "Outro registro",
         false},
    };
    // Only Value leaves something unwritten; the other three must pass without a question. Five
    // ways by four states make 20 rounds.
    enum class Typed { Nothing, TypedBack, Written, Value };
    for (const Way& way : ways) {
        for (const Typed typed : {Typed::Nothing, Typed::TypedBack, Typed::Written, Typed::Value}) {
            SCOPED_TRACE(std::string(way.name) + ", typed " + std::to_string(int(typed)));
            editor = std::make_unique<frame::frmConfiguracao>(folder.path());
            // Closing must not delete the window here: the unique_ptr owns it and the checks below
            // still ask whether it is visible.
            editor->setAttribute(Qt::WA_DeleteOnClose, false);
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(editor.get()));
            // Looked up again for the new window. conexao and indicativo still point into the old
            // one and must not be used in this loop.
            files = find<QListWidget>("FileLocal");
            servidor = find<QLineEdit>("txtServidor");
            rotEsp = find<QLineEdit>("txtRotEsp");
            altera = find<QPushButton>("cmdAltera");
            doubleClick("ORC.INI");
            dialogs.clear();
            dialogs.acceptAllMessages();
            // The keys put back the same text, so the editor has to compare values and not merely
            // note that a key was pressed.
            if (typed == Typed::TypedBack) retype(servidor, servidor->text());
            if (typed == Typed::Written) {
                retype(servidor, "SQLSERVER");
                QTest::mouseClick(altera, Qt::LeftButton);
            }
            if (typed == Typed::Value) {
                retype(rotEsp, "OUTRA");
                rotEsp->setFocus();
            }
            // Taken from the boxes and not from constants, because the files outlive a round:
            // after the first Written round ORC.INI holds "SQLSERVER" in place of "ORACLE".
            const QString shown = servidor->text() + u'|' + rotEsp->text();
            dialogs.clear();
            // Ends the blanket answers given for loading and writing, so that the question is met
            // by the answer queued below.
            dialogs.acceptAllMessages(false);
            if (typed == Typed::Value)
                dialogs.expectMessage(MsgAnswer::No, QString::fromUtf8(way.question));
            way.go();
            EXPECT_TRUE(dialogs.allAnswered()) << "not asked";
            if (typed != Typed::Value) {
                EXPECT_TRUE(dialogs.messages().empty())
                    << dialogs.messageTexts().join(u'|').toStdString();
                // With nothing to lose the way takes effect at once: hidden for the three that
                // close, still visible for the two double-clicks.
                EXPECT_EQ(editor->isVisible(), !way.closes);
                continue;
            }
            ASSERT_EQ(dialogs.messages().size(), 1u);
            EXPECT_TRUE(
                dialogs.messages()[0].text.startsWith(QStringLiteral("Há digitação ainda")));
            EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("Configurações")));
            EXPECT_EQ(dialogs.messages()[0].buttons, platform::MsgButtons::YesNo);
            // "Não" is the default, so an Enter pressed without reading keeps the typing.
            EXPECT_EQ(dialogs.messages()[0].defaultButton, MsgAnswer::No);
            // "Não": as it was.
            EXPECT_TRUE(editor->isVisible());
            EXPECT_EQ(servidor->text() + u'|' + rotEsp->text(), shown);
            EXPECT_TRUE(altera->isEnabled());
            // The keys where the user typed ("Fim" took them only to ask); a double-click on
            // the list took them there.
            if (way.closes) EXPECT_TRUE(rotEsp->hasFocus());
            EXPECT_EQ(common::ReadConnectionValues(path("ORC.INI")).specificRoutines, "ROTINA");
            // "Sim": it goes on.
            dialogs.clear();
            dialogs.expectMessage(MsgAnswer::Yes, QString::fromUtf8(way.question));
            // The same way a second time: a "Não" is not remembered, and the question has to come
            // again.
            way.go();
            EXPECT_TRUE(dialogs.allAnswered()) << "not asked again";
            EXPECT_EQ(editor->isVisible(), !way.closes);
            // The box now shows the loaded file's value: "ROTINA" from ORC.INI, or nothing from
            // TESTE.ini.
            if (!way.closes) EXPECT_NE(rotEsp->text(), "OUTRA");
            dialogs.clear();
        }
    }
}

// A value typed over the file loaded, the caret left inside it, then the editor closed by
// each of the user's ways and "Não" answered: the keys are back in the box he typed in,
// the caret where he left it, and the next letter goes in there ("Fim" clicked or pressed by
// its letter took them from the box only to ask).
TEST_F(ConfigEditor, AfterNaoTheKeysAreBackWhereTheUserTyped) {
    const struct Way {
        const char* name;
        std::function<void()> go;
    } ways[] = {
        {"Fim clicked", [this] { QTest::mouseClick(find<QPushButton>("cmdFim"), Qt::LeftButton); }},
        {"Fim by Alt+F",
         [] {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             // A button pressed by its letter is clicked a moment later.
             QTest::qWait(300);
         }},
        {"Esc", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"the close button", [this] { editor->close(); }},
    };
    for (const Way& way : ways) {
        // The first and the last box, each with a new editor for each way: eight rounds.
        for (const char* box : {"txtServidor", "txtRotEsp"}) {
            SCOPED_TRACE(std::string(way.name) + ", " + box);
            editor = std::make_unique<frame::frmConfiguracao>(folder.path());
            editor->setAttribute(Qt::WA_DeleteOnClose, false);
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(editor.get()));
            // The one kept pointer renewed, because doubleClick uses it; the others still point
            // into the replaced window.
            files = find<QListWidget>("FileLocal");
            doubleClick("ORC.INI");
            auto* typedIn = find<QLineEdit>(box);
            QTest::mouseClick(typedIn, Qt::LeftButton);
            typedIn->selectAll();
            QTest::keyClicks(typedIn, "OUTRA");
            // Home and two steps right leave the caret at 2, between "OU" and "TRA", a place that
            // neither typing nor merely regaining the focus would give.
            QTest::keyClick(typedIn, Qt::Key_Home);
            QTest::keyClick(typedIn, Qt::Key_Right);
            QTest::keyClick(typedIn, Qt::Key_Right);
            dialogs.clear();
            dialogs.acceptAllMessages(false);
            dialogs.expectMessage(MsgAnswer::No, QStringLiteral("A janela se fecha"));
            way.go();
            EXPECT_TRUE(dialogs.allAnswered()) << "not asked";
            ASSERT_TRUE(editor->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), typedIn)
                << (QApplication::focusWidget()
                        ? QApplication::focusWidget()->objectName().toStdString()
                        : std::string("nothing"));
            EXPECT_EQ(typedIn->cursorPosition(), 2);
            // Giving a box the focus can select its whole text; the next letter would then replace
            // "OUTRA" instead of going into it.
            EXPECT_FALSE(typedIn->hasSelectedText());
            // Sent to whatever has the focus, as a real key would be: "X" at position 2 turns
            // "OUTRA" into "OUXTRA".
            QTest::keyClicks(QApplication::focusWidget(), "X");
            EXPECT_EQ(typedIn->text(), "OUXTRA");
            dialogs.clear();
        }
    }
}
