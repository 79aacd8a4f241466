#pragma once

#include <gtest/gtest.h>

#include <QStringList>

namespace testsupport {

// Every statement a fill sent asks the database for no more rows than the grid shows
// and one more: each ends in its bound. Fails, naming the statement, on one that does
// not, and when nothing was sent.
inline ::testing::AssertionResult EveryReadBounded(const QStringList& sent) {
    if (sent.isEmpty()) return ::testing::AssertionFailure() << "no statement was sent";
    for (const QString& statement : sent)
        if (!statement.trimmed().endsWith(QStringLiteral("LIMIT ?")))
            return ::testing::AssertionFailure() << "unbounded: " << statement.toStdString();
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
