// Whatever a window opens (a pick list, the item search, the calendar, the print dialog,
// the export window and its file dialog, a copy dialog, the detail of a row, the list of
// a calculation's occurrences, "Sobre"), closed by each of its ways out ("Fim" or its
// cancelling button, its Alt letter, Esc where it has one, the X of its frame): the window
// that opened it is in front again in the main window, which is active, and the keys are
// on the control that opened it, as X gives them without a window manager (the test
// platform, which hands a closing window's activation to no window).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/export_window.h"
#include "common/kit/field_options.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/qt_dialogs.h"
#include "support/exporting.h"
#include "support/window_driver.h"
#include "ways_out.h"

namespace {

using frametest::leave;
using frametest::nameOf;
using frametest::Way;

// How long a window left by a gesture has to go. A button pressed by its Alt letter is
// released and clicked a moment later (100 ms in Qt), which the sanitized build under
// load can stretch past half a second; the wait ends as soon as the window is gone.
constexpr int closingMs = 5000;

// The next modal window the program shows, once it is in front, left the `way` given.
// `shown` names it; `left` tells whether the way closed it (false when it has not that
// way out: it is then closed unseen).
// The watch ends when `watching` goes false (the gesture opened nothing modal).
struct ModalLeft {
    QString shown;
    bool hasTheWay = false;
    bool closed = false;
    std::shared_ptr<bool> watching = std::make_shared<bool>(true);
};
void leaveTheNextModal(Way way, ModalLeft* result, int turns = 400) {
    QTimer::singleShot(0, qApp, [way, result, turns, watching = result->watching] {
        if (!*watching) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (turns > 0) leaveTheNextModal(way, result, turns - 1);
            return;
        }
        const QPointer<QWidget> shown(modal);
        result->shown = nameOf(modal);
        if (!QTest::qWaitFor([&] { return !shown || QApplication::activeWindow() == shown; })) {
            if (shown) shown->close();
            return;
        }
        if (!shown) return;
        result->hasTheWay = leave(shown, way);
        // A button pressed by its Alt letter in a dialog of Qt's is clicked a moment later.
        if (result->hasTheWay)
            (void)QTest::qWaitFor([&] { return !shown || !shown->isVisible(); }, closingMs);
        result->closed = !shown || !shown->isVisible();
        if (shown && shown->isVisible()) {
            if (auto* dialog = qobject_cast<QDialog*>(shown.data()))
                dialog->reject();
            else
                shown->close();
        }
    });
}

// The print and file dialogs are Qt's own, shown as the program shows them; its message
// boxes are answered as the test says.
class RealPrintAndFileDialogs : public platform::DialogSeam {
  public:
    explicit RealPrintAndFileDialogs(platform::DialogSeam& answers) : answers_(answers) {
        platform::setDialogSeam(this);
    }
    ~RealPrintAndFileDialogs() override { platform::setDialogSeam(&answers_); }
    RealPrintAndFileDialogs(const RealPrintAndFileDialogs&) = delete;
    RealPrintAndFileDialogs& operator=(const RealPrintAndFileDialogs&) = delete;

    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        return answers_.message(request);
    }
    std::optional<QString> openFile(const platform::FileRequest& request) override {
        return real_.openFile(request);
    }
    std::optional<QString> saveFile(const platform::FileRequest& request) override {
        return real_.saveFile(request);
    }
    bool printSetup(platform::PrintSetup& setup) override { return real_.printSetup(setup); }

  private:
    platform::DialogSeam& answers_;
    platform::QtDialogs real_;
};

// A way something is opened from a window: what it opens, the control the keys must be
// back on (the one whose gesture opens it, or the one the window names: the address
// book's list for its button), and the gesture.
struct Opener {
    QString what;
    QPointer<QWidget> control;
    std::function<void()> open;
};

