// What reads the database when the user acts on a window other than by its buttons and
// F2 lists (a key's Enter, a double-click on a row, a line opened below another),
// and what a window writes of a folder a link leads to, over every registered window
// on the demo company's data.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMetaMethod>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "all_windows.h"
#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/field_options.h"
#include "common/kit/test_hooks.h"
#include "common/kit/window_registry.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "standing_losses.h"
#include "support/standing_withdrawals.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

class ReadingGestures : public frametest::DemoWindowsTest {
  protected:
    void TearDown() override {
        platform::testHooks::traceStatements(db(), false);
        DemoWindowsTest::TearDown();
    }

    common::ChildWindow* openForm(const QString& form) {
        frametest::openFunctionOf(*main, form);
        return qobject_cast<common::ChildWindow*>(main->openWindow(form));
    }
};

// A double-click on a row of a grid, where a user's mouse would land.
void doubleClickRow(platform::Grid* grid, int row) {
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->scrollTo(cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
}

// Whether anything listens to a control's signal: the window's handlers connected
// to it, declared or not.
struct SignalListeners : QObject {
    static bool any(const QObject* sender, const QMetaMethod& signal) {
        return (sender->*(&SignalListeners::isSignalConnected))(signal);
    }
};
bool connected(const QObject* sender, const QMetaMethod& signal) {
    return SignalListeners::any(sender, signal);
}

QString wayName(common::ReadingWay way) {
    switch (way) {
        case common::ReadingWay::KeyEntry:
            return QStringLiteral("Enter");
        case common::ReadingWay::RowDoubleClick:
            return QStringLiteral("double-click");
        case common::ReadingWay::LineExpansion:
            return QStringLiteral("expansion");
    }
    return {};
}

}  // namespace

