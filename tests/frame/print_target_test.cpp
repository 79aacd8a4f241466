// Every window that prints, its printout sent to a file named as the SQLite database or
// a file kept beside it (its log, its index, its journal, the record-lock marks): the
// print dialog refuses the name before anything of the program opens the file, whatever
// the user would answer to overwriting it, and the program keeps its locks on the
// database and its record marks.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/connection_marks.h"
#include "platform/database.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "support/printing_user.h"
#include "support/window_driver.h"

namespace {

class PrintTarget : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        if (!db().isSqlite()) GTEST_SKIP() << "an SQLite file";
        cancelEveryLookUp();
        dialogs->acceptAllMessages();
        common::TelaOptImp() = platform::PrintSetup{};
        platform::setPrintSink([this](const platform::PrintJob&) { ++printed; });
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    void TearDown() override {
        platform::setPrintSink({});
        platform::setDialogSeam(dialogs.get());
        DemoWindowsTest::TearDown();
    }

    int printed = 0;
};

}  // namespace

TEST_F(PrintTarget, EveryWindowThatPrintsRefusesTheDatabaseAsItsFileAndKeepsItsLocks) {
    const QString database = QFileInfo(fresh->connectString()).absoluteFilePath();
    const QString canonical = QFileInfo(database).canonicalFilePath();
    const QString index = database + QStringLiteral("-shm");
    ASSERT_TRUE(QFileInfo::exists(index));
    // Named here, not taken from the program's own list, so that a file it leaves out
    // is found.
    const QStringList endings = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                 QStringLiteral("-journal"), QStringLiteral("-marks")};
    // A record mark held, so that the marks file is there and held.
    constexpr quint64 heldMark = 0x5EC0DEull;
    ASSERT_TRUE(db().marks().take(heldMark, QStringLiteral("teste")));
    const QString marks = database + QStringLiteral("-marks");
    const auto inodeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
    };
    ASSERT_TRUE(QFileInfo::exists(marks));
    QStringList watched;
    for (const QString& ending : endings) watched << canonical + ending;
    testsupport::PrintingUser user(watched);
    QStringList printing;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(w);
        if (w->cmdImprimir && w->cmdImprimir->isVisible()) {
            printing << form;
            dialogs->clear();
            frametest::giveAResult(w);
            if (!w->cmdImprimir->isEnabled()) {
                // No result on the demo's data: the window needs typing of its own.
                ADD_FAILURE() << "nothing to print: "
                              << dialogs->messageTexts().join(u'|').toStdString();
                QTest::mouseClick(w->cmdFim, Qt::LeftButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            for (const QString& ending : endings) {
                const QString target = database + ending;
                const auto marksFile = inodeOf(marks);
                for (const auto overwrite : {QMessageBox::Yes, QMessageBox::No}) {
                    SCOPED_TRACE(target.toStdString() +
                                 (overwrite == QMessageBox::Yes ? ", Sim" : ", Não"));
                    ASSERT_GT(testsupport::locksHeldOn(database), 0);
                    ASSERT_GT(testsupport::locksHeldOn(index), 0);
                    const int descriptors = testsupport::descriptorsOn(watched);
                    user.name(target, overwrite);
                    platform::setDialogSeam(nullptr);  // the real dialogs
                    testsupport::click(w->cmdImprimir);
                    platform::setDialogSeam(dialogs.get());
                    ASSERT_TRUE(w);
                    EXPECT_EQ(user.printDialogs, 1);
                    ASSERT_EQ(user.boxes.size(), 1) << user.boxes.join(u'|').toStdString();
                    EXPECT_TRUE(user.boxes[0].contains(platform::openDatabaseFileReason()))
                        << user.boxes[0].toStdString();
                    EXPECT_EQ(user.mostDescriptors, descriptors);
                    EXPECT_EQ(printed, 0);
                    // Closing any descriptor of a file drops every lock the process
                    // holds on it.
                    EXPECT_GT(testsupport::locksHeldOn(database), 0);
                    EXPECT_GT(testsupport::locksHeldOn(index), 0);
                    EXPECT_EQ(inodeOf(marks), marksFile);
                }
            }
        }
        QTest::mouseClick(w->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(printing.size(), 31) << printing.join(u' ').toStdString();
}