class BackToTheOpener : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly(/*onScreen=*/true));
        // The program's own look-ups.
        common::resetPickers();
    }
    void TearDown() override {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        DemoWindowsTest::TearDown();
    }

    // What is wrong with where the keys are after `what` was left: the main window must be
    // active, the window holding `control` the one in front, and `control` have the keys.
    QString keysWrong(QWidget* control) const {
        QStringList wrong;
        if (!control) return QStringLiteral("the control that opened it is gone");
        if (QApplication::activeWindow() != main.get())
            wrong << QStringLiteral("the active window is ") + nameOf(QApplication::activeWindow());
        QMdiSubWindow* front = main->mdiArea()->activeSubWindow();
        if (!front || !front->isAncestorOf(control))
            wrong << QStringLiteral("the window in front is ") +
                         (front ? nameOf(front->widget()) : QStringLiteral("none"));
        QWidget* keys = QApplication::focusWidget();
        if (keys && qobject_cast<QComboBox*>(keys->parentWidget())) keys = keys->parentWidget();
        if (keys != control) wrong << QStringLiteral("the keys are on ") + nameOf(keys);
        return wrong.join(QStringLiteral(", "));
    }

    // The opener used, then the window or dialog it opened left by every way it has: each
    // time the keys must be back on the opener's control. Returns how many were left.
    int openAndLeave(const QString& form, const Opener& o, QStringList& wrong) {
        int left = 0;
        for (const Way way : {Way::End, Way::EndLetter, Way::Escape, Way::Cross}) {
            if (!o.control) break;
            // Where the user is before he opens it.
            o.control->window()->activateWindow();
            const qsizetype windows = main->mdiArea()->subWindowList().size();
            ModalLeft modal;
            leaveTheNextModal(way, &modal);
            o.open();
            QCoreApplication::processEvents();
            QString what = o.what;
            if (modal.shown.isEmpty()) {
                // Not a modal window: a window of the main window's area, opened in front.
                *modal.watching = false;
                QMdiSubWindow* front = main->mdiArea()->activeSubWindow();
                const bool opened = main->mdiArea()->subWindowList().size() > windows && front &&
                                    (!o.control || !front->isAncestorOf(o.control));
                // Nothing came (a field without a look-up, a box that told why).
                if (!opened) return left;
                const QPointer<QWidget> child(front->widget());
                what += u' ' + nameOf(child);
                if (!leave(child, way)) {
                    if (child) child->parentWidget()->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    QCoreApplication::processEvents();
                    continue;
                }
                (void)QTest::qWaitFor([&] { return !child || !child->isVisible(); }, closingMs);
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                if (child && child->isVisible()) {
                    wrong << QStringLiteral("%1 %2 by %3: not closed")
                                 .arg(form, what, QString::fromLatin1(nameOf(way)));
                    child->parentWidget()->close();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    continue;
                }
            } else {
                what += u' ' + modal.shown;
                if (!modal.hasTheWay) continue;
                if (!modal.closed) {
                    wrong << QStringLiteral("%1 %2 by %3: not closed")
                                 .arg(form, what, QString::fromLatin1(nameOf(way)));
                    continue;
                }
            }
            ++left;
            ++leftKinds[what.section(u' ', -1)];
            if (const QString said = keysWrong(o.control); !said.isEmpty())
                wrong << QStringLiteral("%1 %2 left by %3: %4")
                             .arg(form, what, QString::fromLatin1(nameOf(way)), said);
        }
        return left;
    }

    // How many of each kind of window or dialog were left, by its name.
    std::map<QString, int> leftKinds;
};

// The text boxes of a window the user can click into.
std::vector<QPointer<QLineEdit>> boxesOf(QWidget* window) {
    std::vector<QPointer<QLineEdit>> boxes;
    for (QLineEdit* b : window->findChildren<QLineEdit*>())
        if (b->window() == window->window() && window->isAncestorOf(b) && b->isVisible() &&
            b->isEnabled() && !b->isReadOnly() && !qobject_cast<QComboBox*>(b->parentWidget()) &&
            !qobject_cast<platform::Grid*>(b->parentWidget()) &&
            !(b->parentWidget() &&
              qobject_cast<platform::Grid*>(b->parentWidget()->parentWidget())))
            boxes.emplace_back(b);
    return boxes;
}

QPushButton* buttonOf(QWidget* window, const char* name) {
    auto* b = window->findChild<QPushButton*>(QString::fromUtf8(name));
    return b && b->isVisible() && b->isEnabled() ? b : nullptr;
}

}  // namespace

