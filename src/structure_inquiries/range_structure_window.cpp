/*
 * Shows the exploded structures of a range of products with their budgeted costs. The opening read
 * fills the store, the settings, the cost components and the currency names, on which the checks,
 * the columns and the query depend. A query stores its parameters in the new table, writes the
 * first level of each product, and then has ExpandAll open the lines below it. The cut-off in
 * those parameters is shared state: it goes back to the typed date for each product, takes the
 * date of the product's own budget if there is one, and then serves its components. The printout
 * reads the same stored parameters.
 */
#include "structure_inquiries/range_structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <utility>

#include "common/kit/budget_fields.h"
#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/kit/requery.h"
#include "common/kit/result_table.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/services/field_checks.h"
#include "common/services/lookup_statements.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"
#include "platform/printer.h"
#include "structure_inquiries/cost_printout.h"
#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

namespace {

const QString Title =
    QStringLiteral("Consulta Estrutura explodida com Custo orçado por faixa de Itens");
const QString ProductOrderMessage =
    QStringLiteral("Produto inicial deve ser menor ou igual a final.");

}  // namespace

frmConQvCoF::frmConQvCoF(QWidget* parent)
    : ChildWindow(QStringLiteral("frmConQvCoF"), 37, parent), ParameterBand(this) {
    common::FormBuilder form(this);
    addType(form);
    addFamilyOptions(form);
    optMateriais->setChecked(true);
    form.row();
    // In the order Enter takes them: the families, the products with their revisions,
    // then the applications, the date and the quantity.
    addFamilyRange(form, QStringLiteral("Família de Materiais"));
    form.row();
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 2);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QString(), 2);
    form.row();
    addApplicationRange(form);
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    txtQuantidade = common::AddQuantityBox(form);
    form.row();
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Usa Estrutura de Orçamento"), true);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    chkComponente = form.check(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), true);
    addCurrencyBoxes(form);
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(common::DesignGridHeight);
    AddCostLegend(form);
    form.hint();

    // ----- Fields, in check order
    typeField(txtFamiliaInicial);
    // Index -1 leaves the box without a choice, so currentText is empty until a type is picked.
    txtTipoOrcInicial->setCurrentIndex(-1);
    // A switch of the family kind only renames the family range.
    familyKind({optVendas,
                optMateriais,
                lblFamilia,
                {},
                {},
                nullptr,
                QStringLiteral("Selecione uma opção para consulta.")});
    familyRangeFields(
        [this] { return common::RequestOf(common::FamilyLookup(optVendas->isChecked(), false)); });
    // Evaluated at each call, so the item search follows the structure ticked at that moment.
    const auto ticks = [this] {
        return Ticks{{chkEstruturaOrc->isChecked() ? common::ItemSearchPair::EstruturaOrc
                                                   : common::ItemSearchPair::EstruturaEng,
                      common::Presence::With}};
    };
    ItemRangeField(*this, txtProdutoInicial, false, ticks)
        .hint(common::ItemWording.initialHint)
        .next(txtRevisaoInicial);
    RevisionRangeField(*this, txtRevisaoInicial, false, [this] {
        return revisionList(false);
    }).next(txtProdutoFinal);
    ItemRangeField(*this, txtProdutoFinal, true, ticks)
        .hint(common::ItemWording.finalHint)
        .next(txtRevisaoFinal);
    RevisionRangeField(*this, txtRevisaoFinal, true, [this] {
        return revisionList(true);
    }).next(txtAplicacaoInicial);
    applicationFields(
        [this]() -> std::optional<common::LookupRequest> {
            // Company and unit come from the store; without one there is nothing to list by, and
            // no request is made.
            if (!store_) return std::nullopt;
            return common::RequestOf(common::ApplicationLookup(store_->company(), store_->unit()));
        },
        txtDataOrc);
    familyTest();
    rangeTest(txtProdutoInicial, txtProdutoFinal, ProductOrderMessage);
    // The range test before it compares the codes alone. This one adds the revisions, which decide
    // when both codes are the same.
    finalCheck([this] { return productRevisionInOrder(); });
    // The application range puts the focus back on its initial code.
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal, common::ApplicationWording.message);
    common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade, {cmdConsultar, cmdFim});
    // settings_ is still empty at this point; the lambda reads it when the check runs.
    finalCheck([this] { return CostChecks(*this, txtTipoOrcInicial, chkMoeda, settings_); });
    common::RequeryOn(*this,
                      {chkEstruturaOrc, chkComponente, chkMoeda[0], chkMoeda[1], chkMoeda[2]});
    DeclareRangeInquiryHints(*this);

    // The currency names have not been read yet, so these are the columns for the opening.
    // resultShape builds them again from the layout for each new result.
    resultColumns(range_structure::ResultColumns(currentLayout()));

    common::GridReport& report = printLayout();
    report.menuCaption =
        QStringLiteral("3.7-. Estrutura explodida com Custo orçado por faixa de Itens");
    report.headingLineCount = 10;
    report.firstRow = 2;
    report.checkBeforePrinting = [this] { return ValidateParams(); };
    report.headingOf = [this](common::GridReport& r, const common::ResultTable& table) {
        setPrintHeading(r, table);
    };
    // The body is printed as a whole and not row by row, because page breaks depend on where a
    // product begins.
    report.printBody = [this](common::ReportPage& page) { printBody(page); };

    // Comes last, since it names the currency boxes made above and sets the caption of the
    // finished window.
    loadCostSettings();
}

