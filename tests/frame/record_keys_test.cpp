// What a record window writes and shows belongs to the keys on its screen, over every
// record window of the registry on the demo company's data. A key changed after the
// record is shown, by whatever way (a key typed, a paste, a letter rubbed out, a pick, the
// program's own filling), takes the buttons that write away at once, the keys still in
// the field: pressed by a click, by their Alt letter or by Enter they write nothing, and
// what the user typed stays typed; a write that runs all the same refuses with one
// message. What the window shows beside a key (the descriptions of its code, a value
// grid's stored values) goes as the key is changed; a list the user chose another entry in
// is put back by his "Não".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/text.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

// Where a record window left out of this test's cases is to be added.
constexpr const char* CasesOfThisTest =
    "the windows tests/frame/record_keys_test.cpp opens from the registry";

using testsupport::settle;

class RecordKeys : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
    }
    // Every look-up answers with `pick` (the calendar with a day of 2031), counted.
    void pickAlways(const QString& pick, int* opened) {
        const auto picked = [opened, pick](QWidget*) {
            ++*opened;
            return std::optional<QString>(pick);
        };
        common::pickers().pickList = picked;
        common::pickers().applicationList = picked;
        common::pickers().itemSearch =
            [picked](QWidget* w, const std::vector<common::ItemSearchTick>&) { return picked(w); };
        common::pickers().calendar = [opened](QWidget*, const QDate&) {
            ++*opened;
            return std::optional<QDate>(QDate(2031, 1, 15));
        };
    }
};

// The value grid a record window's values are typed into, or nullptr.
platform::Grid* valueGridOf(QWidget* w) {
    return w->findChild<platform::Grid*>(QStringLiteral("grdCadOrca"));
}

// The record buttons a window shows, which write or delete the record shown.
std::vector<QPushButton*> recordButtons(common::ChildWindow* w) {
    std::vector<QPushButton*> out;
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir})
        if (b && b->isVisibleTo(w)) out.push_back(b);
    return out;
}
QString onAndOff(common::ChildWindow* w) {
    QStringList out;
    for (QPushButton* b : recordButtons(w))
        out << b->objectName() + (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    return out.join(u',');
}

// A menu of the bar the Alt letter opened (a letter a title shares with the button), or
// a title it lit, closed again.
void closeTheBar(frame::mdiMain& main, QWidget* keys) {
    for (int open = 0; open < 4 && QApplication::activePopupWidget(); ++open)
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    if (main.menuBar()->activeAction()) QTest::keyClick(main.menuBar(), Qt::Key_Escape);
    if (keys && QApplication::focusWidget() != keys) keys->setFocus();
}

// Each record button pressed the three ways a user presses one: a click, its Alt letter
// from the field the keys are in, and Enter on it.
void pressEveryWay(frame::mdiMain& main, common::ChildWindow* w, QWidget* keys) {
    for (QPushButton* b : recordButtons(w)) {
        SCOPED_TRACE(b->objectName().toStdString());
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        closeTheBar(main, keys);
        const QKeySequence letter = QKeySequence::mnemonic(b->text());
        QTest::keyClick(keys, letter[0].key(), Qt::AltModifier);
        settle();
        closeTheBar(main, keys);
        QTest::keyClick(b, Qt::Key_Return);
        settle();
        closeTheBar(main, keys);
    }
}

// What the user typed over the record: the data box's text and the value grid's first
// value cell.
QStringList whereTyped(QWidget* box, platform::Grid* grid) {
    QStringList texts;
    if (auto* line = qobject_cast<QLineEdit*>(box)) texts << line->text();
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) texts << text->toPlainText();
    if (grid) texts << grid->textMatrix(1, grid->fixedCols());
    return texts;
}

// The ways a key changes after the record is shown, without its Enter.
enum class Change { Typed, Pasted, RubbedOut, Picked, SetByTheProgram, Chosen };
const char* nameOf(Change change) {
    switch (change) {
        case Change::Typed:
            return "a key typed";
        case Change::Pasted:
            return "a paste";
        case Change::RubbedOut:
            return "a letter rubbed out";
        case Change::Picked:
            return "a pick (F2)";
        case Change::SetByTheProgram:
            return "the program's own filling";
        case Change::Chosen:
            return "a list's entry chosen";
    }
    return "";
}

