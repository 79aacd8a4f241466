#include "structure_inquiries/range_structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/calculation_checks.h"
#include "calculation/cost_engine.h"
#include "calculation/cost_settings.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/kit/window_layout.h"
#include "common/services/field_checks.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "structure_inquiries/cost_printout.h"
#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

namespace {

const QString Title =
    QStringLiteral("Consulta Estrutura explodida com Custo orçado por faixa de Itens");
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
    lblFamilia = common::CaptionLabel(this, txtFamiliaInicial, QStringLiteral("lblFamilia"));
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
    grdconsulta->setMinimumHeight(common::DesignGridHeight);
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
        return common::RequestOf(calculation::FamilyLookup(optVendas->isChecked(), false));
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
        return common::RequestOf(calculation::ApplicationLookup(store_->company(), store_->unit()));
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

costed_structure::CostLayout frmConQvCoF::currentLayout() const {
    costed_structure::CostLayout l;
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
        costed_structure::ItemLine(q.layout, w, level, s.itemData(w.item), s.inactive(w.item));
    const std::vector<calculation::StandardCostRow> budget =
        s.latestBudget(q.ranges.budgetType, w.item, w.revision, q.cutOff);
    const LineCost cost = BudgetedCost(budget, w.quantity, components_);
    if (productLine && !budget.empty()) q.cutOff = cost.date;
    costed_structure::WriteCost(line, cost, q.layout);
    if (!cost.found()) costed_structure::MarkWithoutBudget(line);
    std::vector<common::ResultRow> details =
        costed_structure::DetailLines(cost, q.layout, !firstPass);
    const bool separated = firstPass && !details.empty();
    std::vector<common::ResultRow> rows;
    rows.reserve(1 + details.size() + (separated ? 1 : 0));
    rows.push_back(range_structure::WithBlockKey(std::move(line), blockKey));
    for (common::ResultRow& d : details)
        rows.push_back(range_structure::WithBlockKey(std::move(d), {}));
    if (separated)
        rows.push_back(range_structure::WithBlockKey(costed_structure::BlankLine(q.layout), {}));
    return rows;
}

}  // namespace structure_inquiries
