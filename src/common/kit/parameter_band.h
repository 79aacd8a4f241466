#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/item_search_query.h"
#include "common/services/field_checks.h"
#include "common/services/statement.h"

class QLabel;

namespace common {

class ChildWindow;
class FormBuilder;

// What a range of two codes tells: the hints of its two fields and the message of its
// range test.
struct RangeWording {
    QString initialHint;
    QString finalHint;
    QString message;
};

inline const RangeWording ItemWording{
    QStringLiteral("Informe o Código de Item inicial. F2 - Consulta Itens."),
    QStringLiteral("Informe o Código de Item final. F2 - Consulta Itens."),
    QStringLiteral("Código do Item inicial deverá ser menor que o final. Verifique e corrija")};
inline const RangeWording ProcedenceWording{
    QStringLiteral("Informe o código de Procedência inicial, F2- Consulta códigos de "
                   "Procedência."),
    QStringLiteral("Informe o código de Procedência final, F2- Consulta códigos de "
                   "Procedência."),
    QStringLiteral("O Código da Procedência inicial deverá ser menor que a final. Verifique e "
                   "corrija")};
inline const RangeWording ApplicationWording{
    QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."),
    QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."),
    QStringLiteral("O Código da Aplicação inicial deverá ser menor ou igual a final. Verifique e "
                   "corrija")};
inline const RangeWording DateWording{
    QStringLiteral("Informe a data do registro inicial, F2 - Consulta calendário."),
    QStringLiteral("Informe a data do registro final, F2 - Consulta calendário."),
    QString()};  // the date fields' own message
inline const RangeWording ComponentWording{
    QStringLiteral("Informe o Código do Componente de Custo inicial. F2 - Consulta Componente "
                   "de Custo."),
    QStringLiteral("Informe o Código do Componente de Custo final. F2 - Consulta Componente de "
                   "Custo."),
    QStringLiteral("Componente de Custo inicial deverá ser menor que o final. Verifique e "
                   "corrija")};

// The two fields of a range, for what a window adds to both.
struct RangeFields {
    FieldHost::Field& initial;
    FieldHost::Field& final;
    RangeFields& pickList(const std::function<std::optional<LookupRequest>()>& request, int key) {
        initial.pickList(request, key);
        final.pickList(request, key);
        return *this;
    }
};

// The parameter band many inquiries share: the family kind, the family, item,
// procedence, application, date, budget-type and component ranges, the currency boxes,
// "Cons. Data Ult. Atual." and "Ult. Data no período informado". A window derives from
// it beside its ChildWindow base, so that the controls keep the documents' names as
// its own members, and names the parts it has: first their controls, in its layout
// (add...), then, once its buttons exist, their fields in its Enter order (...Fields)
// and their range tests where its checks run them (...Test). A part the window lacks
// stays nullptr.
class ParameterBand {
  public:
    QRadioButton* optVendas = nullptr;     // OptTipoFamilia(0)
    QRadioButton* optMateriais = nullptr;  // OptTipoFamilia(1)
    QLabel* lblFamilia = nullptr;
    QLineEdit* txtFamiliaInicial = nullptr;
    QLineEdit* txtFamiliaFinal = nullptr;
    QLineEdit* txtProdutoInicial = nullptr;
    QLineEdit* txtProdutoFinal = nullptr;
    QLineEdit* txtProcedenciaInicial = nullptr;
    QLineEdit* txtProcedenciaFinal = nullptr;
    QLineEdit* txtAplicacaoInicial = nullptr;
    QLineEdit* txtAplicacaoFinal = nullptr;
    QLineEdit* txtInicial = nullptr;
    QLineEdit* txtFinal = nullptr;
    QComboBox* txtTipoOrcInicial = nullptr;
    QComboBox* txtTipoOrcFinal = nullptr;
    QLineEdit* txtComponenteInicial = nullptr;
    QLineEdit* txtComponenteFinal = nullptr;
    std::array<QCheckBox*, 3> chkMoeda{};
    QCheckBox* chkDataAtual = nullptr;
    QCheckBox* chkUltData = nullptr;

