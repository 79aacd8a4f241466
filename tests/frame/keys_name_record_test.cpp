// One comparison decides a record window's writing buttons and Enter's question: the keys
// on the screen against the record shown. Over every record window of the registry on the
// demo company's data: keys that name the record shown (typed away and back, a typo
// mended, the same key picked with F2, merely entered) keep its buttons and what the user
// typed over it; Enter on them asks nothing and keeps the typing, which "Alterar" stores.
// A new record's key corrected before "Incluir" keeps what was typed for it, stored under
// the corrected key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/form_builder.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/text.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/grid.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

// Where a record window left out of this test's cases is to be added.
constexpr const char* CasesOfThisTest =
    "the windows tests/frame/keys_name_record_test.cpp opens from the registry";

using testsupport::settle;

class KeysNameTheRecord : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
        // Every question about losing the typing answered "Não", and counted.
        dialogs->alwaysAnswer(platform::MsgAnswer::No, QStringLiteral("Outro registro"));
    }
    // Every look-up picks what the field the F-key was pressed in holds.
    void pickWhatIsThere() {
        const auto same = [](QWidget* field) -> std::optional<QString> {
            auto* box = qobject_cast<QLineEdit*>(field ? field : QApplication::focusWidget());
            if (!box) return std::nullopt;
            return common::RightTrimmed(box->text());
        };
        common::pickers().pickList = same;
        common::pickers().applicationList = same;
        common::pickers().itemSearch =
            [same](QWidget* w, const std::vector<common::ItemSearchTick>&) { return same(w); };
        common::pickers().calendar = [](QWidget*, const QDate& shown) {
            return std::optional<QDate>(shown);
        };
    }
};

platform::Grid* valueGridOf(QWidget* w) {
    return w->findChild<platform::Grid*>(QStringLiteral("grdCadOrca"));
}