// Every window of the registry, another window opened before it, with its record or
// result shown: what each of its look-up keys (F2, F3, F4 in every box), its "Gera Arq."
// and "Imprimir", its copy and detail buttons, a row's detail and "Sobre" open, and the
// export window's file dialog, left every way each has.
TEST_F(BackToTheOpener, LeftEveryWayWhatAWindowOpenedGivesTheKeysBackToWhatOpenedIt) {
    RealPrintAndFileDialogs real(*dialogs);
    QStringList wrong;
    int left = 0;
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        // Another window opened first, which a closing must not bring to the front.
        const QString first = form == QLatin1String("frmMovQvTOrcItem")
                                  ? QStringLiteral("frmMovQvTOrcApl")
                                  : QStringLiteral("frmMovQvTOrcItem");
        ASSERT_NE(openFromMenu(first), nullptr);
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) {
            closeAllWindows();
            continue;
        }
        ++windows;
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        dialogs->clear();

        std::vector<Opener> openers;
        const struct {
            const char* button;
            const char* back;  // where the keys go back, when not to the button
        } buttons[] = {
            {"cmdGeraArq", nullptr},  {"cmdImprimir", nullptr}, {"cmdCopia", nullptr},
            {"cmdCopiarCC", nullptr}, {"cmdAutoMod", nullptr},  {"cmdPara", "txtPara"},
            {"cmdCC", "txtCC"},       {"cmdCCo", "txtCCo"},     {"cmdCalcular", nullptr}};
        // The permissions of a user whose menus follow them, one function's for its copy.
        if (form == QLatin1String("frmTabQVPer")) {
            testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtMatricula")),
                                  QStringLiteral("MARIA"));
            testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtFunção")),
                                  QStringLiteral("3"));
        }
        for (const auto& [name, back] : buttons)
            if (QPushButton* b = buttonOf(window, name)) {
                // The runs' button opens something only where it creates a price table.
                if (QByteArray(name) == "cmdCalcular" && form != QLatin1String("frmMovQvTabPM"))
                    continue;
                QWidget* control = back ? window->findChild<QWidget*>(QString::fromUtf8(back)) : b;
                openers.push_back(
                    {QString::fromUtf8(name), control, [b = QPointer<QPushButton>(b)] {
                         if (b && b->isEnabled()) QTest::mouseClick(b, Qt::LeftButton);
                     }});
            }
        // Its look-up keys, once the record is no longer needed (a key field's entry turns
        // the record's buttons off).
        for (const QPointer<QLineEdit>& box : boxesOf(window))
            for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4})
                openers.push_back(
                    {QStringLiteral("%1 %2").arg(box->objectName(), QKeySequence(key).toString()),
                     box.data(), [box, key] {
                         if (!box || !box->isEnabled()) return;
                         QTest::mouseClick(box, Qt::LeftButton);
                         QTest::keyClick(box, key);
                     }});
        if (form == QLatin1String("frmConQvOrcCM") || form == QLatin1String("frmConEMLGer"))
            openers.push_back({QStringLiteral("a row's detail"),
                               QPointer<QWidget>(window->grdconsulta), [w = window] {
                                   if (w) frametest::doubleClickARow(w);
                               }});
        if (QLineEdit* box = boxesOf(window).empty() ? nullptr : boxesOf(window).front().data())
            openers.push_back({QStringLiteral("Sobre"), box, [this, box] {
                                   QTest::mouseClick(box, Qt::LeftButton);
                                   main->menuItem(QStringLiteral("mnuAjudaSobre"))->trigger();
                               }});
        // The list of a run's occurrences: the fan's sheet with an operation of no batch.
        if (QPushButton* run = buttonOf(window, "cmdCalcular");
            run && form == QLatin1String("frmMovQvCoU"))
            openers.push_back({QStringLiteral("a run with occurrences"), run,
                               [this, run = QPointer<QPushButton>(run)] {
                                   const QString sheet = QStringLiteral(
                                       "FolhaOperOrc SET LoteProducao = %1 WHERE CodigoItem LIKE "
                                       "'VENT-100%' AND RevItem = '02' AND Operacao = '00010'");
                                   const QString batch =
                                       db().read(QStringLiteral("SELECT LoteProducao FROM ") +
                                                 sheet.section(QStringLiteral(" SET "), 0, 0) +
                                                 QStringLiteral(" WHERE ") +
                                                 sheet.section(QStringLiteral(" WHERE "), 1))
                                           .value(0, 0)
                                           .toString();
                                   db().execute(QStringLiteral("UPDATE ") + sheet.arg(0));
                                   if (run && run->isEnabled())
                                       QTest::mouseClick(run, Qt::LeftButton);
                                   db().execute(QStringLiteral("UPDATE ") + sheet.arg(batch));
                               }});
        for (const Opener& o : openers) {
            SCOPED_TRACE(o.what.toStdString());
            if (!window) break;
            left += openAndLeave(form, o, wrong);
            dialogs->clear();
        }
        // The file dialog of the export window, once.
        if (QPushButton* exporting = buttonOf(window, "cmdGeraArq");
            exporting && !leftKinds.count(QStringLiteral("QFileDialog"))) {
            common::frmTabExpGrid* exported = testsupport::openExport(exporting);
            QCoreApplication::processEvents();
            auto* file =
                exported ? exported->findChild<QLineEdit*>(QStringLiteral("txtArqLog")) : nullptr;
            EXPECT_NE(file, nullptr);
            if (file)
                left += openAndLeave(form,
                                     {QStringLiteral("the export's file name"), file,
                                      [file = QPointer<QLineEdit>(file)] {
                                          if (file) QTest::mouseDClick(file, Qt::LeftButton);
                                      }},
                                     wrong);
        }
        closeAllWindows();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(windows, 40);
    EXPECT_GE(left, 300);
    // Every kind was left.
    for (const char* kind :
         {"frmGridAll", "frmGridAplicação", "frmBuscaItem", "frmCalendar", "QPrintDialog",
          "QFileDialog", "frmTabExpGrid", "frmSobre", "frmConsTextoVarEm", "RunIssuesWindow",
          "frmConQvOrcCMD", "frmMovEMLCx", "frmMovQvTOrcItemC", "frmMovQvTOrcTaxaCC"})
        EXPECT_GT(leftKinds[QString::fromUtf8(kind)], 0) << kind;
}

