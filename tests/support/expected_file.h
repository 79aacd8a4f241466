#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace testsupport {

// Compares a printout or an export with its committed file `name` in `folder`. A
// missing file fails; with CUSTO_WRITE_EXPECTED set the file is written (and the test
// still fails, so that it is reviewed before it is committed).
::testing::AssertionResult MatchesExpectedFile(const QString& folder, const QString& name,
                                               const QString& actual);

}  // namespace testsupport
