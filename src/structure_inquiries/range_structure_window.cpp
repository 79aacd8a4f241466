#include "structure_inquiries/range_structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/cost_settings.h"
#include "calculation/window_support.h"
#include "common/field_checks.h"
#include "common/form_builder.h"
#include "common/lookups.h"
#include "common/print_layout.h"
#include "common/session.h"
#include "common/sqldialect.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "structure_inquiries/cost_printout.h"
#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

namespace {

const QString Title =
    QStringLiteral("Consulta Estrutura explodida com Custo orçado por faixa de Itens");
const ExpansionColumns Columns{coc::Level, coc::CalcQuantity, coc::Detail};
const QString ProductOrderMessage =
    QStringLiteral("Produto inicial deve ser menor ou igual a final.");
const QString TypeNotAvailableMessage =
    QStringLiteral("Tipo de orçamento para calculo ainda não disponível");
const QString NoCurrencyMessage =
    QStringLiteral("Pelo menos um tipo de valor deverá ser selecionado. Verifique e corrija");

}  // namespace

frmConQvCoF::frmConQvCoF(QWidget* parent) : ChildWindow(QStringLiteral("frmConQvCoF"), 37, parent) {
    common::FormBuilder form(this);
    txtTipoOrcInicial = form.combo(QStringLiteral("txtTipoOrcInicial"), QStringLiteral("Tipo"));
    optVendas = form.option(QStringLiteral("OptTipoFamilia(0)"), QStringLiteral("de Vendas"));
    optMateriais =
        form.option(QStringLiteral("OptTipoFamilia(1)"), QStringLiteral("de Materiais"), true);
    form.row();
    // Families and applications, then the products with their revisions, then the
    // date and quantity: the controls are made row by row, the Enter order is the
    // fields' declaration below.
    txtFamiliaInicial =
        form.text(QStringLiteral("txtFamiliaInicial"), QStringLiteral("Família de Materiais"), 10);
    lblFamilia = calculation::CaptionLabelOf(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
    txtFamiliaFinal = form.text(QStringLiteral("txtFamiliaFinal"), QString(), 10);
    txtAplicacaoInicial =
        form.text(QStringLiteral("txtAplicacaoInicial"), QStringLiteral("Aplicação"), 15);
    txtAplicacaoFinal = form.text(QStringLiteral("txtAplicacaoFinal"), QString(), 15);
    form.row();
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 2);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QString(), 2);
    form.row();
    txtDataOrc = form.text(QStringLiteral("txtDataOrc"), QStringLiteral("Data Orçamento"));
    txtQuantidade =
        form.text(QStringLiteral("txtQuantidade"), QStringLiteral("Quantidade orçada"), 14);
    txtQuantidade->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtQuantidade->setText(QStringLiteral("1"));
    form.row();
    chkEstruturaOrc = form.check(QStringLiteral("chkEstruturaOrc"),
                                 QStringLiteral("Usa Estrutura de Orçamento"), true);
    chkEstruturaOrc->setToolTip(QStringLiteral("Selecionar Estrutura de Orçamento ou Engenharia"));
    chkComponente = form.check(QStringLiteral("chkComponente"), QStringLiteral("Detalhado"), true);
    for (int k = 0; k < 3; ++k)
        chkMoeda[k] = form.check(QStringLiteral("chkMoeda(%1)").arg(k), QString(), true);
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(calculation::DesignGridHeight);
    auto* legend = form.note(QStringLiteral("lblLegenda"), QString());
    legend->setTextFormat(Qt::RichText);
    legend->setText(
        QStringLiteral("<span style=\"color:#FF8080\">■</span> Itens Inativos "
                       "&nbsp;&nbsp;<span style=\"color:#FF80FF\">■</span> Itens sem "
                       "custo orçado"));
    form.hint();

    // ----- Fields, in check order
    budgetTypeField(txtTipoOrcInicial)
        .hint(QStringLiteral("Selecione o tipo de orçamento."))
        .next(txtFamiliaInicial);
    txtTipoOrcInicial->setCurrentIndex(-1);
    familyKind({optVendas,
                optMateriais,
                lblFamilia,
                {},
                {},
                nullptr,
                QStringLiteral("Selecione uma opção para consulta.")});
    const auto families = [this] {
        return calculation::RequestOf(calculation::FamilyLookup(optVendas->isChecked(), false));
    };
    familyRange(txtFamiliaInicial, txtFamiliaFinal, families, txtProdutoInicial).resetTo(QString());
    const auto ticks = [this] {
        return std::vector<common::ItemSearchTick>{{chkEstruturaOrc->isChecked()
                                                        ? common::ItemSearchPair::EstruturaOrc
                                                        : common::ItemSearchPair::EstruturaEng,
                                                    common::Presence::With}};
    };
    field(txtProdutoInicial)
        .hint(QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."))
        .width(16)
        .padded()
        .resetTo(QString())
        .itemSearch(ticks)
        .next(txtRevisaoInicial);
    field(txtRevisaoInicial)
        .hint(QStringLiteral("Informe a revisão inicial. F2 - Consulta códigos de revisão."))
        .width(2)
        .padded()
        .resetTo(QString())
        .pickList([this] { return revisionList(false); })
        .next(txtProdutoFinal);
    field(txtProdutoFinal)
        .hint(QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."))
        .rangeEnd(16)
        .padded()
        .itemSearch(ticks)
        .next(txtRevisaoFinal);
    field(txtRevisaoFinal)
        .hint(QStringLiteral("Informe a revisão final. F2 - Consulta códigos de revisão."))
        .rangeEnd(2)
        .padded()
        .pickList([this] { return revisionList(true); })
        .next(txtAplicacaoInicial);
    const auto applications = [this]() -> std::optional<common::LookupRequest> {
        if (!store_) return std::nullopt;
        return calculation::RequestOf(
            calculation::ApplicationLookup(store_->company(), store_->unit()));
    };
    applicationRange(txtAplicacaoInicial, txtAplicacaoFinal, applications, txtDataOrc);
    rangeTest(txtFamiliaInicial, txtFamiliaFinal,
              QStringLiteral("O Código da Família inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"),
              txtFamiliaFinal);
    rangeTest(txtProdutoInicial, txtProdutoFinal, ProductOrderMessage);
    finalCheck([this] { return productRevisionInOrder(); });
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal,
              QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. "
                             "Verifique e corrija"));
    dateField(txtDataOrc)
        .hint(QStringLiteral("Informe a data do orçamento. F2 - Consulta Calendário."))
        .message(QStringLiteral("Data inválida. Corrija e tente novamente."))
        .blankRefused()
        .next(txtQuantidade);
    quantityField(txtQuantidade)
        .hint(QStringLiteral("Informe a quantidade a orçar."))
        .resetTo(QStringLiteral("1"))
        .next({cmdConsultar, cmdFim});
    finalCheck([this] { return finalChecks(); });
    for (QCheckBox* box : {chkEstruturaOrc, chkComponente, chkMoeda[0], chkMoeda[1], chkMoeda[2]}) {
        field(box).onEnter([this] { optionClicked(); });
        connect(box, &QCheckBox::clicked, this, &frmConQvCoF::optionClicked);
    }
    field(grdconsulta)
        .hint(QStringLiteral(
            "Consultando informações conforme parâmetros solicitados. F2-Copia seleção "));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Termina o programa"));

    resultColumns(cof::ResultColumns(currentLayout()));

    common::GridReport& report = printLayout();
    report.menuCaption =
        QStringLiteral("3.7-. Estrutura explodida com Custo orçado por faixa de Itens");
    report.headingLineCount = 10;
    report.firstRow = 2;
    report.checkBeforePrinting = [this] { return ValidateParams(); };
    report.headingOf = [this](common::GridReport& r, const common::ResultTable& table) {
        setPrintHeading(r, table);
    };
    report.printBody = [this](common::ReportPage& page) { printBody(page); };

    runAction([this] {
        store_ = std::make_unique<StructureStore>(common::session().db(), common::ctx().companyCode,
                                                  common::DefaultUnit(), common::ctx().dbKind);
    });
    loadCostSettings();
}

