// The budget quantities per application as a user works with them: the application,
// item and revision typed and confirmed with Enter, the quantity typed, the buttons
// clicked, the copy dialog filled; then what the windows show, the messages they gave
// and what the database holds.
#include "budget_tables/application_budget_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "budget_fixture.h"
#include "budget_tables/application_budget_copy_window.h"
#include "budget_tables/budget_records.h"
#include "common/kit/child_window.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "support/window_driver.h"

using namespace budget_tables;
using common::padTo;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::typeInto;

namespace {

// One text for include, delete and copy, which all refuse in the same words when another user
// holds the application.
const QString kInUse = QStringLiteral("Aplicação em uso, tente mais tarde");

// The budget company with applications: APL-OK (open, budgets permitted, party
// C 00012), APL-NOPERM (budgets not permitted for the unit), APL-OUTRA (kept by
// another unit only), APL-FECHADA (closed on 31/01/2024) and APL-FECH0 (closed
// without a date).
class ApplicationBudgetWindowTest : public budgettest::BudgetFixture {
  protected:
    // The session for windows is prepared here, before a test calls open(). The applications are
    // the same as in the tests of the store, so both levels are checked against the same cases.
    void SetUp() override {
        BudgetFixture::SetUp();
        windowSession();
        insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV"},
               {"C", "00012", "Ventura Comércio de Ventiladores S.A.", "VENTURA"});
        application("APL-OK", "N", "        ", "S", budgettest::kUnit);
        application("APL-NOPERM", "N", "        ", "N", budgettest::kUnit);
        application("APL-OUTRA", "N", "        ", "S", QStringLiteral("02      "));
        application("APL-FECHADA", "S", "20240131", "S", budgettest::kUnit);
        application("APL-FECH0", "S", "00000000", "S", budgettest::kUnit);
    }
    // The order matters: the window goes first, while the database it uses still exists. The
    // pickers are reset because a test's replacements capture its local variables by reference and
    // would be left pointing at dead ones.
    void TearDown() override {
        w.reset();
        common::resetPickers();
        BudgetFixture::TearDown();
    }

    // The lines as "application|item|rev|updated|quantity|[type]|budget date", the date
    // of today as "today".
    QStringList lines() {
        // Company and unit are not read, since the tests of this class store lines for a single
        // company. Application, item and revision are then enough to fix the order.
        const auto r = db().read(QStringLiteral(
            "SELECT AORPR_APLICACAO, AORPR_COD_PRODUTO, AORPR_REV_PRODUTO, AORPR_DT_ULT_ATUAL, "
            "AORPR_QTD_ORCADA, AORPR_TIPO, AORPR_DT_ORCAMENTO FROM ORCAORPR ORDER BY 1, 2, 3"));
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) {
            // Writes made through the window carry the current date, which no fixed expectation
            // could name; seeded dates pass through unchanged.
            const QString updated = r.value(i, 3).toString() == TodayText()
                                        ? QStringLiteral("today")
                                        : r.value(i, 3).toString();
            out << QStringList{r.value(i, 0).toString().trimmed(),
                               r.value(i, 1).toString().trimmed(),
                               r.value(i, 2).toString().trimmed(),
                               updated,
                               QString::number(r.value(i, 4).toDouble(), 'f', 3),
                               u'[' + r.value(i, 5).toString() + u']',
                               r.value(i, 6).toString()}
                       .join(u'|');
        }
        return out;
    }

    // Qt reports a focus widget only in an active window, so the window is shown and activated
    // before the focus is set. The starting point is the application box, whose confirmation opens
    // the way to the other fields.
    void open() {
        w = std::make_unique<frmMovQvTOrcApl>();
        w->resize(1000, 700);
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtAplicacao->setFocus();
    }
    // Application, item and revision confirmed one after the other.
    void typeKey(const QString& app, const QString& item, const QString& revision) {
        typeInto(w->txtAplicacao, app);
        typeInto(w->txtCodigoItem, item);
        typeInto(w->txtRevisao, revision);
    }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // Lists the enabled buttons in a fixed order, so one comparison covers those that are on and
    // those that are off. A key without a line gives cmdIncluir alone; a stored line gives the
    // other three.
    QStringList recordButtonsOn() const {
        QStringList on;
        for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir, w->cmdCopia})
            if (b->isEnabled()) on << b->objectName();
        return on;
    }
    // The browse grid's shown columns, one line per row.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 6); }
    // Looks for the dialog among the visible top-level windows. The result is null when it did not
    // open, hence the ASSERT_NE before its first use.
    frmMovQvTOrcAplC* copyDialog() const {
        return testsupport::visibleTopLevel<frmMovQvTOrcAplC>();
    }

    // Null until open() is called. The fixture owns the window and destroys it in TearDown.
    std::unique_ptr<frmMovQvTOrcApl> w;
};

