#pragma once

// The program's windows over the demo company's data, as the user finds them after the
// first start: every window registered, the demo's rows, the user on record and the
// main window that opens them.

#include <QString>
#include <memory>

#include "all_windows.h"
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

    std::unique_ptr<frame::mdiMain> main;
};

}  // namespace frametest
