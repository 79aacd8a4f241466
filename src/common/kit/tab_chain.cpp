#include "common/kit/tab_chain.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <set>
#include <tuple>

namespace common {

namespace {

// A control of the window Tab stops at: not a part of another control (a list's own box,
// a grid's editor or scroll bar), nor of a window of its own the window holds.
bool tabStop(const QWidget* window, const QWidget* w) {
    if (w == window || w->window() != window->window() || !(w->focusPolicy() & Qt::TabFocus))
        return false;
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return false;
    return true;
}

void collect(const QWidget* window, QLayout* layout, std::vector<QWidget*>& out,
             std::set<const QWidget*>& seen);

void visit(const QWidget* window, QLayoutItem* item, std::vector<QWidget*>& out,
           std::set<const QWidget*>& seen) {
    if (QLayout* inner = item->layout()) {
        collect(window, inner, out, seen);
        return;
    }
    QWidget* w = item->widget();
    if (!w || !seen.insert(w).second) return;
    if (tabStop(window, w)) out.push_back(w);
    // A container's controls where the container stands.
    if (w->layout() && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractItemView*>(w))
        collect(window, w->layout(), out, seen);
}

void collect(const QWidget* window, QLayout* layout, std::vector<QWidget*>& out,
             std::set<const QWidget*>& seen) {
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        std::vector<std::tuple<int, int, int>> cells;  // row, column, index
        for (int i = 0; i < grid->count(); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells.emplace_back(row, column, i);
        }
        std::sort(cells.begin(), cells.end());
        for (const auto& [row, column, index] : cells)
            visit(window, grid->itemAt(index), out, seen);
        return;
    }
    for (int i = 0; i < layout->count(); ++i) visit(window, layout->itemAt(i), out, seen);
}

// The options of the choice `option` belongs to: those a click on it unticks.
std::vector<QRadioButton*> choiceOf(QRadioButton* option) {
    std::vector<QRadioButton*> choice;
    if (QButtonGroup* group = option->group()) {
        if (!group->exclusive()) return choice;
        for (QAbstractButton* b : group->buttons())
            if (auto* o = qobject_cast<QRadioButton*>(b)) choice.push_back(o);
    } else if (option->autoExclusive() && option->parentWidget()) {
        for (QRadioButton* o :
             option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (o->autoExclusive() && !o->group()) choice.push_back(o);
    }
    return choice;
}

// Tab reaches a choice between options once, at the option chosen (the first, none
// chosen yet), whichever option was chosen last and however: Qt would leave the stop
// on the option that last had the focus, which a choice the program made, or Limpar,
// leaves unticked.
void stopAtTheChosenOption(QRadioButton* option) {
    const std::vector<QRadioButton*> choice = choiceOf(option);
    if (choice.empty()) return;
    QRadioButton* stop = choice.front();
    for (QRadioButton* o : choice)
        if (o->isChecked()) stop = o;
    for (QRadioButton* o : choice)
        o->setFocusPolicy(o == stop ? Qt::FocusPolicy(o->focusPolicy() | Qt::TabFocus)
                                    : Qt::FocusPolicy(o->focusPolicy() & ~Qt::TabFocus));
}

// Keeps the stop on the chosen option as the choice changes and as the focus leaves an
// option it was put on without choosing it.
class ChosenOptionStops : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut)
            if (auto* option = qobject_cast<QRadioButton*>(watched)) stopAtTheChosenOption(option);
        return false;
    }
};

void keepChoicesAtTheirOption(QWidget* window) {
    const QList<QRadioButton*> options = window->findChildren<QRadioButton*>();
    if (options.isEmpty()) return;
    auto* keeper = new ChosenOptionStops(window);
    for (QRadioButton* option : options) {
        if (option->window() != window->window() || choiceOf(option).empty()) continue;
        option->installEventFilter(keeper);
        QObject::connect(option, &QAbstractButton::toggled, keeper,
                         [option] { stopAtTheChosenOption(option); });
        stopAtTheChosenOption(option);
    }
}

}  // namespace

std::vector<QWidget*> ControlsInLayoutOrder(QWidget* window) {
    std::vector<QWidget*> out;
    std::set<const QWidget*> seen;
    if (window->layout()) collect(window, window->layout(), out, seen);
    // What no layout holds, by where it stands.
    std::vector<QWidget*> loose;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!seen.count(w) && tabStop(window, w) &&
            std::find(out.begin(), out.end(), w) == out.end())
            loose.push_back(w);
    std::stable_sort(loose.begin(), loose.end(), [window](const QWidget* a, const QWidget* b) {
        const QPoint pa = a->mapTo(window, QPoint()), pb = b->mapTo(window, QPoint());
        return std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
    });
    out.insert(out.end(), loose.begin(), loose.end());
    return out;
}

void OrderTabChain(QWidget* window, const std::vector<QWidget*>& fields) {
    std::vector<QWidget*> order = ControlsInLayoutOrder(window);
    // The places the fields stand at take them in their Enter order; the other controls
    // (a button beside a field, the grids, the bar) keep theirs.
    std::vector<QWidget*> entered;
    for (QWidget* f : fields)
        if (!qobject_cast<QPushButton*>(f) && !qobject_cast<QAbstractItemView*>(f) &&
            std::find(order.begin(), order.end(), f) != order.end() &&
            std::find(entered.begin(), entered.end(), f) == entered.end())
            entered.push_back(f);
    std::size_t next = 0;
    for (QWidget*& w : order)
        if (std::find(entered.begin(), entered.end(), w) != entered.end()) w = entered[next++];
    // Each control followed by the parts of it that take the focus (a grid's editor), as
    // they stand in the chain: a part that gives the focus up (an editor closing) hands
    // it to the control after its own.
    std::vector<QWidget*> chain;
    for (QWidget* w : order) {
        chain.push_back(w);
        for (QWidget* p = w->nextInFocusChain(); p && p != w; p = p->nextInFocusChain()) {
            if (p == window) break;
            if (w->isAncestorOf(p) && p->focusPolicy() != Qt::NoFocus && !p->focusProxy() &&
                std::find(chain.begin(), chain.end(), p) == chain.end())
                chain.push_back(p);
        }
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    keepChoicesAtTheirOption(window);
}

}  // namespace common