// Each read builds on the one before: the store, the settings through it, then the components and
// currency names from the settings. Without settings the last two stay empty; with a message in
// them the components are still set, but the currency boxes are not renamed.
void frmConQvCoF::loadCostSettings() {
    openingRead([this] {
        ReadStore(store_);
        ReadCostSettings(store_.get(), settings_);
        if (!settings_) return;
        components_ = ComponentsOf(*settings_);
        if (settings_->message.isEmpty()) currencies_ = NameCurrencyBoxes(*settings_, chkMoeda);
    });
    setCaption(Title);
    // Without the unit there are no settings to show.
    whenOpenedWhole([this, shown = common::CaptionWhenWhole(*this, Title, [this] {
                               return settings_->message;
                           })] { return !settings_ || shown(); });
}

// Reads the ticks as they are now. A query keeps its own copy in RangeQuery, so that a later tick
// cannot change the layout under lines already written.
costed_structure::CostLayout frmConQvCoF::currentLayout() const {
    return {false, chkComponente->isChecked(), Ticked(chkMoeda), currencies_, components_};
}

// The list depends on the item typed beside the revision: with a code, the revisions of that item;
// without one, any revision.
std::optional<common::LookupRequest> frmConQvCoF::revisionList(bool final) const {
    QString item = final ? txtProdutoFinal->text() : txtProdutoInicial->text();
    // Sixteen Z, the full width of the field, stand for an open end and not for an item, so they
    // are treated like an empty code.
    if (final && item == QString(16, u'Z')) item.clear();
    common::LookupRequest r;
    r.caption = final ? QStringLiteral("Selecione uma revisão")
                      : QStringLiteral("Selecione uma revisão para o item");
    if (item.trimmed().isEmpty()) return common::AnyRevisionLookup(r.caption);
    // The item's revisions with their dates, in the database's own text functions.
    const QString caption = r.caption;
    // The assignment replaces the whole request, caption included, which is why the caption was
    // copied first and is put back after it.
    r = common::RevisionLookup(item);
    r.caption = caption;
    return r;
}

// Code and revision are compared as one text: P1 with 02 up to P1 with 01 is refused, while P1
// with 02 up to P2 with 01 passes, as the code is met first. This needs codes of equal length, or
// a revision character would be compared with one of a code.
bool frmConQvCoF::productRevisionInOrder() {
    if (txtProdutoInicial->text() + txtRevisaoInicial->text() >
        txtProdutoFinal->text() + txtRevisaoFinal->text())
        return refuse(txtRevisaoInicial, ProductOrderMessage);
    return true;
}

void frmConQvCoF::resetControls() {
    resetType(QStringLiteral("M"));
    optMateriais->setChecked(true);
    // setChecked emits no toggled signal when the button is already ticked, so the switch is
    // called outright to bring the family range back in line.
    SwitchFamilyKind();
    txtDataOrc->clear();
}

