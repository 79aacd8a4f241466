#pragma once

#include <gtest/gtest.h>

#include "common/services/locks.h"
#include "common/services/session.h"
#include "platform/database.h"

namespace testsupport {

// A lock as another workstation's session holds it: taken in `user`'s name through
// that workstation's own connection, which keeps it for as long as it stays open (a
// row written without a session behind it is one left by a program that ended).
inline void lockAs(platform::Database& workstation, const QString& user, const QString& table,
                   const QString& key, const QString& program) {
    const QString own = common::ctx().userMatricula;
    common::ctx().userMatricula = common::padTo(user, 15);
    const bool inUse = common::LockRecord(table, key, program, &workstation);
    common::ctx().userMatricula = own;
    EXPECT_FALSE(inUse) << "the lock was free";
}

// The same lock given back by its holder.
inline void unlockAs(platform::Database& workstation, const QString& user, const QString& table,
                     const QString& key, const QString& program) {
    const QString own = common::ctx().userMatricula;
    common::ctx().userMatricula = common::padTo(user, 15);
    EXPECT_NO_THROW(common::UnlockRecord(table, key, program, &workstation));
    common::ctx().userMatricula = own;
}

}  // namespace testsupport