    using Request = std::function<std::optional<LookupRequest>()>;
    using Ticks = std::vector<ItemSearchTick>;

  protected:
    explicit ParameterBand(ChildWindow* window) : window_(window) {}
    ~ParameterBand() = default;
    ParameterBand(const ParameterBand&) = delete;
    ParameterBand& operator=(const ParameterBand&) = delete;

    // ----- Controls (FormBuilder), each part where the window's layout puts it
    void addFamilyOptions(FormBuilder& form, bool salesChecked = false);
    // With the options before it, its caption is lblFamilia and follows them.
    void addFamilyRange(FormBuilder& form,
                        const QString& caption = QStringLiteral("Família de Vendas"));
    void addItemRange(FormBuilder& form, const QString& caption = QStringLiteral("Código do Item"));
    void addProcedenceRange(FormBuilder& form);
    void addApplicationRange(FormBuilder& form);
    void addDateRange(FormBuilder& form, const QString& caption = QStringLiteral("Data"));
    // One budget type (txtTipoOrcInicial), or the range of two.
    void addType(FormBuilder& form, const QString& caption = QStringLiteral("Tipo"));
    void addTypeRange(FormBuilder& form);
    void addComponentRange(FormBuilder& form,
                           const QString& caption = QStringLiteral("Comp. de Custo"),
                           int width = 3);
    void addCurrencyBoxes(FormBuilder& form, std::array<bool, 3> checked = {true, true, true});
    void addLastUpdateBox(FormBuilder& form);  // chkDataAtual
    void addLatestDateBox(FormBuilder& form);  // chkUltData, ticked

    // ----- Fields, each part's in the window's Enter order; `next` nullptr: on to
    // "Consultar" (or "Fim" when it is off).
    // The family options: a switch runs the query again while a result is shown
    // (`requery`, "Consultar" when none is given), and otherwise puts the focus in the
    // initial family.
    void familyFields(const QString& hint = QStringLiteral("Selecione uma opção para consulta."),
                      std::function<void()> requery = {});
    // The family range: F2 lists `families`; on to the item range.
    FieldHost::Field& familyRangeFields(const Request& families);
    FieldHost::Field& familyRangeFields(const Request& families, QWidget* next);
    // The item range with its item search, ticked `ticks` (the budgeted items by default).
    RangeFields itemFields(QWidget* next, const RangeWording& wording = ItemWording);
    RangeFields itemFields(QWidget* next, const Ticks& ticks,
                           const RangeWording& wording = ItemWording);
    RangeFields itemFields(QWidget* next, const std::function<Ticks()>& ticks,
                           const RangeWording& wording = ItemWording);
    void procedenceFields(const Request& procedences, QWidget* next,
                          const RangeWording& wording = ProcedenceWording);
    // The application range, the initial one blank after "Limpar".
    void applicationFields(const Request& applications, QWidget* next,
                           const RangeWording& wording = ApplicationWording);
    void dateFields(QWidget* next, const RangeWording& wording = DateWording);
    // One budget type of `list`.
    FieldHost::Field& typeField(
        QWidget* next, const QString& hint = QStringLiteral("Selecione o tipo de orçamento."),
        BudgetTypeList list = BudgetTypeList::Single);
    // The budget-type range, each on every type after "Limpar".
    void typeRangeFields(QWidget* next);
    void componentFields(const Request& components, QWidget* next,
                         const RangeWording& wording = ComponentWording);

    // ----- Range tests, where the window's checks run them
    // Each with the message its fields were declared with; the family and the
    // application ranges put the focus on their final field.
    // The family range, then the item range.
    void rangeTests();
    void familyTest();
    void itemTest();
    void procedenceTest();
    void applicationTest();
    void componentTest();

    // "Limpar": the one budget type on the first entry of its list, whose code is `code`,
    // so that the query does not fail on an empty type.
    void resetType(const QString& code);
    // "Limpar": the budget-type range back on every type.
    void resetTypeRange();