// ----- The query: the range's products, each with its first level, then the walk that
// opens every line below them.

namespace {

const ExpansionColumns RangeColumns{costed_structure::Level, costed_structure::CalcQuantity,
                                    costed_structure::Detail};

// The range product's own line is never opened: its block key is its code and revision.
bool notTheRangeProduct(const common::ResultRow& line) {
    // For product P1 with revision 00 the key is P100: its own line gives P100 and is skipped, a
    // first-level component C1 with 00 gives C100 and is opened. Lines the walk inserts have an
    // empty key, so any code makes them differ; a row with neither key nor code is skipped.
    return line.cells.value(range_structure::BlockKey).trimmed() !=
           (line.cells.value(0) + line.cells.value(1)).trimmed();
}

}  // namespace

// The structure flag is copied, but store_ is used at the time of the call, so the function may
// run only while there is a store; query returns beforehand when there is none.
ExplodeLine frmConQvCoF::exploder(const RangeQuery& q) {
    return [this, budgetStructure = q.ranges.budgetStructure](
               const QString& item, const QString& revision, const QString& procedence,
               double quantity) {
        return store_->explodeOneLevel(item, revision, procedence, quantity, budgetStructure);
    };
}

// q is held by reference, so the parameters must outlive the function; they live in the table
// being filled. The empty block key marks the lines as the walk's, and the false keeps them from
// moving the cut-off.
ComponentRows frmConQvCoF::componentRows(RangeQuery& q) {
    return [this, &q](const calculation::WorkRow& c, int level) {
        return costedRows(q, c, QString::number(level), {}, false);
    };
}

common::ResultTable frmConQvCoF::resultShape() const {
    return range_structure::ResultShape(currentLayout());
}

