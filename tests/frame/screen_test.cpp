/*
 * Drives the screen parameters window from the main window's menu and checks that what its two
 * boxes show agrees with the PARAMQVAMB row, the shared context and the menu's tick. The fixture
 * fills the context and registers the windows before it builds a new main window for each test,
 * and the tests reach the opened window through that one. Clicks and keys go to the real controls,
 * and the row is read back with SQL of the test's own. The last test opens further windows one
 * after the other and measures them with fitsTheScreen.
 */
#include "frame/screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "budget_tables/budget_registration.h"
#include "common/services/session.h"
#include "frame/about_window.h"
#include "frame/config_window.h"
#include "frame/frame_windows.h"
#include "frame/login_window.h"
#include "frame/main_window.h"
#include "frame/password_window.h"
#include "frame/splash.h"
#include "platform/system.h"
#include "support/test_database.h"

using common::padTo;

namespace {

// The screen parameters window, opened from the main window's menu.
class ScreenParamsTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // Longer than a title shows: the tests expect it cut to 15 characters, "Metalúrgica Exe".
        common::ctx().companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");
        common::ctx().adjustResolution = QStringLiteral("N");
        frame::RegisterFrameWindows();
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        // The main window goes first, while the database it was built on still stands.
        main.reset();
        DatabaseTest::TearDown();
    }
    // Goes through the menu as a user does, so the item's tick can be checked too. The result is
    // null when no such window is open, which callers assert before using it.
    QWidget* open() {
        main->menuItem(QStringLiteral("mnuTabAmb"))->trigger();
        return main->openWindow(QStringLiteral("frmTabAmb"));
    }
    // Both columns in one text, AMBTELAS first: "N" and "S" read "NS". With no row it is empty, so
    // a missing row never passes for a stored one. The user name is padded to 15 characters to
    // match the key as stored.
    QString stored() {
        const platform::RowSet r = db().read(
            QStringLiteral("SELECT AMBTELAS, RESAJUSTADA FROM PARAMQVAMB WHERE USUARIO = ?"),
            {padTo("ADMIN", 15)});
        return r.isEmpty() ? QString() : r.text(0, "AMBTELAS") + r.text(0, "RESAJUSTADA");
    }
    template <class T>
    T* control(QWidget* window, const char* name) {
        T* c = window->findChild<T*>(QString::fromUtf8(name));
        // A non-fatal failure, since gtest's ASSERT macros need a function that returns void.
        if (!c) ADD_FAILURE() << "no control " << name;
        return c;
    }

    std::unique_ptr<frame::mdiMain> main;
};

TEST_F(ScreenParamsTest, FirstOpeningCreatesTheRowAndAlterarStoresTheBoxes) {
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->windowTitle().startsWith(
        QStringLiteral("Parâmetros para Telas - ADMIN (Metalúrgica Exe) - ")))
        << window->windowTitle().toStdString();
    // The test inserted no row, so this one comes from the opening itself, with both boxes on.
    EXPECT_EQ(stored(), QStringLiteral("SS"));
    EXPECT_TRUE(control<QCheckBox>(window, "chkAmbTelas")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(window, "chkResAju")->isChecked());
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());

    control<QCheckBox>(window, "chkAmbTelas")->click();
    control<QCheckBox>(window, "chkResAju")->click();
    QTest::mouseClick(control<QPushButton>(window, "cmdAlterar"), Qt::LeftButton);
    // A window deleted on close goes by a deferred delete, which waits for an event loop the test
    // does not run. Sent here, it takes effect before the checks that the window is gone and its
    // menu item unticked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(stored(), QStringLiteral("NN"));
    // The running program's context follows the row, not just the database.
    EXPECT_EQ(common::ctx().autoArrangeWindows, QStringLiteral("N"));
    EXPECT_EQ(common::ctx().adjustResolution, QStringLiteral("N"));
    EXPECT_EQ(main->openWindow(QStringLiteral("frmTabAmb")), nullptr);
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());
}