    // ----- What the parts hold, read into a window's filter and view: each member the
    // filter has (salesFamily, familyFrom/To, itemFrom/To, procedenceFrom/To,
    // applicationFrom/To, dateFrom/To or the one date as stored, typeFrom/To with " " and
    // "Z" for every type or the one type as its list holds it, componentFrom/To,
    // latestDateOnly) and the view has (currencies, lastUpdate) from its part, so that
    // the windows of one band read it alike. The heading of a printout reads the same
    // parts (ReadHeading).
    template <class Filter>
    void readRanges(Filter& f) const {
        if constexpr (requires { f.salesFamily; })
            if (optVendas) f.salesFamily = optVendas->isChecked();
        if constexpr (requires { f.familyFrom; })
            if (txtFamiliaInicial) {
                f.familyFrom = txtFamiliaInicial->text();
                f.familyTo = txtFamiliaFinal->text();
            }
        if constexpr (requires { f.itemFrom; })
            if (txtProdutoInicial) {
                f.itemFrom = txtProdutoInicial->text();
                f.itemTo = txtProdutoFinal->text();
            }
        if constexpr (requires { f.procedenceFrom; })
            if (txtProcedenciaInicial) {
                f.procedenceFrom = txtProcedenciaInicial->text();
                f.procedenceTo = txtProcedenciaFinal->text();
            }
        if constexpr (requires { f.applicationFrom; })
            if (txtAplicacaoInicial) {
                f.applicationFrom = txtAplicacaoInicial->text();
                f.applicationTo = txtAplicacaoFinal->text();
            }
        if constexpr (requires { f.dateFrom; })
            if (txtInicial) {
                f.dateFrom = StoredDate(txtInicial->text());
                f.dateTo = StoredDate(txtFinal->text());
            }
        if constexpr (requires { f.date; })
            if (txtInicial) f.date = StoredDate(txtInicial->text());
        if constexpr (requires { f.type; })
            if (txtTipoOrcInicial) f.type = window_->budgetType(txtTipoOrcInicial);
        if constexpr (requires { f.typeFrom; })
            if (txtTipoOrcInicial && txtTipoOrcFinal) {
                f.typeFrom = window_->budgetType(txtTipoOrcInicial);
                f.typeTo = window_->budgetType(txtTipoOrcFinal);
                if (f.typeFrom.isEmpty()) f.typeFrom = QStringLiteral(" ");
                if (f.typeTo.isEmpty()) f.typeTo = QStringLiteral("Z");
            }
        if constexpr (requires { f.componentFrom; })
            if (txtComponenteInicial) {
                f.componentFrom = txtComponenteInicial->text();
                f.componentTo = txtComponenteFinal->text();
            }
        if constexpr (requires { f.latestDateOnly; })
            if (chkUltData) f.latestDateOnly = chkUltData->isChecked();
    }
    template <class View>
    void readView(View& v) const {
        for (int n = 0; n < 3; ++n)
            if (chkMoeda[n]) v.currencies[n] = chkMoeda[n]->isChecked();
        if constexpr (requires { v.lastUpdate; })
            if (chkDataAtual) v.lastUpdate = chkDataAtual->isChecked();
    }
    // The same into a new filter or view, the members the band lacks as they start.
    template <class Filter>
    Filter readRanges() const {
        Filter f;
        readRanges(f);
        return f;
    }
    template <class View>
    View readView() const {
        View v;
        readView(v);
        return v;
    }

  private:
    // `next`, or "Consultar" and then "Fim".
    void leadTo(FieldHost::Field& field, QWidget* next) const;

    ChildWindow* window_;
    // What the tests tell, as the fields were declared.
    QString itemMessage_ = ItemWording.message;
    QString procedenceMessage_ = ProcedenceWording.message;
    QString applicationMessage_ = ApplicationWording.message;
    QString componentMessage_ = ComponentWording.message;
};

}  // namespace common
