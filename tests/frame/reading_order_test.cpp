// Every window the menu opens, on the screens the program is used on: the field Enter
// takes the user to, with valid values typed as a user types them, is the next field in
// the order the window reads (rows top down, each left to right, or down a range's
// initial field to its final one below it), and Tab from a field reaches the same
// control, Shift+Tab back. Tab takes every control it reaches in that order, a choice
// between options at the option chosen.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "demo_windows.h"
#include "platform/grid.h"
#include "support/window_driver.h"
#include "typed_values.h"

namespace {

using testsupport::focusedControl;

std::string nameOf(const QWidget* w) {
    return w ? w->objectName().toStdString() : std::string("(none)");
}

bool isEntry(const QWidget* w) { return frametest::isEntryField(w); }
bool isTick(const QWidget* w) {
    return qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w);
}

QRect placeOf(const QWidget* window, const QWidget* w) {
    return QRect(w->mapTo(window, QPoint(0, 0)), w->size());
}

// The caption a label above a field gives it.
QString captionOf(const QWidget* window, const QWidget* w) {
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && label->buddy() == w) return label->text().trimmed();
    return {};
}

// A field with a caption of its own: a label naming it above it, or a label or button
// right beside it on its left (the compose window's "Para...").
bool hasCaption(const QWidget* window, const QWidget* w) {
    const QRect r = placeOf(window, w);
    if (!captionOf(window, w).isEmpty()) return true;
    for (const QWidget* other : window->findChildren<QWidget*>()) {
        if (!other->isVisible()) continue;
        if (!qobject_cast<const QLabel*>(other) && !qobject_cast<const QPushButton*>(other))
            continue;
        const QRect o = placeOf(window, other);
        if (o.right() < r.left() && r.left() - o.right() < 12 &&
            std::abs(o.center().y() - r.center().y()) < r.height() / 2)
            return true;
    }
    return false;
}

bool isGrid(const QWidget* w) { return qobject_cast<const QAbstractItemView*>(w); }
// A grid with no text below its headings: one stop, as a box is.
bool isEmptyGrid(const QWidget* w) {
    const auto* grid = qobject_cast<const platform::Grid*>(w);
    if (!grid) return false;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            if (!grid->textMatrix(r, c).isEmpty()) return false;
    return true;
}

