/*
 * Puts the operation-sheet inquiry on screen: range fields and two options become an
 * OperationRanges, which the fop functions turn into records and then into grid lines. The
 * controls are built first, because the field declarations work on their pointers, and the opening
 * read then supplies the unit and the time units. Each query keeps its ranges in the table it
 * fills, and the printout takes its heading from there, so paper and lines agree even after a
 * field has been edited. The tick of chkFolhaOrc steers the statement, the pick lists of families
 * and sub-centres and the item search alike.
 */
#include "structure_inquiries/operation_sheet_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/requery.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/services/item_families.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

// The order of the calls counts: declareFields attaches hints, tests and the Enter order to
// pointers that are null until buildForm has assigned them. unit_ and sheetTimeUnits_ stay empty
// until the lambda has run, so code that needs them reads them when it is called, not here.
frmConQvFop::frmConQvFop(QWidget* parent)
    : ChildWindow(QStringLiteral("frmConQvFop"), 316, parent) {
    buildForm();
    declareFields();
    declarePrintout();
    common::OpenWithSessionCaption(*this, QStringLiteral("Consulta Folha de Operação"), [this] {
        unit_ = common::DefaultUnit();
        sheetTimeUnits_ = common::UnitMeasurePair();
    });
}

// The initial fields fill one row and the final ones the next, in the same order and with the same
// sizes, so each final field can go without a caption.
void frmConQvFop::buildForm() {
    common::FormBuilder form(this);
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Materiais"), 10);
    common::CaptionLabel(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtCodigoItemInicial =
        form.text(QStringLiteral("txtCodigoItemInicial"), QStringLiteral("Código do Item"), 16);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 8);
    txtSubcentroInicial =
        form.text(QStringLiteral("txtSubcentroInicial"), QStringLiteral("Subcentro"), 15);
    form.row();
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtCodigoItemFinal = form.text(QStringLiteral("txtCodigoItemFinal"), QString(), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QString(), 8);
    txtSubcentroFinal = form.text(QStringLiteral("txtSubcentroFinal"), QString(), 15);
    // The options below the ranges, so that the window fits the main window.
    form.row();
    chkUltRev = form.check(QStringLiteral("chkUltRev"), QStringLiteral("Ultima revisão"), true);
    chkFolhaOrc = form.check(QStringLiteral("chkFolhaOrc"),
                             QStringLiteral("Folha de Operação de Orçamento"), true);
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(common::DesignGridHeight);
    // The legend repeats the grid's colours as text: #FF00FF is fop::InactiveSubcentreColor,
    // QColor(255, 0, 255). A colour changed in one place has to be changed in the other.
    AddColourLegend(form, {{QStringLiteral("#FF8080"), QStringLiteral("Itens Inativos")},
                           {QStringLiteral("#FF00FF"), QStringLiteral("Subcentros Inativos")}});
    form.hint();
}

