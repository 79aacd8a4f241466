// Figures that lie on a decimal half: the calculation stores the demand, the values
// and the quantities rounded as their decimal text is, half away from zero, whatever
// side of the half the binary value falls on; and the windows show those digits. The
// same cases through the statement-per-row run, the in-memory (planned) run, the range
// window and the item window.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "calculation/item_calculation_window.h"
#include "calculation/memory_inputs.h"
#include "calculation/range_calculation_window.h"
#include "calculation/run_issues_window.h"
#include "calculation_fixture.h"
#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/window_driver.h"

using namespace calculation;
using calctest::Stored;
using common::padTo;
using testsupport::click;
using testsupport::typeInto;

namespace {

class RoundingTiesTest : public calctest::CalculationFixture {
  protected:
    // One product per case, each with a structure, an operation sheet on the product
    // or on a fabricated sub-assembly, and the rates of a sub-centre of its own on
    // component 002. The time factor is 1.
    struct Case {
        const char* name;
        const char* product;
        std::function<void(RoundingTiesTest&)> build;
        // The rows the calculation stores (type P, dated and stamped 30/06/2024).
        std::vector<Stored> rows;
    };

    static Stored row(const char* item, double quantity, double v1, double v2, double v3) {
        return {"P", item, "01", "20240630", "002", quantity, v1, v2, v3};
    }

    static std::vector<Case> cases() {
        return {
            // 0,75 of a sub-assembly run 0,15 h each: a demand of 0,1125 h, held just
            // below in binary, is 0,113 h: 16,95 at 150, not 16,80.
            {"demand 0,75 x 0,15 h at 150",
             "TA",
             [](RoundingTiesTest& t) {
                 t.item("TA", "F");
                 t.item("TA-SUB", "F");
                 t.line("TA", "TA-SUB", 0.75);
                 t.sheet("TA-SUB", "SCA", 1, 0.15, 0);
                 t.rate("SCA", "002", 150, 300, 450);
             },
             {row("TA", 1, 16.95, 33.9, 50.85), row("TA-SUB", 0.75, 16.95, 33.9, 50.85)}},
            // A structure quantity of 0,5065 is stored as 0,507, and run 1 h each it is
            // a demand of 0,507 h: 76,05 at 150, not 75,90.
            {"structure quantity and demand 0,5065 at 150",
             "TB-LONGER-CODE",
             [](RoundingTiesTest& t) {
                 t.item("TB-LONGER-CODE", "F");
                 t.item("TB-SUB", "F");
                 t.line("TB-LONGER-CODE", "TB-SUB", 0.5065);
                 t.sheet("TB-SUB", "SCB", 1, 1, 0);
                 t.rate("SCB", "002", 150, 150, 1);
             },
             {row("TB-LONGER-CODE", 1, 76.05, 76.05, 0.507),
              row("TB-SUB", 0.507, 76.05, 76.05, 0.507)}},
            // Half an hour at 2,46913: a value of 1,234565 is stored as 1,23457.
            {"value 1,234565",
             "TC-SIXTEEN-CHARS",
             [](RoundingTiesTest& t) {
                 t.item("TC-SIXTEEN-CHARS", "F");
                 t.item("TC-PART", "C");
                 t.line("TC-SIXTEEN-CHARS", "TC-PART", 1);
                 t.sheet("TC-SIXTEEN-CHARS", "SCC", 2, 1, 0);
                 t.rate("SCC", "002", 2.46913, 4.93826, 0.00001);
             },
             {row("TC-SIXTEEN-CHARS", 1, 1.23457, 2.46913, 0.00001)}},
            // A negative run time gives a negative demand, rounded away from zero to
            // -0,113 h: at a negative rate the value is 16,95.
            {"negative demand -0,1125 h at -150",
             "TD",
             [](RoundingTiesTest& t) {
                 t.item("TD", "F");
                 t.item("TD-SUB", "F");
                 t.line("TD", "TD-SUB", 0.75);
                 t.sheet("TD-SUB", "SCD", 1, -0.15, 0);
                 t.rate("SCD", "002", -150, -300, 150);
             },
             {row("TD", 1, 16.95, 33.9, 0), row("TD-SUB", 0.75, 16.95, 33.9, 0)}},
            // A value of 15 significant digits whose last is the half:
            // 123456789,000065 is stored as 123456789,00007.
            {"value of 15 digits 123456789,000065",
             "TE",
             [](RoundingTiesTest& t) {
                 t.item("TE", "F");
                 t.item("TE-PART", "C");
                 t.line("TE", "TE-PART", 1);
                 t.sheet("TE", "SCE", 2, 1, 0);
                 t.rate("SCE", "002", 246913578.00013, 9999999.99999, 1);
             },
             {row("TE", 1, 123456789.00007, 5000000, 0.5)}},
        };
    }