// ----- Opening and the keys

TEST_F(ApplicationBudgetWindowTest, OpensWithItsCaptionAndTheRecordButtonsOff) {
    open();
    EXPECT_TRUE(
        w->caption().startsWith(QStringLiteral("Orçamento por Aplicação - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    // Before a key is confirmed there is neither a line to include nor one to alter, so no record
    // button is available.
    EXPECT_TRUE(recordButtonsOn().isEmpty());
    EXPECT_EQ(w->cmdCopia->text(), QStringLiteral("&Copiar"));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("0"));
    // The hint belongs to the box that has the focus, which open() gave to the application.
    EXPECT_EQ(label("lblComentário"),
              QStringLiteral("Informe o código da Aplicação. F2 - Consulta Aplicações, F3 - "
                             "Consulta Aplicação com orçamento"));
    EXPECT_TRUE(dialogs->messages().empty());
}

TEST_F(ApplicationBudgetWindowTest, TheApplicationCheckRefusesWhatCannotBeBudgeted) {
    struct Case {
        const char* typed;
        const char* message;
        const char* description;  // what lblDescAplicação shows afterwards
    };
    const Case cases[] = {
        {"", "Aplicação inválida, Aplicação não pode ser brancos", ""},
        {"APL-NADA", "Aplicação não cadastrada ou sem permissão. Verifique e corrija", ""},
        {"APL-NOPERM", "Aplicação não cadastrada ou sem permissão. Verifique e corrija", ""},
        {"APL-OUTRA", "Aplicação não cadastrada ou sem permissão. Verifique e corrija", ""},
        {"APL-FECHADA",
         "Aplicação já encerrada, data de encerramento 31/01/2024. Verifique e corrija",
         "Aplicação APL-FECHADA"},
        {"APL-FECH0", "Aplicação já encerrada, mas sem data de encerramento. Verifique e corrija",
         "Aplicação APL-FECH0"},
    };
    // The same window serves all the cases, so each one also checks that the description left by
    // the case before it is cleared or replaced.
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        // The answer has to be queued before typing: the message opens while typeInto is still
        // running and would otherwise have no reply waiting.
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(w->txtAplicacao, QString::fromUtf8(c.typed));
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
        // After a refusal the focus stays on the application, so the user can correct it at once.
        EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacao);
        EXPECT_EQ(label("lblDescAplicação"), QString::fromUtf8(c.description));
        // The party stays empty even for the closed applications, whose description is shown.
        EXPECT_EQ(w->txtCodigoEmpresa->text(), QString());
    }
    dialogs->clear();
    // The window has just refused six entries; a valid one must still be accepted and must fill
    // all the fields.
    typeInto(w->txtAplicacao, "APL-OK");
    EXPECT_TRUE(dialogs->messages().empty());
    // The box shows the code as the check returned it, filled with blanks up to 15 characters, and
    // no longer as it was typed.
    EXPECT_EQ(w->txtAplicacao->text(), padTo("APL-OK", 15));
    EXPECT_EQ(label("lblDescAplicação"), QStringLiteral("Aplicação APL-OK"));
    EXPECT_EQ(w->txtTipoEmpresa->text(), QStringLiteral("C"));
    EXPECT_EQ(w->txtCodigoEmpresa->text(), QStringLiteral("00012"));
    EXPECT_TRUE(label("lblNomeEmpresa").startsWith(QStringLiteral("Ventura Comércio")));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
}

