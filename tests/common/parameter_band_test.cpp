// The parameter band as a user meets it in a window that names every part of it: Enter
// runs through the parts in the order the window named them, F2 opens each part's
// look-up, "Consultar" refuses a reversed range with the words the part was named
// with, and "Limpar" puts every range end and type back.
#include "common/kit/parameter_band.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/kit/band_heading.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"
#include "support/test_database.h"
#include "support/window_driver.h"

using common::ItemSearchPair;
using common::ItemSearchTick;
using common::LookupRequest;
using common::Presence;
using platform::MsgAnswer;

namespace {

// The window hands this text to its index range, and the refusal test expects it back word for
// word, so both must use the same constant.
const QString IndexMessage = QStringLiteral("Índice inicial maior que o final");

// A selection and a printout heading with every member the band fills, as a window's
// query reads them.
struct BandFilter {
    // Starts as true, so the test that picks the other family kind and expects false also proves
    // that the member was written.
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, procedenceFrom, procedenceTo;
    QString applicationFrom, applicationTo, dateFrom, dateTo, typeFrom, typeTo;
    QString componentFrom, componentTo;
    bool latestDateOnly = false;
};
struct BandHeading {
    bool salesFamily = true;
    QString familyFrom, familyTo, itemFrom, itemTo, procedenceFrom, procedenceTo;
    QString applicationFrom, applicationTo, componentFrom, componentTo, dateFrom, dateTo;
    QString typeFromText, typeToText;
    std::array<bool, 3> currencies{};
};
// Those of a band with one date and one budget type.
struct OneDateFilter {
    QString itemFrom, itemTo, date;
    // No type is expected to read as "?". If a query leaves the type unread, this mark stays and
    // the comparison with "C" fails.
    QString type = QStringLiteral("?");
};
struct OneDateHeading {
    QString itemFrom, itemTo, dateDigits, typeText;
    std::array<bool, 3> currencies{};
};

// Every part of the band, the component range as two-character price indices.
class BandWindow : public common::ChildWindow, public common::ParameterBand {
  public:
    // Works in two passes: the add calls lay out the controls, then the fields calls link them,
    // each naming the field that Enter goes to next where it is not implied. The second pass
    // passes pointers such as txtProcedenciaInicial, so the controls must exist by then.
    // ChildWindow comes first in the base list and is therefore constructed before ParameterBand
    // receives the window pointer.
    BandWindow() : ChildWindow(QStringLiteral("frmConQvBanda"), 311), ParameterBand(this) {
        common::FormBuilder form(this);
        addFamilyOptions(form, true);
        addFamilyRange(form);
        addItemRange(form);
        addProcedenceRange(form);
        form.row();
        addApplicationRange(form);
        addDateRange(form);
        addTypeRange(form);
        // The 2 is the width of the index boxes in characters, which is why the cleared upper end
        // is expected to be "ZZ".
        addComponentRange(form, QStringLiteral("Índice"), 2);
        form.row();
        // The starting state of the three currency boxes. "Limpar" must return to it, so the tests
        // expect boxes 0 and 2 ticked and box 1 clear.
        addCurrencyBoxes(form, {true, false, true});
        addLastUpdateBox(form);
        addLatestDateBox(form);
        form.buttons(InquiryButtons);
        form.hint();

        familyFields();
        familyRangeFields(request(QStringLiteral("Famílias")));
        // The item fields open the item search instead of a captioned list. The single tick given
        // here is what the F2 test expects to receive.
        itemFields(txtProcedenciaInicial, Ticks{{ItemSearchPair::RecalculoPV, Presence::Without}});
        procedenceFields(request(QStringLiteral("Procedências")), txtAplicacaoInicial);
        applicationFields(request(QStringLiteral("Aplicações")), txtInicial);
        rangeTests();
        procedenceTest();
        applicationTest();
        dateFields(txtTipoOrcInicial);
        typeRangeFields(txtComponenteInicial);
        // The null next field marks the end of the chain: Enter in the last index box goes to
        // "Consultar", or to "Fim" when "Consultar" is disabled.
        componentFields(
            request(QStringLiteral("Índices")), nullptr,
            {QStringLiteral("Índice inicial"), QStringLiteral("Índice final"), IndexMessage});
        componentTest();
        // The same call serves resetControls(), so a new window and a cleared one show the same
        // types.
        resetTypeRange();
    }

