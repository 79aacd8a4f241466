/*
 * Seeds the test database with a small product structure, works the windows as a user would and
 * turns grids and printed pages into strings to compare. SetUp writes the rows and hooks that
 * tests share, and TearDown takes the hooks away again. The builders write items, structure lines
 * and budgets, with factory() putting together a ready-made product. The unit and family helpers
 * update rows already there, so they come after the builders. A print job reaches pagesText()
 * through a sink that keeps the latest one.
 */
#include "structure_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/printer.h"

using common::padTo;

namespace structuretest {

namespace {
// Outlives a single test, so SetUp empties it; an empty optional means nothing has been printed
// since then.
std::optional<platform::PrintJob>& lastPrinted() {
    static std::optional<platform::PrintJob> job;
    return job;
}
}  // namespace

// The base class goes first, because the inserts that follow need its database.
void StructureFixture::SetUp() {
    DatabaseTest::SetUp();
    common::ctx().companyShortName = QStringLiteral("METALEX");
    common::ctx().companyName = QStringLiteral("METALÚRGICA EXEMPLO LTDA");
    common::ctx().adjustResolution = QStringLiteral("N");
    insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
           {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
    insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
           {"01", kUnit, "R$   ", "US$  ", "EUR  "});
    const char* components[][2] = {{"001", "MAP"}, {"002", "MOD"}, {"003", "CIF"}};
    for (const auto& c : components)
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", kUnit, c[0], c[1]});
    for (const char* code : {"F", "X", "C"})
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"}, {code, code, code});
    // item() picks between these two statuses: AT counts as active, IN as inactive.
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"AT", "N"});
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
    // A fixed clock gives reports the same date and time on every run.
    common::testHooks::setReportClock([] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
    // The print setup is shared state, so one test's choices would otherwise carry over into the
    // next.
    common::TelaOptImp() = platform::PrintSetup{};
    lastPrinted().reset();
    // The job is copied, and a second print replaces the first.
    platform::setPrintSink([](const platform::PrintJob& job) { lastPrinted() = job; });
}

void StructureFixture::TearDown() {
    common::resetPickers();  // a test that replaced a look-up leaves none behind
    platform::setPrintSink({});
    common::testHooks::setReportClock({});
    DatabaseTest::TearDown();
}

// The code is padded to 16 characters in each table, as line() and budget() also do, so
// comparisons by equality meet the same key. The family is built from the procedence, F giving
// FAMF, and the revision is fixed at 01.
void StructureFixture::item(const QString& code, const QString& procedence,
                            const QString& description, bool inactive, double batch) {
    insert("ENGAITCD",
           {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA",
            "AITCD_STS_DOCUM"},
           {padTo(code, 16), description, "FAM" + procedence, "PC", inactive ? "IN" : "AT"});
    insert(
        "ENGAITDT",
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"},
        {"01", kUnit, padTo(code, 16), procedence, "01"});
    insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
           {padTo(code, 16), "01", "20240115"});
    // An item of procedence C gets no row here, so its batch argument has no effect.
    if (procedence != QLatin1String("C"))
        insert("ADMAPEST",
               {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM", "APEST_LT_ECONOMICO"},
               {"01", kUnit, padTo(code, 16), batch});
}

void StructureFixture::line(const QString& product, const QString& component, double quantity,
                            bool engineering) {
    // The counter runs on across products instead of restarting for each: from zero, the first
    // calls give 010, 020, 030. Three digits is a minimum width, so a hundredth line would get
    // 1000.
    const QString seq = QStringLiteral("%1").arg(++sequence_ * 10, 3, 10, QChar('0'));
    if (engineering)
        insert("ENGAESTE",
               {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
                "AESTE_REV_COMP", "AESTE_QNT_UTIL", "AESTE_UM_PROJETO"},
               {padTo(product, 16), "01", seq, padTo(component, 16), "01", quantity, "PC  "});
    else
        insert("EstruturaOrc",
               {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia", "Componente",
                "RevComp", "Quantidade", "UnidProjeto"},
               {"01", kUnit, padTo(product, 16), "01", seq, padTo(component, 16), "01", quantity,
                "PC  "});
}

// Writes one row for one cost component; an item with several needs a call for each. The values
// are stored as given, not divided by the quantity, and the date also serves as the last update.
void StructureFixture::budget(const QString& type, const QString& item, const QString& date,
                              const QString& component, double quantity, double v1, double v2,
                              double v3) {
    insert("ORCAORCA",
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
            "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
            "AORCA_VALOR_UNI_03"},
           {type, padTo(item, 16), "01", date, component, date, quantity, v1, v2, v3});
}

// Two levels deep: one P takes 2 B, and through them 8 D and 2 E. No budgets are written, so each
// test adds those it needs.
void StructureFixture::factory() {
    item("P", "F", "Produto P", false, 5);
    item("B", "F", "Conjunto B");
    item("C", "C", "Chapa C");
    item("I", "C", "Parafuso inativo", true);
    item("S", "C", "Arruela sem custo");
    item("D", "C", "Tubo D");
    item("E", "C", "Porca E");
    line("P", "B", 2);
    line("P", "C", 0.25);
    line("P", "I", 1);
    line("P", "S", 1);
    line("B", "D", 4);
    line("B", "E", 1);
}