namespace {

// The ways a window of the main window's area is closed: those of ways_out.h, and Ctrl+F4.
enum class Closing { End, EndLetter, CtrlF4, Cross };

const char* nameOf(Closing way) {
    switch (way) {
        case Closing::End:
            return "its Fim";
        case Closing::EndLetter:
            return "its Fim's Alt letter";
        case Closing::CtrlF4:
            return "Ctrl+F4";
        case Closing::Cross:
            return "the X of its frame";
    }
    return "";
}

bool close(QWidget* window, Closing way) {
    switch (way) {
        case Closing::End:
            return leave(window, Way::End);
        case Closing::EndLetter:
            return leave(window, Way::EndLetter);
        case Closing::Cross:
            return leave(window, Way::Cross);
        case Closing::CtrlF4: {
            QWidget* keys = QApplication::focusWidget();
            if (!keys || !window->isAncestorOf(keys)) keys = window;
            QTest::keyClick(keys, Qt::Key_F4, Qt::ControlModifier);
            return true;
        }
    }
    return false;
}

}  // namespace

// Every window of the registry, with three others open that the user went through in
// another order than they opened (the third, then the second, then the window): closed by
// each way it has ("Fim", its Alt letter, Ctrl+F4, the X of its frame), it gives the front
// and the keys to the second, on the box he left them in, neither to the first opened nor
// to the one opened just before it.
TEST_F(BackToTheOpener, AWindowClosedGivesTheFrontAndTheKeysToTheOneUsedBefore) {
    const QStringList pool = {QStringLiteral("frmMovQvTOrcItem"), QStringLiteral("frmMovQvTabFop"),
                              QStringLiteral("frmTabQVPer"), QStringLiteral("frmMovQvTOrcTaxa")};
    QStringList wrong;
    int closed = 0;
    // The user clicks into the window's first box: the keys are there.
    const auto use = [](QWidget* window) -> QPointer<QLineEdit> {
        const auto boxes = boxesOf(window);
        if (boxes.empty()) return nullptr;
        QTest::mouseClick(boxes.front(), Qt::LeftButton);
        QCoreApplication::processEvents();
        return boxes.front();
    };
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QStringList others;
        for (const QString& p : pool)
            if (p != form && others.size() < 3) others << p;
        for (const Closing way :
             {Closing::End, Closing::EndLetter, Closing::CtrlF4, Closing::Cross}) {
            std::vector<QPointer<common::ChildWindow>> open;
            for (const QString& o : others) open.emplace_back(openFromMenu(o));
            for (const auto& o : open) ASSERT_NE(o, nullptr);
            (void)use(open[2]);
            const QPointer<QLineEdit> back = use(open[1]);
            ASSERT_NE(back, nullptr);
            const QPointer<common::ChildWindow> window = openFromMenu(form);
            if (!window) break;  // closed itself for want of data
            (void)use(window);
            if (!window) break;
            dialogs->clear();
            if (!close(window, way)) continue;
            (void)QTest::qWaitFor([&] { return !window || !window->isVisible(); }, closingMs);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            if (window && window->isVisible()) {
                wrong << QStringLiteral("%1 by %2: not closed").arg(form, nameOf(way));
                window->parentWidget()->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            ++closed;
            if (const QString said = keysWrong(back); !said.isEmpty())
                wrong << QStringLiteral("%1 closed by %2 (%3 used before it): %4")
                             .arg(form, nameOf(way), others[1], said);
        }
    }
    closeAllWindows();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(closed, 150);
}

