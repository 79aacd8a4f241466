#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "common/kit/fill_limit.h"
#include "common/kit/result_table.h"
#include "common/kit/window_layout.h"
#include "common/services/field_checks.h"
#include "platform/dialogs.h"
#include "structure_inquiries/cost_printout.h"
#include "structure_inquiries/range_structure_window.h"
#include "structure_inquiries/structure_window.h"

// The query of frmConQvCoF: the range's products, each with its first level, then the
// walk that opens every line below them.

namespace structure_inquiries {

namespace {

const ExpansionColumns Columns{costed_structure::Level, costed_structure::CalcQuantity,
                               costed_structure::Detail};

// The range product's own line is never opened: its block key is its code and revision.
bool notTheRangeProduct(const common::ResultRow& line) {
    return line.cells.value(range_structure::BlockKey).trimmed() !=
           (line.cells.value(0) + line.cells.value(1)).trimmed();
}

}  // namespace

ExplodeLine frmConQvCoF::exploder(const RangeQuery& q) {
    return [this, budgetStructure = q.ranges.budgetStructure](
               const QString& item, const QString& revision, const QString& procedence,
               double quantity) {
        return store_->explodeOneLevel(item, revision, procedence, quantity, budgetStructure);
    };
}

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
    const QString typedCutOff = date ? date->toString(QStringLiteral("yyyyMMdd")) : QString();
    params.budgetDate = date ? date->toString(QStringLiteral("dd/MM/yyyy")) : QString();
    params.typeCaption = txtTipoOrcInicial->currentText();
    params.quantityText = txtQuantidade->text();
    double quantity = 0.0;
    common::ReadQuantity(txtQuantidade->text(), &quantity);

    table.setParameters(std::move(params));

    if (!store_) return;
    StructureStore& s = *store_;
    QStringList cycle;
    if (!WithValidNumbers(table, [&] {
            RangeQuery& q = *table.parameters<RangeQuery>();
            const costed_structure::CostLayout& layout = q.layout;
            // Each product is a grid row at least: those the grid has room for and one
            // more.
            for (const common::RangeProduct& p :
                 s.rangeProducts(q.ranges, common::FillLimit(table))) {
                const QString key = p.item + p.revision;
                q.cutOff = typedCutOff;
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
                    const QString parent = w.parent + u'\x1f' + w.parentRevision;
                    if (parent != lastParent) {
                        full = !table.append(range_structure::WithBlockKey(
                            costed_structure::ParentLine(layout, w.parent, w.parentRevision,
                                                         s.itemData(w.parent).description,
                                                         s.inactive(w.parent)),
                            key));
                        lastParent = parent;
                    }
                    std::vector<common::ResultRow> rows =
                        costedRows(q, w, i == 0 ? QStringLiteral("0") : w.level, key, i == 0);
                    // The components stand under the product's own line.
                    const PathRef placed = PlaceLine(rows.front(), productLine);
                    if (i == 0) productLine = placed;
                    for (common::ResultRow& row : rows)
                        if (!full) full = !table.append(std::move(row));
                }
                s.forgetReadAhead();
                if (full) break;
                // What the walk needs, read level by level in a few statements.
                std::vector<std::pair<QString, QString>> opened;
                for (int r = start; r < table.rowCount(); ++r)
                    if (!table.text(r, 0).trimmed().isEmpty() && notTheRangeProduct(table.row(r)))
                        opened.emplace_back(table.text(r, 0), table.text(r, 1));
                const ReadAheadScope scope(s);
                s.readAhead(opened, q.ranges.budgetStructure, q.ranges.budgetType, q.cutOff,
                            table.rowsLeft(), 0, {});
                // The walk: every line expanded once, those it inserts included, depth first.
                const WalkResult walk =
                    ExpandAll(table, start, Columns, range_structure::Marker, notTheRangeProduct,
                              exploder(q), componentRows(q));
                if (cycle.isEmpty()) cycle = walk.cyclePath;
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

}  // namespace structure_inquiries
