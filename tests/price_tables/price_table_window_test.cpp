// The register of price tables as a user works with it: codes typed and confirmed with
// Enter, texts typed, buttons clicked; then what the window shows, the messages it
// gave and what the database holds.
#include "price_tables/price_table_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/errors.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "price_tables/price_creation.h"
#include "report_fixture.h"
#include "support/entry_ways.h"
#include "support/window_driver.h"

using common::padTo;
using platform::MsgAnswer;
using price_tables::frmMovQvTabPreco;
using reporttest::kUnit;
using testsupport::click;
using testsupport::typeInto;

namespace {

// Each test starts from the same register: TB2, stored by SetUp, and TB1 "Tabela padrao", which
// the tests count on but SetUp does not insert, so it has to come from the base fixture. Changing
// either one breaks the navigation, delete and period tests.
class PriceTableWindowTest : public reporttest::ReportFixture {
  protected:
    // The base SetUp runs first because insert() and open() work on what it prepares. The window
    // is opened last, when the rows are already stored.
    void SetUp() override {
        ReportFixture::SetUp();
        // Stored texts are padded with blanks to fixed widths: 5 for the code, 80 for the
        // description, 20 for the abbreviation. "TB2  " is written out at its five places.
        insert("GRLATAPR",
               {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO", "ABREV_TAB_PRECO"},
               {"01", kUnit, "TB2  ", padTo("Tabela promocional", 80), padTo("PROMO", 20)});
        // Another unit's table is never shown.
        insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
               {"01", "02      ", "TB3  ", "Outra unidade"});
        w = open<frmMovQvTabPreco>();
    }

    // Stores one price line for the company and unit of the tests. The dates are yyyymmdd text and
    // the keys are padded here, so callers pass "TB1" or "R$" short.
    void price(const QString& table, const QString& item, const QString& from, const QString& to,
               const QString& currency, double value) {
        insert(
            "VNDATITM",
            {"ATITM_EMPRESA", "ATITM_UNIDADE", "ATITM_COD_ITEM", "ATITM_TABELA_PRECO",
             "ATITM_DATA_INICIAL", "ATITM_DATA_FIN", "ATITM_MOEDA", "ATITM_VALOR"},
            {"01", kUnit, padTo(item, 16), padTo(table, 5), from, to, padTo(currency, 5), value});
    }
    // Reads the two texts straight from the database, so a test sees what was written and not what
    // the window shows. The padding is kept: expected values need padTo as well.
    QStringList stored(const QString& code) {
        const platform::RowSet rows = db().read(
            QStringLiteral("SELECT DESC_TAB_PRECO, ABREV_TAB_PRECO FROM GRLATAPR WHERE EMPRESA "
                           "= '01' AND UNIDADE = ? AND TABELA_PRECO = ?"),
            {kUnit, padTo(code, 5)});
        // An empty list means there is no such row. A row with blank texts still gives two
        // entries, so isEmpty() tells a deleted table from an empty description.
        if (rows.isEmpty()) return {};
        return {rows.value(0, 0).toString(), rows.value(0, 1).toString()};
    }
    // A red caption marks a confirmed code, whether new or already stored; a refused one leaves it
    // as it was.
    bool isRed(QLabel* label) { return label->palette().color(QPalette::WindowText) == Qt::red; }

