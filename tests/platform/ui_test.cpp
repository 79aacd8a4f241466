/*
 * Checks the widget helpers against live Qt state: the scoped hourglass, the recognition of Enter
 * keys and the handler that lets Enter press a focused button. The cursor test relies on the
 * application-wide override cursor being unset when it starts. The button test shows a real window
 * and moves the focus on with Tab, so its steps build on one another and cannot be reordered;
 * signal spies count what the keys set off.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "platform/widget_helpers.h"

namespace {

TEST(WaitCursorTest, HourglassLastsForTheScope) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        platform::WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            // Both cursors have the same shape, so the proof of nesting is that one is still set
            // after this block and none after the outer one.
            platform::WaitCursor inner;
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // The inner one takes back only its own.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(EnterKeyTest, ReturnAndKeypadEnterOnly) {
    EXPECT_TRUE(platform::isEnterKey(Qt::Key_Return));
    EXPECT_TRUE(platform::isEnterKey(Qt::Key_Enter));
    EXPECT_FALSE(platform::isEnterKey(Qt::Key_Tab));
    EXPECT_FALSE(platform::isEnterKey(Qt::Key_Space));

    // A keypad Enter carries KeypadModifier, which must not keep it from being recognised.
    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    const QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(platform::isEnterKey(&keypad));
    EXPECT_FALSE(platform::isEnterKey(&other));
    // A null event is a permitted argument and counts as no Enter.
    EXPECT_FALSE(platform::isEnterKey(static_cast<const QKeyEvent*>(nullptr)));
}

// A key on whatever has the focus, as the keyboard sends it.
void keyOnFocus(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
}

TEST(EnterClicksFocusedButtonTest, EnterPressesTheFocusedButtonOnly) {
    QWidget window;
    // Tab follows the order of creation: box, confirma, fim, tick. A widget added in between
    // shifts the steps below.
    auto* box = new QLineEdit(&window);
    auto* confirma = new QPushButton(QStringLiteral("&Confirma"), &window);
    auto* fim = new QPushButton(QStringLiteral("&Fim"), &window);
    auto* tick = new QCheckBox(QStringLiteral("Marca"), &window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(confirma),
                       static_cast<QWidget*>(fim), static_cast<QWidget*>(tick)})
        layout->addWidget(w);
    QSignalSpy confirmaClicks(confirma, &QPushButton::clicked);
    QSignalSpy fimClicks(fim, &QPushButton::clicked);
    QSignalSpy boxEnters(box, &QLineEdit::returnPressed);

    // Asked twice, as a window rebuilt in part may: one Enter is still one click.
    platform::enterClicksFocusedButton(&window);
    platform::enterClicksFocusedButton(&window);
    window.show();
    window.activateWindow();
    // Until the window is active, focusWidget() may be null and keyOnFocus would fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Without a focused button Enter stays with its control.
    box->setFocus();
    keyOnFocus(Qt::Key_Return);
    EXPECT_EQ(boxEnters.count(), 1);
    EXPECT_EQ(confirmaClicks.count(), 0);

    keyOnFocus(Qt::Key_Tab);
    ASSERT_TRUE(confirma->hasFocus());
    keyOnFocus(Qt::Key_Return);
    // A handler acting twice after the double call above would give 2 here.
    EXPECT_EQ(confirmaClicks.count(), 1);
    keyOnFocus(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(confirmaClicks.count(), 2);
    EXPECT_EQ(fimClicks.count(), 0);

    keyOnFocus(Qt::Key_Tab);
    ASSERT_TRUE(fim->hasFocus());
    keyOnFocus(Qt::Key_Return);
    EXPECT_EQ(fimClicks.count(), 1);
    EXPECT_EQ(confirmaClicks.count(), 2);

    // A check box is ticked by Space, not by Enter.
    keyOnFocus(Qt::Key_Tab);
    ASSERT_TRUE(tick->hasFocus());
    keyOnFocus(Qt::Key_Return);
    EXPECT_FALSE(tick->isChecked());

    // No button became a default one along the way.
    for (QPushButton* b : {confirma, fim}) {
        // In a plain QWidget, unlike a QDialog, both properties start out false, so a true value
        // would come from the helper.
        EXPECT_FALSE(b->isDefault());
        EXPECT_FALSE(b->autoDefault());
    }
}

}  // namespace
