#include "structure_inquiries/range_structure_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "calculation/cost_settings.h"
#include "common/kit/budget_fields.h"
#include "common/kit/form_builder.h"
#include "common/kit/print_layout.h"
#include "common/kit/requery.h"
#include "common/kit/window_layout.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"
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
    // Families and applications, then the products with their revisions, then the
    // date and quantity: the controls are made row by row, the Enter order is the
    // fields' declaration below.
    addFamilyRange(form, QStringLiteral("Família de Materiais"));
    addApplicationRange(form);
    form.row();
    txtProdutoInicial =
        form.text(QStringLiteral("txtProdutoInicial"), QStringLiteral("Código do Item"), 16);
    txtRevisaoInicial = form.text(QStringLiteral("txtRevisãoInicial"), QStringLiteral("Rev."), 2);
    txtProdutoFinal = form.text(QStringLiteral("txtProdutoFinal"), QString(), 16);
    txtRevisaoFinal = form.text(QStringLiteral("txtRevisãoFinal"), QString(), 2);
    form.row();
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
            if (!store_) return std::nullopt;
            return common::RequestOf(common::ApplicationLookup(store_->company(), store_->unit()));
        },
        txtDataOrc);
    familyTest();
    rangeTest(txtProdutoInicial, txtProdutoFinal, ProductOrderMessage);
    finalCheck([this] { return productRevisionInOrder(); });
    // The application range puts the focus back on its initial code.
    rangeTest(txtAplicacaoInicial, txtAplicacaoFinal, common::ApplicationWording.message);
    common::BudgetDateAndQuantityFields(*this, txtDataOrc, txtQuantidade, {cmdConsultar, cmdFim});
    finalCheck([this] { return CostChecks(*this, txtTipoOrcInicial, chkMoeda); });
    common::RequeryOn(*this,
                      {chkEstruturaOrc, chkComponente, chkMoeda[0], chkMoeda[1], chkMoeda[2]});
    DeclareRangeInquiryHints(*this);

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

    loadCostSettings();
}

void frmConQvCoF::loadCostSettings() {
    const bool read = openingRead([this] {
        ReadStore(store_);
        ReadCostSettings(store_.get(), settings_);
        if (!settings_) return;
        components_ = ComponentsOf(*settings_);
        if (settings_->message.isEmpty()) currencies_ = NameCurrencyBoxes(*settings_, chkMoeda);
    });
    setCaption(Title);
    if (!read || !settings_) return;
    if (!settings_->message.isEmpty()) {
        platform::showMessage(settings_->message, platform::MsgButtons::Ok,
                              platform::MsgIcon::None);
        return;
    }
    runAction([this] { setCaption(common::SessionCaption(Title)); });
}

costed_structure::CostLayout frmConQvCoF::currentLayout() const {
    return {false, chkComponente->isChecked(), Ticked(chkMoeda), currencies_, components_};
}

std::optional<common::LookupRequest> frmConQvCoF::revisionList(bool final) const {
    QString item = final ? txtProdutoFinal->text() : txtProdutoInicial->text();
    if (final && item == QString(16, u'Z')) item.clear();
    common::LookupRequest r;
    r.caption = final ? QStringLiteral("Selecione uma revisão")
                      : QStringLiteral("Selecione uma revisão para o item");
    if (item.trimmed().isEmpty()) return common::AnyRevisionLookup(r.caption);
    // The item's revisions with their dates, in the database's own text functions.
    const QString caption = r.caption;
    r = common::RevisionLookup(item);
    r.caption = caption;
    return r;
}

bool frmConQvCoF::productRevisionInOrder() {
    if (txtProdutoInicial->text() + txtRevisaoInicial->text() >
        txtProdutoFinal->text() + txtRevisaoFinal->text())
        return refuse(txtRevisaoInicial, ProductOrderMessage);
    return true;
}

void frmConQvCoF::resetControls() {
    resetType(QStringLiteral("M"));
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
    std::vector<common::ResultRow> rows =
        costed_structure::CostedLines(std::move(line), cost, q.layout, firstPass);
    // The block key on the line itself only.
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = range_structure::WithBlockKey(std::move(rows[i]), i == 0 ? blockKey : QString());
    return rows;
}

}  // namespace structure_inquiries