// Every window the menu opens, already open when the user is made inactive, taken off
// the company or loses the window's function at another workstation, is stopped at
// each way it reads other than its buttons: the Enter of each key field (the keys of a
// record the browse grid showed), a double-click on a row of a grid, a line opened
// below another. Each is refused with one message and reads nothing but the user's
// standing; given back, the window reads again. A grid whose double-click or a timer
// whose tick the window connected without declaring it as a read fails the test: its
// read would go unasked and undriven.
TEST_F(ReadingGestures, EveryReadingGestureIsRefusedOnceTheStandingOrRightIsWithdrawn) {
    main->show();
    dialogs->acceptAllMessages();
    cancelEveryLookUp();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    const QMetaMethod doubleClicked = QMetaMethod::fromSignal(&platform::Grid::mouseDoubleClicked);
    const QMetaMethod ticked = QMetaMethod::fromSignal(&QTimer::timeout);

    QStringList wrong;
    int refused = 0;
    std::set<common::ReadingWay> waysDriven;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        main->Activate();
        QPointer<common::ChildWindow> window = openForm(form);
        ASSERT_TRUE(window);
        const std::vector<common::ReadingHandler> handlers =
            common::testHooks::readingHandlers(*window);

        // What reads and was not declared so: a grid's double-click, a timer's tick.
        const auto declared = [&](QWidget* control) {
            for (const common::ReadingHandler& h : handlers)
                if (h.control == control) return true;
            return false;
        };
        for (platform::Grid* grid : window->findChildren<platform::Grid*>()) {
            // The value grid's double-click opens its cell's editor: it reads nothing.
            if (qobject_cast<budget_tables::ValueGridView*>(grid)) continue;
            if (connected(grid, doubleClicked) && !declared(grid))
                wrong << form + QStringLiteral(": the double-click of ") + grid->objectName() +
                             QStringLiteral(" is no declared read");
        }
        for (QTimer* timer : window->findChildren<QTimer*>())
            if (connected(timer, ticked))
                wrong << form + QStringLiteral(": a timer ") + timer->objectName() +
                             QStringLiteral(" reads undeclared");
        if (handlers.empty()) {
            closeAllWindows();
            continue;
        }

        // While the user holds everything: a record's keys from the browse grid's first
        // row, and a row for every other grid to be double-clicked on.
        for (const common::ReadingHandler& h : handlers) {
            auto* grid = qobject_cast<platform::Grid*>(h.control);
            if (!grid || !window) continue;
            if (grid->rows() <= grid->fixedRows() && window->cmdConsultar &&
                window->cmdConsultar->isVisible() && window->cmdConsultar->isEnabled())
                testsupport::click(window->cmdConsultar);
            if (grid->objectName() == QLatin1String("grdconsulta") &&
                h.way == common::ReadingWay::RowDoubleClick && grid->rows() > grid->fixedRows())
                doubleClickRow(grid, grid->fixedRows());
        }
        dialogs->clear();
        if (!window) {
            wrong << form + QStringLiteral(": closed itself");
            closeAllWindows();
            continue;
        }

        for (const frametest::StandingLoss& loss :
             frametest::StandingLossesOf(registered.functionCode)) {
            SCOPED_TRACE(loss.what);
            if (loss.standing == common::Standing::RightWithdrawn)
                frametest::GrantEveryFunctionBut(*admin, user, registered.functionCode);
            else
                admin->execute(loss.withdraw, {user});
            const QString message = common::ActionRefusal(loss.standing);
            // What reading the standing sends; nothing else may go.
            platform::testHooks::traceStatements(db(), true);
            common::WriterStandingNow(db(), common::ctx().companyCode, user,
                                      window->writeRight().value_or(0));
            const QStringList standingReads = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);

            for (const common::ReadingHandler& h : handlers) {
                if (!window || !h.control) continue;
                const QString name = form + u' ' + h.control->objectName() + u' ' + wayName(h.way) +
                                     QStringLiteral(" (") + QString::fromLatin1(loss.what) + u')';
                auto* grid = qobject_cast<platform::Grid*>(h.control);
                if (grid && grid->rows() <= grid->fixedRows()) {
                    // No row to be had on the demo's data without the window's own
                    // parameters: one is put there, since the refusal comes before the
                    // row is looked at.
                    grid->setRows(grid->fixedRows() + 1);
                    grid->setTextMatrix(grid->fixedRows(), 0, QStringLiteral("VENT-100"));
                }
                // The gesture, what it told and what it read besides the standing.
                const auto act = [&](const std::function<void()>& gesture) {
                    dialogs->clear();
                    platform::testHooks::traceStatements(db(), true);
                    gesture();
                    QStringList sent = platform::testHooks::statementTrace(db());
                    platform::testHooks::traceStatements(db(), false);
                    main->Activate();
                    for (const QString& s : standingReads) sent.removeAll(s);
                    return std::pair{dialogs->messageTexts(), sent};
                };
                if (!grid && window->cmdFim) {
                    // The key entered from another control: what its entry reads (the
                    // browse grid of its records) is refused too, told once.
                    window->cmdFim->setFocus();
                    const auto [told, sent] = act([&] { h.control->setFocus(); });
                    // Told once, of the standing lost (a window that starts again at its
                    // first key says so as its opening would).
                    if (told.size() > 1 ||
                        (told.size() == 1 &&
                         common::StandingOfRefusal(told.front()) != loss.standing) ||
                        !sent.isEmpty())
                        wrong << name + QStringLiteral(" entry: told ") + told.join(u'/') +
                                     QStringLiteral(", read ") + sent.join(QStringLiteral(" | "));
                    if (!window || !h.control) continue;
                }
                const auto [told, sent] = act([&] {
                    if (grid) {
                        doubleClickRow(grid, grid->fixedRows());
                    } else {
                        h.control->setFocus();
                        QTest::keyClick(h.control, Qt::Key_Return);
                    }
                });
                if (told != QStringList{message} || !sent.isEmpty())
                    wrong << name + QStringLiteral(": told ") + told.join(u'/') +
                                 QStringLiteral(", read ") + sent.join(QStringLiteral(" | "));
                waysDriven.insert(h.way);
                ++refused;
            }
            if (loss.standing == common::Standing::RightWithdrawn)
                admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
            else
                admin->execute(loss.giveBack, {user});
            dialogs->clear();
            main->Activate();
        }
        // Given back, a key's Enter reads again and tells nothing of the standing.
        for (const common::ReadingHandler& h : handlers) {
            if (!window || h.way != common::ReadingWay::KeyEntry || !h.control) continue;
            dialogs->clear();
            platform::testHooks::traceStatements(db(), true);
            h.control->setFocus();
            QTest::keyClick(h.control, Qt::Key_Return);
            const QStringList sent = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);
            for (const QString& told : dialogs->messageTexts())
                if (common::StandingOfRefusal(told) != common::Standing::Held)
                    wrong << form + QStringLiteral(" given back: told ") + told;
            if (sent.isEmpty()) wrong << form + QStringLiteral(" given back: nothing read");
            break;
        }
        closeAllWindows();
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_EQ(waysDriven.size(), 3);
    EXPECT_GE(refused, 60);
}

