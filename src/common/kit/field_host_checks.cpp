// The field host's checks: a field's Enter check, the checks replayed before an action,
// and a refusal told with the focus back on the field.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <utility>
#include <vector>

#include "common/kit/busy.h"
#include "common/kit/field_entry_p.h"
#include "common/kit/field_host.h"
#include "common/kit/field_text.h"
#include "common/kit/focus.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"

namespace common {

namespace {

// The texts a window shows, its labels and one-line boxes, as they are now: shown
// again after a check that could not read what it was about to show.
class ShownTexts {
  public:
    explicit ShownTexts(QWidget* window) {
        for (QLabel* label : window->findChildren<QLabel*>())
            labels_.emplace_back(label, label->text());
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            boxes_.push_back({box, box->text(), box->isModified()});
    }
    void showAgain() const {
        for (const auto& [label, text] : labels_)
            if (label && label->text() != text) label->setText(text);
        for (const Box& b : boxes_) {
            if (!b.box || b.box->text() == b.text) continue;
            b.box->setText(b.text);
            b.box->setModified(b.modified);
        }
    }

    // The labels whose text differs now from what they showed.
    std::vector<QLabel*> changedLabels() const {
        std::vector<QLabel*> changed;
        for (const auto& [label, text] : labels_)
            if (label && label->text() != text) changed.push_back(label);
        return changed;
    }

  private:
    struct Box {
        QPointer<QLineEdit> box;
        QString text;
        bool modified;
    };
    std::vector<std::pair<QPointer<QLabel>, QString>> labels_;
    std::vector<Box> boxes_;
};

}  // namespace

bool FieldHost::enter(QWidget* widget) {
    Field* f = find(widget);
    if (!f) return true;
    f->failed_ = false;
    // A key's record is read only for a user who may still read it, whatever the key
    // holds; replayed before a write, the write asks.
    if (f->readsRecord_ && f->check_ && !replaying_ && !mayAct()) {
        f->failed_ = true;
        return false;
    }
    // What the key's check overwrites (another record shown, a field it fills or clears)
    // is not lost to the user's typing without his word.
    // What it shows is kept (keepWhatIsShown) for this check alone.
    const QScopedValueRollback keep(keeping_);
    if (f->readsRecord_ && f->check_ && !replaying_ && !mayReadRecord(widget)) {
        f->failed_ = true;
        return false;
    }
    bool ok = true;
    switch (f->kind_) {
        case Field::Kind::Date:
            if (!f->rangeFrom_) {
                ok = checkDate(*f);
                break;
            }
            switch (checkDateRange(*f)) {
                case Verdict::Passed:
                    break;
                case Verdict::Refused:
                    ok = false;
                    break;
                case Verdict::Stopped:
                    // The initial date refused and holds the focus; this one is not at fault.
                    return false;
            }
            break;
        case Field::Kind::Quantity:
            ok = checkQuantity(*f);
            break;
        case Field::Kind::BudgetType:
            ok = checkBudgetType(*f);
            break;
        case Field::Kind::FamilyOption:
            SwitchFamilyKind();
            return true;
        case Field::Kind::Plain:
            break;
    }
    if (ok && f->check_) {
        // A text the check put in a box and the rule refused was taken back: the
        // field does not hold what the check passed, and what follows (a write) stops.
        const int refusedBefore = programTextsRefused_;
        // A check whose read failed leaves what the window showed: the descriptions and
        // boxes it cleared or filled before the failure come back before it is told.
        const ShownTexts shown(host_);
        const ShowAgainOnFailure again(this, [&shown] { shown.showAgain(); });
        {
            // A check reads the database outside any action: it shows that it waits too.
            const BusyScope busy(host_);
            // It reads as an action does: a failure of its reads is told once, what the
            // window showed given back and the focus on the control the user pressed,
            // and the check has not passed.
            if (!run([&] { ok = f->check_(); }, {}, false)) ok = false;
        }
        if (programTextsRefused_ != refusedBefore) ok = false;
        // A record's key shows the whole record, which is not the key's description.
        if (!f->readsRecord_)
            if (auto* box = qobject_cast<QLineEdit*>(f->widget_)) {
                const std::vector<QLabel*> changed = shown.changedLabels();
                DescribedBy(box, std::vector<QWidget*>(changed.begin(), changed.end()));
            }
    }
    f->failed_ = !ok;
    if (ok) advance(f->next_);
    return ok;
}

bool FieldHost::replay(QWidget* field) {
    ReplayScope scope(this);
    return enter(field);
}

int FieldHost::declaredWidth(QWidget* field) const {
    const Field* f = find(field);
    return f ? f->width_ : 0;
}

bool FieldHost::failed(QWidget* field) const {
    const Field* f = find(field);
    return f && f->failed_;
}

bool FieldHost::ValidateParams() {
    // The checks replayed read: in a gesture of the user's his standing is asked first, so
    // that a refusal ends the action here, as a refused check does. What they come before
    // writes (a record, a mail, a file); a query or a printout asked already.
    if (session().inGesture() && !mayWrite()) return false;
    for (const auto& f : fields_) {
        if (!f->padded_ || f->width_ <= 0) continue;
        QString text = fieldText(f->widget_);
        setFieldText(f->widget_, padTo(QuoteToSpace(text), f->width_));
    }
    for (const Step& step : steps_) {
        if (step.test) {
            if (!step.test()) return false;
        } else if (step.field) {
            if (step.field->validates() && !replay(step.field->widget_)) return false;
        } else if (fieldText(step.initial).compare(fieldText(step.final)) > 0) {
            return refuse(step.focus, step.message, step.icon);
        }
    }
    return true;
}

bool FieldHost::refuse(QWidget* field, const QString& message, platform::MsgIcon icon) {
    tellRefused(field, message, icon);
    // The value refused stays, selected whole: the next key replaces it, never joins it.
    if (field) SelectRefused(field);
    return false;
}

void FieldHost::tellRefused(QWidget* field, const QString& message, platform::MsgIcon icon) {
    platform::showMessage(message, platform::MsgButtons::Ok, icon);
    backInFront();
    if (field) field->setFocus();
}

}  // namespace common