    void SetUp() override {
        CalculationFixture::SetUp();
        common::ctx().companyShortName = QStringLiteral("METALEX");
        common::ctx().adjustResolution = QStringLiteral("N");
        calculation::setRunIssuesShower(
            [this](const QString&, const QString& text) { viewerTexts << text; });
        insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("FAM", 10), "FAMILIA"});
        for (const Case& c : cases()) c.build(*this);
        const platform::RowSet items =
            db().read(QStringLiteral("SELECT AITCD_COD_ITEM FROM ENGAITCD"));
        for (int i = 0; i < items.rowCount(); ++i)
            insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
                   {items.value(i, 0), "01", "20240101"});
    }
    void TearDown() override {
        window.reset();
        calculation::setRunIssuesShower({});
        CalculationFixture::TearDown();
    }

    static std::vector<Stored> expectedRows() {
        std::vector<Stored> out;
        for (const Case& c : cases()) out.insert(out.end(), c.rows.begin(), c.rows.end());
        return out;
    }

    // The stored rows as texts at their precision, the way the windows write them.
    static std::vector<std::string> texts(const std::vector<Stored>& rows) {
        std::vector<std::string> out;
        for (const Stored& s : rows)
            out.push_back(QStringList{s.item, s.component, common::FixedNumberText(s.quantity, 3),
                                      common::FixedNumberText(s.v1, 5),
                                      common::FixedNumberText(s.v2, 5),
                                      common::FixedNumberText(s.v3, 5)}
                              .join(u'|')
                              .toStdString());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<Stored> calculated() {
        std::vector<Stored> out;
        for (const Stored& s : storedRows())
            if (s.date == QLatin1String("20240630")) out.push_back(s);
        return out;
    }

    void expectCalculated(const std::vector<Stored>& expected) {
        EXPECT_EQ(texts(expected), texts(calculated()));
        calctest::ExpectStored(expected, calculated());
    }

    // The grid line of an item: quantity and the three values as shown.
    QString shown(const QString& item) const {
        platform::Grid* g = static_cast<common::ChildWindow*>(window.get())->grdconsulta;
        for (int r = 1; r < g->rows(); ++r)
            if (g->textMatrix(r, 1).trimmed() == item)
                return QStringList{g->textMatrix(r, 5).trimmed(), g->textMatrix(r, 7).trimmed(),
                                   g->textMatrix(r, 8).trimmed(), g->textMatrix(r, 9).trimmed()}
                    .join(u'|');
        return QStringLiteral("(no line)");
    }
    static QString shownRow(const Stored& s) {
        return QStringList{common::FixedNumberText(s.quantity, 3), common::FixedNumberText(s.v1, 5),
                           common::FixedNumberText(s.v2, 5), common::FixedNumberText(s.v3, 5)}
            .join(u'|');
    }

    template <class W>
    W* open() {
        return testsupport::openWindow<W>(window);
    }
    static void chooseStandard(QComboBox* combo) {
        testsupport::chooseEntry(combo, 1);  // Custo Padrão
    }

    std::unique_ptr<QWidget> window;
    QStringList viewerTexts;
};

TEST_F(RoundingTiesTest, TheStatementPerRowRunStoresTheDecimalHalfRoundedAwayFromZero) {
    const CostSettings settings = LoadCostSettings(db(), "01");
    StatementInputs inputs(db(), "01", settings.unit, common::ctx().dbKind);
    StatementBudgetWriter writer(db());
    const RunResult r =
        CostEngine(settings, inputs, writer).calculateRange(request("P"), RangeSelection{});
    EXPECT_EQ(r.productsStored, static_cast<int>(cases().size()));
    expectCalculated(expectedRows());
}

TEST_F(RoundingTiesTest, TheInMemoryRunStoresTheDecimalHalfRoundedAwayFromZero) {
    const CostSettings settings = LoadCostSettings(db(), "01");
    MemoryInputs memory(db(), "01", settings.unit, common::ctx().dbKind);
    memory.preload("P", {});
    BatchBudgetWriter writer(db());
    const RunResult r =
        CostEngine(settings, memory, writer).calculateRange(request("P"), RangeSelection{});
    EXPECT_EQ(r.productsStored, static_cast<int>(cases().size()));
    expectCalculated(expectedRows());
}

TEST_F(RoundingTiesTest, TheRangeWindowStoresAndShowsTheSameDigits) {
    auto* w = open<frmMovQvCor>();
    chooseStandard(w->txtTipoOrcInicial);
    typeInto(w->txtDataOrc, "30062024");
    click(w->cmdCalcular);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    expectCalculated(expectedRows());
    // The summarised grid: one total line per product, its single component's digits.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(QString::fromLatin1(c.product)).toStdString(),
                  shownRow(c.rows.front()).toStdString());
    }
}

TEST_F(RoundingTiesTest, TheItemWindowStoresAndShowsTheSameDigits) {
    auto* w = open<frmMovQvCoU>();
    chooseStandard(w->txtTipoOrcInicial);
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        typeInto(w->txtCodigoItem, QString::fromLatin1(c.product));
        typeInto(w->txtRevisao, "01");
        typeInto(w->txtDataOrc, "30062024");
        typeInto(w->txtQuantidade, "1");
        click(w->cmdCalcular);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        dialogs->clear();
        EXPECT_EQ(shown(QString::fromLatin1(c.product)).toStdString(),
                  shownRow(c.rows.front()).toStdString());
    }
    expectCalculated(expectedRows());
}

}  // namespace
