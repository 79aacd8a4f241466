#pragma once

#include <QDateTime>
#include <QString>
#include <QTest>
#include <memory>

#include "common/kit/child_window.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace mailtest {

// Three users with addresses (ADMIN, the one at work, JOAO and MARIA), one without
// (PEDRO), the company's name, and the window under test shown and active.
class MailFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    void user(const QString& matricula, const QString& name, const QVariant& address);
    // A message in the outbox as the compose window queues it; effected when `sentAt`
    // is valid.
    void outbox(const QString& from, const QString& to, const QString& copy,
                const QString& blindCopy, const QString& subject, const QString& body,
                const QDateTime& queued, const QDateTime& sentAt = {},
                const QString& attachment1 = {}, const QString& attachment2 = {});

    template <class W>
    W* open() {
        return testsupport::openWindow<W>(window);
    }

    std::unique_ptr<common::ChildWindow> window;
};

}  // namespace mailtest