// Changes only the unit, on the item and on the lines where it is a component: 0.25 of C stays
// 0.25, now in KG. Both structure tables are updated, whichever of them line() filled.
void StructureFixture::keptInKilograms(const QString& item) {
    db().execute(
        QStringLiteral("UPDATE ENGAITCD SET AITCD_UNID_MEDIDA = 'KG' WHERE AITCD_COD_ITEM = ?"),
        {padTo(item, 16)});
    db().execute(QStringLiteral("UPDATE EstruturaOrc SET UnidProjeto = 'KG' WHERE Componente = ?"),
                 {padTo(item, 16)});
    db().execute(
        QStringLiteral("UPDATE ENGAESTE SET AESTE_UM_PROJETO = 'KG' WHERE AESTE_COD_COMP = ?"),
        {padTo(item, 16)});
}

// Restates the same amount in grams: 0.25 becomes 250, and the factor 0.001 leads back to 0.25 KG.
// A second call for the same component would multiply again.
void StructureFixture::typedInGrams(const QString& component) {
    // Looked up first so that calls for several components share one conversion row.
    if (db().read(QStringLiteral("SELECT 1 FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = 'G   '"))
            .isEmpty())
        insert("GRLAFCNV", {"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"},
               {"G   ", "KG  ", 0.001});
    const QString code = padTo(component, 16);
    db().execute(QStringLiteral("UPDATE EstruturaOrc SET Quantidade = Quantidade * 1000, "
                                "UnidProjeto = 'G   ' WHERE Componente = ?"),
                 {code});
    db().execute(QStringLiteral("UPDATE ENGAESTE SET AESTE_QNT_UTIL = AESTE_QNT_UTIL * 1000, "
                                "AESTE_UM_PROJETO = 'G   ' WHERE AESTE_COD_COMP = ?"),
                 {code});
}

// item() leaves the family unpadded; this widens those made from procedences F, C and X to ten
// characters.
void StructureFixture::padFamilies() {
    for (const char* family : {"FAMF", "FAMC", "FAMX"})
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_COMMC_CODE = ? "
                                    " WHERE AITCD_COMMC_CODE = ?"),
                     {padTo(QString::fromLatin1(family), 10), QString::fromLatin1(family)});
}

// Return ends the entry in both branches, as a user would finish the field.
void StructureFixture::typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    if (box->inputMask().isEmpty()) {
        box->selectAll();
        // Typing an empty text sends no keys, so the selected old content has to be deleted
        // explicitly.
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    } else {
        box->setText(text);
    }
    QTest::keyClick(box, Qt::Key_Return);
}

void StructureFixture::click(QWidget* button) {
    // A failed assertion leaves only this helper; the calling test carries on unless it checks for
    // the failure.
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    // A check or option box is clicked on its box, at its left.
    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

void StructureFixture::doubleClickRow(platform::Grid* grid, int row) {
    const QModelIndex index = grid->model()->index(row, 0);
    // visualRect() depends on the scroll position, so the row is brought into view before its
    // centre is taken.
    grid->scrollTo(index);
    const QPoint at = grid->visualRect(index).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// Each row becomes one string, its trimmed cells joined in the order of the columns asked for: "P
// " and "2,000" give "P|2,000". A first row past the end gives an empty list.
QStringList StructureFixture::gridRows(const platform::Grid* grid, const std::vector<int>& columns,
                                       int firstRow) {
    QStringList out;
    for (int r = firstRow; r < grid->rows(); ++r) {
        QStringList cells;
        for (int c : columns) cells << grid->textMatrix(r, c).trimmed();
        out << cells.join(u'|');
    }
    return out;
}

QString StructureFixture::pagesText() {
    QString out;
    if (!lastPrinted()) return QStringLiteral("(nothing printed)");
    const platform::PrintJob& job = *lastPrinted();
    for (int p = 0; p < static_cast<int>(job.pages().size()); ++p) {
        out += QStringLiteral("--- página %1 ---\n").arg(p + 1);
        for (const QString& l : job.pageLines(p)) out += l + u'\n';
    }
    return out;
}

// Returns what differs from the expected failure, so an empty list means it all matched: a single
// message with the right start and reason, a hidden and empty grid, and both output buttons off.
QStringList StructureFixture::failedAsAnyQuery(common::ChildWindow& window,
                                               const QString& why) const {
    QStringList wrong;
    const QStringList told = dialogs->messageTexts();
    if (told.size() != 1 || !told[0].startsWith(QStringLiteral("Error #  94")) ||
        !told[0].contains(why))
        wrong << QStringLiteral("told ") + told.join(u'/');
    // Asks about visibility relative to the window, so the answer holds even when the window
    // itself is not on screen.
    if (window.grdconsulta->isVisibleTo(&window)) wrong << QStringLiteral("the grid shown");
    // The first filled cell ends the check, leaving the buttons unexamined.
    for (int r = 0; r < window.grdconsulta->rows(); ++r)
        for (int c = 0; c < window.grdconsulta->cols(); ++c)
            if (!window.grdconsulta->textMatrix(r, c).isEmpty())
                return wrong << QStringLiteral("the grid holds ") +
                                    window.grdconsulta->textMatrix(r, c);
    // A window may lack either button; a null one is skipped.
    for (QPushButton* b : {window.cmdImprimir, window.cmdGeraArq})
        if (b && b->isEnabled()) wrong << b->objectName() + QStringLiteral(" on");
    return wrong;
}

}  // namespace structuretest
