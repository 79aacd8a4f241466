// The SQLite database stays the program's while its file choosers are open and closed:
// the program's locks on the file are held, so no other client takes itself for the
// file's only user, folds the log into the file and removes it under the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <cstdio>

#include "common/kit/export_window.h"
#include "common/kit/limited_text.h"
#include "common/kit/print_layout.h"
#include "common/services/connection_file.h"
#include "common/services/text.h"
#include "mail/compose_window.h"
#include "mail/mail_store.h"
#include "mail_fixture.h"
#include "platform/connection_marks.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/entry_ways.h"
#include "support/exporting.h"
#include "support/printing_user.h"
#include "support/scoped_env.h"
#include "support/window_driver.h"
#include "test_inquiry_window.h"

using testsupport::click;
using testsupport::descriptorsOn;
using testsupport::PrintingUser;
using testsupport::typeInto;

namespace {

// What another SQLite client on the same file finds, from a process of its own.
struct OtherClient {
    bool inUse = false;  // some process holds a lock on the file
    int outbox = -1;     // the rows of the outbox it reads
    QString said;
};

// Another SQLite client, in a process of its own (this program, its test below): it
// looks whether the file is in use, then opens it, reads and closes it, which, when it
// takes itself for the last user, folds the log into the file and removes it.
OtherClient askAnotherClient(const QString& database) {
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUSTO_OTHER_SQLITE_CLIENT"), database);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AnotherSqliteClient.*")});
    OtherClient found;
    if (!other.waitForFinished(60000)) {
        other.kill();
        other.waitForFinished();
    }
    found.said = QString::fromLocal8Bit(other.readAllStandardOutput());
    static const QRegularExpression answer(QStringLiteral("em uso=([SN]) linhas=(-?\\d+)"));
    const QRegularExpressionMatch m = answer.match(found.said);
    if (m.hasMatch()) {
        found.inUse = m.captured(1) == u'S';
        found.outbox = m.captured(2).toInt();
    }
    return found;
}

// Closes each modal dialog the program opens, as a user who looks and cancels: a file
// dialog once it shows the database's folder with the database listed, its kind and
// icon known (when Qt's own list would have read the file); the print dialog after its
// "..." button has opened the file dialog and that one was closed. A message box is
// noted and answered.
class CancellingUser : public QObject {
  public:
    explicit CancellingUser(QString database) : database_(std::move(database)) {
        connect(&timer_, &QTimer::timeout, this, &CancellingUser::look);
        timer_.start(20);
    }

    QStringList fileDialogs;  // the titles of the file dialogs closed
    QStringList messages;
    int printDialogs = 0;

  private:
    void look() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            closeWhenListed(files);
        } else if (auto* print = qobject_cast<QPrintDialog*>(modal)) {
            if (browsed_ != print) {
                browsed_ = print;
                auto* browse = print->findChild<QAbstractButton*>(QStringLiteral("fileBrowser"));
                ASSERT_NE(browse, nullptr);
                ASSERT_TRUE(browse->isEnabled());
                QTimer::singleShot(0, browse, &QAbstractButton::click);
            } else if (fileDialogs.size() > printDialogs) {
                ++printDialogs;
                print->reject();
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages << box->text();
            box->accept();
        }
    }

    void closeWhenListed(QFileDialog* files) {
        if (files != listing_) {
            listing_ = files;
            waited_.start();
        }
        const QString folder = QFileInfo(database_).absolutePath();
        if (QDir(files->directory()).absolutePath() != folder) {
            // Typed into the name box and confirmed, as a user goes to a folder.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (name && name->text() != folder) {
                name->setText(folder);
                QTest::keyClick(name, Qt::Key_Return);
            }
            return;
        }
        // Every file shown, as the user asks for with the kind "Todos os Arquivos".
        const QString everyFile = files->nameFilters().filter(QStringLiteral("(*.*)")).value(0);
        if (!everyFile.isEmpty() && files->selectedNameFilter() != everyFile)
            files->selectNameFilter(everyFile);
        auto* list = files->findChild<QFileSystemModel*>();
        const QModelIndex entry = list ? list->index(database_) : QModelIndex();
        const bool listed = entry.isValid() && !list->type(entry).isEmpty() &&
                            !list->data(entry, Qt::DecorationRole).isNull();
        if (!listed && waited_.elapsed() < 10000) return;
        EXPECT_TRUE(listed) << "the database is not in the list of " << folder.toStdString();
        fileDialogs << files->windowTitle();
        files->reject();
    }

    QString database_;
    QTimer timer_;
    QPointer<QFileDialog> listing_;
    QPointer<QPrintDialog> browsed_;
    QElapsedTimer waited_;
};

