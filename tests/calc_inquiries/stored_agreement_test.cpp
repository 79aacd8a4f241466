// The inquiry and the stored calculation agree at the edges too: a negative cost
// element shows as the table holds it, a quantity or value the table cannot hold
// gives the calculation's refusal instead of a total, a number read that is no
// number gives the calculation's message, and a product met again below itself adds
// nothing to any total.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "calc_inquiries/calculation_inquiry.h"
#include "calc_inquiries/cost_rows.h"
#include "calculation/statement_inputs.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "inquiry_fixture.h"

namespace {

using namespace calc_inquiries;

class StoredAgreementTest : public inquirytest::InquiryFixture {
  protected:
    // PROD (fabricated) of 2 C1 (purchased) and 1 SUB (fabricated) of 3 C2
    // (purchased); PROD's sheet gives SC1 a demand of 3 for 10 units at the rates
    // 40, 8 and 6,5 of component 002.
    void product() {
        item("PROD", "F");
        item("C1", "C");
        item("SUB", "F");
        item("C2", "C");
        revision("PROD");
        line("PROD", "C1", 2);
        line("PROD", "SUB", 1);
        line("SUB", "C2", 3);
        sheet("PROD", "SC1", 10.0, 3, 0);
        sheet("SUB", "SC1", 10.0, 1, 0);
    }

    struct Inquired {
        std::map<QString, QString> costTotal;  // component: "v1|v2|v3"
        bool totalShown = false;
        QStringList notes;
        QStringList marked;  // items of the rows marked as met again
    };

    Inquired inquire(const QString& type, double quantity) {
        const calculation::CostSettings settings =
            calculation::LoadCostSettings(db(), QStringLiteral("01"));
        calculation::StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
        InquiryParameters p;
        p.budgetType = type;
        p.item = common::padTo(QStringLiteral("PROD"), 16);
        p.revision = QStringLiteral("01");
        p.budgetDate = QDate(2024, 6, 30);
        p.quantity = quantity;
        CalculationInquiry inquiry(settings, inputs, [](const QString&) { return ItemFacts{}; });
        common::ResultTable t = InquiryTable(p.options, settings.costCurrencies);
        inquiry.run(p, t);
        Inquired out;
        out.notes = inquiry.notes();
        int r = 0;
        for (; r < t.rowCount(); ++r) {
            if (t.text(r, ColComponent) == CycleMark) out.marked << t.text(r, ColItem).trimmed();
            if (t.text(r, ColStructureQuantity) == QLatin1String("Custo Total")) break;
        }
        for (; r < t.rowCount(); ++r) {
            const QString abbreviation = t.text(r, ColComponent);
            if (abbreviation == QLatin1String("Custo Total")) {
                out.totalShown = true;
                break;
            }
            QStringList values;
            for (int n = 0; n < 3; ++n) values << t.text(r, ColAccumulated + n);
            for (size_t k = 0; k < settings.abbreviations.size(); ++k)
                if (settings.abbreviations[k] == abbreviation)
                    out.costTotal[settings.components[k]] = values.join(u'|');
        }
        return out;
    }

    // The product's budget as stored at the budget date.
    std::map<QString, QString> stored() {
        std::map<QString, QString> out;
        for (const calctest::Stored& s : storedRows())
            if (s.item == QLatin1String("PROD") && s.date == QLatin1String("20240630"))
                out[s.component] =
                    QStringList{ValueText(s.v1), ValueText(s.v2), ValueText(s.v3)}.join(u'|');
        return out;
    }

    // The calculation of the product and what it says; "" when it stored the product.
    QString calculate(const QString& type, double quantity) {
        const calculation::RunResult run =
            engine().calculateItem(request(type, quantity), common::padTo("PROD", 16), "01");
        if (run.productsStored == 1) return {};
        // Why the product stored nothing: none of what is costed as it stands and named.
        using calculation::IssueKind;
        for (const calculation::RunIssue& issue : run.issues)
            if (issue.product == QLatin1String("PROD") &&
                !std::set{IssueKind::DoubtfulNumber, IssueKind::ZeroBatch,
                          IssueKind::NoStandardCost, IssueKind::NoRate, IssueKind::NoUnitFactor}
                     .contains(issue.kind))
                return issue.text;
        return QStringLiteral("(stored nothing, said nothing)");
    }

    // The inquiry shows what the calculation stores, or the calculation's refusal
    // instead of a total.
    void expectAgreement(const QString& type, double quantity, const QString& refusal = {}) {
        const QString said = calculate(type, quantity);
        EXPECT_EQ(said, refusal);
        const Inquired shown = inquire(type, quantity);
        if (said.isEmpty()) {
            EXPECT_TRUE(shown.totalShown);
            EXPECT_EQ(shown.costTotal, stored());
        } else {
            EXPECT_FALSE(shown.totalShown);
            EXPECT_TRUE(shown.notes.contains(said)) << shown.notes.join(u'\n').toStdString();
        }
    }