void frmConQvCoF::query(common::ResultTable& table) {
    common::GrowToFit(this);
    // The parameters go with the new table: the shown result keeps its own until this
    // query succeeds.
    RangeQuery params;
    params.layout = currentLayout();
    ProductRanges& r = params.ranges;
    r.budgetType = budgetType(txtTipoOrcInicial);
    readRanges(r);
    r.revisionFrom = txtRevisaoInicial->text();
    r.revisionTo = txtRevisaoFinal->text();
    r.applicationFrom = txtAplicacaoInicial->text();
    r.applicationTo = txtAplicacaoFinal->text();
    r.budgetStructure = chkEstruturaOrc->isChecked();
    const std::optional<QDate> date =
        common::ReadDateDigits(common::DateDigits(txtDataOrc->text()));
    // One date in two forms: year, month and day without separators for the cut-off, day first
    // with slashes for the heading. Without a readable date both are empty.
    const QString typedCutOff = date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
    params.budgetDate = date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    params.typeCaption = txtTipoOrcInicial->currentText();
    params.quantityText = txtQuantidade->text();
    double quantity = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &quantity);

    // params and r are moved from here on. The rest works on the table's copy through q, so the
    // cut-off set on the way is the one the walk sees.
    table.setParameters(std::move(params));

    if (!store_) return;
    StructureInquiryStore& s = *store_;
    QStringList cycle;
    // A false result ends the query here, before the message about a cycle.
    if (!WithValidNumbers(s, table, [&] {
            RangeQuery& q = *table.parameters<RangeQuery>();
            const costed_structure::CostLayout& layout = q.layout;
            // Each product is a grid row at least: those the grid has room for and one
            // more.
            for (const common::RangeProduct& p :
                 s.rangeProducts(q.ranges, common::FillLimit(table))) {
                // Joined just as notTheRangeProduct joins the first two cells; the two have to
                // stay alike, or the product's own line would be opened again.
                const QString key = p.item + p.revision;
                // The budget date of the product before must not carry over to this one.
                q.cutOff = typedCutOff;
                // The first row of this product: the read-ahead and the walk start here and leave
                // the products above alone.
                const int start = table.rowCount();
                const calculation::WorkTable work = s.explodeOneLevel(
                    p.item, p.revision, p.procedence, quantity, q.ranges.budgetStructure);
                QString lastParent;
                PathRef productLine;
                bool full = false;
                const ReadAheadScope firstLevel(s);
                for (size_t i = 0; i < work.size() && !full; ++i) {
                    const calculation::WorkRow& w = work[i];
                    // The components' data and budgets, read together once the
                    // product's own budget has given their cut-off.
                    if (i == 1)
                        s.readComponentsAhead(work, q.ranges.budgetStructure, q.ranges.budgetType,
                                              q.cutOff);
                    // The separator keeps A with B1 apart from AB with 1. It also makes the text
                    // never empty, so the first row always differs from the empty lastParent and
                    // writes a parent line.
                    const QString parent = w.parent + u'\x1f' + w.parentRevision;
                    if (parent != lastParent) {
                        full = !table.append(range_structure::WithBlockKey(
                            costed_structure::ParentLine(layout, w.parent, w.parentRevision,
                                                         s.itemData(w.parent).description,
                                                         s.inactive(w.parent)),
                            key));
                        lastParent = parent;
                    }
                    // Row 0 is handled as the product itself: it gets level 0 and is the one call
                    // that may set the cut-off, so it has to be costed before the components.
                    std::vector<common::ResultRow> rows =
                        costedRows(q, w, i == 0 ? QStringLiteral("0") : w.level, key, i == 0);
                    // The components stand under the product's own line.
                    const PathRef placed = PlaceLine(rows.front(), productLine);
                    if (i == 0) productLine = placed;
                    // After the first refused row the others are passed over, and the outer loop
                    // ends on the same flag.
                    for (common::ResultRow& row : rows)
                        if (!full) full = !table.append(std::move(row));
                }
                s.forgetReadAhead();
                if (full) break;
                // What the walk needs, read level by level in a few statements.
                std::vector<std::pair<QString, QString>> opened;
                // Collects what the walk will open: rows without a code have nothing to explode,
                // and the product's own line already has its first level written.
                for (int r = start; r < table.rowCount(); ++r)
                    if (!table.text(r, 0).trimmed().isEmpty() && notTheRangeProduct(table.row(r)))
                        opened.emplace_back(table.text(r, 0), table.text(r, 1));
                const ReadAheadScope scope(s);
                s.readAhead(opened, q.ranges.budgetStructure, q.ranges.budgetType, q.cutOff,
                            table.rowsLeft(), 0, {});
                // The walk: every line expanded once, those it inserts included, depth first.
                const WalkResult walk =
                    ExpandAll(table, start, RangeColumns, range_structure::Marker,
                              notTheRangeProduct, exploder(q), componentRows(q));
                // The first cycle met is kept and later ones are dropped, so a range with several
                // gives one message, after the lines are written.
                if (cycle.isEmpty()) cycle = walk.cyclePath;
                // The walk may have filled the table; another product would find no room.
                if (!table.complete()) break;
                if (!table.append(
                        range_structure::WithBlockKey(costed_structure::BlankLine(layout), {})))
                    break;
            }
        }))
        return;
    if (!cycle.isEmpty())
        platform::showMessage(CycleMessage(cycle), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
}

// Turns one work row into its printed lines: the item line, then the cost of the budget found for
// the type, item, revision and cut-off. A block key that is not empty means the first level, an
// empty one the walk. The item line has to stay first in the list, since query places rows.front()
// in the structure.
std::vector<common::ResultRow> frmConQvCoF::costedRows(RangeQuery& q, const calculation::WorkRow& w,
                                                       const QString& level,
                                                       const QString& blockKey, bool productLine) {
    StructureInquiryStore& s = *store_;
    const bool firstPass = !blockKey.isEmpty();
    common::ResultRow line =
        costed_structure::ItemLine(q.layout, w, level, s.itemData(w.item), s.inactive(w.item));
    const std::vector<calculation::StandardCostRow> budget =
        s.latestBudget(q.ranges.budgetType, w.item, w.revision, q.cutOff);
    const LineCost cost = BudgetedCost(budget, w.quantity, components_);
    // Without a budget for the product the cut-off keeps the typed date, or stays empty if none
    // was typed.
    if (productLine && !budget.empty()) q.cutOff = cost.date;
    std::vector<common::ResultRow> rows =
        costed_structure::CostedLines(std::move(line), cost, q.layout, firstPass);
    // The block key on the line itself only.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = range_structure::WithBlockKey(std::move(rows[i]), i == 0 ? blockKey : QString());
    return rows;
}

