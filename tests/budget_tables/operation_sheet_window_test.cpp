// The budget operation sheets as a user keeps them: keys and numbers typed and
// confirmed with Enter, the buttons clicked, the copy from engineering run from its
// dialog; then what the window shows, the messages it gave and what the database holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "budget_structure_fixture.h"
#include "budget_tables/budget_operation_sheet_window.h"
#include "budget_tables/operation_sheet_copy.h"
#include "budget_tables/operation_sheet_copy_window.h"
#include "budget_tables/operation_sheet_store.h"
#include "common/services/session.h"
#include "platform/grid.h"
#include "support/window_driver.h"

using namespace budget_tables;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::enterOn;
using testsupport::typeInto;

namespace {

// Opens the real window on the test database and drives it by keys and clicks. The base supplies
// db(), the scripted message boxes in dialogs, and sheetRows(). A test puts its rows in first,
// calls open(), and declares a box it expects before the action that raises it.
class OperationSheetWindowTest : public budgettest::BudgetStructureFixture {
  protected:
    void SetUp() override {
        BudgetStructureFixture::SetUp();
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        item("P", "F", "PC", "LB", "PA", {"02"});
        item("A", "X", "PC", "IN", "PA");
        item("CHAPA", "C", "KG", "LB", "MP");
        insert("GRLAPPLN", {"EMPRESA", "UNIDADE", "UM_ORIGEM", "UM_DESTINO"},
               {"01", "01      ", "H   ", "MIN "});
        // The window looks up its time unit H here as it opens; without this row the labels and
        // the grid's headings show no unit.
        insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"H   ", "Hora"});
        common::ctx().companyShortName = QStringLiteral("METALEX");
    }
    void TearDown() override {
        // A test that stopped halfway may leave the copy dialog open. It is closed first, its
        // deferred deletion is delivered by hand because no event loop is running here, and only
        // then is the window destroyed.
        if (frmMovQvFopCarga* d = copyDialog()) d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
        // recordPickLists() installs a lambda that captures this fixture; left in place, it could
        // be called after the fixture is gone. The base's tear-down comes last, once the window
        // that works on its database has been destroyed.
        common::resetPickers();
        BudgetStructureFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmMovQvTabFop>();
        // The focus checks need an active window, since Qt reports a focus widget only for that
        // one. A failure here ends open() alone, not the test that called it.
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtCodigoItem->setFocus();
    }
    // Item and its released revision, operation.
    void typeKey(const QString& item, const QString& operation) {
        // The item's check fills in its released revision, so Enter alone confirms that field. The
        // operation comes last because it is looked up under the item and revision before it.
        typeInto(w->txtCodigoItem, item);
        enterOn(w->txtRevItem);
        typeInto(w->txtOperacao, operation);
    }
    void typeValues(const QString& subcentre, const QString& batch, const QString& setup,
                    const QString& run, const QString& operators) {
        // The values follow the order in which Enter moves through the fields, each confirmed
        // before the next is typed, so every field's own check has run when this returns.
        typeInto(w->txtSubcentro, subcentre);
        typeInto(w->txtLoteProducao, batch);
        typeInto(w->txtTempoPrep, setup);
        typeInto(w->txtTempoExec, run);
        typeInto(w->txtQtdMaoObra, operators);
    }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // The browse grid's shown columns 0 to 7, one line per row, cells trimmed.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 8, true); }
    // Writes straight to the table, past the store's checks, so even a sub-centre that is not
    // registered can be put in. Set-up 1, run time 2, one operator and user JOAO are fixed: such a
    // row shows 1,00|2,00|1 and JOAO, while one written through the window carries ADMIN.
    void sheetRow(const QString& item, const QString& operation, const QString& subcentre,
                  double batch, const QString& revision = "01") {
        insert("FolhaOperOrc",
               {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao", "Subcentro",
                "LoteProducao", "Preparacao", "Execucao", "NroOperador", "DataAtual",
                "CodigoMatricula"},
               {"01", "01      ", common::padTo(item, 16), revision, operation,
                common::padTo(subcentre, 15), batch, 1, 2, 1,
                QDateTime(QDate(2024, 6, 3), QTime(9, 30)), common::padTo("JOAO", 15)});
    }
    frmMovQvFopCarga* copyDialog() const {
        return testsupport::visibleTopLevel<frmMovQvFopCarga>();
    }

    // The pick lists answer with nothing and record what they offered: caption, then
    // "code|name" per row of their statement.
    void recordPickLists() {
        // An empty optional stands for a list left without a choice. The statement on offer is
        // taken from ctx(), run at once and kept as a single entry in lists, so the entries follow
        // the order of the keys pressed.
        common::pickers().pickList = [this](QWidget*) -> std::optional<QString> {
            QStringList offered{common::ctx().lookupCaption};
            const auto rows = db().read(common::ctx().lookupSql, common::ctx().lookupParams);
            for (int r = 0; r < rows.rowCount(); ++r)
                offered << rows.value(r, 0).toString().trimmed() + u'|' +
                               rows.value(r, 1).toString().trimmed();
            lists << offered;
            return std::nullopt;
        };
    }

    std::unique_ptr<frmMovQvTabFop> w;
    QList<QStringList> lists;
};