// Every window of the registry with its record or result shown, and every box of it that
// holds as much as it may take (a key as the suite stores it: padded with blanks; a date
// or time box with every digit), the keys in it at its end and nothing selected: a pick
// list or the calendar (F2) and "Sobre" opened from it and left with their "Fim" or OK, a
// digit typed next goes into the box, as when Tab reaches it.
TEST_F(BackToTheOpener, AFullBoxTheKeysComeBackToTakesTheNextKey) {
    QStringList wrong;
    int tried = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) continue;
        frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        const struct {
            const char* what;
            std::function<void(QLineEdit*)> open;
        } routes[] = {{"F2", [](QLineEdit* box) { QTest::keyClick(box, Qt::Key_F2); }},
                      {"Sobre", [this](QLineEdit*) {
                           main->menuItem(QStringLiteral("mnuAjudaSobre"))->trigger();
                       }}};
        for (const QPointer<QLineEdit>& box : boxesOf(window)) {
            if (!window) break;
            if (!box || !box->isEnabled() || box->maxLength() > 100) continue;
            const bool masked = !box->inputMask().isEmpty();
            for (const auto& route : routes) {
                if (!box || !box->isVisible() || !box->isEnabled()) break;
                QTest::mouseClick(box, Qt::LeftButton);
                QCoreApplication::processEvents();
                if (!box || QApplication::focusWidget() != box) break;
                const QString held = box->text();
                // Read so from the suite's tables: the key, then blanks to the column's width;
                // a date (or a time) typed to its last digit.
                box->setText(masked ? QStringLiteral("01062024")
                                    : (QStringLiteral("1") + QString(box->maxLength(), u' '))
                                          .left(box->maxLength()));
                if (masked) QTest::keyClick(box, Qt::Key_End);
                const QString full = box->text();
                const qsizetype windows = main->mdiArea()->subWindowList().size();
                ModalLeft modal;
                leaveTheNextModal(Way::End, &modal);
                route.open(box);
                QCoreApplication::processEvents();
                *modal.watching = false;
                if (main->mdiArea()->subWindowList().size() > windows) {
                    QMdiSubWindow* front = main->mdiArea()->activeSubWindow();
                    if (front && front->widget() && !front->isAncestorOf(box))
                        leave(front->widget(), Way::End);
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    QCoreApplication::processEvents();
                }
                if (!box) break;
                if (modal.shown.isEmpty()) {
                    if (box->text() == full) box->setText(held);
                    continue;  // nothing opened
                }
                ++tried;
                if (QApplication::focusWidget() == box) {
                    QTest::keyClick(box, Qt::Key_2);
                    if (!box->text().startsWith(u'2'))
                        wrong << QStringLiteral("%1 %2 back from %3: \"%4\" took no key")
                                     .arg(form, box->objectName(), QString::fromLatin1(route.what),
                                          box->text());
                } else {
                    wrong << QStringLiteral("%1 %2 back from %3: the keys are on %4")
                                 .arg(form, box->objectName(), QString::fromLatin1(route.what),
                                      nameOf(QApplication::focusWidget()));
                }
                if (box) box->setText(held);
                dialogs->clear();
            }
        }
        closeAllWindows();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(tried, 60);
}