QString onAndOff(common::ChildWindow* w) {
    QStringList out;
    for (QPushButton* b : {w->cmdIncluir, w->cmdAlterar, w->cmdExcluir})
        if (b && b->isVisibleTo(w))
            out << b->objectName() +
                       (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
    return out.join(u',');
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

// The box a value is typed into over the record: a figure's box, which any figure typed
// at its end keeps valid, else the value grid alone, else any box of data.
QWidget* dataBoxOf(common::ChildWindow* w, platform::Grid* grid) {
    const std::vector<QWidget*> keys = w->namingControls();
    for (QLineEdit* b : w->findChildren<QLineEdit*>()) {
        if (!b->isVisible() || !b->isEnabled() || b->isReadOnly() || !b->inputMask().isEmpty() ||
            std::find(keys.begin(), keys.end(), b) != keys.end())
            continue;
        bool overACell = false;
        for (const QWidget* p = b->parentWidget(); p && p != w; p = p->parentWidget())
            overACell = overACell || qobject_cast<const platform::Grid*>(p);
        if (!overACell && !common::NumberBoxFigure(b).isEmpty()) return b;
    }
    return grid ? nullptr : frametest::aDataBox(w);
}

// A figure or text typed over what the data box and the value grid show: a digit at the
// end of the box, a value the first cell does not hold.
void typeOver(QWidget* box, platform::Grid* grid) {
    if (box) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, QStringLiteral("1"));
    }
    if (grid) {
        const bool seven = grid->textMatrix(1, grid->fixedCols()).startsWith(u'7');
        testsupport::clickCell(grid, 1, grid->fixedCols());
        QTest::keyClicks(grid, seven ? QStringLiteral("8") : QStringLiteral("7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    settle();
}

// The text a user types to name what the key names now: a masked box's digits, a code
// without its filling blanks.
QString typedForm(const QLineEdit* key) {
    QString text = key->text();
    if (!key->inputMask().isEmpty()) text.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return common::RightTrimmed(text);
}

void retype(QLineEdit* key, const QString& text) {
    QTest::mouseClick(key, Qt::LeftButton);
    key->selectAll();
    QTest::keyClicks(key, text);
    settle();
}

// Enter on every key, first to last, as a user confirms them.
void enterEveryKey(common::ChildWindow* w) {
    for (QWidget* key : w->namingControls()) {
        if (auto* line = qobject_cast<QLineEdit*>(key))
            QTest::mouseClick(line, Qt::LeftButton);
        else
            key->setFocus(Qt::TabFocusReason);
        QTest::keyClick(key, Qt::Key_Return);
        settle();
    }
}

// The naming keys a user types into.
std::vector<QString> typedKeysOf(common::ChildWindow* w) {
    std::vector<QString> keys;
    for (QWidget* key : w->namingControls())
        if (qobject_cast<QLineEdit*>(key)) keys.push_back(key->objectName());
    return keys;
}

}  // namespace

// Every record window of the registry, a record shown and a value typed over it: each key
// typed away and back, a typo in it mended, the same key picked with F2, the focus in and
// out of it. The record buttons come back as they were the moment the keys name the
// record again, and no question comes; Enter on every key then asks nothing and keeps the
// typing, and "Alterar" stores it.
TEST_F(KeysNameTheRecord, KeysThatNameTheRecordShownKeepItsButtonsAndTyping) {
    pickWhatIsThere();
    std::set<QString> covered;
    int walks = 0, altered = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window || !qobject_cast<common::RecordWindow*>(window.data())) {
            closeAllWindows();
            continue;
        }
        covered.insert(form);
        const std::vector<QString> keys = typedKeysOf(window);
        // A window of one row has no key.
        if (keys.empty()) {
            closeAllWindows();
            continue;
        }
        SCOPED_TRACE(form.toStdString());
        frametest::showARecord(window);
        const QString asShown = onAndOff(window);
        if (!asShown.contains(QStringLiteral(" on"))) {
            ADD_FAILURE() << form.toStdString() << ": no record shown (" << asShown.toStdString()
                          << ")";
            closeAllWindows();
            continue;
        }
        platform::Grid* grid = valueGridOf(window);
        QWidget* box = dataBoxOf(window, grid);
        typeOver(box, grid);
        const QStringList typed = whereTyped(box, grid);
        const bool typing = window->holdsUnwrittenTyping();
        const QStringList before = frametest::everyTable(db());
        dialogs->clear();

        for (const QString& keyName : keys) {
            auto* key = window->findChild<QLineEdit*>(keyName);
            if (!key) {
                ADD_FAILURE() << form.toStdString() << ": no key " << keyName.toStdString();
                continue;
            }
            const QString named = typedForm(key);
            const bool masked = !key->inputMask().isEmpty();
            const auto walked = [&](const char* walk) {
                SCOPED_TRACE(keyName.toStdString() + ", " + walk);
                settle();
                EXPECT_EQ(onAndOff(window).toStdString(), asShown.toStdString());
                // A key may show its text otherwise while it has no focus.
                if (key->hasFocus()) {
                    EXPECT_EQ(typedForm(key).toStdString(), named.toStdString());
                }
                EXPECT_EQ(testsupport::joined(whereTyped(box, grid)), testsupport::joined(typed));
                ++walks;
            };

            // Typed away: the buttons go; typed back: they come back.
            retype(key, masked ? QStringLiteral("9") : QStringLiteral("Q9"));
            EXPECT_FALSE(onAndOff(window).contains(QStringLiteral(" on")))
                << keyName.toStdString() << ": " << onAndOff(window).toStdString();
            retype(key, named);
            walked("typed away and back");

            // A typo mended at once: a letter too many rubbed out (a masked box's digit
            // typed over and typed back).
            QTest::mouseClick(key, Qt::LeftButton);
            if (masked) {
                QTest::keyClick(key, Qt::Key_Home);
                const QChar first = named.isEmpty() ? u'1' : named.front();
                QTest::keyClicks(key, first == u'1' ? QStringLiteral("2") : QStringLiteral("1"));
                QTest::keyClick(key, Qt::Key_Home);
                QTest::keyClicks(key, QString(first));
            } else {
                // Its last letter rubbed out (the filling blanks first) and typed again.
                QTest::keyClick(key, Qt::Key_End);
                for (int press = 0; press < 40 && typedForm(key) == named; ++press)
                    QTest::keyClick(key, Qt::Key_Backspace);
                EXPECT_NE(typedForm(key).toStdString(), named.toStdString());
                QTest::keyClicks(key, named.right(1));
            }
            walked("a typo mended");

            // The same key picked: F2 and the pick of what the key holds.
            QTest::mouseClick(key, Qt::LeftButton);
            QTest::keyClick(key, Qt::Key_F2);
            walked("the same key picked");

            // Merely entered and left.
            QTest::mouseClick(key, Qt::LeftButton);
            QTest::keyClick(key, Qt::Key_Tab);
            walked("the focus in and out");
        }
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();

        // Enter on the keys: nothing asked, the typing kept, the buttons as they were.
        enterEveryKey(window);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_EQ(onAndOff(window).toStdString(), asShown.toStdString());
        EXPECT_EQ(testsupport::joined(whereTyped(box, grid)), testsupport::joined(typed));
        EXPECT_EQ(window->holdsUnwrittenTyping(), typing);

        // "Alterar" stores what was typed.
        if (typing && window->cmdAlterar) {
            EXPECT_TRUE(window->cmdAlterar->isEnabled());
            QTest::mouseClick(window->cmdAlterar, Qt::LeftButton);
            settle();
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(frametest::everyTable(db()) != before) << "nothing stored";
            EXPECT_FALSE(window->holdsUnwrittenTyping());
            ++altered;
        }
        closeAllWindows();
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    EXPECT_GE(walks, 4 * 20);
    EXPECT_GE(altered, 8);
    cancelEveryLookUp();
}

// Every record window of the registry with a record it can delete and another after it:
// both deleted, the second's keys show a new record, a value is typed for it, and its
// keys are corrected to the first's before "Incluir". Enter on them asks nothing and keeps
// the typing, "Incluir" stays on, and it stores the typing under the corrected keys.
TEST_F(KeysNameTheRecord, ANewRecordsKeyCorrectedBeforeIncluirKeepsItsTyping) {
    std::set<QString> covered;
    int included = 0;
    dialogs->acceptAllMessages();
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window || !qobject_cast<common::RecordWindow*>(window.data())) {
            closeAllWindows();
            continue;
        }
        covered.insert(form);
        const std::vector<QString> keys = typedKeysOf(window);
        if (keys.empty() || !window->cmdIncluir || !window->cmdExcluir || !window->cmdProximo) {
            closeAllWindows();
            continue;
        }
        SCOPED_TRACE(form.toStdString());
        // The first record, deleted: its keys name none stored.
        frametest::showARecord(window);
        if (!window->cmdExcluir->isEnabled()) {
            ADD_FAILURE() << form.toStdString() << ": no record shown";
            closeAllWindows();
            continue;
        }
        QTest::mouseClick(window->cmdExcluir, Qt::LeftButton);
        settle();
        // A record the window may not delete (a price table that prices name).
        if (window->cmdExcluir->isEnabled()) {
            closeAllWindows();
            continue;
        }
        std::vector<QString> first;
        for (const QString& name : keys)
            first.push_back(typedForm(window->findChild<QLineEdit*>(name)));
        // The next record, deleted too.
        QTest::mouseClick(window->cmdProximo, Qt::LeftButton);
        settle();
        enterEveryKey(window);
        if (!window->cmdExcluir->isEnabled()) {
            // A window whose navigation shows no other record to delete.
            closeAllWindows();
            continue;
        }
        QTest::mouseClick(window->cmdExcluir, Qt::LeftButton);
        settle();
        if (window->cmdExcluir->isEnabled()) {
            closeAllWindows();
            continue;
        }
        enterEveryKey(window);
        if (!window->cmdIncluir->isEnabled()) {
            ADD_FAILURE() << form.toStdString() << ": no new record after the deletion ("
                          << onAndOff(window).toStdString() << ")";
            closeAllWindows();
            continue;
        }
        platform::Grid* grid = valueGridOf(window);
        QWidget* box = dataBoxOf(window, grid);
        typeOver(box, grid);
        const QStringList typed = whereTyped(box, grid);
        if (!window->holdsUnwrittenTyping()) {
            closeAllWindows();
            continue;
        }

        // The keys corrected to the first record's, Enter on each: nothing asked.
        dialogs->clear();
        dialogs->alwaysAnswer(platform::MsgAnswer::No, QStringLiteral("Outro registro"));
        for (size_t k = 0; k < keys.size(); ++k) {
            auto* key = window->findChild<QLineEdit*>(keys[k]);
            ASSERT_NE(key, nullptr) << keys[k].toStdString();
            if (typedForm(key) != first[k]) retype(key, first[k]);
        }
        enterEveryKey(window);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_TRUE(window->cmdIncluir->isEnabled()) << onAndOff(window).toStdString();
        EXPECT_EQ(testsupport::joined(whereTyped(box, grid)), testsupport::joined(typed));
        for (size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(typedForm(window->findChild<QLineEdit*>(keys[k])).toStdString(),
                      first[k].toStdString());

        // "Incluir": stored under the corrected keys, shown so.
        const QStringList before = frametest::everyTable(db());
        dialogs->clear();
        QTest::mouseClick(window->cmdIncluir, Qt::LeftButton);
        settle();
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_TRUE(frametest::everyTable(db()) != before) << "nothing stored";
        for (size_t k = 0; k < keys.size(); ++k)
            EXPECT_EQ(typedForm(window->findChild<QLineEdit*>(keys[k])).toStdString(),
                      first[k].toStdString());
        EXPECT_TRUE(window->cmdAlterar == nullptr || window->cmdAlterar->isEnabled())
            << onAndOff(window).toStdString();
        ++included;
        dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
        closeAllWindows();
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    EXPECT_GE(included, 5);
}

// Every record window of the registry with a figure's box, a record shown and a digit
// typed into the box, the caret put inside the figure: "&Fim", "Não" to losing what was
// typed, and the next digit goes where the caret was, not at the end of the box.
TEST_F(KeysNameTheRecord, AfterFimAndNaoTheCaretIsWhereItWas) {
    int kept = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window || !qobject_cast<common::RecordWindow*>(window.data())) {
            closeAllWindows();
            continue;
        }
        // A window of one row shows its row as it opens.
        if (typedKeysOf(window).empty()) {
            closeAllWindows();
            continue;
        }
        SCOPED_TRACE(form.toStdString());
        frametest::showARecord(window);
        auto* box = qobject_cast<QLineEdit*>(dataBoxOf(window, nullptr));
        if (!box || common::NumberBoxFigure(box).isEmpty()) {
            closeAllWindows();
            continue;
        }
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("1"));
        QTest::keyClick(box, Qt::Key_Home);
        QTest::keyClick(box, Qt::Key_Right);
        const QString before = box->text();
        ASSERT_TRUE(window->holdsUnwrittenTyping());
        dialogs->clear();
        dialogs->alwaysAnswer(platform::MsgAnswer::No, QStringLiteral("digitação"));
        QTest::mouseClick(window->cmdFim, Qt::LeftButton);
        settle();
        ASSERT_TRUE(window) << "closed";
        EXPECT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join(u'|').toStdString();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, QStringLiteral("9"));
        EXPECT_EQ(box->text().toStdString(), (before.left(1) + u'9' + before.mid(1)).toStdString());
        ++kept;
        dialogs->alwaysAnswer(platform::MsgAnswer::Yes, {});
        closeAllWindows();
        dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
    }
    EXPECT_GE(kept, 4);
}
