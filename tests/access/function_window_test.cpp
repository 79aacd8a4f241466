// The function catalogue as a user keeps it: codes typed and confirmed, the fields
// filled, the buttons clicked; then what the window shows and what the table holds.
#include "access/function_window.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/access_store.h"
#include "access_fixture.h"
#include "common/kit/field_options.h"
#include "common/kit/pick_list.h"
#include "platform/grid.h"

using common::padTo;
using platform::MsgAnswer;
using testsupport::click;
using testsupport::typeInto;

namespace {

// Gives the tests a catalogue of three nested codes, 1 above 11 above 111, so that row numbers,
// headings and the two ends of the navigation are known beforehand.
class FunctionWindowTest : public accesstest::AccessFixture {
  protected:
    void SetUp() override {
        AccessFixture::SetUp();
        // Other entries would shift the grid rows and the ends of the navigation. The catalogue is
        // replaced before the window opens, because the window lists it on opening.
        db().execute(QStringLiteral("DELETE FROM ERPQVMENUSEL"));
        entry("1", "1-. &Tabelas");
        entry("11", "1.1-. &Utilitários");
        entry("111", "1.1.1-. Funções");
        w = open<access_control::frmTabQVFun>();
        w->txtCodigo->setFocus();
    }
    void TearDown() override {
        // The window goes first, while the database it works on is still there.
        w.reset();
        AccessFixture::TearDown();
    }
    // Pads the values to the widths the tests compare with: code "11" is stored with six blanks
    // behind it, and the texts are filled to 80.
    void entry(const QString& code, const QString& description) {
        insert("ERPQVMENUSEL", {"FUNCAO", "DESCRICAO", "NOME", "MODULO"},
               {padTo(code, 8), padTo(description, 80), padTo("mnu" + code, 80),
                padTo("Custo Orçado", 80)});
    }
    QString stored(const QString& code, const char* column) {
        const platform::RowSet r =
            db().read(QStringLiteral("SELECT %1 FROM ERPQVMENUSEL WHERE FUNCAO = ?").arg(column),
                      {padTo(code, 8)});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, QString::fromLatin1(column));
    }
    // Which of include, alter and delete are enabled, as "IAD" with "-" for off.
    QString recordButtons() const {
        // A new code gives "I--", a stored one "-AD", and a window without a confirmed code "---".
        return QString(w->cmdIncluir->isEnabled() ? u'I' : u'-') +
               (w->cmdAlterar->isEnabled() ? u'A' : u'-') +
               (w->cmdExcluir->isEnabled() ? u'D' : u'-');
    }

    std::unique_ptr<access_control::frmTabQVFun> w;
};

TEST_F(FunctionWindowTest, ListsTheCatalogueWithHeadingsUnderlinedAndWithoutTheirMark) {
    EXPECT_TRUE(w->caption().startsWith(
        QStringLiteral("Códigos de Funções do Sistema - ADMIN (Metalúrgica Exe) - ")))
        << w->caption().toStdString();
    ASSERT_TRUE(w->grdconsulta->isVisible());
    EXPECT_EQ(testsupport::gridLines(w->grdconsulta, 2),
              QStringList({padTo("1", 8) + "|1-. Tabelas", padTo("11", 8) + "|1.1-. Utilitários",
                           padTo("111", 8) + "|1.1.1-. Funções"}));
    // Row 0 holds the column titles, so row 1 is code 1, a heading, and row 3 is code 111, which
    // has nothing below it.
    EXPECT_TRUE(w->grdconsulta->cellFontUnderline(1, 1));
    EXPECT_FALSE(w->grdconsulta->cellFontUnderline(3, 1));
    EXPECT_EQ(recordButtons(), "---");
}

// F2 shows the catalogue as the window's grid does, headings without their "&"; the
// code picked is the stored one.
TEST_F(FunctionWindowTest, ThePickListShowsHeadingsWithoutTheirMark) {
    QString caption;
    QStringList shown;
    // The replacement runs the real list and picks from it within the F2 key press, so the caption
    // and the lines are already collected when keyClick returns.
    common::pickers().pickList = [&](QWidget* caller) -> std::optional<QString> {
        common::frmGridAll list(caller);
        list.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
        caption = list.windowTitle();
        for (int r = 1; r < list.grid()->rows(); ++r)
            shown << list.grid()->textMatrix(r, 0).trimmed() + '|' +
                         list.grid()->textMatrix(r, 1).trimmed();
        // Row 2 is the second entry, code 11, as row 0 holds the titles.
        QTest::mouseDClick(list.grid()->viewport(), Qt::LeftButton, {},
                           list.grid()->visualRect(list.grid()->model()->index(2, 1)).center());
        caller->activateWindow();
        return list.picked();
    };
    QTest::keyClick(w->txtCodigo, Qt::Key_F2);
    // The replacement refers to this test's local variables, so it must not outlive them.
    common::resetPickers();
    EXPECT_EQ(caption, QStringLiteral("Selecione um Código"));
    EXPECT_EQ(shown, QStringList({"1|1-. Tabelas", "11|1.1-. Utilitários", "111|1.1.1-. Funções"}));
    EXPECT_EQ(w->txtCodigo->text().trimmed(), QStringLiteral("11"));
    // The mark is dropped for display only; the description box shows the stored text with its
    // "&".
    EXPECT_EQ(w->txtDescricao->text().trimmed(), QStringLiteral("1.1-. &Utilitários"));
}

