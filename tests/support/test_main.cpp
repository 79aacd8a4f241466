#include <gtest/gtest.h>

#include "common/kit/guarded_application.h"
#include "support/test_database.h"

// Every test binary runs inside the program's application (offscreen), as the program does.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    common::GuardedApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    testsupport::DropSeededDatabases();
    return failed;
}
