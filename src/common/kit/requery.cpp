#include "common/kit/requery.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <map>

#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "platform/grid.h"

namespace common {

void RequeryOn(ChildWindow& window, std::initializer_list<QAbstractButton*> boxes) {
    for (QAbstractButton* box : boxes) {
        window.field(box).onEnter([&window] { Requery(window); });
        QObject::connect(box, &QAbstractButton::clicked, &window, [&window] { Requery(window); });
    }
}

void Requery(ChildWindow& window) {
    if (window.replaying() || !window.cmdImprimir || !window.cmdImprimir->isEnabled()) return;
    window.Consultar();
}

void ListAgainOnChoice(ChildWindow& window, QComboBox* list) {
    window.onChoice(list, [&window] {
        if (!window.replaying() && window.listShown()) window.Consultar();
    });
}

namespace {

// A control's state as the user sets it: a text (its trailing blanks aside, which the
// checks pad), a list's entry, a box ticked or not.
QString controlState(const QObject* control) {
    if (const auto* box = qobject_cast<const QLineEdit*>(control)) {
        QString text = box->text();
        while (text.endsWith(u' ')) text.chop(1);
        return text;
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control))
        return QString::number(list->currentIndex());
    if (const auto* box = qobject_cast<const QAbstractButton*>(control))
        return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// What ResultFollowsControls keeps with its window: the controls watched, each with its
// state as the result shown was read.
class ResultWatch : public QObject {
  public:
    static inline const QString Name = QStringLiteral("resultFollowsControls");
    ResultWatch(ChildWindow& window, std::function<void()> drop)
        : QObject(&window), window_(window), drop_(std::move(drop)) {
        setObjectName(Name);
    }
    void watch(QObject* control) { readWith_[control] = controlState(control); }
    void changed(QObject* control) {
        // A query the change asked for that ran shows the result of the controls; one a
        // check refused (the last currency unticked) leaves the earlier result to go as
        // any other change does: the message says why, and nothing acts on what no
        // longer belongs to the controls.
        if (window_.replaying() || queriedIn_ == session().userAction) return;
        // An action of the window under way (its buttons off: a query, whose own end
        // decides what it shows) is left to finish.
        if (window_.cmdFim && !window_.cmdFim->isEnabled()) return;
        // Changed back to what the result was read with (an option refused and set
        // back, a text typed again), it is still the result of the controls.
        if (const auto at = readWith_.find(control);
            at != readWith_.end() && at->second == controlState(control))
            return;
        drop_();
    }
    void queried() {
        queriedIn_ = session().userAction;
        for (auto& [control, state] : readWith_) state = controlState(control);
    }

  private:
    ChildWindow& window_;
    std::function<void()> drop_;
    std::map<QObject*, QString> readWith_;
    quint64 queriedIn_ = ~quint64{0};
};

ResultWatch* watchOf(ChildWindow& window) {
    return static_cast<ResultWatch*>(
        window.findChild<QObject*>(ResultWatch::Name, Qt::FindDirectChildrenOnly));
}

}  // namespace

void ResultFollowsControls(ChildWindow& window, std::function<void()> drop) {
    if (watchOf(window)) return;
    auto* watch = new ResultWatch(window, std::move(drop));
    platform::Grid* grid = window.grdconsulta;
    const auto watched = [&window, grid](const QWidget* control) {
        return !(grid && grid->isAncestorOf(control)) && !window.isTypedValueBox(control);
    };
    for (QLineEdit* box : window.findChildren<QLineEdit*>()) {
        // A list box's own text is the list's entry.
        if (!watched(box) || box->isReadOnly() || qobject_cast<QComboBox*>(box->parentWidget()))
            continue;
        watch->watch(box);
        // Typed, pasted, picked (F2), a row's keys: every change but the program's own.
        QObject::connect(box, &QLineEdit::textEdited, watch, [watch, box] { watch->changed(box); });
    }
    for (QComboBox* list : window.findChildren<QComboBox*>()) {
        if (!watched(list)) continue;
        watch->watch(list);
        QObject::connect(list, &QComboBox::activated, watch,
                         [watch, list] { watch->changed(list); });
    }
    for (QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
        if (!box->isCheckable() || !watched(box)) continue;
        watch->watch(box);
        QObject::connect(box, &QAbstractButton::clicked, watch,
                         [watch, box] { watch->changed(box); });
    }
}

void QueryRuns(ChildWindow& window) {
    if (ResultWatch* watch = watchOf(window)) watch->queried();
}

}  // namespace common