// The user writes a message to JOAO and sends it ("Enviar").
void sendAMessage(mail::frmMovEMLEn* compose) {
    compose->activateWindow();
    typeInto(compose->txtPara, QStringLiteral("joao@metalex.com"));
    typeInto(compose->txtAssunto, QStringLiteral("Custo 1/3"));
    compose->txtMensagem->setFocus();
    QTest::keyClicks(compose->txtMensagem, QStringLiteral("Segue o custo."));
    click(compose->cmdAlterar);
}

// The files kept with the database, each by its ending: the database, SQLite's log,
// index and journal, and the record-lock marks. Named here, not taken from the
// program's own list, so that a file it leaves out is found.
const QStringList& keptEndings() {
    static const QStringList endings = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                        QStringLiteral("-journal"), QStringLiteral("-marks")};
    return endings;
}

// A record mark the session holds, so that the marks file is there and held.
constexpr quint64 HeldMark = 0x5EC0DEull;

// Whether another connection to the database, as another workstation's, still finds the
// session's mark held: the two meet on one marks file.
bool marksMeet(const QString& database) {
    auto other = platform::Database::open(QStringLiteral("ACCESS"), database);
    const bool taken = other->marks().take(HeldMark, QStringLiteral("outra estação"));
    if (taken) other->marks().release(HeldMark);
    return !taken;
}

// The file a path names, as the system knows it.
QString inodeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2").arg(st.st_dev).arg(st.st_ino);
}

class DatabaseFile : public mailtest::MailFixture {
  protected:
    void SetUp() override {
        MailFixture::SetUp();
        if (!db().isSqlite()) GTEST_SKIP() << "an SQLite file";
        database = QFileInfo(fresh->connectString()).absoluteFilePath();
        // The program started in the database's folder, which is also the home folder
        // the print dialog suggests file names from.
        startedIn = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(QFileInfo(database).absolutePath()));
        home = std::make_unique<testsupport::ScopedEnv>("HOME", QFileInfo(database).absolutePath());
        // The attachments' folder too.
        mail::StoreAttachFolders(
            db(), {QFileInfo(database).absolutePath(), QFileInfo(database).absolutePath()});
    }
    void TearDown() override {
        if (common::frmTabExpGrid* w = common::frmTabExpGrid::instance()) delete w;
        platform::setDialogSeam(dialogs.get());
        home.reset();
        if (!startedIn.isEmpty()) QDir::setCurrent(startedIn);
        MailFixture::TearDown();
    }

    // An inquiry of one code, shown with its result, to export or print.
    static std::unique_ptr<TestInquiryWindow> queriedInquiry() {
        auto inquiry = std::make_unique<TestInquiryWindow>(
            "frmConQvTeste",
            std::vector<TestInquiryWindow::Column>{{1500, platform::align::LeftCenter}},
            std::vector<QStringList>{{"Código"}, {"PEÇA-01"}});
        inquiry->show();
        QTest::mouseClick(inquiry->button("cmdConsultar"), Qt::LeftButton);
        return inquiry;
    }

    QString database;
    QString startedIn;
    std::unique_ptr<testsupport::ScopedEnv> home;
};

// Where the program asks for a file, and where it uses Qt's own file and print dialogs:
// the windows driven below are all of the first, the real dialogs all of the second.
void expectEveryChooserDrivenHere() {
    QStringList callers;
    QStringList qtDialogs;
    static const QRegularExpression asks(
        QStringLiteral("dialogs\\(\\)\\s*\\.\\s*(openFile|saveFile|printSetup)\\("));
    static const QRegularExpression qtOwn(
        QStringLiteral("\\b(QFileDialog|QFileSystemModel|QPrintDialog|QFileIconProvider|"
                       "QMimeDatabase|QPageSetupDialog|QCompleter)\\b"));
    const QDir source(QStringLiteral(CUSTO_SOURCE_DIR "/src"));
    QDirIterator files(source.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        if (asks.match(text).hasMatch()) callers << source.relativeFilePath(path);
        if (qtOwn.match(text).hasMatch()) qtDialogs << source.relativeFilePath(path);
    }
    callers.sort();
    qtDialogs.sort();
    EXPECT_EQ(callers, QStringList({"common/kit/export_window.cpp", "common/kit/print_layout.cpp",
                                    "mail/compose_window.cpp"}));
    EXPECT_EQ(qtDialogs, QStringList({"platform/qt_dialogs.cpp"}));
}

