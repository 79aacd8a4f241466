// While the program waits on the database, every window shows that it waits: the
// hourglass and "Processando. Aguarde..." in its hint line are on the screen when a
// statement leaves, since a server that stopped answering keeps the window from
// painting anything more until the statement's time-out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <memory>

#include "all_windows.h"
#include "common/kit/busy.h"
#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

// What each hint line of the program last put on the screen, kept on the line itself.
class PaintedHints : public QObject {
  public:
    // Watches the hint lines that have appeared since the last call.
    void watchNewLines() {
        for (QLabel* line : lines()) {
            if (line->property(Watched).toBool()) continue;
            line->setProperty(Watched, true);
            line->installEventFilter(this);
        }
    }
    // Whether a hint line on the screen shows `text` as it was last painted.
    bool shown(const QString& text) const {
        for (QLabel* line : lines())
            if (line->isVisible() && line->property(Painted).toString() == text) return true;
        return false;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            if (auto* line = qobject_cast<QLabel*>(watched))
                line->setProperty(Painted, line->text());
        return false;
    }

  private:
    static constexpr const char* Watched = "waitingShownWatched";
    static constexpr const char* Painted = "waitingShownPainted";
    static QList<QLabel*> lines() {
        QList<QLabel*> out;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* line = qobject_cast<QLabel*>(w);
                line && line->objectName() == QStringLiteral("lblComentário"))
                out << line;
        return out;
    }
};

class WaitingShown : public frametest::DemoWindowsTest {
  protected:
    void TearDown() override {
        platform::testHooks::watchStatements(db(), {});
        DemoWindowsTest::TearDown();
    }
};

}  // namespace

// Over every window the menu opens: its opening, "&Consultar", the Enter of each key
// field that reads and a double-click on a row of each grid that reads. Each statement
// sent meanwhile finds the hourglass up and, once the window is on the screen, its hint
// line painted with the waiting text.
TEST_F(WaitingShown, EveryWindowShowsTheHourglassAndTheWaitingHintBeforeItsStatementsLeave) {
    // On a screen the windows fit in: a line outside it is never painted.
    main->showMaximized();
    dialogs->acceptAllMessages();
    cancelEveryLookUp();

    PaintedHints hints;
    QString gesture;            // what the user is doing; empty between gestures
    bool hintExpected = false;  // the window is on the screen
    int checked = 0;
    QSet<QString> wrong;
    platform::testHooks::watchStatements(db(), [&](const QString& statement) {
        if (gesture.isEmpty() || QThread::currentThread() != qApp->thread()) return;
        ++checked;
        const QCursor* cursor = QApplication::overrideCursor();
        if (!cursor || cursor->shape() != Qt::WaitCursor)
            wrong << gesture + QStringLiteral(": no hourglass for ") + statement.left(60);
        if (hintExpected && !hints.shown(common::BusyHint))
            wrong << gesture + QStringLiteral(": no waiting hint for ") + statement.left(60);
    });
    const auto drive = [&](const QString& what, bool onScreen, const std::function<void()>& act) {
        gesture = what;
        hintExpected = onScreen;
        act();
        // What the gesture posted runs, and the screen is painted as it is left.
        QCoreApplication::processEvents();
        gesture.clear();
        hints.watchNewLines();
        dialogs->clear();
    };

    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        main->Activate();
        drive(form + QStringLiteral(" opening"), false,
              [&] { frametest::openFunctionOf(*main, form); });
        QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(window) << form.toStdString();
        ++windows;
        QCoreApplication::processEvents();
        hints.watchNewLines();
        if (window->cmdConsultar && window->cmdConsultar->isVisible() &&
            window->cmdConsultar->isEnabled())
            drive(form + QStringLiteral(" Consultar"), true,
                  [&] { testsupport::click(window->cmdConsultar); });
        for (const common::ReadingHandler& h : common::testHooks::readingHandlers(*window)) {
            if (!window || !h.control || !h.control->isVisible() || !h.control->isEnabled())
                continue;
            auto* grid = qobject_cast<platform::Grid*>(h.control);
            if (grid) {
                if (grid->rows() <= grid->fixedRows()) continue;
                const QModelIndex cell = grid->model()->index(grid->fixedRows(), 0);
                grid->scrollTo(cell);
                drive(form + u' ' + grid->objectName() + QStringLiteral(" double-click"), true,
                      [&] {
                          QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {},
                                             grid->visualRect(cell).center());
                      });
            } else {
                drive(form + u' ' + h.control->objectName() + QStringLiteral(" Enter"), true,
                      [&] { testsupport::enterOn(h.control); });
            }
        }
        closeAllWindows();
    }
    EXPECT_GT(windows, 10);
    EXPECT_GT(checked, 100);
    QStringList told(wrong.begin(), wrong.end());
    told.sort();
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
}