TEST_F(OperationSheetWindowTest, OpensWithItsCaptionAndTheTimeUnit) {
    open();
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Folha de Operação do Item para Orçamento - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(label("lblUnidTempo(0)").trimmed(), QStringLiteral("H"));
    EXPECT_EQ(label("lblUnidTempo(1)").trimmed(), QStringLiteral("H"));
    // These buttons wait for a checked key, while the copy needs none and is enabled from the
    // start.
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 3), QStringLiteral("Tempo Prep.(H)"));
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 4), QStringLiteral("Tempo Exec.(H)"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(OperationSheetWindowTest, AnUnknownTimeUnitLeavesTheLabelsEmptyUntilLimpar) {
    // Removed before open(), because the unit is checked while the window opens.
    db().execute(QStringLiteral("DELETE FROM GRLAUNIM WHERE AUNIM_CODIGO = 'H   '"));
    open();
    EXPECT_EQ(label("lblUnidTempo(0)"), QString());
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 3), QStringLiteral("Tempo Prep.()"));
    // Limpar puts H into the labels and headings although its row is still missing: it does not
    // repeat the refusal made on opening.
    click(w->cmdLimpar);
    EXPECT_EQ(label("lblUnidTempo(1)").trimmed(), QStringLiteral("H"));
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 4), QStringLiteral("Tempo Exec.(H)"));
}

TEST_F(OperationSheetWindowTest, AFailedTimeUnitCheckSaysWhatItCheckedAndClosesTheWindow) {
    db().execute(QStringLiteral("DROP TABLE GRLAUNIM"));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Erro verificando unidade de medida para FO"));
    // Built and shown by hand, since open() expects a window that becomes active and this one is
    // about to close.
    w = std::make_unique<frmMovQvTabFop>();
    w->show();
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(label("lblUnidTempo(0)"), QString());
    // Lets a close left pending by show() take place before the visibility is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// The origin table unreadable after the window opened: the item's check ends with the
// one error box, naming the window, and says nothing of the item it could not read; the
// item typed stays for a retry.
TEST_F(OperationSheetWindowTest, AnOriginThatCannotBeReadRefusesNothingAboutTheItem) {
    open();
    // Renaming the table makes the origin query fail while the item itself can still be read,
    // which is why the message can quote its origin, F.
    db().execute(QStringLiteral("ALTER TABLE GRLAPROC RENAME TO GRLAPROC_X"));
    dialogs->expectMessage(MsgAnswer::Ok, QStringLiteral("frmMovQvTabFop"));
    typeInto(w->txtCodigoItem, "P");
    // One box only: a second would be a refusal such as an item not found, drawn from data that
    // was not read.
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogs->messages()[0].text.startsWith(QStringLiteral("Error #")));
    // The box says what was being read when it failed.
    EXPECT_TRUE(dialogs->messages()[0].text.endsWith(
        QStringLiteral("\r  Erro na verificação de procedência do item: F \r")))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(w->txtCodigoItem->text().trimmed(), QStringLiteral("P"));
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    db().execute(QStringLiteral("ALTER TABLE GRLAPROC_X RENAME TO GRLAPROC"));
}