    // Counts the runs of query(), which is how the tests tell a refused "Consultar" from an
    // accepted one.
    int queries = 0;
    BandFilter filter;
    BandHeading heading;

  protected:
    // Leaves the result table untouched and only records what the band delivers. Both structs are
    // emptied first, so a value from an earlier query cannot stand in for one that was not read
    // this time.
    void query(common::ResultTable&) override {
        ++queries;
        filter = {};
        readRanges(filter);
        heading = {};
        common::ReadHeading(*this, heading);
    }
    void resetControls() override { resetTypeRange(); }

  private:
    // The lambda captures the caption by value because it runs long after the constructor's
    // temporary string is gone. It always yields a request, with only the caption filled, and the
    // caption is what the stubbed list records.
    static Request request(const QString& caption) {
        return [caption] { return std::optional<LookupRequest>(LookupRequest{caption, {}, {}}); };
    }
};

// The item range, one date and one budget type, as the stock window has them.
class OneDateWindow : public common::ChildWindow, public common::ParameterBand {
  public:
    OneDateWindow() : ChildWindow(QStringLiteral("frmConQvData"), 312), ParameterBand(this) {
        common::FormBuilder form(this);
        addItemRange(form);
        // This window does not call addDateRange(), so the band's own txtInicial pointer is set by
        // hand. It must be set before dateField() and readRanges() use it.
        txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Posição em:"));
        addType(form);
        addCurrencyBoxes(form, {false, true, false});
        form.buttons(InquiryButtons);
        form.hint();

        itemFields(txtInicial);
        itemTest();
        dateField(txtInicial).next(txtTipoOrcInicial);
        typeField(nullptr);
        // The starting type is given by its code, not its list position, and resetControls()
        // repeats the same code so that "Limpar" returns to it.
        resetType(QStringLiteral("M"));
    }

    OneDateFilter filter;
    OneDateHeading heading;

  protected:
    void query(common::ResultTable&) override {
        filter = {};
        readRanges(filter);
        heading = {};
        common::ReadHeading(*this, heading);
    }
    void resetControls() override { resetType(QStringLiteral("M")); }
};

// Replaces both look-ups with stubs that record how they were called and return the current value
// of pick, so F2 can be tested without opening a dialog.
class ParameterBandTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The look-ups answer with what they were asked for.
        common::pickers().pickList = [this](QWidget*) -> std::optional<QString> {
            lists << common::ctx().lookupCaption;
            return pick;
        };
        // Reads pick through the fixture when the search is called, so a test can change the
        // answer between key presses.
        common::pickers().itemSearch =
            [this](QWidget*, const std::vector<ItemSearchTick>& t) -> std::optional<QString> {
            ticks = t;
            return pick;
        };
        // Built here and not in a member initialiser, so that the base SetUp() has run and the
        // stubs are in place first.
        w = std::make_unique<BandWindow>();
        // A fatal failure inside the helper would only leave the helper. The macro ends SetUp() as
        // well, and the test body is then skipped. The window has to be active because
        // QApplication::focusWidget() reports focus in the active window only.
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }
    void TearDown() override {
        // The window goes first, while the database fixture still stands. The stubs hold a pointer
        // to this fixture, so they too must be removed before it is destroyed.
        w.reset();
        common::resetPickers();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<BandWindow> w;
    QStringList lists;
    std::vector<ItemSearchTick> ticks;
    QString pick = QStringLiteral("X");
};

}  // namespace

