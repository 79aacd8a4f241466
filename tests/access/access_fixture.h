#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "common/services/session.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace accesstest {

// Users, companies, company access and the function catalogue of the menu, as an
// administrator (ADMIN, unrestricted) finds them: JOAO and MARIA active, PEDRO
// inactive, ANA active without access to any company; companies 01 (two units) and 02.
class AccessFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    void user(const QString& registration, const QString& name, bool active = true);
    void grant(const QString& user, const QString& function, const QString& company = "01",
               const QString& observation = {});
    void access(const QString& user, const QString& company);
    // The registrations' function codes in the company, trimmed, in order.
    QStringList functionsOf(const QString& user, const QString& company = "01");
    int rows(const QString& sqlCount, const QVariantList& values = {});

    // A window shown and active, the focus in `first`.
    template <class W>
    std::unique_ptr<W> open() {
        auto w = std::make_unique<W>();
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};

}  // namespace accesstest
