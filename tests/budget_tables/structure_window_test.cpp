// The budget product structures as a user keeps them: keys typed and confirmed with
// Enter, the buttons clicked, the copy from engineering run from its dialog; then what
// the window shows, the messages it gave and what the database holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>

#include "budget_structure_fixture.h"
#include "budget_tables/budget_structure_window.h"
#include "budget_tables/structure_copy.h"
#include "budget_tables/structure_copy_window.h"
#include "budget_tables/structure_store.h"
#include "common/services/session.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "support/window_driver.h"

using namespace budget_tables;
using platform::MsgAnswer;
using platform::MsgIcon;

using testsupport::click;
using testsupport::enterOn;
using testsupport::typeInto;

namespace {

class StructureWindowTest : public budgettest::BudgetStructureFixture {
  protected:
    void SetUp() override {
        BudgetStructureFixture::SetUp();
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        for (const char* code : {"P", "A", "B"}) item(code, "F");
        item("INATIVO", "X", "PC", "IN");
        item("CHAPA", "C", "KG", "LB", "MP", {"02"});
        common::ctx().companyShortName = QStringLiteral("METALEX");
    }
    void TearDown() override {
        closeDialog();
        w.reset();
        common::resetPickers();
        BudgetStructureFixture::TearDown();
    }

    void open() {
        w = std::make_unique<frmMovQvTabEst>();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
        w->txtProduto->setFocus();
    }
    // Product and revision (the released one), component and revision, sequence.
    void typeKey(const QString& product, const QString& component, const QString& sequence) {
        typeInto(w->txtProduto, product);
        enterOn(w->txtRevProd);
        typeInto(w->txtComponente, component);
        enterOn(w->txtRevComp);
        typeInto(w->txtSequencia, sequence);
    }
    QString label(const char* name) const { return testsupport::labelText(w.get(), name); }
    // The browse grid's shown columns 0 to 7, one line per row, cells trimmed.
    QStringList browse() const { return testsupport::gridLines(w->grdconsulta, 8, true); }
    void line(const QString& product, const QString& sequence, const QString& component,
              double quantity, const QString& unit = "PC",
              const QDateTime& written = QDateTime(QDate(2024, 6, 3), QTime(9, 30))) {
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "UnidProjeto", "Quantidade", "DataAtual", "CodigoMatricula"},
               {"01", "01      ", common::padTo(product, 16), "01", sequence,
                common::padTo(component, 16), "01", common::padTo(unit, 4), quantity, written,
                common::padTo("JOAO", 15)});
    }
    frmMovQvEstCarga* copyDialog() const {
        return testsupport::visibleTopLevel<frmMovQvEstCarga>();
    }
    void closeDialog() {
        if (frmMovQvEstCarga* d = copyDialog()) d->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The pick lists answer with `pick` (nothing when empty) and record what they
    // offered: caption, then "code|name" per row of their statement.
    void recordPickLists() {
        common::pickers().pickList = [this](QWidget*) -> std::optional<QString> {
            QStringList offered{common::ctx().lookupCaption};
            const auto rows = db().read(common::ctx().lookupSql, common::ctx().lookupParams);
            for (int r = 0; r < rows.rowCount(); ++r)
                offered << rows.value(r, 0).toString().trimmed() + u'|' +
                               rows.value(r, 1).toString().trimmed();
            lists << offered;
            if (pick.isEmpty()) return std::nullopt;
            return pick;
        };
    }

    std::unique_ptr<frmMovQvTabEst> w;
    QList<QStringList> lists;
    QString pick;
};