namespace {

// The windows of the main window's area as they stand, the one in front first.
QStringList frontToBack(QMdiArea* area) {
    QStringList names;
    const QList<QMdiSubWindow*> stacked = area->subWindowList(QMdiArea::StackingOrder);
    for (auto frame = stacked.rbegin(); frame != stacked.rend(); ++frame)
        if ((*frame)->isVisible()) names << nameOf((*frame)->widget());
    return names;
}

// Every box of the program's (Qt's own message box) shown while it lives, answered once
// it is in front as the user answers it: with Esc, which refuses a question (nothing is
// written); or, `yes`, a question with "Sim" and any other box with Enter. For each, the
// windows of the main window's area as they stood while it was up, the front first.
//
// With `raiseFirst`, the main window is raised and activated as each box comes up, as the
// window manager may do (a click on it, a window of its own that closed): the box must be
// in front and active again, and the key is typed where the keys are (the window with
// the focus), as the user types it. A box left behind is named in `behind`, and answered
// all the same.
class BoxesAnswered {
  public:
    explicit BoxesAnswered(QMdiArea* area, bool yes = false, bool raiseFirst = false)
        : area_(area), yes_(yes), raiseFirst_(raiseFirst) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    ~BoxesAnswered() { timer_.stop(); }
    BoxesAnswered(const BoxesAnswered&) = delete;
    BoxesAnswered& operator=(const BoxesAnswered&) = delete;

    std::vector<QStringList> stood;  // per box
    QStringList texts;
    QStringList behind;  // boxes the main window's raise left behind it

  private:
    void look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == answered_) return;
        if (raiseFirst_ && box != raised_) {
            if (QApplication::activeWindow() != box) return;
            raised_ = box;
            waited_ = 0;
            stood.push_back(frontToBack(area_));
            QWidget* top = area_->window();
            top->raise();
            top->activateWindow();
            return;
        }
        if (QApplication::activeWindow() != box ||
            QGuiApplication::focusWindow() != box->windowHandle()) {
            if (!raiseFirst_ || ++waited_ < 100) return;
            behind << box->text();
            answered_ = box;
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        answered_ = box;
        if (!raiseFirst_) stood.push_back(frontToBack(area_));
        texts << box->text();
        QAbstractButton* sim = box->button(QMessageBox::Yes);
        if (yes_ && sim)
            QTest::mouseClick(sim, Qt::LeftButton);
        else if (raiseFirst_)
            // Typed at the keyboard: it reaches the window with the focus.
            QTest::keyClick(QGuiApplication::focusWindow(), yes_ ? Qt::Key_Return : Qt::Key_Escape);
        else
            QTest::keyClick(box, yes_ ? Qt::Key_Return : Qt::Key_Escape);
    }
    QMdiArea* area_;
    bool yes_;
    bool raiseFirst_;
    QPointer<QMessageBox> raised_;
    int waited_ = 0;
    QTimer timer_;
    QPointer<QMessageBox> answered_;
};

// The real message boxes while it lives; the test's answers again after.
class RealBoxes {
  public:
    explicit RealBoxes(platform::DialogSeam& answers) : answers_(answers) {
        platform::setDialogSeam(&real_);
    }
    ~RealBoxes() { platform::setDialogSeam(&answers_); }
    RealBoxes(const RealBoxes&) = delete;
    RealBoxes& operator=(const RealBoxes&) = delete;

  private:
    platform::DialogSeam& answers_;
    platform::QtDialogs real_;
};

}  // namespace