TEST_F(ApplicationBudgetWindowTest, ItemRevisionAndQuantityChecks) {
    open();
    typeInto(w->txtAplicacao, "APL-OK");
    typeInto(w->txtCodigoItem, "ITEM-A");
    // The released revision and the economic batch are offered.
    EXPECT_EQ(w->txtRevisao->text(), QStringLiteral("02"));
    // The batch is offered without decimals, as 500, while a quantity read from a stored line
    // shows three, as in 120,000.
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("500"));
    EXPECT_EQ(label("lblDescrição"), QStringLiteral("Produto A"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevisao);
    // Enter alone accepts the offered revision. No line exists for ITEM-A 02, so only the include
    // becomes available and the quantity is next.
    QTest::keyClick(w->txtRevisao, Qt::Key_Return);
    EXPECT_EQ(recordButtonsOn(), QStringList({"cmdIncluir"}));
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);

    struct Case {
        // Tells which box receives the text; "item" and "revision" are named, and anything else
        // means the quantity.
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"item", "", "Código de item inválido, não pode estar em branco."},
        {"item", "ITEM-C",
         "Código de item não cadastrado ou não possui informações de estoque, verifique e "
         "corrija"},
        {"revision", "09", "Revisão para o Código de Item não cadastrada, verifique e corrija"},
        {"quantity", "0", "Quantidade inválida. Verifique e corrija"},
        {"quantity", "-5", "Quantidade inválida. Verifique e corrija"},
        {"quantity", "abc", "Quantidade inválida. Verifique e corrija"},
        {"quantity", "100000000", "Quantidade excede a permitida. Verifique e corrija"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The keys name no stored line: typed again, they ask nothing.
        typeInto(w->txtCodigoItem, "ITEM-A");
        // Checks that the message expected by the case before was really shown, before clear()
        // forgets it.
        EXPECT_TRUE(dialogs->allAnswered());
        dialogs->clear();
        QLineEdit* box = QString::fromUtf8(c.field) == "item"       ? w->txtCodigoItem
                         : QString::fromUtf8(c.field) == "revision" ? w->txtRevisao
                                                                    : w->txtQuantidade;
        // The quantity belongs to a confirmed key, so the revision is typed first. ITEM-A 01 has
        // no line either, which keeps the case to the quantity alone.
        if (box == w->txtQuantidade) typeInto(w->txtRevisao, "01");
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(box, QString::fromUtf8(c.typed));
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        // The refused box keeps the focus, so a wrong value cannot be passed over on the way to
        // the next field.
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    dialogs->clear();
    // The decimal separator is the comma. The largest accepted quantity is regrouped for display,
    // and the focus moves to the include button because the key has no line yet.
    typeInto(w->txtQuantidade, "99999999,999");
    EXPECT_TRUE(dialogs->messages().empty());
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("99.999.999,999"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    // Typing and confirming values writes nothing; only the buttons do.
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ApplicationBudgetWindowTest, LookUpsOfferApplicationsItemsAndRevisions) {
    // One line for revision 02 makes the two revision lists differ: 01 comes first among all of
    // them, and 02 is the only one with a line.
    line("APL-OK", "ITEM-A", "02", 1);
    // The pick list answers with the first code its statement reads.
    QStringList captions;
    // Stands in for the user at the pick list. It runs the statement and parameters the window
    // left in the shared context, so an invalid statement fails here, and it answers with the
    // first column of the first row, or with nothing when there are no rows.
    common::pickers().pickList = [&](QWidget*) -> std::optional<QString> {
        captions << common::ctx().lookupCaption;
        const auto rows = db().read(common::ctx().lookupSql, common::ctx().lookupParams);
        if (rows.isEmpty()) return std::nullopt;
        return rows.value(0, 0).toString();
    };
    int applicationLists = 0;
    // Answers with a closed application on purpose: the warning that follows shows that a picked
    // code goes through the same check as a typed one.
    common::pickers().applicationList = [&](QWidget*) -> std::optional<QString> {
        ++applicationLists;
        return QStringLiteral("APL-FECHADA");
    };
    std::vector<common::ItemSearchTick> ticks;
    // Keeps the ticks the window passes to the item search, so the test can look at them after the
    // call.
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>& t) {
        ticks = t;
        return std::optional<QString>(QStringLiteral("ITEM-A"));
    };
    open();
    // F2: every application; the pick is confirmed as typed.
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Aplicação já encerrada"));
    // The expected text is only the start of the message, so the date in it need not be repeated.
    QTest::keyClick(w->txtAplicacao, Qt::Key_F2);
    EXPECT_EQ(applicationLists, 1);
    EXPECT_EQ(dialogs->messages().size(), 1u);
    // F3: the applications with lines.
    QTest::keyClick(w->txtAplicacao, Qt::Key_F3);
    // APL-OK is the only application with a line, so it is the first row of the list. It passes
    // the check and the focus moves on to the item.
    EXPECT_EQ(w->txtAplicacao->text().trimmed(), QStringLiteral("APL-OK"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    QTest::keyClick(w->txtCodigoItem, Qt::Key_F2);
    EXPECT_EQ(ticks.size(), 2u);
    for (const auto& t : ticks) EXPECT_EQ(t.pair, common::ItemSearchPair::OrcamentoApl);
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevisao);
    // F2: the item's revisions; F3: only those with a line.
    QTest::keyClick(w->txtRevisao, Qt::Key_F2);
    // 01 is the first of the item's revisions, and it has no budget line.
    EXPECT_EQ(w->txtRevisao->text(), QStringLiteral("01"));
    // Confirming 01 moved the focus away from the revision, so it is put back before the next key
    // is sent.
    w->txtRevisao->setFocus();
    QTest::keyClick(w->txtRevisao, Qt::Key_F3);
    EXPECT_EQ(w->txtRevisao->text(), QStringLiteral("02"));
    // The revision picked with F3 has a stored line, which switches the window from including to
    // altering, deleting and copying.
    EXPECT_EQ(recordButtonsOn(), QStringList({"cmdAlterar", "cmdExcluir", "cmdCopia"}));
    // Three entries, from the one application list with lines and the two revision lists. The full
    // application list and the item search have pickers of their own and add no caption.
    EXPECT_EQ(captions, QStringList({"Selecione uma Aplicação", "Selecione uma revisão para o item",
                                     "Selecione uma revisão para o item"}));
}

// ----- Writes

// Stored quantities as wide as AORPR_QTD_ORCADA (15,3) holds, negative and positive,
// show whole with their sign, and stay the same number, whole, once Tab leaves the box;
// a line saved with one of them untouched keeps it.
TEST_F(ApplicationBudgetWindowTest, TheWidestStoredQuantitiesShowWholeWithTheirSign) {
    // Twelve digits before the decimal point and three after it fill the column. Both values lie
    // outside what the window accepts when typed, so they are put straight into the table.
    line("APL-OK", "ITEM-A", "01", -999999999999.0);
    line("APL-OK", "ITEM-B", "01", 1234567890.123);
    const struct {
        const char* item;
        const char* shown;
        double value;
    } cases[] = {{"ITEM-A", "-999.999.999.999,000", -999999999999.0},
                 {"ITEM-B", "1.234.567.890,123", 1234567890.123}};
    open();
    // The test is about what the box shows and what is stored, so messages that appear on the way
    // are simply accepted.
    dialogs->acceptAllMessages();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        typeKey("APL-OK", QString::fromLatin1(c.item), "01");
        EXPECT_EQ(w->txtQuantidade->text(), QString::fromLatin1(c.shown));
        // A number cut at the edge of the box could lose its sign or its first digits and be read
        // as another one.
        EXPECT_FALSE(testsupport::cutBox(w->txtQuantidade)) << w->txtQuantidade->width() << " px";
        w->txtQuantidade->setFocus();
        // Leaving the box reformats and checks its text, which is where a wide number could be
        // shortened or altered.
        QTest::keyClick(w->txtQuantidade, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), w->txtQuantidade);
        // Compared exactly and not within a tolerance, because a single lost digit is what this
        // looks for.
        EXPECT_EQ(common::ReadTypedNumber(w->txtQuantidade->text()), c.value)
            << w->txtQuantidade->text().toStdString();
        EXPECT_FALSE(testsupport::cutBox(w->txtQuantidade)) << w->txtQuantidade->width() << " px";
        const QStringList before = lines();
        // The button may be off for a quantity outside the limits. Either way the stored text must
        // stay the same, including the date, since the quantity was not changed.
        if (w->cmdAlterar->isEnabled()) click(w->cmdAlterar);
        EXPECT_EQ(lines(), before);
    }
}