TEST_F(FunctionWindowTest, ACodeTypedShortIsStoredPaddedAndShownAtOnce) {
    typeInto(w->txtCodigo, "112");
    // Enter fills the code to its eight places, and as no such row exists only the include button
    // comes on.
    EXPECT_EQ(w->txtCodigo->text(), padTo("112", 8));
    EXPECT_EQ(recordButtons(), "I--");
    EXPECT_EQ(w->lblCodigo->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Accented text set as pasted (the test keyboard types ASCII only), then Enter.
    w->txtDescricao->setText(QStringLiteral("1.1.2-. Permissões a Funções"));
    testsupport::enterOn(w->txtDescricao);
    typeInto(w->txtNome, "mnuTabQVPer");
    w->txtModulo->setText(QStringLiteral("Custo Orçado"));
    testsupport::enterOn(w->txtModulo);
    click(w->cmdIncluir);
    EXPECT_EQ(stored("112", "DESCRICAO"), padTo("1.1.2-. Permissões a Funções", 80));
    EXPECT_EQ(stored("112", "NOME"), padTo("mnuTabQVPer", 80));
    // Code 112 sorts behind 111 and so becomes the fourth entry.
    EXPECT_EQ(w->grdconsulta->textMatrix(4, 0), padTo("112", 8));
    EXPECT_EQ(recordButtons(), "-AD");  // writable at once
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);

    // An existing code loads its fields; a blank description is refused.
    typeInto(w->txtCodigo, "11");
    EXPECT_EQ(w->txtDescricao->text(), QStringLiteral("1.1-. &Utilitários"));
    EXPECT_EQ(recordButtons(), "-AD");
    // Blanks alone count as no description, although the text is not empty.
    w->txtDescricao->setText(QStringLiteral("   "));
    dialogs->expectMessage(MsgAnswer::Ok,
                           QStringLiteral("Descrição inválida, não pode estar em branco"));
    click(w->cmdAlterar);
    EXPECT_EQ(stored("11", "DESCRICAO"), padTo("1.1-. &Utilitários", 80));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCodigo);
}

TEST_F(FunctionWindowTest, ACodeInUseInAnyCompanyCannotBeDeleted) {
    // The grant lies in company 02 rather than the fixture's default 01, so a check limited to one
    // company would miss it.
    grant("MARIA", "111", "02");
    typeInto(w->txtCodigo, "111");
    dialogs->expectMessage(MsgAnswer::Ok, access_control::CodeInUseMessage);
    click(w->cmdExcluir);
    EXPECT_EQ(stored("111", "FUNCAO"), padTo("111", 8));

    // With no grant left in any company, the same delete goes through.
    db().execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
    typeInto(w->txtCodigo, "111");
    click(w->cmdExcluir);
    EXPECT_EQ(stored("111", "FUNCAO"), QStringLiteral("<none>"));
    // The title row and the codes 1 and 11 remain.
    EXPECT_EQ(w->grdconsulta->rows(), 3);
}

TEST_F(FunctionWindowTest, NavigationWrapsAtBothEnds) {
    // From 111, the last code, the next one is 1; going back from 1 leads to 111 again, and once
    // more to 11.
    typeInto(w->txtCodigo, "111");
    click(w->cmdProximo);
    EXPECT_EQ(w->txtCodigo->text(), padTo("1", 8));
    EXPECT_EQ(w->txtDescricao->text(), QStringLiteral("1-. &Tabelas"));
    EXPECT_EQ(recordButtons(), "-AD");  // writable at once
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), padTo("111", 8));
    click(w->cmdAnterior);
    EXPECT_EQ(w->txtCodigo->text(), padTo("11", 8));
}

// A user whose function was taken away while the window stood open writes nothing.
TEST_F(FunctionWindowTest, AWriteRechecksTheWorkingUsersRightInsideItsTransaction) {
    typeInto(w->txtCodigo, "999");
    typeInto(w->txtDescricao, "Nova");
    // Without rows ADMIN has every function. These three restrict him to codes that lack 111, the
    // one this window needs, after the fields were filled and before the write.
    for (const char* code : {"1", "11", "112"}) grant("ADMIN", code);
    dialogs->expectMessage(MsgAnswer::Ok, access_control::NoRightMessage);
    click(w->cmdIncluir);
    EXPECT_EQ(stored("999", "FUNCAO"), QStringLiteral("<none>"));
    // With 111 added he may write again, and the second click below stores what the first could
    // not.
    grant("ADMIN", "111");
    // What the refused write kept typed stays as the key, naming the record shown, is
    // confirmed again: nothing is asked.
    dialogs->clear();
    typeInto(w->txtCodigo, "999");
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join('\n').toStdString();
    EXPECT_EQ(w->txtDescricao->text().trimmed(), QStringLiteral("Nova"));
    click(w->cmdIncluir);
    EXPECT_EQ(stored("999", "DESCRICAO"), padTo("Nova", 80));
}

}  // namespace
