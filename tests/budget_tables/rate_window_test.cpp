// The cost rates per sub-centre and their two copies as a user works with them: keys
// typed and confirmed with Enter, rates typed into the value grid, buttons clicked;
// then what the windows show, the messages they gave and what the database holds.
#include "budget_tables/rate_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "budget_fixture.h"
#include "budget_tables/rate_copy.h"
#include "budget_tables/rate_copy_windows.h"
#include "budget_tables/rate_store.h"
#include "budget_tables/value_grid_view.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/grid.h"
#include "support/window_driver.h"

using namespace budget_tables;
using budgettest::kUnit;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::tick;
using testsupport::typeInto;

namespace {

const QString kInUse = QStringLiteral("Subcentro em uso, tente mais tarde");
const QString kConflict =
    QStringLiteral("Existe vigência cadastrada para esta data. Corrija e tente novamente.");

// Drives the real window against the seeded database. SetUp does not open it, because the tests
// first have to add the rows, or remove the parameters, that the window finds on opening.
class RateWindowTest : public budgettest::BudgetFixture {
  protected:
    void SetUp() override {
        BudgetFixture::SetUp();
        subcentres();
        windowSession();
    }
    void TearDown() override {
        w.reset();
        common::resetPickers();
        BudgetFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmMovQvTOrcTaxa>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        // Typing starts at the sub-centre, wherever showing the window has put the focus.
        w->txtSubcentro->setFocus();
    }

    // Sub-centre, start and end confirmed one after the other.
    void typeKey(const QString& subcentre, const QString& start, const QString& end = {}) {
        // The order matters: the sub-centre has to be accepted before a start can be looked up
        // under it. Without an end the test sees what confirming the start alone has done, such as
        // filling in a stored period.
        typeInto(w->txtSubcentro, subcentre);
        typeInto(w->txtDataIni, start);
        if (!end.isEmpty()) typeInto(w->txtDataFin, end);
    }
    // A rate typed into a cell (row 1 is the first component, column 2 the first
    // currency).
    void typeValue(int row, int col, const QString& text) {
        testsupport::typeIntoCell(w->grdCadOrca, row, col, text);
    }
    // Row 0 holds the headings and column 1 the component names, so rates start at row 1, column
    // 2.
    QString cell(int row, int col) const { return w->grdCadOrca->textMatrix(row, col); }
    // The three currencies of one component. On row 0 the same columns give the currency names.
    QStringList gridRow(int row) const { return {cell(row, 2), cell(row, 3), cell(row, 4)}; }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // One string per period, its five columns joined by "|": code, start, end, description and
    // date of last update.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 5); }
    // Which of include, alter, delete and copy are enabled, as "IADC" with "-" for off.
    QString recordButtons() const { return budgettest::RecordButtons(*w); }
    // The window creates its copy dialogs itself, so a test has to look for them among the visible
    // top-level windows. The result is null when none of that type is showing, which is how a
    // refused opening is recognised.
    template <class D>
    static D* openDialog() {
        return testsupport::visibleTopLevel<D>();
    }
    // Adds a row to the cost module's table, the source of the second copy. One row carries
    // projected and actual rates side by side, and three zeros stand for no rate of that kind. The
    // default date of last update differs from today on purpose: the copy takes it over, and the
    // expected rows show it.
    void costModuleRow(const QString& sub, const QString& start, const QString& end,
                       const QString& component, CurrencyValues projected, CurrencyValues actual,
                       const QString& lastUpdate = "20231130") {
        insert("CSTATCTR",
               {"ATCTR_EMPRESA", "ATCTR_UNIDADE", "ATCTR_SUBCENTRO", "ATCTR_DATA_INICIO",
                "ATCTR_DATA_FINAL", "ATCTR_COMPONENTE", "ATCTR_DATA_ULT_ATU", "ATCTR_VAL_PROJ_01",
                "ATCTR_VAL_PROJ_02", "ATCTR_VAL_PROJ_03", "ATCTR_VAL_REAL_01", "ATCTR_VAL_REAL_02",
                "ATCTR_VAL_REAL_03"},
               {"01", kUnit, padTo(sub, 15), start, end, component, lastUpdate, projected[0],
                projected[1], projected[2], actual[0], actual[1], actual[2]});
    }

