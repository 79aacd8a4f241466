// Every window whose printout lays its result out with what its query or run was asked:
// "Imprimir" prints what that query showed; a field typed over afterwards takes the
// result away, so that nothing prints, exports or acts on rows the fields no longer
// name; on the demo company's data.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <set>

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/print_layout.h"
#include "common/kit/record_window.h"
#include "common/kit/result_table.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "support/window_driver.h"

namespace {

class PrintoutAfterQuery : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        cancelEveryLookUp();
        dialogs->acceptAllMessages();
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 6, 3), QTime(9, 30, 0)); });
        common::TelaOptImp() = platform::PrintSetup{};
        platform::setPrintSink([this](const platform::PrintJob& job) { printed = job; });
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    void TearDown() override {
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        DemoWindowsTest::TearDown();
    }

    // "Imprimir" clicked, every page's lines as printed.
    QStringList print(common::ChildWindow* w) {
        printed.reset();
        platform::PrintSetup landscape;
        landscape.orientation = platform::Orientation::Landscape;
        dialogs->answerPrintSetup(landscape);
        testsupport::click(w->cmdImprimir);
        QStringList lines;
        if (!printed) return lines;
        for (int page = 0; page < static_cast<int>(printed->pages().size()); ++page)
            lines << printed->pageLines(page);
        return lines;
    }

    std::optional<platform::PrintJob> printed;
};

// Every one-line field of the window the user can type in, typed over with a text of
// its own (no Enter: nothing is asked again).
void typeOverEveryField(QWidget* window) {
    int n = 0;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisible() || !box->isEnabled() || box->isReadOnly()) continue;
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::number(1 + n++ % 9));
    }
    QCoreApplication::processEvents();
}

}  // namespace

TEST_F(PrintoutAfterQuery, WhatTheUserTypesAfterTheQueryLeavesNoResultToPrint) {
    const char* const cases[] = {
        "frmConQvOrcCM", "frmConQvOrcCs", "frmConQvOrcFV", "frmMovQvTabPM",
        "frmMovQvCoU",   "frmMovQvCor",   "frmConEMLGer",  "frmMovQvTOrcItemE",
    };
    for (const char* c : cases) {
        const QString form = QString::fromUtf8(c);
        SCOPED_TRACE(form.toStdString());
        if (!frametest::chooseMenuItemOf(*main, form)) continue;
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(w);
        frametest::giveAResult(w);
        ASSERT_TRUE(w->cmdImprimir->isEnabled())
            << dialogs->messageTexts().join(u'\n').toStdString();
        const QStringList shown = print(w);
        ASSERT_FALSE(shown.isEmpty());

        typeOverEveryField(w);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->cmdImprimir->isEnabled());
        EXPECT_FALSE(w->cmdGeraArq->isEnabled());
        EXPECT_FALSE(w->grdconsulta->isVisible());

        QTest::mouseClick(w->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// Counts the times a result grid is hidden or filled again (a query, a layout redrawn).
class HideCounter : public QObject {
  public:
    explicit HideCounter(platform::Grid* watched) : watched_(watched) {
        watched->installEventFilter(this);
        QAbstractItemModel* model = watched->model();
        connect(model, &QAbstractItemModel::modelReset, this, [this] { ++hidden; });
        connect(model, &QAbstractItemModel::layoutChanged, this, [this] { ++hidden; });
        connect(model, &QAbstractItemModel::dataChanged, this, [this] { ++hidden; });
    }
    ~HideCounter() override {
        if (watched_) watched_->removeEventFilter(this);
    }
    int hidden = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == watched_ && event->type() == QEvent::Hide) ++hidden;
        return false;
    }

  private:
    QPointer<QWidget> watched_;
};

// The controls the user changes a window's query with: its text boxes, list boxes, tick
// boxes and options, as shown and open to him, outside its result grid.
std::vector<QPointer<QWidget>> queryControls(common::ChildWindow* w) {
    std::vector<QPointer<QWidget>> controls;
    const auto open = [w](const QWidget* c) {
        return c->isVisible() && c->isEnabled() && !w->grdconsulta->isAncestorOf(c);
    };
    for (QLineEdit* box : w->findChildren<QLineEdit*>())
        if (open(box) && !box->isReadOnly() && !qobject_cast<QComboBox*>(box->parentWidget()))
            controls.emplace_back(box);
    for (QComboBox* list : w->findChildren<QComboBox*>())
        if (open(list)) controls.emplace_back(list);
    for (QAbstractButton* box : w->findChildren<QAbstractButton*>())
        if (box->isCheckable() && open(box)) controls.emplace_back(box);
    return controls;
}