TEST_F(ApplicationBudgetWindowTest, IncludeAlterAndDeleteOneLine) {
    open();
    // No line exists for the key yet, so cmdIncluir is the button that comes on.
    typeKey("APL-OK", "ITEM-A", "01");
    typeInto(w->txtQuantidade, "120");
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(lines(), QStringList({"APL-OK|ITEM-A|01|today|120.000|[ ]|00000000"}));
    // The application stays and the focus returns to the item, ready for the next line of the same
    // application.
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    EXPECT_EQ(w->txtAplicacao->text().trimmed(), QStringLiteral("APL-OK"));
    // Written, the line is writable at once.
    EXPECT_EQ(recordButtonsOn(), QStringList({"cmdAlterar", "cmdExcluir", "cmdCopia"}));
    // The grid is read again after the write and shows the new line without the application being
    // confirmed once more.
    EXPECT_EQ(browse(),
              QStringList({"APL-OK|ITEM-A|01|120,000|Produto A|" + ShownDate(TodayText())}));
    EXPECT_TRUE(lockRows().isEmpty());

    // An alteration that keeps the quantity keeps the date; another one sets it.
    db().execute(QStringLiteral("UPDATE ORCAORPR SET AORPR_DT_ULT_ATUAL = '20200101'"));
    // Typing the key again reads the stored line, so the window works from the date just set back
    // in the table.
    typeKey("APL-OK", "ITEM-A", "01");
    EXPECT_EQ(recordButtonsOn(), QStringList({"cmdAlterar", "cmdExcluir", "cmdCopia"}));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("120,000"));
    // Confirming an unchanged quantity leads to the alter button, as the line already exists.
    QTest::keyClick(w->txtQuantidade, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAlterar);
    click(w->cmdAlterar);
    EXPECT_EQ(lines(), QStringList({"APL-OK|ITEM-A|01|20200101|120.000|[ ]|00000000"}));
    typeKey("APL-OK", "ITEM-A", "01");
    // 7,5 typed with a comma is stored as 7.500. The changed quantity renews the date that the
    // alteration before it had left alone.
    typeInto(w->txtQuantidade, "7,5");
    click(w->cmdAlterar);
    EXPECT_EQ(lines(), QStringList({"APL-OK|ITEM-A|01|today|7.500|[ ]|00000000"}));

    // Deleting asks nothing.
    typeKey("APL-OK", "ITEM-A", "01");
    click(w->cmdExcluir);
    EXPECT_TRUE(lines().isEmpty());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    // With no lines left the grid still shows one empty row, whose six blank columns join to five
    // bars.
    EXPECT_EQ(browse(), QStringList({"|||||"}));
}

