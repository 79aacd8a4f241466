/*
 * Gives the report windows their result area, hints, repeat queries and the reading of unit and
 * cost currencies. Much of it registers callbacks with ChildWindow, so the unit and currencies are
 * filled by the opening read, not by the call that declares it. Code that needs them fetches them
 * inside its own callback, as unitLookup does. Both loadCurrencyOptions forms end in the free
 * LoadCostCurrencyOptions, which writes to the window's members through references.
 */
#include "common/kit/report_window.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/requery.h"
#include "common/kit/window_caption.h"
#include "common/kit/window_layout.h"
#include "common/services/currency.h"
#include "common/services/lookups.h"
#include "common/services/session.h"
#include "common/services/text.h"

namespace common {

ReportWindow::ReportWindow(const QString& formName, int functionCode, const QString& title,
                           QWidget* parent)
    : ChildWindow(formName, functionCode, parent), title_(title) {
    setCaption(title);
}

ReportWindow::~ReportWindow() = default;

void ReportWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // Qt sends a show event at each showing; only the first sets the focus, so a later one doesn't
    // move the user from his field.
    if (opened_) return;
    opened_ = true;
    if (openingFocus_) openingFocus_->setFocus();
}

void ReportWindow::declareResultArea(FormBuilder& form, const QString& legend, bool noBudgetLegend,
                                     const QColor& legendFill) {
    form.buttons(InquiryButtons);
    form.resultGrid();
    grdconsulta->setMinimumHeight(DesignGridHeight);
    if (!legend.isEmpty()) AddInactiveLegend(this, legend, legendFill);
    if (noBudgetLegend) {
        // Beside the red mark, the magenta one.
        auto* page = static_cast<QBoxLayout*>(layout());
        // Takes the page's last item for the row of the red legend, so noBudgetLegend needs a
        // non-empty `legend` too; the casts check nothing.
        auto* row = static_cast<QBoxLayout*>(page->itemAt(page->count() - 1)->layout());
        const auto [mark, text] = MakeLegendMark(this, {QStringLiteral("Shape1"),
                                                        QColor(0xff, 0x80, 0xff),
                                                        Qt::black,
                                                        QSize(16, 10),
                                                        {},
                                                        QStringLiteral("Itens sem custo orçado")});
        // Both inserts go just before the row's last item, which stays last: in a row of three,
        // the mark lands at index 2 and its text at 3.
        row->insertWidget(row->count() - 1, mark);
        row->insertWidget(row->count() - 1, text);
    }
    form.hint();
    setActionButton(cmdConsultar);
    // Runs from the event loop, after the code now building the window has returned; Qt drops the
    // call if the window is destroyed first.
    QTimer::singleShot(0, this, [this] { GrowToFit(this); });
}

std::function<std::optional<LookupRequest>()> ReportWindow::unitLookup(UnitLookup statement) {
    // Reads the unit when the lookup is called, so it can be handed out before the opening read.
    // It holds `this` and must not outlive the window.
    return [this, statement] {
        return std::optional<LookupRequest>(statement(ctx().companyCode, unit()));
    };
}

void ReportWindow::declareStandardHints(const QString& gridHint) {
    controlHint(cmdConsultar, QStringLiteral("Inicia a consulta com os parâmetros solicitados"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Termina o programa"));
    field(grdconsulta).hint(gridHint);
}

void ReportWindow::requeryOn(std::initializer_list<QAbstractButton*> boxes) {
    RequeryOn(*this, boxes);
}

void ReportWindow::requery() { Requery(*this); }

void ReportWindow::currencyCheck(const std::array<QCheckBox*, 3>& boxes) {
    finalCheck([this, boxes] {
        // All three boxes must exist here, unlike in loadCurrencyOptions, which accepts nullptr.
        if (boxes[0]->isChecked() || boxes[1]->isChecked() || boxes[2]->isChecked()) return true;
        return refuse(nullptr, QStringLiteral("Pelo menos um tipo de valor deverá ser "
                                              "selecionado. Verifique e corrija"));
    });
}

void ReportWindow::loadUnit() {
    openingRead([this] { unit_ = DefaultUnit(); });
    whenOpened([this] { setCaption(SessionCaption(title_)); });
}

void ReportWindow::loadCurrencyOptions(const std::array<QCheckBox*, 3>& boxes) {
    loadCurrencyOptions(std::array<QAbstractButton*, 3>{boxes[0], boxes[1], boxes[2]});
}

void ReportWindow::loadCurrencyOptions(const std::array<QAbstractButton*, 3>& boxes) {
    LoadCostCurrencyOptions(*this, title_, unit_, currencies_, boxes);
}

void LoadCostCurrencyOptions(ChildWindow& window, const QString& title, QString& unit,
                             std::array<QString, 3>& currencies,
                             const std::array<QAbstractButton*, 3>& boxes) {
    // Whether the parameters were there when last read: every action reads them again.
    auto complete = std::make_shared<bool>(false);
    // `unit` and `currencies` are held by reference and written at every read, so they must last
    // as long as the window's callbacks; `complete` is shared because this function returns before
    // they finish with it.
    window.openingRead([&unit, &currencies, boxes, complete] {
        unit = DefaultUnit();
        const std::optional<std::array<QString, 3>> codes =
            CompanyCostCurrencies(session().db(), ctx().companyCode, unit);
        *complete = codes.has_value();
        // `complete` is already false by now; the currencies and captions of an earlier read stay
        // as they were.
        if (!codes) return;
        currencies = *codes;
        for (int n = 0; n < 3; ++n)
            if (boxes[n]) boxes[n]->setText(RightTrimmed(currencies[n]));
    });
    // Nothing is shown or worked out in a currency not read.
    const auto missing = [&unit, complete] {
        // Looks at `complete` when called, so the answer follows the latest read; an empty text
        // means nothing is missing.
        return *complete ? QString() : NoCurrenciesText(ctx().companyCode, unit);
    };
    RefuseWhileIncomplete(window, missing);
    window.whenOpenedWhole(CaptionWhenWhole(window, title, missing));
}

}  // namespace common