// What the controls hold, to be put back as it was.
struct ControlState {
    std::vector<std::pair<QPointer<QLineEdit>, QString>> texts;
    std::vector<std::pair<QPointer<QComboBox>, int>> entries;
    std::vector<std::pair<QPointer<QAbstractButton>, bool>> checks;
    explicit ControlState(QWidget* w) {
        for (QLineEdit* box : w->findChildren<QLineEdit*>()) texts.emplace_back(box, box->text());
        for (QComboBox* list : w->findChildren<QComboBox*>())
            entries.emplace_back(list, list->currentIndex());
        for (QAbstractButton* box : w->findChildren<QAbstractButton*>())
            if (box->isCheckable()) checks.emplace_back(box, box->isChecked());
    }
    // Whether the controls of `w` hold what they held, a text's trailing blanks aside
    // (which the checks pad).
    bool same(QWidget* w) const { return ControlState(w).held() == held(); }
    QStringList held() const {
        QStringList all;
        for (const auto& [box, text] : texts) {
            QString t = box ? text : QString();
            while (t.endsWith(u' ')) t.chop(1);
            all << t;
        }
        for (const auto& [list, index] : entries) all << QString::number(list ? index : -1);
        for (const auto& [box, checked] : checks) all << QString::number(box && checked);
        return all;
    }
    void restore() const {
        for (const auto& [box, text] : texts)
            if (box && box->text() != text) box->setText(text);
        for (const auto& [list, index] : entries)
            if (list) list->setCurrentIndex(index);
        for (const auto& [box, checked] : checks) {
            if (!box || box->isChecked() == checked) continue;
            const bool exclusive = box->autoExclusive();
            box->setAutoExclusive(false);
            box->setChecked(checked);
            box->setAutoExclusive(exclusive);
        }
    }
};

// The buttons that act on the result shown: every button of the window but those that
// make a result (its query or run), clear the window or close it.
std::vector<QPointer<QPushButton>> actingButtons(common::ChildWindow* w) {
    std::vector<QPointer<QPushButton>> acting;
    QPushButton* run = frametest::resultButton(w);
    for (QPushButton* b : w->standardButtons())
        if (b != run && b != w->cmdConsultar && b != w->cmdLimpar && b != w->cmdFim)
            acting.emplace_back(b);
    for (const char* name : {"cmdCalcular"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name)); b && b != run)
            acting.emplace_back(b);
    return acting;
}

}  // namespace