TEST_F(StructureWindowTest, OpensWithItsCaptionAndOnlyTheKeysUseful) {
    open();
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Estrutura de Produto para Orçamento - ADMIN (METALEX) - ")))
        << w->caption().toStdString();
    EXPECT_EQ(w->cmdCopia->text(), QStringLiteral("&Copia Estrutura de Engenharia"));
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir, w->cmdCopia})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(label("lblComentário"),
              QStringLiteral("Informe um código de item. F2 - Consulta Código de item, F3 - "
                             "Consulta Produtos com estrutura, F4 - Consulta Componentes na "
                             "estrutura"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(StructureWindowTest, EachCheckRefusesWithItsMessageAndKeepsTheFocus) {
    struct Case {
        const char* product;
        const char* revision;  // empty: the released one
        const char* component;
        const char* sequence;
        const char* quantity;
        const char* unit;
        const char* message;
        const char* field;
    };
    const Case cases[] = {
        {"", "", "", "", "", "", "Código de item inválido, não pode estar em branco.",
         "txtProduto"},
        {"CHAPA", "", "", "", "", "",
         "Código de item não cadastrado ou procedência invalida, verifique e corrija",
         "txtProduto"},
        {"P", "09", "", "", "", "",
         "Revisão para o Código de Item não cadastrada, verifique e corrija", "txtRevProd"},
        {"P", "", "P", "", "", "", "Componente não pode ser igual a Produto, verifique e corrija.",
         "txtComponente"},
        {"P", "", "NADA", "", "", "", "Código de item não cadastrado, verifique e corrija",
         "txtComponente"},
        {"P", "", "A", "1", "0", "", "Quantidade inválida. Verifique e corrija", "txtQuantidade"},
        {"P", "", "A", "1", "abc", "", "Quantidade inválida. Verifique e corrija", "txtQuantidade"},
        {"P", "", "A", "1", "100000001", "", "Quantidade excede a permitida. Verifique e corrija",
         "txtQuantidade"},
        {"P", "", "A", "1", "2", " ", "Unidade de Medida inválida. Não pode estar em branco.",
         "txtUnidMedida"},
        {"P", "", "A", "1", "2", "XX", "Unidade de Medida não cadastrada. Verifique e corrija",
         "txtUnidMedida"},
        {"P", "", "A", "1", "2", "KG",
         "Unidade de Medida não possui fator de conversão de PC para KG cadastrado. Verifique e "
         "corrija",
         "txtUnidMedida"},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs->clear();
        // The keys name no stored line: typed again over what the case before left typed,
        // they ask nothing.
        w->txtProduto->setFocus();
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        typeInto(w->txtProduto, QString::fromUtf8(c.product));
        if (*c.revision)
            typeInto(w->txtRevProd, QString::fromUtf8(c.revision));
        else if (*c.component)
            enterOn(w->txtRevProd);
        if (*c.component) {
            typeInto(w->txtComponente, QString::fromUtf8(c.component));
            if (*c.sequence) enterOn(w->txtRevComp);
        }
        if (*c.sequence) typeInto(w->txtSequencia, QString::fromUtf8(c.sequence));
        if (*c.quantity) typeInto(w->txtQuantidade, QString::fromUtf8(c.quantity));
        if (*c.unit) typeInto(w->txtUnidMedida, QString::fromUtf8(c.unit));
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(dialogs->messages().back().text, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs->messages().back().icon, MsgIcon::Warning);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.field));
    }
    EXPECT_TRUE(structureRows().isEmpty());
}