TEST_F(ApplicationBudgetWindowTest, AnApplicationInUseIsRefusedAndNothingWritten) {
    line("APL-OK", "ITEM-A", "01", 10);
    // The lock is on the application, so it also stops an include under revision 02, for which no
    // line exists.
    lockedElsewhere("ORCAORPR", "APL-OK", "ERPQVORCAPC");
    open();
    typeKey("APL-OK", "ITEM-A", "02");
    typeInto(w->txtQuantidade, "3");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // An application in use is only a notice without an icon, unlike the failed checks, which show
    // a warning.
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
    // The quantity the refused write kept typed is let go as another line is shown.
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Outro registro"));
    // The typed 3 was never saved, so moving to another line asks first; the Yes queued above
    // gives it up and loads revision 01.
    typeKey("APL-OK", "ITEM-A", "01");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    // Deleting needs the same lock, so it is refused as the include was.
    click(w->cmdExcluir);
    EXPECT_EQ(lines(), QStringList({"APL-OK|ITEM-A|01|20200101|10.000|[ ]|00000000"}));
    // The holder's lock row survives both refusals.
    EXPECT_EQ(lockRows(), QStringList({"ORCAORPR|APL-OK|JOAO|ERPQVORCAPC"}));
}

// ----- Browse grid, navigation and Limpar

