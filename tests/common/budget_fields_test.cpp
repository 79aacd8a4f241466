// The budget date and quantity and the options that run the query again, as a user
// meets them in a window that has them: Enter from the date to the quantity and on,
// "Consultar" refusing a blank or impossible date, "Limpar" putting the quantity back
// to 1, and a ticked option querying again only while a result is shown.
#include "common/kit/budget_fields.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/requery.h"
#include "platform/dialogs.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

const QString InvalidDate = QStringLiteral("Data inválida. Corrija e tente novamente.");

class DateQuantityWindow : public common::ChildWindow {
  public:
    DateQuantityWindow() : ChildWindow(QStringLiteral("frmConQvDataQtd"), 0) {
        common::FormBuilder form(this);
        txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
        txtQuantidade = common::AddQuantityBox(form);
        form.row();
        chkDetalhe = form.check(QStringLiteral("chkDetalhe"), QStringLiteral("Detalhe"), true);
        chkOutro = form.check(QStringLiteral("chkOutro"), QStringLiteral("Outro"));
        form.buttons(InquiryButtons);
        form.resultGrid();
        form.hint();
        common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade,
                                            {cmdConsultar, cmdFim});
        common::RequeryOn(*this, {chkDetalhe, chkOutro});
        resultColumns({{QStringLiteral("Linha")}});
    }

    QLineEdit* txtDataOrc;
    QLineEdit* txtQuantidade;
    QCheckBox* chkDetalhe;
    QCheckBox* chkOutro;
    int queries = 0;
    bool empty = false;  // the query finds nothing

  protected:
    void query(common::ResultTable& table) override {
        ++queries;
        if (!empty) table.append(common::ResultRow{{QStringLiteral("%1").arg(queries)}});
    }
};

class BudgetFieldsTest : public testsupport::DatabaseTest {
  protected:
    void TearDown() override {
        w.reset();
        DatabaseTest::TearDown();
    }
    // The window shown and in front, as the user finds it.
    void SetUp() override {
        DatabaseTest::SetUp();
        w = std::make_unique<DateQuantityWindow>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    }

    std::unique_ptr<DateQuantityWindow> w;
};

}  // namespace

TEST_F(BudgetFieldsTest, TheQuantityStandsRightAlignedAtOneAndComesBackToOneOnLimpar) {
    EXPECT_EQ(w->txtQuantidade->text(), "1");
    EXPECT_EQ(w->txtQuantidade->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // As long as the widest quantity the box is filled with: NUMERIC(15,3).
    EXPECT_EQ(w->txtQuantidade->maxLength(), QStringLiteral("-999.999.999.999,999").size());
    testsupport::typeInto(w->txtQuantidade, QStringLiteral("2,5"));
    EXPECT_NE(w->txtQuantidade->text(), "1");
    testsupport::click(w->cmdLimpar);
    EXPECT_EQ(w->txtQuantidade->text(), "1");
}

TEST_F(BudgetFieldsTest, EnterGoesFromTheDateToTheQuantityAndOnToConsultar) {
    testsupport::typeInto(w->txtDataOrc, QStringLiteral("15032024"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    QTest::keyClick(w->txtQuantidade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdConsultar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(BudgetFieldsTest, ConsultarRefusesABlankOrImpossibleDate) {
    struct Case {
        const char* typed;
        bool refused;
    };
    // 29/02 of a leap year and of a year that is not one; the last day of a month.
    const std::vector<Case> cases = {{"", true},
                                     {"31022024", true},
                                     {"29022023", true},
                                     {"29022024", false},
                                     {"31122024", false}};
    for (const Case& c : cases) {
        testsupport::click(w->cmdLimpar);
        dialogs->clear();
        const int before = w->queries;
        w->txtDataOrc->setText(QString::fromUtf8(c.typed));
        if (c.refused) dialogs->expectMessage(platform::MsgAnswer::Ok, InvalidDate);
        testsupport::click(w->cmdConsultar);
        if (c.refused) {
            EXPECT_EQ(dialogs->messageTexts(), QStringList{InvalidDate}) << c.typed;
            EXPECT_EQ(QApplication::focusWidget(), w->txtDataOrc) << c.typed;
            EXPECT_EQ(w->queries, before) << c.typed;
        } else {
            EXPECT_TRUE(dialogs->messages().empty()) << c.typed;
            EXPECT_EQ(w->queries, before + 1) << c.typed;
        }
    }
}

TEST_F(BudgetFieldsTest, AnOptionQueriesAgainOnlyWhileAResultIsShown) {
    // No result yet: a click or Enter on an option only changes it.
    testsupport::tick(w->chkOutro);
    testsupport::enterOn(w->chkDetalhe);
    EXPECT_EQ(w->queries, 0);
    w->txtDataOrc->setText(QStringLiteral("01012024"));
    testsupport::click(w->cmdConsultar);
    ASSERT_EQ(w->queries, 1);
    ASSERT_TRUE(w->cmdImprimir->isEnabled());
    testsupport::tick(w->chkOutro);
    EXPECT_EQ(w->queries, 2);
    testsupport::enterOn(w->chkDetalhe);
    EXPECT_EQ(w->queries, 3);
    // A query that found nothing leaves "Imprimir" off: the options stop querying.
    w->empty = true;
    testsupport::tick(w->chkDetalhe);
    EXPECT_EQ(w->queries, 4);
    EXPECT_FALSE(w->cmdImprimir->isEnabled());
    testsupport::tick(w->chkOutro);
    testsupport::enterOn(w->chkDetalhe);
    EXPECT_EQ(w->queries, 4);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}