TEST_F(StructureWindowTest, AProductShowsItsDataAndAnInactiveOneIsAccepted) {
    open();
    typeInto(w->txtProduto, "INATIVO");
    EXPECT_EQ(label("lblDescriçãoP"), QStringLiteral("Item INATIVO"));
    EXPECT_EQ(label("lblDescProcedenciaP"), QStringLiteral("X"));
    EXPECT_EQ(label("lblDescUnidMedidaP").trimmed(), QStringLiteral("PC"));
    EXPECT_EQ(label("lblStatusInativoP"), QStringLiteral("Produto Inativo"));
    EXPECT_EQ(w->txtRevProd->text(), QStringLiteral("01"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevProd);
    // A purchased item may be a component.
    enterOn(w->txtRevProd);
    typeInto(w->txtComponente, "CHAPA");
    EXPECT_EQ(label("lblDescUnidMedidaC").trimmed(), QStringLiteral("KG"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevComp);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// The legend of the grid's red lines stays one piece when a long description widens
// the column it stands under.
TEST_F(StructureWindowTest, TheLegendsMarkStaysBesideItsTextWhenALongDescriptionIsShown) {
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_DESCRICAO = ? WHERE AITCD_COD_ITEM = ?"),
                 {QStringLiteral("Conjunto soldado do suporte do motor com flange e pinos"),
                  common::padTo("P", 16)});
    line("P", "001", "A", 2);
    open();
    w->resize(1000, w->height());
    click(w->cmdProximo);
    ASSERT_EQ(w->txtProduto->text().trimmed(), QStringLiteral("P"));
    QCoreApplication::processEvents();
    auto* mark = w->findChild<QWidget*>(QStringLiteral("xDescritivo"));
    auto* text = w->findChild<QLabel*>(QStringLiteral("Label11"));
    ASSERT_TRUE(mark && text);
    EXPECT_EQ(text->text(), QStringLiteral("Itens Inativos"));
    const QRect markAt(mark->mapTo(w.get(), QPoint(0, 0)), mark->size());
    const QRect textAt(text->mapTo(w.get(), QPoint(0, 0)), text->size());
    EXPECT_GE(textAt.left(), markAt.right());
    EXPECT_LE(textAt.left() - markAt.right(), 16)
        << "mark ends at " << markAt.right() << ", its text starts at " << textAt.left();
    EXPECT_LE(std::abs(textAt.center().y() - markAt.center().y()), 4);
}

TEST_F(StructureWindowTest, TheLookUpsOfferWhatTheFieldTakes) {
    line("P", "001", "A", 1);
    line("P", "002", "CHAPA", 1, "KG");
    line("A", "001", "B", 1);
    recordPickLists();
    std::vector<common::ItemSearchTick> ticked;
    common::pickers().itemSearch = [&](QWidget*, const std::vector<common::ItemSearchTick>& t) {
        ticked = t;
        return std::optional<QString>("P");
    };
    open();
    // F2 on the product: the item search, items with and without a budget structure;
    // the pick is checked as if typed.
    QTest::keyClick(w->txtProduto, Qt::Key_F2);
    ASSERT_EQ(ticked.size(), 2u);
    EXPECT_EQ(ticked[0].pair, common::ItemSearchPair::EstruturaOrc);
    EXPECT_EQ(ticked[0].which, common::Presence::With);
    EXPECT_EQ(ticked[1].which, common::Presence::Without);
    EXPECT_EQ(label("lblDescriçãoP"), QStringLiteral("Item P"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtRevProd);
    // F3 and F4 on the product: products with lines, and components with lines that
    // are sub-assemblies.
    pick = "A";
    w->txtProduto->setFocus();
    QTest::keyClick(w->txtProduto, Qt::Key_F3);
    pick.clear();
    QTest::keyClick(w->txtProduto, Qt::Key_F4);
    w->txtRevProd->setFocus();
    QTest::keyClick(w->txtRevProd, Qt::Key_F3);
    w->txtComponente->setFocus();
    QTest::keyClick(w->txtComponente, Qt::Key_F3);
    ASSERT_EQ(lists.size(), 4);
    EXPECT_EQ(lists[0], QStringList({"Selecione um Código de Item", "A|Item A", "P|Item P"}));
    EXPECT_EQ(w->txtProduto->text().trimmed(), QStringLiteral("A"));
    EXPECT_EQ(lists[1], QStringList({"Selecione um Código de Item", "A|Item A", "B|Item B"}));
    EXPECT_EQ(lists[2], QStringList({"Selecione uma revisão para o item", "01|02/01/2024"}));
    EXPECT_EQ(lists[3], QStringList({"Selecione um Código de Item", "A|Item A", "B|Item B",
                                     "CHAPA|Item CHAPA"}));
    // F2 on the unit: the units the component's stock unit converts to and back.
    lists.clear();
    typeKey("P", "CHAPA", "2");
    w->txtUnidMedida->setFocus();
    QTest::keyClick(w->txtUnidMedida, Qt::Key_F2);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(lists[0], QStringList({"Selecione uma Unidade de Medida", "G|Grama"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(StructureWindowTest, TheQuantityIsTypedInTheStockUnitAndStoredInTheProjectUnit) {
    open();
    typeKey("P", "CHAPA", "5");
    EXPECT_EQ(w->txtSequencia->text(), QStringLiteral("005"));
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    // The empty unit takes the component's stock unit.
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("KG"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    typeInto(w->txtQuantidade, "2");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,0000000000"));
    typeInto(w->txtUnidMedida, "G");
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Grama"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(structureRows(), QStringList({"P 01|005|CHAPA 01|G|2000.0000"}));
    // The grid shows the stored quantity in the project unit; the line written is
    // writable at once.
    EXPECT_EQ(browse(), QStringList({"005|CHAPA|01|KG|2.000,0000000000|G|Item CHAPA|ADMIN"}));
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    for (QPushButton* b : {w->cmdAlterar, w->cmdExcluir})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtProduto);

    // Loaded again, the line shows the quantity in the stock unit.
    typeKey("P", "CHAPA", "5");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,0000000000"));
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("G"));
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdExcluir->isEnabled());
}

// A quantity converted into the project unit that falls on a half of its tenth decimal
// is stored and shown as that decimal rounds, half away from zero, whichever side of
// the half the binary product lies on (1,23456785 G is 0,00123456785 KG, just below
// the half in binary).
TEST_F(StructureWindowTest, AConvertedQuantityOnAHalfRoundsAsItsDecimalAwayFromZero) {
    item("PARAFUSO", "C", "G");
    struct Case {
        const char* sequence;
        const char* typed;   // in grams, the component's stock unit
        const char* stored;  // in kilograms
    };
    const Case cases[] = {
        {"1", "1,23456785", "0,0012345679"}, {"2", "3,00000015", "0,0030000002"},
        {"3", "7,00000005", "0,0070000001"}, {"4", "12,34567805", "0,0123456781"},
        {"5", "1,23456775", "0,0012345678"},
    };
    open();
    QStringList shown, stored;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        typeKey("P", "PARAFUSO", QString::fromLatin1(c.sequence));
        EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("G"));
        typeInto(w->txtQuantidade, QString::fromLatin1(c.typed));
        typeInto(w->txtUnidMedida, "KG");
        click(w->cmdIncluir);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        shown << QStringLiteral("00%1|PARAFUSO|01|G|%2|KG|Item PARAFUSO|ADMIN")
                     .arg(QString::fromLatin1(c.sequence), QString::fromLatin1(c.stored));
        stored << QString::fromLatin1(c.stored).replace(u',', u'.');
    }
    EXPECT_EQ(browse(), shown);
    QStringList held;
    const auto rows = db().read(
        QStringLiteral(
            "SELECT Quantidade FROM EstruturaOrc WHERE Componente = ? ORDER BY Sequencia"),
        {common::padTo("PARAFUSO", 16)});
    for (int r = 0; r < rows.rowCount(); ++r)
        held << QString::number(rows.value(r, 0).toDouble(), 'f', 10);
    EXPECT_EQ(held, stored);
}

// A factor between the component's stock unit and the line's unit that is no factor
// (NULL, not a number, a text that is none, negative) is never taken for 1. Including a
// line typed in G of a component kept in KG tells one box naming the column and the two
// units, writes nothing and keeps what was typed; a stored line whose G to KG factor is
// none shows no quantity made from it. Mended, the same button writes the line.
TEST_F(StructureWindowTest, AFactorThatIsNoFactorWritesAndShowsNothingMadeFromIt) {
    struct Case {
        const char* name;
        const char* valueSql;  // "?" binds `bound`
        QVariant bound;
        const char* told;
        bool sqliteOnly = false;
    };
    const std::vector<Case> cases{
        {"NULL", "NULL", {}, "Valor nulo"},
        {"NaN", db().isSqlite() ? "?" : "CAST('NaN' AS NUMERIC)",
         db().isSqlite() ? QVariant(QStringLiteral("NaN")) : QVariant(), "Número inválido (NaN)"},
        {"text", "?", QStringLiteral("abc"), "Número inválido (texto)", true},
        {"negative", "-1000", {}, "Valor negativo (-1000)"},
    };
    const auto setFactor = [&](const char* from, const char* valueSql, const QVariant& bound) {
        db().execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ") +
                         QLatin1String(valueSql) + QStringLiteral(" WHERE AFCNV_UM_ORIGEM = ?"),
                     bound.isValid() ? QVariantList{bound, QLatin1String(from)}
                                     : QVariantList{QLatin1String(from)});
    };
    open();
    for (const Case& c : cases) {
        if (c.sqliteOnly && !db().isSqlite()) continue;
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM EstruturaOrc"));
        setFactor("KG  ", c.valueSql, c.bound);
        typeKey("P", "CHAPA", "5");
        typeInto(w->txtQuantidade, "2");
        typeInto(w->txtUnidMedida, "G");
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok);
        click(w->cmdIncluir);
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs->messages()[0].text.contains(
            QString::fromUtf8(c.told) +
            QStringLiteral(" na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de KG para G")))
            << dialogs->messages()[0].text.toStdString();
        EXPECT_TRUE(structureRows().isEmpty());
        EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,0000000000"));
        EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("G"));
        ASSERT_TRUE(w->cmdIncluir->isEnabled());

        setFactor("KG  ", "1000", {});
        dialogs->clear();
        click(w->cmdIncluir);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(structureRows(), QStringList({"P 01|005|CHAPA 01|G|2000.0000"}));

        // The stored line, loaded again by its key, back in KG: the window shows what it
        // showed before.
        click(w->cmdLimpar);
        const QString shownBefore = w->txtQuantidade->text();
        setFactor("G   ", c.valueSql, c.bound);
        dialogs->clear();
        dialogs->expectMessage(MsgAnswer::Ok);
        typeKey("P", "CHAPA", "5");
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_TRUE(dialogs->messages()[0].text.contains(
            QString::fromUtf8(c.told) +
            QStringLiteral(" na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de G para KG")))
            << dialogs->messages()[0].text.toStdString();
        EXPECT_EQ(w->txtQuantidade->text(), shownBefore);
        setFactor("G   ", "0.001", {});
        dialogs->clear();
        typeKey("P", "CHAPA", "5");
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
        EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,0000000000"));
        EXPECT_EQ(structureRows(), QStringList({"P 01|005|CHAPA 01|G|2000.0000"}));
        click(w->cmdLimpar);
    }
}