TEST_F(ParameterBandTest, EnterRunsThroughThePartsInTheOrderTheWindowNamedThem) {
    w->txtFamiliaInicial->setFocus();
    // Fourteen presses lead from the first family box to "Consultar". Each key goes to whatever
    // has the focus, so the chain is followed as a user would follow it. The option buttons and
    // check boxes are not stops on the way.
    for (QWidget* next : std::initializer_list<QWidget*>{
             w->txtFamiliaFinal, w->txtProdutoInicial, w->txtProdutoFinal, w->txtProcedenciaInicial,
             w->txtProcedenciaFinal, w->txtAplicacaoInicial, w->txtAplicacaoFinal, w->txtInicial,
             w->txtFinal, w->txtTipoOrcInicial, w->txtTipoOrcFinal, w->txtComponenteInicial,
             w->txtComponenteFinal, w->cmdConsultar}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    // With "Consultar" off the last field leads to "Fim".
    w->cmdConsultar->setEnabled(false);
    // The focus had reached the button that was just disabled, so the starting point is set again
    // explicitly.
    w->txtComponenteFinal->setFocus();
    QTest::keyClick(w->txtComponenteFinal, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdFim);
    // Passing through the fields with Enter, with the ranges as the window opened them, must not
    // raise a message.
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ParameterBandTest, F2OpensEachPartsLookUpAndThePickLandsInTheField) {
    struct Case {
        QLineEdit* box;
        QString list;  // empty: the item search
    };
    const std::vector<Case> cases = {
        {w->txtFamiliaInicial, QStringLiteral("Famílias")},
        {w->txtFamiliaFinal, QStringLiteral("Famílias")},
        {w->txtProdutoInicial, {}},
        {w->txtProdutoFinal, {}},
        {w->txtProcedenciaFinal, QStringLiteral("Procedências")},
        {w->txtAplicacaoInicial, QStringLiteral("Aplicações")},
        {w->txtComponenteInicial, QStringLiteral("Índices")},
        {w->txtComponenteFinal, QStringLiteral("Índices")},
    };
    int n = 0;
    for (const Case& c : cases) {
        lists.clear();
        ticks.clear();
        // Each case gets its own answer, "1" for the first, "2" for the second and so on, so a
        // pick that lands in the wrong box cannot match by chance.
        pick = QStringLiteral("%1").arg(++n);
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_F2);
        const std::string name = c.box->objectName().toStdString();
        if (c.list.isEmpty()) {
            EXPECT_TRUE(lists.isEmpty()) << name;
            // This must stop the test on failure, because the next lines index the first element
            // and an empty vector has none.
            ASSERT_EQ(ticks.size(), 1u) << name;
            EXPECT_EQ(ticks[0].pair, ItemSearchPair::RecalculoPV) << name;
            EXPECT_EQ(ticks[0].which, Presence::Without) << name;
        } else {
            // Comparing the whole list also proves that the look-up opened just once.
            EXPECT_EQ(lists, QStringList{c.list}) << name;
        }
        EXPECT_EQ(c.box->text(), pick) << name;
    }
}

TEST_F(ParameterBandTest, ConsultarRefusesAReversedRangeInTheWordsOfItsPart) {
    struct Case {
        QLineEdit* from;
        QLineEdit* to;
        QString message;
        // The field that must hold the focus after the refusal. It differs by part: the family and
        // application ranges send the user to the upper end, the others to the lower end.
        QLineEdit* focus;
    };
    const std::vector<Case> cases = {
        {w->txtFamiliaInicial, w->txtFamiliaFinal,
         QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                        "Verifique e corrija"),
         w->txtFamiliaFinal},
        {w->txtProdutoInicial, w->txtProdutoFinal, common::ItemWording.message,
         w->txtProdutoInicial},
        {w->txtProcedenciaInicial, w->txtProcedenciaFinal, common::ProcedenceWording.message,
         w->txtProcedenciaInicial},
        {w->txtAplicacaoInicial, w->txtAplicacaoFinal, common::ApplicationWording.message,
         w->txtAplicacaoFinal},
        {w->txtComponenteInicial, w->txtComponenteFinal, IndexMessage, w->txtComponenteInicial},
    };
    for (const Case& c : cases) {
        // Undoes the reversed range of the previous case, so that only the range under test can be
        // refused.
        testsupport::click(w->cmdLimpar);
        dialogs->clear();
        // Codes of several lengths: "B" sorts after "AZ" however long the range is.
        testsupport::typeInto(c.from, QStringLiteral("B"));
        testsupport::typeInto(c.to, QStringLiteral("A"));
        // The answer has to be queued before the click, since the message appears while the click
        // is being handled.
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        testsupport::click(w->cmdConsultar);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.from->objectName().toStdString();
    }
    // None of the five refusals may reach query(). The accepted click below then moves the count
    // to 1, which shows that the zero was not due to a dead button.
    EXPECT_EQ(w->queries, 0);
    testsupport::click(w->cmdLimpar);
    dialogs->clear();
    testsupport::click(w->cmdConsultar);
    EXPECT_EQ(w->queries, 1);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ParameterBandTest, LimparPutsEveryRangeEndAndTypeBack) {
    for (QLineEdit* box :
         {w->txtFamiliaInicial, w->txtFamiliaFinal, w->txtProdutoFinal, w->txtProcedenciaFinal,
          w->txtAplicacaoInicial, w->txtAplicacaoFinal, w->txtComponenteFinal})
        testsupport::typeInto(box, QStringLiteral("7"));
    w->txtTipoOrcFinal->setCurrentIndex(1);
    testsupport::click(w->cmdLimpar);
    EXPECT_EQ(w->txtFamiliaInicial->text(), "");
    // An upper end is reset to the highest code, one Z for each character the field holds: 10 for
    // the family, 16 for the item, 1 for the procedence, 15 for the application. Lower ends are
    // reset to empty.
    EXPECT_EQ(w->txtFamiliaFinal->text(), QString(10, u'Z'));
    EXPECT_EQ(w->txtProdutoFinal->text(), QString(16, u'Z'));
    EXPECT_EQ(w->txtProcedenciaFinal->text(), "Z");
    EXPECT_EQ(w->txtAplicacaoInicial->text(), "");
    EXPECT_EQ(w->txtAplicacaoFinal->text(), QString(15, u'Z'));
    // The index range is as wide as its boxes were laid out: two characters.
    EXPECT_EQ(w->txtComponenteFinal->text(), "ZZ");
    EXPECT_EQ(w->txtTipoOrcInicial->currentIndex(), 0);
    EXPECT_EQ(w->txtTipoOrcFinal->currentIndex(), 0);
    // The options and boxes as the window named them; the family caption follows the kind.
    EXPECT_TRUE(w->optVendas->isChecked());
    EXPECT_EQ(w->lblFamilia->text(), "Família de Vendas");
    EXPECT_EQ(w->chkMoeda[1]->isChecked(), false);
    EXPECT_TRUE(w->chkMoeda[0]->isChecked() && w->chkMoeda[2]->isChecked());
    EXPECT_TRUE(w->chkUltData->isChecked());
    EXPECT_FALSE(w->chkDataAtual->isChecked());
}

