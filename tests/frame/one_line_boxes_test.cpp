// Every one-line box of every window shows a long text from its start while nobody is
// typing in it: the texts the program puts there and the ones a user leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "all_windows.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "frame/about_window.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "support/test_database.h"

namespace {

class OneLineBoxes : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        app::RegisterAllWindows();
        // What the budget windows need to open: the unit, the cost currencies and a
        // cost component.
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
               {"01", "01      ", "R$", "US$", "EUR"});
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", "01      ", "001", "MAP"});
        main = std::make_unique<frame::mdiMain>();
    }
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }

    // A text longer than any box shows: as long as the box takes, its start marked.
    static QString longText(const QLineEdit* box) {
        const int length = std::min(box->maxLength(), 200);
        return QStringLiteral("INICIO") + QString(std::max(length - 6, 0), u'9');
    }

    std::unique_ptr<frame::mdiMain> main;
};

TEST_F(OneLineBoxes, ATextTheProgramPutsInABoxNobodyTypesInShowsFromItsStart) {
    main->show();
    dialogs->acceptAllMessages();
    int boxesSeen = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        main->menuItem(frame::findMenuEntryByForm(registered.formName)->name)->trigger();
        QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;
        std::vector<QPointer<QLineEdit>> boxes;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->isVisibleTo(window) && !qobject_cast<QComboBox*>(box->parentWidget()) &&
                box->inputMask().isEmpty() && box->maxLength() > 1)
                boxes.emplace_back(box);
        for (const QPointer<QLineEdit>& box : boxes) {
            if (!window || !box) break;
            // The one a user is typing in keeps its caret where the user put it.
            if (box->hasFocus()) continue;
            ++boxesSeen;
            box->setText(longText(box));
            if (box && box->cursorPosition() != 0)
                wrong << registered.formName + u'.' + box->objectName();
        }
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(boxesSeen, 100);
}

// "Sobre" shows the window's long caption from its start, as it opens.
TEST_F(OneLineBoxes, AboutShowsTheWindowsCaptionFromItsStart) {
    common::ctx().currentFormCaption =
        QStringLiteral(" Gera tabela de preços pelos Índices de preço valorizados - ADMIN "
                       "(METALEX) - 15/12/2026 23:27:48");
    frame::frmSobre about;
    about.show();
    auto* description = about.findChild<QLineEdit*>(QStringLiteral("txtDescrição"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->text(), common::ctx().currentFormCaption);
    EXPECT_EQ(description->cursorPosition(), 0);
}

// A text a user typed and left by a click elsewhere shows from its start too.
TEST_F(OneLineBoxes, ATextTheUserLeavesShowsFromItsStart) {
    main->show();
    dialogs->acceptAllMessages();
    const QString form = QStringLiteral("frmMovQvTabPM");
    main->menuItem(frame::findMenuEntryByForm(form)->name)->trigger();
    QPointer<QWidget> window = main->openWindow(form);
    ASSERT_TRUE(window);
    auto* last = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal"));
    auto* first = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial"));
    ASSERT_TRUE(last && first);
    QTest::mouseClick(last, Qt::LeftButton);
    last->selectAll();
    QTest::keyClicks(last, QStringLiteral("ABCDEFGHIJKLMNOP"));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_FALSE(last->hasFocus());
    EXPECT_EQ(last->cursorPosition(), 0);
}

}  // namespace
