/*
 * Shows a product's structure with the budgeted cost of its lines, opens lines further and prints
 * the result. A query stores its parameters in the new table as a CostQuery; expansion and
 * printing read them from there, so options changed later do not disturb the result on screen. The
 * first level is costed line by line, the product first, because the date of its budget becomes
 * the cut-off for its components. The full walk and the opening of a single line then share the
 * same helper functions for exploding, costing and refusing lines.
 */
#include "structure_inquiries/budgeted_structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <utility>

#include "common/kit/budget_fields.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/kit/requery.h"
#include "common/kit/row_marks.h"
#include "common/services/field_checks.h"
#include "common/services/session.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "structure_inquiries/cost_printout.h"

namespace structure_inquiries {

namespace {

// Used by the full walk and by the opening of one line, so both take level, quantity and marker
// from the same cells.
const ExpansionColumns CostedColumns{costed_structure::Level, costed_structure::CalcQuantity,
                                     costed_structure::Detail};

const QString PrintLinesOnlyMessage =
    QStringLiteral("A opção de impressão é restrita a visualização por linhas");

}  // namespace

// The order matters: controls exist before the fields that refer to them, and the cost settings
// come last because reading them needs the opened store and naming the currencies needs the check
// boxes.
frmConQvCoC::frmConQvCoC(QWidget* parent)
    : StructureWindow(QStringLiteral("frmConQvCoC"), 36,
                      QStringLiteral("Consulta Estrutura do produto com Custo orçado calculado"),
                      parent) {
    common::FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    // The budget date, then the quantity beside it: Enter takes them so.
    declareProductControls(form, QStringLiteral("Quantidade orçada"), [this, &form] {
        form.row();
        txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    });
    // The options in a row of their own, the layout choice in its frame.
    auto* options = new QWidget(this);
    options->setObjectName(QStringLiteral("fraOpcoes"));
    auto* row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    chkEstruturaOrc = new QCheckBox(QStringLiteral("Usa Estrutura de Orçamento"), options);
    chkEstruturaOrc->setObjectName(QStringLiteral("chkEstruturaOrc"));
    chkEstruturaOrc->setChecked(true);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    row->addWidget(chkEstruturaOrc);
    for (int i = 0; i < 3; ++i) {
        chkMoeda[i] = new QCheckBox(options);
        chkMoeda[i]->setObjectName(QStringLiteral("chkMoeda(%1)").arg(i));
        chkMoeda[i]->setChecked(true);
        row->addWidget(chkMoeda[i]);
    }
    chkComponente = new QCheckBox(QStringLiteral("Detalhado"), this);
    chkComponente->setObjectName(QStringLiteral("chkComponente"));
    chkComponente->setChecked(true);
    row->addStretch();
    // The detail, the layout and the walk below them.
    auto* second = new QHBoxLayout;
    second->addWidget(chkComponente);
    auto* frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("fraVer"));
    auto* frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(4, 0, 4, 0);
    OptVer[0] = new QRadioButton(QStringLiteral("Linhas"), frame);
    OptVer[0]->setObjectName(QStringLiteral("OptVer(0)"));
    OptVer[0]->setChecked(true);
    OptVer[1] = new QRadioButton(QStringLiteral("Colunas"), frame);
    OptVer[1]->setObjectName(QStringLiteral("OptVer(1)"));
    frameRow->addWidget(OptVer[0]);
    frameRow->addWidget(OptVer[1]);
    second->addWidget(frame);
    chkExplodir = new QCheckBox(QStringLiteral("Explodir Estrutura"), this);
    chkExplodir->setObjectName(QStringLiteral("chkExplodir"));
    second->addWidget(chkExplodir);
    second->addStretch();
    // The static_cast is unchecked, so the window's layout has to be a QBoxLayout.
    auto* page = static_cast<QBoxLayout*>(layout());
    page->addWidget(options);
    page->addLayout(second);
    form.resultGrid();
    AddCostLegend(form);
    form.buttons(InquiryButtons);
    form.hint();

    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento."))
        .next(txtCodigoItem);
    declareProductFields(
        QStringLiteral("Informe um código de item. F2 - Consulta Código de item, F3 - Consulta "
                       "Item com custo de orçamento"),
        txtDataOrc, [this] { common::BudgetDateField(*this, txtDataOrc).next(txtQuantidade); },
        common::BudgetQuantityHint);
    // The lambda reads settings_ when the check runs, not now, so it sees the settings that are
    // loaded at the end of the constructor.
    finalCheck([this] { return CostChecks(*this, txtTipoOrcInicial, chkMoeda, settings_); });