// Every window of the registry and every dialog the windows open, two other windows open
// behind, its record or result shown: each of its buttons that does not open a window of
// its own, pressed, asks or tells in a real box (left with Esc, which refuses every
// question: nothing is written). The main window raised and activated in between, as the
// window manager may do, the box is in front and active again at once, and the Esc typed
// reaches it. The box comes up over the window it came from, the
// window in front with the others behind in their order; once it is gone, that window is
// in front and active with the keys in it, the others as they stood: no other window
// comes to the front, as none does when the user's question is refused in a dialog of the
// authorisations window (its buttons off while it asks).
TEST_F(BackToTheOpener, ABoxComesUpOverItsWindowAndGivesItBackTheFrontAndTheKeys) {
    QStringList wrong;
    int told = 0;
    int windows = 0;
    std::set<QString> toldIn;
    // What opens another window, or moves to another record, or closes.
    const QStringList opening = {"cmdGeraArq", "cmdImprimir", "cmdCopia",   "cmdCopiarCC",
                                 "cmdAutoMod", "cmdPara",     "cmdCC",      "cmdCCo",
                                 "cmdFim",     "cmdAnterior", "cmdPróximo", "cmdAlterar",
                                 "cmdExcluir"};
    QMdiArea* area = main->mdiArea();
    const auto pressEach = [&](const QString& what, const QPointer<common::ChildWindow>& w) {
        std::vector<QPointer<QPushButton>> buttons;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->window() == w->window() && b->isVisible() &&
                !opening.contains(b->objectName()) &&
                !(b->objectName() == QLatin1String("cmdCalcular") &&
                  w->objectName() == QLatin1String("frmMovQvTabPM")))
                buttons.emplace_back(b);
        for (const QPointer<QPushButton>& b : buttons) {
            if (!w || !w->isVisible()) break;
            if (!b || !b->isVisible() || !b->isEnabled() || !w->isEnabled()) continue;
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            area->setActiveSubWindow(frame);
            QCoreApplication::processEvents();
            const QStringList before = frontToBack(area);
            const QString name = what + u' ' + b->objectName();
            if (before.value(0) != nameOf(w)) {
                wrong << name + QStringLiteral(": not in front to begin with");
                continue;
            }
            std::optional<BoxesAnswered> boxes;
            {
                const RealBoxes real(*dialogs);
                boxes.emplace(area, false, true);
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
            }
            for (const QString& text : boxes->behind)
                wrong << name + QStringLiteral(": its box stayed behind the main window: ") + text;
            const std::vector<QStringList> stood = boxes->stood;
            boxes.reset();
            if (stood.empty()) continue;
            ++told;
            toldIn.insert(nameOf(w));
            for (const QStringList& s : stood)
                if (s != before)
                    wrong << name + QStringLiteral(": while its box was up the windows stood ") +
                                 s.join(u'>');
            if (!w) continue;  // it closed (a run's window that ends)
            if (const QStringList after = frontToBack(area); after != before)
                wrong << name + QStringLiteral(": after its box the windows stand ") +
                             after.join(u'>');
            if (QApplication::activeWindow() != main.get())
                wrong << name + QStringLiteral(": the active window is ") +
                             nameOf(QApplication::activeWindow());
            if (area->activeSubWindow() != frame)
                wrong << name + QStringLiteral(": the active one of the area is ") +
                             (area->activeSubWindow() ? nameOf(area->activeSubWindow()->widget())
                                                      : QStringLiteral("none"));
            if (QWidget* keys = QApplication::focusWidget(); !keys || !w->isAncestorOf(keys))
                wrong << name + QStringLiteral(": the keys are on ") + nameOf(keys);
        }
    };
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        // Two others opened first, which a box must not bring to the front.
        for (const char* behind : {"frmTabQVPerEmp", "frmConQvOrcFV"}) {
            if (form == QLatin1String(behind)) continue;
            ASSERT_NE(openFromMenu(behind), nullptr);
        }
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) {
            closeAllWindows();
            continue;
        }
        ++windows;
        // The permissions of a user whose menus follow them.
        if (form == QLatin1String("frmTabQVPer"))
            testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtMatricula")),
                                  QStringLiteral("MARIA"));
        else
            frametest::showRecordOrResult(window);
        QCoreApplication::processEvents();
        dialogs->clear();
        pressEach(form, window);
        // And once more with the window cleared: what its checks refuse.
        if (window && window->cmdLimpar && window->cmdLimpar->isEnabled()) {
            QTest::mouseClick(window->cmdLimpar, Qt::LeftButton);
            pressEach(form + QStringLiteral(" cleared"), window);
        }
        for (const auto& d : frametest::DialogOpeners) {
            if (form != QLatin1String(d.opener) || !window) continue;
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
            const QPointer<common::ChildWindow> dialog =
                frametest::openDialog(*main, window, d.button);
            if (!dialog) {
                wrong << form + QStringLiteral(": ") + QString::fromLatin1(d.button) +
                             QStringLiteral(" opened nothing");
                continue;
            }
            pressEach(form + u' ' + dialog->objectName(), dialog);
            if (dialog) leave(dialog, Way::End);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        dialogs->clear();
        closeAllWindows();
        QCoreApplication::processEvents();
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(windows, 40);
    EXPECT_GE(told, 20);
    // The dialogs of the authorisations window ask before they write.
    for (const char* dialog : {"frmTabQVPerCop", "frmTabQVPerMod"})
        EXPECT_TRUE(toldIn.count(QString::fromLatin1(dialog))) << dialog;
}