// Enter runs through the pairs in the order family, item, revision, sub-centre, initial before
// final, and ends on cmdConsultar. A field put in between needs both its own next and that of the
// field before it.
void frmConQvFop::declareFields() {
    // Enter moves on, the ranges are tested by ValidateParams.
    const auto families = [this] { return familyLookup(); };
    // A lambda and not a ready list, so that chkFolhaOrc is read at each call: ticked searches the
    // items with FOOrc, unticked those with FOEng. The family and sub-centre lists follow the tick
    // in the same way.
    const auto ticks = [this] {
        return std::vector<common::ItemSearchTick>{{chkFolhaOrc->isChecked()
                                                        ? common::ItemSearchPair::FOOrc
                                                        : common::ItemSearchPair::FOEng,
                                                    common::Presence::With}};
    };
    const auto revisions = [] { return common::RequestOf(common::AnyRevisionLookup()); };
    const auto subcentres = [this] { return subcentreLookup(); };
    field(txtFamiliaInicial)
        .hint(QStringLiteral(
            "Informe a Família de Materiais inicial. F2 - Consulta Família de Materiais."))
        .width(10)
        .padded()
        .resetTo(QString())
        .pickList(families)
        .next(txtFamiliaFinal);
    field(txtFamiliaFinal)
        .hint(QStringLiteral(
            "Informe a Família de Materiais final. F2 - Consulta Família de Materiais."))
        .rangeEnd(10)
        .padded()
        .pickList(families)
        .next(txtCodigoItemInicial);
    ItemRangeField(*this, txtCodigoItemInicial, false, ticks)
        .hint(QStringLiteral("Informe código de item inicial. F2 - Consulta códigos de itens."))
        .next(txtCodigoItemFinal);
    ItemRangeField(*this, txtCodigoItemFinal, true, ticks)
        .hint(QStringLiteral("Informe código de item Final. F2 - Consulta códigos de itens."))
        .next(txtRevisaoInicial);
    RevisionRangeField(*this, txtRevisaoInicial, false, revisions).next(txtRevisaoFinal);
    RevisionRangeField(*this, txtRevisaoFinal, true, revisions).next(txtSubcentroInicial);
    // Up to 8 characters typed; the range reads the first 2.
    txtRevisaoInicial->setMaxLength(8);
    txtRevisaoFinal->setMaxLength(8);
    field(txtSubcentroInicial)
        .hint(QStringLiteral("Informe o Subcentro inicial. F2 - Consulta Subcentros."))
        .width(15)
        .padded()
        .resetTo(QString())
        .pickList(subcentres)
        .next(txtSubcentroFinal);
    field(txtSubcentroFinal)
        .hint(QStringLiteral("Informe o Subcentro final. F2 - Consulta Subcentros."))
        .rangeEnd(15)
        .padded()
        .pickList(subcentres)
        .next(cmdConsultar);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("Família de Materiais inicial deverá ser menor que o final. "
                             "Verifique e corrija"));
    rangeTest(txtCodigoItemInicial, txtCodigoItemFinal,
              QStringLiteral("O Código do item inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtCodigoItemFinal);
    rangeTest(txtRevisaoInicial, txtRevisaoFinal,
              QStringLiteral("O Código da revisão inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija."),
              txtRevisaoFinal);
    rangeTest(
        txtSubcentroInicial, txtSubcentroFinal,
        QStringLiteral("Subcentro inicial deverá ser menor que o final. Verifique e corrija"));
    // Both ticks go into OperationRanges, so changing one makes the lines on screen answer a
    // question no longer asked.
    common::RequeryOn(*this, {chkUltRev, chkFolhaOrc});
    DeclareRangeInquiryHints(*this);
}

void frmConQvFop::declarePrintout() {
    resultColumns(fop::ResultColumns());
    common::GridReport& report = printLayout();
    report.menuCaption = QStringLiteral("3.1.6-. Folha de Operação");
    report.headingLineCount = 11;
    report.pageReserve = 1;
    // Leaves out the two caption rows, that of the columns and the one resultShape adds; another
    // caption row there would move this number too.
    report.firstRow = 2;
    report.skipHiddenRows = true;
    // One row prints one line, and the 1 returned reports that to the page count.
    report.printRow = [this](common::ReportPage& page, int row) {
        page.printLine(fop::PrintedLine(result(), row));
        return 1;
    };
    // This tests the fields as they stand now, while the lines and the heading still come from the
    // stored result.
    report.checkBeforePrinting = [this] { return ValidateParams(); };
    // The heading shows the ranges of the query that produced the lines.
    report.headingOf = [this](common::GridReport& r, const common::ResultTable& table) {
        const auto* ranges = table.parameters<fop::OperationRanges>();
        // A table that was given no ranges leaves the title and the heading lines as they were.
        if (!ranges) return;
        r.title = QStringLiteral("CONSULTA FOLHA DE OPERAÇÃO") +
                  (ranges->budgetSheet ? QStringLiteral(" DE ORÇAMENTO")
                                       : QStringLiteral(" DE ENGENHARIA"));
        r.headingLines = fop::HeadingLines(*ranges, sheetTimeUnits_);
    };
}

// The list is narrowed to families with items in the chosen sheets. The budget condition carries
// two placeholders, which is why that branch goes on to fill parameters and the engineering one
// returns at once.
std::optional<common::LookupRequest> frmConQvFop::familyLookup() const {
    const common::ItemFamilySql& materials = common::ItemFamily(false);
    if (!chkFolhaOrc->isChecked())
        return common::FamiliesLookup(
            false, materials.withItems(QStringLiteral("ENGAFOSC"),
                                       QStringLiteral("ENGAFOSC.AFOSC_COD_ITEM")));
    common::LookupRequest r = common::FamiliesLookup(
        false,
        materials.withItems(
            QStringLiteral("FolhaOperOrc"), QStringLiteral("FolhaOperOrc.CodigoItem"),
            QStringLiteral("FolhaOperOrc.CodigoEmp = ? AND FolhaOperOrc.CodigoUnidade = ?")));
    // Company, then unit, as the two question marks stand in the condition; the values are matched
    // by position alone.
    r.params = {common::ctx().companyCode, unit_};
    return r;
}

// The statement grows in pieces, and its parameters in the same order: the company always, the
// unit just for the budget sheets. That makes two values with chkFolhaOrc ticked and one without.
std::optional<common::LookupRequest> frmConQvFop::subcentreLookup() const {
    common::LookupRequest r{
        QStringLiteral("Selecione um Subcentro"),
        QStringLiteral("SELECT GRLASBCT.SUBCENTRO as Codigo, GRLASBCT.DESC_SUBCENTRO as Nome "
                       " FROM GRLASBCT WHERE GRLASBCT.EMPRESA = ? ")};
    r.params = {common::ctx().companyCode};
    if (chkFolhaOrc->isChecked()) {
        // EXISTS and not a join, so that a sub-centre used by many operations is still listed
        // once.
        r.sql += QStringLiteral(
            "  AND  EXISTS ( SELECT 1 FROM FolhaOperOrc "
            " WHERE FolhaOperOrc.CodigoEmp = GRLASBCT.EMPRESA "
            "  AND  FolhaOperOrc.CodigoUnidade = ? "
            "  AND  FolhaOperOrc.Subcentro = GRLASBCT.SUBCENTRO) ");
        r.params << unit_;
    } else {
        r.sql += QStringLiteral(
            "  AND  EXISTS ( SELECT 1 FROM ENGAFOSC "
            " WHERE AFOSC_SUBCENTRO = GRLASBCT.SUBCENTRO) ");
    }
    // Added after either branch, since the conditions have to stand before it; the 1 is the first
    // column, Codigo.
    r.sql += QStringLiteral(" ORDER BY 1 ");
    return r;
}

// The texts go over unchanged: an empty final field is not widened here, so the ranges must
// already have been padded by ValidateParams.
fop::OperationRanges frmConQvFop::currentRanges() const {
    fop::OperationRanges r;
    r.company = common::ctx().companyCode;
    r.unit = unit_;
    r.budgetSheet = chkFolhaOrc->isChecked();
    r.releasedRevision = chkUltRev->isChecked();
    r.familyFrom = txtFamiliaInicial->text();
    r.familyTo = txtFamiliaFinal->text();
    r.itemFrom = txtCodigoItemInicial->text();
    r.itemTo = txtCodigoItemFinal->text();
    r.revisionFrom = txtRevisaoInicial->text();
    r.revisionTo = txtRevisaoFinal->text();
    r.subcentreFrom = txtSubcentroInicial->text();
    r.subcentreTo = txtSubcentroFinal->text();
    return r;
}

common::ResultTable frmConQvFop::resultShape() const {
    common::ResultTable table(fop::ResultColumns());
    // The grid caption takes the first four characters of the time units, or the whole text when
    // it is shorter; the printed heading gets the full text.
    table.addHeadingRow(fop::SecondCaptionRow(sheetTimeUnits_.left(4)));
    table.setEmptyText(common::NoMovementText, 0);
    table.setDescriptionShrinks(true);
    return table;
}

void frmConQvFop::query(common::ResultTable& table) {
    common::GrowToFit(this);
    // The ranges go with the new table: the shown result keeps its own until this query
    // succeeds.
    table.setParameters(currentRanges());
    // The ranges are read back from the table that has just received them, so the statement runs
    // on exactly what the heading will show. With room for 500 rows the limit is 501, and the
    // extra record is what lets a cut read show up as a full table.
    const std::vector<fop::OperationRecord> records =
        fop::ReadOperations(common::session().db(), *table.parameters<fop::OperationRanges>(),
                            common::FillLimit(table));
    fop::WriteOperationLines(
        table, records,
        // An item without its flag told once, whatever its revisions.
        common::SessionInactiveTest(),
        // The sub-centre's status over every company's row, an inactive one first.
        [](const QString& subcentre) {
            // Just the status "N" counts as inactive; an empty or different one leaves the
            // sub-centre in its normal colour.
            return common::SubcentreStatus(subcentre) == QLatin1String("N");
        });
}

}  // namespace structure_inquiries