    // The detail box and the layout options are not in this list because they have handlers of
    // their own, reached by Enter as well as by a click.
    common::RequeryOn(*this, {chkEstruturaOrc, chkMoeda[0], chkMoeda[1], chkMoeda[2], chkExplodir});
    field(chkComponente).onEnter([this] { detailClicked(); });
    connect(chkComponente, &QCheckBox::clicked, this, &frmConQvCoC::detailClicked);
    for (QRadioButton* option : OptVer) {
        field(option)
            .hint(QStringLiteral("Selecione uma opção de visualização para consulta."))
            .onEnter([this] { layoutClicked(); });
        connect(option, &QRadioButton::clicked, this, &frmConQvCoC::layoutClicked);
    }
    declareCommonFields();

    resultColumns(costed_structure::ResultColumns(currentLayout()));

    common::GridReport& report = printLayout();
    report.menuCaption = QStringLiteral("3.6-. Estrutura do produto com Custo orçado calculado");
    report.headingLineCount = 10;
    report.pageReserve = 2;
    report.firstRow = 3;
    report.skipHiddenRows = true;
    report.printRow = [this](common::ReportPage& page, int row) { return printRow(page, row); };
    report.checkBeforePrinting = [this] { return printable(); };
    // The heading comes from the parameters stored with the table, since the fields may have been
    // edited after the query.
    report.headingOf = [](common::GridReport& r, const common::ResultTable& table) {
        if (const auto* q = table.parameters<CostQuery>()) setPrintHeading(r, *q);
    };

    openStore();
    loadCostSettings();
}

// Works in two parts: the first reads the settings, the second judges them and returns true when
// there is nothing to tell or false while they are incomplete.
void frmConQvCoC::loadCostSettings() {
    openingRead([this] {
        ReadCostSettings(hasStore() ? &store() : nullptr, settings_);
        if (!settings_) return;
        // The components are taken even from incomplete settings, whereas the currency boxes are
        // named only when the settings carry no message.
        components_ = ComponentsOf(*settings_);
        if (settings_->message.isEmpty()) currencies_ = NameCurrencyBoxes(*settings_, chkMoeda);
    });
    // `told` belongs to the mutable lambda and lasts from one call to the next. With settings
    // incomplete twice and then mended, the first call shows the message, the second just returns
    // false and the third restores the session caption and returns true.
    whenOpenedWhole([this, told = false]() mutable {
        const QString title =
            QStringLiteral("Consulta Estrutura do produto com Custo orçado calculado");
        if (!settings_ || settings_->message.isEmpty()) {
            // Mended after they were told incomplete: captioned as the window opens so.
            if (told) setCaption(common::SessionCaption(title));
            return true;
        }
        // std::exchange gives back the old value while setting the new one, so the first call
        // passes on to the message and later ones stop here.
        if (std::exchange(told, true)) return false;
        platform::showMessage(settings_->message, platform::MsgButtons::Ok,
                              platform::MsgIcon::None);
        // Without them the caption keeps its design text.
        setCaption(title);
        return false;
    });
}

// A copy of what the controls say at this moment. The query keeps its own copy in CostQuery, and
// that one, not this, describes the result shown.
costed_structure::CostLayout frmConQvCoC::currentLayout() const {
    return {OptVer[1]->isChecked(), chkComponente->isChecked(), Ticked(chkMoeda), currencies_,
            components_};
}

bool frmConQvCoC::printable() {
    if (!ValidateParams()) return false;
    // The layout of the result shown.
    const auto* q = result().parameters<CostQuery>();
    // Only detail and columns together are refused: a result in columns without detail, or
    // detailed by lines, goes on to print.
    if (q && q->layout.detailed && q->layout.columns) {
        platform::showMessage(PrintLinesOnlyMessage, platform::MsgButtons::Ok,
                              platform::MsgIcon::None);
        return false;
    }
    return true;
}