TEST_F(OperationSheetWindowTest, EachCheckRefusesWithItsMessageAndKeepsTheFocus) {
    struct Case {
        const char* item;
        const char* revision;  // empty: the released one
        const char* operation;
        const char* field;  // the field typed last, after a valid sub-centre and batch
        const char* typed;
        const char* message;
    };
    // Each row goes as far as its filled members: the item alone, the item with a revision, then
    // an operation, then one value field. CHAPA is refused at the item, and the row with 09 stops
    // at the revision, with no operation typed.
    const Case cases[] = {
        {"", "", "", "", "", "Código de item inválido, não pode estar em branco."},
        {"NADA", "", "", "", "", "Código de item não cadastrado, verifique e corrija"},
        {"CHAPA", "", "", "", "",
         "O tipo de procedência do item não permite folha de operação, verifique e corrija"},
        {"P", "09", "", "", "",
         "Revisão para o Código de Item não cadastrada, verifique e corrija"},
        {"P", "", "0", "", "", "Operação inválida, não pode ser zero. Corrija e tente novamente."},
        {"P", "", "00000", "", "",
         "Operação inválida, não pode ser zero. Corrija e tente novamente."},
        {"P", "", "abc", "", "", "Operação inválida. Corrija e tente novamente."},
        {"P", "", "10", "txtSubcentro", " ", "Subcentro inválido. Corrija e tente novamente."},
        {"P", "", "10", "txtSubcentro", "PINTURA",
         "Subcentro não cadastrado ou inativo, verifique e corrija"},
        {"P", "", "10", "txtLoteProducao", "0", "Quantidade inválida. Verifique e corrija"},
        {"P", "", "10", "txtLoteProducao", "x", "Quantidade inválida. Verifique e corrija"},
        {"P", "", "10", "txtTempoPrep", "1000000", "Valor excede o permitido. Verifique e corrija"},
        {"P", "", "10", "txtTempoExec", "-1", "Valor inválido. Verifique e corrija"},
        {"P", "", "10", "txtQtdMaoObra", "1000",
         "Quantidade excede a permitida. Verifique e corrija"},
    };
    open();
    // A value the case before left typed is let go as the keys are typed again (a value
    // the field's own leaving gives back its former figure is none).
    dialogs->alwaysAnswer(MsgAnswer::Yes, QStringLiteral("Outro registro"));
    dialogs->acceptAllMessages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        typeInto(w->txtCodigoItem, QString::fromUtf8(c.item));
        // The object name carries an accent that the member's name lacks, and the focus is
        // compared by object name.
        QString expectedFocus = QStringLiteral("txtCódigoItem");
        if (*c.revision) {
            typeInto(w->txtRevItem, QString::fromUtf8(c.revision));
            expectedFocus = QStringLiteral("txtRevItem");
        } else if (*c.operation) {
            enterOn(w->txtRevItem);
            typeInto(w->txtOperacao, QString::fromUtf8(c.operation));
            expectedFocus = QStringLiteral("txtOperacao");
        }
        if (*c.field) {
            const QString name = QString::fromUtf8(c.field);
            // The fields before the one under test get valid values, so its message is the only
            // refusal. For txtTempoPrep both sub-centre and batch are typed, for txtLoteProducao
            // only the sub-centre, for txtSubcentro neither.
            if (name != QLatin1String("txtSubcentro")) typeInto(w->txtSubcentro, "MONTAGEM");
            if (name != QLatin1String("txtSubcentro") && name != QLatin1String("txtLoteProducao"))
                typeInto(w->txtLoteProducao, "10");
            typeInto(w->findChild<QLineEdit*>(name), QString::fromUtf8(c.typed));
            expectedFocus = name;
        }
        // The question about unwritten typing may stem from the case before, so it is taken out
        // before exactly one refusal is required. It comes while the key is retyped, ahead of the
        // refusal, which is why the last message is the one whose text and icon are compared.
        QStringList told = dialogs->messageTexts();
        told.removeIf([](const QString& text) { return text.contains("Outro registro"); });
        ASSERT_EQ(told, QStringList{QString::fromUtf8(c.message)})
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages().back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), expectedFocus);
    }
    EXPECT_TRUE(sheetRows().isEmpty());
}

