/*
 * Checks small helpers that reports share: result columns switched off, currency captions and
 * lines, the range text, date bounds added to a statement, and a database value read as text. Most
 * cases call a helper and compare what it returns or fills in. The currency lines go through
 * `printed`, which gives a callback a fresh page over a print job and reads back the lines of its
 * first page. Case tables hold the ticked options beside the result expected of them.
 */
#include "common/kit/report_cells.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <array>

#include "common/services/statement_parts.h"
#include "platform/grid.h"
#include "platform/printer.h"

using common::PrintLine;

namespace {

// Each is padded with blanks to five characters, so a helper that did not trim them would shift
// the captions and lines expected below.
const std::array<QString, 3> Currencies = {QStringLiteral("R$   "), QStringLiteral("US$  "),
                                           QStringLiteral("EURO ")};

// The printed lines of what `print` writes on a fresh page, blanks at their ends cut.
template <class Print>
QStringList printed(Print print) {
    // The page writes into this job, so the job is declared first and outlives it.
    platform::PrintJob job;
    common::ReportPage page(job);
    page.setFont();
    page.centre();
    // The position goes back to the top left corner after the page is set up, so the first text
    // printed is on the first line read back.
    job.setCurrentX(0);
    job.setCurrentY(0);
    print(page);
    QStringList lines;
    // A callback that prints nothing may leave no page, and then there is no page 0 to read.
    if (job.pages().empty()) return lines;
    for (const QString& line : job.pageLines(0)) {
        // Only the right end is cut. Leading blanks show the column a text was printed at, and a
        // line left blank still counts as an empty string.
        QString l = line;
        while (l.endsWith(u' ')) l.chop(1);
        lines << l;
    }
    return lines;
}

}  // namespace

TEST(ReportCells, AnUntickedColumnIsHiddenWithoutItsCaptionButKeepsItsAlignment) {
    using namespace platform::align;
    const common::ResultColumn shown =
        common::ShownOrHidden(true, {QStringLiteral("Valor em"), RightCenter, 1200});
    EXPECT_EQ(shown.caption, QStringLiteral("Valor em"));
    EXPECT_EQ(shown.width, 1200);
    // The last value marks the column as the description. It is given as true here so that the
    // check below proves hiding takes it away.
    const common::ResultColumn hidden =
        common::ShownOrHidden(false, {QStringLiteral("Ult. Atual."), CenterCenter, 1200, true});
    EXPECT_TRUE(hidden.caption.isEmpty());
    EXPECT_EQ(hidden.alignment, CenterCenter);
    EXPECT_EQ(hidden.width, common::HiddenWidth);
    EXPECT_FALSE(hidden.description);
}

// Each caption fills 12 characters and the next starts 12 columns on: 93, 105, 117. An unticked
// currency puts 12 blanks in its place, so the captions after it do not move.
TEST(ReportCells, CurrencyCaptionsStandAtTheirStepsAndAnUntickedOneLeavesItsBlanks) {
    const struct {
        std::array<bool, 3> ticked;
        std::vector<std::pair<int, QString>> fields;
    } cases[] = {
        {{true, true, true},
         {{93, QStringLiteral("   VLR EM R$")},
          {105, QStringLiteral("  VLR EM US$")},
          {117, QStringLiteral(" VLR EM EURO")}}},
        {{false, true, false},
         {{93, QString(12, u' ')},
          {105, QStringLiteral("  VLR EM US$")},
          {117, QString(12, u' ')}}},
        {{false, false, false},
         {{93, QString(12, u' ')}, {105, QString(12, u' ')}, {117, QString(12, u' ')}}},
    };
    for (const auto& c : cases) {
        PrintLine line = {{1, QStringLiteral("PRODUTO")}};
        // "VLR EM " takes 7 of the 12 characters: "R$" gets 3 blanks before it, "US$" 2 and "EURO"
        // 1, which aligns the captions at their right ends.
        common::AddCurrencyCaptions(line, 93, 12, Currencies, c.ticked, [](const QString& code) {
            // The code comes without its blanks: a code of five characters ends flush.
            return QString(12 - 7 - code.size(), u' ') + QStringLiteral("VLR EM ") + code;
        });
        // The product's field and one field for each currency, ticked or not.
        ASSERT_EQ(line.size(), 4u);
        EXPECT_EQ(line[0].text, QStringLiteral("PRODUTO"));
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(line[n + 1].column, c.fields[n].first);
            EXPECT_EQ(line[n + 1].text, c.fields[n].second) << n;
        }
    }
}