TEST_F(StructureWindowTest, AStoredQuantityTheTableCannotHoldIsRefusedAndNothingWritten) {
    open();
    // 1,000,000 KG is accepted as typed but would be stored as 1,000,000,000 G.
    typeKey("P", "CHAPA", "1");
    typeInto(w->txtQuantidade, "1000000");
    typeInto(w->txtUnidMedida, "G");
    dialogs->expectMessage(MsgAnswer::Ok, QuantityTooLargeMessage);
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(structureRows().isEmpty());
    // The line stays on screen to be corrected, and then it is written.
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    typeInto(w->txtQuantidade, "0,5");
    enterOn(w->txtUnidMedida);
    click(w->cmdIncluir);
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|CHAPA 01|G|500.0000"}));
}

TEST_F(StructureWindowTest, AFailureWhileWritingShowsTheErrorAndKeepsTheWindowOpen) {
    failWrites("EstruturaOrc", "Componente", common::padTo("A", 16));
    open();
    typeKey("P", "A", "1");
    typeInto(w->txtQuantidade, "2");
    enterOn(w->txtUnidMedida);
    dialogs->expectMessage(MsgAnswer::Ok);  // the error box
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.contains("falha simulada"))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_TRUE(structureRows().isEmpty());
    EXPECT_FALSE(db().inTransaction());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    // What was typed stays, and the button pressed has the focus: Enter tries again.
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("2,0000000000"));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdIncluir);
}

