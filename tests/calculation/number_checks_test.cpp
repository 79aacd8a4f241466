// The texts that name a figure left at zero give the date as the user reads it, the
// stored date's day, month and year, and nothing where the stored text is no date.
#include "calculation/number_checks.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using namespace calculation;

// Gets the date by catching the message that NoStockRecordAt hands to its callback and cutting out
// what stands between the two fixed pieces of text around it. The item codes A and B are fillers:
// only the date is looked at. A change to the wording on either side of the date has to be made
// here too.
QString dateNamed(const QString& stored) {
    QString text;
    NoStockRecordAt(QStringLiteral("A"), QStringLiteral("B"), stored,
                    [&](const QString& t) { text = t; });
    const QString before = QStringLiteral(", na data ");
    // indexOf gives where the mark begins, so its length is added to land on the first character
    // of the date. With nothing between the two marks the length passed to mid is 0 and the result
    // is empty, which is what the cases that are no date expect.
    const qsizetype at = text.indexOf(before) + before.size();
    return text.mid(at, text.indexOf(QStringLiteral(": o material")) - at);
}

TEST(NumberChecks, ADateIsNamedAsTheUserReadsIt) {
    // The pairs that look alike differ in one rule: 29 February exists in 2024 but not in 2023,
    // month 13, day 00 and year 0000 do not exist, and 7 or 9 characters are refused even when all
    // are digits.
    const std::vector<std::pair<const char*, const char*>> cases{{"20240630", "30/06/2024"},
                                                                 {"20240229", "29/02/2024"},
                                                                 {"00010101", "01/01/0001"},
                                                                 {"99991231", "31/12/9999"},
                                                                 {"05000101", "01/01/0500"},
                                                                 {"20230229", ""},
                                                                 {"20241301", ""},
                                                                 {"20240100", ""},
                                                                 {"00000101", ""},
                                                                 {"2024063", ""},
                                                                 {"", ""},
                                                                 {"2024-6-30", ""},
                                                                 {"abcdefgh", ""},
                                                                 {"202406301", ""}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        // The literal fixes the expected text by hand; the comparison after it holds for the empty
        // cases too, since an invalid QDate formats as an empty string.
        EXPECT_EQ(dateNamed(QLatin1String(stored)), QLatin1String(shown));
        // As QDate reads and shows it.
        EXPECT_EQ(dateNamed(QLatin1String(stored)),
                  QDate::fromString(QLatin1String(stored), QStringLiteral("yyyyMMdd"))
                      .toString(QStringLiteral("dd/MM/yyyy")));
    }
}

}  // namespace