    frmMovQvTabPreco* w = nullptr;
};

TEST_F(PriceTableWindowTest, OpensWithItsCaptionAndTheRecordButtonsOff) {
    EXPECT_TRUE(w->caption().startsWith("Cadastro de Tabela de Preços - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    EXPECT_FALSE(w->cmdCopia->isVisible());
}

// Three blanks count as no code at all. The message is announced before the typing because it
// comes up while typeInto is still confirming the entry.
TEST_F(PriceTableWindowTest, AnEmptyCodeIsRefusedAndKeepsTheFocus) {
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Código de Tabela de Preços inválido, não pode ser brancos.");
    typeInto(w->txtCodigo, "   ");
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(isRed(w->lblCodigo));
}

TEST_F(PriceTableWindowTest, IncluirStoresANewCodePaddedWithItsTexts) {
    // An apostrophe becomes a blank and the code is filled to five places: "T'7" turns into "T 7
    // ". The description below gets the same replacement, "d'agua" being stored as "d agua".
    typeInto(w->txtCodigo, "T'7");
    EXPECT_EQ(w->txtCodigo->text(), "T 7  ");
    EXPECT_TRUE(isRed(w->lblCodigo));
    // The code is not in the database, so it can only be included; for a stored code the two
    // buttons are the other way round.
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtDescricao);
    typeInto(w->txtDescricao, "Tabela d'agua");
    typeInto(w->txtDescricaoAbrev, "AGUA");
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    click(w->cmdIncluir);
    EXPECT_EQ(stored("T 7"), (QStringList{padTo("Tabela d agua", 80), padTo("AGUA", 20)}));
    // Written, the table is confirmed by its code and writable at once.
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(isRed(w->lblCodigo));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A code that would show in the F2 list as another one ("TB00" and a Hangul filler
// beside "TB00") is refused as it is typed, with a message naming the filler's code, the
// box as it was; so are the other characters that show as nothing or as a blank, and
// a description holding one. What "&Incluir" stores has none of them.
TEST_F(PriceTableWindowTest, ACodeOrTextWithAnInvisibleCharacterIsRefusedAsItIsTyped) {
    // The last character lies above U+FFFF and takes two UTF-16 units, so a check made on single
    // units would miss it.
    for (const char32_t c : {U'\x3164', U'\x115F', U'\x1160', U'\xFFA0', U'\x2800', U'\x034F',
                             U'\xFE0F', U'\x17B4', U'\x180B', U'\xE0100'}) {
        SCOPED_TRACE(QString::number(uint(c), 16).toStdString());
        w->txtCodigo->setFocus();
        // Three of the code's five places are used, which leaves room even for a character of two
        // units: a refusal cannot come from the length.
        w->txtCodigo->setText(QStringLiteral("TB0"));
        // Puts the cursor at the end with nothing selected; otherwise the key could replace "TB0"
        // instead of adding to it.
        w->txtCodigo->end(false);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok, common::InvisibleCharacterMessage(c));
        // No key produces these characters, so the event carries the character as its text, with
        // an unknown key code.
        QTest::sendKeyEvent(QTest::Click, w->txtCodigo, Qt::Key_unknown,
                            testsupport::characterText(c), Qt::NoModifier);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(w->txtCodigo->text(), QStringLiteral("TB0"));
        EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
    }
    dialogs->clear();
    // Enter confirms the "TB0" left by the last round, without typing it again: the refusals have
    // not spoilt the entry.
    QTest::keyClick(w->txtCodigo, Qt::Key_Return);
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtDescricao);
    QTest::keyClicks(w->txtDescricao, "Tabela");
    dialogs->expectMessage(MsgAnswer::Ok, common::InvisibleCharacterMessage(0x3164));
    QTest::sendKeyEvent(QTest::Click, w->txtDescricao, Qt::Key_unknown, QString(QChar(0x3164)),
                        Qt::NoModifier);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(w->txtDescricao->text(), QStringLiteral("Tabela"));
    QTest::keyClick(w->txtDescricao, Qt::Key_Return);
    typeInto(w->txtDescricaoAbrev, "TAB");
    click(w->cmdIncluir);
    EXPECT_EQ(stored("TB0"), (QStringList{padTo("Tabela", 80), padTo("TAB", 20)}));
    // Reads the codes of all units, not just the one stored here, so the rows the fixture prepared
    // have to pass the check too.
    const platform::RowSet codes = db().read(QStringLiteral("SELECT TABELA_PRECO FROM GRLATAPR"));
    for (int i = 0; i < codes.rowCount(); ++i)
        EXPECT_FALSE(common::RefusedEntry(codes.text(i, "TABELA_PRECO"), 0))
            << codes.text(i, "TABELA_PRECO").toStdString();
}

// The short "TB2" finds the row stored as "TB2  ", and the texts are shown without their padding.
// Only the description is changed; the abbreviation has to be written back as it was.
TEST_F(PriceTableWindowTest, AlterarChangesTheTextsOfAStoredCode) {
    typeInto(w->txtCodigo, "TB2");
    EXPECT_EQ(w->txtDescricao->text(), "Tabela promocional");
    EXPECT_EQ(w->txtDescricaoAbrev->text(), "PROMO");
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdExcluir->isEnabled());
    typeInto(w->txtDescricao, "Tabela de verao");
    click(w->cmdAlterar);
    EXPECT_EQ(stored("TB2"), (QStringList{padTo("Tabela de verao", 80), padTo("PROMO", 20)}));
}

TEST_F(PriceTableWindowTest, ExcluirIsRefusedWhilePricesExistAndKeepsTheTextsAfterADelete) {
    // A single price is enough to refuse the delete.
    price("TB2", "P1", "20240101", "20240630", "R$", 10);
    typeInto(w->txtCodigo, "TB2");
    dialogs->expectMessage(MsgAnswer::Ok,
                           "Tabela de preço não pode ser excluída, há registros associados a ele.");
    click(w->cmdExcluir);
    EXPECT_FALSE(stored("TB2").isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);

    // TB1 has no prices: it goes, and the fields keep what they showed.
    typeInto(w->txtCodigo, "TB1");
    click(w->cmdExcluir);
    EXPECT_TRUE(stored("TB1").isEmpty());
    EXPECT_EQ(w->txtDescricao->text(), "Tabela padrao");
    // Enter on the code now offers to include it again.
    typeInto(w->txtCodigo, "TB1");
    // The deleted code now counts as a new one, so the buttons change over.
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
}

// Another workstation creating TB2's prices holds the table's lock until they are
// committed, and until then this one cannot see them: Excluir is refused as the table
// in use, then, the prices stored, as a table with prices.
TEST_F(PriceTableWindowTest, ExcluirWaitsForACreationOnAnotherWorkstation) {
    // Both connections run in this one thread, so the other cannot let go of the lock while the
    // click waits. The wait has to end by itself, and soon.
    db().setLockTimeout(300);
    const auto other = fresh->connect();
    // The code is confirmed before the other workstation starts, so Excluir is enabled on a state
    // that is out of date when it is clicked.
    typeInto(w->txtCodigo, "TB2");
    ASSERT_TRUE(w->cmdExcluir->isEnabled());
    {
        // The lock lives only in this block and is taken before the transaction begins. The second
        // Excluir and the empty GRLALOCK at the end count on it being gone after the block.
        common::RecordLock creating = price_tables::PriceListLock(*other, "01", kUnit, "TB2",
                                                                  price_tables::PriceListProgramId);
        ASSERT_TRUE(creating.take());
        other->begin();
        other->execute(
            "INSERT INTO VNDATITM (ATITM_EMPRESA, ATITM_UNIDADE, ATITM_COD_ITEM, "
            "ATITM_TABELA_PRECO, ATITM_DATA_INICIAL, ATITM_DATA_FIN, ATITM_MOEDA, "
            "ATITM_VALOR) VALUES ('01', ?, ?, 'TB2  ', '20240101', '20241231', 'R$   ', 10.01)",
            {kUnit, padTo("P1", 16)});
        dialogs->expectMessage(MsgAnswer::Ok, price_tables::TableInUseMessage);
        click(w->cmdExcluir);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{price_tables::TableInUseMessage});
        EXPECT_FALSE(stored("TB2").isEmpty());
        // The prices are committed while the lock is still held. The other way round there would
        // be a moment with neither lock nor visible prices, and the table could be deleted under
        // them.
        other->commit();
    }
    typeInto(w->txtCodigo, "TB2");
    dialogs->expectMessage(MsgAnswer::Ok, price_tables::TableHasPricesMessage);
    click(w->cmdExcluir);
    EXPECT_FALSE(stored("TB2").isEmpty());
    // Neither the creation nor the two refused deletes may leave a lock row behind.
    EXPECT_EQ(db().read("SELECT COUNT(*) FROM GRLALOCK").value(0, 0).toInt(), 0);
}

