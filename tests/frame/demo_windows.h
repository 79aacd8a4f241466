#pragma once

// The program's windows over the demo company's data, as the user finds them after the
// first start: every window registered, the demo's rows, the user on record and the
// main window that opens them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QStyle>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "dbscripts.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/grid.h"
#include "support/test_database.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace frametest {

class DemoWindowsTest : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        common::ctx().companyShortName = QStringLiteral("METALEX");
        app::RegisterAllWindows();
        userOnRecord();
        main = std::make_unique<frame::mdiMain>();
    }
    // The demo's rows, copied from the database the process loaded them into once.
    QString seed() const override { return dbscripts::demoSql(); }
    void TearDown() override {
        common::resetPickers();
        main.reset();
        DatabaseTest::TearDown();
    }

    // The main window shown and active, every message answered with its default and every
    // look-up cancelled; with `onScreen`, maximized on the screen, the windows rescaled
    // to it as the program opens them.
    void showQuietly(bool onScreen = false) {
        if (onScreen) {
            common::ctx().adjustResolution = QStringLiteral("S");
            main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
            main->showMaximized();
        }
        cancelEveryLookUp();
        dialogs->acceptAllMessages();
        testsupport::showActive(main.get());
    }

    // Every look-up (pick lists, the item search, the calendar) answers as cancelled;
    // `opened`, when given, counts the lists opened.
    static void cancelEveryLookUp(int* opened = nullptr) {
        const auto cancelled = [opened] {
            if (opened) ++*opened;
            return std::optional<QString>();
        };
        common::pickers().pickList = [cancelled](QWidget*) { return cancelled(); };
        common::pickers().applicationList = [cancelled](QWidget*) { return cancelled(); };
        common::pickers().itemSearch = [cancelled](QWidget*,
                                                   const std::vector<common::ItemSearchTick>&) {
            return cancelled();
        };
        common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
    }

    // The window of a form opened by a click on its menu item, or nullptr when it closed
    // itself.
    common::ChildWindow* openFromMenu(const QString& form) {
        if (!chooseMenuItemOf(*main, form)) return nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return qobject_cast<common::ChildWindow*>(main->openWindow(form));
    }
    // Every window of the main window closed, and gone.
    void closeAllWindows() {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<frame::mdiMain> main;
};

namespace detail {

using testsupport::typeIn;
inline void chooseType(QWidget* window, int index) {
    auto* types = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    ASSERT_NE(types, nullptr);
    testsupport::chooseEntry(types, index);
}
// The button that fills the window's result: its query, or its run.
inline void run(QWidget* window) {
    for (const char* name : {"cmdConsultar", "cmdCalcular"}) {
        auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
        if (button && button->isVisible() && button->isEnabled()) {
            testsupport::click(button);
            return;
        }
    }
}

}  // namespace detail