TEST_F(StructureWindowTest, ADatabaseThatTakesNoWritesIsToldInTheUsersWords) {
    const bool pg = testsupport::onPostgres();
    // A statement that runs on the database as it is, outside any transaction.
    const auto run = [&](const QString& sql) {
        if (pg)
            db().execute(sql);
        else
            db().read(sql);
    };
    struct Case {
        const char* name;
        std::function<bool()> on;
        std::function<void()> off;
        QString text;
    };
    const Case cases[] = {
        {"read only",
         [&] {
             run(pg ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")
                    : QStringLiteral("PRAGMA query_only = ON"));
             return true;
         },
         [&] {
             run(pg ? QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ WRITE")
                    : QStringLiteral("PRAGMA query_only = OFF"));
         },
         QStringLiteral("Error #  3027\r    O banco de dados está aberto somente para leitura e "
                        "não aceita gravações; a operação foi cancelada e nada dela ficou "
                        "gravado. Verifique as permissões de gravação do banco de dados.\r")},
        // The line's write makes the database file grow (another program's trigger
        // writes a large row with it), and the file cannot grow.
        {"disk full",
         [&] {
             if (pg) return false;  // a server's disk cannot be filled from here
             db().execute(QStringLiteral("CREATE TABLE TGROWS (X BLOB)"));
             db().execute(
                 QStringLiteral("CREATE TRIGGER TGROWS_AI AFTER INSERT ON EstruturaOrc "
                                "BEGIN INSERT INTO TGROWS VALUES (zeroblob(200000)); "
                                "END"));
             run(QStringLiteral("PRAGMA max_page_count = %1")
                     .arg(db().read(QStringLiteral("PRAGMA page_count")).value(0, 0).toInt()));
             return true;
         },
         [&] {
             run(QStringLiteral("PRAGMA max_page_count = 1073741823"));
             db().execute(QStringLiteral("DROP TRIGGER TGROWS_AI"));
         },
         QStringLiteral("Error #  3026\r    O banco de dados não tem mais espaço para gravar "
                        "(disco cheio); a operação foi cancelada e nada dela ficou gravado. "
                        "Libere espaço e tente de novo.\r")},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.on()) continue;
        dialogs->clear();
        // The keys name no stored line: typed again over what the write refused before
        // kept typed, they ask nothing.
        dialogs->expectMessage(MsgAnswer::Ok);  // the error box
        typeKey("P", "A", "1");
        typeInto(w->txtQuantidade, "2");
        enterOn(w->txtUnidMedida);
        click(w->cmdIncluir);
        c.off();
        ASSERT_EQ(dialogs->messages().size(), 1u);
        EXPECT_TRUE(dialogs->messages().back().text.startsWith(c.text))
            << dialogs->messages().back().text.toStdString();
        EXPECT_TRUE(structureRows().isEmpty());
        EXPECT_FALSE(db().inTransaction());
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(StructureWindowTest, SequencesAreThreeDigitsOrBlankAndEachMakesALine) {
    open();
    const std::pair<const char*, const char*> sequences[] = {
        {"7", "007"}, {"12", "012"}, {"", "   "}, {"0", "   "}};
    for (const auto& [typed, shown] : sequences) {
        SCOPED_TRACE(typed);
        typeKey("P", "A", QString::fromUtf8(typed));
        EXPECT_EQ(w->txtSequencia->text(), QString::fromUtf8(shown));
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    // The same component under two sequences, one of them blank, gives two lines.
    typeInto(w->txtQuantidade, "1");
    enterOn(w->txtUnidMedida);
    click(w->cmdIncluir);
    typeKey("P", "A", "7");
    typeInto(w->txtQuantidade, "3");
    enterOn(w->txtUnidMedida);
    click(w->cmdIncluir);
    EXPECT_EQ(structureRows(), QStringList({"P 01||A 01|PC|1.0000", "P 01|007|A 01|PC|3.0000"}));
    // The blank-sequence line loads again by a double-click on its grid row.
    platform::Grid* grid = w->grdconsulta;
    ASSERT_EQ(grid->rows(), 3);
    const QRect first = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(w->txtSequencia->text(), QStringLiteral("   "));
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("1,0000000000"));
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// A sequence whose text is no number above zero (a letter in it, a sign) is a line
// without a sequence, as an empty one: three blanks, no message, and the line stored so.
TEST_F(StructureWindowTest, ATextThatIsNoSequenceBecomesThreeBlanksAndTheLineIsStored) {
    open();
    for (const char* typed : {"abc", "1a", "-1", "A7"}) {
        SCOPED_TRACE(typed);
        typeKey("P", "A", QString::fromUtf8(typed));
        EXPECT_EQ(w->txtSequencia->text(), QStringLiteral("   "));
        EXPECT_EQ(QApplication::focusWidget(), w->txtQuantidade);
        EXPECT_TRUE(w->cmdIncluir->isEnabled());
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    typeInto(w->txtQuantidade, "1");
    enterOn(w->txtUnidMedida);
    // "&Incluir" replays the sequence: a letter typed again still gives the blank line.
    w->txtSequencia->setText("xyz");
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(structureRows(), QStringList({"P 01||A 01|PC|1.0000"}));
}

// The largest quantity, the bound itself, is taken as typed and stored whole.
TEST_F(StructureWindowTest, TheLargestQuantityIsTakenAndStored) {
    open();
    typeKey("P", "A", "1");
    typeInto(w->txtQuantidade, "100000000");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("100.000.000,0000000000"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtUnidMedida);
    enterOn(w->txtUnidMedida);
    click(w->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|A 01|PC|100000000.0000"}));
    EXPECT_EQ(browse(), QStringList({"001|A|01|PC|100.000.000,0000000000|PC|Item A|ADMIN"}));
}

// Whatever fills the project unit, the unit's description beside it is that unit's at
// once: the component's stock unit brought by the sequence's Enter, a stored line's
// unit shown, and the unit emptied for a new line.
TEST_F(StructureWindowTest, TheUnitsDescriptionFollowsTheUnitTheWindowFills) {
    line("P", "009", "CHAPA", 500, "G");
    open();
    // A line in grams typed, then a new one of the same component: it brings KG.
    typeKey("P", "CHAPA", "1");
    typeInto(w->txtQuantidade, "2");
    typeInto(w->txtUnidMedida, "G");
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Grama"));
    click(w->cmdIncluir);
    typeKey("P", "CHAPA", "2");
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("KG"));
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Quilograma"));
    // A stored line in grams: its unit and description.
    typeKey("P", "CHAPA", "9");
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("G"));
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Grama"));
    // A component of another stock unit, its line new: the unit and description its own.
    typeKey("P", "A", "3");
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("PC"));
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Peça"));
    // The line loaded by a double-click on its grid row.
    platform::Grid* grid = w->grdconsulta;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, 0).trimmed() != QStringLiteral("009")) continue;
        const QRect cell = grid->visualRect(grid->model()->index(r, 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    EXPECT_EQ(w->txtSequencia->text(), QStringLiteral("009"));
    EXPECT_EQ(w->txtUnidMedida->text().trimmed(), QStringLiteral("G"));
    EXPECT_EQ(label("lblDescUnidMedida"), QStringLiteral("Grama"));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

// Enter on the sequence confirms every earlier key again: each wrong one says so, in
// the order of the fields, and the sequence is not taken.
TEST_F(StructureWindowTest, EveryWrongEarlierKeySaysSoWhenTheSequenceIsConfirmed) {
    open();
    typeKey("P", "A", "3");
    ASSERT_TRUE(dialogs->messages().empty());
    w->txtProduto->setText("NOPE");
    w->txtComponente->setText("NOTHERE");
    const QStringList said = {
        "Código de item não cadastrado ou procedência invalida, verifique e corrija",
        "Revisão para o Código de Item não cadastrada, verifique e corrija",
        "Código de item não cadastrado, verifique e corrija",
        "Revisão para o Código de Item não cadastrada, verifique e corrija"};
    for (const QString& text : said) dialogs->expectMessage(MsgAnswer::Ok, text);
    typeInto(w->txtSequencia, "4");
    EXPECT_EQ(dialogs->messageTexts(), said);
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtSequencia);
}

// The hidden sort keys are plain numbers, sorted as such whatever the regional setting.
TEST_F(StructureWindowTest, EveryNumericColumnSortsByItsNumberWhateverTheRegionalSetting) {
    line("P", "001", "A", 999, "PC", QDateTime(QDate(2024, 6, 3), QTime(9, 30)));
    line("P", "002", "B", 1.5, "PC", QDateTime(QDate(2023, 1, 5), QTime(8, 0)));
    line("P", "003", "CHAPA", 1234.5, "KG", QDateTime(QDate(2024, 12, 31), QTime(17, 45)));
    line("P", "004", "INATIVO", 12, "PC", QDateTime(QDate(2022, 7, 15), QTime(10, 0)));
    open();
    typeInto(w->txtProduto, "P");
    enterOn(w->txtRevProd);
    ASSERT_EQ(browse().size(), 4);
    const struct {
        int column;
        QStringList ascending;  // the sequences
    } cases[] = {
        {4, {"002", "004", "001", "003"}},  // Quantidade
        {8, {"004", "002", "001", "003"}},  // last write
    };
    for (const QLocale& regional : testsupport::RegionalSettings()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                (regional.name() + QStringLiteral(" column %1").arg(c.column)).toStdString());
            const QStringList got = testsupport::sortedBy(w->grdconsulta, c.column, {0}, regional);
            EXPECT_TRUE(testsupport::inOrderEitherWay(got, c.ascending))
                << got.join(u' ').toStdString();
        }
    }
}