TEST_F(OperationSheetWindowTest, TheLookUpsOfferWhatTheFieldTakes) {
    // A has a sheet only in the budget and P only in engineering, so the two sources give
    // different lists.
    sheetRow("A", "00010", "MONTAGEM", 5);
    engineeringOperation("P", "00010", "MONTAGEM", 10, 1);
    recordPickLists();
    open();
    typeInto(w->txtCodigoItem, "P");
    // On the item, F3 lists those with budget sheets and F4 those with engineering sheets. On the
    // revision, F2 lists the item's registered ones, 01 and 02, and F4 only those with an
    // engineering sheet, here 01. P is typed first because the revision lists depend on the item.
    for (Qt::Key key : {Qt::Key_F3, Qt::Key_F4}) {
        w->txtCodigoItem->setFocus();
        QTest::keyClick(w->txtCodigoItem, key);
    }
    for (Qt::Key key : {Qt::Key_F2, Qt::Key_F4}) {
        w->txtRevItem->setFocus();
        QTest::keyClick(w->txtRevItem, key);
    }
    w->txtSubcentro->setFocus();
    QTest::keyClick(w->txtSubcentro, Qt::Key_F2);
    EXPECT_EQ(lists, QList<QStringList>(
                         {{"Selecione um Código de Item", "A|Item A"},
                          {"Selecione um Código de Item", "P|Item P"},
                          {"Selecione uma revisão para o item", "01|02/01/2024", "02|02/01/2024"},
                          {"Selecione uma revisão para o item", "01|02/01/2024"},
                          {"Selecione um Subcentro", "MONTAGEM|Montagem"}}));
    // A field the pick list left keeps the focus.
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(OperationSheetWindowTest, IncluirStoresTheOperationAsTypedAndTheGridShowsIt) {
    open();
    // An inactive item is taken and flagged, not refused; typing P next shows that the flag goes
    // with the change of item.
    typeInto(w->txtCodigoItem, "A");
    EXPECT_EQ(label("lblStatusInativo"), QStringLiteral("Item Inativo"));
    typeInto(w->txtCodigoItem, "P");
    EXPECT_EQ(label("lblStatusInativo"), QString());
    EXPECT_EQ(label("lblDescriçãoP"), QStringLiteral("Item P"));
    EXPECT_EQ(w->txtRevItem->text(), QStringLiteral("01"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevItem);
    enterOn(w->txtRevItem);
    typeInto(w->txtOperacao, "10");
    // Stored as 00010, shown as 00.010 once the field has lost the focus.
    EXPECT_EQ(w->txtOperacao->text(), QStringLiteral("00.010"));
    // The key has no stored operation yet, so it can be added but not altered.
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
    // "1,5" is shown as 1,50, a run time of 0 is accepted, and 2,7 operators round to 3. The
    // stored row compared below holds the rounded 3 as well.
    typeValues("MONTAGEM", "10", "1,5", "0", "2,7");
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
    EXPECT_EQ(w->txtLoteProducao->text(), QStringLiteral("10,000"));
    EXPECT_EQ(w->txtTempoPrep->text(), QStringLiteral("1,50"));
    EXPECT_EQ(w->txtTempoExec->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w->txtQtdMaoObra->text(), QStringLiteral("3"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|10.000|1.50|0.00|3"}));
    EXPECT_EQ(browse(), QStringList({"00.010|MONTAGEM|10,000|1,50|0,00|3|Montagem|ADMIN"}));
    // The operation written is writable at once.
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    for (QPushButton* b : {w->cmdAlterar, w->cmdExcluir})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
}

TEST_F(OperationSheetWindowTest,
       ADoubleClickLoadsAnOperationForAlterarAndExcluirDeletesTheKeyShown) {
    sheetRow("P", "00010", "MONTAGEM", 5);
    sheetRow("P", "00020", "MONTAGEM", 8);
    open();
    typeInto(w->txtCodigoItem, "P");
    enterOn(w->txtRevItem);
    ASSERT_EQ(browse().size(), 2);
    platform::Grid* grid = w->grdconsulta;
    // Row 0 of the grid holds the headings, so model row 2 is the second operation, 00020.
    const QRect second = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(w->txtOperacao->text(), QStringLiteral("00.020"));
    // With the focus the field shows the five stored digits for editing, without it the form with
    // a point; both stand for the same key.
    w->txtOperacao->setFocus();
    EXPECT_EQ(w->txtOperacao->text(), QStringLiteral("00020"));
    enterOn(w->txtOperacao);
    EXPECT_EQ(w->txtOperacao->text(), QStringLiteral("00.020"));
    EXPECT_EQ(w->txtLoteProducao->text(), QStringLiteral("8,000"));
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSubcentro);
    typeValues("MONTAGEM", "12", "3", "4", "2");
    click(w->cmdAlterar);
    // 00010 keeps its values, which shows that the update was limited to the key loaded from the
    // grid.
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|5.000|1.00|2.00|1",
                                        "P 01|00020|MONTAGEM|12.000|3.00|4.00|2"}));
    // Excluir deletes the key shown: one changed since its check takes the button away
    // until it is confirmed.
    typeKey("P", "20");
    // The checked key is 00020 while the field now says 00010; with Excluir still enabled, a click
    // could delete an operation the user had not confirmed. setText() emits textChanged but not
    // textEdited, so this covers a key changed by code too.
    w->txtOperacao->setText("00010");
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    // The click goes straight to the disabled button, which ignores it, so both rows remain.
    QTest::mouseClick(w->cmdExcluir, Qt::LeftButton);
    EXPECT_EQ(sheetRows().size(), 2);
    // Enter checks 00010 and makes it the key to delete, so 00020 is the row left.
    enterOn(w->txtOperacao);
    click(w->cmdExcluir);
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00020|MONTAGEM|12.000|3.00|4.00|2"}));
    EXPECT_EQ(browse().size(), 1);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A stored operation shown by its key's Enter or by navigation brings its sub-centre
// with that sub-centre's description, not the one shown before.
TEST_F(OperationSheetWindowTest, AStoredOperationShowsItsSubcentresDescription) {
    // Registers a second active sub-centre, so that a description left over from MONTAGEM can be
    // told from the right one.
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"},
           {"01", common::padTo("SOLDA", 15), "Solda", "S"});
    sheetRow("P", "00010", "MONTAGEM", 5);
    sheetRow("P", "00020", "SOLDA", 8);
    open();
    // Operation 30 is not stored, so the sub-centre typed next counts as unwritten typing.
    typeKey("P", "30");
    typeInto(w->txtSubcentro, "MONTAGEM");
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
    // The sub-centre typed for the new operation is let go as another is shown.
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Outro registro"));
    typeKey("P", "20");
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(w->txtSubcentro->text().trimmed(), QStringLiteral("SOLDA"));
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Solda"));
    // Nothing was typed since 00020 was shown, so this move asks nothing; the single message
    // counted at the end is the earlier question.
    typeKey("P", "10");
    EXPECT_EQ(w->txtSubcentro->text().trimmed(), QStringLiteral("MONTAGEM"));
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
    EXPECT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
}