// What a user types on the demo's data for an inquiry or a run to have a result (the
// backup, to be run), then its query or run; a window without typing of its own
// queries or runs on its fields as they open, else with the first budget type that
// gives a result. The result is had when the window's print button is on. A user told
// something by a run on a type (`boxes`, when given, counts the boxes shown) tries no
// other type.
inline void giveAResult(common::ChildWindow* w, const std::function<int()>& boxes = {}) {
    const auto toldSince = [&boxes](int before) { return boxes && boxes() > before; };
    using detail::chooseType;
    using detail::run;
    using detail::typeIn;
    // The fan's June budget, its structure and its process at that date; the standard one.
    const auto fanInJune = [](QWidget* w) {
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "03062024");
    };
    const auto standardFanInJune = [fanInJune](QWidget* w) {
        chooseType(w, 1);
        fanInJune(w);
    };
    // The runs' type and date: the standard one in June, or the entry and date a test gave
    // the window's properties "typeEntry" and "budgetDate" (a stock base).
    const auto chosenOrStandard = [](QWidget* w) {
        const QVariant entry = w->property("typeEntry");
        chooseType(w, entry.isValid() ? entry.toInt() : 1);
    };
    const auto runDate = [](QWidget* w) {
        const QVariant date = w->property("budgetDate");
        typeIn(w, "txtDataOrc", date.isValid() ? date.toString() : QStringLiteral("03062024"));
    };
    const std::map<QString, std::function<void(QWidget*)>> prepare = {
        {"frmConQvOrcCs", [](QWidget* w) { chooseType(w, 1); }},
        // The sales at standard cost.
        {"frmConQvOrcCF", [](QWidget* w) { chooseType(w, 1); }},
        {"frmConQvOrcCP", [](QWidget* w) { chooseType(w, 1); }},
        {"frmConQvOrcFV",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             chooseType(w, 1);
         }},
        {"frmMovQvTabPM",
         [&boxes, &toldSince](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
             auto* print = w->findChild<QPushButton*>(QStringLiteral("cmdImprimir"));
             const int before = boxes ? boxes() : 0;
             for (int type = 0;
                  type + 1 < types->count() && !print->isEnabled() && !toldSince(before); ++type) {
                 testsupport::chooseEntry(types, type);
                 run(w);
             }
         }},
        {"frmMovQvCoU",
         [chosenOrStandard, runDate](QWidget* w) {
             chosenOrStandard(w);
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             runDate(w);
         }},
        {"frmMovQvCor",
         [chosenOrStandard, runDate](QWidget* w) {
             chosenOrStandard(w);
             runDate(w);
         }},
        {"frmMovQvTOrcItemE", [](QWidget* w) { chooseType(w, 0); }},
        {"frmConQvCor", standardFanInJune},
        {"frmConQvCPre", fanInJune},
        {"frmConQvCPro", [](QWidget* w) { typeIn(w, "txtDataOrc", "03062024"); }},
        {"frmConQvEst",
         [](QWidget* w) {
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
         }},
        {"frmConQvCoC", standardFanInJune},
        {"frmConQvCoF",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtProdutoInicial", "VENT-100");
             typeIn(w, "txtProdutoFinal", "VENT-100");
             typeIn(w, "txtDataOrc", "03062024");
         }},
        // The Ventura supply, the stock at the end of June and the export prices, at
        // standard cost.
        {"frmConQvOrcAP",
         [](QWidget* w) {
             typeIn(w, "txtAplicação", "APL-2024-001");
             chooseType(w, 1);
         }},
        {"frmConQvTOrcEstq",
         [](QWidget* w) {
             typeIn(w, "txtInicial", "30062024");
             chooseType(w, 1);
         }},
        {"frmConQvOrcPM",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB002");
             chooseType(w, 1);
         }},
        // The budgets readjusted by 10 %.
        {"frmMovQvRItem", [](QWidget* w) { typeIn(w, "txtPercReaj", "10"); }},
        // The budgets up to the end of 2023, to be backed up.
        {"frmMovQvTOrcBck", [](QWidget* w) { typeIn(w, "txtInicial", "31122023"); }},
    };
    if (const auto p = prepare.find(w->objectName()); p != prepare.end()) p->second(w);
    QPushButton* print = w->cmdImprimir;
    if (!print) return;
    auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    // Told something by a run on a type chosen, the user tries no other; nor on the type
    // a test chose.
    const bool typed = !types || types->currentIndex() >= 0;
    const int start = boxes ? boxes() : 0;
    if (!print->isEnabled()) run(w);
    if (typed && (toldSince(start) || w->property("typeEntry").isValid())) return;
    const int before = boxes ? boxes() : 0;
    for (int type = 0; types && type < types->count() && !print->isEnabled() && !toldSince(before);
         ++type) {
        testsupport::chooseEntry(types, type);
        run(w);
    }
}

