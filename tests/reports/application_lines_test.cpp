// Application budgets by application and customer (frmConQvTOrcApl) as a user works
// with it: the ranges of application, party, product and date typed, then the grid
// grouped by party and application, the printed pages and the export file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "report_fixture.h"
#include "reports/application_lines_window.h"
#include "support/window_driver.h"

using platform::MsgAnswer;
using reports::frmConQvTOrcApl;
using testsupport::click;
using testsupport::joined;
using testsupport::typeInto;

namespace {

// Drives the report window against a small database and compares the grid, printout and export
// with fixed text. SetUp stores items, one registered party, three applications and their budget
// lines through the two insert helpers before a test opens the window. One test queries with the
// ranges as they open and expects every stored line; the other narrows the ranges, then checks
// that contradictory ones are refused and that clearing resets them. Both compare the grid as rows
// of cells joined by "|".
class ApplicationLinesTest : public reporttest::ReportFixture {
  protected:
    void SetUp() override {
        ReportFixture::SetUp();
        item("P1", "FA", "MA");
        item("P2", "FA", "MA");
        item("P3", "FB", "MB", "01", "IN");  // inactive
        // Only C 00001 gets a name. T 00002 has no row here, so its heading in the grid shows the
        // code with an empty description.
        insert("SUPAEMPR", {"AEMPR_TIPO", "AEMPR_CODIGO", "AEMPR_RAZAO_SOCIAL", "AEMPR_NOME_ABREV"},
               {"C", "00001", "Cliente Um Ltda", "CLIENTE UM"});
        application("APL1", "Fornecimento um", "C", "00001");
        application("APL2", "Fornecimento dois", "C", "00001");
        application("APL3", "Fornecimento tres", "T", "00002");  // a party not registered
        // P3 is stored before P1, while AllRows expects P1 first, so the grid's order can't come
        // from insertion.
        line("APL1", "P3", 5, "P", "20240301");
        line("APL1", "P1", 10, " ", "00000000");  // as the editor stores it
        line("APL2", "P2", 3, "M", "20240101");
        line("APL3", "P1", 1, "X", "20240201");  // an unknown type
    }
    // The code is padded to 15 characters, as in line(), so that the stored keys of an application
    // and its budget lines match.
    void application(const QString& code, const QString& description, const QString& type,
                     const QString& party) {
        insert("GRLAAPLC", {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR"},
               {common::padTo(code, 15), description, type, party});
    }
    // Every line gets the same last-update date, 20240603, which is why the last column reads
    // 03/06/2024 throughout.
    void line(const QString& application, const QString& product, double quantity,
              const QString& type, const QString& date) {
        insert("ORCAORPR",
               {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
                "AORPR_REV_PRODUTO", "AORPR_DT_ULT_ATUAL", "AORPR_QTD_ORCADA", "AORPR_TIPO",
                "AORPR_DT_ORCAMENTO"},
               {"01", reporttest::kUnit, common::padTo(application, 15), common::padTo(product, 16),
                "01", "20240603", quantity, type, date});
    }
    // Null until a test assigns it from open(), which has to come before any use of the window's
    // fields.
    frmConQvTOrcApl* w = nullptr;
};

// Nine cells per row: a party row joins type and code ("C" and "00001"), an application row starts
// in the second cell, a product row in the third. A blank row separates applications but doesn't
// follow the last. Type " " and the unknown "X" both give an empty type cell, and date 00000000
// shows as 00/00/0000.
const QStringList AllRows = {
    "C00001|||||||Cliente Um Ltda|",
    "|APL1||||||Fornecimento um|",
    "||P1|01||00/00/0000|10,000|Item P1|03/06/2024",
    "||P3|01|Custo Padrão|01/03/2024|5,000|Item P3|03/06/2024",
    "||||||||",
    "|APL2||||||Fornecimento dois|",
    "||P2|01|Custo Médio|01/01/2024|3,000|Item P2|03/06/2024",
    "||||||||",
    "T00002||||||||",
    "|APL3||||||Fornecimento tres|",
    "||P1|01||01/02/2024|1,000|Item P1|03/06/2024",
};

TEST_F(ApplicationLinesTest, ByPartyAndApplication) {
    w = open<frmConQvTOrcApl>();
    EXPECT_TRUE(w->caption().startsWith("Orçamento por Aplicação/Cliente - ADMIN (METALEX) - "))
        << w->caption().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->txtAplicacaoInicial);
    click(w->cmdConsultar);
    EXPECT_EQ(gridRows(0).first(),
              "Empresa|Aplicação|Produto|Rv|Tipo|Data|Qtd.|Descrição|Ult. Atual.");
    EXPECT_EQ(joined(gridRows()), joined(AllRows));
    // Grid row 0 holds the captions, so grid row n is AllRows[n - 1]: row 1 is the party, row 2
    // the first application.
    EXPECT_TRUE(grid()->cellFontBold(1, 0));
    EXPECT_TRUE(grid()->cellFontBold(2, 7));
    EXPECT_EQ(grid()->cellForeColor(4, 2), QColor(255, 0, 0));  // P3, inactive
    EXPECT_TRUE(matchesExpected(QStringLiteral("application_lines.txt"), print()));
    const QStringList file = exported();
    ASSERT_GE(file.size(), 3);
    EXPECT_EQ(fields(file[3]), "||P1|01||00/00/0000|10,000|Item P1|03/06/2024");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
}

TEST_F(ApplicationLinesTest, PartiesAndDatesNarrowTheLines) {
    w = open<frmConQvTOrcApl>();
    // Ending the type range at "C" drops APL3, whose party is of type T.
    w->txtTipoEmpresaFinal->setText("C");
    w->txtCodigoEmpresaInicial->setText("1");
    w->txtCodigoEmpresaFinal->setText("1");
    // A two-digit year is accepted: 010124 becomes 01/01/2024, as the printed heading confirms
    // below.
    typeInto(w->txtInicial, "010124");
    click(w->cmdConsultar);
    EXPECT_EQ(w->txtCodigoEmpresaInicial->text(), "00001");
    // P1 of APL1 drops out because its zero date lies before the start, while P2, dated exactly
    // 01/01/2024, stays: the bound is inclusive.
    EXPECT_EQ(joined(gridRows()), joined({
                                      "C00001|||||||Cliente Um Ltda|",
                                      "|APL1||||||Fornecimento um|",
                                      "||P3|01|Custo Padrão|01/03/2024|5,000|Item P3|03/06/2024",
                                      "||||||||",
                                      "|APL2||||||Fornecimento dois|",
                                      "||P2|01|Custo Médio|01/01/2024|3,000|Item P2|03/06/2024",
                                  }));
    const QString pages = print();
    EXPECT_TRUE(pages.contains("EMPRESA DE: C 00001 ATÉ C 00001")) << pages.toStdString();
    EXPECT_TRUE(pages.contains("REGISTRO A PARTIR DE: 01/01/2024")) << pages.toStdString();

    struct Case {
        QLineEdit* field;
        const char* text;
        const char* message;
        QWidget* focus;
    };
    // Each case breaks one range against the values set above: type T exceeds C, code 2 exceeds
    // 00001, and 01/01/2023 precedes 01/01/2024.
    for (const Case& c : std::vector<Case>{
             {w->txtTipoEmpresaInicial, "T",
              "Tipo da Empresa inicial deve ser menor ou igual a final.", w->txtTipoEmpresaInicial},
             {w->txtCodigoEmpresaInicial, "2",
              "Código da Empresa inicial deve ser menor ou igual a final.",
              w->txtCodigoEmpresaInicial},
             {w->txtFinal, "01012023", "Data final deve ser maior ou igual a data inicial",
              w->txtFinal},
         }) {
        const QString was = c.field->text();
        c.field->setText(c.text);
        // The expected message is registered before the click, since the click is what raises it.
        dialogs->expectMessage(MsgAnswer::Ok, QString::fromUtf8(c.message));
        click(w->cmdConsultar);
        EXPECT_EQ(QApplication::focusWidget(), c.focus) << c.message;
        // Putting the old text back leaves the next case with a single wrong range, so its own
        // message is the one raised.
        c.field->setText(was);
    }
    // Limpar: the party range back to "C" "00000" to "T" "99999".
    click(w->cmdLimpar);
    // This field held "C" and the final code "00001" before the click, so both values show a real
    // reset.
    EXPECT_EQ(w->txtTipoEmpresaFinal->text(), "T");
    EXPECT_EQ(w->txtCodigoEmpresaFinal->text(), "99999");
    EXPECT_FALSE(grid()->isVisible());
}

}  // namespace