// Every window of the registry with a result: each control its query reads, changed by
// the user after the result is shown (a character typed into a box, the arrow in a list,
// a click on a tick box or option), either queries again (the option of a currency or a
// layout) or takes the result away, a query refused by a check (which says why) too: no result of
// other fields stays on screen, and "Imprimir", "Gera Arq." and every button that acts on the rows
// shown (the price table's creation, the readjustment, the deletion) are off until the fields are
// queried.
TEST_F(PrintoutAfterQuery, AControlChangedAfterAResultQueriesAgainOrTakesTheResultAway) {
    QStringList wrong;
    int windows = 0;
    int dropped = 0;
    int queried = 0;
    int refused = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> w = openFromMenu(form);
        if (!w) continue;
        if (!qobject_cast<common::RecordWindow*>(w.data()) && w->grdconsulta && w->cmdImprimir) {
            frametest::giveAResult(w);
            if (w && w->cmdImprimir->isEnabled()) {
                ++windows;
                const ControlState asQueried(w);
                for (const QPointer<QWidget>& control : queryControls(w)) {
                    if (!w || !control) break;
                    if (!w->cmdImprimir->isEnabled()) {
                        asQueried.restore();
                        if (QPushButton* run = frametest::resultButton(w); run && run->isEnabled())
                            testsupport::click(run);
                        if (!w->cmdImprimir->isEnabled()) frametest::giveAResult(w);
                        if (!w || !w->cmdImprimir->isEnabled()) break;
                    }
                    if (!control->isVisible() || !control->isEnabled()) continue;
                    const QString name = form + u' ' + control->objectName();
                    const auto state = [&control]() -> QString {
                        if (auto* box = qobject_cast<QLineEdit*>(control.data()))
                            return box->text();
                        if (auto* list = qobject_cast<QComboBox*>(control.data()))
                            return QString::number(list->currentIndex());
                        if (auto* box = qobject_cast<QAbstractButton*>(control.data()))
                            return box->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
                        return {};
                    };
                    const QString was = state();
                    const size_t told = dialogs->messages().size();
                    HideCounter hides(w->grdconsulta);
                    if (auto* box = qobject_cast<QLineEdit*>(control.data())) {
                        QTest::mouseClick(box, Qt::LeftButton);
                        QTest::keyClick(box, Qt::Key_End);
                        QTest::keyClick(box, Qt::Key_Backspace);
                        QTest::keyClick(box, Qt::Key_7);
                        QTest::keyClick(box, Qt::Key_7);
                    } else if (auto* list = qobject_cast<QComboBox*>(control.data())) {
                        list->setFocus();
                        const bool last = list->currentIndex() + 1 >= list->count();
                        QTest::keyClick(list, last ? Qt::Key_Up : Qt::Key_Down);
                    } else if (auto* option = qobject_cast<QAbstractButton*>(control.data())) {
                        testsupport::click(option);
                    }
                    QCoreApplication::processEvents();
                    if (!w) break;
                    // A click on the option already chosen changes nothing.
                    if (control && state() == was) continue;
                    if (w->cmdImprimir->isEnabled() && w->grdconsulta->isVisible()) {
                        // Shown still: it must be the result queried again.
                        if (hides.hidden > 0)
                            ++queried;
                        else
                            wrong << name + QStringLiteral(": the result of other fields stays");
                        continue;
                    }
                    // A query refused by a check that told why (the last currency unticked)
                    // takes the result away as well.
                    if (dialogs->messages().size() > told) ++refused;
                    ++dropped;
                    if (w->grdconsulta->isVisible())
                        wrong << name + QStringLiteral(": the grid stays");
                    for (const QPointer<QPushButton>& b : actingButtons(w))
                        if (b && b->isEnabled())
                            wrong << name + QStringLiteral(": ") + b->objectName() +
                                         QStringLiteral(" on");
                }
            }
        }
        if (w) {
            w->CloseForm();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_GE(windows, 30);
    EXPECT_GE(dropped, 200);
    EXPECT_GE(queried, 60);
    EXPECT_GE(refused, 1);  // the last currency unticked, at least
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

namespace {

// The window's grid shows "Sem movimento": its query found nothing.
bool noMovementShown(common::ChildWindow* w) {
    platform::Grid* grid = w->grdconsulta;
    if (!grid || !grid->isVisible()) return false;
    for (int r = 0; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c)
            if (grid->textMatrix(r, c).trimmed() == common::NoMovementText) return true;
    return false;
}

// What the user does for the window's query to find nothing, after what it needs for a
// result (a price table, a date): a type of budget none is stored of, or, where each type
// has some, every range begun at its end (a code no row has); then its query or run.
void giveAnEmptyResult(common::ChildWindow* w) {
    frametest::giveAResult(w);
    QPushButton* run = frametest::resultButton(w);
    if (!run) return;
    auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    for (int type = 0; types && type < types->count() && !noMovementShown(w); ++type) {
        testsupport::chooseEntry(types, type);
        if (run->isEnabled()) testsupport::click(run);
    }
    if (noMovementShown(w)) return;
    for (QLineEdit* end : w->findChildren<QLineEdit*>()) {
        const QString name = end->objectName();
        if (!name.endsWith(QStringLiteral("Final")) || end->text().isEmpty() ||
            end->text().count(u'Z') != end->text().size())
            continue;
        auto* start = w->findChild<QLineEdit*>(name.chopped(5) + QStringLiteral("Inicial"));
        if (start && start->isVisible() && start->isEnabled())
            testsupport::typeInto(start, end->text());
    }
    if (run->isEnabled()) testsupport::click(run);
}

// The ways the user changes a control: a text box typed into or picked into (F2); a list's
// entry by an arrow or by a click in its open list; a tick box or option clicked, or Space
// on it.
enum class Change { Typed, Picked, Arrow, ListClick, Click, Space };

const char* nameOf(Change way) {
    switch (way) {
        case Change::Typed:
            return "typed";
        case Change::Picked:
            return "picked with F2";
        case Change::Arrow:
            return "an arrow";
        case Change::ListClick:
            return "a click in its open list";
        case Change::Click:
            return "a click";
        case Change::Space:
            return "Space";
    }
    return "";
}

std::vector<Change> waysOf(const QWidget* control) {
    if (qobject_cast<const QLineEdit*>(control)) return {Change::Typed, Change::Picked};
    if (qobject_cast<const QComboBox*>(control)) return {Change::Arrow, Change::ListClick};
    return {Change::Click, Change::Space};
}

void change(QWidget* control, Change way) {
    if (auto* box = qobject_cast<QLineEdit*>(control)) {
        QTest::mouseClick(box, Qt::LeftButton);
        if (way == Change::Picked) {
            QTest::keyClick(box, Qt::Key_F2);
            return;
        }
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_7);
        QTest::keyClick(box, Qt::Key_7);
        return;
    }
    if (auto* list = qobject_cast<QComboBox*>(control)) {
        list->setFocus();
        const int next = list->currentIndex() + 1 < list->count() ? list->currentIndex() + 1 : 0;
        if (way == Change::Arrow) {
            QTest::keyClick(list, next > list->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
            return;
        }
        list->showPopup();
        QAbstractItemView* entries = list->view();
        const QModelIndex entry = entries->model()->index(next, list->modelColumn());
        entries->scrollTo(entry);
        QTest::mouseClick(entries->viewport(), Qt::LeftButton, {},
                          entries->visualRect(entry).center());
        return;
    }
    if (way == Change::Space) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Space);
        return;
    }
    if (auto* box = qobject_cast<QAbstractButton*>(control)) testsupport::click(box);
}

}  // namespace

