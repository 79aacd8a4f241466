// The walk that reads a whole structure ahead in one statement reads what the
// one-level reading reads, level by level, for every revision it reaches: diamonds,
// cycles, a deep chain, components without item data, the product's own code and
// both structure sources.
#include <QMap>
#include <QSet>
#include <algorithm>
#include <deque>

#include "calculation/statement_inputs.h"
#include "common/services/text.h"
#include "platform/native_postgres.h"
#include "platform/test_hooks.h"
#include "structure_fixture.h"
#include "structure_inquiries/structure_inquiry_store.h"
#include "support/native_default.h"
#include "support/scoped_env.h"

namespace structuretest {
namespace {

using Key = std::pair<QString, QString>;

QString describe(const calculation::StructureLine& l) {
    return l.product + u'|' + l.productRevision + u'|' + l.component + u'|' + l.componentRevision +
           u'|' + QString::number(l.quantity, 'g', 17) + u'|' + l.procedence + u'|' +
           (l.quantityNull ? u'N' : u'-');
}

class StructureWalkTest : public StructureFixture {
  protected:
    calculation::StatementInputs inputs() {
        return calculation::StatementInputs(db(), QStringLiteral("01"), kUnit,
                                            common::ctx().dbKind);
    }

    // A structure with every shape the walk meets: P over A and B, both over the
    // diamond's D; D over E, E back over D (a cycle); A over the product P itself
    // (never explored) and over X, which has no item data; B over a chain of 40.
    // Both structure sources hold it.
    void shapes() {
        for (const char* code : {"P", "A", "B", "D", "E"}) item(code, "F", code);
        for (int n = 1; n <= 40; ++n) item(QStringLiteral("K%1").arg(n), "F", "chain");
        for (const bool engineering : {false, true}) shapesIn(engineering);
    }
    // The shapes with E kept in kilograms and typed in grams under D, and K7's line
    // without a quantity, in both structure sources.
    void shapesWithUnitsAndAMissingQuantity() {
        shapes();
        keptInKilograms(QStringLiteral("E"));
        typedInGrams(QStringLiteral("E"));
        db().execute(
            QStringLiteral("UPDATE EstruturaOrc SET Quantidade = NULL WHERE Componente = ?"),
            {common::padTo(QStringLiteral("K7"), 16)});
        db().execute(
            QStringLiteral("UPDATE ENGAESTE SET AESTE_QNT_UTIL = NULL WHERE AESTE_COD_COMP = ?"),
            {common::padTo(QStringLiteral("K7"), 16)});
    }
    void shapesIn(bool engineering) {
        line("P", "A", 2, engineering);
        line("P", "B", 3, engineering);
        line("A", "D", 1, engineering);
        line("A", "P", 1, engineering);
        line("A", "X", 1, engineering);
        line("B", "D", 5, engineering);
        line("D", "E", 1, engineering);
        line("E", "D", 1, engineering);
        line("B", "K1", 1, engineering);
        for (int n = 1; n < 40; ++n)
            line(QStringLiteral("K%1").arg(n), QStringLiteral("K%1").arg(n + 1), 1, engineering);
    }

    // What reading one level at a time finds from the tops: each revision reached
    // once, its lines in order.
    QMap<Key, QStringList> levelByLevel(const std::vector<Key>& tops, bool budgetStructure) {
        calculation::StatementInputs in = inputs();
        calculation::Sources sources;
        sources.budgetStructure = budgetStructure;
        QMap<Key, QStringList> found;
        std::deque<Key> next(tops.begin(), tops.end());
        while (!next.empty()) {
            const Key k = next.front();
            next.pop_front();
            if (found.contains(k)) continue;
            found[k];
            for (const calculation::StructureLine& l :
                 in.structureLines(k.first, k.second, sources)) {
                found[k] << describe(l);
                if (l.component.trimmed() != QLatin1String("P"))
                    next.emplace_back(l.component, l.componentRevision);
            }
        }
        return found;
    }

