#include "platform/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

TEST(QtTranslations, AQuestionAsksWithSimAndNao) {
    ASSERT_TRUE(platform::installQtTranslations());
    EXPECT_TRUE(platform::installQtTranslations());  // a second call changes nothing
    QStringList texts;
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    platform::QtDialogs real;
    const platform::MsgAnswer answer = real.message({QStringLiteral("Confirma?"),
                                                     {},
                                                     platform::MsgButtons::YesNo,
                                                     platform::MsgIcon::None,
                                                     {}});
    EXPECT_EQ(answer, platform::MsgAnswer::No);
    EXPECT_EQ(texts, QStringList({QStringLiteral("&Sim"), QStringLiteral("&Não")}));
}

}  // namespace