TEST_F(ScreenParamsTest, EnterOnAlterarStoresTheBoxes) {
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    // Focus and key events need a window that is shown.
    main->show();
    control<QCheckBox>(window, "chkAmbTelas")->click();
    auto* alterar = control<QPushButton>(window, "cmdAlterar");
    alterar->setFocus();
    QTest::keyClick(alterar, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Only the first box was clicked, so the second keeps the "S" of the row's creation.
    EXPECT_EQ(stored(), QStringLiteral("NS"));
    EXPECT_EQ(main->openWindow(QStringLiteral("frmTabAmb")), nullptr);
}

TEST_F(ScreenParamsTest, ShowsTheStoredRowAndFimChangesNothing) {
    // Stored before the opening, and with values that differ, so that default values or swapped
    // columns would show in the boxes.
    insert(QStringLiteral("PARAMQVAMB"), {"USUARIO", "AMBTELAS", "RESAJUSTADA"},
           {padTo("ADMIN", 15), QStringLiteral("N"), QStringLiteral("S")});
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    main->show();
    EXPECT_FALSE(control<QCheckBox>(window, "chkAmbTelas")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(window, "chkResAju")->isChecked());

    control<QCheckBox>(window, "chkResAju")->click();
    QTest::mouseClick(control<QPushButton>(window, "cmdFim"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The click turned the second box off; had it been stored, this would read "NN".
    EXPECT_EQ(stored(), QStringLiteral("NS"));
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());
}

// Every window, shown on an 800 by 600 screen with rescaling on (the screen of
// the offscreen platform): it fits the screen, is no smaller than its contents
// need and shows each of its buttons whole.
::testing::AssertionResult fitsTheScreen(QWidget* window) {
    // Checked first, because on a larger screen the measures below would prove nothing.
    const QSize screen = platform::screenSize();
    if (screen != QSize(800, 600))
        return ::testing::AssertionFailure()
               << "screen " << screen.width() << 'x' << screen.height();
    // An MDI child is seen through its frame.
    QWidget* frame = window;
    // A top-level window has no such parent and is measured by itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame = sub;
    const QString name = window->objectName();
    const QSize size = frame->frameGeometry().size();
    if (size.width() > screen.width() || size.height() > screen.height())
        return ::testing::AssertionFailure()
               << name.toStdString() << " is " << size.width() << 'x' << size.height();
    // A size hint that is not valid is -1 by -1, which no window is smaller than, so it passes.
    const QSize needed = frame->minimumSizeHint();
    if (frame->width() < needed.width() || frame->height() < needed.height())
        return ::testing::AssertionFailure()
               << name.toStdString() << " is " << frame->width() << 'x' << frame->height()
               << ", its contents need " << needed.width() << 'x' << needed.height();
    // The part of the frame inside its borders, in the frame's own coordinates, as the button
    // positions below are.
    const QRect visible = frame == window ? window->rect() : frame->contentsRect();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        // A button 90 wide at x 720 reaches to 809, so it is refused where 800 are visible, even
        // though most of it shows.
        const QRect at(button->mapTo(frame, QPoint(0, 0)), button->size());
        if (!visible.contains(at))
            return ::testing::AssertionFailure()
                   << name.toStdString() << ": " << button->objectName().toStdString() << " at "
                   << at.x() << ',' << at.y() << ' ' << at.width() << 'x' << at.height()
                   << " outside " << visible.width() << 'x' << visible.height();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(ScreenParamsTest, EveryWindowFitsASmallScreen) {
    // Rescaled, and placed at the corner rather than cascaded (which would size it anew).
    common::ctx().adjustResolution = QStringLiteral("S");
    common::ctx().autoArrangeWindows = QStringLiteral("N");
    main->showMaximized();
    QWidget* params = open();
    ASSERT_NE(params, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(params));
    EXPECT_TRUE(fitsTheScreen(main.get()));

    // The budgeted costs per item, with eight cost components in its value grid.
    insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
           {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
    insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
           {"01", "01      ", "R$", "US$", "EUR"});
    // Codes "001" to "008", shown short as "CMP1" to "CMP8".
    for (int c = 1; c <= 8; ++c)
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", "01      ", QStringLiteral("00%1").arg(c), QStringLiteral("CMP%1").arg(c)});
    // Registered before its menu item is triggered, as SetUp does for the frame's windows.
    budget_tables::RegisterWindows();
    main->menuItem(QStringLiteral("mnuMovQvTOrcItem"))->trigger();
    QWidget* budgets = main->openWindow(QStringLiteral("frmMovQvTOrcItem"));
    ASSERT_NE(budgets, nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(budgets));

    // Two connection files: the login window waits for the user's pick.
    QTemporaryDir folder;
    // Empty files are enough; each is closed as its temporary QFile goes.
    for (const char* name : {"A.INI", "B.INI"})
        QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    frame::MDIMainLog::Hooks hooks;
    hooks.folders = {folder.path()};
    // Does nothing, so that the login window cannot end the test run.
    hooks.endProgram = [](int) {};
    auto login = std::make_unique<frame::MDIMainLog>(hooks);
    login->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(login.get()));

    auto change = std::make_unique<frame::frmAltSen>(QStringLiteral("ADMIN"), QString());
    // The unique_ptr owns this window; deleted on close as well, it would be freed twice.
    change->setAttribute(Qt::WA_DeleteOnClose, false);
    change->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(change.get()));

    frame::frmConfiguracao editor(folder.path());
    editor.show();
    editor.activateWindow();
    // Activation comes from the window system some time later, so it is waited for rather than
    // assumed after one round of events.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_TRUE(fitsTheScreen(&editor));

    // A local given the main window: it leaves scope before TearDown destroys that one.
    frame::frmSobre about(main.get());
    about.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(&about));
    about.close();
    editor.close();
    change->close();
    login->hide();
}

}  // namespace
