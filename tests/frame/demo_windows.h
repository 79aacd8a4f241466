#pragma once

// The program's windows over the demo company's data, as the user finds them after the
// first start: every window registered, the demo's rows, the user on record and the
// main window that opens them.

#include <QCoreApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/main_window.h"
#include "support/test_database.h"

namespace frametest {

class DemoWindowsTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        common::ctx().companyShortName = QStringLiteral("METALEX");
        app::RegisterAllWindows();
        db().runScript(dbscripts::demoSql());
        userOnRecord();
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }

    // Every look-up (pick lists, the item search, the calendar) answers as cancelled;
    // `opened`, when given, counts the lists opened.
    static void cancelEveryLookUp(int* opened = nullptr) {
        const auto cancelled = [opened] {
            if (opened) ++*opened;
            return std::optional<QString>();
        };
        common::pickers().pickList = [cancelled](QWidget*) { return cancelled(); };
        common::pickers().applicationList = [cancelled](QWidget*) { return cancelled(); };
        common::pickers().itemSearch = [cancelled](QWidget*,
                                                   const std::vector<common::ItemSearchTick>&) {
            return cancelled();
        };
        common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
    }

    std::unique_ptr<frame::mdiMain> main;
};

// The dialogs the record windows and the compose window open, and the button that
// opens each.
inline const struct {
    const char* opener;
    const char* button;
} DialogOpeners[] = {
    {"frmMovQvTOrcItem", "cmdCopia"}, {"frmMovQvTOrcApl", "cmdCopia"},
    {"frmMovQvTOrcTaxa", "cmdCopia"}, {"frmMovQvTOrcTaxa", "cmdCopiarCC"},
    {"frmMovQvTOrcPFam", "cmdCopia"}, {"frmMovQvTabEst", "cmdCopia"},
    {"frmMovQvTabFop", "cmdCopia"},   {"frmTabQVPer", "cmdCopia"},
    {"frmTabQVPer", "cmdAutoMod"},    {"frmMovEMLEn", "cmdPara"},
};

// The window a dialog or detail opened by `opener` stands in: the active one.
inline common::ChildWindow* openDialog(frame::mdiMain& main, QWidget* opener, const char* button) {
    auto* b = opener->findChild<QPushButton*>(QString::fromLatin1(button));
    EXPECT_NE(b, nullptr) << button;
    if (!b) return nullptr;
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
    auto* dialog = active ? qobject_cast<common::ChildWindow*>(active->widget()) : nullptr;
    return dialog != opener ? dialog : nullptr;
}

}  // namespace frametest