TEST_F(StructureWindowTest, ALineThatWouldMakeAProductContainItselfIsRefusedNamingThePath) {
    line("B", "001", "A", 1);
    open();
    typeKey("A", "B", "1");
    typeInto(w->txtQuantidade, "2");
    enterOn(w->txtUnidMedida);
    const QString message = StructureStore::CycleMessage({"A 01", "B 01", "A 01"});
    EXPECT_TRUE(message.contains(QStringLiteral("A 01 > B 01 > A 01")));
    dialogs->expectMessage(MsgAnswer::Ok, message);
    click(w->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(dialogs->messages()[0].icon, MsgIcon::Warning);
    EXPECT_EQ(structureRows(), QStringList({"B 01|001|A 01|PC|1.0000"}));
    // The window stays as it was: the line can be corrected.
    EXPECT_EQ(w->txtComponente->text().trimmed(), QStringLiteral("B"));
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
}

// A stored quantity with every decimal its column keeps (19,10) shows whole, and a line
// saved with it untouched keeps it as it was, not a shortened one.
TEST_F(StructureWindowTest, AStoredQuantityShowsWholeAndIsWrittenBackAsItWas) {
    line("P", "001", "A", 12345.6789012345);
    open();
    typeKey("P", "A", "1");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("12.345,6789012345"));
    EXPECT_FALSE(testsupport::cutBox(w->txtQuantidade)) << w->txtQuantidade->width() << " px";
    enterOn(w->txtQuantidade);
    enterOn(w->txtUnidMedida);
    click(w->cmdAlterar);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    const platform::RowSet rows =
        db().read(QStringLiteral("SELECT Quantidade FROM EstruturaOrc WHERE Sequencia = '001'"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(QString::number(rows.value(0, 0).toDouble(), 'f', 10),
              QStringLiteral("12345.6789012345"));
}

TEST_F(StructureWindowTest, AlterarAndExcluirWriteTheLineTheKeyNames) {
    line("P", "001", "A", 1);
    line("P", "002", "B", 4);
    open();
    typeKey("P", "A", "1");
    EXPECT_EQ(w->txtQuantidade->text(), QStringLiteral("1,0000000000"));
    typeInto(w->txtQuantidade, "2,5");
    enterOn(w->txtUnidMedida);
    EXPECT_EQ(QApplication::focusWidget(), w->cmdAlterar);
    click(w->cmdAlterar);
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|A 01|PC|2.5000", "P 01|002|B 01|PC|4.0000"}));
    EXPECT_EQ(browse().first(), QStringLiteral("001|A|01|PC|2,5000000000|PC|Item A|ADMIN"));
    EXPECT_TRUE(w->cmdAlterar->isEnabled());

    typeKey("P", "B", "2");
    click(w->cmdExcluir);
    EXPECT_EQ(structureRows(), QStringList({"P 01|001|A 01|PC|2.5000"}));
    EXPECT_EQ(browse().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->txtProduto);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(StructureWindowTest, NavigationStepsByProductAndWraps) {
    line("A", "001", "B", 1);
    line("P", "001", "A", 2);
    open();
    struct Step {
        bool next;
        const char* product;
    };
    for (const Step& s : {Step{true, "A"}, Step{true, "P"}, Step{true, "A"}, Step{false, "P"}}) {
        click(s.next ? w->cmdProximo : w->cmdAnterior);
        EXPECT_EQ(w->txtProduto->text().trimmed(), QString::fromUtf8(s.product));
        EXPECT_EQ(w->txtRevProd->text(), QStringLiteral("01"));
        EXPECT_EQ(QApplication::focusWidget(), w->txtProduto);
    }
    EXPECT_EQ(label("lblDescriçãoP"), QStringLiteral("Item P"));
    EXPECT_EQ(browse(), QStringList({"001|A|01|PC|2,0000000000|PC|Item A|JOAO"}));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(StructureWindowTest, NavigationOnAnEmptyTableLeavesTheWrapKeysAndSaysWhy) {
    open();
    dialogs->expectMessage(MsgAnswer::Ok, ItemBlankMessage);
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    click(w->cmdProximo);
    EXPECT_EQ(w->txtProduto->text(), QString(16, u' '));
    EXPECT_EQ(dialogs->messageTexts(), QStringList({ItemBlankMessage, RevisionNotFoundMessage}));
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, ProductNotFoundMessage);
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtProduto->text(), QString(16, u'Z'));
    EXPECT_EQ(w->txtRevProd->text(), QStringLiteral("ZZ"));
}

TEST_F(StructureWindowTest, TheCopyButtonActsOnlyOnAConfirmedProduct) {
    open();
    typeInto(w->txtProduto, "P");
    EXPECT_FALSE(w->cmdCopia->isEnabled());
    enterOn(w->txtRevProd);
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    // The component and sequence checks leave it alone.
    typeKey("P", "A", "1");
    w->txtComponente->setFocus();
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    // Entering the product or its revision leaves it; changing either takes it away
    // until confirmed again.
    w->txtRevProd->setFocus();
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    QTest::keyClick(w->txtRevProd, Qt::Key_Backspace);
    EXPECT_FALSE(w->cmdCopia->isEnabled());
    typeInto(w->txtRevProd, "01");
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    w->txtProduto->setFocus();
    EXPECT_TRUE(w->cmdCopia->isEnabled());
    QTest::keyClick(w->txtProduto, Qt::Key_X);
    EXPECT_FALSE(w->cmdCopia->isEnabled());
    // A refused revision leaves it off.
    dialogs->expectMessage(MsgAnswer::Ok, RevisionNotFoundMessage);
    typeInto(w->txtProduto, "P");
    typeInto(w->txtRevProd, "09");
    EXPECT_FALSE(w->cmdCopia->isEnabled());
    // Limpar too.
    typeInto(w->txtRevProd, "01");
    ASSERT_TRUE(w->cmdCopia->isEnabled());
    click(w->cmdLimpar);
    EXPECT_FALSE(w->cmdCopia->isEnabled());
    EXPECT_EQ(w->txtProduto->text(), QString());
    EXPECT_EQ(w->txtQuantidade->text(), QString());
    EXPECT_EQ(label("lblDescriçãoP"), QString());
}

TEST_F(StructureWindowTest,
       TheCopyFromEngineeringWritesEachLevelOnceAndKeepsExistingLinesOnRequest) {
    engineering("P", "010", "A", 2);
    engineering("A", "010", "B", 3);
    engineering("A", "000", "CHAPA", 0.5, "KG");
    line("A", "010", "B", 9);
    open();
    typeInto(w->txtProduto, "P");
    enterOn(w->txtRevProd);
    click(w->cmdCopia);
    frmMovQvEstCarga* dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(dialog->caption(), QStringLiteral("Copiar da Estrutura de Engenharia"));
    EXPECT_EQ(dialog->txtCodigoItem->text().trimmed(), QStringLiteral("P"));
    EXPECT_EQ(dialog->txtRevisao->text(), QStringLiteral("01"));
    EXPECT_EQ(dialog->lblDescricao->text(), QStringLiteral("Item P"));
    EXPECT_TRUE(dialog->optPrimeiroNivel->isChecked());
    EXPECT_TRUE(dialog->chkAltera->isChecked());
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));

    // The whole tree, existing lines left as they are.
    QTest::mouseClick(dialog->optIntegral, Qt::LeftButton);
    QTest::mouseClick(dialog->chkAltera, Qt::LeftButton);
    click(dialog->cmdIncluir);
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(structureRows(), QStringList({"A 01||CHAPA 01|KG|0.5000", "A 01|010|B 01|PC|9.0000",
                                            "P 01|010|A 01|PC|2.0000"}));
    EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);
    // Again, refreshing them: the engineering quantity.
    QTest::mouseClick(dialog->chkAltera, Qt::LeftButton);
    click(dialog->cmdIncluir);
    EXPECT_EQ(structureRows(), QStringList({"A 01||CHAPA 01|KG|0.5000", "A 01|010|B 01|PC|3.0000",
                                            "P 01|010|A 01|PC|2.0000"}));

    // Back in the window, which shows the product's lines, on the button that opened the
    // copy.
    click(dialog->cmdFim);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->isEnabled());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    EXPECT_EQ(QApplication::focusWidget(), w->cmdCopia);
    EXPECT_EQ(browse(), QStringList({"010|A|01|PC|2,0000000000|PC|Item A|ADMIN"}));
}