// Every chooser opened on the database's folder and closed, as the user does it: the
// attachment of an e-mail, the export's "Nome do Arquivo", the print dialog and its
// "..." button. Another client still finds the file in use, and the e-mail sent next is
// read by it at once.
TEST_F(DatabaseFile, TheChoosersLeaveItInUseAndWritesSeenAtOnce) {
    expectEveryChooserDrivenHere();
    // The fixture's users are written: the log is there, and the other client, which
    // finds the file in use, leaves it in place.
    mail::frmMovEMLEn* compose = open<mail::frmMovEMLEn>();
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));
    OtherClient before = askAnotherClient(database);
    ASSERT_TRUE(before.inUse) << before.said.toStdString();
    ASSERT_EQ(before.outbox, 0) << before.said.toStdString();

    auto inquiry = std::make_unique<TestInquiryWindow>(
        "frmConQvTeste",
        std::vector<TestInquiryWindow::Column>{{1500, platform::align::LeftCenter},
                                               {2000, platform::align::RightCenter}},
        std::vector<QStringList>{{"Código", "Valor"}, {"PEÇA-01", "1/3"}});
    inquiry->show();
    QTest::mouseClick(inquiry->button("cmdConsultar"), Qt::LeftButton);

    platform::setDialogSeam(nullptr);  // the real dialogs
    CancellingUser user(database);
    const struct {
        const char* chooser;
        std::function<void()> open;
    } choosers[] = {
        {"the e-mail's attachment",
         [&] {
             compose->activateWindow();
             QTest::mouseClick(compose->txtAnexo, Qt::LeftButton);
         }},
        {"the export's file",
         [&] {
             common::frmTabExpGrid* exporting =
                 testsupport::openExport(inquiry->button("cmdGeraArq"));
             ASSERT_NE(exporting, nullptr);
             QTest::mouseDClick(exporting->findChild<QLineEdit*>("txtArqLog"), Qt::LeftButton);
         }},
        {"the printout's file",
         [&] {
             inquiry->activateWindow();
             QTest::mouseClick(inquiry->button("cmdImprimir"), Qt::LeftButton);
         }},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.chooser);
        const qsizetype closed = user.fileDialogs.size();
        c.open();
        EXPECT_TRUE(QTest::qWaitFor([&] { return user.fileDialogs.size() > closed; }, 20000));
        QTest::qWait(50);
        const OtherClient other = askAnotherClient(database);
        EXPECT_TRUE(other.inUse) << other.said.toStdString();
        EXPECT_EQ(other.outbox, 0) << other.said.toStdString();
    }
    EXPECT_EQ(user.printDialogs, 1);
    EXPECT_EQ(user.messages.join(u'|').toStdString(), "");
    platform::setDialogSeam(dialogs.get());

    // An e-mail sent: the window empties, and the other client reads it.
    sendAMessage(compose);
    EXPECT_TRUE(compose->txtPara->text().isEmpty());
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML")).value(0, 0).toInt(), 1);
    const OtherClient after = askAnotherClient(database);
    EXPECT_TRUE(after.inUse) << after.said.toStdString();
    EXPECT_EQ(after.outbox, 1) << after.said.toStdString();
    EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));
}

