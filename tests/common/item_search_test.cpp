/*
 * Drives the item search window with key presses and mouse clicks, as a user would, over five
 * items that differ in the tables they stand in. A test opens the window, fills in filters or
 * ticks boxes, presses cmdConsultar and reads the codes back from the grid. Much of what is
 * checked depends on the window's ready() state: a query that found rows and fitted the grid makes
 * later box changes run it again, while an empty or cut-off result makes them wait for the button.
 * The fixture holds one window at a time, and its helpers look controls up by name in that window.
 */
#include "common/kit/item_search.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "common/services/session.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "support/test_database.h"

using common::frmBuscaItem;
using common::ItemSearchPair;
using common::padTo;
using common::Presence;
using platform::MsgAnswer;

namespace {

QString pad(const char* text, int n) { return padTo(QString::fromUtf8(text), n); }

// A user's double-click: a press and release, then the second press that the
// window system reports as a double-click.
void doubleClick(QWidget* widget, const QPoint& at = {}) {
    // A null point stands for "no position given" and becomes the centre of the widget. QPoint(0,
    // 0) is null as well, so the top left corner cannot be asked for.
    const QPoint pos = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(widget, Qt::LeftButton, {}, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
}

const QString CapacityMessage = QStringLiteral(
    "Informação selecionada excede a capacidade da consulta, delimite a seleção através dos "
    "parâmetros");

// Five items of company 01, unit 01, each standing in a different set of tables,
// and one item of another unit that the search never lists.
class ItemSearch : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        const QString unit = pad("01", 8);
        const QString otherUnit = pad("02", 8);
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", pad("PARAM-SIS", 15), QStringLiteral("PARAMSIS") + unit});

        const QStringList itcd{"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE",
                               "AITCD_UNID_MEDIDA", "AITCD_STS_DOCUM"};
        const QStringList itdt{"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM",
                               "AITDT_PROCEDENCIA", "AITDT_RV_LIB"};
        struct Item {
            const char* code;
            const char* description;
            const char* commodity;
            const char* origin;
            const char* status;
        };
        // Origin X belongs to B300 alone and status IN to B400 alone, so a filter on either has
        // exactly one right answer. C510 gets no row in the tables set up further down, so it
        // shows up only where a box asks for items without something.
        for (const Item& i : {Item{"A100", "Motor elétrico", "MOT", "F", "LB"},
                              Item{"A200", "Hélice plástica", "HEL", "C", "LB"},
                              Item{"B300", "Ventilador de mesa", "VENT", "X", "LB"},
                              Item{"B400", "Parafuso M4", "FIX", "C", "IN"},
                              Item{"C510", "Caixa de papelão", "EMB", "C", "LB"}}) {
            insert("ENGAITCD", itcd,
                   {pad(i.code, 16), i.description, pad(i.commodity, 10), pad("PC", 4), i.status});
            insert("ENGAITDT", itdt, {"01", unit, pad(i.code, 16), i.origin, "01"});
        }
        // A900 has the commodity MOT and a code that matches A%, so a search that ignored the unit
        // would list it beside A100 in the filter tests too, not only in the full list.
        insert("ENGAITCD", itcd,
               {pad("A900", 16), "Item da unidade 02", pad("MOT", 10), pad("PC", 4), "LB"});
        insert("ENGAITDT", itdt, {"01", otherUnit, pad("A900", 16), "F", "01"});

        // A100: budgeted cost and budget structure (as product, B400 as its component).
        insert("ORCAORCA",
               {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
                "AORCA_QTD_ORCADA"},
               {"M", pad("A100", 16), "01", "20240101", "001", 1});
        // One row serves two items: A100 is found as the product and B400 as the component, and
        // the structure box is expected to list both.
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade"},
               {"01", unit, pad("A100", 16), "01", "010", pad("B400", 16), "01", 2});
        // A200: application budget and budget operation sheet; A100's sheet is in
        // another unit and does not count.
        insert("ORCAORPR",
               {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
                "AORPR_REV_PRODUTO", "AORPR_QTD_ORCADA"},
               {"01", unit, pad("APL1", 15), pad("A200", 16), "01", 10});
        const QStringList fo{"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao"};
        insert("FolhaOperOrc", fo, {"01", unit, pad("A200", 16), "01", "00010"});
        insert("FolhaOperOrc", fo, {"01", otherUnit, pad("A100", 16), "01", "00010"});
        // B300: price-formation data of its sales family, engineering structure
        // (A200 as its component) and engineering operation sheet.
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {pad("B300", 16), pad("VENT", 10)});
        // The price row names only the family VENT, never the item; B300 is reached through its
        // VNDADFIT row, which gives it that family.
        insert("PercFamPV", {"EMPRESA", "UNIDADE", "FAMILIA", "TABELA_PRECO", "LINHA"},
               {"01", unit, pad("VENT", 10), "T1   ", "01"});
        insert("ENGAESTE",
               {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                "AESTE_REV_COMP"},
               {pad("B300", 16), "01", "010", pad("A200", 16), "01"});
        insert("ENGAFOSC", {"AFOSC_COD_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO"},
               {pad("B300", 16), "01", "00010"});
    }

    // The window goes first, while the database set up by the base class is still there.
    void TearDown() override {
        search.reset();
        DatabaseTest::TearDown();
    }

    // Builds a new window in place of the one held, so pointers to the earlier window's controls
    // must not be used after a second open(). It waits for the window to be exposed and then
    // activates it, because the tests on Enter and on focus need an active window.
    frmBuscaItem& open() {
        search = std::make_unique<frmBuscaItem>();
        search->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(search.get()));
        search->activateWindow();
        return *search;
    }

    // Finds a control by both its type and its object name. If there is none, the failure shows
    // the name that was looked for.
    template <typename T>
    T* control(const QString& name) {
        T* w = search->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    platform::Grid* grid() { return control<platform::Grid>("grdconsulta"); }
    // The two boxes of a pair share a name and differ in the index: "chkOrcamento(0)" asks for the
    // items with a budget, "chkOrcamento(1)" for those without.
    QCheckBox* box(const char* pair, int index) {
        return control<QCheckBox>(
            QStringLiteral("%1(%2)").arg(QString::fromLatin1(pair)).arg(index));
    }
    // Types at the cursor, adding to any text already there. A test that needs to replace the text
    // clears the field or sets it directly.
    void type(const char* field, const char* text) {
        QTest::keyClicks(control<QLineEdit>(QString::fromLatin1(field)), QString::fromUtf8(text));
    }
    // A click on the box itself, where a user clicks, not in the space beside its caption.
    void click(QCheckBox* check) {
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    }
    void process() { QTest::mouseClick(control<QPushButton>("cmdConsultar"), Qt::LeftButton); }

    // The item codes the grid lists, trimmed; a blank row reads as "".
    QStringList listed() {
        // Row 0 is the header, so the items start at row 1 and a grid with rows() equal to 1 has
        // had nothing read into it. Column 0 holds the code.
        QStringList codes;
        for (int r = 1; r < grid()->rows(); ++r) codes << grid()->textMatrix(r, 0).trimmed();
        return codes;
    }

    // The model counts the header as row 0, like the grid. The point is relative to the viewport,
    // so the mouse events have to be sent to the viewport and not to the grid.
    QPoint cellCentre(int row, int col) {
        return grid()->visualRect(grid()->model()->index(row, col)).center();
    }

    std::unique_ptr<frmBuscaItem> search;
};