TEST_F(ApplicationBudgetWindowTest, TheBrowseGridShowsInactiveItemsInRedAndADoubleClickLoads) {
    // Different quantities and dates make the rows easy to tell apart; the third line belongs to
    // another application and is seen only once all of them are asked for.
    line("APL-OK", "ITEM-A", "01", 10, "20240105");
    line("APL-OK", "ITEM-B", "01", 2.5, "20240106");
    line("APL-FECHADA", "ITEM-A", "02", 4);
    open();
    typeInto(w->txtAplicacao, "APL-OK");
    // Confirming the application is enough to fill the grid with its lines.
    EXPECT_EQ(browse(), QStringList({"APL-OK|ITEM-A|01|10,000|Produto A|05/01/2024",
                                     "APL-OK|ITEM-B|01|2,500|Produto B|06/01/2024"}));
    platform::Grid* grid = w->grdconsulta;
    // The inactive item's code and description in red, and nothing else.
    for (int c = 0; c < 6; ++c) {
        // Row 0 holds the captions, so ITEM-A is row 1 and the inactive ITEM-B is row 2. The
        // comparison demands red in columns 1 and 4 and also its absence in the other four.
        EXPECT_EQ(grid->cellForeColor(2, c) == QColor(0xFF, 0, 0), c == 1 || c == 4) << c;
        EXPECT_NE(grid->cellForeColor(1, c), QColor(0xFF, 0, 0)) << c;
    }
    click(w->cmdTodos);
    EXPECT_EQ(browse().size(), 3);

    // Narrows the grid to APL-OK again. With all applications listed, APL-FECHADA would come first
    // and row 2 would be ITEM-A instead of ITEM-B.
    typeInto(w->txtAplicacao, "APL-OK");
    const QRect second = grid->visualRect(grid->model()->index(2, 0));
    // A single click comes before the double click, as with a real mouse, so selecting the row
    // must not get in the way of loading it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->txtCodigoItem->text().trimmed(), QStringLiteral("ITEM-B"));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,500"));
    EXPECT_EQ(label("lblStatusInativo"), QStringLiteral("Item Inativo"));
    EXPECT_EQ(recordButtonsOn(), QStringList({"cmdAlterar", "cmdExcluir", "cmdCopia"}));
    // The double click fills the whole key, so the focus goes straight to the quantity.
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A browse grid too small for every line reads the lines it can show and one more.
TEST_F(ApplicationBudgetWindowTest, ABrowseGridThatCannotHoldEveryLineReadsOnlyWhatItShows) {
    line("APL-OK", "ITEM-A", "01", 10, "20240105");
    line("APL-OK", "ITEM-B", "01", 2.5, "20240106");
    line("APL-FECHADA", "ITEM-A", "02", 4);
    open();
    typeInto(w->txtAplicacao, "APL-OK");
    click(w->cmdTodos);
    // The complete list, read with the normal capacity, is the reference the shortened ones are
    // compared with.
    const QStringList all = browse();
    ASSERT_EQ(all.size(), 3);
    const int columns = w->grdconsulta->cols();
    for (const int fit : {1, 2}) {
        SCOPED_TRACE(fit);
        // The normal capacity is restored before the application is typed, so that this smaller
        // browse runs unrestricted and cannot give the capacity message itself.
        w->grdconsulta->setCapacity(common::DefaultResultCapacity);
        typeInto(w->txtAplicacao, "APL-OK");
        // Capacity counts cells, and the header row uses some of them: (1 + 2) * columns leaves
        // room for exactly two lines.
        w->grdconsulta->setCapacity((1 + fit) * columns);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, common::BrowseCapacityMessage);
        // The trace covers the click alone, so the statements sent while typing are not counted.
        platform::testHooks::traceStatements(db(), true);
        click(w->cmdTodos);
        // Keeps only the browse statement, recognised by the tables it reads.
        const QStringList sent = platform::testHooks::statementTrace(db()).filter(
            QStringLiteral("FROM ORCAORPR, ENGAITCD"));
        platform::testHooks::traceStatements(db(), false);
        // The grid keeps the first lines in the usual order, and the message tells the user that
        // the list is incomplete.
        EXPECT_EQ(browse(), all.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::BrowseCapacityMessage});
        // One statement and no more: the lines are not counted beforehand, and the limit passed as
        // a parameter keeps the database from sending them all.
        ASSERT_EQ(sent.size(), 1);
        EXPECT_TRUE(sent[0].trimmed().endsWith(QStringLiteral("LIMIT ?"))) << sent[0].toStdString();
    }
}

// The hidden sort keys are plain numbers, sorted as such whatever the regional setting.
TEST_F(ApplicationBudgetWindowTest, EveryNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    // The quantities are chosen so that text and value disagree: as text 1,500 is followed by
    // 1.234,500 and then 999,000, while by value 999 comes before 1234.5.
    line("APL-OK", "ITEM-A", "01", 999, "20240315");
    line("APL-OK", "ITEM-A", "02", 1.5, "20221201");
    line("APL-OK", "ITEM-B", "01", 1234.5, "20231201");
    open();
    typeInto(w->txtAplicacao, "APL-OK");
    ASSERT_EQ(browse().size(), 3);
    const struct {
        int column;
        QStringList ascending;  // item and revision
    } cases[] = {
        {3, {"ITEM-A 02", "ITEM-A 01", "ITEM-B 01"}},  // Quantidade
        {5, {"ITEM-A 02", "ITEM-B 01", "ITEM-A 01"}},  // last update
    };
    // The decimal comma or point depends on the regional setting, so a sort that read its keys by
    // that setting would fail in some rounds of this loop.
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                (regional.name() + QStringLiteral(" column %1").arg(c.column)).toStdString());
            // Returns the item and revision of the rows after sorting, which identify the three
            // lines whatever the format of the sorted column.
            const QStringList got =
                testsupport::sortedBy(w->grdconsulta, c.column, {1, 2}, regional);
            // Clicks on a header alternate the direction, so the order is accepted forwards or
            // backwards; only a mixed order fails.
            EXPECT_TRUE(testsupport::inOrderEitherWay(got, c.ascending))
                << got.join(u' ').toStdString();
        }
    }
}

