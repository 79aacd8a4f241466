#include "platform/ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

namespace {

TEST(WaitCursorTest, HourglassLastsForTheScope) {
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        platform::WaitCursor outer;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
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

    const QKeyEvent keypad(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    const QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    EXPECT_TRUE(platform::isEnterKey(&keypad));
    EXPECT_FALSE(platform::isEnterKey(&other));
    EXPECT_FALSE(platform::isEnterKey(static_cast<const QKeyEvent*>(nullptr)));
}

}  // namespace