// In order of code, which is also the order expected from the search, since the lists are compared
// position by position.
const QStringList AllItems{"A100", "A200", "B300", "B400", "C510"};

}  // namespace

TEST_F(ItemSearch, WithAndWithoutBoxesSelectTheItems) {
    struct Case {
        const char* pair;
        QStringList with;
    };
    const std::vector<Case> cases = {
        {"chkOrcamento", {"A100"}},
        {"chkOrcamentoApl", {"A200"}},
        {"chkRecalculoPV", {"B300"}},
        {"chkEstruturaOrc", {"A100", "B400"}},
        {"chkEstruturaEng", {"A200", "B300"}},
        {"chkFOOrc", {"A200"}},
        {"chkFOEng", {"B300"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pair);
        // The second box must give exactly the items the first leaves out: for chkEstruturaOrc,
        // A100 and B400 with, so A200, B300 and C510 without.
        QStringList without = AllItems;
        for (const QString& code : c.with) without.removeAll(code);

        // A new window for each pair, so that no tick is carried over to the next.
        open();
        process();
        EXPECT_EQ(listed(), AllItems);  // neither ticked
        // After a query that found rows every box change runs the query again.
        click(box(c.pair, 0));
        EXPECT_EQ(listed(), c.with);
        click(box(c.pair, 1));
        EXPECT_EQ(listed(), AllItems);  // both ticked
        click(box(c.pair, 0));
        // This click unticks the first box, leaving only the second.
        EXPECT_EQ(listed(), without);
        search.reset();
    }
}

TEST_F(ItemSearch, TypedFiltersSelectTheItems) {
    struct Case {
        const char* field;
        const char* text;
        QStringList expected;
    };
    // Except for the origin, a filter of one character is ignored. From two characters on, or one
    // for the origin, text without a wildcard has to equal the whole stored code: VEN does not
    // find VENT. A list holding one empty string is the blank row shown when nothing matches.
    const std::vector<Case> cases = {
        {"txtCodigoItem", "A%", {"A100", "A200"}},
        {"txtCodigoItem", "_4%", {"B400"}},
        {"txtCodigoItem", "A", AllItems},     // one character: no filter
        {"txtCodigoItem", "A100", {"A100"}},  // padded to 16, exact
        {"txtCodigoItem", "A10", {""}},       // no prefix match without a wildcard
        {"txtDescricao", "Ventilador%", {"B300"}},
        {"txtDescricao", "V", AllItems},
        {"txtCommodity", "MOT", {"A100"}},
        {"txtCommodity", "VEN", {""}},
        {"txtProcedencia", "X", {"B300"}},  // one character is enough for the origin
        {"txtStatus", "IN", {"B400"}},
        {"txtStatus", "I", {""}},  // padded to "I "
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.text);
        open();
        type(c.field, c.text);
        process();
        EXPECT_EQ(listed(), c.expected);
        search.reset();
    }
}