// What "Consultar" reads from the band into the selection (dates as stored, types as
// codes) and into the printout's heading (dates as typed, types as the lists show
// them), each from its own part: a crossed range or a part left unread shows.
TEST_F(ParameterBandTest, ConsultarReadsEachPartIntoTheSelectionAndTheHeading) {
    struct Typed {
        QLineEdit* box;
        QString text;
    };
    // Codes of several lengths, each range end its own.
    const std::vector<Typed> typed = {
        {w->txtFamiliaInicial, QStringLiteral("1")},
        {w->txtFamiliaFinal, QStringLiteral("9A")},
        {w->txtProdutoInicial, QStringLiteral("ABC")},
        {w->txtProdutoFinal, QStringLiteral("ABD1")},
        {w->txtProcedenciaInicial, QStringLiteral("B")},
        {w->txtProcedenciaFinal, QStringLiteral("F")},
        {w->txtAplicacaoInicial, QStringLiteral("A7")},
        {w->txtAplicacaoFinal, QStringLiteral("A777")},
        {w->txtComponenteInicial, QStringLiteral("01")},
        {w->txtComponenteFinal, QStringLiteral("9")},
    };
    // Switches away from the default sales kind, so the false expected below cannot come from an
    // unread member.
    testsupport::tick(w->optMateriais);
    for (const Typed& t : typed) testsupport::typeInto(t.box, t.text);
    // Only the first date is typed. The day, month and year digits 05032024 must be stored as
    // 20240305, while the empty second date stays empty in both structs.
    testsupport::typeInto(w->txtInicial, QStringLiteral("05032024"));
    w->txtTipoOrcInicial->setCurrentIndex(1);  // "Valor Cotação"
    w->txtTipoOrcFinal->setCurrentIndex(4);    // "Custo Padrão"
    // The boxes start as ticked, clear, ticked. Clicking boxes 1 and 2 turns that into ticked,
    // ticked, clear, a pattern that differs from both the starting state and the all-false default
    // of the heading.
    testsupport::click(w->chkMoeda[1]);
    testsupport::click(w->chkMoeda[2]);
    testsupport::click(w->chkUltData);
    dialogs->clear();
    testsupport::click(w->cmdConsultar);
    // Stops here if the query was refused, because the structs would still be empty. The message
    // texts then tell which range was at fault.
    ASSERT_EQ(w->queries, 1) << dialogs->messageTexts().join('\n').toStdString();

    const BandFilter& f = w->filter;
    const BandHeading& h = w->heading;
    EXPECT_FALSE(f.salesFamily);
    EXPECT_FALSE(h.salesFamily);
    struct Read {
        QString filter, heading;
        QLineEdit* box;
    };
    // Holds copies of the strings read, each paired with the box it must come from. As the typed
    // codes all differ, two crossed members show up as a mismatch.
    const std::vector<Read> read = {
        {f.familyFrom, h.familyFrom, w->txtFamiliaInicial},
        {f.familyTo, h.familyTo, w->txtFamiliaFinal},
        {f.itemFrom, h.itemFrom, w->txtProdutoInicial},
        {f.itemTo, h.itemTo, w->txtProdutoFinal},
        {f.procedenceFrom, h.procedenceFrom, w->txtProcedenciaInicial},
        {f.procedenceTo, h.procedenceTo, w->txtProcedenciaFinal},
        {f.applicationFrom, h.applicationFrom, w->txtAplicacaoInicial},
        {f.applicationTo, h.applicationTo, w->txtAplicacaoFinal},
        {f.componentFrom, h.componentFrom, w->txtComponenteInicial},
        {f.componentTo, h.componentTo, w->txtComponenteFinal},
    };
    // Guards the comparisons below: if typing had failed, an empty box would equal an unread
    // member. Only the start is compared, so a box may hold more than was typed.
    for (const Typed& t : typed)
        ASSERT_TRUE(t.box->text().startsWith(t.text)) << t.box->objectName().toStdString();
    for (const Read& r : read) {
        EXPECT_EQ(r.filter, r.box->text()) << r.box->objectName().toStdString();
        EXPECT_EQ(r.heading, r.box->text()) << r.box->objectName().toStdString();
    }
    EXPECT_EQ(f.dateFrom, "20240305");
    EXPECT_EQ(f.dateTo, "");
    EXPECT_EQ(h.dateFrom, "05032024");
    EXPECT_EQ(h.dateTo, "");
    EXPECT_EQ(f.typeFrom, "C");
    EXPECT_EQ(f.typeTo, "P");
    EXPECT_EQ(h.typeFromText, "Valor Cotação");
    EXPECT_EQ(h.typeToText, "Custo Padrão");
    EXPECT_FALSE(f.latestDateOnly);
    EXPECT_EQ(h.currencies, (std::array<bool, 3>{true, true, false}));

    // The blank type range takes every type; the heading shows the lists as they are.
    testsupport::click(w->cmdLimpar);
    // This second query overwrites the filter and heading that f and h refer to, so the checks on
    // the first one have to come before it.
    testsupport::click(w->cmdConsultar);
    // With both lists at position 0 the range runs from a blank, which sorts before the letters,
    // to "Z".
    EXPECT_EQ(w->filter.typeFrom, " ");
    EXPECT_EQ(w->filter.typeTo, "Z");
    EXPECT_EQ(w->heading.typeFromText, w->txtTipoOrcInicial->currentText());
    EXPECT_TRUE(w->filter.salesFamily && w->heading.salesFamily);
}

