/*
 * Compares the two texts whole and cuts them into lines only when they differ, to name the first
 * line that does not match.
 */
#include "support/expected_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <algorithm>

namespace testsupport {

::testing::AssertionResult MatchesExpectedFile(const QString& folder, const QString& name,
                                               const QString& actual) {
    const QString path = folder + u'/' + name;
    // Being set is enough, whatever the value: "0" or an empty one writes too.
    if (qEnvironmentVariableIsSet("CUSTO_WRITE_EXPECTED")) {
        QDir().mkpath(folder);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
        return ::testing::AssertionFailure() << "written " << path.toStdString() << ": review it";
    }
    QFile in(path);
    // Opened without QIODevice::Text, as for writing, so line ends count: CR LF against LF is a
    // difference.
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no expected file " << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return ::testing::AssertionSuccess();
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QStringLiteral("<none>");
        const QString g = i < got.size() ? got[i] : QStringLiteral("<none>");
        if (w != g)
            return ::testing::AssertionFailure()
                   << name.toStdString() << " differs at line " << i + 1 << "\n  expected: ["
                   << w.toStdString() << "]\n  actual:   [" << g.toStdString() << "]";
    }
    return ::testing::AssertionFailure() << name.toStdString() << " differs";
}

}  // namespace testsupport