TEST_F(StructureWindowTest, TheCopyEndsOnCyclicEngineeringDataAndSaysWhichLinesItSkipped) {
    engineering("P", "010", "A", 2);
    engineering("A", "010", "B", 3);
    engineering("B", "010", "A", 4);
    open();
    typeInto(w->txtProduto, "P");
    enterOn(w->txtRevProd);
    click(w->cmdCopia);
    frmMovQvEstCarga* dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->optIntegral, Qt::LeftButton);
    dialogs->expectMessage(MsgAnswer::Ok);
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_TRUE(dialogs->messages()[0].text.contains(QStringLiteral("B 01 > A 01 > B 01")))
        << dialogs->messages()[0].text.toStdString();
    EXPECT_EQ(structureRows(), QStringList({"A 01|010|B 01|PC|3.0000", "P 01|010|A 01|PC|2.0000"}));

    // A product without engineering rows: nothing written.
    click(dialog->cmdFim);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    typeInto(w->txtProduto, "INATIVO");
    enterOn(w->txtRevProd);
    click(w->cmdCopia);
    dialog = copyDialog();
    ASSERT_NE(dialog, nullptr);
    dialogs->clear();
    dialogs->expectMessage(MsgAnswer::Ok, StructureCopyNoSourceMessage);
    click(dialog->cmdIncluir);
    ASSERT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(structureRows().size(), 2);
}

}  // namespace