namespace {

// The controls of a window a user reaches: its fields and lists, its buttons and its
// grids, in the window itself (not a dialog it owns), shown and enabled.
template <class W>
std::vector<QPointer<W>> reachable(QWidget* window) {
    std::vector<QPointer<W>> out;
    for (W* w : window->findChildren<W*>())
        if (w->window() == window->window() && w->isVisibleTo(window) && w->isEnabled())
            out.emplace_back(w);
    return out;
}

// What a gesture left for later, run as the program's loop would: the calls it queued,
// the methods it invoked and the timers it started (and what those leave in turn).
void runLaterWork() {
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(2);
    }
}

// The control the focus leaves for `to` when the user presses Tab: the one before it.
QWidget* tabbedFrom(QWidget* to) {
    for (QWidget* w = to->previousInFocusChain(); w && w != to; w = w->previousInFocusChain())
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            w->window() == to->window())
            return w;
    return nullptr;
}

}  // namespace

// A user made inactive, taken off the company or (for a window with a function code)
// deprived of the window's function at another workstation, while his windows stay
// open: every gesture of his in every window (a field reached with Tab, its Enter, F2
// and F3, a click in it, a click on each button or box and Enter on a box, a
// double-click on each grid), with the work it leaves for later (a call it queues, a
// timer it starts), reads nothing before his standing and asks it once. A gesture that
// reaches the database reads the standing alone, is told once why it stops and opens
// nothing (no file dialog either); one that does not tells nothing.
TEST_F(ReadingGestures, EveryGestureOfAWithdrawnUserReadsHisStandingFirst) {
    main->show();
    dialogs->acceptAllMessages();
    cancelEveryLookUp();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = common::padTo(common::ctx().userMatricula, 15);
    // A dialog a gesture opens is shut at once (as cancelled): a refused one never shows.
    QStringList shown;
    QTimer shutter;
    QObject::connect(&shutter, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown << modal->objectName() + u'/' + modal->windowTitle();
            modal->close();
        }
    });
    shutter.start(0);

    QStringList wrong;
    int refused = 0;
    int gestures = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
        main->Activate();
        QPointer<common::ChildWindow> window = openForm(form);
        ASSERT_TRUE(window);
        // While the user holds everything, the browse grid shows its records.
        if (window->cmdConsultar && window->cmdConsultar->isVisible() &&
            window->cmdConsultar->isEnabled())
            testsupport::click(window->cmdConsultar);
        // An item and revision that the demo holds, in every field that takes them, and the
        // first budget type: the checks of such fields read.
        for (const QPointer<QWidget>& field : reachable<QWidget>(window)) {
            const QString name = field->objectName();
            if (auto* box = qobject_cast<QLineEdit*>(field.data())) {
                if (name.startsWith(QStringLiteral("txtCódigoItem")))
                    box->setText(QStringLiteral("VENT-100"));
                else if (name.startsWith(QStringLiteral("txtRevisão")))
                    box->setText(QStringLiteral("02"));
            } else if (auto* list = qobject_cast<QComboBox*>(field.data())) {
                if (name.startsWith(QStringLiteral("txtTipoOrc")) && list->count() > 1)
                    list->setCurrentIndex(1);
            }
        }
        dialogs->clear();
        shown.clear();
        const qsizetype windowsBefore = main->mdiArea()->subWindowList().size();

        for (const frametest::StandingLoss& loss :
             frametest::StandingLossesOf(registered.functionCode)) {
            SCOPED_TRACE(loss.what);
            if (!window) break;
            if (loss.standing == common::Standing::RightWithdrawn)
                frametest::GrantEveryFunctionBut(*admin, user, registered.functionCode);
            else
                admin->execute(loss.withdraw, {user});
            platform::testHooks::traceStatements(db(), true);
            common::WriterStandingNow(db(), common::ctx().companyCode, user,
                                      window->writeRight().value_or(0));
            const QStringList standingReads = platform::testHooks::statementTrace(db());
            platform::testHooks::traceStatements(db(), false);

            // One gesture, with the work it left for later (a call it queued, a timer it
            // started), run as the program's loop runs it: what it read besides the
            // standing, how often it asked the standing, what it told, what it opened.
            const auto gesture = [&](const QString& name, const std::function<void()>& act) {
                dialogs->clear();
                shown.clear();
                platform::testHooks::traceStatements(db(), true);
                act();
                runLaterWork();
                QStringList sent = platform::testHooks::statementTrace(db());
                platform::testHooks::traceStatements(db(), false);
                const bool asked = !sent.isEmpty();
                const qsizetype standingAsked = sent.count(standingReads.value(0));
                for (const QString& s : standingReads) sent.removeAll(s);
                const QStringList told = dialogs->messageTexts();
                const QString what = form + u' ' + name + QStringLiteral(" (") +
                                     QString::fromLatin1(loss.what) + u')';
                ++gestures;
                // Refused, it is told once why; a gesture that reaches nothing may say what
                // is wrong with what was typed.
                if (!sent.isEmpty() ||
                    (asked && (told.size() != 1 ||
                               common::StandingOfRefusal(told.front()) != loss.standing)))
                    wrong << what + QStringLiteral(": told ") + told.join(u'/') +
                                 QStringLiteral(", read ") + sent.join(QStringLiteral(" | "));
                if (standingAsked > 1)
                    wrong << what +
                                 QStringLiteral(": asked the standing %1 times").arg(standingAsked);
                if (!shown.isEmpty())
                    wrong << what + QStringLiteral(": opened ") + shown.join(u',');
                if (!dialogs->fileRequests().empty())
                    wrong << what + QStringLiteral(": opened the file dialog ") +
                                 dialogs->fileRequests().front().title;
                if (main->mdiArea()->subWindowList().size() > windowsBefore)
                    wrong << what + QStringLiteral(": opened a window");
                if (asked) {
                    ++refused;
                    main->Activate();
                }
            };

            for (const QPointer<QWidget>& field : reachable<QWidget>(window)) {
                if (!window || !field) continue;
                if (!qobject_cast<QLineEdit*>(field) && !qobject_cast<QComboBox*>(field)) continue;
                // A combo box's own text box is the combo box's.
                if (qobject_cast<QComboBox*>(field->parentWidget())) continue;
                const QString name = field->objectName();
                if (QWidget* before = tabbedFrom(field)) {
                    before->setFocus();
                    gesture(name + QStringLiteral(" Tab"),
                            [&] { QTest::keyClick(before, Qt::Key_Tab); });
                }
                for (const auto& [key, keyName] :
                     {std::pair{Qt::Key_Return, "Enter"}, std::pair{Qt::Key_F2, "F2"},
                      std::pair{Qt::Key_F3, "F3"}}) {
                    if (!window || !field) break;
                    field->setFocus();
                    gesture(name + u' ' + QString::fromLatin1(keyName),
                            [&] { QTest::keyClick(field, key); });
                }
                // A click in a text box (which may leave its work for later: an
                // attachment's dialog).
                if (auto* box = qobject_cast<QLineEdit*>(field.data()); box && window) {
                    if (QWidget* before = tabbedFrom(box)) before->setFocus();
                    gesture(name + QStringLiteral(" click"),
                            [&] { QTest::mouseClick(box, Qt::LeftButton); });
                }
            }
            for (const QPointer<QAbstractButton>& button : reachable<QAbstractButton>(window)) {
                if (!window || !button) continue;
                // "Fim" closes the window: nothing of the user's is read.
                if (button == window->cmdFim) continue;
                gesture(button->objectName() + QStringLiteral(" click"), [&] {
                    if (qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button))
                        testsupport::tick(button);
                    else
                        QTest::mouseClick(button, Qt::LeftButton);
                });
                // Enter on a box asks as its click does.
                if (auto* box = qobject_cast<QCheckBox*>(button.data()); box && window) {
                    box->setFocus();
                    gesture(button->objectName() + QStringLiteral(" Enter"),
                            [&] { QTest::keyClick(box, Qt::Key_Return); });
                }
            }
            for (const QPointer<platform::Grid>& grid : reachable<platform::Grid>(window)) {
                if (!window || !grid) continue;
                if (grid->rows() <= grid->fixedRows()) {
                    // A row where the demo's data gives none: the refusal comes before the
                    // row is looked at.
                    grid->setRows(grid->fixedRows() + 1);
                    grid->setTextMatrix(grid->fixedRows(), 0, QStringLiteral("VENT-100"));
                }
                gesture(grid->objectName() + QStringLiteral(" double-click"),
                        [&] { doubleClickRow(grid, grid->fixedRows()); });
            }
            if (loss.standing == common::Standing::RightWithdrawn)
                admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV"));
            else
                admin->execute(loss.giveBack, {user});
            dialogs->clear();
            main->Activate();
        }
        if (!window) wrong << form + QStringLiteral(": closed by a gesture");
        closeAllWindows();
    }
    shutter.stop();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    // Each window's reading gestures, three ways, on the demo's data.
    EXPECT_GE(refused, 900) << gestures << " gestures";
}