TEST_F(ItemSearch, EnterWalksTheFieldsAndProcessarRunsTheQuery) {
    open();
    auto* commodity = control<QLineEdit>("txtCommodity");
    commodity->setFocus();
    // Entering a field shows its hint in the label, so this also confirms that the focus arrived.
    EXPECT_EQ(control<QLabel>("lblComentário")->text(),
              "Escolha o Commodity Code. Use % ou _ para definir filtros");
    QTest::keyClick(commodity, Qt::Key_Return);
    QWidget* code = QApplication::focusWidget();
    EXPECT_EQ(code->objectName(), "txtCodigoItem");
    QTest::keyClicks(code, "B%");
    for (const char* next : {"txtDescricao", "txtProcedencia", "txtStatus", "cmdConsultar"}) {
        // The key goes to whichever control has the focus, so each step depends on the one before
        // and the first wrong stop shows which field broke the chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), next);
    }
    EXPECT_EQ(grid()->rows(), 1);  // nothing read before Processar
    // The focus is now on the button, where Enter presses it; on the fields before, it only moved
    // on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList({"B300", "B400"}));
    EXPECT_EQ(QApplication::focusWidget(), grid());
    // The first item is already the current row and the grid has the focus, so a user can go on
    // from the keyboard.
    EXPECT_EQ(grid()->row(), 1);
    EXPECT_TRUE(search->isVisible());
}

TEST_F(ItemSearch, BoxesTickedByTheCallerWaitForProcessar) {
    // Built here and not with open(), because the caller's ticks have to be in place before the
    // window is shown.
    search = std::make_unique<frmBuscaItem>();
    search->tick(ItemSearchPair::Orcamento, Presence::With);
    search->tick(ItemSearchPair::EstruturaOrc, Presence::With);
    search->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(search.get()));
    EXPECT_TRUE(box("chkOrcamento", 0)->isChecked());
    EXPECT_FALSE(box("chkOrcamento", 1)->isChecked());
    EXPECT_EQ(grid()->rows(), 1);
    click(box("chkFOEng", 1));  // not ready: nothing is read
    EXPECT_EQ(grid()->rows(), 1);
    process();
    // The ticks of different pairs narrow each other: a budget leaves A100, a budget structure
    // allows A100 and B400, and no engineering sheet excludes only B300, so A100 is what remains.
    EXPECT_EQ(listed(), QStringList({"A100"}));
}

TEST_F(ItemSearch, AnEmptyResultIsOneBlankRowAndStopsTheBoxesRequerying) {
    open();
    type("txtCodigoItem", "Z%");
    process();
    EXPECT_EQ(listed(), QStringList({""}));
    // The blank row does not count as a row found, so the window is not ready although the grid
    // has more than its header.
    EXPECT_FALSE(search->ready());

    // Ticking a box reads nothing until Processar.
    control<QLineEdit>("txtCodigoItem")->clear();
    click(box("chkOrcamento", 0));
    EXPECT_EQ(listed(), QStringList({""}));
    // Nor does Enter on a box.
    box("chkOrcamento", 0)->setFocus();
    QTest::keyClick(box("chkOrcamento", 0), Qt::Key_Return);
    EXPECT_EQ(listed(), QStringList({""}));
    process();
    // The code filter was cleared and the box ticked in the meantime; both take effect only now.
    EXPECT_EQ(listed(), QStringList({"A100"}));
    EXPECT_TRUE(search->ready());
    // Once ready, Enter on a box runs the query again.
    box("chkOrcamento", 1)->setChecked(true);
    box("chkOrcamento", 1)->setFocus();
    QTest::keyClick(box("chkOrcamento", 1), Qt::Key_Return);
    // With both boxes of the pair ticked the pair filters nothing, so the list grows from A100
    // back to all five.
    EXPECT_EQ(listed(), AllItems);

    // The blank row of an empty result cannot be picked.
    control<QLineEdit>("txtCodigoItem")->setText("Z%");
    process();
    doubleClick(grid()->viewport(), cellCentre(1, 0));
    EXPECT_TRUE(search->isVisible());
    // The double-click landed on a real grid row, but one without a code, so the window stays open
    // and no pick is recorded.
    EXPECT_EQ(search->pickedCode(), std::nullopt);
}

