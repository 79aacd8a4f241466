// Who may use what: a restricted user's menu and every opening of a function follow the
// one permission service, read again at each activation of the main window, and the
// authorisations the windows write are what it answers from.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <set>

#include "access/access_registration.h"
#include "access/access_store.h"
#include "access/authorisation_window.h"
#include "access_fixture.h"
#include "common/kit/window_registry.h"
#include "common/kit/window_service.h"
#include "common/services/permissions.h"
#include "frame/frame_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"

using common::padTo;
using testsupport::click;
using testsupport::typeInto;

namespace {

class PermissionTest : public accesstest::AccessFixture {
  protected:
    void SetUp() override {
        AccessFixture::SetUp();
        common::ctx().autoArrangeWindows = QStringLiteral("N");
        common::ctx().adjustResolution = QStringLiteral("N");
        frame::RegisterFrameWindows();
        access_control::RegisterWindows();
    }
    void TearDown() override {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AccessFixture::TearDown();
    }
    // The session as the user starts it.
    void workAs(const QString& user) {
        common::ctx().userMatricula = padTo(user, 15);
        common::session().loadPermissions();
        main = std::make_unique<frame::mdiMain>();
        main->show();
    }
    // The coded menu items the last activation shows.
    std::set<int> shownCodes() const {
        std::set<int> out;
        for (const frame::MenuEntry& e : frame::menuTable())
            if (e.code != 0 && main->menuItem(e.name)->isVisible()) out.insert(e.code);
        return out;
    }

    std::unique_ptr<frame::mdiMain> main;
};

// An administrator grants a user 1, 11 and 111 in the authorisations window; at the
// user's next activation his menu shows those three items only, and no other function
// opens for him, whoever asks.
TEST_F(PermissionTest, AUserGrantedOneFunctionSeesAndOpensOnlyIt) {
    {
        auto w = open<access_control::frmTabQVPer>();
        typeInto(w->txtMatricula, "joao");
        EXPECT_EQ(w->txtMatricula->text(), padTo("JOAO", 15));
        for (const char* code : {"1", "11", "111"}) {
            typeInto(w->txtFuncao, code);
            ASSERT_TRUE(w->cmdIncluir->isEnabled()) << code;
            click(w->cmdIncluir);
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
    }
    EXPECT_EQ(functionsOf("JOAO"), QStringList({"1", "11", "111"}));

    workAs("JOAO");
    main->Activate();
    EXPECT_TRUE(common::ctx().restrictedByFunction);
    EXPECT_EQ(shownCodes(), (std::set<int>{1, 11, 111}));
    for (const frame::MenuEntry& e : frame::menuTable()) {
        if (e.kind != frame::MenuKind::Function || e.code == 0) continue;
        SCOPED_TRACE(e.formName.toStdString());
        EXPECT_EQ(common::session().may(e.code), e.code == 111);
        if (e.code == 111) continue;
        EXPECT_EQ(common::windowService().openFunction(e.formName, e.code).outcome,
                  common::WindowService::Outcome::NotAllowed);
        main->OpenFunction(e.name);
        EXPECT_EQ(main->openWindow(e.formName), nullptr);
    }
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());
    main->menuItem(QStringLiteral("mnuTabQVFun"))->trigger();
    EXPECT_NE(main->openWindow(QStringLiteral("frmTabQVFun")), nullptr);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// Rights granted or taken away while the user works count at his next activation,
// whether he was restricted when he started or not.
TEST_F(PermissionTest, EachActivationReadsAgainWhetherTheUserIsRestricted) {
    workAs("JOAO");
    main->Activate();
    EXPECT_FALSE(common::ctx().restrictedByFunction);
    EXPECT_TRUE(common::session().may(213));

    for (const char* code : {"1", "11", "111", "112"}) grant("JOAO", code);
    main->Activate();
    EXPECT_TRUE(common::ctx().restrictedByFunction);
    EXPECT_EQ(shownCodes(), (std::set<int>{1, 11, 111, 112}));
    EXPECT_FALSE(common::session().may(213));

    // 112 revoked: gone at the next activation, without a restart.
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE FUNCAO = ?"), {padTo("112", 8)});
    main->Activate();
    EXPECT_EQ(shownCodes(), (std::set<int>{1, 11, 111}));
    EXPECT_EQ(common::windowService().openFunction(QStringLiteral("frmTabQVPer"), 112).outcome,
              common::WindowService::Outcome::NotAllowed);

    // No row left: every function again.
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
    main->Activate();
    EXPECT_FALSE(common::ctx().restrictedByFunction);
    EXPECT_TRUE(common::session().may(112));
}

// A function is reached through the headings above it: without them it neither shows
// nor opens, as the menu would hide it.
TEST_F(PermissionTest, AFunctionWithoutItsHeadingsIsRefused) {
    grant("JOAO", "112");
    grant("JOAO", "1");
    workAs("JOAO");
    main->Activate();
    EXPECT_TRUE(shownCodes() == std::set<int>{1});
    EXPECT_FALSE(common::session().may(112));
    EXPECT_EQ(common::windowService().openFunction(QStringLiteral("frmTabQVPer"), 112).outcome,
              common::WindowService::Outcome::NotAllowed);
    EXPECT_TRUE(common::Permissions::HeldNow(db(), "01", "JOAO", 1));
    EXPECT_FALSE(common::Permissions::HeldNow(db(), "01", "JOAO", 112));
    // Another company's rows count only there.
    grant("MARIA", "3", "02");
    EXPECT_TRUE(common::Permissions::HeldNow(db(), "01", "MARIA", 112));
    EXPECT_FALSE(common::Permissions::HeldNow(db(), "02", "MARIA", 112));
}

// The headings the service asks for are the menu's own: the codes of the coded menus
// above each item.
TEST_F(PermissionTest, TheHeadingsOfEveryCodeAreTheMenusAboveIt) {
    std::vector<int> path(4, 0);
    for (const frame::MenuEntry& e : frame::menuTable()) {
        if (e.code == 0) continue;
        QStringList above;
        for (int d = e.depth - 1; d >= 0; --d)
            if (path[d] != 0) above << QString::number(path[d]);
        EXPECT_EQ(common::Permissions::HeadingsOf(QString::number(e.code)), above)
            << e.name.toStdString();
        path[e.depth] = e.code;
        for (int d = e.depth + 1; d < 4; ++d) path[d] = 0;
    }
}

}  // namespace