    void restart() {
        engine_.reset();
        writer_.reset();
        inputs_.reset();
        TearDown();
        SetUp();
    }
};

TEST_F(StoredAgreementTest, NegativeElementsShowAsTheTableHoldsThem) {
    struct Case {
        const char* name;
        const char* type;
        std::function<void()> data;
    };
    const std::vector<Case> cases{
        // C1's issue: 10 in MAP, -3 in MOD: MOD is no cost, the product's MOD still
        // holds the operations' 120; the rate of 002 is negative in currency 2.
        {"average cost", "M",
         [this] {
             move("C1", "20240601", "-", 2, 10, -300);
             rate("SC1", "002", 40, -8, 6.5, "20240301", "20241231");
         }},
        // Standard cost: a component budget below zero in every currency, and one
        // below zero in one currency only.
        {"standard cost", "P",
         [this] {
             budget("P", "C1", "20240115", "001", 10, 250, -50, 40);
             budget("P", "C2", "20240115", "003", 1, -5, -1, -2);
             rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
         }},
        // Last entry: the receipt's MOD is below zero.
        {"last entry", "E",
         [this] {
             move("C1", "20240510", "+", 4, 100, -500);
             receipt("C1", "20240510", "100000", 4);
             rate("SC1", "002", 40, 8, -6.5, "20240301", "20241231");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        product();
        c.data();
        expectAgreement(QLatin1String(c.type), 10);
    }
}

TEST_F(StoredAgreementTest, WhatTheTableCannotHoldGivesTheCalculationsRefusal) {
    struct Case {
        const char* name;
        const char* type;
        double quantity;
        std::function<void()> data;
        const char* refusal;
    };
    const std::vector<Case> cases{
        // 99.999.999 products take 199.999.998 of C1.
        {"component quantity", "M", 99999999, [this] { move("C1", "20240601", "-", 2, 10, 0); },
         "Quantidade orçada do item C1 excede a permitida"},
        {"component quantity, last entry", "E", 99999999,
         [this] {
             move("C1", "20240510", "+", 4, 100, 0);
             receipt("C1", "20240510", "100000", 4);
         },
         "Quantidade orçada do item C1 excede a permitida"},
        {"value", "P", 10, [this] { budget("P", "C1", "20240115", "001", 1, 1e12, 1, 1); },
         "Valor orçado do item PROD, componente 001, excede o permitido"},
        {"value within the limit", "P", 10,
         [this] { budget("P", "C1", "20240115", "001", 1, 4e8, 1, 1); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        product();
        rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
        c.data();
        expectAgreement(QLatin1String(c.type), c.quantity, QString::fromUtf8(c.refusal));
    }
}

TEST_F(StoredAgreementTest, ANumberReadThatIsNoNumberGivesTheCalculationsMessage) {
    if (db().isSqlite()) GTEST_SKIP() << "SQLite holds no NaN";
    struct Case {
        const char* name;
        const char* type;
        const char* update;
    };
    const std::vector<Case> cases{
        {"budgeted value", "P", "UPDATE ORCAORCA SET AORCA_VALOR_UNI_02 = CAST('NaN' AS NUMERIC)"},
        {"structure quantity", "P",
         "UPDATE EstruturaOrc SET Quantidade = CAST('NaN' AS NUMERIC) WHERE Componente = ?"},
        {"rate", "E", "UPDATE ORCATAXA SET ATAXA_VALOR_03 = CAST('NaN' AS NUMERIC)"},
        {"stock issue", "M", "UPDATE ADMATRNS SET ATRNS_VALOR_MAP_01 = CAST('NaN' AS NUMERIC)"},
        {"stock quantity", "M", "UPDATE ADMATRNS SET ATRNS_QTD_ESTOQUE = CAST('NaN' AS NUMERIC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        product();
        rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
        budget("P", "C1", "20240115", "001", 10, 250, 50, 40);
        move("C1", "20240601", "-", 2, 10, 4);
        move("C1", "20240510", "+", 4, 100, 20, "2");
        receipt("C1", "20240510", "100000", 4, "NF", "2");
        const QString update = QString::fromLatin1(c.update);
        if (update.contains(u'?'))
            db().execute(update, {common::padTo(QStringLiteral("C2"), 16)});
        else
            db().execute(update);
        const QString said = calculate(QLatin1String(c.type), 10);
        EXPECT_FALSE(said.isEmpty());
        // The inquiry fails as any read of a value that is no value does, in the
        // calculation's words.
        QString failed;
        try {
            inquire(QLatin1String(c.type), 10);
        } catch (const common::NoFigureRead& failure) {
            failed = failure.error().description;
        }
        EXPECT_EQ(failed, said);
    }
}

TEST_F(StoredAgreementTest, AProductMetAgainBelowItselfAddsNothing) {
    for (const char* type : {"P", "E"}) {
        SCOPED_TRACE(type);
        restart();
        product();
        item("PH", "X");
        line("PROD", "PH", 1);
        rate("SC1", "002", 40, 8, 6.5, "20240301", "20241231");
        budget("P", "C1", "20240115", "001", 10, 250, 50, 40);
        budget("P", "C2", "20240115", "001", 1, 1, 2, 3);
        move("C1", "20240601", "-", 2, 10, 4);
        move("C1", "20240510", "+", 4, 100, 20, "2");
        receipt("C1", "20240510", "100000", 4, "NF", "2");
        // Without the line that closes the circle, the calculation stores the product.
        EXPECT_EQ(calculate(QLatin1String(type), 10), QString());
        const std::map<QString, QString> withoutCycle = stored();
        ASSERT_FALSE(withoutCycle.empty());
        // PROD under its phantom and under SUB: the calculation refuses the product,
        // the inquiry shows PROD there, marked, and the same totals as without.
        line("PH", "PROD", 1);
        line("SUB", "PROD", 1);
        EXPECT_TRUE(calculate(QLatin1String(type), 10).startsWith("Estrutura circular"));
        const Inquired shown = inquire(QLatin1String(type), 10);
        EXPECT_TRUE(shown.totalShown);
        EXPECT_EQ(shown.costTotal, withoutCycle);
        EXPECT_FALSE(shown.marked.isEmpty());
        for (const QString& marked : shown.marked) EXPECT_EQ(marked, "PROD");
    }
}

}  // namespace