// The options of one choice (those a click on one of them unticks), shown and enabled.
std::vector<QRadioButton*> choiceOf(const QRadioButton* option) {
    std::vector<QRadioButton*> choice;
    if (QButtonGroup* group = option->group(); group && group->exclusive()) {
        for (QAbstractButton* b : group->buttons())
            if (auto* o = qobject_cast<QRadioButton*>(b)) choice.push_back(o);
    } else if (option->autoExclusive() && !option->group()) {
        for (QRadioButton* o :
             option->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (o->autoExclusive() && !o->group()) choice.push_back(o);
    } else {
        choice.push_back(const_cast<QRadioButton*>(option));
    }
    std::erase_if(choice, [](const QRadioButton* o) { return !o->isVisible() || !o->isEnabled(); });
    return choice;
}

// A control the window reads as a stop of its own: any control Tab may reach, but of a
// choice between options only the option chosen (the first, none chosen yet), as the
// user reads what the choice holds.
bool isStop(const QWidget* w) {
    const auto* option = qobject_cast<const QRadioButton*>(w);
    if (!option) return w->focusPolicy() & Qt::TabFocus;
    if (!(option->focusPolicy() & Qt::ClickFocus)) return false;
    const std::vector<QRadioButton*> choice = choiceOf(option);
    for (const QRadioButton* o : choice)
        if (o->isChecked()) return o == option;
    return !choice.empty() && choice.front() == option;
}

// The controls of a window shown, enabled and reached by Tab (boxes, lists, texts, tick
// boxes, options, grids and buttons), in the order the window reads: a box or list
// standing right under one of its kind without a caption of its own, or under the caption
// "Final" (a range's final field under its initial one), belongs to that one's group,
// read down before the next group; the groups are read in rows, top down, each left to
// right.
std::vector<QWidget*> readingOrder(QWidget* window) {
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if ((isEntry(w) || isTick(w) || isGrid(w) || qobject_cast<QPushButton*>(w)) &&
            w->isVisible() && w->isEnabled() && isStop(w) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !isGrid(w->parentWidget()) &&
            !(w->parentWidget() && isGrid(w->parentWidget()->parentWidget())))
            controls.push_back(w);
    // Each control's group: the control at its head.
    std::map<QWidget*, QWidget*> head;
    std::sort(controls.begin(), controls.end(), [window](QWidget* a, QWidget* b) {
        return placeOf(window, a).y() < placeOf(window, b).y();
    });
    for (QWidget* f : controls) {
        head[f] = f;
        if (!isEntry(f)) continue;
        const bool final = captionOf(window, f) == QLatin1String("Final");
        if (!final && hasCaption(window, f)) continue;
        const QRect r = placeOf(window, f);
        // Right under the field above: a caption's height between them at most.
        const int gap = final ? 2 * r.height() : r.height() / 2;
        for (QWidget* above : controls) {
            const QRect a = placeOf(window, above);
            if (above == f || !isEntry(above) || std::abs(a.left() - r.left()) > 4 ||
                r.top() < a.bottom() || r.top() - a.bottom() > gap)
                continue;
            head[f] = head[above];
        }
    }
    // Two groups stand in one row when the middle of each lies within the other's height.
    const auto before = [&](QWidget* a, QWidget* b) {
        QWidget* ha = head[a];
        QWidget* hb = head[b];
        const QRect ra = placeOf(window, ha), rb = placeOf(window, hb);
        if (ha != hb) {
            const bool sameRow = std::abs(ra.center().y() - rb.center().y()) <
                                 std::min(ra.height(), rb.height()) / 2 + 1;
            if (!sameRow) return ra.center().y() < rb.center().y();
            return ra.x() < rb.x();
        }
        return placeOf(window, a).y() < placeOf(window, b).y();
    };
    std::stable_sort(controls.begin(), controls.end(), before);
    return controls;
}

std::string names(const std::vector<QWidget*>& ws) {
    std::string out;
    for (const QWidget* w : ws) out += ' ' + nameOf(w);
    return out;
}

class ReadingOrder : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly(/*onScreen=*/true));
    }

    // Tab (Shift+Tab with `back`) pressed from `from` until it reaches `to`: true when it
    // does, having stopped on the way only at controls standing between the two in
    // `order`.
    static bool tabsTo(QWidget* from, QWidget* to, const std::vector<QWidget*>& order, bool back,
                       std::string& path) {
        const auto at = [&](QWidget* w) { return std::find(order.begin(), order.end(), w); };
        auto low = at(from), high = at(to);
        if (back) std::swap(low, high);
        for (int press = 0; press < 40; ++press) {
            QTest::keyClick(QApplication::focusWidget(), back ? Qt::Key_Backtab : Qt::Key_Tab,
                            back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget* now = focusedControl();
            path += ' ' + nameOf(now);
            if (now == to) return true;
            // A grid keeps Tab for its cells until the last.
            if (now == from && isGrid(from)) continue;
            const auto where = at(now);
            if (where == order.end() || where <= low || where >= high) return false;
        }
        return false;
    }

    struct Step {
        QPointer<QWidget> field;
        QPointer<QWidget> reached;
    };

    // Enter from `at` on, as a user types valid values: each step checked. The control
    // Enter reaches is the next box, list or grid the user reads (a tick box Enter takes
    // him to: the next control), or past the last of them a button. A tick box's Enter
    // acts where it stands (a query run, the focus on its result) and ends the walk.
    void enterFrom(QWidget* window, QWidget* at, std::vector<Step>& steps,
                   std::set<QWidget*>& visited) {
        const std::string form = window->objectName().toStdString();
        for (int step = 0; step < 60 && at && !visited.count(at); ++step) {
            visited.insert(at);
            const std::size_t told = dialogs->messages().size();
            frametest::typeValueAndEnter(window, at);
            QWidget* reached = focusedControl();
            const std::string message = dialogs->messages().size() > told
                                            ? ": " + dialogs->messages().back().text.toStdString()
                                            : std::string();
            const std::vector<QWidget*> order = readingOrder(window);
            if (reached == at && qobject_cast<QPlainTextEdit*>(at)) {
                // Enter in a text of several lines begins a new line: Tab goes on, to the
                // next control the window reads.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                reached = focusedControl();
                const auto here = std::find(order.begin(), order.end(), at);
                if (here == order.end() || here + 1 == order.end() || *(here + 1) != reached)
                    ADD_FAILURE() << form << ": Tab from " << nameOf(at) << " goes to "
                                  << nameOf(reached) << "; the window reads" << names(order);
                if (!isEntry(reached)) return;
                at = reached;
                continue;
            }
            if (reached == at) {
                if (!isTick(at))
                    ADD_FAILURE() << form << ": Enter stays on " << nameOf(at) << message
                                  << frametest::withoutAValue(window, at);
                return;
            }
            const auto here = std::find(order.begin(), order.end(), at);
            const auto there = std::find(order.begin(), order.end(), reached);
            if (here == order.end() || there == order.end()) {
                ADD_FAILURE() << form << ": Enter on " << nameOf(at) << " goes to "
                              << nameOf(reached) << message << "; the window reads" << names(order);
                return;
            }
            if (isTick(at) && !isEntry(reached) && !isTick(reached)) return;
            // The next box, list or grid read after this field.
            QWidget* next = nullptr;
            for (auto f = here + 1; f != order.end() && !next; ++f)
                if (isEntry(*f) || isGrid(*f) || (isTick(reached) && isTick(*f))) next = *f;
            if (qobject_cast<QPushButton*>(reached)) {
                if (next && !isGrid(next))
                    ADD_FAILURE() << form << ": Enter on " << nameOf(at) << " goes to "
                                  << nameOf(reached) << ", past " << nameOf(next)
                                  << "; the window reads" << names(order);
            } else if (reached != next) {
                ADD_FAILURE() << form << ": Enter on " << nameOf(at) << " goes to "
                              << nameOf(reached) << ", where the window reads " << nameOf(next)
                              << " next:" << names(order);
            }
            steps.push_back({at, reached});
            if (!isEntry(reached) && !isTick(reached)) return;
            at = reached;
        }
    }

    // Enter through the window from the field it opens at, then from each box or list
    // Enter did not reach (one the user reaches with Tab or the mouse); then, for each
    // step Enter took, Tab from the field reaches the control Enter reached, stopping on
    // the way only at what stands between the two as the window reads, and Shift+Tab
    // goes back the same way.
    void walk(common::ChildWindow* window) {
        const std::string form = window->objectName().toStdString();
        std::vector<Step> steps;
        std::set<QWidget*> visited;
        QWidget* opening = focusedControl();
        if (opening && window->isAncestorOf(opening) && isEntry(opening))
            enterFrom(window, opening, steps, visited);
        for (QWidget* f : readingOrder(window)) {
            if (!isEntry(f) || visited.count(f) || !f->isVisible() || !f->isEnabled()) continue;
            f->setFocus(Qt::OtherFocusReason);
            enterFrom(window, f, steps, visited);
        }
        // The last steps first: the window's state then is the one Enter left.
        for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
            QWidget* field = s->field;
            QWidget* reached = s->reached;
            if (!field || !reached || !reached->isVisible() || !field->isVisible()) continue;
            field->setFocus(Qt::OtherFocusReason);
            // What the field does as it takes the focus may turn the control off (a key
            // field's record buttons wait for its Enter).
            if (!reached->isEnabled()) continue;
            const std::vector<QWidget*> order = readingOrder(window);
            std::string path;
            if (!tabsTo(field, reached, order, false, path))
                ADD_FAILURE() << form << ": Tab from " << nameOf(field) << " to " << nameOf(reached)
                              << " goes" << path << "; the window reads" << names(order);
            if (focusedControl() != reached) continue;
            path.clear();
            if (!tabsTo(reached, field, order, true, path))
                ADD_FAILURE() << form << ": Shift+Tab from " << nameOf(reached) << " to "
                              << nameOf(field) << " goes" << path << "; the window reads"
                              << names(order);
        }
    }
    // Tab from the first control the window reads round to its last, and Shift+Tab back:
    // every control Tab reaches (the boxes and lists, the tick boxes and options, the
    // grids and the buttons, declared as fields or not) in the order the window reads.
    // A grid keeps Tab for its cells until its last.
    void tabRound(common::ChildWindow* window) {
        const std::string form = window->objectName().toStdString();
        std::vector<QWidget*> order = readingOrder(window);
        if (order.size() < 2) return;
        for (const bool back : {false, true}) {
            QWidget* at = back ? order.back() : order.front();
            at->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            if (focusedControl() != at) continue;
            std::string path = ' ' + nameOf(at);
            for (std::size_t stop = 1; stop < order.size(); ++stop) {
                // What the window reads now: a control Tab left may have turned others on
                // or off.
                order = readingOrder(window);
                auto here = std::find(order.begin(), order.end(), at);
                if (here == order.end()) break;
                if (back ? here == order.begin() : here + 1 == order.end()) break;
                QWidget* expected = back ? *(here - 1) : *(here + 1);
                QWidget* now = at;
                for (int press = 0; press < 4000 && now == at; ++press) {
                    QTest::keyClick(QApplication::focusWidget(),
                                    back ? Qt::Key_Backtab : Qt::Key_Tab,
                                    back ? Qt::ShiftModifier : Qt::NoModifier);
                    now = focusedControl();
                    if (!isGrid(at)) break;
                }
                path += ' ' + nameOf(now);
                if (now != expected) {
                    ADD_FAILURE() << form << ": " << (back ? "Shift+Tab" : "Tab") << " from "
                                  << nameOf(at) << " goes to " << nameOf(now) << " where the "
                                  << "window reads " << nameOf(expected) << "; it went" << path
                                  << "; the window reads" << names(order);
                    break;
                }
                at = now;
            }
        }
    }
};