TEST_F(ApplicationBudgetWindowTest, NavigationStepsThroughTheLinesAndWraps) {
    line("APL-OK", "ITEM-A", "01", 1);
    line("APL-OK", "ITEM-A", "02", 2);
    line("APL-OK", "ITEM-B", "01", 3);
    open();
    // Starts on the middle line, so the first step forward is an ordinary one and the second
    // already has to wrap.
    typeKey("APL-OK", "ITEM-A", "02");
    const struct {
        bool next;
        const char* item;
        const char* revision;
        const char* quantity;
    } steps[] = {
        {true, "ITEM-B", "01", "3,000"},
        {true, "ITEM-A", "01", "1,000"},   // past the last: the first
        {false, "ITEM-B", "01", "3,000"},  // before the first: the last
    };
    for (const auto& s : steps) {
        // Steps build on each other: the window goes on from the line reached before, not from the
        // key typed at the start.
        click(s.next ? w->cmdProximo : w->cmdAnterior);
        EXPECT_EQ(QStringList({w->txtCodigoItem->text().trimmed(), w->txtRevisao->text(),
                               w->txtQuantidade->text()}),
                  QStringList({s.item, s.revision, s.quantity}));
        EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
        // A line reached by navigation is loaded in full and can be altered, deleted or copied
        // without confirming its key.
        EXPECT_EQ(recordButtonsOn(), QStringList({"cmdAlterar", "cmdExcluir", "cmdCopia"}));
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();

    click(w->cmdLimpar);
    // Clearing leaves the quantity empty, whereas a newly opened window shows 0 there.
    for (QLineEdit* box : {w->txtAplicacao, w->txtCodigoItem, w->txtRevisao, w->txtQuantidade})
        EXPECT_EQ(box->text(), QString()) << box->objectName().toStdString();
    EXPECT_EQ(label("lblDescrição"), QString());
    EXPECT_EQ(label("lblDescAplicação"), QString());
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacao);
}

// ----- The copy dialog