void frmConQvCoC::detailClicked() {
    if (replaying()) return;
    // Disabling the options does not change which one is checked, so currentLayout still reports
    // the columns choice while the detail is off.
    for (QRadioButton* option : OptVer) option->setEnabled(chkComponente->isChecked());
    optionClicked();
}

void frmConQvCoC::layoutClicked() {
    // Field handlers can run again while the checks are replayed. Without this return, a replay
    // could start a new query from inside the check.
    if (replaying()) return;
    // The print button's state decides: when it is enabled the new layout is queried at once,
    // otherwise the focus just moves to the detail box.
    if (cmdImprimir->isEnabled())
        Consultar();
    else
        chkComponente->setFocus();
}

void frmConQvCoC::resetControls() {
    StructureWindow::resetControls();
    txtTipoOrcInicial->setCurrentIndex(0);
    setBudgetType(txtTipoOrcInicial, QStringLiteral("M"));
    for (QRadioButton* option : OptVer) option->setEnabled(true);
}

// ----- The query

std::vector<common::ResultRow> frmConQvCoC::costedRows(CostQuery& q, const calculation::WorkRow& w,
                                                       const QString& level, bool firstPass) {
    // `q` is the record kept in the table, not a copy. When the first pass meets the product
    // itself and finds a budget, the cut-off changed below holds for the following components, for
    // the walk and for lines opened later. A product without a budget leaves the date asked for in
    // place.
    StructureInquiryStore& s = store();
    common::ResultRow line =
        costed_structure::ItemLine(q.layout, w, level, s.itemData(w.item), s.inactive(w.item));
    const std::vector<calculation::StandardCostRow> budget =
        s.latestBudget(q.budgetType, w.item, w.revision, q.cutOff);
    // The costs are for the calculated quantity of this line, not for the quantity typed in the
    // form.
    const LineCost cost = BudgetedCost(budget, w.quantity, components_);
    // The product's own budget date is the cut-off of its components.
    if (firstPass && !budget.empty() && w.item == q.product.item &&
        w.revision == q.product.revision)
        q.cutOff = cost.date;
    return costed_structure::CostedLines(std::move(line), cost, q.layout, firstPass);
}

// The structure choice is captured by value, so the returned function does not depend on `q`
// staying alive, though it does need the window.
ExplodeLine frmConQvCoC::exploder(const CostQuery& q) {
    return [this, budgetStructure = q.product.budgetStructure](
               const QString& item, const QString& revision, const QString& procedence,
               double quantity) {
        return store().explodeOneLevel(item, revision, procedence, quantity, budgetStructure);
    };
}

// Unlike exploder, this captures `q` by reference, so the function must not outlive the table's
// parameters. It passes false for the first pass, which keeps opened components from moving the
// cut-off.
ComponentRows frmConQvCoC::componentRows(CostQuery& q) {
    return [this, &q](const calculation::WorkRow& c, int level) {
        return costedRows(q, c, QString::number(level), false);
    };
}

LineQualifies frmConQvCoC::notTheProduct(const CostQuery& q) {
    // The product's code under any revision is never opened, by the walk or by a
    // double-click.
    return [product = q.product.item.trimmed()](const common::ResultRow& line) {
        // value(0) yields an empty text for a row without cells, where indexing would be out of
        // range. Both sides are trimmed, so padding does not hide the product's code.
        return line.cells.value(0).trimmed() != product;
    };
}

// Gathers item and revision from the rows `from` up to but not including `to`, leaving out caption
// rows and rows with a blank first cell.
void frmConQvCoC::readAhead(const common::ResultTable& table, int from, int to, int depth) {
    // The table must already carry a CostQuery, as the pointer is used untested: expand returns
    // early without one, and query stores it before calling.
    const CostQuery* q = table.parameters<CostQuery>();
    std::vector<std::pair<QString, QString>> lines;
    for (int r = std::max(from, table.fixedRows()); r < to; ++r)
        if (!common::BlankText(table.text(r, 0)))
            lines.emplace_back(table.text(r, 0), table.text(r, 1));
    store().readAhead(lines, q->product.budgetStructure, q->budgetType, q->cutOff, table.rowsLeft(),
                      depth, q->product.item.trimmed());
}