TEST_F(ParameterBandTest, ConsultarReadsTheOneDateAndTheOneType) {
    auto one = std::make_unique<OneDateWindow>();
    one->show();
    testsupport::typeInto(one->txtProdutoInicial, QStringLiteral("X1"));
    // A leap day, so the date check must accept 29 February for 2024 and store it as 20240229.
    testsupport::typeInto(one->txtInicial, QStringLiteral("29022024"));
    // The single list has its own order: this type is at position 4 here but at position 1 in the
    // range lists. Both read as code "C".
    one->txtTipoOrcInicial->setCurrentIndex(4);  // "Valor Cotação"
    dialogs->clear();
    testsupport::click(one->cmdConsultar);
    // This window keeps no query count, so an empty message list is what shows that nothing was
    // refused.
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(one->filter.itemFrom, one->txtProdutoInicial->text());
    // The upper end was never typed and "Limpar" was not clicked, so this also shows that a new
    // window opens with the end already filled.
    EXPECT_EQ(one->filter.itemTo, QString(16, u'Z'));
    EXPECT_EQ(one->filter.date, "20240229");
    EXPECT_EQ(one->filter.type, "C");
    EXPECT_EQ(one->heading.itemFrom, one->txtProdutoInicial->text());
    EXPECT_EQ(one->heading.dateDigits, "29022024");
    EXPECT_EQ(one->heading.typeText, "Valor Cotação");
    EXPECT_EQ(one->heading.currencies, (std::array<bool, 3>{false, true, false}));
}