TEST_F(ApplicationBudgetWindowTest, TheCopyFillsRevisionsWithoutALineAndKeepsTheOthers) {
    // Both lines carry an old date, so one overwritten by the copy would be recognised by "today"
    // as well as by its quantity.
    line("APL-OK", "ITEM-A", "02", 40, "20200101");
    line("APL-OK", "ITEM-B", "01", 9, "20200101");
    open();
    // The copy starts from a stored line, so the key must be confirmed before its button is
    // available.
    typeKey("APL-OK", "ITEM-A", "02");
    click(w->cmdCopia);
    frmMovQvTOrcAplC* dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    // The main window is disabled while the dialog is open, so the source line cannot be changed
    // from there in the meantime.
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar Informações de orçamento"));
    EXPECT_EQ(dialog->txtAplicacao->text().trimmed(), QStringLiteral("APL-OK"));
    EXPECT_TRUE(dialog->txtAplicacao->isReadOnly());
    EXPECT_EQ(dialog->txtCodigoItem->text().trimmed(), QStringLiteral("ITEM-A"));
    EXPECT_EQ(dialog->txtQuantidade->text(), QStringLiteral("40,000"));
    EXPECT_EQ(dialog->lblDescricao->text(), QStringLiteral("Produto A"));
    dialog->activateWindow();
    // Waits until the window system has activated the dialog; the focus checks below depend on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    const struct {
        const char* itemFrom;
        const char* itemTo;
        const char* revFrom;
        const char* revTo;
        const char* message;
    } refused[] = {
        {"ITEM-B", "ITEM-A", "", "ZZ",
         "O Código do item inicial deverá ser menor ou igual a final. Verifique e corrija."},
        {"ITEM-A", "ITEM-A", "02", "01",
         "O Código da revisão inicial deverá ser menor ou igual a final. Verifique e corrija."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        // The ranges are set directly in the boxes without being confirmed, so it is the button
        // that must check them.
        dialog->txtCodigoItemInicial->setText(QString::fromUtf8(c.itemFrom));
        dialog->txtCodigoItemFinal->setText(QString::fromUtf8(c.itemTo));
        dialog->txtRevisaoInicial->setText(QString::fromUtf8(c.revFrom));
        dialog->txtRevisaoFinal->setText(QString::fromUtf8(c.revTo));
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(dialog->cmdIncluir);
        ASSERT_EQ(dialogs->messages().size(), 1u);
        // Still the two seeded lines: a refused range is stopped before anything is written.
        EXPECT_EQ(lines().size(), 2);
    }

    // Item A, every revision: revision 01 receives the quantity, 02 (the source) stays.
    dialogs->clear();
    dialog->txtCodigoItemInicial->setText("ITEM-A");
    dialog->txtCodigoItemFinal->setText("ITEM-A");
    dialog->txtRevisaoInicial->clear();
    dialog->txtRevisaoFinal->setText("ZZ");
    click(dialog->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // After a successful copy the focus moves to the button that closes the dialog.
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);
    // Then every item: ITEM-B keeps its line, ITEM-C (not kept by the company) gets one.
    click(dialog->cmdLimpar);
    // Clearing puts the widest range back in the boxes, so the next click copies to all items
    // without anything being typed.
    EXPECT_EQ(dialog->txtCodigoItemFinal->text(), QStringLiteral("ZZZZZZZZZZZZZZZZ"));
    click(dialog->cmdIncluir);
    // The two copies add up here: ITEM-A 01 came from the first and ITEM-C 01 from the second,
    // both with the source's 40. ITEM-A 02 and ITEM-B 01 keep their old dates, so neither copy
    // touched them.
    EXPECT_EQ(lines(), QStringList({"APL-OK|ITEM-A|01|today|40.000|[ ]|00000000",
                                    "APL-OK|ITEM-A|02|20200101|40.000|[ ]|00000000",
                                    "APL-OK|ITEM-B|01|20200101|9.000|[ ]|00000000",
                                    "APL-OK|ITEM-C|01|today|40.000|[ ]|00000000"}));
    EXPECT_TRUE(lockRows().isEmpty());

    // The application in use: nothing copied.
    dialogs->clear();
    // Leaves only the source, so the copy would again have revisions to fill. The count of one
    // afterwards therefore comes from the lock and not from a lack of targets.
    db().execute(QStringLiteral("DELETE FROM ORCAORPR WHERE AORPR_REV_PRODUTO = '01'"));
    lockedElsewhere("ORCAORPR", "APL-OK", "ERPQVORCAP");
    dialogs->expectMessage(MsgAnswer::Ok, kInUse);
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::None);
    EXPECT_EQ(lines().size(), 1);

    click(dialog->cmdFim);
    // Qt handles a postponed deletion in the event loop, which does not run between these two
    // lines. Sending it here lets the closed dialog finish before the main window is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
}

TEST_F(ApplicationBudgetWindowTest, ACopyOfALineDeletedMeanwhileSaysSoAndWritesNothing) {
    line("APL-OK", "ITEM-A", "02", 40);
    open();
    typeKey("APL-OK", "ITEM-A", "02");
    click(w->cmdCopia);
    frmMovQvTOrcAplC* dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->activateWindow();
    // Moving the focus changes the hint only in an active window, so the loop below has to wait
    // for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    const std::pair<QWidget*, const char*> hints[] = {
        {dialog->txtCodigoItemInicial,
         "Informe código de item inicial para a copia. F2 - Consulta códigos de itens."},
        {dialog->txtRevisaoFinal,
         "Informe a revisão final para a copia. F2 - Consulta códigos de revisão cadastrados."},
        {dialog->cmdIncluir, "Copiar informações."},
        {dialog->cmdFim, "Terminar a execução do programa"},
    };
    // Takes in boxes and buttons alike: the hint follows whatever control has the focus.
    for (const auto& [control, hint] : hints) {
        control->setFocus();
        EXPECT_EQ(dialog->hintLabel()->text(), QString::fromUtf8(hint));
    }
    // Deletes the line behind the open dialog, which still shows it. The copy must read the source
    // again instead of relying on what is on the screen.
    db().execute(QStringLiteral("DELETE FROM ORCAORPR"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("Não existe informação de orçamento para "
                                                         "registro selecionado."));
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // A missing source is a warning, whereas an application in use is shown without an icon.
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(lines().isEmpty());
    // The refusal must not leave the application locked.
    EXPECT_TRUE(lockRows().isEmpty());
    // The dialog stays usable after the refusal, so the user can try again or close it.
    EXPECT_TRUE(dialog->cmdIncluir->isEnabled());
    click(dialog->cmdFim);
}

}  // namespace
