#include "frame/screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include "common/session.h"
#include "frame/about_window.h"
#include "frame/config_window.h"
#include "frame/login_window.h"
#include "frame/main_window.h"
#include "frame/password_window.h"
#include "frame/splash.h"
#include "platform/system.h"
#include "support/test_database.h"

using common::padTo;

namespace {

struct ScaleCase {
    QSize screen;
    bool scaled;
    double x, y, font;
};

TEST(ComputeScale, FactorsOfTheRealScreenAgainstTheDesignOne) {
    const std::vector<ScaleCase> cases = {
        {{1024, 768}, true, 1.0, 0.96, 0.98},
        {{1280, 1024}, true, 1.25, 1.29, 1.27},
        {{800, 600}, true, 0.7812, 0.75, 0.7656},  // 0.78125: a half goes to the even digit
        {{1920, 1080}, true, 1.875, 1.36, 1.6175},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.screen.width());
        EXPECT_EQ(frame::ComputeScale(c.screen), c.scaled);
        EXPECT_DOUBLE_EQ(common::ctx().screenScaleX, c.x);
        EXPECT_DOUBLE_EQ(common::ctx().screenScaleY, c.y);
        EXPECT_DOUBLE_EQ(frame::FontScale(), c.font);
    }
    common::ctx().screenScaleX = 3;
    EXPECT_FALSE(frame::ComputeScale({1024, 796}));
    EXPECT_EQ(common::ctx().screenScaleX, 3);  // the design screen changes nothing
}

// A window as designed: 400 by 300, one label with a font of its own, a box inside
// a frame with fonts of their own, a grid and a plain label.
struct Designed {
    Designed() {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        own = new QLabel(QStringLiteral("própria"));
        QFont f = own->font();
        f.setPointSizeF(8.25);
        own->setFont(f);
        frameBox = new QWidget;
        f.setPointSizeF(10);
        frameBox->setFont(f);
        inner = new QLabel(QStringLiteral("dentro"), frameBox);
        f.setPointSizeF(12);
        inner->setFont(f);
        grid = new QTableWidget(2, 2);
        plain = new QLabel(QStringLiteral("herdada"));
        for (QWidget* w : {static_cast<QWidget*>(own), frameBox, static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(plain)})
            layout->addWidget(w);
        windowPoints = window.font().pointSizeF();
        gridPoints = grid->font().pointSizeF();
    }
    QWidget window;
    QLabel* own;
    QWidget* frameBox;
    QLabel* inner;
    QTableWidget* grid;
    QLabel* plain;
    double windowPoints, gridPoints;
};

TEST(RescaleForm, GrowsSizeAndFontsOnceWhenTheUserWantsIt) {
    common::ctx().adjustResolution = QStringLiteral("S");
    Designed d;
    EXPECT_TRUE(frame::RescaleForm(&d.window, {1280, 1024}));
    EXPECT_EQ(d.window.size(), QSize(500, 387));
    EXPECT_NEAR(d.own->font().pointSizeF(), 8.25 * 1.27, 0.01);
    EXPECT_NEAR(d.frameBox->font().pointSizeF(), 10 * 1.27, 0.01);
    EXPECT_NEAR(d.inner->font().pointSizeF(), 12 * 1.27, 0.01);  // not twice
    EXPECT_NEAR(d.plain->font().pointSizeF(), d.windowPoints * 1.27, 0.01);
    EXPECT_DOUBLE_EQ(d.grid->font().pointSizeF(), d.gridPoints);
}

TEST(RescaleForm, LeavesTheWindowAsDesignedWhenNotWantedOrNotNeeded) {
    struct Case {
        const char* adjust;
        QSize screen;
        bool answer;
    };
    for (const Case& c : {Case{"N", {1280, 1024}, true}, Case{"S", {1024, 796}, false}}) {
        SCOPED_TRACE(c.adjust);
        common::ctx().adjustResolution = QString::fromLatin1(c.adjust);
        Designed d;
        EXPECT_EQ(frame::RescaleForm(&d.window, c.screen), c.answer);
        EXPECT_EQ(d.window.size(), QSize(400, 300));
        EXPECT_DOUBLE_EQ(d.own->font().pointSizeF(), 8.25);
        EXPECT_DOUBLE_EQ(d.plain->font().pointSizeF(), d.windowPoints);
    }
}

