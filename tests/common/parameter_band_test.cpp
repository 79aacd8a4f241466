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

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"
#include "support/test_database.h"
#include "support/window_driver.h"

using common::ItemSearchPair;
using common::ItemSearchTick;
using common::LookupRequest;
using common::Presence;
using platform::MsgAnswer;

namespace {

const QString IndexMessage = QStringLiteral("Índice inicial maior que o final");

// Every part of the band, the component range as two-character price indices.
class BandWindow : public common::ChildWindow, public common::ParameterBand {
  public:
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
        addComponentRange(form, QStringLiteral("Índice"), 2);
        form.row();
        addCurrencyBoxes(form, {true, false, true});
        addLastUpdateBox(form);
        addLatestDateBox(form);
        form.buttons(InquiryButtons);
        form.hint();

        familyFields();
        familyRangeFields(request(QStringLiteral("Famílias")));
        itemFields(txtProcedenciaInicial, Ticks{{ItemSearchPair::RecalculoPV, Presence::Without}});
        procedenceFields(request(QStringLiteral("Procedências")), txtAplicacaoInicial);
        applicationFields(request(QStringLiteral("Aplicações")), txtInicial);
        rangeTests();
        procedenceTest();
        applicationTest();
        dateFields(txtTipoOrcInicial);
        typeRangeFields(txtComponenteInicial);
        componentFields(
            request(QStringLiteral("Índices")), nullptr,
            {QStringLiteral("Índice inicial"), QStringLiteral("Índice final"), IndexMessage});
        componentTest();
        resetTypeRange();
    }

    int queries = 0;

  protected:
    void query(common::ResultTable&) override { ++queries; }
    void resetControls() override { resetTypeRange(); }

  private:
    static Request request(const QString& caption) {
        return [caption] { return std::optional<LookupRequest>(LookupRequest{caption, {}, {}}); };
    }
};

class ParameterBandTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        // The look-ups answer with what they were asked for.
        common::pickers().pickList = [this](QWidget*) -> std::optional<QString> {
            lists << common::ctx().lookupCaption;
            return pick;
        };
        common::pickers().itemSearch =
            [this](QWidget*, const std::vector<ItemSearchTick>& t) -> std::optional<QString> {
            ticks = t;
            return pick;
        };
        w = std::make_unique<BandWindow>();
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override {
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
    w->txtComponenteFinal->setFocus();
    QTest::keyClick(w->txtComponenteFinal, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdFim);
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
        pick = QStringLiteral("%1").arg(++n);
        c.box->setFocus();
        QTest::keyClick(c.box, Qt::Key_F2);
        const std::string name = c.box->objectName().toStdString();
        if (c.list.isEmpty()) {
            EXPECT_TRUE(lists.isEmpty()) << name;
            ASSERT_EQ(ticks.size(), 1u) << name;
            EXPECT_EQ(ticks[0].pair, ItemSearchPair::RecalculoPV) << name;
            EXPECT_EQ(ticks[0].which, Presence::Without) << name;
        } else {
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
        testsupport::click(w->cmdLimpar);
        dialogs->clear();
        // Codes of several lengths: "B" sorts after "AZ" however long the range is.
        testsupport::typeInto(c.from, QStringLiteral("B"));
        testsupport::typeInto(c.to, QStringLiteral("A"));
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        testsupport::click(w->cmdConsultar);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{c.message});
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.from->objectName().toStdString();
    }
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