TEST_F(ItemSearch, DoubleClickOnARowPicksItsCode) {
    open();
    process();
    // The header row sorts and picks nothing.
    doubleClick(grid()->viewport(), cellCentre(0, 0));
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->pickedCode(), std::nullopt);

    // Column 1 on purpose: the pick is the row's code whichever cell is clicked.
    doubleClick(grid()->viewport(), cellCentre(3, 1));
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(search->result(), QDialog::Accepted);
    // Read from the grid instead of written out as a literal, because the double-click on the
    // header may have changed the order of the rows. The grid can still be read after the window
    // has closed, since the fixture keeps the object.
    const QString code = grid()->textMatrix(3, 0);
    EXPECT_FALSE(code.trimmed().isEmpty());
    EXPECT_EQ(search->pickedCode(), code);
    EXPECT_EQ(code.size(), 16);  // as read, blanks included
}

TEST_F(ItemSearch, EscAndCancelarLeaveWithoutAPick) {
    open();
    process();
    // Esc has to close the window from the grid and from a text field alike, so it is tried from
    // each, the second time before any query has run.
    QTest::keyClick(grid(), Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(search->pickedCode(), std::nullopt);

    open();
    type("txtCodigoItem", "A%");
    QTest::keyClick(control<QLineEdit>("txtCodigoItem"), Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());

    open();
    process();
    QTest::mouseClick(control<QPushButton>("cmdFim"), Qt::LeftButton);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(search->pickedCode(), std::nullopt);
}

TEST_F(ItemSearch, F2OnTheGridCopiesTheSelection) {
    open();
    type("txtCodigoItem", "A%");
    process();
    QTest::keyClick(grid(), Qt::Key_F2);
    // After a query the selection is the code cell of the first row, copied with its blanks and
    // followed by a tab and a carriage return.
    EXPECT_EQ(platform::clipboardText(), pad("A100", 16) + "\t\r");
    EXPECT_TRUE(search->isVisible());
}

TEST_F(ItemSearch, AGridOutOfCapacityKeepsTheRowsReadSoFar) {
    open();
    // The limit is counted in cells, six to a row: 18 hold the header, A100 and A200, and B300
    // would need 24.
    grid()->setCapacity(6 * 3);  // the header and two items
    // Announced before the query runs, because the message appears while process() is still at
    // work and has to find its answer waiting.
    dialogs->expectMessage(MsgAnswer::Ok, CapacityMessage);
    process();
    EXPECT_EQ(listed(), QStringList({"A100", "A200"}));
    // Rows are listed, yet the window is not ready, as the list is incomplete.
    EXPECT_FALSE(search->ready());
    // Not ready: a box change waits for Processar.
    click(box("chkOrcamento", 1));
    EXPECT_EQ(listed(), QStringList({"A100", "A200"}));
}

TEST_F(ItemSearch, EnterOnTheGridPicksTheHighlightedRowWithoutRunningTheQueryAgain) {
    open();
    process();
    ASSERT_EQ(listed(), AllItems);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    // A filter typed afterwards waits for Processar.
    type("txtCodigoItem", "A%");
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    ASSERT_EQ(QApplication::focusWidget(), grid());
    // From row 2, where the click landed, Down moves to row 3, and that is the row Enter has to
    // pick.
    QTest::keyClick(grid(), Qt::Key_Down);
    QTest::keyClick(grid(), Qt::Key_Return);
    // Still all five, although the field now says A%: had Enter run the query, only A100 and A200
    // would be left.
    EXPECT_EQ(listed(), AllItems);
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(search->result(), QDialog::Accepted);
    EXPECT_EQ(search->pickedCode(), grid()->textMatrix(3, 0));
    EXPECT_FALSE(grid()->textMatrix(3, 0).trimmed().isEmpty());

    open();
    process();
    type("txtCodigoItem", "A%");
    // The window has no default button.
    EXPECT_FALSE(control<QPushButton>("cmdConsultar")->isDefault());
    // QDialog hands an Enter that the focused control does not use to its default button, so a
    // default here could run the query or close the window from another field.
    EXPECT_FALSE(control<QPushButton>("cmdFim")->isDefault());

    // Enter on the focused button still presses it.
    control<QPushButton>("cmdConsultar")->setFocus();
    QTest::keyClick(control<QPushButton>("cmdConsultar"), Qt::Key_Return);
    // The filter typed after the first query is applied now that the button has been pressed.
    EXPECT_EQ(listed(), QStringList({"A100", "A200"}));
}