// A file the user names that is the database itself (by its own name, through a link)
// or a file kept beside it (its log, index, journal, the record-lock marks, by a full
// name or one from the program's folder): the export refuses to write it, the e-mail
// refuses to take it as an attachment, the connection files are not read from it;
// nothing of the program opens it, so the file stays the program's, whole, and another
// workstation still meets the session's record marks.
TEST_F(DatabaseFile, NamedAsAFileItIsRefusedUnopened) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString link = QDir(folder).filePath(QStringLiteral("atalho.txt"));
    ASSERT_TRUE(QFile::link(database, link));
    const QByteArray head = [&] {
        // Read by another process: this one must not open the file.
        QProcess reader;
        reader.start(QStringLiteral("head"),
                     {QStringLiteral("-c"), QStringLiteral("16"), database});
        reader.waitForFinished();
        return reader.readAllStandardOutput();
    }();
    ASSERT_EQ(head, QByteArray("SQLite format 3", 16));
    ASSERT_TRUE(db().marks().take(HeldMark, QStringLiteral("teste")));
    const QString marks = database + QStringLiteral("-marks");
    const QString marksFile = inodeOf(marks);
    ASSERT_FALSE(marksFile.isEmpty());
    ASSERT_TRUE(marksMeet(database));

    mail::frmMovEMLEn* compose = open<mail::frmMovEMLEn>();
    const std::unique_ptr<TestInquiryWindow> inquiry = queriedInquiry();

    // Chosen in the dialog, the name is refused as it comes and told; typed, it leaves
    // "Gera Arquivo" off; neither is written.
    const auto exportTo = [&](const QString& path) {
        common::frmTabExpGrid* exporting = testsupport::openExport(inquiry->button("cmdGeraArq"));
        ASSERT_NE(exporting, nullptr);
        auto* name = exporting->findChild<QLineEdit*>("txtArqLog");
        auto* write = exporting->findChild<QPushButton*>("cmdIncluir");
        dialogs->answerSaveFile(path);
        dialogs->expectMessage(platform::MsgAnswer::Ok,
                               QStringLiteral("o arquivo é o banco de dados em uso pelo programa"));
        QTest::mouseDClick(name, Qt::LeftButton);
        EXPECT_FALSE(write->isEnabled());
        QTest::mouseClick(write, Qt::LeftButton);
        name->clear();
        QTest::keyClicks(name, path);
        EXPECT_EQ(name->text(), path);
        EXPECT_FALSE(write->isEnabled());
        QTest::mouseClick(write, Qt::LeftButton);
    };
    const auto attach = [&](const QString& path) {
        compose->activateWindow();
        dialogs->answerOpenFile(path);
        QTest::mouseClick(compose->txtAnexo, Qt::LeftButton);
        QTest::qWait(20);
        typeInto(compose->txtPara, QStringLiteral("joao@metalex.com"));
        typeInto(compose->txtAssunto, QStringLiteral("Banco"));
        compose->txtMensagem->setFocus();
        QTest::keyClicks(compose->txtMensagem, QStringLiteral("Segue."));
        // Told as the export tells it.
        dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Anexo inválido: ") +
                                                            platform::openDatabaseFileReason());
        click(compose->cmdAlterar);
        EXPECT_EQ(compose->txtPara->text(), "joao@metalex.com");  // kept for the user
        compose->txtAnexo->clear();
    };
    const auto readConnection = [&](const QString& path) {
        try {
            common::ReadConnectionValues(path);
            ADD_FAILURE() << "read as a connection file";
        } catch (const platform::Failure& f) {
            EXPECT_TRUE(f.error().description.contains(QStringLiteral("em uso pelo programa")))
                << f.error().description.toStdString();
        }
    };
    struct Case {
        QString what;
        std::function<void(const QString&)> use;
        QString path;
    };
    std::vector<Case> cases = {
        {QStringLiteral("the export over a link to it"), exportTo, link},
        {QStringLiteral("a link to it as an attachment"), attach, link},
        {QStringLiteral("the database as a connection file"), readConnection, database},
        {QStringLiteral("its marks as a connection file"), readConnection, marks},
    };
    const QString name = QFileInfo(database).fileName();
    for (const QString& ending : keptEndings()) {
        const QString kept = ending.isEmpty() ? QStringLiteral("the database") : ending;
        cases.push_back({QStringLiteral("the export over ") + kept, exportTo, database + ending});
        cases.push_back({QStringLiteral("the export over ") + kept +
                             QStringLiteral(" from the program's folder"),
                         exportTo, name + ending});
        // A file that is not there is refused as no file at all.
        if (QFileInfo::exists(database + ending))
            cases.push_back(
                {kept + QStringLiteral(" as an attachment"), attach, database + ending});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        c.use(c.path);
        EXPECT_TRUE(dialogs->allAnswered());
        const OtherClient other = askAnotherClient(database);
        EXPECT_TRUE(other.inUse) << other.said.toStdString();
        EXPECT_EQ(other.outbox, 0) << other.said.toStdString();
        EXPECT_EQ(inodeOf(marks), marksFile);
        EXPECT_TRUE(marksMeet(database));
    }
    EXPECT_EQ(db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR")).value(0, 0).toInt(), 4);
}