TEST_F(PriceTableWindowTest, AnotherWorkstationsCodeStoredMeanwhileIsToldNotFailed) {
    // NEW is still free when it is confirmed, so Incluir is enabled; the clash can only show when
    // the row is written.
    typeInto(w->txtCodigo, "NEW");
    ASSERT_TRUE(w->cmdIncluir->isEnabled());
    const auto other = fresh->connect();
    other->execute(QStringLiteral("INSERT INTO GRLATAPR (EMPRESA, UNIDADE, TABELA_PRECO, "
                                  "DESC_TAB_PRECO) VALUES ('01', ?, 'NEW  ', 'Da outra')"),
                   {kUnit});
    typeInto(w->txtDescricao, "Minha");
    dialogs->expectMessage(MsgAnswer::Ok, common::DuplicateRecordMessage);
    click(w->cmdIncluir);
    // The other workstation's text has to survive. value(0) gives an empty string if the row is
    // missing, so the check fails without reading out of range.
    EXPECT_EQ(stored("NEW").value(0).trimmed(), "Da outra");
}

// The unit has two codes, so the steps are: TB2 forward wraps to TB1, back wraps to TB2, back to
// TB1, back wraps to TB2. TB3 of unit 02 is never stopped at.
TEST_F(PriceTableWindowTest, NavigationWrapsAroundTheCompanysCodes) {
    typeInto(w->txtCodigo, "TB2");
    click(w->cmdProximo);
    EXPECT_EQ(w->txtCodigo->text(), "TB1  ");
    EXPECT_EQ(w->txtDescricao->text(), "Tabela padrao");
    // The table stepped to is writable at once.
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), "TB2  ");
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), "TB1  ");
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), "TB2  ");
    EXPECT_EQ(w->txtDescricaoAbrev->text(), "PROMO");

    // TB3 is still stored in the other unit, yet there is nothing to step to: going back leaves
    // five Z in the box, going forward five blanks.
    db().execute(QStringLiteral("DELETE FROM GRLATAPR WHERE UNIDADE = ?"), {kUnit});
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), "ZZZZZ");
    click(w->cmdProximo);
    EXPECT_EQ(w->txtCodigo->text(), "     ");
}