TEST_F(ReadingOrder, EnterAndTabTakeTheFieldsInTheOrderTheWindowReads) {
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* window = openFromMenu(registered.formName);
        if (!window) continue;
        QCoreApplication::processEvents();
        walk(window);
        closeAllWindows();
    }
}

// The same in the dialogs the record windows and the compose window open.
TEST_F(ReadingOrder, EnterAndTabTakeTheDialogsFieldsInTheOrderTheyRead) {
    for (const auto& [opener, button] : frametest::DialogOpeners) {
        common::ChildWindow* window = openFromMenu(QString::fromLatin1(opener));
        ASSERT_NE(window, nullptr) << opener;
        common::ChildWindow* dialog = frametest::openDialog(*main, window, button);
        ASSERT_NE(dialog, nullptr) << opener << " " << button;
        walk(dialog);
        closeAllWindows();
    }
}

// Every control Tab reaches in every window the menu opens, and in the dialogs the record
// windows and the compose window open: Tab round the window from the first control it
// reads to the last, and Shift+Tab back, each stop the next the window reads.
TEST_F(ReadingOrder, TabTakesEveryControlInTheOrderTheWindowReads) {
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* window = openFromMenu(registered.formName);
        if (!window) continue;
        QCoreApplication::processEvents();
        tabRound(window);
        // With its record or result shown: its grid and the buttons a result turns on.
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        tabRound(window);
        closeAllWindows();
    }
    for (const auto& [opener, button] : frametest::DialogOpeners) {
        common::ChildWindow* window = openFromMenu(QString::fromLatin1(opener));
        ASSERT_NE(window, nullptr) << opener;
        common::ChildWindow* dialog = frametest::openDialog(*main, window, button);
        ASSERT_NE(dialog, nullptr) << opener << " " << button;
        tabRound(dialog);
        closeAllWindows();
    }
}

}  // namespace

