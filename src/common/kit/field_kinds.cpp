/*
 * Declares the special kinds of field a window can have (dates, quantities, budget types, family
 * and application ranges, the sales or materials option) and checks what they hold. A declaration
 * stores its settings in a Field, whose kind decides which check FieldHost::enter runs. The date
 * and quantity checks rewrite the box in its standard form once the value is read, while the
 * budget type check stores a code in the Field, which budgetType hands out. A range's final field
 * also compares itself with its initial one. Refusals go through refuse, which returns false, so
 * telling the user and failing the check are one step.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "common/kit/calendar.h"
#include "common/kit/child_window.h"
#include "common/kit/field_text.h"
#include "common/kit/focus.h"
#include "common/kit/grid_cells.h"
#include "common/kit/item_search.h"
#include "common/kit/pick_list.h"
#include "common/services/field_checks.h"
#include "common/services/item_families.h"
#include "common/services/lookup_statements.h"
#include "common/services/statement.h"

namespace common {

namespace {

// The date texts are copied into each date Field and read from there by the checks; the quantity
// texts are used directly.
const QString DateMessage = QStringLiteral("Data inválida, formato incorreto.");
const QString DateRangeMessage =
    QStringLiteral("Data Final deve ser maior ou igual a data inicial");
const QString QuantityInvalid = QStringLiteral("Quantidade inválida. Verifique e corrija");
const QString QuantityTooLarge =
    QStringLiteral("Quantidade excede a permitida. Verifique e corrija");
const QString BudgetTypeInvalid = QStringLiteral("Tipo de orçamento inválido, verifique e corrija");
const QString BudgetTypeOrder =
    QStringLiteral("Tipo de orçamento inicial maior que final, verifique e corrija");

// The code of the budget type a list box shows: empty for none (a blank box, an entry
// that is no type's); a range's first entry, or a blank box, is every type (" " to "Z").
QString shownBudgetCode(const QComboBox* combo, BudgetTypeList list) {
    // The text is tested as well as the index, because a blank entry can be the selected one.
    const bool blank = combo->currentText().trimmed().isEmpty();
    const int index = selectedIndex(combo);
    switch (list) {
        case BudgetTypeList::Single:
            return blank ? QString() : SingleBudgetTypeCode(index);
        case BudgetTypeList::SingleByCode:
            return blank ? QString() : CodeOrderBudgetTypeCode(index);
        case BudgetTypeList::RangeInitial:
        case BudgetTypeList::RangeFinal:
            break;
    }
    // The two open ends differ because codes are compared as text: a space sorts before the
    // capital letters and Z after the others, so " " to "Z" spans them all.
    if (blank || index == 0)
        return list == BudgetTypeList::RangeFinal ? QStringLiteral("Z") : QStringLiteral(" ");
    return RangeBudgetTypeCode(index);
}

}  // namespace

// A mask the box already has is kept. The F2 handler holds a reference to the Field, so the Field
// must stay at the same address for as long as the key can be pressed.
FieldHost::Field& FieldHost::dateField(QLineEdit* box) {
    if (box->inputMask().isEmpty()) box->setInputMask(QStringLiteral("99/99/9999"));
    Field& f = declare(box, Field::Kind::Date);
    f.message_ = DateMessage;
    f.rangeMessage_ = DateRangeMessage;
    f.keys_[Qt::Key_F2] = [this, &f] { openCalendar(f); };
    return f;
}

FieldHost::Field& FieldHost::quantityField(QLineEdit* box) {
    return declare(box, Field::Kind::Quantity);
}

FieldHost::Field& FieldHost::budgetTypeField(QComboBox* combo, BudgetTypeList list) {
    // Only an empty list is filled. Codes are found by index, so a list the window filled itself
    // must keep the same order of entries.
    if (combo->count() == 0)
        combo->addItems(list == BudgetTypeList::Single         ? SingleBudgetTypeCaptions()
                        : list == BudgetTypeList::SingleByCode ? CodeOrderBudgetTypeCaptions()
                                                               : RangeBudgetTypeCaptions());
    // A list only: a text typed into it (a date meant for the next field) would be
    // lost as an invalid type.
    combo->setEditable(false);
    combo->setInsertPolicy(QComboBox::NoInsert);
    Field& f = declare(combo, Field::Kind::BudgetType);
    f.budgetList_ = list;
    // Runs after declare and after budgetList_ is set: it finds the Field by its widget and picks
    // the first code by the list's kind.
    setBudgetType(combo, {});
    // However the user changes the entry (a pick in the open list, the arrows, a letter,
    // the wheel in the box), the code the window acts on is the one it shows, before
    // any choice of the window's own runs.
    QObject::connect(combo, &QComboBox::activated, host_,
                     [&f, combo] { f.budgetCode_ = shownBudgetCode(combo, f.budgetList_); });
    return f;
}

// Both ends share the width, the padding and the pick list, and a passed check leads from the
// initial field to the final one and then to the given next widget. The initial field is returned
// for further settings.
FieldHost::Field& FieldHost::familyRange(
    QLineEdit* from, QLineEdit* to, const std::function<std::optional<LookupRequest>()>& families,
    QWidget* next, int width) {
    Field& initial =
        field(from)
            .hint(QStringLiteral("Informe o Código da Família inicial. F2 - Consulta Famílias."))
            .width(width)
            .padded()
            .pickList(families)
            .next(to);
    field(to)
        .hint(QStringLiteral("Informe o Código da Família final. F2 - Consulta Famílias."))
        .rangeEnd(width)
        .padded()
        .pickList(families)
        .next(next);
    return initial;  // the fields are kept apart: a reference stays good
}

// Same chain as familyRange, with a fixed width of 15 and an initial field that is also given an
// empty reset text.
void FieldHost::applicationRange(QLineEdit* from, QLineEdit* to,
                                 const std::function<std::optional<LookupRequest>()>& applications,
                                 QWidget* next) {
    field(from)
        .hint(QStringLiteral("Informe o Código da Aplicação inicial. F2 - Consulta Aplicações."))
        .width(15)
        .padded()
        .resetTo(QString())
        .pickList(applications)
        .next(to);
    field(to)
        .hint(QStringLiteral("Informe o Código da Aplicação final. F2 - Consulta Aplicações."))
        .rangeEnd(15)
        .padded()
        .pickList(applications)
        .next(next);
}

// The options are stored first because the loop and the click handler read them from familyKind_.
// A click signal comes from the user's click, not from setChecked, so a button checked by the
// program does not run the switch.
void FieldHost::familyKind(FamilyKindOptions options) {
    familyKind_ = std::move(options);
    for (QRadioButton* option : {familyKind_->sales, familyKind_->materials}) {
        declare(option, Field::Kind::FamilyOption).hint_ = familyKind_->hint;
        QObject::connect(option, &QAbstractButton::clicked, host_, [this] { SwitchFamilyKind(); });
    }
}

bool FieldHost::checkDate(Field& f) {
    auto* box = static_cast<QLineEdit*>(f.widget_);
    // An empty masked box still returns the mask's slashes as its text, so blankness is judged on
    // the digits.
    const QString digits = DateDigits(box->text());
    if (digits.isEmpty()) {
        if (f.blankAllowed_) return true;
        return refuse(box, f.blankMessage_.isEmpty() ? f.message_ : f.blankMessage_);
    }
    const std::optional<QDate> date = ReadDateDigits(digits);
    if (!date) return refuse(box, f.message_);
    box->setText(DateFieldDigits(*date));
    return true;
}

// The final date is checked first, then the initial one, then their order. A range with either end
// blank passes without a comparison, and so does a field whose rangeFrom_ is not a line edit.
FieldHost::Verdict FieldHost::checkDateRange(Field& f) {
    if (!checkDate(f)) return Verdict::Refused;
    auto* final = static_cast<QLineEdit*>(f.widget_);
    auto* initial = qobject_cast<QLineEdit*>(f.rangeFrom_);
    if (!initial || DateDigits(final->text()).isEmpty()) return Verdict::Passed;
    if (DateDigits(initial->text()).isEmpty()) return Verdict::Passed;
    // A bad initial date ends the check there: its own check has said why and marked
    // the initial field, not this one.
    if (!replay(initial)) return Verdict::Stopped;
    // Both boxes are read after their checks, which may have rewritten them. Only an earlier final
    // date is refused: from the 10th to the 9th fails, from the 10th to the 10th passes.
    const auto from = ReadDateDigits(DateDigits(initial->text()));
    const auto to = ReadDateDigits(DateDigits(final->text()));
    if (from && to && *to < *from) {
        refuse(final, f.rangeMessage_);
        return Verdict::Refused;
    }
    return Verdict::Passed;
}

bool FieldHost::checkQuantity(Field& f) {
    auto* box = static_cast<QLineEdit*>(f.widget_);
    double q = 0.0;
    switch (ReadQuantity(box->text(), &q)) {
        case QuantityVerdict::Invalid:
            return refuse(box, QuantityInvalid);
        case QuantityVerdict::TooLarge:
            return refuse(box, QuantityTooLarge);
        case QuantityVerdict::Ambiguous:
            // An ambiguous figure has no fixed text here: the reason comes from reading the typed
            // text again.
            return refuse(box, ReadTypedFigure(box->text()).refusal);
        case QuantityVerdict::Ok:
            break;
    }
    box->setText(QuantityText(q));
    return true;
}

bool FieldHost::checkBudgetType(Field& f) {
    auto* combo = static_cast<QComboBox*>(f.widget_);
    // Cleared first, so that refusing a blank or unknown entry does not leave the code of an
    // earlier choice for budgetType to return.
    f.budgetCode_.clear();
    const bool blank = combo->currentText().trimmed().isEmpty();
    const QString code = shownBudgetCode(combo, f.budgetList_);
    if (f.budgetList_ == BudgetTypeList::Single || f.budgetList_ == BudgetTypeList::SingleByCode) {
        // A window may name its own texts for a blank and for an unknown type.
        if (blank && !f.blankMessage_.isEmpty()) return refuse(combo, f.blankMessage_);
        if (code.isEmpty())
            return refuse(combo, f.message_.isEmpty() ? BudgetTypeInvalid : f.message_);
        f.budgetCode_ = code;
        return true;
    }
    if (code.isEmpty()) return refuse(combo, BudgetTypeInvalid);
    f.budgetCode_ = code;
    const bool final = f.budgetList_ == BudgetTypeList::RangeFinal;
    // The initial code is taken as stored, without replaying that field's check. With "M" as
    // initial, a final "C" is refused and "M" or "Z" passes; an initial " " lets every letter
    // through.
    if (final && f.rangeFrom_) {
        const QString initialCode = budgetType(qobject_cast<QComboBox*>(f.rangeFrom_));
        if (f.budgetCode_.compare(initialCode) < 0) return refuse(combo, BudgetTypeOrder);
    }
    return true;
}

QString FieldHost::budgetType(QComboBox* combo) const {
    const Field* f = find(combo);
    return f ? f->budgetCode_ : QString();
}

// The entries are moved here because setBudgetType leaves the list alone when given a code, and "
// " counts as one: it is not an empty string. Setting the index from the program does not emit
// activated, so the codes have to be set too.
void FieldHost::resetBudgetTypeRange(QComboBox* from, QComboBox* to) {
    from->setCurrentIndex(0);
    to->setCurrentIndex(0);
    setBudgetType(from, QStringLiteral(" "));
    setBudgetType(to, QStringLiteral("Z"));
}

// A code given is stored as it is, without moving the list's entry. An empty code means a return
// to the first entry. A combo that was never declared is left untouched.
void FieldHost::setBudgetType(QComboBox* combo, const QString& code) {
    Field* f = find(combo);
    if (!f) return;
    if (!code.isEmpty()) {
        f->budgetCode_ = code;
        return;
    }
    // The first entry of the list and its code.
    combo->setCurrentIndex(0);
    // These codes belong to entry 0 of each list, so they must change together with the order of
    // the captions.
    switch (f->budgetList_) {
        case BudgetTypeList::Single:
            f->budgetCode_ = QStringLiteral("M");
            break;
        case BudgetTypeList::SingleByCode:
            f->budgetCode_ = QStringLiteral("C");
            break;
        case BudgetTypeList::RangeInitial:
            f->budgetCode_ = QStringLiteral(" ");
            break;
        case BudgetTypeList::RangeFinal:
            f->budgetCode_ = QStringLiteral("Z");
            break;
    }
}

// Gives nothing when the window has no family options or when neither button is checked, so
// callers must handle an absent source.
std::optional<FamilySource> FieldHost::familySource() const {
    if (!familyKind_) return std::nullopt;
    const bool sales = familyKind_->sales->isChecked();
    if (!sales && !familyKind_->materials->isChecked()) return std::nullopt;
    const ItemFamilySql& family = ItemFamily(sales);
    return FamilySource{FamiliesLookup(sales).caption, family.table, family.codeName,
                        family.descriptionName};
}

// Reached both from a button's click and from enter. It relabels, then either queries again or
// moves the focus, never both.
void FieldHost::SwitchFamilyKind() {
    if (!familyKind_) return;
    const FamilyKindOptions& o = *familyKind_;
    // Reads the buttons each time it runs, so the same function sets the label for the new option
    // and, after a failed query, for the option given back.
    const auto labelOption = [&o] {
        if (!o.label) return;
        if (o.sales->isChecked()) o.label->setText(QStringLiteral("Família de Vendas"));
        if (o.materials->isChecked()) o.label->setText(QStringLiteral("Família de Materiais"));
    };
    labelOption();
    // A replay before an action stops at the label: querying again or moving the focus would
    // disturb the action under way.
    if (replaying_) return;
    if (o.resultsShown && o.resultsShown()) {
        // A result that could not be read again leaves the option it was read with (the
        // user's click given back), and its label beside it.
        const ShowAgainOnFailure again(this, labelOption);
        if (o.requery) o.requery();
    } else if (o.focusOtherwise) {
        o.focusOtherwise->setFocus();
    }
}

}  // namespace common