    QMap<Key, QStringList> walked(const std::vector<Key>& tops, bool budgetStructure,
                                  long limit = 1000000) {
        calculation::StatementInputs in = inputs();
        calculation::Sources sources;
        sources.budgetStructure = budgetStructure;
        const calculation::StatementInputs::StructureWalk walk =
            in.structureBelow(tops, sources, QStringLiteral("P"), limit);
        QMap<Key, QStringList> found;
        for (const Key& k : walk.explored) {
            EXPECT_FALSE(found.contains(k)) << k.first.toStdString();
            found[k];
        }
        for (const calculation::StructureLine& l : walk.lines) {
            const Key k{l.product, l.productRevision};
            EXPECT_TRUE(found.contains(k)) << l.product.toStdString();
            found[k] << describe(l);
        }
        return found;
    }

    static Key key(const QString& code) { return {common::padTo(code, 16), QStringLiteral("01")}; }
};

TEST_F(StructureWalkTest, TheWalkReadsWhatTheLevelByLevelReadingReads) {
    shapes();
    if (!inputs().canWalkStructures()) GTEST_SKIP();
    for (const bool budgetStructure : {true, false}) {
        SCOPED_TRACE(budgetStructure ? "budget structure" : "engineering structure");
        const QMap<Key, QStringList> expected = levelByLevel({key("P")}, budgetStructure);
        // P, A, B, D, E, X (reached, without item data: no lines of its own) and 40 links.
        EXPECT_EQ(expected.size(), 45);
        EXPECT_EQ(walked({key("P")}, budgetStructure), expected);
        // Several tops, one of them under another: each revision still once.
        EXPECT_EQ(walked({key("B"), key("A"), key("D")}, budgetStructure),
                  levelByLevel({key("B"), key("A"), key("D")}, budgetStructure));
        // A leaf and a revision without any line are explored with no lines.
        EXPECT_EQ(walked({key("K40"), {common::padTo("A", 16), "02"}}, budgetStructure),
                  (QMap<Key, QStringList>{{key("K40"), {}}, {{common::padTo("A", 16), "02"}, {}}}));
    }
}

TEST_F(StructureWalkTest, ALimitedWalkGivesAllTheLinesOfWhatItExplored) {
    shapes();
    if (!inputs().canWalkStructures()) GTEST_SKIP();
    const QMap<Key, QStringList> all = levelByLevel({key("P")}, true);
    const QMap<Key, QStringList> some = walked({key("P")}, true, 6);
    EXPECT_EQ(some.size(), 6);
    // The nearest first: the product and the level below it.
    for (const char* code : {"P", "A", "B"}) EXPECT_TRUE(some.contains(key(code))) << code;
    for (auto k = some.begin(); k != some.end(); ++k)
        EXPECT_EQ(k.value(), all.value(k.key())) << k.key().first.toStdString();
}

// On PostgreSQL the walk reads its rows through the server's own client library;
// switched off ("postgres_native" 0) it reads them through ODBC. Both give the same
// revisions and lines, to the last digit: quantities converted from the unit they were
// typed in, a line without a quantity, a component without item data.
TEST_F(StructureWalkTest, TheWalkReadsTheSameThroughOdbcAsThroughTheServersOwnLibrary) {
    if (testsupport::nativeTurnedOff()) GTEST_SKIP() << testsupport::NativeTurnedOff;
    shapesWithUnitsAndAMissingQuantity();
    if (!inputs().canWalkStructures()) GTEST_SKIP();
    for (const bool budgetStructure : {true, false}) {
        SCOPED_TRACE(budgetStructure ? "budget structure" : "engineering structure");
        platform::testHooks::traceStatements(db(), true);
        const QMap<Key, QStringList> direct = walked({key("P")}, budgetStructure);
        const QStringList trace = platform::testHooks::statementTrace(db());
        platform::testHooks::traceStatements(db(), false);
        EXPECT_EQ(direct, levelByLevel({key("P")}, budgetStructure));
        // The grams read as kilograms, and the line without a quantity as such.
        EXPECT_TRUE(direct.value(key("D")).join(u' ').contains(QStringLiteral("|1|")))
            << direct.value(key("D")).join(u' ').toStdString();
        EXPECT_TRUE(direct.value(key("K6")).join(u' ').endsWith(QStringLiteral("|N")))
            << direct.value(key("K6")).join(u' ').toStdString();
        // Through the server's own library on PostgreSQL (unless it is missing), which
        // reads with a cursor.
        EXPECT_EQ(std::any_of(trace.begin(), trace.end(),
                              [](const QString& sql) { return sql.startsWith("DECLARE"); }),
                  testsupport::onPostgres() && platform::NativeConnection::available());
        const testsupport::ScopedEnv odbcOnly("CUSTO_ORCADO_POSTGRES_NATIVE", QStringLiteral("0"));
        EXPECT_EQ(db().native(), nullptr);
        EXPECT_EQ(walked({key("P")}, budgetStructure), direct);
    }
}

// The explosion reads a whole structure ahead, with what its components need, before
// it opens a line: on PostgreSQL the server walks every line and the lines are joined
// with their components in the program. Every revision then opens as the one-level
// reading opens it, to the last digit, without a statement of its own: the component
// without item data left out, the grams typed read as kilograms, a line without a
// quantity, a cycle, the product's own code met below it, and both structure sources.
TEST_F(StructureWalkTest, WhatTheExplosionReadsAheadOpensEveryRevisionAsTheOneLevelReading) {
    shapesWithUnitsAndAMissingQuantity();
    const auto shown = [](const calculation::WorkTable& work) {
        QStringList rows;
        for (const calculation::WorkRow& w : work)
            rows << w.parent + u'|' + w.item + u'|' + w.revision + u'|' + w.procedence + u'|' +
                        QString::number(w.quantity, 'g', 17) + u'|' +
                        QString::number(w.usage, 'g', 17);
        return rows;
    };
    for (const bool budgetStructure : {true, false}) {
        SCOPED_TRACE(budgetStructure ? "budget structure" : "engineering structure");
        const QMap<Key, QStringList> revisions = levelByLevel({key("P")}, budgetStructure);
        ASSERT_EQ(revisions.size(), 45);
        structure_inquiries::StructureInquiryStore store(db(), QStringLiteral("01"), kUnit,
                                                         common::ctx().dbKind);
        QMap<Key, QStringList> opened;
        for (auto k = revisions.begin(); k != revisions.end(); ++k)
            opened[k.key()] = shown(store.explodeOneLevel(k.key().first, k.key().second,
                                                          QStringLiteral("F"), 3, budgetStructure));
        // The lines under E, typed in grams, count in kilograms; X is nowhere.
        EXPECT_TRUE(opened.value(key("D")).join(u' ').contains(
            QStringLiteral("|E               |01|F|3|1")))
            << opened.value(key("D")).join(u' ').toStdString();
        EXPECT_FALSE(opened.value(key("A")).join(u' ').contains(QStringLiteral("|X")));

        // The walk starts from the product's lines, the product itself never opened (nor
        // read ahead); a walk with nothing to open reads nothing.
        store.readAhead({key("P")}, budgetStructure, QStringLiteral("M"),
                        QStringLiteral("20240630"), 1000, 0, QStringLiteral("P"));
        store.readAhead({key("P"), key("A"), key("B")}, budgetStructure, QStringLiteral("M"),
                        QStringLiteral("20240630"), 1000, 0, QStringLiteral("P"));
        platform::testHooks::traceStatements(db(), true);
        for (auto k = revisions.begin(); k != revisions.end(); ++k) {
            if (k.key() == key("P")) continue;
            EXPECT_EQ(shown(store.explodeOneLevel(k.key().first, k.key().second,
                                                  QStringLiteral("F"), 3, budgetStructure)),
                      opened.value(k.key()))
                << k.key().first.toStdString();
        }
        EXPECT_EQ(platform::testHooks::statementTrace(db()).size(), 0)
            << platform::testHooks::statementTrace(db()).value(0).toStdString();
        platform::testHooks::traceStatements(db(), false);
        store.forgetReadAhead();
    }
}

}  // namespace
}  // namespace structuretest