void frmConQvCoF::loadCostSettings() {
    if (!store_ || store_->unit().isEmpty()) {
        setCaption(Title);
        return;
    }
    bool loaded = false;
    calculation::CostSettings settings;
    runAction([&] {
        settings = calculation::LoadCostSettings(common::session().db(), common::ctx().companyCode);
        loaded = true;
    });
    setCaption(Title);
    if (!loaded) return;
    for (int p = 0; p < 8; ++p) {
        components_.codes[p] = settings.components[p];
        components_.abbreviations[p] = settings.abbreviations[p].trimmed();
    }
    if (!settings.message.isEmpty()) {
        platform::showMessage(settings.message, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return;
    }
    for (int k = 0; k < 3; ++k) {
        currencies_[k] = settings.costCurrencies[k].trimmed();
        chkMoeda[k]->setText(currencies_[k]);
    }
    runAction([this] { setCaption(common::SessionCaption(Title)); });
}

coc::CostLayout frmConQvCoF::currentLayout() const {
    coc::CostLayout l;
    l.columns = false;
    l.detailed = chkComponente->isChecked();
    for (int k = 0; k < 3; ++k) l.ticked[k] = chkMoeda[k]->isChecked();
    l.currencies = currencies_;
    l.components = components_;
    return l;
}

std::optional<common::LookupRequest> frmConQvCoF::revisionList(bool final) const {
    QString item = final ? txtProdutoFinal->text() : txtProdutoInicial->text();
    if (final && item == QString(16, u'Z')) item.clear();
    common::LookupRequest r;
    r.caption = final ? QStringLiteral("Selecione uma revisão")
                      : QStringLiteral("Selecione uma revisão para o item");
    if (item.trimmed().isEmpty()) {
        r.sql = QStringLiteral(
            "SELECT DISTINCT AIREV_REV_ITEM as Codigo, ' ' as Nome "
            " FROM ENGAIREV ORDER BY 1 ");
        return r;
    }
    // The item's revisions with their dates, in the database's own text functions.
    const QString caption = r.caption;
    r = StructureStore::revisions(item);
    r.caption = caption;
    return r;
}

bool frmConQvCoF::productRevisionInOrder() {
    if (txtProdutoInicial->text() + txtRevisaoInicial->text() >
        txtProdutoFinal->text() + txtRevisaoFinal->text())
        return refuse(txtRevisaoInicial, ProductOrderMessage);
    return true;
}

bool frmConQvCoF::finalChecks() {
    if (budgetType(txtTipoOrcInicial) == QLatin1String("C"))
        return refuse(txtTipoOrcInicial, TypeNotAvailableMessage);
    for (QCheckBox* box : chkMoeda)
        if (box->isChecked()) return true;
    return refuse(nullptr, NoCurrencyMessage);
}

void frmConQvCoF::optionClicked() {
    if (replaying() || !cmdImprimir->isEnabled()) return;
    Consultar();
}

void frmConQvCoF::resetControls() {
    txtTipoOrcInicial->setCurrentIndex(0);
    setBudgetType(txtTipoOrcInicial, QStringLiteral("M"));
    optMateriais->setChecked(true);
    SwitchFamilyKind();
    txtDataOrc->clear();
}

// ----- The query

std::vector<common::ResultRow> frmConQvCoF::costedRows(RangeQuery& q, const calculation::WorkRow& w,
                                                       const QString& level,
                                                       const QString& blockKey, bool productLine) {
    StructureStore& s = *store_;
    const bool firstPass = !blockKey.isEmpty();
    common::ResultRow line =
        coc::ItemLine(q.layout, w, level, s.itemData(w.item), s.inactive(w.item));
    const std::vector<calculation::StandardCostRow> budget =
        s.latestBudget(q.ranges.budgetType, w.item, w.revision, q.cutOff);
    const LineCost cost = BudgetedCost(budget, w.quantity, components_);
    if (productLine && !budget.empty()) q.cutOff = cost.date;
    coc::WriteCost(line, cost, q.layout);
    if (!cost.found()) coc::MarkWithoutBudget(line);
    std::vector<common::ResultRow> rows{cof::WithBlockKey(std::move(line), blockKey)};
    std::vector<common::ResultRow> details = coc::DetailLines(cost, q.layout, !firstPass);
    const bool separated = firstPass && !details.empty();
    for (common::ResultRow& d : details) rows.push_back(cof::WithBlockKey(std::move(d), {}));
    if (separated) rows.push_back(cof::WithBlockKey(coc::BlankLine(q.layout), {}));
    return rows;
}

namespace {

// The range product's own line is never opened: its block key is its code and revision.
bool notTheRangeProduct(const common::ResultRow& line) {
    return line.cells.value(cof::BlockKey).trimmed() !=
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

common::ResultTable frmConQvCoF::resultShape() const { return cof::ResultShape(currentLayout()); }

void frmConQvCoF::query(common::ResultTable& table) {
    calculation::GrowToFit(this);
    // The parameters go with the new table: the shown result keeps its own until this
    // query succeeds.
    RangeQuery params;
    params.layout = currentLayout();
    ProductRanges& r = params.ranges;
    r.budgetType = budgetType(txtTipoOrcInicial);
    r.salesFamily = optVendas->isChecked();
    r.familyFrom = txtFamiliaInicial->text();
    r.familyTo = txtFamiliaFinal->text();
    r.itemFrom = txtProdutoInicial->text();
    r.itemTo = txtProdutoFinal->text();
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
            const coc::CostLayout& layout = q.layout;
            for (const RangeProduct& p : s.rangeProducts(q.ranges)) {
                const QString key = p.product + p.revision;
                q.cutOff = typedCutOff;
                const int start = table.rowCount();
                const calculation::WorkTable work = s.explodeOneLevel(
                    p.product, p.revision, p.procedence, quantity, q.ranges.budgetStructure);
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
                        full = !table.append(cof::WithBlockKey(
                            coc::ParentLine(layout, w.parent, w.parentRevision,
                                            s.itemData(w.parent).description, s.inactive(w.parent)),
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
                    ExpandAll(table, start, Columns, cof::Marker, notTheRangeProduct, exploder(q),
                              componentRows(q));
                if (cycle.isEmpty()) cycle = walk.cyclePath;
                if (!table.complete()) break;
                if (!table.append(cof::WithBlockKey(coc::BlankLine(layout), {}))) break;
            }
        }))
        return;
    if (!cycle.isEmpty())
        platform::showMessage(CycleMessage(cycle), platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
}

// ----- The printout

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
             {130, AmountIn(q.quantityText, 15)}},
            {},
            CostCaptionsLine(q.layout)};
        return page.pageHeading(report);
    };
    int used = common::NoPageYet;
    for (int r = report.firstRow; r < t.rowCount(); ++r) {
        const common::ResultRow& row = t.row(r);
        const bool productHeading = row.cells.value(cof::Marker) == QLatin1String("P");
        // A product always starts a page of its own, so no page is opened for it here.
        if (!productHeading && used != common::NoPageYet && used + 6 >= page.linesPerPage()) {
            page.setFont();
            page.job().newPage();
            used = heading();
        }
        if (row.hidden) continue;
        if (productHeading) {
            printProductLine_ =
                t.text(r, 0) + u' ' + t.text(r, 1) + u' ' + t.text(r, coc::Description);
            page.setFont();
            if (used != common::NoPageYet) page.job().newPage();
            used = heading();
            continue;
        }
        if (used == common::NoPageYet) used = heading();
        used += PrintCostRow(page, t, r, q.layout);
    }
    if (!t.complete()) {
        if (used == common::NoPageYet || used + 2 >= page.linesPerPage()) {
            page.setFont();
            if (used != common::NoPageYet) page.job().newPage();
            heading();
        }
        page.endLine();
        page.at(1, common::IncompleteResultLine);
        page.endLine();
    }
}

}  // namespace structure_inquiries