// Every window of the registry whose query can find nothing on the demo's data ("Sem
// movimento": a type of budget none is stored of, every range begun at its end): each
// control its query reads, changed by the user every way he can (typed, picked with F2,
// an arrow or a click in a list, a click or Space on a tick box or option), either queries
// again or takes the "Sem movimento" line away with the grid: no line of other controls
// stays on screen, the price indices' and the price table's with the type changed to one
// that has budgets among them.
TEST_F(PrintoutAfterQuery, AControlChangedAfterAnEmptyResultQueriesAgainOrTakesItsLineAway) {
    // Every look-up picks something: a code, an item, an application, a date.
    common::pickers().pickList = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("1"));
    };
    common::pickers().applicationList = [](QWidget*) {
        return std::optional<QString>(QStringLiteral("APL-2024-001"));
    };
    common::pickers().itemSearch = [](QWidget*, const std::vector<common::ItemSearchTick>&) {
        return std::optional<QString>(QStringLiteral("VENT-100"));
    };
    common::pickers().calendar = [](QWidget*, const QDate&) {
        return std::optional<QDate>(QDate(2024, 6, 3));
    };
    QStringList wrong;
    std::set<QString> windows;
    int changed = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> w = openFromMenu(form);
        if (!w) continue;
        if (!qobject_cast<common::RecordWindow*>(w.data()) && w->grdconsulta) {
            giveAnEmptyResult(w);
            if (w && noMovementShown(w)) {
                windows.insert(form);
                const ControlState asEmptied(w);
                for (const QPointer<QWidget>& control : queryControls(w)) {
                    for (const Change way : waysOf(control)) {
                        if (!w || !control) break;
                        if (!noMovementShown(w)) {
                            asEmptied.restore();
                            if (QPushButton* run = frametest::resultButton(w);
                                run && run->isEnabled())
                                testsupport::click(run);
                            if (w && !noMovementShown(w)) giveAnEmptyResult(w);
                            if (!w || !noMovementShown(w)) break;
                        }
                        if (!control || !control->isVisible() || !control->isEnabled()) break;
                        const QString name = form + u' ' + control->objectName() + u' ' +
                                             QString::fromLatin1(nameOf(way));
                        const ControlState was(w);
                        HideCounter hides(w->grdconsulta);
                        change(control, way);
                        QCoreApplication::processEvents();
                        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                        if (!w) break;
                        // Nothing changed (a pick of what the box held, a click on the option
                        // already chosen).
                        if (was.same(w)) continue;
                        ++changed;
                        if (w->grdconsulta->isVisible() && hides.hidden == 0)
                            wrong << name + QStringLiteral(": the grid of other fields stays");
                    }
                }
            }
        }
        if (w) {
            w->CloseForm();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    EXPECT_TRUE(windows.count(QStringLiteral("frmConQvOrcFV")));
    EXPECT_TRUE(windows.count(QStringLiteral("frmMovQvTabPM")));
    EXPECT_GE(windows.size(), 20u);
    EXPECT_GE(changed, 400);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}