TEST(ReportCells, EachTickedCurrencyPrintsOnALineOfItsOwnAndNoneLeavesOneBlankLine) {
    const struct {
        std::array<bool, 3> ticked;
        int lines;
        QStringList text;
    } cases[] = {
        {{true, true, true},
         3,
         {QStringLiteral("ITEM 0:R$"), QStringLiteral("     1:US$"),
          QStringLiteral("     2:EURO")}},
        {{false, true, true}, 2, {QStringLiteral("ITEM 0:US$"), QStringLiteral("     1:EURO")}},
        {{true, false, false}, 1, {QStringLiteral("ITEM 0:R$")}},
        {{false, false, false}, 1, {QStringLiteral("ITEM")}},
    };
    const std::array<QString, 3> codes = common::CurrencyCodes(Currencies);
    for (const auto& c : cases) {
        int lines = 0;
        const QStringList text = printed([&](common::ReportPage& page) {
            page.at(1, QStringLiteral("ITEM"));
            lines = common::PrintCurrencyLines(page, c.ticked, [&](int n, int line) {
                page.at(6, QString::number(line) + u':' + codes[n]);
            });
            page.at(1, QStringLiteral("NEXT"));
            page.endLine();
        });
        EXPECT_EQ(lines, c.lines);
        // "NEXT" directly after the expected lines proves that the last currency line was ended,
        // and that no ticked currency still ends the line of "ITEM".
        EXPECT_EQ(text, c.text + QStringList{QStringLiteral("NEXT")});
    }
}

TEST(ReportCells, CodesLoseTheirTrailingBlanksOnly) {
    EXPECT_EQ(common::CurrencyCodes({QStringLiteral(" R$  "), QStringLiteral(" US$ "), QString()}),
              (std::array<QString, 3>{QStringLiteral(" R$"), QStringLiteral(" US$"), QString()}));
}

TEST(ReportCells, ARangeReadsFromUntil) {
    EXPECT_EQ(common::RangeText(QStringLiteral("PRODUTO DE: "), QStringLiteral("1001"),
                                QStringLiteral("ZZZZ")),
              QStringLiteral("PRODUTO DE: 1001 ATÉ ZZZZ"));
}

// Each bound brings a blank before and after it, hence the two blanks between them when both dates
// are given. The values are appended in the order of their question marks, after those already in
// the list.
TEST(StatementParts, OnlyTheDatesGivenBoundTheColumnEachWithItsValue) {
    const struct {
        QString from, to;
        QString sql;
        QVariantList params;
    } cases[] = {
        {"", "", "SELECT 1 WHERE X = ?", {1}},
        {"20240101", "", "SELECT 1 WHERE X = ? AND T.D >= ? ", {1, "20240101"}},
        {"", "20241231", "SELECT 1 WHERE X = ? AND T.D <= ? ", {1, "20241231"}},
        {"20240101",
         "20241231",
         "SELECT 1 WHERE X = ? AND T.D >= ?  AND T.D <= ? ",
         {1, "20240101", "20241231"}},
    };
    for (const auto& c : cases) {
        QString sql = QStringLiteral("SELECT 1 WHERE X = ?");
        QVariantList params = {1};
        common::AddDateBounds(sql, params, QStringLiteral("T.D"), c.from, c.to);
        EXPECT_EQ(sql, c.sql);
        EXPECT_EQ(params, c.params);
    }
}

TEST(StatementParts, ANullReadsAsAnEmptyText) {
    EXPECT_EQ(common::text(QVariant()), QString());
    // A null number has a text of its own ("0"), never shown.
    EXPECT_EQ(common::text(QVariant(QMetaType::fromType<int>())), QString());
    EXPECT_EQ(common::text(QVariant(QMetaType::fromType<double>())), QString());
    // The blanks that pad a stored value are kept; a caller that wants them cut does it itself.
    EXPECT_EQ(common::text(QStringLiteral("0001  ")), QStringLiteral("0001  "));
    EXPECT_EQ(common::text(7), QStringLiteral("7"));
}