// The screen parameters window, opened from the main window's menu.
class ScreenParamsTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");
        common::ctx().adjustResolution = QStringLiteral("N");
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }
    QWidget* open() {
        main->menuItem(QStringLiteral("mnuTabAmb"))->trigger();
        return main->openWindow(QStringLiteral("frmTabAmb"));
    }
    QString stored() {
        const platform::RowSet r = db().read(
            QStringLiteral("SELECT AMBTELAS, RESAJUSTADA FROM PARAMQVAMB WHERE USUARIO = ?"),
            {padTo("ADMIN", 15)});
        return r.isEmpty() ? QString() : r.text(0, "AMBTELAS") + r.text(0, "RESAJUSTADA");
    }
    template <class T>
    T* control(QWidget* window, const char* name) {
        T* c = window->findChild<T*>(QString::fromUtf8(name));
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
    EXPECT_EQ(stored(), QStringLiteral("SS"));
    EXPECT_TRUE(control<QCheckBox>(window, "chkAmbTelas")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(window, "chkResAju")->isChecked());
    EXPECT_TRUE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());

    control<QCheckBox>(window, "chkAmbTelas")->click();
    control<QCheckBox>(window, "chkResAju")->click();
    QTest::mouseClick(control<QPushButton>(window, "cmdAlterar"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(stored(), QStringLiteral("NN"));
    EXPECT_EQ(common::ctx().autoArrangeWindows, QStringLiteral("N"));
    EXPECT_EQ(common::ctx().adjustResolution, QStringLiteral("N"));
    EXPECT_EQ(main->openWindow(QStringLiteral("frmTabAmb")), nullptr);
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());
}

TEST_F(ScreenParamsTest, EnterOnAlterarStoresTheBoxes) {
    QWidget* window = open();
    ASSERT_NE(window, nullptr);
    main->show();
    control<QCheckBox>(window, "chkAmbTelas")->click();
    auto* alterar = control<QPushButton>(window, "cmdAlterar");
    alterar->setFocus();
    QTest::keyClick(alterar, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stored(), QStringLiteral("NS"));
    EXPECT_EQ(main->openWindow(QStringLiteral("frmTabAmb")), nullptr);
}

TEST_F(ScreenParamsTest, ShowsTheStoredRowAndFimChangesNothing) {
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
    EXPECT_EQ(stored(), QStringLiteral("NS"));
    EXPECT_FALSE(main->menuItem(QStringLiteral("mnuTabAmb"))->isChecked());
}

// Every window, shown on an 800 by 600 screen with rescaling on (the screen of
// the offscreen platform): it fits the screen, is no smaller than its contents
// need and shows each of its buttons whole.
::testing::AssertionResult fitsTheScreen(QWidget* window) {
    const QSize screen = platform::screenSize();
    if (screen != QSize(800, 600))
        return ::testing::AssertionFailure() << "screen " << screen.width() << 'x' << screen.height();
    // An MDI child is seen through its frame.
    QWidget* frame = window;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) frame = sub;
    const QString name = window->objectName();
    const QSize size = frame->frameGeometry().size();
    if (size.width() > screen.width() || size.height() > screen.height())
        return ::testing::AssertionFailure() << name.toStdString() << " is " << size.width() << 'x'
                                             << size.height();
    const QSize needed = frame->minimumSizeHint();
    if (frame->width() < needed.width() || frame->height() < needed.height())
        return ::testing::AssertionFailure()
               << name.toStdString() << " is " << frame->width() << 'x' << frame->height()
               << ", its contents need " << needed.width() << 'x' << needed.height();
    const QRect visible = frame == window ? window->rect() : frame->contentsRect();
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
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

    // Two connection files: the login window waits for the user's pick.
    QTemporaryDir folder;
    for (const char* name : {"A.INI", "B.INI"}) QFile(folder.filePath(name)).open(QIODevice::WriteOnly);
    frame::MDIMainLog::Hooks hooks;
    hooks.folders = {folder.path()};
    hooks.endProgram = [](int) {};
    auto login = std::make_unique<frame::MDIMainLog>(hooks);
    login->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(login.get()));

    auto change = std::make_unique<frame::frmAltSen>(QStringLiteral("ADMIN"), QString());
    change->setAttribute(Qt::WA_DeleteOnClose, false);
    change->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fitsTheScreen(change.get()));

    frame::frmConfiguracao editor(folder.path());
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    EXPECT_TRUE(fitsTheScreen(&editor));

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
