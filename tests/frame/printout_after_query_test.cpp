// Every window whose printout lays its result out with what its query or run was asked:
// "Imprimir" prints what that query showed, whatever the user typed in the window's
// fields afterwards, on the demo company's data. The budget deletion's heading alone
// names the fields as they stand when it prints.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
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

TEST_F(PrintoutAfterQuery, WhatTheUserTypesAfterTheQueryLeavesThePrintoutAsTheResultShown) {
    struct Case {
        const char* form;
        // The heading shows the fields as they stand when the printout starts, and only
        // the heading follows them.
        bool headingFromFields = false;
    };
    const Case cases[] = {
        {"frmConQvOrcCM"}, {"frmConQvOrcCs"}, {"frmConQvOrcFV"}, {"frmMovQvTabPM"},
        {"frmMovQvCoU"},   {"frmMovQvCor"},   {"frmConEMLGer"},  {"frmMovQvTOrcItemE", true},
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
        frametest::giveAResult(w);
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