// A name brought into the export's "Nome do Arquivo" by every way a text arrives (typed,
// pasted, dropped, put there by the program) that no file may be written to: the database
// or a file kept beside it, by its full name, from the program's folder or through a
// link, and a folder. "Gera Arquivo" stays off and the window says why, in the words a
// chosen name is refused with, while the name stands in the box: its line says so, also
// once the user has been elsewhere and comes back to it. One more letter that makes it a
// name a file may be written to, and the line says again how to choose the name.
TEST_F(DatabaseFile, TypedAsTheExportsFileTheWindowSaysWhyItIsRefused) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString link = QDir(folder).filePath(QStringLiteral("atalho.txt"));
    ASSERT_TRUE(QFile::link(database, link));
    ASSERT_TRUE(db().marks().take(HeldMark, QStringLiteral("teste")));
    const QString marksFile = inodeOf(database + QStringLiteral("-marks"));
    const std::unique_ptr<TestInquiryWindow> inquiry = queriedInquiry();
    common::frmTabExpGrid* exporting = testsupport::openExport(inquiry->button("cmdGeraArq"));
    ASSERT_NE(exporting, nullptr);
    auto* name = exporting->findChild<QLineEdit*>(QStringLiteral("txtArqLog"));
    auto* write = exporting->findChild<QPushButton*>(QStringLiteral("cmdIncluir"));
    auto* line = exporting->findChild<QLabel*>(QStringLiteral("lblComentário"));
    auto* clear = exporting->findChild<QPushButton*>(QStringLiteral("cmdLimpar"));
    ASSERT_TRUE(name && write && line && clear);
    ASSERT_TRUE(QTest::qWaitForWindowActive(exporting));
    QTest::mouseClick(name, Qt::LeftButton);
    const QString howToChoose = line->text();
    ASSERT_TRUE(howToChoose.startsWith(QStringLiteral("Clique duas vezes")))
        << howToChoose.toStdString();

    const QString inUse = platform::openDatabaseFileReason();
    const QString isFolder = QStringLiteral("o nome é de uma pasta");
    struct Named {
        QString what, path, reason;
    };
    std::vector<Named> names = {
        {QStringLiteral("a link to it"), link, inUse},
        {QStringLiteral("its folder"), folder, isFolder},
        {QStringLiteral("its folder with a slash"), folder + u'/', isFolder},
        {QStringLiteral("a folder not there yet"), QStringLiteral("nova pasta/"), isFolder},
    };
    for (const QString& ending : keptEndings()) {
        const QString kept = ending.isEmpty() ? QStringLiteral("the database") : ending;
        names.push_back({kept, database + ending, inUse});
        names.push_back({kept + QStringLiteral(" from the program's folder"),
                         QFileInfo(database).fileName() + ending, inUse});
    }
    int told = 0;
    for (const Named& n : names) {
        for (const testsupport::EntryWay& way : testsupport::entryWays()) {
            if (!way.offered()) continue;
            SCOPED_TRACE(n.what.toStdString() + ", " + way.name);
            // The box's menu the last paste came from leaves the test platform without an
            // active window.
            ASSERT_NO_FATAL_FAILURE(testsupport::showActive(exporting));
            QTest::mouseClick(clear, Qt::LeftButton);
            QTest::mouseClick(name, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), name);
            way.enter(name, n.path);
            QCoreApplication::processEvents();
            EXPECT_EQ(name->text(), n.path);
            EXPECT_FALSE(write->isEnabled());
            const QString why = common::RefusedTargetHint(n.reason);
            EXPECT_EQ(line->text(), why);
            if (line->text() == why) ++told;
            // Elsewhere in the window and back: still told.
            QTest::keyClick(name, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), name);
            QTest::mouseClick(name, Qt::LeftButton);
            EXPECT_EQ(line->text(), why);
            // A name a file may be written to.
            name->end(false);
            QTest::keyClick(name, Qt::Key_X);
            EXPECT_TRUE(write->isEnabled());
            EXPECT_EQ(line->text(), howToChoose);
        }
    }
    EXPECT_GE(told, static_cast<int>(names.size()) * 6);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(inodeOf(database + QStringLiteral("-marks")), marksFile);
    EXPECT_TRUE(marksMeet(database));
    const OtherClient other = askAnotherClient(database);
    EXPECT_TRUE(other.inUse) << other.said.toStdString();
}