// The window as the user has it with its record or result shown: a record window's
// first record ("&Próximo", then Enter on each key the focus walks until "&Alterar" or
// "&Excluir" is on), an inquiry's or run's result.
inline void showRecordOrResult(common::ChildWindow* window) {
    if (!qobject_cast<common::RecordWindow*>(window)) {
        giveAResult(window);
        return;
    }
    if (window->cmdProximo && window->cmdProximo->isEnabled())
        QTest::mouseClick(window->cmdProximo, Qt::LeftButton);
    const auto shown = [window] {
        for (QPushButton* b : {window->cmdAlterar, window->cmdExcluir})
            if (b && b->isEnabled()) return true;
        return false;
    };
    for (int keys = 0; keys < 8 && !shown(); ++keys) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus) || qobject_cast<QAbstractButton*>(focus)) break;
        QTest::keyClick(focus, Qt::Key_Return);
    }
}

// A box of a record window the user types data into, not one of its keys: a box of one
// line he can click into (no mask, no list's own box, none over a grid's cell), else a
// text of several lines.
inline QWidget* aDataBox(common::ChildWindow* window) {
    const std::vector<QWidget*> keys = window->namingControls();
    const auto usable = [&keys](QWidget* w) {
        return w->isVisible() && w->isEnabled() &&
               std::find(keys.begin(), keys.end(), w) == keys.end();
    };
    const auto overACell = [window](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const platform::Grid*>(p)) return true;
        return false;
    };
    for (QLineEdit* b : window->findChildren<QLineEdit*>())
        if (usable(b) && !b->isReadOnly() && b->inputMask().isEmpty() &&
            !qobject_cast<QComboBox*>(b->parentWidget()) && !overACell(b))
            return b;
    for (QPlainTextEdit* t : window->findChildren<QPlainTextEdit*>())
        if (usable(t) && !t->isReadOnly()) return t;
    return nullptr;
}

// The result a window shows: its grid's cells while shown, with its print button on.
inline QStringList resultOf(common::ChildWindow* w) {
    if (!w->cmdImprimir || !w->cmdImprimir->isEnabled() || !w->grdconsulta ||
        !w->grdconsulta->isVisibleTo(w))
        return {};
    QStringList rows;
    for (int r = 0; r < w->grdconsulta->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < w->grdconsulta->cols(); ++c) cells << w->grdconsulta->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The button that fills the window's result, as the user presses it again.
inline QPushButton* resultButton(common::ChildWindow* w) {
    for (const char* name : {"cmdConsultar", "cmdCalcular"})
        if (auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
            button && button->isVisible())
            return button;
    return nullptr;
}

// Every table a window of the registry writes figures to.
inline const char* const WrittenTables[] = {"ORCAORCA",  "ORCAORES",     "ORCAORPR",     "ORCATAXA",
                                            "LOGAORCA",  "EstruturaOrc", "FolhaOperOrc", "GRLATAPR",
                                            "PercFamPV", "VNDATITM"};

// What those tables hold, row by row, each row after its table's name.
inline QStringList writtenRows(platform::Database& db) {
    QStringList rows;
    for (const char* table : WrittenTables)
        for (const QString& row : storedRows(db, QString::fromLatin1(table)))
            rows << QString::fromLatin1(table) + u'|' + row;
    return rows;
}

// What was written between two reads of writtenRows: the rows gone ("-") and the rows
// come ("+"), in order.
inline QStringList writtenBetween(QStringList before, QStringList after) {
    before.sort();
    after.sort();
    QStringList changed;
    qsizetype b = 0, a = 0;
    while (b < before.size() || a < after.size()) {
        if (a == after.size() || (b < before.size() && before[b] < after[a])) {
            changed << u'-' + before[b++];
        } else if (b == before.size() || after[a] < before[b]) {
            changed << u'+' + after[a++];
        } else {
            ++a;
            ++b;
        }
    }
    return changed;
}

// A click on the title bar of a window's frame, as the user brings it to the front.
inline void clickTitleBar(QWidget* window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 3, bar / 2));
    QCoreApplication::processEvents();
}

// Ctrl+Tab, as the user goes to the window he was in before (the key released last).
inline void ctrlTab() {
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyPress(keys, Qt::Key_Control);
    QTest::keyClick(keys, Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : keys,
                      Qt::Key_Control);
    QCoreApplication::processEvents();
}