    // Null until open() has run.
    std::unique_ptr<frmMovQvTOrcTaxa> w;
};

// ----- Opening and the keys

TEST_F(RateWindowTest, OpensWithItsCaptionAndAnEmptyRateGrid) {
    open();
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Taxas de Custo Orçado por Subcentro - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(cell(0, 1), QStringLiteral("Componente de Custo"));
    EXPECT_EQ(gridRow(0), QStringList({"R$", "US$", "EUR"}));
    // The heading and three components.
    ASSERT_EQ(w->grdCadOrca->rows(), 4);
    EXPECT_EQ(cell(3, 1), QStringLiteral("CIF"));
    EXPECT_EQ(gridRow(1), QStringList({"0", "0", "0"}));
    // No key is confirmed yet, so there is no period to write, delete or copy.
    EXPECT_EQ(recordButtons(), QStringLiteral("----"));
    // The copy from the cost module does not start from a period shown here, so it is available at
    // once.
    EXPECT_TRUE(w->cmdCopiarCC->isEnabled());
    EXPECT_EQ(label("lblComentário"),
              QStringLiteral("Informe um Subcentro. F2 - Consulta Subcentros, F3 - Consulta "
                             "Subcentro com taxa de custo de orçamento"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(RateWindowTest, WithoutCostParametersTheWindowSaysSoAndCloses) {
    // Has to happen before open(), because the parameters are looked for while the window opens.
    // The expected message is announced beforehand for the same reason.
    db().execute(QStringLiteral("DELETE FROM GRLAPCST"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Informações insuficientes para cadastramento. "
                                          "Verifique Componentes de Custo e parâmetros de Custos"));
    open();
    // Lets events posted while opening run before the window's visibility is tested.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::None);
}

TEST_F(RateWindowTest, EachKeyCheckRefusesWithItsMessageAndKeepsTheFocus) {
    struct Case {
        const char* subcentre;
        const char* start;
        const char* end;
        const char* message;
        const char* field;
    };
    // An empty string leaves a field untouched, while a single blank means that the field is
    // confirmed empty. So {"SC1", " ", ""} tests a missing start, and the first two cases stop at
    // the sub-centre. 31022024 has the form of a date but is the 31st of February.
    const Case cases[] = {
        {"", "", "", "Subcentro inválido, não pode estar em branco.", "txtSubcentro"},
        {"SC9", "", "", "Subcentro não cadastrado, verifique e corrija", "txtSubcentro"},
        {"SC1", " ", "", "Data deverá ser informada.", "txtDataIni"},
        {"SC1", "31022024", "", "Data inválida. Corrija e tente novamente.", "txtDataIni"},
        {"SC1", "01012025", " ", "Data deverá ser informada.", "txtDataFin"},
        {"SC1", "01012025", "32012025", "Data inválida. Corrija e tente novamente.", "txtDataFin"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // One window serves all the cases, so the messages of the case before are dropped to make
        // the count below meaningful.
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(w->txtSubcentro, QString::fromUtf8(c.subcentre));
        // The blank that marks a field to be confirmed is trimmed off, and what reaches the field
        // is empty text.
        if (*c.start) typeInto(w->txtDataIni, QString::fromUtf8(c.start).trimmed());
        if (*c.end) typeInto(w->txtDataFin, QString::fromUtf8(c.end).trimmed());
        // Exactly one: moving the focus back to the refused field must not set off a second check.
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
    }
}

TEST_F(RateWindowTest, AnInactiveSubcentreIsAcceptedAndMarked) {
    rateRow("SC3", "20240101", "20241231", "001", 4);
    open();
    typeInto(w->txtSubcentro, "SC3");
    // The field shows the code as stored, padded to 15, although three characters were typed.
    EXPECT_EQ(w->txtSubcentro->text(), padTo("SC3", 15));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Pintura"));
    EXPECT_EQ(label("lblStatusInativo"), QStringLiteral("Subcentro Inativo"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataIni);
    ASSERT_EQ(browse(), QStringList({"SC3|01/01/2024|31/12/2024|Pintura|01/01/2020"}));
    // Columns 0 and 3 are the code and the description. The dates keep their normal colour, so the
    // mark is on the sub-centre and not on the period.
    for (int c : {0, 3}) EXPECT_EQ(w->grdconsulta->cellForeColor(1, c), QColor(255, 0, 0));
    for (int c : {1, 2, 4}) EXPECT_NE(w->grdconsulta->cellForeColor(1, c), QColor(255, 0, 0));
    // Accepting an active sub-centre has to take the mark of the previous one away.
    typeInto(w->txtSubcentro, "SC1");
    EXPECT_EQ(label("lblStatusInativo"), QString());
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(RateWindowTest, F2ListsTheCompanysSubcentresAndF3ThoseWithRates) {
    // Only SC2 gets rates, which makes the two look-ups differ: F2 offers three codes, F3 one. The
    // F3 list comes last and leaves SC2 as its only possible pick.
    rateRow("SC2", "20240101", "20241231", "001", 4);
    open();
    answerPickLists();
    QTest::keyClick(w->txtSubcentro, Qt::Key_F2);
    QTest::keyClick(w->txtSubcentro, Qt::Key_F3);
    EXPECT_EQ(opened,
              QStringList({"Selecione um Subcentro: SC1,SC2,SC3", "Selecione um Subcentro: SC2"}));
    // Each pick is confirmed as typed.
    EXPECT_EQ(w->txtSubcentro->text().trimmed(), QStringLiteral("SC2"));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Montagem"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A look-up is a modal dialog: under a window manager the window has the activation
// back only after the pick has been written and checked. The focus the user then
// finds is on the field after the one looked up (not on the browse grid the check
// filled again), and what he types next goes there.
TEST_F(RateWindowTest, AfterAPickTheFocusIsOnTheNextFieldOnceTheWindowIsBackInFront) {
    rateRow("SC2", "20240101", "20241231", "001", 4);
    open();
    common::pickers().pickList = [](QWidget*) -> std::optional<QString> {
        testsupport::standInForADialog();
        return QStringLiteral("SC2");
    };
    common::pickers().calendar = [](QWidget*, const QDate&) -> std::optional<QDate> {
        testsupport::standInForADialog();
        return QDate(2025, 3, 1);
    };
    // Gives the activation back and waits for it. Focus checks before that point would say nothing
    // about what the user finds.
    const auto backInFront = [this] {
        w->activateWindow();  // the window manager, once the dialog has gone
        return QTest::qWaitForWindowActive(w.get());
    };
    QTest::keyClick(w->txtSubcentro, Qt::Key_F3);
    ASSERT_TRUE(backInFront());
    EXPECT_EQ(w->txtSubcentro->text().trimmed(), QStringLiteral("SC2"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataIni);

    // Sent to whatever has the focus and not to the start field by name, so the test also fails
    // when the focus has gone astray.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(backInFront());
    EXPECT_EQ(w->txtDataIni->text(), QStringLiteral("01/03/2025"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFin);
    // Digits only, with no Enter: the field puts in the slashes itself.
    QTest::keyClicks(QApplication::focusWidget(), "31122025");
    EXPECT_EQ(w->txtDataFin->text(), QStringLiteral("31/12/2025"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// ----- The period rule

TEST_F(RateWindowTest, AStartInsideAStoredPeriodSelectsItAndShowsItsRates) {
    rateRow("SC1", "20240101", "20241231", "001", 10.5, 2, 1.25);
    rateRow("SC1", "20240101", "20241231", "003", 3);
    open();
    typeKey("SC1", "15062024");
    // 15/06/2024 was typed; the field now shows the start of the stored period that holds this
    // day, and the end is filled in with it.
    EXPECT_EQ(w->txtDataIni->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(w->txtDataFin->text(), QStringLiteral("31/12/2024"));
    EXPECT_EQ(gridRow(1), QStringList({"10,50", "2,00", "1,25"}));
    // 002 has no row and shows plain zeros. 003 has one, so even its empty currencies show as
    // "0,00".
    EXPECT_EQ(gridRow(2), QStringList({"0", "0", "0"}));
    EXPECT_EQ(gridRow(3), QStringList({"3,00", "0,00", "0,00"}));
    // Incluir is off because the key names a stored period; Alterar, Excluir and the copy are on
    // for the same reason.
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    // The focus stops at the end date and does not skip to the rates, so the user can still type a
    // different end.
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFin);
    QTest::keyClick(w->txtDataFin, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->grdCadOrca);
    EXPECT_EQ(w->grdCadOrca->row(), 1);
    EXPECT_EQ(w->grdCadOrca->col(), 2);
    // Confirming the end unchanged matches both stored dates, so the period is still the stored
    // one and no conflict with itself.
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    // Its last day is no start inside it.
    typeInto(w->txtDataIni, "31122024");
    // The window treats it as the start of a new period and empties the rates. No message comes
    // yet, as the shared day is refused only when the end is confirmed.
    EXPECT_EQ(recordButtons(), QStringLiteral("I---"));
    EXPECT_EQ(gridRow(1), QStringList({"0", "0", "0"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A start typed over a period shown (by the user's keys, then refused as no date, or left
// by Tab) leaves none of that period's rates beside it; rates the user typed stay, for the
// start's check to ask about.
TEST_F(RateWindowTest, AStartTypedOverLeavesNoRatesOfThePeriodShown) {
    rateRow("SC1", "20240101", "20241231", "001", 10.5, 2, 1.25);
    open();
    const QStringList none{"0", "0", "0"};
    // Shows the stored period and then types over its start without Enter, so that each half of
    // the test can leave the field in its own way.
    const auto typeStart = [this](const char* digits) {
        typeKey("SC1", "15062024");
        // Without rates on screen first, finding zeros later would prove nothing.
        ASSERT_EQ(gridRow(1), QStringList({"10,50", "2,00", "1,25"}));
        w->txtDataIni->setFocus();
        w->txtDataIni->selectAll();
        QTest::keyClicks(w->txtDataIni, QString::fromLatin1(digits));
    };
    // Refused.
    typeStart("31022025");
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, "Data inválida. Corrija e tente novamente.");
    QTest::keyClick(w->txtDataIni, Qt::Key_Return);
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    // The date was refused, and the old rates are gone all the same: they belonged to a start no
    // longer in the field.
    EXPECT_EQ(gridRow(1), none);
    // Left by Tab.
    typeStart("01012026");
    // Tab leaves the field without Enter, so the rates must go even when the start is not
    // confirmed by the usual key.
    QTest::keyClick(w->txtDataIni, Qt::Key_Tab);
    EXPECT_EQ(gridRow(1), none);
}

TEST_F(RateWindowTest, NewPeriodsThatShareADayWithAStoredOneAreRefused) {
    rateRow("SC1", "20240101", "20241231", "001", 10);
    rateRow("SC2", "20250101", "20250630", "001", 10);  // another sub-centre's
    struct Case {
        const char* start;
        const char* end;
        const char* message;  // empty: accepted
    };
    // Dates are typed as day, month and year. 31/12/2024 to 31/03/2025 shares one day with the
    // stored year and is refused, while 01/01/2025 to 31/03/2025 shares none. That accepted case
    // does overlap SC2's period, which shows that only periods of the same sub-centre count.
    const Case cases[] = {
        {"31122024", "31032025", "Existe vigência cadastrada para esta data."},  // boundary day
        {"01062023", "01012024", "Existe vigência cadastrada para esta data."},  // boundary day
        {"01062023", "31012024", "Existe vigência cadastrada para esta data."},  // end inside
        {"01012023", "31122025", "Existe vigência cadastrada para esta data."},  // stored inside
        {"01022023", "31122024", "Existe vigência cadastrada para esta data."},  // same end
        {"10052025", "01052025", "Data final menor que data de início."},
        {"01012025", "31032025", ""},
        {"01012023", "31122023", ""},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        dialogs->clear();
        // Only the beginning of the message is given here; the full text goes on to ask for a
        // correction.
        if (*c.message) dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeKey("SC1", c.start, c.end);
        if (*c.message) {
            ASSERT_EQ(dialogs->messages().size(), 1u);
            // After a refusal the user is on the end date again, also where the start is what
            // overlaps, because the pair is judged when the end is confirmed.
            EXPECT_EQ(QApplication::focusWidget(), w->txtDataFin);
        } else {
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join('\n').toStdString();
            EXPECT_EQ(QApplication::focusWidget(), w->grdCadOrca);
            // A new period can only be included; there is nothing stored to alter, delete or copy.
            EXPECT_EQ(recordButtons(), QStringLiteral("I---"));
        }
    }
}

// ----- Writes

TEST_F(RateWindowTest, IncluirStoresTheComponentsWithARateAndNothingWhenAllAreZero) {
    open();
    typeKey("SC1", "01012025", "31122025");
    // With all rates at zero Incluir neither writes nor complains.
    click(w->cmdIncluir);
    EXPECT_TRUE(rateRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();

    typeKey("SC1", "01012025", "31122025");
    // Three decimals are typed and two are kept: 12,346 is stored as 12.35000.
    typeValue(1, 2, "12,346");
    // Row 3, column 4 is the third component in the last currency. 002 between the two stays at
    // zero and gets no row.
    typeValue(3, 4, "7");
    // Enter on the last value goes on to Incluir.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    click(w->cmdIncluir);
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20250101|20251231|001|12.35000|0.00000|0.00000|" + today(),
                           "SC1|20250101|20251231|003|0.00000|0.00000|7.00000|" + today()}));
    EXPECT_TRUE(lockRows().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // The period shown again from the table, writable at once.
    EXPECT_EQ(gridRow(1), QStringList({"12,35", "0,00", "0,00"}));
    // Back at the first key field, ready for the next sub-centre.
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));  // writable at once
    // The browse grid shows the date as day/month/year, so the expected text is built from the
    // server's clock; today() has the form the table holds.
    const QString shownToday = common::ServerNow().date().toString("dd/MM/yyyy");
    EXPECT_EQ(browse(), QStringList({"SC1|01/01/2025|31/12/2025|Usinagem|" + shownToday}));
}

TEST_F(RateWindowTest, RatesAboveTheLimitAreRefusedInTheGrid) {
    open();
    typeKey("SC1", "01012025", "31122025");
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Valor excede o permitido."));
    typeValue(1, 2, "9999999999,999");
    // A refused entry leaves the cell at its former value.
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Valor inválido."));
    typeValue(1, 2, "-1");
    EXPECT_EQ(dialogs->messages().size(), 2u);
    // The largest rate allowed goes in without a third message.
    typeValue(1, 2, "9999999999,99");
    EXPECT_EQ(cell(1, 2), QStringLiteral("9999999999,99"));
}

TEST_F(RateWindowTest, ARateTwoDecimalsCannotHoldIsRefusedAndACellShowsWhatIsStored) {
    open();
    typeKey("SC1", "01012025", "31122025");
    // Written with two decimals, 0,004 would be a rate of zero.
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Valor excede o permitido. Verifique e corrija"));
    typeValue(1, 2, "0,004");
    // The refusal of 0,004 is the only message of this test. It uses the text for rates over the
    // limit, although the reason here is that the rate would vanish.
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    // Half of the last place rounds up to 0,01 and is kept, so the boundary lies between 0,004 and
    // 0,005.
    typeValue(1, 2, "0,005");
    typeValue(2, 2, "0,0123");
    EXPECT_EQ(cell(1, 2), QStringLiteral("0,01"));
    EXPECT_EQ(cell(2, 2), QStringLiteral("0,01"));
    click(w->cmdIncluir);
    // 0,0123 is stored as 0.01000: the surplus digits are dropped when the rate is entered, so the
    // table and the screen agree.
    EXPECT_EQ(rateRows(), QStringList({"SC1|20250101|20251231|001|0.01000|0.00000|0.00000",
                                       "SC1|20250101|20251231|002|0.01000|0.00000|0.00000"}));
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
}

// A rate typed on a half of its last place rounds as the decimal typed, half away from
// zero (1,005 is just below the half in binary): the cell shows it so and the table
// holds what the cell shows.
TEST_F(RateWindowTest, ATypedRateOnAHalfRoundsAsItsDecimalAwayFromZero) {
    struct Case {
        int row, col;
        const char* typed;
        const char* shown;
    };
    // 2,675 is another such case: as a binary number it lies just below the half, and rounding
    // that number would give 2,67. 1,004 is the plain case that rounds down, and a whole result is
    // shown as "1" after typing.
    const Case cases[] = {
        {1, 2, "1,005", "1,01"}, {1, 3, "4,005", "4,01"}, {1, 4, "2,675", "2,68"},
        {2, 2, "1,015", "1,02"}, {2, 3, "0,285", "0,29"}, {2, 4, "1,004", "1"},
    };
    open();
    typeKey("SC1", "01012025", "31122025");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeValue(c.row, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(cell(c.row, c.col), QString::fromLatin1(c.shown));
    }
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(rateRows(), QStringList({"SC1|20250101|20251231|001|1.01000|4.01000|2.68000",
                                       "SC1|20250101|20251231|002|1.02000|0.29000|1.00000"}));
    // Shown again from the table.
    typeKey("SC1", "01012025");
    // Reading back proves that the table has the rounded rates. The rate shown as "1" when typed
    // is now "1,00", the form used for stored rates.
    EXPECT_EQ(gridRow(1), QStringList({"1,01", "4,01", "2,68"}));
    EXPECT_EQ(gridRow(2), QStringList({"1,02", "0,29", "1,00"}));
}

TEST_F(RateWindowTest, AlterarDeletesZeroedComponentsAndRewritesOnlyChangedOnes) {
    // A copied rate of five decimals (001), one to set to zero (002), one left (003).
    rateRow("SC1", "20240101", "20241231", "001", 10.12345, 1, 0, "20230101");
    rateRow("SC1", "20240101", "20241231", "002", 5, 0, 0, "20230101");
    rateRow("SC1", "20240101", "20241231", "003", 2, 0, 0, "20230101");
    open();
    typeKey("SC1", "01012024", "31122024");
    // 10.12345 is shown as 10,12. If Alterar compared that text with the exact stored rate, it
    // would take 001 for changed and lose three decimals.
    ASSERT_EQ(gridRow(1), QStringList({"10,12", "1,00", "0,00"}));
    typeValue(2, 2, "0");
    // Changes the second currency of 003 only; the rewritten row has to keep the 2.00000 of the
    // first.
    typeValue(3, 3, "4");
    click(w->cmdAlterar);
    // 001 keeps both its five decimals and its date of 2023, the sign that its row was not
    // written. 002 is gone, and 003 carries today's date.
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20240101|20241231|001|10.12345|1.00000|0.00000|20230101",
                           "SC1|20240101|20241231|003|2.00000|4.00000|0.00000|" + today()}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();

    // A component raised from zero is inserted; Delete empties a cell, which counts as 0.
    typeKey("SC1", "01012024", "31122024");
    typeValue(2, 4, "8");
    w->grdCadOrca->setFocus();
    w->grdCadOrca->setRow(3);
    // These are the two currencies in which 003 has a rate. Emptying both leaves the component
    // without any, and Alterar then deletes its row.
    for (int col : {2, 3}) {
        w->grdCadOrca->setCol(col);
        QTest::keyClick(w->grdCadOrca, Qt::Key_Delete);
    }
    // The cell is really empty and not "0", so saving has to read an empty text as zero.
    EXPECT_EQ(cell(3, 2), QString());
    click(w->cmdAlterar);
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20240101|20241231|001|10.12345|1.00000|0.00000|20230101",
                           "SC1|20240101|20241231|002|0.00000|0.00000|8.00000|" + today()}));
    EXPECT_TRUE(lockRows().isEmpty());
}

TEST_F(RateWindowTest, ExcluirDeletesThePeriodAsTheFieldsNameIt) {
    rateRow("SC1", "20240101", "20241231", "001", 10);
    rateRow("SC1", "20240101", "20241231", "002", 5);
    rateRow("SC1", "20250101", "20251231", "001", 11);
    rateRow("SC2", "20240101", "20241231", "001", 9);
    open();
    typeKey("SC1", "01012024", "31122024");
    // An end date changed without Enter names no stored period: nothing to delete.
    w->txtDataFin->setText("30122024");
    // As soon as the dates differ from the period shown, Excluir is off, so the old period cannot
    // be deleted under a changed key.
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    EXPECT_EQ(rateRows().size(), 4);
    typeKey("SC1", "01012024", "31122024");
    click(w->cmdExcluir);
    // Both components of the 2024 period go. SC1's other period and SC2's period with the very
    // same dates stay.
    EXPECT_EQ(rateRows(), QStringList({"SC1|20250101|20251231|001|11.00000|0.00000|0.00000",
                                       "SC2|20240101|20241231|001|9.00000|0.00000|0.00000"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_TRUE(lockRows().isEmpty());
    // The browse grid has been filled again and no longer lists the deleted period.
    EXPECT_EQ(browse(), QStringList({"SC1|01/01/2025|31/12/2025|Usinagem|01/01/2020"}));
}

TEST_F(RateWindowTest, AFailureHalfWayThroughASaveLeavesThePeriodAsItWas) {
    rateRow("SC1", "20240101", "20241231", "001", 10, 0, 0, "20230101");
    rateRow("SC1", "20240101", "20241231", "002", 5, 0, 0, "20230101");
    // Makes writes of component 003 fail, which is the row this save has to insert.
    failWritesWhere("ORCATAXA", "ATAXA_COMPONENTE", "003");
    open();
    typeKey("SC1", "01012024", "31122024");
    // Together these ask for an update of 001, a delete of 002 and an insert of 003, so each kind
    // of write is in the save that fails.
    typeValue(1, 2, "11");
    typeValue(2, 2, "0");
    typeValue(3, 2, "7");
    const QStringList before = rateRowsWithDates();
    // No text is given here; the check below looks for the simulated failure inside the message.
    dialogs->expectMessage(MsgAnswer::Ok);  // the error box
    click(w->cmdAlterar);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.contains("falha simulada"))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(rateRowsWithDates(), before);
    EXPECT_TRUE(lockRows().isEmpty());
    // A transaction left open would take in whatever the window writes next.
    EXPECT_FALSE(db().inTransaction());
    // The window stays open with what the user typed, to be written again.
    EXPECT_TRUE(w->isVisible());
    // "11" is the text as typed. Had the window read the period again, the cell would show the
    // stored "10,00".
    EXPECT_EQ(cell(1, 2), QStringLiteral("11"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("7"));
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    // The focus is on the button pressed, so a second try needs no further step.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAlterar);
}

TEST_F(RateWindowTest, ASubcentreInUseElsewhereIsRefusedAndNothingIsWritten) {
    rateRow("SC1", "20240101", "20241231", "001", 10);
    open();
    typeKey("SC1", "01012024", "31122024");
    typeValue(1, 2, "40");
    // The lock appears after the period has been loaded, so reading is not hindered and only the
    // two writes meet it.
    lockedElsewhere("ORCATAXA", "SC1", "ERPQVORCTC");  // a copy running elsewhere
    const QStringList before = rateRows();
    for (QPushButton* button : {w->cmdAlterar, w->cmdExcluir}) {
        SCOPED_TRACE(button->objectName().toStdString());
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, kInUse);
        click(button);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        // This message has no icon, unlike the warnings of the key checks.
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
        EXPECT_EQ(rateRows(), before);
        // The foreign lock is still there and the window has left none of its own.
        EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC1|JOAO|ERPQVORCTC"}));
        EXPECT_TRUE(w->cmdLimpar->isEnabled());
    }
}

TEST_F(RateWindowTest, APeriodStoredElsewhereMeanwhileIsReportedNotOverlapped) {
    open();
    // The table is still empty at this point, so the period passes the check of the keys.
    typeKey("SC1", "01012025", "31122025");
    typeValue(1, 2, "5");
    auto other = fresh->connect();
    // Written from a second connection, past the window. The new period starts on 31/12/2025, the
    // last day of the one typed, so the earlier verdict no longer holds when Incluir is pressed.
    other->execute(
        QStringLiteral("INSERT INTO ORCATAXA (ATAXA_EMPRESA, ATAXA_UNIDADE, "
                       "ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_COMPONENTE, "
                       "ATAXA_DATA_FINAL, ATAXA_DT_ULT_ATUAL, ATAXA_VALOR_01, "
                       "ATAXA_VALOR_02, ATAXA_VALOR_03) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {"01", kUnit, padTo("SC1", 15), "20251231", "002", "20260131", "20251201", 3, 0, 0});
    dialogs->expectMessage(MsgAnswer::Ok, kConflict);
    click(w->cmdIncluir);
    // Only the other program's row is there. Incluir has to repeat the check when it writes, or
    // both periods would hold the 31st of December.
    EXPECT_EQ(rateRows(), QStringList({"SC1|20251231|20260131|002|3.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
}

// ----- Navigation, the browse grid and Limpar

TEST_F(RateWindowTest, NavigationShowsTheLatestPeriodOfTheNextSubcentreAndWraps) {
    rateRow("SC1", "20230101", "20231231", "001", 1);
    rateRow("SC1", "20240101", "20241231", "001", 2);
    rateRow("SC2", "20240101", "20241231", "002", 3);
    open();
    struct Step {
        bool next;
        const char* subcentre;
        const char* start;
        const char* rate;  // first currency of the first or second component
    };
    // SC1 has two periods and every stop there shows the one of 2024: navigation moves between
    // sub-centres, not between periods.
    const Step steps[] = {
        {true, "SC1", "01/01/2024", "2,00"},  // from blank: the first
        {true, "SC2", "01/01/2024", "0"},     // SC2 has only component 002
        {true, "SC1", "01/01/2024", "2,00"},  // past the last: wraps
        {false, "SC2", "01/01/2024", "0"},    // before the first: wraps
        {false, "SC1", "01/01/2024", "2,00"},
    };
    for (const Step& s : steps) {
        click(s.next ? w->cmdProximo : w->cmdAnterior);
        EXPECT_EQ(w->txtSubcentro->text().trimmed(), QString::fromUtf8(s.subcentre));
        EXPECT_EQ(w->txtDataIni->text(), QString::fromUtf8(s.start));
        // For SC2 the first component must read "0"; the "2,00" of SC1 left standing would be a
        // rate the table does not hold.
        EXPECT_EQ(cell(1, 2), QString::fromUtf8(s.rate));
        EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
    }
    // The last step went from SC2 to SC1, which has no 002, so SC2's rate must be gone from the
    // second line too.
    EXPECT_EQ(cell(2, 2), QStringLiteral("0"));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Usinagem"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(RateWindowTest, NavigationOnAnEmptyTableEndsOnTheWrapValue) {
    open();
    // With no rates stored, the step back ends on fifteen times Z, the value from which a search
    // backwards starts over. The field check then finds no such sub-centre.
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Subcentro não cadastrado"));
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtSubcentro->text(), QString(15, u'Z'));
    // The step forward wraps to a blank code instead, and a blank code is refused with a message
    // of its own.
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Subcentro inválido"));
    click(w->cmdProximo);
    EXPECT_EQ(dialogs->messages().size(), 2u);
}

TEST_F(RateWindowTest, TheBrowseGridListsPeriodsAndADoubleClickLoadsOne) {
    rateRow("SC1", "20230101", "20231231", "001", 1, 0, 0, "20221201");
    rateRow("SC1", "20240101", "20241231", "001", 2, 0, 0, "20231201");
    rateRow("SC1", "20240101", "20241231", "002", 3, 0, 0, "20231215");
    rateRow("SC2", "20240101", "20241231", "001", 4);
    open();
    typeInto(w->txtSubcentro, "SC1");
    // A period whose rows carry two dates of last update is listed once per date.
    EXPECT_EQ(browse(), QStringList({"SC1|01/01/2024|31/12/2024|Usinagem|01/12/2023",
                                     "SC1|01/01/2024|31/12/2024|Usinagem|15/12/2023",
                                     "SC1|01/01/2023|31/12/2023|Usinagem|01/12/2022"}));
    // A click on "Inicio" sorts by the start, earliest first.
    platform::Grid* header = w->grdconsulta;
    // The headings are row 0 of the model, so a click there is a click on a heading; column 1 is
    // the start.
    const QRect start = header->visualRect(header->model()->index(0, 1));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, start.center());
    EXPECT_EQ(browse().front(), QStringLiteral("SC1|01/01/2023|31/12/2023|Usinagem|01/12/2022"));
    click(w->cmdTodos);
    // Three lines of SC1 and one of SC2: the button lifts the limit to the sub-centre typed.
    EXPECT_EQ(browse().size(), 4);

    // Confirming the sub-centre fills the grid again, limited to SC1 and with the newest start
    // first, so row 3 is the period of 2023.
    typeInto(w->txtSubcentro, "SC1");
    platform::Grid* grid = w->grdconsulta;
    const QRect third = grid->visualRect(grid->model()->index(3, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(w->txtDataIni->text(), QStringLiteral("01/01/2023"));
    EXPECT_EQ(w->txtDataFin->text(), QStringLiteral("31/12/2023"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("1,00"));
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));
    // Loading from the grid ends where confirming a start by hand does, on the end date.
    EXPECT_EQ(QApplication::focusWidget(), w->txtDataFin);
    // Entering the start again takes the record buttons away.
    w->txtDataIni->setFocus();
    EXPECT_EQ(recordButtons(), QStringLiteral("-AEC"));  // writable at once
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The hidden sort keys are plain numbers, sorted as such whatever the regional setting.
TEST_F(RateWindowTest, EveryNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    // The three periods are chosen so that start, end and last update each give a different order;
    // a sort by the wrong column cannot pass.
    rateRow("SC1", "20230101", "20231231", "001", 1, 0, 0, "20240315");
    rateRow("SC1", "20240101", "20240630", "001", 2, 0, 0, "20221201");
    rateRow("SC1", "20220101", "20250630", "001", 3, 0, 0, "20231201");
    open();
    typeInto(w->txtSubcentro, "SC1");
    ASSERT_EQ(browse().size(), 3);
    // The lines are named by their starts. In the end column 31/12/2023 has to come before
    // 30/06/2024, although sorting the text shown would put it last.
    const struct {
        int column;
        QStringList ascending;  // the starts
    } cases[] = {
        {1, {"01/01/2022", "01/01/2023", "01/01/2024"}},  // Inicio
        {2, {"01/01/2023", "01/01/2024", "01/01/2022"}},  // Final
        {4, {"01/01/2024", "01/01/2022", "01/01/2023"}},  // last update
    };
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                (regional.name() + QStringLiteral(" column %1").arg(c.column)).toStdString());
            // Sorts by the column under the given regional setting and returns the starts, column
            // 1, in the order then shown.
            const QStringList got = testsupport::sortedBy(w->grdconsulta, c.column, {1}, regional);
            // Either direction passes: the test is about ordering by value, not about which way a
            // sort begins.
            EXPECT_TRUE(testsupport::inOrderEitherWay(got, c.ascending))
                << got.join(u' ').toStdString();
        }
    }
}

TEST_F(RateWindowTest, LimparClearsThePeriodAndStartsAgainAtTheSubcentre) {
    rateRow("SC1", "20240101", "20241231", "001", 10);
    open();
    typeKey("SC1", "01012024");
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtSubcentro->text(), QString());
    // Only the digits are compared, so separators left in a blank date field do not count.
    EXPECT_TRUE(common::DateDigits(w->txtDataIni->text()).isEmpty());
    EXPECT_TRUE(common::DateDigits(w->txtDataFin->text()).isEmpty());
    EXPECT_EQ(label("lblDescrição"), QString());
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    // The window is back in the state it opens in: the copy from the cost module is the only one
    // of these actions still offered.
    EXPECT_EQ(recordButtons(), QStringLiteral("----"));
    EXPECT_TRUE(w->cmdCopiarCC->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
}

// ----- The copies

TEST_F(RateWindowTest, TheCopyOfAPeriodSkipsConflictsPerComponentAndSaysHowMany) {
    rateRow("SC1", "20240101", "20241231", "001", 10, 1);
    rateRow("SC1", "20240101", "20241231", "002", 5);
    rateRow("SC1", "20240101", "20241231", "003", 2);
    // SC2 holds 001 and 002 in a period that overlaps the new one.
    rateRow("SC2", "20240101", "20241231", "001", 7);
    rateRow("SC2", "20240101", "20241231", "002", 7);
    open();
    typeKey("SC1", "01012024");
    // This copy starts from the period shown, so the key has to be confirmed first; it is also
    // what turns the button on.
    click(w->cmdCopia);
    auto* dialog = openDialog<frmMovQvTOrcTaxaC>();
    ASSERT_NE(dialog, nullptr);
    // The window is disabled while the dialog is open, so the source period cannot change
    // underneath the copy.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar Informações de orçamento"));
    EXPECT_EQ(dialog->txtSubcentro->text().trimmed(), QStringLiteral("SC1"));
    EXPECT_EQ(dialog->lblDescricao->text(), QStringLiteral("Usinagem"));
    EXPECT_EQ(dialog->txtDataIni->text(), QStringLiteral("01/01/2024"));
    EXPECT_EQ(dialog->txtDataFin->text(), QStringLiteral("31/12/2024"));
    // The source is fixed by the window; only the range of targets and the new dates are for the
    // user to enter.
    for (QLineEdit* source : {dialog->txtSubcentro, dialog->txtDataIni, dialog->txtDataFin})
        EXPECT_TRUE(source->isReadOnly()) << source->objectName().toStdString();
    // The range ends at fifteen times Z by default, so leaving it alone takes in the codes up to
    // the end of the list.
    EXPECT_EQ(dialog->txtSubcentroFinal->text(), QString(15, u'Z'));
    // The focus checks below hold only for an active window.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // The range the wrong way round, then an end before the start.
    typeInto(dialog->txtSubcentroInicial, "SC3");
    // Set without Enter, so that the reversed range, SC3 to SC2, is first met when the button is
    // pressed.
    dialog->txtSubcentroFinal->setText("SC2");
    dialogs->expectMessage(MsgAnswer::Ok, RateCopyRangeMessage);
    click(dialog->cmdIncluir);
    // The focus on the field the refusal names, not on "&Fim".
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtSubcentroFinal);
    dialog->txtSubcentroInicial->setText("SC1");
    dialog->txtSubcentroFinal->setText("SC3");
    typeInto(dialog->txtInicial, "01072024");
    dialogs->expectMessage(MsgAnswer::Ok, RateCopyEndBeforeStartMessage);
    // Enter on the end date compares it with the start at once; the button is not needed for this
    // refusal.
    typeInto(dialog->txtFinal, "30062024");
    ASSERT_EQ(dialogs->messages().size(), 2u);
    EXPECT_EQ(dialogs->messages()[1].text, RateCopyEndBeforeStartMessage);
    // Neither refusal has written anything: still three rows of SC1 and two of SC2.
    EXPECT_EQ(rateRows().size(), 5);

    // 01/07/2024 to 31/12/2025: SC1 itself and SC2's 001 and 002 conflict.
    dialogs->clear();
    typeInto(dialog->txtFinal, "31122025");
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);
    // Three components for three targets make nine. SC1 has all three in 2024, which overlaps the
    // new period from July to December: three conflicts. SC2 has 001 and 002 there: two more. What
    // remains is 003 for SC2 and all three for SC3, four copies.
    RateCopyResult expected;
    expected.copied = 4;
    expected.conflicts = 5;
    dialogs->expectMessage(MsgAnswer::Ok, RateCopySummaryMessage(expected));
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Information);
    // SC2 ends up with 001 and 002 in one period and 003 in another, as conflicts are judged per
    // component. SC3 receives its rows although it is inactive.
    EXPECT_EQ(rateRows(), QStringList({"SC1|20240101|20241231|001|10.00000|1.00000|0.00000",
                                       "SC1|20240101|20241231|002|5.00000|0.00000|0.00000",
                                       "SC1|20240101|20241231|003|2.00000|0.00000|0.00000",
                                       "SC2|20240101|20241231|001|7.00000|0.00000|0.00000",
                                       "SC2|20240101|20241231|002|7.00000|0.00000|0.00000",
                                       "SC2|20240701|20251231|003|2.00000|0.00000|0.00000",
                                       "SC3|20240701|20251231|001|10.00000|1.00000|0.00000",
                                       "SC3|20240701|20251231|002|5.00000|0.00000|0.00000",
                                       "SC3|20240701|20251231|003|2.00000|0.00000|0.00000"}));
    EXPECT_TRUE(lockRows().isEmpty());
    // After a successful copy the focus moves on to the button that closes the dialog.
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);

    // A target in use: nothing written there or anywhere, no lock of the copy left.
    dialogs->clear();
    // SC2 is the middle target of the range, so SC1 comes before it and could already have been
    // written.
    lockedElsewhere("ORCATAXA", "SC2", "ERPQVORCT");
    // No target has rates in 2026, so the lock is the only thing that can stop this copy.
    typeInto(dialog->txtInicial, "01012026");
    typeInto(dialog->txtFinal, "31122026");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    click(dialog->cmdIncluir);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
    // Still the nine rows from before: one locked target stops the whole copy, the free ones
    // included.
    EXPECT_EQ(rateRows().size(), 9);
    EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC2|JOAO|ERPQVORCT"}));
    // Refused, the focus is back on the button pressed: Enter tries again.
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdIncluir);

    // Limpar keeps the source and the dates go.
    click(dialog->cmdLimpar);
    EXPECT_EQ(dialog->txtSubcentroInicial->text(), QString());
    EXPECT_EQ(dialog->txtSubcentroFinal->text(), QString(15, u'Z'));
    EXPECT_EQ(dialog->txtSubcentro->text().trimmed(), QStringLiteral("SC1"));
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtSubcentroInicial);

    click(dialog->cmdFim);
    // The closed dialog is deleted through a posted event. The test runs no event loop here, so
    // the event has to be sent by hand before the window is looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(RateWindowTest, TheCostModuleCopyTakesTheChosenKindAndReplacesOnlyWhenAsked) {
    // The one rate already stored. It has the same period and component as a row of the cost
    // module, so the two copies below treat it differently.
    rateRow("SC1", "20240101", "20241231", "001", 1, 0, 0, "20200101");
    // SC1's 001 has rates of both kinds, its 002 only actual ones, and SC2 only projected ones.
    // Which rows are copied therefore shows which kind was read.
    costModuleRow("SC1", "20240101", "20241231", "001", {10, 1, 0}, {20, 2, 0});
    costModuleRow("SC1", "20240101", "20241231", "002", {0, 0, 0}, {30, 3, 0});
    costModuleRow("SC2", "20240101", "20241231", "001", {40, 4, 0}, {0, 0, 0});
    costModuleRow("SC2", "20240201", "20241231", "002", {50, 0, 0}, {0, 0, 0});
    open();
    click(w->cmdCopiarCC);
    auto* dialog = openDialog<frmMovQvTOrcTaxaCC>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar taxas do Módulo de Custos Industriais"));
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    typeInto(dialog->txtSubcentroInicial, "SC1");
    typeInto(dialog->txtSubcentroFinal, "SC2");
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtInicial);
    typeInto(dialog->txtInicial, "01012024");
    typeInto(dialog->txtFinal, "31122024");
    // No rate kind chosen.
    dialogs->expectMessage(MsgAnswer::Ok, CostRateKindMissingMessage);
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // Neither kind is preselected, and without a choice the copy is refused before anything is
    // written.
    EXPECT_EQ(rateRows().size(), 1);

    // Projected rates without replacing: SC1's stored 001 stays, SC1's 002 has no
    // projected rate, SC2 receives both of its periods.
    dialogs->clear();
    tick(dialog->OptTipoTaxa0);
    // Two copied are SC2's components, the one conflict is SC1's 001. SC1's 002 has three zeros as
    // projected rates and counts as neither.
    RateCopyResult expected;
    expected.copied = 2;
    expected.conflicts = 1;
    dialogs->expectMessage(MsgAnswer::Ok, RateCopySummaryMessage(expected));
    click(dialog->cmdIncluir);
    // The copied rows keep the periods and the update date of the cost module: 002 of SC2 still
    // starts on 01/02/2024, and 20231130 is not today. The dates typed choose the rows and are not
    // written.
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20240101|20241231|001|1.00000|0.00000|0.00000|20200101",
                           "SC2|20240101|20241231|001|40.00000|4.00000|0.00000|20231130",
                           "SC2|20240201|20241231|002|50.00000|0.00000|0.00000|20231130"}));

    // Actual rates, replacing: the same period and component takes them; SC2's
    // projected-only rows have no actual rate.
    dialogs->clear();
    tick(dialog->OptTipoTaxa1);
    tick(dialog->chkAltera);
    ASSERT_TRUE(dialog->chkAltera->isChecked());
    // SC1's 001 is now replaced, from 1 to 20, and its 002 goes in as new. SC2 appears in neither
    // count.
    expected = {};
    expected.copied = 1;
    expected.replaced = 1;
    dialogs->expectMessage(MsgAnswer::Ok, RateCopySummaryMessage(expected));
    click(dialog->cmdIncluir);
    // SC2 keeps the projected rates of the first copy. Replacing must not overwrite them with the
    // zeros that stand for no actual rate.
    EXPECT_EQ(rateRowsWithDates(),
              QStringList({"SC1|20240101|20241231|001|20.00000|2.00000|0.00000|20231130",
                           "SC1|20240101|20241231|002|30.00000|3.00000|0.00000|20231130",
                           "SC2|20240101|20241231|001|40.00000|4.00000|0.00000|20231130",
                           "SC2|20240201|20241231|002|50.00000|0.00000|0.00000|20231130"}));
    EXPECT_TRUE(lockRows().isEmpty());

    // Limpar keeps the kind and the replace box.
    click(dialog->cmdLimpar);
    // The choices hold for the next copy, while the range goes back to its default end.
    EXPECT_TRUE(dialog->OptTipoTaxa1->isChecked());
    EXPECT_TRUE(dialog->chkAltera->isChecked());
    EXPECT_EQ(dialog->txtSubcentroFinal->text(), QString(15, u'Z'));

    // A sub-centre in use: nothing written, no lock of the copy left.
    dialogs->clear();
    tick(dialog->OptTipoTaxa0);
    // SC2 is locked and SC1 is free, so a copy that wrote sub-centre by sub-centre would get as
    // far as SC1.
    lockedElsewhere("ORCATAXA", "SC2", "ERPQVORCT");
    dialog->txtInicial->setText("01012024");
    dialog->txtFinal->setText("31122024");
    // With SC1's rows gone its projected 001 could be copied without conflict, so a partial copy
    // would show as a third row. The code is padded because the column holds it that way.
    db().execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ATAXA_SUBCENTRO = ?"),
                 {padTo("SC1", 15)});
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    click(dialog->cmdIncluir);
    // These are SC2's two rows; nothing has been added for SC1.
    EXPECT_EQ(rateRows().size(), 2);
    EXPECT_EQ(lockRows(), QStringList({"ORCATAXA|SC2|JOAO|ERPQVORCT"}));
    click(dialog->cmdFim);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

// The right to the window (213), withdrawn at another workstation while the window and
// its copy dialog are open: "Incluir" and the copy, which works under the window's
// right, tell the user and store nothing; the locks they took are given back.
TEST_F(RateWindowTest, AWithdrawnRightStoresNothingFromTheWindowOrItsCopy) {
    // A row that could be copied, so that an empty table at the end is the work of the refusal and
    // not of a missing source.
    costModuleRow("SC1", "20240101", "20241231", "001", {10, 1, 0}, {20, 2, 0});
    open();
    // A separate connection plays the other workstation: the change is made behind the back of the
    // open window.
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    // His rows now hold the headings above 213 but not 213 itself.
    const auto withdraw = [&] {
        // In this fixture the user holds the right while he has no rows here at all, as the later
        // DELETE shows. Withdrawing it therefore means adding rows that leave 213 out.
        for (const char* function : {"2", "21"})
            admin->execute(
                QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                               "VALUES (?, ?, ?)"),
                {QStringLiteral("01"), common::padTo("ADMIN", 15),
                 common::padTo(QString::fromLatin1(function), 8)});
    };
    // The period typed while he holds it (withdrawn, its keys would read nothing).
    typeKey("SC1", "01012025", "31122025");
    // Gives Incluir something to store; with all rates at zero the table would stay empty anyway.
    typeValue(1, 2, "12,346");
    withdraw();
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Você não possui mais autorização para esta função"));
    click(w->cmdIncluir);
    // Fails when the announced message never came, which the empty tables alone would not reveal.
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_TRUE(rateRows().isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());

    // Asked for now, the copy does not open.
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Você não possui mais autorização para esta função"));
    click(w->cmdCopiarCC);
    EXPECT_TRUE(dialogs->allAnswered());
    // The right is tested before the dialog is created, and the window must not stay disabled for
    // a dialog that never appeared.
    EXPECT_EQ(openDialog<frmMovQvTOrcTaxaCC>(), nullptr);
    EXPECT_TRUE(w->isEnabled());

    // Opened with the right given back, it loses it again while open.
    admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
    click(w->cmdCopiarCC);
    auto* dialog = openDialog<frmMovQvTOrcTaxaCC>();
    ASSERT_NE(dialog, nullptr);
    // Withdrawn only once the dialog is there, so the check at opening has passed and the one at
    // the copy itself has to catch it.
    withdraw();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    typeInto(dialog->txtSubcentroInicial, "SC1");
    typeInto(dialog->txtSubcentroFinal, "SC2");
    typeInto(dialog->txtInicial, "01012024");
    typeInto(dialog->txtFinal, "31122024");
    // With the range, the dates and the kind all filled in properly, the missing right is the only
    // reason left to refuse.
    tick(dialog->OptTipoTaxa0);
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Você não possui mais autorização para esta função"));
    click(dialog->cmdIncluir);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join('\n').toStdString();
    // With the right still held, SC1's projected 10 and 1 would now be in the table.
    EXPECT_TRUE(rateRows().isEmpty());
    EXPECT_TRUE(lockRows().isEmpty());
}

}  // namespace
