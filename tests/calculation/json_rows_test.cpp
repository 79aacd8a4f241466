/*
 * Runs JSON texts through JsonRows and checks both its verdict and the rows it passes to the
 * callback. Each row is flattened to one string, so a table of cases can state the expected rows
 * as plain text.
 */
#include "calculation/json_rows.h"

#include <gtest/gtest.h>

namespace calculation {
namespace {

// The rows read from a text, each as its values written one after another
// ("text", number, null), after the key the caller put first.
QStringList rowsOf(const QString& text, bool* ok) {
    QStringList out;
    // The 1 given to read keeps this first value in place, so an empty inner array still yields a
    // row holding "KEY" alone.
    QVariantList row{QStringLiteral("KEY")};
    *ok = JsonRows(text).read(row, 1, [&](const QVariantList& r) {
        // Quotes tell the string "01" from a number, and 17 significant digits keep unequal
        // doubles unequal as text.
        QStringList cells;
        for (const QVariant& v : r)
            cells << (v.isNull()                        ? QStringLiteral("null")
                      : v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'g', 17)
                                                        : u'"' + v.toString() + u'"');
        out << cells.join(u' ');
    });
    return out;
}

struct Case {
    const char* text;
    bool ok;
    QStringList rows;
};

TEST(JsonRowsTest, ReadsTheRowsPostgresqlAggregatesAndRefusesAnythingElse) {
    // A refused text may still have delivered rows: [["a"] ["b"]] hands over its first row before
    // the missing comma is met, while [["a", 1.2.3]] fails inside its row and delivers none.
    const Case cases[] = {
        {R"([["C001", "01", 1.5000000000], ["C002", "02", 2]])",
         true,
         {R"("KEY" "C001" "01" 1.5)", R"("KEY" "C002" "02" 2)"}},
        {R"([["A", null, -0.001, 1e3]])", true, {R"("KEY" "A" null -0.001 1000)"}},
        {R"([["a\"b\\c\/d\n", "\u00e7\u00e3o"]])",
         true,
         {"\"KEY\" \"a\"b\\c/d\n\" \"\u00e7\u00e3o\""}},
        {R"([["\ud83d\ude00"]])", true, {QStringLiteral("\"KEY\" \"\U0001F600\"")}},
        {"  [ [ ] , [\"x\" ] ]  ", true, {R"("KEY")", R"("KEY" "x")"}},
        {"[]", true, {}},
        {"", false, {}},
        {"null", false, {}},
        {R"([["unterminated]])", false, {}},
        {R"([["a"] ["b"]])", false, {R"("KEY" "a")"}},
        {R"([["a", 1.2.3]])", false, {}},
        {R"([["a"]] trailing)", false, {R"("KEY" "a")"}},
        {R"([["bad \x escape"]])", false, {}},
    };
    for (const Case& c : cases) {
        bool ok = false;
        const QStringList rows = rowsOf(QString::fromUtf8(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
}

}  // namespace
}  // namespace calculation
