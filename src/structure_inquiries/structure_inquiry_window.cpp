/*
 * Shows one level of a product's structure in a grid, opens further levels on demand under the
 * line chosen, and prints the result. The query stores its parameters with the result table, and
 * both the later expansion and the printed heading read them from there, so they agree with the
 * rows shown even after the fields have been edited. Structure lines, descriptions and inactive
 * flags come from the shared store. Numeric work on it runs inside WithValidNumbers, and a failure
 * there during an expansion ends the action before the grid is shown again.
 */
#include "structure_inquiries/structure_inquiry_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/services/field_checks.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "structure_inquiries/structure_rows.h"

namespace structure_inquiries {

namespace {

// The level, calculated quantity and detail columns of this window's layout, handed to ExpandRow
// so that it works on the same columns the query filled.
const ExpansionColumns PlainColumns{plain_structure::Level, plain_structure::CalcQuantity,
                                    plain_structure::Detail};

}  // namespace

frmConQvEst::frmConQvEst(QWidget* parent)
    : StructureWindow(QStringLiteral("frmConQvEst"), 315,
                      QStringLiteral("Consulta Estrutura do produto"), parent) {
    common::FormBuilder form(this);
    declareProductControls(form, QStringLiteral("Quantidade"));
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Estrutura de Orçamento"), true);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    form.resultGrid();
    auto* legend = form.note(QStringLiteral("lblLegenda"), QStringLiteral("■ Itens Inativos"));
    common::ColourLabel(legend, QColor(0xff, 0x80, 0x80));
    form.buttons(InquiryButtons);
    form.hint();

    declareProductFields(
        QStringLiteral("Informe um código de item. F2 - Consulta Código de item, F3 - Consulta "
                       "Item com estrutura"),
        txtQuantidade, {}, QStringLiteral("Informe a quantidade."));
    // Needs the pointer form.check returned above, so the controls are built before the fields are
    // declared. Entering the box and clicking it both run optionClicked.
    field(chkEstruturaOrc).onEnter([this] { optionClicked(); });
    connect(chkEstruturaOrc, &QCheckBox::clicked, this, &frmConQvEst::optionClicked);
    declareCommonFields();
    resultColumns(plain_structure::ResultColumns());

    common::GridReport& report = printLayout();
    report.menuCaption = QStringLiteral("3.1.5-. Estrutura do Produto");
    report.headingLineCount = 10;
    report.pageReserve = 1;
    report.firstRow = 1;
    report.skipHiddenRows = true;
    report.printRow = [this](common::ReportPage& page, int row) { return printRow(page, row); };
    report.checkBeforePrinting = [this] { return ValidateParams(); };
    // Captures no window: the heading is built from the parameters stored with the table alone,
    // and a table without them leaves the heading as it was.
    report.headingOf = [](common::GridReport& r, const common::ResultTable& table) {
        if (const auto* p = table.parameters<QueryParameters>()) setPrintHeading(r, *p);
    };

    openStore();
}

// Explodes each product row found for the item and revision, with that row's own origin class, and
// writes a parent line whenever the parent changes, followed by the item lines. No product row
// means nothing is appended.
void frmConQvEst::query(common::ResultTable& table) {
    makeRoomForResult();
    table.setEmptyText(common::NoMovementText, 0);
    table.setDescriptionShrinks(true);
    table.addEqualWidths({3, 5});
    const QueryParameters p = currentParameters();
    table.setParameters(p);
    double quantity = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &quantity);
    StructureInquiryStore& s = store();
    WithValidNumbers(s, table, [&] {
        for (const ProductRow& product : s.productRows(p.item, p.revision, p.budgetStructure)) {
            const calculation::WorkTable work = s.explodeOneLevel(
                product.product, p.revision, product.procedence, quantity, p.budgetStructure);
            // Starts empty for each product. The key compared with it always holds the separator,
            // so the first row always gets its parent line. The separator also keeps code "AB"
            // with revision "1" apart from code "A" with revision "B1".
            QString lastParent;
            PathRef productLine;
            for (size_t r = 0; r < work.size(); ++r) {
                const calculation::WorkRow& w = work[r];
                const QString parent = w.parent + u'\x1f' + w.parentRevision;
                if (parent != lastParent) {
                    if (!table.append(plain_structure::ParentLine(w.parent, w.parentRevision,
                                                                  s.itemData(w.parent).description,
                                                                  s.inactive(w.parent))))
                        break;
                    lastParent = parent;
                }
                // Row 0 is the product itself and is shown at level 0, whatever level the work row
                // carries.
                common::ResultRow line =
                    plain_structure::ItemLine(w, r == 0 ? QStringLiteral("0") : w.level,
                                              s.itemData(w.item).description, s.inactive(w.item));
                // The components stand under the product's own line.
                const PathRef placed = PlaceLine(line, productLine);
                // Row 0 is placed with an empty reference; its own reference is then kept as the
                // parent for every later row of this product. Placing has to come before the
                // append, which moves the line away.
                if (r == 0) productLine = placed;
                if (!table.append(std::move(line))) break;
            }
            // A refused append leaves only the row loop; this test keeps the next product from
            // being exploded into a table that takes no more.
            if (!table.complete()) break;
        }
    });
}