// A sub-centre typed over is left by Tab, by a click or picked with F2: the description
// beside it is never the one of the code typed over; Enter (or the pick's own check)
// shows the new one's.
TEST_F(OperationSheetWindowTest, TheSubcentresDescriptionIsNeverTheOneOfTheCodeTypedOver) {
    insert("GRLASBCT", {"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"},
           {"01", common::padTo("SOLDA", 15), "Solda", "S"});
    sheetRow("P", "00010", "MONTAGEM", 5);
    open();
    // Shown with the operation read.
    typeKey("P", "10");
    ASSERT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
    // The selected text is replaced by keys without Enter, so the new code is not checked yet.
    // Leaving by Tab empties the description instead of looking it up.
    w->txtSubcentro->setFocus();
    w->txtSubcentro->selectAll();
    QTest::keyClicks(w->txtSubcentro, "SOLDA");
    QTest::keyClick(w->txtSubcentro, Qt::Key_Tab);
    EXPECT_EQ(label("lblDescSubcentro"), QString());
    // The sub-centre typed over is typing not yet written: another operation asks first.
    dialogs->expectMessage(MsgAnswer::Yes, QStringLiteral("Outro registro"));
    typeKey("P", "30");
    EXPECT_TRUE(dialogs->allAnswered());
    // Drops the question just answered, so the check for no messages at the end covers only the
    // steps from here on.
    dialogs->clear();
    // Starts from MONTAGEM confirmed and described, replaces it without Enter and leaves the focus
    // in the field, so the caller chooses the way out. A failing ASSERT in here ends the lambda
    // alone, not the test.
    const auto typeOver = [this](const char* code) {
        typeInto(w->txtSubcentro, "MONTAGEM");
        ASSERT_EQ(label("lblDescSubcentro"), QStringLiteral("Montagem"));
        w->txtSubcentro->setFocus();
        w->txtSubcentro->selectAll();
        QTest::keyClicks(w->txtSubcentro, QString::fromLatin1(code));
    };
    // Left by Tab.
    typeOver("SOLDA");
    QTest::keyClick(w->txtSubcentro, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), w->txtSubcentro);
    EXPECT_EQ(label("lblDescSubcentro"), QString());
    // Going back to the field and pressing Enter checks the code, and that is what brings its
    // description.
    enterOn(w->txtSubcentro);
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Solda"));
    // Left by a click into another field.
    typeOver("SOLDA");
    QTest::mouseClick(w->txtTempoExec, Qt::LeftButton);
    EXPECT_EQ(label("lblDescSubcentro"), QString());
    // Picked with F2: the pick's check shows its description.
    typeInto(w->txtSubcentro, "MONTAGEM");
    // Answers F2 with the code padded to 15 characters, as the rows above store it; the field's
    // text is therefore trimmed before it is compared.
    common::pickers().pickList = [](QWidget*) {
        return std::optional<QString>(common::padTo("SOLDA", 15));
    };
    w->txtSubcentro->setFocus();
    QTest::keyClick(w->txtSubcentro, Qt::Key_F2);
    EXPECT_EQ(w->txtSubcentro->text().trimmed(), QStringLiteral("SOLDA"));
    EXPECT_EQ(label("lblDescSubcentro"), QStringLiteral("Solda"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(OperationSheetWindowTest, AnOperationAnotherUserStoredMeanwhileIsReportedNotDoubled) {
    open();
    typeKey("P", "10");
    // The key's check found no row, which is what enables Incluir; an operation stored after that
    // check can only be noticed at the write.
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    typeValues("MONTAGEM", "10", "1", "1", "1");
    // Another workstation stores the same operation before Incluir.
    auto other = fresh->connect();
    // Batch 4 and times of 2 differ from the 10 and 1 typed in the window, so the row compared
    // below shows whose values survived.
    other->execute(QStringLiteral("INSERT INTO FolhaOperOrc (CodigoEmp, CodigoUnidade, "
                                  "CodigoItem, RevItem, Operacao, Subcentro, LoteProducao, "
                                  "Preparacao, Execucao, NroOperador, CodigoMatricula) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {"01", "01      ", common::padTo("P", 16), "01", "00010",
                    common::padTo("MONTAGEM", 15), 4, 2, 2, 1, common::padTo("JOAO", 15)});
    dialogs->expectMessage(MsgAnswer::Ok, OperationExistsMessage);
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|4.000|2.00|2.00|1"}));
    EXPECT_EQ(browse().size(), 1);
}

TEST_F(OperationSheetWindowTest, TheGridListsOperationsOfMissingSubcentresOnceEach) {
    sheetRow("P", "00010", "MONTAGEM", 5);
    // SUMIDO is not a registered sub-centre. Its operation must be listed all the same, with an
    // empty description, seen as the two bars before JOAO.
    sheetRow("P", "00020", "SUMIDO", 8);
    open();
    typeInto(w->txtCodigoItem, "P");
    // A refused revision shows the item's operations all the same.
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    typeInto(w->txtRevItem, "09");
    typeInto(w->txtRevItem, "01");
    EXPECT_EQ(browse(), QStringList({"00.010|MONTAGEM|5,000|1,00|2,00|1|Montagem|JOAO",
                                     "00.020|SUMIDO|8,000|1,00|2,00|1||JOAO"}));
}

TEST_F(OperationSheetWindowTest, NavigationStepsByItemAndOnAnEmptyTableSaysWhy) {
    open();
    // With no sheets stored there is nothing to step to, and the key fields are checked as they
    // stand: first the blank item, then the revision. Anterior does the same after leaving 16 Zs
    // in the item field, so its first message is that the item is not found.
    dialogs->expectMessage(MsgAnswer::Ok, ItemBlankMessage);
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    click(w->cmdProximo);
    EXPECT_EQ(dialogs->messageTexts(), QStringList({ItemBlankMessage, RevisionNotFoundMessage}));
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, ItemNotFoundMessage);
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigoItem->text(), QString(16, u'Z'));
    EXPECT_EQ(dialogs->messageTexts(), QStringList({ItemNotFoundMessage, RevisionNotFoundMessage}));

    dialogs->clear();
    sheetRow("A", "00010", "MONTAGEM", 5);
    sheetRow("P", "00010", "MONTAGEM", 7, "02");
    // The item field still holds the Zs, which lie past the last key, so the first step wraps
    // round to A 01; the second goes to P 02 and the third wraps again.
    for (const char* expected : {"A 01", "P 02", "A 01"}) {
        click(w->cmdProximo);
        EXPECT_EQ(w->txtCodigoItem->text().trimmed() + u' ' + w->txtRevItem->text(),
                  QString::fromUtf8(expected));
        EXPECT_EQ(QApplication::focusWidget(), w->txtCodigoItem);
    }
    // Batch 5 and the inactive flag belong to A, not to P with its batch of 7: a step replaces the
    // values and the labels along with the key.
    EXPECT_EQ(w->txtLoteProducao->text(), QStringLiteral("5,000"));
    EXPECT_EQ(label("lblStatusInativo"), QStringLiteral("Item Inativo"));
    EXPECT_EQ(browse().size(), 1);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The regional setting reads "1.500" as a thousand and a half; the hidden sort keys
// are plain numbers and sort as such whatever the setting.
TEST_F(OperationSheetWindowTest, EveryNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    struct Operation {
        const char* operation;
        double batch, setup, run;
        int operators;
        QDateTime written;
    };
    // The figures order differently as text and as numbers: among batches 12, 999 and 1234.5, text
    // puts 999 last and numbers put 1234.5 last. Likewise, dates written day first would place 3
    // June 2024 before 15 July 2022.
    const Operation operations[] = {
        {"00010", 999, 100, 0.5, 3, QDateTime(QDate(2024, 6, 3), QTime(9, 30))},
        {"00020", 1.5, 7, 3, 1, QDateTime(QDate(2023, 1, 5), QTime(8, 0))},
        {"00030", 1234.5, 2.25, 20, 12, QDateTime(QDate(2024, 12, 31), QTime(17, 45))},
        {"00040", 12, 10.5, 1.25, 2, QDateTime(QDate(2022, 7, 15), QTime(10, 0))},
    };
    for (const Operation& o : operations)
        insert("FolhaOperOrc",
               {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao", "Subcentro",
                "LoteProducao", "Preparacao", "Execucao", "NroOperador", "DataAtual",
                "CodigoMatricula"},
               {"01", "01      ", common::padTo("P", 16), "01", o.operation,
                common::padTo("MONTAGEM", 15), o.batch, o.setup, o.run, o.operators, o.written,
                common::padTo("JOAO", 15)});
    open();
    typeInto(w->txtCodigoItem, "P");
    enterOn(w->txtRevItem);
    ASSERT_EQ(browse().size(), 4);
    // The column to sort by and the order its figures give. Column 2 holds 1.5, 12, 999 and
    // 1234.5, hence 00020, 00040, 00010, 00030. Column 8, the time of the last write, lies outside
    // the eight that browse() reads.
    const struct {
        int column;
        QStringList ascending;  // the operations, shown as 00.010
    } cases[] = {
        {0, {"00.010", "00.020", "00.030", "00.040"}},
        {2, {"00.020", "00.040", "00.010", "00.030"}},  // Lote Produção
        {3, {"00.030", "00.020", "00.040", "00.010"}},  // Preparação
        {4, {"00.010", "00.040", "00.020", "00.030"}},  // Execução
        {5, {"00.020", "00.040", "00.010", "00.030"}},  // operators
        {8, {"00.040", "00.020", "00.010", "00.030"}},  // last write
    };
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                (regional.name() + QStringLiteral(" column %1").arg(c.column)).toStdString());
            // Column 0 of the sorted rows is compared rather than the sorted figures, so the
            // expected lists serve for every regional setting. The order passes in either
            // direction, ascending or descending.
            const QStringList got = testsupport::sortedBy(w->grdconsulta, c.column, {0}, regional);
            EXPECT_TRUE(testsupport::inOrderEitherWay(got, c.ascending))
                << got.join(u' ').toStdString();
        }
    }
}