// A default folder typed as a plain name that is a link to a folder whose own name
// holds a direction override is refused in every window that keeps one: the box
// names the folder and why, keeps what was typed, and neither "Incluir" nor "Alterar"
// writes it. The folder named plainly is written.
TEST_F(ReadingGestures, AFolderLinkedToARefusedNameIsNeverWritten) {
    QTemporaryDir base;
    const QString spoof =
        base.filePath(QStringLiteral("pasta") + QChar(0x202E) + QStringLiteral("fdp"));
    const QString plain = base.filePath(QStringLiteral("plana"));
    ASSERT_TRUE(QDir().mkpath(spoof));
    ASSERT_TRUE(QDir().mkpath(plain));
    const QString linked = base.filePath(QStringLiteral("anexos"));
    ASSERT_TRUE(QFile::link(spoof, linked));
    const QString below = linked + QStringLiteral("/../anexos");
    struct Box {
        const char* form;
        const char* box;
        const char* table;
    };
    const Box boxes[] = {
        {"frmTabQVImp", "txtLocalAnexos", "PARAMQVIMP"},
        {"frmTabQVImpEmail", "txtLocalEmails", "PARAMQVIMPEMAIL"},
        {"frmTabQVImpEmail", "txtLocalAnexos", "PARAMQVIMPEMAIL"},
    };
    const auto rowsOf = [&](const char* table) {
        const platform::RowSet rows =
            db().read(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table));
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            for (int c = 0; c < rows.columnCount(); ++c) out << rows.value(r, c).toString();
        return out;
    };
    main->show();
    for (const Box& b : boxes) {
        for (const bool stored : {true, false}) {
            SCOPED_TRACE(std::string(b.form) + " " + b.box + (stored ? " stored" : " none"));
            if (!stored)
                db().execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(b.table));
            common::ChildWindow* window = openForm(QString::fromLatin1(b.form));
            ASSERT_NE(window, nullptr);
            auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(b.box));
            ASSERT_NE(box, nullptr);
            // The other folder of the window, named plainly.
            const auto otherPlain = [&] {
                for (QLineEdit* other : window->findChildren<QLineEdit*>())
                    if (other != box && other->objectName().startsWith(QStringLiteral("txtLocal")))
                        testsupport::typeInto(other, plain);
            };
            otherPlain();
            const QStringList before = rowsOf(b.table);
            for (const QString& typed : {linked, below}) {
                SCOPED_TRACE(typed.toStdString());
                dialogs->clear();
                dialogs->acceptAllMessages();
                testsupport::typeInto(box, typed);
                QTest::keyClick(box, Qt::Key_Return);
                // Whichever write the window offers now.
                int writes = 0;
                for (const char* name : {"cmdIncluir", "cmdAlterar"}) {
                    auto* button = window->findChild<QPushButton*>(QString::fromLatin1(name));
                    if (!button || !button->isVisible() || !button->isEnabled()) continue;
                    QTest::mouseClick(button, Qt::LeftButton);
                    ++writes;
                }
                EXPECT_EQ(writes, 1);
                dialogs->acceptAllMessages(false);
                const QStringList told = dialogs->messageTexts();
                ASSERT_FALSE(told.isEmpty());
                for (const QString& t : told) {
                    EXPECT_TRUE(t.startsWith(QStringLiteral("Diretorio inválido")))
                        << t.toStdString();
                    EXPECT_TRUE(t.split(u'\n').contains(typed)) << t.toStdString();
                }
                EXPECT_EQ(box->text(), typed);
                EXPECT_EQ(rowsOf(b.table), before);
            }
            // Named plainly after "Limpar", it is written.
            testsupport::click(window->cmdLimpar);
            otherPlain();
            testsupport::typeInto(box, plain);
            QTest::keyClick(box, Qt::Key_Return);
            QPushButton* write = window->cmdAlterar && window->cmdAlterar->isEnabled()
                                     ? window->cmdAlterar
                                     : window->cmdIncluir;
            ASSERT_NE(write, nullptr);
            ASSERT_TRUE(write->isEnabled());
            dialogs->clear();
            QTest::mouseClick(write, Qt::LeftButton);
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'/').toStdString();
            EXPECT_TRUE(rowsOf(b.table).join(u'|').contains(plain));
            closeAllWindows();
        }
    }
}