// Builds the single line that stands for a component during an expansion, using the level the
// expansion passes and not the one in the work row.
std::vector<common::ResultRow> frmConQvEst::componentRows(const calculation::WorkRow& component,
                                                          int level) {
    return {plain_structure::ItemLine(component, QString::number(level),
                                      store().itemData(component.item).description,
                                      store().inactive(component.item))};
}

void frmConQvEst::expandLine(int row) {
    // The product and the source of the result shown, whatever the fields hold now.
    const auto* p = result().parameters<QueryParameters>();
    if (!p) return;
    // The product code and the source are copied into the action, so it does not depend on the
    // parameters pointer while the table is being changed.
    runAction([this, row, product = p->item.trimmed(), budgetStructure = p->budgetStructure] {
        ExpansionResult r;
        if (!WithValidNumbers(store(), mutableResult(), [&] {
                r = ExpandRow(
                    mutableResult(), row, PlainColumns,
                    [product](const common::ResultRow& line) {
                        // False for a line with the queried product's code, true for any other.
                        // Both sides are trimmed, so padding does not make equal codes differ.
                        return line.cells.value(0).trimmed() != product;
                    },
                    [this, budgetStructure](const QString& item, const QString& revision,
                                            const QString& procedence, double quantity) {
                        return store().explodeOneLevel(item, revision, procedence, quantity,
                                                       budgetStructure);
                    },
                    [this](const calculation::WorkRow& c, int level) {
                        return componentRows(c, level);
                    });
            }))
            return;
        // A stop for capacity is shown again just as a full expansion is; other outcomes leave the
        // view alone. The cycle message below is tested separately, so it can follow any outcome.
        if (r.outcome == ExpansionOutcome::Expanded || r.outcome == ExpansionOutcome::CapacityStop)
            showAgainAt(row);
        if (!r.cyclePath.isEmpty())
            platform::showMessage(CycleMessage(r.cyclePath), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
    });
}

void frmConQvEst::setPrintHeading(common::GridReport& report, const QueryParameters& p) {
    report.title = QStringLiteral("CONSULTA ESTRUTURA DO PRODUTO") +
                   (p.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                                      : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA"));
    // Captions end where the amounts under them end: QUANTIDADE starts at 96 and has 10
    // characters, reaching 105, as does the 15-wide amount from 91. A column moved here must be
    // moved in printRow too.
    report.headingLines = {{},
                           {{1, ReportLine({{1, QStringLiteral("PRODUTO")},
                                            {18, QStringLiteral("RV")},
                                            {77, QStringLiteral("PROC.")},
                                            {83, QStringLiteral("U/M")},
                                            {96, QStringLiteral("QUANTIDADE")}})}},
                           {{1, p.item + u' ' + p.revision + u' ' + p.description},
                            {77, p.procedence},
                            {83, p.unitOfMeasure},
                            common::AmountField(91, 15, p.quantity)},
                           {},
                           {{1, ReportLine({{1, QStringLiteral("CÓDIGO DO ITEM")},
                                            {18, QStringLiteral("RV")},
                                            {77, QStringLiteral("P")},
                                            {80, QStringLiteral("NÍVEL")},
                                            {92, QStringLiteral("QTD.ESTR.")},
                                            {108, QStringLiteral("QTD.CALC.")}})}}};
}

// Prints one grid row and returns how many paper lines it took, measured from the movement of the
// print position and not assumed to be one.
int frmConQvEst::printRow(common::ReportPage& page, int row) {
    const common::ResultTable& t = result();
    platform::PrintJob& job = page.job();
    const double top = job.currentY();
    // A row without a code is printed as a blank line and still counts as a line.
    if (t.text(row, 0).trimmed().isEmpty()) {
        page.endLine();
    } else {
        page.at(1, t.text(row, 0));
        page.at(18, t.text(row, 1));
        page.at(21, t.text(row, plain_structure::Description));
        page.at(77, t.text(row, 2));
        // The amounts end under the heading's captions: level at 84 (79, width 6), structure
        // quantity at 100 (86, width 15) and calculated quantity at 116 (102, width 15).
        page.amountAt(79, 6, t.text(row, plain_structure::Level));
        page.amountAt(86, 15, t.text(row, 3));
        page.amountAt(102, 15, t.text(row, plain_structure::CalcQuantity));
        page.endLine();
    }
    // A description too long for its room pushes the rest to a line of its own, which
    // counts as well.
    const int lines = qRound((job.currentY() - top) / job.textHeight());
    // With a text height of 200, a move from 1000 to 1400 gives 2 lines. The floor of 1 keeps a
    // row from counting as nothing when the measured movement rounds to zero or is negative.
    return std::max(lines, 1);
}

}  // namespace structure_inquiries