TEST_F(OperationSheetWindowTest, TheCopyFromEngineeringSkipsBadBatchesAndCountsWhatItDid) {
    // The last two arguments are the set-up and run times; without them the fixture gives 10 and
    // 5, which is what 00030 receives when it is refreshed.
    engineeringOperation("P", "00010", "MONTAGEM", 10, 2, 3, 4);
    engineeringOperation("P", "00020", "MONTAGEM", 0, 1);  // no batch: skipped
    engineeringOperation("P", "00030", "MONTAGEM", 5, 1);
    engineeringOperation("P", "00040", "PINTURA", 5, 1);  // inactive sub-centre: skipped
    // Already stored with batch 99, so the first run has to leave it alone and the second has to
    // bring it to 5.
    sheetRow("P", "00030", "MONTAGEM", 99);
    open();
    typeInto(w->txtCodigoItem, "P");
    enterOn(w->txtRevItem);
    click(w->cmdCopia);
    frmMovQvFopCarga* dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar da Folha de Operação de Engenharia"));
    // The key on show is offered as both ends of the item and revision ranges, so the copy starts
    // out limited to P 01.
    EXPECT_EQ(dialog->txtCodigoItemInicial->text().trimmed(), QStringLiteral("P"));
    EXPECT_EQ(dialog->txtCodigoItemFinal->text().trimmed(), QStringLiteral("P"));
    EXPECT_EQ(dialog->txtRevisaoInicial->text(), QStringLiteral("01"));
    EXPECT_EQ(dialog->txtRevisaoFinal->text(), QStringLiteral("01"));
    EXPECT_EQ(dialog->txtFamiliaFinal->text(), QStringLiteral("ZZZZZZZZZZ"));
    dialog->activateWindow();
    // The focus is compared below, and Qt gives it only to a widget of the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // A family range the wrong way round: nothing read.
    dialog->txtFamiliaInicial->setText("ZZ");
    dialog->txtFamiliaFinal->setText("AA");
    dialogs->expectMessage(MsgAnswer::Ok, FamilyRangeMessage);
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    // The focus on the field the refusal names, not on "&Fim".
    EXPECT_EQ(QApplication::focusWidget(), dialog->txtFamiliaInicial);

    // Existing operations left as they are: one inserted, one kept, two skipped.
    dialogs->clear();
    dialog->txtFamiliaInicial->clear();
    dialog->txtFamiliaFinal->setText("ZZZZZZZZZZ");
    // The box starts ticked, so this click turns the updating of existing operations off; the next
    // click on it turns it on again.
    QTest::mouseClick(dialog->chkAltera, Qt::LeftButton);
    // The expected text is built from counts, so the test states numbers and not wording. 00010 is
    // inserted, 00030 is kept, and 00020 with batch 0 and 00040 with its inactive sub-centre are
    // skipped.
    SheetCopyResult counts;
    counts.inserted = 1;
    counts.kept = 1;
    counts.skipped = 2;
    dialogs->expectMessage(MsgAnswer::Ok, SheetCopySummary(counts));
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Information);
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|10.000|3.00|4.00|2",
                                        "P 01|00030|MONTAGEM|99.000|1.00|2.00|1"}));

    // Refreshing them: the engineering values.
    dialogs->clear();
    QTest::mouseClick(dialog->chkAltera, Qt::LeftButton);
    counts = {};
    // 00010, written by the run before with the same values, counts as updated along with 00030.
    counts.updated = 2;
    counts.skipped = 2;
    dialogs->expectMessage(MsgAnswer::Ok, SheetCopySummary(counts));
    click(dialog->cmdIncluir);
    EXPECT_EQ(sheetRows(), QStringList({"P 01|00010|MONTAGEM|10.000|3.00|4.00|2",
                                        "P 01|00030|MONTAGEM|5.000|10.00|5.00|1"}));

    click(dialog->cmdFim);
    // The dialog's deferred deletion is delivered by hand, so that it is gone before the window is
    // expected to be enabled and active again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // On the button that opened the copy, the browse showing what it stored.
    EXPECT_EQ(QApplication::focusWidget(), w->cmdCopia);
    EXPECT_EQ(browse().size(), 2);
}

}  // namespace
