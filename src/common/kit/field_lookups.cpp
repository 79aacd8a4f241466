/*
 * Connects a field's keys to the dialogs that look up its value, and brings the pick back into the
 * field. A declaration such as pickList or itemSearch only registers a key handler; the dialog is
 * reached through pickers() when the key is pressed. Picks from the lists and the item search pass
 * through deliver, while the calendar writes its own date. Both type the pick in as the user would
 * and then call enter.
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
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"

namespace common {

// ----- Pickers

namespace {
Pickers programPickers() {
    Pickers p;
    p.pickList = [](QWidget* caller) { return frmGridAll::choose(caller); };
    p.applicationList = [](QWidget* caller) { return frmGridAplicacao::choose(caller); };
    p.itemSearch = [](QWidget* caller, const std::vector<ItemSearchTick>& ticks) {
        return SearchItem(caller ? caller->window() : nullptr, ticks);
    };
    p.calendar = [](QWidget* field, const QDate& date) { return GetDate(field, date); };
    return p;
}
}  // namespace

Pickers& pickers() {
    // Built on the first call and handed out by reference, so a dialog replaced here also serves
    // fields declared earlier.
    static Pickers p = programPickers();
    return p;
}

void resetPickers() { pickers() = programPickers(); }

FieldHost::Field& FieldHost::Field::pickList(std::function<std::optional<LookupRequest>()> request,
                                             int key) {
    // The handler keeps a pointer to this Field, which must stay at its address while the key can
    // fire.
    return onKey(key,
                 [this, request = std::move(request)] { host_->openPickList(*this, request); });
}

FieldHost::Field& FieldHost::Field::itemSearch(std::vector<ItemSearchTick> ticks) {
    return onKey(Qt::Key_F2,
                 [this, ticks = std::move(ticks)] { host_->openItemSearch(*this, ticks); });
}

FieldHost::Field& FieldHost::Field::itemSearch(std::function<std::vector<ItemSearchTick>()> ticks) {
    // The ticks are worked out at each press, before mayAct is asked, unlike the fixed list of the
    // other overload.
    return onKey(Qt::Key_F2,
                 [this, ticks = std::move(ticks)] { host_->openItemSearch(*this, ticks()); });
}

FieldHost::Field& FieldHost::Field::applicationList(int key) {
    return onKey(key, [this] { host_->openApplicationList(*this); });
}

// ----- Look-ups

void FieldHost::openPickList(Field& f,
                             const std::function<std::optional<LookupRequest>()>& request) {
    const std::optional<LookupRequest> r = request();
    // An empty request cancels the look-up before any shared look-up state is changed.
    if (!r || !mayAct()) return;
    SetLookup(r->caption, r->sql, r->params);
    ShowNamesAsMenuCaptions(r->menuCaptions);
    const std::optional<QString> pick = pickers().pickList(host_);
    ShowNamesAsMenuCaptions(false);
    deliver(f, pick);
}

void FieldHost::openItemSearch(Field& f, const std::vector<ItemSearchTick>& ticks) {
    if (!mayAct()) return;
    ctx().lookupCaption = QStringLiteral("Selecione um Código de Item");
    deliver(f, pickers().itemSearch(host_, ticks));
}

void FieldHost::openApplicationList(Field& f) {
    if (mayAct()) deliver(f, pickers().applicationList(host_));
}

void FieldHost::openCalendar(Field& f) {
    // The cast is unchecked: the field must be a QLineEdit.
    auto* box = static_cast<QLineEdit*>(f.widget_);
    const bool wasBlank = DateDigits(box->text()).isEmpty();
    // setText emits no textEdited, so this provisional date does not count as typing. Blank box,
    // nothing picked: today's date is cleared again below. Text already there stays.
    if (wasBlank) box->setText(DateFieldDigits(ServerNow().date()));
    std::optional<QDate> picked;
    // A text that is no date opens nothing.
    if (const auto date = ReadDateDigits(DateDigits(box->text()))) {
        picked = pickers().calendar(box, *date);
        backInFront();
    }
    if (picked)
        typeFieldText(box, DateFieldDigits(*picked));
    else if (wasBlank)
        box->clear();
    box->setFocus();
    if (picked) enter(box);
}

// The pick goes into the field that asked for it and runs its Enter check once.
void FieldHost::deliver(Field& f, const std::optional<QString>& pick) {
    backInFront();
    f.widget_->setFocus();
    // Without a pick only the focus returns. An empty string is still a pick and erases the field.
    if (!pick) return;
    typeFieldText(f.widget_, *pick);
    tellRefusal();
    enter(f.widget_);
}

}  // namespace common