// The printout sent to a file named as the database or a file kept beside it (its log,
// its index, its journal, the record-lock marks), by its full name, by a name relative
// to the program's folder or through a link,
// whatever the user would answer to overwriting it: the name is refused with what the
// export says of it, before anything of the program opens the file; the print dialog
// stays for another name; the file stays the program's, and what it writes next is read
// by another client at once.
TEST_F(DatabaseFile, NamedAsThePrintoutsFileItIsRefusedUnopened) {
    const QString folder = QFileInfo(database).absolutePath();
    const QString canonical = QFileInfo(database).canonicalFilePath();
    QStringList databaseFiles;
    for (const QString& ending : keptEndings()) databaseFiles << canonical + ending;
    const QString link = QDir(folder).filePath(QStringLiteral("relatorio.pdf"));
    ASSERT_TRUE(QFile::link(database, link));
    ASSERT_TRUE(db().marks().take(HeldMark, QStringLiteral("teste")));
    const QString marksFile = inodeOf(database + QStringLiteral("-marks"));
    ASSERT_FALSE(marksFile.isEmpty());

    mail::frmMovEMLEn* compose = open<mail::frmMovEMLEn>();
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));
    ASSERT_TRUE(QFileInfo::exists(database + QStringLiteral("-shm")));
    const std::unique_ptr<TestInquiryWindow> inquiry = queriedInquiry();
    int printed = 0;
    platform::setPrintSink([&printed](const platform::PrintJob&) { ++printed; });

    const QString name = QFileInfo(database).fileName();
    struct Target {
        std::string named;
        QString target;
    };
    std::vector<Target> targets = {{"a link to it", link}};
    for (const QString& ending : keptEndings()) {
        const std::string kept = ending.isEmpty() ? "the database" : ending.toStdString();
        targets.push_back({kept, database + ending});
        targets.push_back({kept + " from the program's folder", name + ending});
    }
    PrintingUser user(databaseFiles);
    int sent = 0;
    for (const auto& t : targets) {
        for (const QMessageBox::StandardButton overwrite : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(t.named + (overwrite == QMessageBox::Yes ? ", Sim" : ", Não"));
            const int before = descriptorsOn(databaseFiles);
            ASSERT_GT(testsupport::locksHeldOn(database), 0);
            ASSERT_GT(testsupport::locksHeldOn(database + QStringLiteral("-shm")), 0);
            platform::setDialogSeam(nullptr);  // the real dialogs
            user.name(t.target, overwrite);
            inquiry->activateWindow();
            QTest::mouseClick(inquiry->button("cmdImprimir"), Qt::LeftButton);
            platform::setDialogSeam(dialogs.get());
            ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join(u'|').toStdString();
            EXPECT_TRUE(user.boxes[0].contains(platform::openDatabaseFileReason()))
                << user.boxes[0].toStdString();
            EXPECT_EQ(user.mostDescriptors, before);
            EXPECT_EQ(descriptorsOn(databaseFiles), before);
            // Closing any descriptor of a file drops every lock the process holds on it.
            EXPECT_GT(testsupport::locksHeldOn(database), 0);
            EXPECT_GT(testsupport::locksHeldOn(database + QStringLiteral("-shm")), 0);
            EXPECT_EQ(printed, 0);
            EXPECT_EQ(inodeOf(database + QStringLiteral("-marks")), marksFile);
            EXPECT_TRUE(marksMeet(database));

            const OtherClient other = askAnotherClient(database);
            EXPECT_TRUE(other.inUse) << other.said.toStdString();
            EXPECT_EQ(other.outbox, sent) << other.said.toStdString();
            // An e-mail sent: the other client reads it at once.
            sendAMessage(compose);
            ASSERT_TRUE(compose->txtPara->text().isEmpty());
            ++sent;
            const OtherClient after = askAnotherClient(database);
            EXPECT_TRUE(after.inUse) << after.said.toStdString();
            EXPECT_EQ(after.outbox, sent) << after.said.toStdString();
        }
    }
    platform::setPrintSink({});
    EXPECT_TRUE(QFileInfo::exists(database + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(database + QStringLiteral("-journal")));
}