ExpansionResult frmConQvCoC::expand(common::ResultTable& table, int row) {
    CostQuery* q = table.parameters<CostQuery>();
    if (!q) return {};
    // What the line's components need, read in a few statements.
    const ReadAheadScope scope(store());
    // A row outside the data is not read ahead, but it still goes to ExpandRow, whose result tells
    // the outcome.
    if (row >= table.fixedRows() && row < table.rowCount()) readAhead(table, row, row + 1, 1);
    return ExpandRow(table, row, CostedColumns, notTheProduct(*q), exploder(*q), componentRows(*q));
}

common::ResultTable frmConQvCoC::resultShape() const {
    return costed_structure::ResultShape(currentLayout());
}

void frmConQvCoC::query(common::ResultTable& table) {
    makeRoomForResult();
    // The parameters go with the new table: the shown result keeps its own until this
    // query succeeds.
    CostQuery params;
    params.layout = currentLayout();
    params.product = currentParameters();
    params.budgetType = budgetType(txtTipoOrcInicial);
    params.typeCaption = txtTipoOrcInicial->currentText();
    // A text that gives no date leaves both the cut-off and the printed date empty instead of
    // failing here.
    const std::optional<QDate> date =
        common::ReadDateDigits(common::DateDigits(txtDataOrc->text()));
    params.cutOff = date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
    params.budgetDate = date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    double quantity = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &quantity);

    // `params` is moved from here, so the code below reaches the parameters through the table.
    // This is also what lets costedRows change the cut-off for good.
    table.setParameters(std::move(params));

    StructureInquiryStore& s = store();
    // The components' budgets are read beside their items, and the walk's beside it.
    s.openReaders(chkExplodir->isChecked() ? 2 : 1);
    QStringList cycle;
    // When this returns false the query ends at once, without the cycle message.
    if (!WithValidNumbers(s, table, [&] {
            CostQuery& q = *table.parameters<CostQuery>();
            const costed_structure::CostLayout& layout = q.layout;
            for (const ProductRow& p :
                 s.productRows(q.product.item, q.product.revision, q.product.budgetStructure)) {
                // Marks where this product's rows begin, so that the read-ahead and the walk below
                // leave the rows of earlier passes alone.
                const int start = table.rowCount();
                const calculation::WorkTable work =
                    s.explodeOneLevel(p.product, q.product.revision, p.procedence, quantity,
                                      q.product.budgetStructure);
                // A line a row at least, and the product's own line above them.
                table.reserveRows(table.rowCount() +
                                  std::min(static_cast<int>(work.size()) + 1, table.rowsLeft()));
                // Starts empty, which no key equals because a key contains the separator, so the
                // first line gets its parent row.
                QString lastParent;
                PathRef productLine;
                bool full = false;
                const ReadAheadScope firstLevel(s);
                // Row 0 is the product itself and is costed alone. The read-ahead waits for row 1,
                // when the cut-off is known; a product without components never reaches it.
                for (size_t r = 0; r < work.size() && !full; ++r) {
                    const calculation::WorkRow& w = work[r];
                    // The components' data and budgets, read together once the
                    // product's own budget has given their cut-off.
                    if (r == 1)
                        s.readComponentsAhead(work, q.product.budgetStructure, q.budgetType,
                                              q.cutOff);
                    // The separator keeps different pairs apart: item AB with revision 1 and item
                    // A with revision B1 would otherwise both read AB1.
                    const QString parent = w.parent + u'\x1f' + w.parentRevision;
                    if (parent != lastParent) {
                        // append returns false when the table takes no more rows. `full` then
                        // holds back this line's cost rows and ends the loop.
                        full = !table.append(costed_structure::ParentLine(
                            layout, w.parent, w.parentRevision, s.itemData(w.parent).description,
                            s.inactive(w.parent)));
                        lastParent = parent;
                    }
                    std::vector<common::ResultRow> rows =
                        costedRows(q, w, r == 0 ? QStringLiteral("0") : w.level, true);
                    // The components stand under the product's own line.
                    const PathRef placed = PlaceLine(rows.front(), productLine);
                    // The product's place is kept for the lines after it. PlaceLine has to run
                    // before the loop below moves rows.front() into the table, and it needs
                    // costedRows to return at least one row.
                    if (r == 0) productLine = placed;
                    for (common::ResultRow& row : rows)
                        if (!full) full = !table.append(std::move(row));
                }
                // A full table ends the whole query loop: no walk is made and no further product
                // row is read.
                if (full) break;
                // Drops what was read ahead for the first level before the walk gathers its own.
                s.forgetReadAhead();
                if (!chkExplodir->isChecked()) continue;
                // What the walk needs, read level by level in a few statements.
                const ReadAheadScope scope(s);
                // Both the read-ahead and the walk begin from the rows just appended, so this has
                // to follow the first-level loop.
                readAhead(table, start, table.rowCount(), 0);
                const WalkResult walk =
                    ExpandAll(table, start, CostedColumns, costed_structure::Marker,
                              notTheProduct(q), exploder(q), componentRows(q));
                // Keeps the first cycle met, so several product rows with cycles still lead to one
                // message.
                if (cycle.isEmpty()) cycle = walk.cyclePath;
                // A walk that left the table incomplete stops the remaining product rows too.
                if (!table.complete()) break;
            }
        }))
        return;
    // Told after the work is over, so the message box does not hold up the reading, and the rows
    // found stay in the table.
    if (!cycle.isEmpty())
        platform::showMessage(CycleMessage(cycle), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
}