// The key changed so; false when the key has no such way (a list typed into, a field
// without a look-up).
bool changeKey(QWidget* key, Change change, int* opened) {
    auto* box = qobject_cast<QLineEdit*>(key);
    auto* list = qobject_cast<QComboBox*>(key);
    key->setFocus();
    switch (change) {
        case Change::Typed:
            if (!box) return false;
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("9"));
            return true;
        case Change::Pasted:
            if (!box) return false;
            QApplication::clipboard()->setText(QStringLiteral("9"));
            box->selectAll();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            return true;
        case Change::RubbedOut: {
            if (!box) return false;
            // The blanks that fill the key first, then its last letter.
            const QString named = common::RightTrimmed(box->text());
            QTest::keyClick(box, Qt::Key_End);
            for (int press = 0; press < 40 && common::RightTrimmed(box->text()) == named; ++press)
                QTest::keyClick(box, Qt::Key_Backspace);
            return true;
        }
        case Change::Picked: {
            if (!box) return false;
            const int before = *opened;
            QTest::keyClick(box, Qt::Key_F2);
            return *opened > before;
        }
        case Change::SetByTheProgram:
            if (box) box->setText(QStringLiteral("9"));
            if (list) list->setCurrentIndex((list->currentIndex() + 1) % list->count());
            return true;
        case Change::Chosen:
            if (!list) return false;
            QTest::keyClick(list,
                            list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
            return true;
    }
    return false;
}

}  // namespace