// A relative name typed in the print dialog, the program's folder not the home folder,
// as "cfg/demo.db-marks": it is made whole from the program's folder once, and the
// check, the dialog's question and the file written are that one file. The marks kept
// beside the database are refused under it, before anything opens them; another file
// of that name is asked about and written there, by its whole name.
TEST_F(DatabaseFile, APrintoutsRelativeNameIsOneFileForTheCheckTheQuestionAndTheWrite) {
    const QDir folder = QFileInfo(database).absoluteDir();
    QDir parent = folder;
    ASSERT_TRUE(parent.cdUp());
    ASSERT_TRUE(QDir::setCurrent(parent.absolutePath()));  // the home folder stays `folder`
    ASSERT_TRUE(db().marks().take(HeldMark, QStringLiteral("teste")));
    const QString marks = database + QStringLiteral("-marks");
    const QString marksFile = inodeOf(marks);
    ASSERT_FALSE(marksFile.isEmpty());
    const QString report = folder.filePath(QStringLiteral("relatorio-antigo.pdf"));
    {
        QFile old(report);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("antigo");
    }

    const std::unique_ptr<TestInquiryWindow> inquiry = queriedInquiry();
    // Set for the report's pages, so that nothing more is asked.
    common::TelaOptImp() = platform::PrintSetup{};
    common::TelaOptImp().orientation = platform::Orientation::Landscape;
    QStringList written;
    platform::setPrintSink(
        [&written](const platform::PrintJob& job) { written << job.setup().fileName; });

    const QString relative = folder.dirName() + u'/';
    PrintingUser user({QFileInfo(marks).canonicalFilePath()});
    const auto print = [&](const QString& typed, QMessageBox::StandardButton overwrite) {
        platform::setDialogSeam(nullptr);  // the real dialogs
        user.name(typed, overwrite);
        inquiry->activateWindow();
        QTest::mouseClick(inquiry->button("cmdImprimir"), Qt::LeftButton);
        platform::setDialogSeam(dialogs.get());
    };

    for (const QMessageBox::StandardButton overwrite : {QMessageBox::Yes, QMessageBox::No}) {
        SCOPED_TRACE(overwrite == QMessageBox::Yes ? "marks, Sim" : "marks, Não");
        print(relative + QFileInfo(marks).fileName(), overwrite);
        ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join(u'|').toStdString();
        EXPECT_TRUE(user.boxes[0].contains(
            platform::fileWriteFailureText(marks, platform::openDatabaseFileReason())))
            << user.boxes[0].toStdString();
        EXPECT_EQ(user.mostDescriptors, 1);  // the session's own
        EXPECT_TRUE(written.isEmpty()) << written.join(u'|').toStdString();
        EXPECT_EQ(inodeOf(marks), marksFile);
        EXPECT_TRUE(marksMeet(database));
    }

    // Another file: the question names it whole, and it is the file written.
    print(relative + QFileInfo(report).fileName(), QMessageBox::No);
    ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join(u'|').toStdString();
    EXPECT_TRUE(user.boxes[0].contains(report)) << user.boxes[0].toStdString();
    EXPECT_TRUE(written.isEmpty()) << written.join(u'|').toStdString();
    print(relative + QFileInfo(report).fileName(), QMessageBox::Yes);
    ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join(u'|').toStdString();
    EXPECT_TRUE(user.boxes[0].contains(report)) << user.boxes[0].toStdString();
    EXPECT_EQ(written, QStringList{report});
    platform::setPrintSink({});
}

// The program killed after its choosers were opened and closed and the database named
// as its printout's file: what it wrote before stays in the file. The program is a process of its
// own (this program, its test below).
TEST(DatabaseFileAfterAKill, AWriteAcknowledgedAfterTheChoosersSurvivesIt) {
    if (testsupport::onPostgres()) GTEST_SKIP() << "an SQLite file";
    testsupport::FreshDatabase fresh;
    const QString database = QFileInfo(fresh.connectString()).absoluteFilePath();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CUSTO_KILLED_PROGRAM_DB"), database);
    program.setProcessEnvironment(env);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=KilledProgram.*")});
    QByteArray said;
    const auto waitFor = [&](const char* word) {
        for (int i = 0; i < 1200 && !said.contains(word) && program.state() != QProcess::NotRunning;
             ++i) {
            program.waitForReadyRead(100);
            said += program.readAllStandardOutput();
        }
        return said.contains(word);
    };
    const auto users = [&database] {
        int rows = -1;
        {
            QSqlDatabase other =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("depois"));
            other.setDatabaseName(database);
            if (other.open()) {
                QSqlQuery q(other);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR")) && q.next())
                    rows = q.value(0).toInt();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("depois"));
        return rows;
    };
    // Its choosers closed, another client opens the file, reads and closes it: were
    // the program's locks gone, that client would fold the log into the file and remove
    // it, and the program would go on writing into a removed log.
    ASSERT_TRUE(waitFor("escolhidos")) << said.toStdString();
    EXPECT_EQ(users(), 0);
    program.write("grava\n");
    ASSERT_TRUE(waitFor("gravado")) << said.toStdString();
    EXPECT_EQ(users(), 1);  // seen at once, and this client's close leaves the log in place
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(users(), 1);
}