void frmConQvCoC::expandLine(int row) {
    const auto* q = result().parameters<CostQuery>();
    if (!q) return;
    runAction([this, row] {
        ExpansionResult r;
        // Numbers that cannot be used end the action here, before the display or a cycle message
        // is touched.
        if (!WithValidNumbers(store(), mutableResult(), [&] { r = expand(mutableResult(), row); }))
            return;
        // A stop for lack of room is shown again like a full expansion, as rows may have been
        // added before it; for other outcomes the view stays where it is.
        if (r.outcome == ExpansionOutcome::Expanded || r.outcome == ExpansionOutcome::CapacityStop)
            showAgainAt(row);
        // Tested apart from the outcome, so a cycle is told even when the view was not refreshed.
        if (!r.cyclePath.isEmpty())
            platform::showMessage(CycleMessage(r.cyclePath), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
    });
}

// ----- The printout

void frmConQvCoC::setPrintHeading(common::GridReport& report, const CostQuery& q) {
    // Title and heading take their values from the stored query, so a structure option changed
    // since then does not alter them.
    const QueryParameters& p = q.product;
    report.title = QStringLiteral("CONSULTA ESTRUTURA DO PRODUTO COM CUSTO ORÇADO CALCULADO") +
                   (p.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                                      : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA"));
    // The column numbers must agree with the caption text: TIPO DE ORÇAMENTO has 17 characters and
    // 7 blanks follow, which puts PRODUTO at 25. An item padded to 16 characters then brings the
    // revision to 42, under RV.
    report.headingLines = {
        {},
        {{1, QStringLiteral("TIPO DE ORÇAMENTO       PRODUTO          RV DESCRIÇÃO                "
                            "                               PROC. U/M   DATA ORÇAMENTO        "
                            "QUANTIDADE")}},
        {{1, q.typeCaption},
         {25, p.item + u' ' + p.revision + u' ' + p.description},
         {101, p.procedence},
         {107, p.unitOfMeasure},
         {113, q.budgetDate},
         common::AmountField(130, 15, p.quantity)},
        {},
        CostCaptionsLine(q.layout)};
}

// Prints one row and, for a parent row, returns the number of text lines it took; cost rows are
// left to PrintCostRow.
int frmConQvCoC::printRow(common::ReportPage& page, int row) {
    const common::ResultTable& t = result();
    const QString code = t.text(row, 0);
    // A code with a blank third cell marks a parent row, which has just code, revision and
    // description to print.
    if (!common::BlankText(code) && common::BlankText(t.text(row, 2))) {
        platform::PrintJob& job = page.job();
        const double top = job.currentY();
        page.at(1, code);
        page.at(18, t.text(row, 1));
        page.at(21, t.text(row, costed_structure::Description));
        page.endLine();
        // The height used is turned into lines: 24 units at a text height of 12 make 2. Rounding
        // absorbs small fractions, and a position that ends above the start, as after a page
        // change, counts as 0.
        return std::max(qRound((job.currentY() - top) / job.textHeight()), 0);
    }
    // Uses the layout the rows were built with; the layout options on the form may differ by now.
    return PrintCostRow(page, t, row, t.parameters<CostQuery>()->layout);
}

}  // namespace structure_inquiries