// ----- The printout: a page per product, headed by the query's parameters.

void frmConQvCoF::setPrintHeading(common::GridReport& report, const common::ResultTable& table) {
    // The heading shows the parameters of the query that produced the lines; the
    // product line is the one of the page's product.
    const auto* q = table.parameters<RangeQuery>();
    if (!q) return;
    const ProductRanges& ranges = q->ranges;
    QString title = QStringLiteral("CONSULTA ESTRUTURA DO PRODUTO COM CUSTO ORÇADO CALCULADO") +
                    (ranges.budgetStructure ? QStringLiteral(" PELA ESTRUTURA DE ORÇAMENTO")
                                            : QStringLiteral(" PELA ESTRUTURA DE ENGENHARIA"));
    if (ranges.applicationBound()) {
        const QString from = ranges.applicationFrom.trimmed();
        const QString to = ranges.applicationTo.trimmed();
        title += from == to
                     ? QStringLiteral(" - APLICAÇÃO: ") + from
                     : QStringLiteral(" - APLICAÇÃO DE: ") + from + QStringLiteral(" ATÉ ") + to;
    }
    report.title = title;
    // Emptied so that a new printout does not begin with the last product of the one before.
    printProductLine_.clear();
}

void frmConQvCoF::printBody(common::ReportPage& page) {
    common::GridReport& report = printLayout();
    const common::ResultTable& t = result();
    const RangeQuery& q = *t.parameters<RangeQuery>();
    auto heading = [&] {
        report.headingLines = {
            {},
            {{1, QStringLiteral("TIPO DE ORÇAMENTO       PRODUTO          RV DESCRIÇÃO") +
                     QString(59, u' ') + QStringLiteral("DATA ORÇAMENTO        QUANTIDADE")}},
            {{1, q.typeCaption},
             {25, printProductLine_},
             {113, q.budgetDate},
             common::AmountField(130, 15, q.quantityText)},
            {},
            CostCaptionsLine(q.layout)};
        return page.pageHeading(report);
    };
    platform::PrintJob& job = page.job();
    // No page is open until a row needs one, so the first product does not leave a blank sheet
    // ahead of it.
    int used = common::NoPageYet;
    for (int r = report.firstRow; r < t.rowCount(); ++r) {
        const common::ResultRow& row = t.row(r);
        const bool productHeading = row.cells.value(range_structure::Marker) == QLatin1String("P");
        // A product always starts a page of its own, so no page is opened for it here.
        if (!productHeading && used != common::NoPageYet && used + 6 >= page.linesPerPage()) {
            // Six lines are kept free: with 60 to a page, a row met after 54 used lines goes to
            // the next page, under the same product line.
            page.setFont();
            job.newPage();
            used = heading();
        }
        if (row.hidden) continue;
        if (productHeading) {
            // Code, revision and description have to be in place before heading() is called, which
            // copies them into the page's heading. The row itself is not printed again below it.
            printProductLine_ = t.text(r, 0) + u' ' + t.text(r, 1) + u' ' +
                                t.text(r, costed_structure::Description);
            page.setFont();
            if (used != common::NoPageYet) job.newPage();
            used = heading();
            continue;
        }
        if (used == common::NoPageYet) used = heading();
        // A cost row can take more than one line, so the count grows by what PrintCostRow reports
        // and not by one.
        used += PrintCostRow(page, t, r, q.layout);
    }
    if (!t.complete()) {
        // The closing note tells the reader that the table filled up before the range was done. It
        // takes two lines, so it goes on the current page only if they fit, and opens a page when
        // no row was printed.
        if (used == common::NoPageYet || used + 2 >= page.linesPerPage()) {
            page.setFont();
            if (used != common::NoPageYet) job.newPage();
            heading();
        }
        page.endLine();
        page.at(1, common::IncompleteResultLine);
        page.endLine();
    }
}

}  // namespace structure_inquiries
