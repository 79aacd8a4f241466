#include "frame/screen.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "common/session.h"
#include "frame/frame_windows.h"
#include "frame/main_window.h"
#include "support/test_database.h"

using common::padTo;

namespace {

// The screen parameters window, opened from the main window's menu.
class ScreenParamsTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().companyName = QStringLiteral("Metalúrgica Exemplo Indústria e Comércio Ltda");
        common::ctx().adjustResolution = QStringLiteral("N");
        frame::RegisterFrameWindows();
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

}  // namespace