// The first box of a window the user can click into.
inline QLineEdit* firstBox(QWidget* window) {
    for (QLineEdit* b : window->findChildren<QLineEdit*>())
        if (b->isVisible() && b->isEnabled() && !qobject_cast<QComboBox*>(b->parentWidget()))
            return b;
    return nullptr;
}

// The Janela menu's entry of a window, as the menu lists it when it opens, or nullptr.
inline QAction* janelaEntry(frame::mdiMain& main, const QWidget* window) {
    QMenu* janela = main.menuItem(QStringLiteral("mnuJan"))->menu();
    emit janela->aboutToShow();
    for (QAction* entry : janela->actions())
        if (entry->isCheckable() && entry->text().endsWith(u' ' + window->windowTitle()))
            return entry;
    return nullptr;
}

// Every record window the menu opens is among the forms `covered`: one left out fails,
// named, with `cases` (the test's own list of cases, "tests/frame/shown_record_test.cpp's
// cases") to add it to.
inline void expectEveryRecordWindowIn(frame::mdiMain& main, const std::set<QString>& covered,
                                      const char* cases) {
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        openFunctionOf(main, registered.formName);
        QWidget* window = main.openWindow(registered.formName);
        if (qobject_cast<common::RecordWindow*>(window)) {
            EXPECT_TRUE(covered.count(registered.formName))
                << "window " << registered.formName.toStdString()
                << " is a record window left out of " << cases << ": add its case there";
        }
        if (auto* child = qobject_cast<common::ChildWindow*>(window)) child->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The dialogs the record windows and the compose window open, and the button that
// opens each.
inline const struct {
    const char* opener;
    const char* button;
} DialogOpeners[] = {
    {"frmMovQvTOrcItem", "cmdCopia"}, {"frmMovQvTOrcApl", "cmdCopia"},
    {"frmMovQvTOrcTaxa", "cmdCopia"}, {"frmMovQvTOrcTaxa", "cmdCopiarCC"},
    {"frmMovQvTOrcPFam", "cmdCopia"}, {"frmMovQvTabEst", "cmdCopia"},
    {"frmMovQvTabFop", "cmdCopia"},   {"frmTabQVPer", "cmdCopia"},
    {"frmTabQVPer", "cmdAutoMod"},    {"frmMovEMLEn", "cmdPara"},
};

// A double-click on the first row of the result grid with something in its second column
// (an item's code, a message's sender or addressee).
inline void doubleClickARow(QWidget* w) {
    auto* grid = w->findChild<platform::Grid*>(QStringLiteral("grdconsulta"));
    ASSERT_NE(grid, nullptr);
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, 1).trimmed().isEmpty()) continue;
        testsupport::clickCell(grid, r, 1);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, testsupport::centreOf(grid, r, 1));
        return;
    }
    ADD_FAILURE() << "no row";
}

// A record of the demo's shown as the user finds one: by "&Próximo" and Enter on the keys,
// or, in a window of a user's rows, with a user who has some typed and a row of his chosen.
inline void showARecord(common::ChildWindow* w) {
    showRecordOrResult(w);
    if (w->cmdAlterar && w->cmdAlterar->isEnabled()) return;
    if (auto* user = w->findChild<QLineEdit*>(QStringLiteral("txtMatricula"))) {
        QTest::mouseClick(user, Qt::LeftButton);
        user->selectAll();
        QTest::keyClicks(user, QStringLiteral("MARIA"));
        QTest::keyClick(user, Qt::Key_Return);
    }
    doubleClickARow(w);
}

// The window a dialog or detail opened by `opener` stands in: the active one.
inline common::ChildWindow* openDialog(frame::mdiMain& main, QWidget* opener, const char* button) {
    auto* b = opener->findChild<QPushButton*>(QString::fromLatin1(button));
    EXPECT_NE(b, nullptr) << button;
    if (!b) return nullptr;
    b->setEnabled(true);
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
    auto* dialog = active ? qobject_cast<common::ChildWindow*>(active->widget()) : nullptr;
    return dialog != opener ? dialog : nullptr;
}

}  // namespace frametest