// "Autorização por Módulo" and "Copiar Autorizações" of the authorisations window, the
// company permissions' window open behind it: the question before the write ("Sim") and
// the box that tells it was written ("Autorizações gravadas") come up over the dialog,
// the windows as they stood, and after them the dialog is in front with the keys on its
// "Fim", the authorisations window right behind it; the rows are written.
TEST_F(BackToTheOpener, TheAuthorisationDialogsWriteWithTheirWindowsInFrontThroughout) {
    QMdiArea* area = main->mdiArea();
    ASSERT_NE(openFromMenu(QStringLiteral("frmTabQVPerEmp")), nullptr);
    QPointer<common::ChildWindow> window = openFromMenu(QStringLiteral("frmTabQVPer"));
    ASSERT_NE(window, nullptr);
    testsupport::typeInto(window->findChild<QLineEdit*>(QStringLiteral("txtMatricula")),
                          QStringLiteral("MARIA"));
    const auto count = [this](const char* user) {
        return db()
            .read(QStringLiteral("SELECT COUNT(*) FROM AUTORIZAMATQV WHERE MATRICULA = ?"),
                  {QString::fromLatin1(user).leftJustified(15)})
            .value(0, 0)
            .toInt();
    };
    const int maria = count("MARIA");
    const int joao = count("JOAO");
    const struct {
        const char* button;
        std::function<void(QWidget*)> fill;
    } routes[] = {
        {"cmdAutoMod",
         [](QWidget* d) {
             QTest::mouseClick(d->findChild<QRadioButton*>(QStringLiteral("OptCopia(2)")),
                               Qt::LeftButton);
         }},
        {"cmdCopia",
         [](QWidget* d) {
             for (const char* name : {"txtMatriculaInicial", "txtMatriculaFinal"})
                 testsupport::typeInto(d->findChild<QLineEdit*>(QString::fromLatin1(name)),
                                       QStringLiteral("JOAO"));
         }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.button);
        ASSERT_TRUE(window);
        const QPointer<common::ChildWindow> dialog =
            frametest::openDialog(*main, window, route.button);
        ASSERT_NE(dialog, nullptr);
        route.fill(dialog);
        const QStringList before = frontToBack(area);
        ASSERT_EQ(before.value(0), nameOf(dialog));
        ASSERT_EQ(before.value(1), QStringLiteral("frmTabQVPer"));
        std::optional<BoxesAnswered> boxes;
        {
            const RealBoxes real(*dialogs);
            boxes.emplace(area, /*yes=*/true);
            QTest::mouseClick(dialog->cmdIncluir, Qt::LeftButton);
            QCoreApplication::processEvents();
        }
        ASSERT_EQ(boxes->stood.size(), 2u) << boxes->texts.join(u'|').toStdString();
        EXPECT_TRUE(boxes->texts.last().startsWith(QStringLiteral("Autorizações gravadas")))
            << boxes->texts.last().toStdString();
        const std::string order = before.join(u'>').toStdString();
        for (const QStringList& stood : boxes->stood)
            EXPECT_EQ(stood.join(u'>').toStdString(), order);
        boxes.reset();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(frontToBack(area).join(u'>').toStdString(), order);
        EXPECT_EQ(QApplication::activeWindow(), main.get());
        EXPECT_EQ(area->activeSubWindow(), dialog->parentWidget());
        EXPECT_EQ(QApplication::focusWidget(), dialog->cmdFim);
        leave(dialog, Way::End);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    EXPECT_GT(count("MARIA"), maria);
    EXPECT_GT(count("JOAO"), joao);
}
