// Every window whose printout lays its result out with what its query or run was asked:
// "Imprimir" prints what that query showed; a field typed over afterwards takes the
// result away, so that nothing prints, exports or acts on rows the fields no longer
// name; on the demo company's data.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <optional>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/record_window.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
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
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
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
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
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
