// Every one-line box of every window shows a long text from its start while nobody is
// typing in it: the texts the program puts there and the ones a user leaves, however
// they came. Taking the focus again, the box is entered as it always was.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <vector>

#include "all_windows.h"
#include "common/kit/child_window.h"
#include "common/kit/export_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_registry.h"
#include "common/services/session.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "support/entry_ways.h"
#include "support/test_database.h"
#include "support/typing.h"
#include "support/window_driver.h"

namespace {

class OneLineBoxes : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("N");
        common::ctx().companyShortName = QStringLiteral("METALEX");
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
        ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    }
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }

    // The window of a form opened from its menu item, or nullptr when it closed itself.
    QWidget* open(const QString& form) {
        if (!frametest::chooseMenuItemOf(*main, form)) return nullptr;
        QCoreApplication::processEvents();
        return main->openWindow(form);
    }

    // The one-line boxes of a window a user types in or reads: shown, no list's own box,
    // no masked box (a date, whose text always fits).
    static std::vector<QPointer<QLineEdit>> boxesOf(QWidget* window) {
        std::vector<QPointer<QLineEdit>> boxes;
        for (QLineEdit* box : window->findChildren<QLineEdit*>())
            if (box->isVisibleTo(window) && !qobject_cast<QComboBox*>(box->parentWidget()) &&
                box->inputMask().isEmpty() && box->maxLength() > 1)
                boxes.emplace_back(box);
        return boxes;
    }

    // A text longer than the box shows, as long as the box takes: digits for a box of
    // figures, the start marked otherwise.
    static QString longText(const QLineEdit* box) {
        const int length = std::min(box->maxLength(), 200);
        if (!common::NumberBoxFigure(box).isEmpty())
            return QString(std::min(length, 12), u'7').left(std::max(length - 4, 1));
        return QStringLiteral("INICIO") + QString(std::max(length - 6, 0), u'9');
    }

    // Whether the box, drawn as the screen shows it, shows its text from the start: the
    // caret, which the box keeps in sight, at its first character and nothing selected.
    static bool showsTheStart(QLineEdit* box) {
        box->grab();
        return box->cursorPosition() == 0 && !box->hasSelectedText();
    }

    std::unique_ptr<frame::mdiMain> main;
};

// The texts a window puts in its boxes as it opens (a range's last code, a default),
// and the ones the program puts there afterwards, show from their start in every box
// of every window.
TEST_F(OneLineBoxes, ATextTheProgramPutsInABoxShowsFromItsStart) {
    dialogs->acceptAllMessages();
    int boxesSeen = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QPointer<QWidget> window = open(registered.formName);
        if (!window) continue;
        for (const QPointer<QLineEdit>& box : boxesOf(window)) {
            if (!window || !box) break;
            // The one the window gave the focus to is being typed in.
            if (box->hasFocus() || box == window->focusWidget()) continue;
            ++boxesSeen;
            if (!showsTheStart(box))
                wrong << registered.formName + u'.' + box->objectName() +
                             QStringLiteral(" as opened");
            box->setText(longText(box));
            if (box && !showsTheStart(box))
                wrong << registered.formName + u'.' + box->objectName() + QStringLiteral(" set");
        }
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(boxesSeen, 100);
}

// A text typed into any box of any window and left with Tab shows from its start.
TEST_F(OneLineBoxes, ATextTypedAndLeftShowsFromItsStartInEveryBox) {
    dialogs->acceptAllMessages();
    int boxesSeen = 0;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QPointer<QWidget> window = open(registered.formName);
        if (!window) continue;
        for (const QPointer<QLineEdit>& box : boxesOf(window)) {
            if (!window || !box) break;
            if (!box->isEnabled() || box->isReadOnly()) continue;
            QTest::mouseClick(box, Qt::LeftButton);
            if (!window || !box || !box->hasFocus()) continue;
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            testsupport::typeKeys(longText(box));
            if (!box || !box->hasFocus() || box->text().isEmpty()) continue;
            ++boxesSeen;
            testsupport::pressKey(Qt::Key_Tab);
            if (box && !box->hasFocus() && !showsTheStart(box))
                wrong << registered.formName + u'.' + box->objectName();
        }
        if (window) window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(boxesSeen, 100);
}