// Every record window of the registry, its record shown and a letter typed over it (a
// value into its value grid), then the keys: Enter on one, "Não" to losing what was typed,
// which leaves the record buttons as they were; then the key changed without Enter, by
// each way a key changes. The buttons that write go off at once, the keys still in the
// field, and pressed by a click, their Alt letter and Enter they write nothing; what was
// typed stays typed, to be asked about. A list's entry chosen is a question too: "Não"
// puts the list back beside the record, the record buttons as they were, and the last
// key's Enter then reads that record again. A write that runs
// though the keys changed (its button turned on by a way nobody foresaw) refuses with one
// message, writes nothing and keeps the typing.
TEST_F(RecordKeys, AKeyChangedAfterTheRecordIsShownWritesNothing) {
    int opened = 0;
    pickAlways(QStringLiteral("9"), &opened);
    std::set<QString> covered;
    int changes = 0, picks = 0, guarded = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> probe = openFromMenu(form);
        if (!probe || !qobject_cast<common::RecordWindow*>(probe.data())) {
            closeAllWindows();
            continue;
        }
        covered.insert(form);
        std::vector<QString> keys;
        for (QWidget* key : probe->namingControls()) keys.push_back(key->objectName());
        closeAllWindows();
        // A window of one row has no key to change.
        if (keys.empty()) continue;

        for (const QString& keyName : keys) {
            for (const Change change : {Change::Typed, Change::Pasted, Change::RubbedOut,
                                        Change::Picked, Change::SetByTheProgram, Change::Chosen}) {
                SCOPED_TRACE(form.toStdString() + ", " + keyName.toStdString() + ", " +
                             nameOf(change));
                QPointer<common::ChildWindow> window = openFromMenu(form);
                ASSERT_TRUE(window);
                frametest::showARecord(window);
                QWidget* key = window->findChild<QWidget*>(keyName);
                ASSERT_NE(key, nullptr);
                QWidget* box = frametest::aDataBox(window);
                platform::Grid* grid = valueGridOf(window);
                if (box) {
                    QTest::mouseClick(box, Qt::LeftButton);
                    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
                    QTest::keyClicks(box, QStringLiteral("1"));
                }
                if (grid) {
                    // A value the cell does not hold (an "Alterar" before may have stored 7).
                    const bool seven = grid->textMatrix(1, grid->fixedCols()).startsWith(u'7');
                    testsupport::clickCell(grid, 1, grid->fixedCols());
                    QTest::keyClicks(grid, seven ? QStringLiteral("8") : QStringLiteral("7"));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                }
                const bool typed = window->holdsUnwrittenTyping();
                const QString asShown = onAndOff(window);
                ASSERT_TRUE(asShown.contains(QStringLiteral(" on")))
                    << asShown.toStdString() << ": window " << form.toStdString()
                    << " shows no record of the demo: add its rows to db/demo.sql";

                // Enter on the key, "Não" to losing what was typed: as it was.
                dialogs->clear();
                dialogs->alwaysAnswer(platform::MsgAnswer::No, QStringLiteral("Outro registro"));
                if (auto* line = qobject_cast<QLineEdit*>(key))
                    QTest::mouseClick(line, Qt::LeftButton);
                else
                    key->setFocus(Qt::TabFocusReason);
                QTest::keyClick(key, Qt::Key_Return);
                settle();
                if (typed) {
                    EXPECT_EQ(onAndOff(window).toStdString(), asShown.toStdString());
                }
                // A window of keys alone shows its record again by the Enter.
                const QString beforeChange = onAndOff(window);
                const QStringList typedThere = whereTyped(box, grid);
                const QStringList stored = frametest::everyTable(db());
                auto* list = qobject_cast<QComboBox*>(key);
                const int entry = list ? list->currentIndex() : -1;

                dialogs->clear();
                // A pick is confirmed by its Enter: without typing to keep, that is the
                // key's check, as typed.
                if ((change == Change::Picked && !typed) || !changeKey(key, change, &opened)) {
                    closeAllWindows();
                    continue;
                }
                ++changes;
                if (change == Change::Picked) ++picks;
                settle();
                if (change == Change::Chosen) {
                    // Asked, and "Não" puts the list back beside the record.
                    if (typed) {
                        EXPECT_EQ(list->currentIndex(), entry);
                        EXPECT_EQ(onAndOff(window).toStdString(), beforeChange.toStdString());
                    }
                } else {
                    EXPECT_FALSE(onAndOff(window).contains(QStringLiteral(" on")))
                        << onAndOff(window).toStdString();
                    EXPECT_TRUE(window->isAncestorOf(QApplication::focusWidget()));
                }
                QStringList told = dialogs->messageTexts();
                told.removeIf([](const QString& t) { return t.contains("Outro registro"); });
                EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();

                dialogs->clear();
                if (change == Change::Chosen && typed) {
                    // The list put back names the record shown: its last key confirmed, the
                    // typing let go, shows that record again.
                    dialogs->alwaysAnswer(platform::MsgAnswer::Yes,
                                          QStringLiteral("Outro registro"));
                    QWidget* last = window->namingControls().back();
                    last->setFocus();
                    QTest::keyClick(last, Qt::Key_Return);
                    settle();
                    EXPECT_EQ(onAndOff(window).toStdString(), beforeChange.toStdString());
                    dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
                    closeAllWindows();
                    continue;
                }
                if (change != Change::Chosen) pressEveryWay(*main, window, key);
                ASSERT_TRUE(window);
                EXPECT_TRUE(dialogs->messages().empty())
                    << dialogs->messageTexts().join(u'|').toStdString();
                EXPECT_EQ(testsupport::joined(frametest::everyTable(db())),
                          testsupport::joined(stored));
                EXPECT_EQ(testsupport::joined(whereTyped(box, grid)),
                          testsupport::joined(typedThere));
                EXPECT_EQ(window->holdsUnwrittenTyping(), typed);

                // The write run all the same: refused, told once, nothing written.
                if (change == Change::SetByTheProgram) {
                    for (QPushButton* b : recordButtons(window)) {
                        SCOPED_TRACE(b->objectName().toStdString());
                        dialogs->clear();
                        dialogs->acceptAllMessages();
                        b->setEnabled(true);
                        b->click();
                        settle();
                        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::KeysChangedMessage});
                        EXPECT_EQ(testsupport::joined(frametest::everyTable(db())),
                                  testsupport::joined(stored));
                        EXPECT_EQ(testsupport::joined(whereTyped(box, grid)),
                                  testsupport::joined(typedThere));
                        EXPECT_EQ(window->holdsUnwrittenTyping(), typed);
                        b->setEnabled(false);
                        ++guarded;
                    }
                }
                dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
                dialogs->acceptAllMessages();
                closeAllWindows();
            }
        }
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    EXPECT_GE(covered.size(), 12u);
    EXPECT_GE(changes, 110);
    EXPECT_GE(picks, 18);
    EXPECT_GE(guarded, 70);
    cancelEveryLookUp();
}

