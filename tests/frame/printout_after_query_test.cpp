// Every window whose printout lays its result out with what its query or run was asked:
// "Imprimir" prints what that query showed, whatever the user typed in the window's
// fields afterwards, on the demo company's data. The budget deletion's heading alone
// names the fields as they stand when it prints.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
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
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        common::resetPickers();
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

void typeIn(QWidget* window, const char* name, const QString& text) {
    auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(box, nullptr) << name;
    testsupport::typeInto(box, text);
}
void chooseType(QWidget* window, int index) {
    auto* types = window->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
    ASSERT_NE(types, nullptr);
    testsupport::chooseEntry(types, index);
}
void press(QWidget* window, const char* name) {
    auto* button = window->findChild<QPushButton*>(QString::fromUtf8(name));
    ASSERT_NE(button, nullptr) << name;
    testsupport::click(button);
}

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

TEST_F(PrintoutAfterQuery, WhatTheUserTypesAfterTheQueryLeavesThePrintoutAsTheResultShown) {
    const auto nothing = [](QWidget*) {};
    const auto firstType = [](QWidget* w) { chooseType(w, 0); };
    const auto standard = [](QWidget* w) { chooseType(w, 1); };  // Custo Padrão
    struct Case {
        const char* form;
        std::function<void(QWidget*)> prepare;
        const char* run;  // the button that fills the grid (none: the preparation did)
        // The heading shows the fields as they stand when the printout starts, and only
        // the heading follows them.
        bool headingFromFields = false;
    };
    const Case cases[] = {
        {"frmConQvOrcCM", nothing, "cmdConsultar"},
        {"frmConQvOrcCs", standard, "cmdConsultar"},
        {"frmConQvOrcFV",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             chooseType(w, 1);
         },
         "cmdConsultar"},
        // The first budget type that values the demo's items.
        {"frmMovQvTabPM",
         [](QWidget* w) {
             typeIn(w, "txtTabPreco", "TB001");
             auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial"));
             auto* print = w->findChild<QPushButton*>(QStringLiteral("cmdImprimir"));
             for (int type = 0; type < types->count() && !print->isEnabled(); ++type) {
                 testsupport::chooseEntry(types, type);
                 press(w, "cmdConsultar");
             }
         },
         nullptr},
        {"frmMovQvCoU",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtCódigoItem", "VENT-100");
             typeIn(w, "txtRevisão", "02");
             typeIn(w, "txtDataOrc", "03062024");
         },
         "cmdCalcular"},
        {"frmMovQvCor",
         [](QWidget* w) {
             chooseType(w, 1);
             typeIn(w, "txtDataOrc", "03062024");
         },
         "cmdCalcular"},
        {"frmConEMLGer", nothing, "cmdConsultar"},
        {"frmMovQvTOrcItemE", firstType, "cmdConsultar", true},
    };
    for (const Case& c : cases) {
        const QString form = QString::fromUtf8(c.form);
        SCOPED_TRACE(form.toStdString());
        const frame::MenuEntry* item = frame::findMenuEntryByForm(form);
        ASSERT_NE(item, nullptr);
        main->menuItem(item->name)->trigger();
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        ASSERT_TRUE(w);
        c.prepare(w);
        dialogs->clear();
        if (c.run) press(w, c.run);
        ASSERT_TRUE(w->cmdImprimir->isEnabled())
            << dialogs->messageTexts().join(u'\n').toStdString();
        const QStringList shown = print(w);
        ASSERT_FALSE(shown.isEmpty());

        typeOverEveryField(w);
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->cmdImprimir->isEnabled());
        const QStringList again = print(w);
        if (c.headingFromFields) {
            // The title and filter lines name the ranges typed; the rows are the ones
            // listed.
            const auto rows = [](QStringList lines) {
                lines.removeIf([](const QString& l) { return l.contains(u" ATÉ "); });
                return lines.join(u'\n').toStdString();
            };
            EXPECT_NE(again, shown);
            EXPECT_EQ(rows(again), rows(shown));
        } else {
            EXPECT_EQ(again.join(u'\n').toStdString(), shown.join(u'\n').toStdString());
        }

        QTest::mouseClick(w->cmdFim, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
