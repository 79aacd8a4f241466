// Every window that prints, its printout sent to a file named as the SQLite database,
// its log or its index: the print dialog refuses the name before anything of the
// program opens the file, whatever the user would answer to overwriting it, and the
// program keeps its locks on the database.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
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
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        platform::setPrintSink({});
        platform::setDialogSeam(dialogs.get());
        common::resetPickers();
        DemoWindowsTest::TearDown();
    }

    int printed = 0;
};

void typeIn(QWidget* window, const char* name, const QString& text) {
    auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    testsupport::typeInto(box, text);
}
void chooseType(QWidget* window, int index) {
    auto* types = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    ASSERT_NE(types, nullptr);
    testsupport::chooseEntry(types, index);
}
// The button that fills the window's result: its query, or its run.
void run(QWidget* window) {
    for (const char* name : {"cmdConsultar", "cmdCalcular"}) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        if (button && button->isVisible() && button->isEnabled()) {
            testsupport::click(button);
            return;
        }
    }
}

}  // namespace

TEST_F(PrintTarget, EveryWindowThatPrintsRefusesTheDatabaseAsItsFileAndKeepsItsLocks) {
    const QString database = QFileInfo(fresh->connectString()).absoluteFilePath();
    const QString canonical = QFileInfo(database).canonicalFilePath();
    const QString index = database + QStringLiteral("-shm");
    ASSERT_TRUE(QFileInfo::exists(index));
    // What a user types on the demo's data before each window has a result to print;
    // the others print what their query or run gives on the fields as they open.
    const std::map<QString, std::function<void(QWidget*)>> prepare = {
        {"frmConQvOrcCs", [](QWidget* w) { chooseType(w, 1); }},
        {"frmConQvOrcFV",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             chooseType(w, 1);
         }},
        {"frmMovQvTabPM",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
             auto* print = w->findChild<QPushButton*>(QStringLiteral("cmdImprimir"));
             for (int type = 0; type + 1 < types->count() && !print->isEnabled(); ++type) {
                 testsupport::chooseEntry(types, type);
                 run(w);
             }
         }},
        {"frmMovQvCoU",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        {"frmMovQvCor",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtDataOrc", "03062024");
         }},
        {"frmMovQvTOrcItemE", [](QWidget* w) { chooseType(w, 0); }},
        // The fan's June standard budget, its structure and its process at that date.
        {"frmConQvCor",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        {"frmConQvCPre",
         [](QWidget* w) {
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        {"frmConQvCPro", [](QWidget* w) { typeIn(w, "txtDataOrc", "03062024"); }},
        {"frmConQvEst",
         [](QWidget* w) {
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
         }},
        {"frmConQvCoC",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        {"frmConQvCoF",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtProdutoInicial", "VENT-100");
             typeIn(w, "txtProdutoFinal", "VENT-100");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        // The Ventura supply, the stock at the end of June and the export prices, at
        // standard cost.
        {"frmConQvOrcAP",
         [](QWidget* w) {
             typeIn(w, "txtAplicação", "APL-2024-001");
             chooseType(w, 1);
         }},
        {"frmConQvTOrcEstq",
         [](QWidget* w) {
             typeIn(w, "txtInicial", "30062024");
             chooseType(w, 1);
         }},
        {"frmConQvOrcPM",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB002");
             chooseType(w, 1);
         }},
        // The budgets readjusted by 10 %.
        {"frmMovQvRItem", [](QWidget* w) { typeIn(w, "txtPercReaj", "10"); }},
    };

    testsupport::PrintingUser user({canonical, canonical + QStringLiteral("-wal"),
                                    canonical + QStringLiteral("-shm"),
                                    canonical + QStringLiteral("-journal")});
    QStringList printing;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(w);
        if (w->cmdImprimir && w->cmdImprimir->isVisible()) {
            printing << form;
            dialogs->clear();
            if (const auto p = prepare.find(form); p != prepare.end()) p->second(w);
            if (!w->cmdImprimir->isEnabled()) run(w);
            // Else the first budget type that gives it a result.
            auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
            for (int type = 0; types && type < types->count() && !w->cmdImprimir->isEnabled();
                 ++type) {
                testsupport::chooseEntry(types, type);
                run(w);
            }
            if (!w->cmdImprimir->isEnabled()) {
                // No result on the demo's data: the window needs typing of its own.
                ADD_FAILURE() << "nothing to print: "
                              << dialogs->messageTexts().join(u'|').toStdString();
                QTest::mouseClick(w->cmdFim, Qt::LeftButton);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            for (const QString& target : {database, database + QStringLiteral("-wal"), index}) {
                for (const auto overwrite : {QMessageBox::Yes, QMessageBox::No}) {
                    SCOPED_TRACE(target.toStdString() +
                                 (overwrite == QMessageBox::Yes ? ", Sim" : ", Não"));
                    ASSERT_GT(testsupport::locksHeldOn(database), 0);
                    ASSERT_GT(testsupport::locksHeldOn(index), 0);
                    const int descriptors =
                        testsupport::descriptorsOn({canonical, canonical + QStringLiteral("-wal"),
                                                    canonical + QStringLiteral("-shm")});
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
                }
            }
        }
        QTest::mouseClick(w->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GE(printing.size(), 31) << printing.join(u' ').toStdString();
}