// Every record window of the registry, its record shown, each key that names it changed
// by the user (a letter typed over its code, then Tab to the next field): what the window
// showed beside the key for the record (the descriptions of its code: every label the
// key's own check then clears or shows otherwise) goes at once, before any Enter, and the
// value grid shows no stored value of the record left.
TEST_F(RecordKeys, WhatIsShownBesideAKeyFollowsIt) {
    std::set<QString> covered, grids;
    int keysChanged = 0, described = 0;
    // Every label of the window but the hint line, by name.
    const auto labelsOf = [](QWidget* w) {
        std::map<QString, QString> labels;
        for (QLabel* label : w->findChildren<QLabel*>())
            if (!label->objectName().isEmpty() &&
                label->objectName() != QStringLiteral("lblComentário"))
                labels[label->objectName()] = label->text();
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            if (box->isReadOnly()) labels[box->objectName()] = box->text();
        return labels;
    };
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> probe = openFromMenu(form);
        if (!probe || !qobject_cast<common::RecordWindow*>(probe.data())) {
            closeAllWindows();
            continue;
        }
        covered.insert(form);
        std::vector<QString> keys;
        for (QWidget* key : probe->namingControls())
            if (qobject_cast<QLineEdit*>(key)) keys.push_back(key->objectName());
        closeAllWindows();

        for (const QString& keyName : keys) {
            SCOPED_TRACE(form.toStdString() + ", " + keyName.toStdString());
            QPointer<common::ChildWindow> window = openFromMenu(form);
            ASSERT_TRUE(window);
            frametest::showARecord(window);
            auto* key = window->findChild<QLineEdit*>(keyName);
            ASSERT_NE(key, nullptr);
            const std::map<QString, QString> shown = labelsOf(window);
            platform::Grid* grid = valueGridOf(window);
            bool storedValues = false;
            if (grid)
                for (int r = grid->fixedRows(); r < grid->rows(); ++r)
                    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
                        storedValues = storedValues || (!grid->textMatrix(r, c).isEmpty() &&
                                                        grid->textMatrix(r, c) != u"0");

            // A letter typed over the code (a digit over a date), then Tab.
            QTest::mouseClick(key, Qt::LeftButton);
            key->selectAll();
            QTest::keyClicks(
                key, key->inputMask().isEmpty() ? QStringLiteral("Q9") : QStringLiteral("9"));
            dialogs->clear();
            QTest::keyClick(key, Qt::Key_Tab);
            settle();
            const std::map<QString, QString> left = labelsOf(window);
            if (grid && storedValues) {
                grids.insert(form);
                for (int r = grid->fixedRows(); r < grid->rows(); ++r)
                    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
                        const QString cell = grid->textMatrix(r, c);
                        EXPECT_TRUE(cell.isEmpty() || cell == u"0")
                            << "a stored value left beside the key: " << cell.toStdString();
                    }
            }

            // Enter on the code: what its check shows for it (a refusal clears the code's
            // descriptions), every question answered "Sim".
            dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("Outro registro"));
            QTest::mouseClick(key, Qt::LeftButton);
            QTest::keyClick(key, Qt::Key_Return);
            settle();
            dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
            const std::map<QString, QString> checked = labelsOf(window);
            for (const auto& [name, text] : checked) {
                const QString before = shown.at(name);
                if (text == before || before.isEmpty()) continue;
                ++described;
                EXPECT_NE(left.at(name), before)
                    << name.toStdString() << " still shows \"" << before.toStdString()
                    << "\" beside a code typed over (the check shows \"" << text.toStdString()
                    << "\")";
            }
            ++keysChanged;
            closeAllWindows();
        }
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    EXPECT_GE(keysChanged, 24);
    EXPECT_GE(described, 40);
    EXPECT_EQ(grids.size(), 3u);
}