// Every window of the registry with a grid that holds nothing below its headings (a browse
// of a key that has no record, a list that found nothing), its first field entered and a
// letter typed there: the grid is one stop, as a box is. Tab from it goes on to the next
// control, Shift+Tab back, whichever cell is current.
TEST_F(ReadingOrder, AnEmptyGridIsOneTabStop) {
    std::set<QString> windows;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        common::ChildWindow* window = openFromMenu(registered.formName);
        if (!window) continue;
        const std::string form = registered.formName.toStdString();
        // The first field entered, as Tab enters it, and a code no record has typed there.
        if (QWidget* first = frametest::firstBox(window)) {
            first->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(first, QStringLiteral("ZQ"));
            QCoreApplication::processEvents();
        }
        for (platform::Grid* grid : window->findChildren<platform::Grid*>()) {
            if (!grid->isVisible() || !grid->isEnabled() || !isEmptyGrid(grid) ||
                grid->rows() <= grid->fixedRows())
                continue;
            windows.insert(registered.formName);
            for (const bool back : {false, true}) {
                // The last cell of the row the cursor is on: the farthest from the way out.
                grid->setRow(grid->fixedRows());
                grid->setCol(back ? grid->cols() - 1 : grid->fixedCols());
                grid->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), grid) << form;
                QTest::keyClick(grid, back ? Qt::Key_Backtab : Qt::Key_Tab,
                                back ? Qt::ShiftModifier : Qt::NoModifier);
                EXPECT_NE(QApplication::focusWidget(), grid)
                    << form << ": " << (back ? "Shift+Tab" : "Tab") << " stays in the empty "
                    << nameOf(grid);
            }
        }
        closeAllWindows();
    }
    EXPECT_TRUE(windows.count(QStringLiteral("frmTabQVPer")));
    EXPECT_GE(windows.size(), 7u);
}