// The four TB1 prices make three rows: P1 and P2 share the period and currency of the first
// half-year and become one, while R$ and US$ in the second half stay apart. The TB2 price must not
// appear.
TEST_F(PriceTableWindowTest, PeriodsAreListedNewestFirstOnePerPeriodAndCurrency) {
    price("TB1", "P1", "20240101", "20240630", "R$", 10);
    price("TB1", "P2", "20240101", "20240630", "R$", 12);
    price("TB1", "P1", "20240701", "20241231", "R$", 11);
    price("TB1", "P3", "20240701", "20241231", "US$", 3);
    price("TB2", "P1", "20250101", "20251231", "R$", 9);
    typeInto(w->txtCodigo, "TB1");
    // gridRows(0) includes the heading row. The last two columns have no heading and hold the
    // dates as stored, yyyymmdd.
    EXPECT_EQ(gridRows(0).first(), "Código|Vig. Inicial|Vig. Final|Moeda|Descrição||");
    EXPECT_EQ(gridRows(), (QStringList{
                              "TB1|01/07/2024|31/12/2024|R$|Tabela padrao|20240701|20241231",
                              "TB1|01/07/2024|31/12/2024|US$|Tabela padrao|20240701|20241231",
                              "TB1|01/01/2024|30/06/2024|R$|Tabela padrao|20240101|20240630",
                          }));
    EXPECT_EQ(grid()->colWidth(5), 0);
    // A first click on "Vig. Inicial" sorts by the stored start, ascending.
    testsupport::clickHeader(grid(), 1);
    EXPECT_EQ(gridRows().first().section(u'|', 1, 1), "01/01/2024");
    // A table without prices shows one empty row.
    typeInto(w->txtCodigo, "ZZZ");
    // Seven empty cells, hence six bars.
    EXPECT_EQ(gridRows(), QStringList{"||||||"});
}

}  // namespace