// The program of the test above: its connection open, every chooser opened on the
// database's folder and closed, the printout's file named as the database, a user
// written; it says so and waits to be killed.
TEST(KilledProgram, OpensItsChoosersWritesAndWaits) {
    const QString database = qEnvironmentVariable("CUSTO_KILLED_PROGRAM_DB");
    if (database.isEmpty()) GTEST_SKIP() << "started by AWriteAcknowledgedAfterTheChoosers";
    const QString folder = QFileInfo(database).absolutePath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    testsupport::ScopedEnv home("HOME", folder);
    std::unique_ptr<platform::Database> db = platform::Database::open("ACCESS", database);
    // Read as the program reads while it starts (the user's login): from then on it holds
    // the file.
    ASSERT_EQ(db->read(QStringLiteral("SELECT COUNT(*) FROM GRLAMATR")).value(0, 0).toInt(), 0);
    platform::setDialogSeam(nullptr);
    {
        CancellingUser user(database);
        platform::FileRequest request;
        request.filter = QStringLiteral("Arquivos Texto (*.txt);;Todos os Arquivos (*.*)");
        platform::dialogs().openFile(request);
        request.fileName = QStringLiteral("saida.txt");
        platform::dialogs().saveFile(request);
        platform::PrintSetup setup;
        platform::dialogs().printSetup(setup);
        ASSERT_EQ(user.fileDialogs.size(), 3);
        ASSERT_EQ(user.printDialogs, 1);
    }
    {
        // The printout's file named as the database, its log and its index, "Sim" to
        // overwriting it: refused, the print dialog cancelled.
        PrintingUser user({database});
        for (const QString& target :
             {database, database + QStringLiteral("-wal"), database + QStringLiteral("-shm")}) {
            user.name(target, QMessageBox::Yes);
            platform::PrintSetup setup;
            EXPECT_FALSE(platform::dialogs().printSetup(setup));
            ASSERT_EQ(user.boxes.size(), 1);
        }
    }
    std::puts("escolhidos");
    std::fflush(stdout);
    char go[16] = {};
    ASSERT_NE(std::fgets(go, sizeof go, stdin), nullptr);
    db->begin();
    db->execute(
        QStringLiteral("INSERT INTO GRLAMATR (AMATR_MATRICULA, AMATR_NOME, "
                       "AMATR_STS_ATIVA) VALUES (?, ?, ?)"),
        {common::padTo(QStringLiteral("JOSE"), 15), QStringLiteral("José"), QStringLiteral("S")});
    db->commit();
    std::puts("gravado");
    std::fflush(stdout);
    for (;;) QThread::sleep(1);
}

// The other client of the tests above, in a process of its own.
TEST(AnotherSqliteClient, SaysWhetherTheFileIsInUseAndReadsTheOutbox) {
    const QString database = qEnvironmentVariable("CUSTO_OTHER_SQLITE_CLIENT");
    if (database.isEmpty()) GTEST_SKIP() << "started by the tests above";
    // A lock of another process shows here, whatever its kind (a read lock is enough).
    const int fd = ::open(QFile::encodeName(database).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(fd, F_GETLK, &lock), 0);
    ::close(fd);
    int rows = -1;
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        other.setDatabaseName(database);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML")) && q.next())
            rows = q.value(0).toInt();
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    std::printf("em uso=%c linhas=%d\n", lock.l_type != F_UNLCK ? 'S' : 'N', rows);
    std::fflush(stdout);
}

}  // namespace