// The item range's last code of the price generation, however a text came into it
// and however the user left it, shows from its start; entered again, it is entered
// as before.
TEST_F(OneLineBoxes, TheLastItemCodeShowsFromItsStartHoweverItsTextCame) {
    dialogs->acceptAllMessages();
    const QString form = QStringLiteral("frmMovQvTabPM");
    QPointer<QWidget> window = open(form);
    ASSERT_TRUE(window);
    auto* last = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoFinal"));
    auto* first = window->findChild<QLineEdit*>(QStringLiteral("txtProdutoInicial"));
    ASSERT_TRUE(last && first);
    // As the window opens: the range's end, all of the box's length.
    EXPECT_EQ(last->text(), QString(16, u'Z'));
    EXPECT_TRUE(showsTheStart(last));

    struct Leave {
        const char* name;
        std::function<void()> go;
    };
    const Leave leaves[] = {
        {"Tab", [] { testsupport::pressKey(Qt::Key_Tab); }},
        {"a click on another field", [first] { QTest::mouseClick(first, Qt::LeftButton); }},
    };
    const QString text = QStringLiteral("P1234567890ABCD");  // one short of the box's length
    for (const testsupport::EntryWay& way : testsupport::entryWays()) {
        if (!way.offered()) continue;
        for (const Leave& leave : leaves) {
            SCOPED_TRACE(std::string(way.name) + ", left with " + leave.name);
            QTest::mouseClick(last, Qt::LeftButton);
            ASSERT_TRUE(last->hasFocus());
            QTest::keyClick(last, Qt::Key_Delete);  // the click selected it whole
            ASSERT_TRUE(last->text().isEmpty());
            way.enter(last, text);
            // The window manager gives the window back its activation once a menu closed.
            QCoreApplication::processEvents();
            if (!QApplication::activeWindow()) {
                main->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
            }
            ASSERT_TRUE(last->hasFocus());
            ASSERT_EQ(last->text(), text);
            EXPECT_FALSE(showsTheStart(last));  // the typing goes on at its end
            leave.go();
            ASSERT_FALSE(last->hasFocus());
            EXPECT_EQ(last->text(), text);
            EXPECT_TRUE(showsTheStart(last));
        }
    }

    // Entered again with Tab, the box is selected whole, as before.
    QTest::mouseClick(first, Qt::LeftButton);
    testsupport::pressKey(Qt::Key_Tab);
    ASSERT_TRUE(last->hasFocus());
    EXPECT_EQ(last->selectedText(), text);

    // Left for another window of the program and given back with a click on the title
    // bar, the box is where the user left it: the typing goes on at the end.
    QTest::keyClick(last, Qt::Key_End);
    auto* other = new QWidget;
    auto* otherBox = new QLineEdit(other);
    QMdiSubWindow* otherFrame = main->findChild<QMdiArea*>()->addSubWindow(other);
    other->show();
    otherFrame->move(window->parentWidget()->geometry().bottomRight());
    QTest::mouseClick(otherBox, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), otherBox);
    EXPECT_TRUE(showsTheStart(last));
    QWidget* frame = window->parentWidget();
    const int bar = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(frame->width() / 2, bar / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(last->hasFocus());
    testsupport::typeKeys(QStringLiteral("F"));
    EXPECT_EQ(last->text(), text + u'F');
    otherFrame->close();
}

// "Sobre" shows the long caption of the window worked in last from its start, in the
// box that takes the focus as the window comes in front as well.
TEST_F(OneLineBoxes, AboutShowsTheCaptionOfTheLastWindowFromItsStart) {
    dialogs->acceptAllMessages();
    const QString caption = QStringLiteral(
        "Gera tabela de preços pelos Índices de preço valorizados - ADMIN (METALEX) - "
        "15/12/2026 23:27:48");
    // The window worked in last, still open: "Sobre" names only an open window.
    QWidget last;
    last.setObjectName(QStringLiteral("frmMovQvTabPM"));
    last.show();
    common::ctx().currentFormName = last.objectName();
    common::ctx().currentFormCaption = caption;
    bool seen = false, wider = false, fromStart = false;
    QTimer::singleShot(0, [&] {
        QWidget* about = QApplication::activeModalWidget();
        if (!about) return;
        // In front, as the desktop brings it.
        about->activateWindow();
        if (!QTest::qWaitForWindowActive(about)) return;
        QCoreApplication::processEvents();
        auto* description = about->findChild<QLineEdit*>(QStringLiteral("txtDescrição"));
        if (description && description->text() == caption) {
            seen = true;
            wider = description->fontMetrics().horizontalAdvance(caption) >
                    description->contentsRect().width();
            fromStart = showsTheStart(description);
        }
        about->close();
    });
    main->menuItem(QStringLiteral("mnuAjudaSobre"))->trigger();
    ASSERT_TRUE(seen);
    EXPECT_TRUE(wider);
    EXPECT_TRUE(fromStart);
}

// The file chosen for "Gera Arquivo" shows with its folders, from the start of its name.
TEST_F(OneLineBoxes, TheFileChosenForTheExportShowsFromItsStart) {
    dialogs->acceptAllMessages();
    QPointer<QWidget> window = open(QStringLiteral("frmConEMLGer"));
    ASSERT_TRUE(window);
    auto* inquiry = qobject_cast<common::ChildWindow*>(window.data());
    ASSERT_NE(inquiry, nullptr);
    common::frmTabExpGrid* exporting = common::frmTabExpGrid::load(inquiry);
    ASSERT_NE(exporting, nullptr);
    auto* name = exporting->findChild<QLineEdit*>(QStringLiteral("txtArqLog"));
    ASSERT_NE(name, nullptr);
    const QString chosen = QStringLiteral(
        "/home/usuario/documentos/custos/exportacoes/dezembro/consulta-de-emails.txt");
    struct Way {
        const char* name;
        std::function<void()> choose;
    };
    const Way ways[] = {
        {"Enter", [name] { QTest::keyClick(name, Qt::Key_Return); }},
        {"a double-click", [name] { QTest::mouseDClick(name, Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QTest::mouseClick(name, Qt::LeftButton);
        ASSERT_TRUE(name->hasFocus());
        dialogs->answerSaveFile(chosen);
        way.choose();
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(name->text(), chosen);
        EXPECT_FALSE(name->hasFocus());
        EXPECT_TRUE(showsTheStart(name));
    }
    QWidget* frame = exporting->parentWidget() ? exporting->parentWidget() : exporting;
    frame->close();
}

}  // namespace
