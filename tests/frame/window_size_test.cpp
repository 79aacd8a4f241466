// Every window the menu opens, and the item search, on the screen of the test
// platform (1280 by 1024, 1024 by 768), rescaled as the program does: none is wider
// or taller than the main window's free area, and a window whose body is a grid it
// shows at once opens as tall as that area.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionTitleBar>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <map>

#include "all_windows.h"
#include "calculation/number_checks.h"
#include "calculation/run_issues_window.h"
#include "common/kit/child_window.h"
#include "common/kit/export_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/item_search.h"
#include "common/kit/window_registry.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/unit_factor.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/test_database.h"
#include "support/window_driver.h"

namespace {

// The controls of a window (grids aside) shown less tall than they need: cut.
QStringList squeezed(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window->window()) continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
            !qobject_cast<QGroupBox*>(w))
            continue;
        bool inGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) inGrid = true;
        if (inGrid) continue;
        if (w->minimumHeight() == w->maximumHeight()) continue;     // a size of its own
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // the combo's own box
        const int need = w->minimumSizeHint().height();
        if (need > 0 && w->height() < need &&
            w->sizePolicy().verticalPolicy() != QSizePolicy::Ignored)
            out << QStringLiteral("%1 %2 px tall of %3")
                       .arg(w->objectName())
                       .arg(w->height())
                       .arg(need);
    }
    return out;
}

// The controls of a window (grids aside) shown smaller than they need, either way, or
// covering another: a field hidden, a caption cut.
QStringList damaged(QWidget* window) {
    QStringList out;
    std::vector<QWidget*> controls;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != window->window()) continue;
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        bool inside = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QComboBox*>(p)) inside = true;
        if (inside) continue;
        controls.push_back(w);
        // As the layouts take it: a minimum of its own, else what it asks; a box may be
        // narrower than its text (it scrolls), a caption not.
        const QSize need(
            w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width(),
            w->minimumHeight() > 0 ? w->minimumHeight() : w->minimumSizeHint().height());
        const bool caption = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        if ((caption && need.width() > 0 && w->width() < need.width() &&
             w->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored) ||
            (need.height() > 0 && w->height() < need.height() &&
             w->sizePolicy().verticalPolicy() != QSizePolicy::Ignored))
            out << QStringLiteral("%1 cut").arg(w->objectName());
    }
    for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QRect a(controls[i]->mapTo(window, QPoint(0, 0)), controls[i]->size());
            const QRect b(controls[j]->mapTo(window, QPoint(0, 0)), controls[j]->size());
            if (a.intersects(b))
                out << QStringLiteral("%1 over %2")
                           .arg(controls[i]->objectName(), controls[j]->objectName());
        }
    return out;
}

// A grid as tall as ten of its rows at least: a query shows a page of rows.
void expectAPageOfRows(const QAbstractItemView* grid, const std::string& name) {
    auto* view = static_cast<const QTableView*>(grid);
    const int row = view->verticalHeader()->defaultSectionSize();
    EXPECT_GE(grid->viewport()->height(), 10 * row)
        << name << " shows " << grid->viewport()->height() / row << " rows";
}

// The labels, buttons and boxes of a window (grids aside) whose font is not the
// window's size.
QStringList smallerTexts(QWidget* window) {
    QStringList out;
    const qreal size = window->font().pointSizeF();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<QAbstractButton*>(w) &&
            !qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        bool inGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) inGrid = true;
        if (inGrid || w->window() != window->window()) continue;
        if (!qFuzzyCompare(w->font().pointSizeF(), size))
            out << QStringLiteral("%1 at %2 pt, the window at %3 pt")
                       .arg(w->objectName())
                       .arg(w->font().pointSizeF())
                       .arg(size);
    }
    return out;
}

// The caption as the frame's title bar draws it: Fusion cuts it to its label less 14
// pixels, in the title bar's font.
QString drawnCaption(const QMdiSubWindow* sub) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = sub->windowState();
    const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    bar.rect = QRect(border, border, sub->width() - 2 * border,
                     sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    const QRect label =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar"))
        .elidedText(sub->windowTitle(), Qt::ElideRight, label.width() - 14);
}

class WindowSizes : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        common::ctx().adjustResolution = QStringLiteral("S");
        common::ctx().autoArrangeWindows = QStringLiteral("N");
        app::RegisterAllWindows();
        insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
               {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
        // The user's address, which the mail windows need to send and list.
        insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_EMAIL"},
               {common::padTo(QStringLiteral("ADMIN"), 15), "Administrador", "admin@metalex.com"});
        insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
               {"01", "01      ", "R$", "US$", "EUR"});
        for (int c = 1; c <= 8; ++c)
            insert(
                "GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
                {"01", "01      ", QStringLiteral("00%1").arg(c), QStringLiteral("CMP%1").arg(c)});
        main = std::make_unique<frame::mdiMain>();
        main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        main->showMaximized();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    // Under a window manager the maximised main window's frame, not its contents, comes
    // to fill the free area, some time after the main window first showed over all of it:
    // its title bar and borders then take their room from the area the children opened
    // in. The test platform has no window manager: the frame's room is taken as one
    // would take it (a title bar taller than most, borders all round), and given back.
    void frameArrives(bool arrived = true) {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        main->setGeometry(
            arrived ? free.adjusted(FrameBorder, FrameTitleBar, -FrameBorder, -FrameBorder) : free);
        QCoreApplication::processEvents();
    }
    static constexpr int FrameTitleBar = 30;
    static constexpr int FrameBorder = 4;
    void TearDown() override {
        main.reset();
        DatabaseTest::TearDown();
    }

    std::unique_ptr<frame::mdiMain> main;
};

// Each window opened as the main window first shows, and then again once a window
// manager's frame has taken its room from the area.
TEST_F(WindowSizes, NoWindowIsLargerThanTheMainWindowsFreeArea) {
    dialogs->acceptAllMessages();
    QSize room = main->mdiArea()->viewport()->size();
    ASSERT_GT(room.width(), 600);
    int checked = 0;
    int queried = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QAction* item = frametest::menuActionOf(*main, registered.formName);
        if (!item) continue;
        frameArrives(false);
        item->trigger();
        QWidget* window = main->openWindow(registered.formName);
        if (!window) continue;  // closed itself for want of parameters
        QCoreApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        const QPointer<QMdiSubWindow> opened(sub);
        frameArrives();
        if (!opened) continue;  // closed itself for want of parameters
        room = main->mdiArea()->viewport()->size();
        const QRect frame = sub->geometry();
        const std::string name = registered.formName.toStdString();
        EXPECT_LE(frame.right(), room.width())
            << name << " is " << frame.width() << " wide in " << room.width();
        EXPECT_LE(frame.y() + frame.height(), room.height())
            << name << " is " << frame.height() << " tall in " << room.height();
        // Nor do its contents need more: they would be cut.
        EXPECT_LE(sub->minimumSizeHint().width(), room.width())
            << name << " needs " << sub->minimumSizeHint().width() << " in " << room.width();
        auto* child = qobject_cast<common::ChildWindow*>(window);
        // Every text of the window in the window's rescaled font: none left at the
        // size it had before the rescale.
        for (const QString& small : smallerTexts(window))
            ADD_FAILURE() << name << ": " << small.toStdString();
        for (const QString& cut : squeezed(window))
            ADD_FAILURE() << name << ": " << cut.toStdString();
        // The hint line keeps one height whatever it shows: the controls above it stay
        // where they are.
        const QPointer<QMdiSubWindow> alive(sub);
        if (child) {
            QLabel* hint = child->hintLabel();
            QWidget* bar = child->cmdFim->parentWidget();
            const int height = hint->height();
            const QPoint at = bar->mapTo(child, QPoint(0, 0));
            hint->setText(QString(40, u' ').replace(u' ', QStringLiteral("Informe o código. ")));
            QCoreApplication::processEvents();
            if (!alive) continue;  // closed itself for want of parameters
            EXPECT_EQ(hint->height(), height) << name;
            // The whole hint in the line's tooltip.
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), hint->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(hint, &help);
            EXPECT_EQ(QToolTip::text(), hint->text()) << name;
            QToolTip::hideText();
            EXPECT_EQ(bar->mapTo(child, QPoint(0, 0)), at) << name;
            EXPECT_LE(sub->geometry().right(), room.width()) << name << " grew with its hint";
        }
        if (child && child->grdconsulta && child->grdconsulta->isVisibleTo(child)) {
            EXPECT_GE(frame.height(), room.height() - 2)
                << name << " opens " << frame.height() << " tall in " << room.height();
            expectAPageOfRows(child->grdconsulta, name);
        }
        // A grid that waits for a query shows a page of rows with the first result, and
        // does not scroll sideways.
        if (child && child->grdconsulta && !child->grdconsulta->isVisibleTo(child) &&
            child->cmdConsultar && child->cmdConsultar->isEnabled()) {
            QTest::mouseClick(child->cmdConsultar, Qt::LeftButton);
            QCoreApplication::processEvents();
            if (!alive) continue;
            if (child->grdconsulta->isVisibleTo(child)) {
                expectAPageOfRows(child->grdconsulta, name);
                for (const QString& cut : squeezed(window))
                    ADD_FAILURE() << name << " with a result: " << cut.toStdString();
                EXPECT_EQ(child->grdconsulta->horizontalScrollBar()->maximum(), 0)
                    << name << " scrolls sideways";
                EXPECT_LE(sub->geometry().right(), room.width()) << name;
                EXPECT_LE(sub->geometry().bottom(), room.height()) << name;
                ++queried;
                // "Limpar" hides the result; the fields stay where they were, the
                // grid's room left empty, instead of spreading over the window.
                if (child->cmdLimpar && child->cmdLimpar->isEnabled()) {
                    std::vector<std::pair<QLineEdit*, QPoint>> places;
                    for (QLineEdit* edit : child->findChildren<QLineEdit*>())
                        if (edit->isVisibleTo(child) && !qobject_cast<QComboBox*>(edit->parent()))
                            places.emplace_back(edit, edit->mapTo(child, QPoint(0, 0)));
                    QTest::mouseClick(child->cmdLimpar, Qt::LeftButton);
                    QCoreApplication::processEvents();
                    if (!alive) continue;
                    for (const auto& [edit, at] : places)
                        EXPECT_EQ(edit->mapTo(child, QPoint(0, 0)), at)
                            << name << ": " << edit->objectName().toStdString()
                            << " moved with \"Limpar\"";
                }
            }
        }
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++checked;
    }
    EXPECT_GE(checked, 15);
    EXPECT_GE(queried, 2);

    common::frmBuscaItem search(main.get());
    search.show();
    QCoreApplication::processEvents();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(search.frameGeometry().width(), free.width()) << "item search";
    EXPECT_LE(search.frameGeometry().height(), free.height()) << "item search";
    search.hide();
}

// Every window opened from the menu reads its whole caption in its title bar where
// the area leaves room for it; the range ends ("ZZZ…") of the windows whose boxes have
// room beside them (access control's inquiries) show whole in their boxes.
TEST_F(WindowSizes, EveryWindowShowsItsWholeCaptionAndItsRangeEnds) {
    dialogs->acceptAllMessages();
    const QSize room = main->mdiArea()->viewport()->size();
    const QStringList roomy = {QStringLiteral("frmTabQVConPer"), QStringLiteral("frmConTabCon")};
    int checked = 0, rangeEnds = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QAction* item = frametest::menuActionOf(*main, registered.formName);
        if (!item) continue;
        item->trigger();
        const QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;
        QCoreApplication::processEvents();
        if (!window) continue;  // closed itself for want of parameters
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        const std::string name = registered.formName.toStdString();
        if (sub->x() + sub->width() < room.width()) {
            EXPECT_EQ(drawnCaption(sub), sub->windowTitle())
                << name << " is " << sub->width() << " wide in " << room.width();
        }
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (!roomy.contains(registered.formName)) break;
            const QString text = box->text();
            if (!box->isVisibleTo(window) || text.size() < 2 || text != QString(text.size(), u'Z'))
                continue;
            ++rangeEnds;
            EXPECT_FALSE(testsupport::cutBox(box))
                << name << ": " << box->objectName().toStdString() << " is " << box->width()
                << " px for " << text.size() << " Z";
        }
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++checked;
    }
    EXPECT_GE(checked, 15);
    EXPECT_GE(rangeEnds, 3);
}

// A hint line shows its hint whole: every word inside the lines it has room for.
bool readsWhole(const QLabel* line) {
    const int margin = line->margin();
    const QRect room = line->contentsRect().adjusted(margin + 2, margin, -margin - 2, -margin);
    const QRect need =
        line->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100 * room.height()),
                                         Qt::AlignLeft | Qt::TextWordWrap, line->text());
    return need.width() <= room.width() && need.height() <= room.height();
}

// The long hints a new user met: the price-formation family's, the mail inquiry's grid
// after a query and the export's file name, each read whole where the window shows it.
TEST_F(WindowSizes, LongHintsReadWhole) {
    dialogs->acceptAllMessages();
    // An index line, without which the price-formation window closes.
    insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
           {"01", "01      ", "01", "Margem Percentual"});
    const struct {
        const char *item, *form, *control;
        bool query;
    } cases[] = {{"mnuMovQvTOrcPFam", "frmMovQvTOrcPFam", "txtFamilia", false},
                 {"mnuConEMLGer", "frmConEMLGer", "grdconsulta", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        main->menuItem(QString::fromLatin1(c.item))->trigger();
        const QPointer<common::ChildWindow> window =
            qobject_cast<common::ChildWindow*>(main->openWindow(QString::fromLatin1(c.form)));
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        ASSERT_NE(window, nullptr) << "closed itself";
        if (c.query) QTest::mouseClick(window->cmdConsultar, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        control->setFocus();
        QCoreApplication::processEvents();
        QLabel* hint = window->hintLabel();
        EXPECT_GT(hint->text().size(), 90) << hint->text().toStdString();
        EXPECT_TRUE(readsWhole(hint)) << hint->width() << " px: " << hint->text().toStdString();
        if (c.query) {
            common::frmTabExpGrid* exporting = common::frmTabExpGrid::load(window);
            ASSERT_NE(exporting, nullptr);
            exporting->findChild<QLineEdit*>(QStringLiteral("txtArqLog"))->setFocus();
            QCoreApplication::processEvents();
            QLabel* line = exporting->hintLabel();
            EXPECT_TRUE(line->text().startsWith(QStringLiteral("Clique duas vezes")));
            EXPECT_TRUE(readsWhole(line)) << line->width() << " px: " << line->text().toStdString();
            // A long name no file may be written to: the reason "Gera Arquivo" stays off
            // reads whole, however long the name.
            auto* name = exporting->findChild<QLineEdit*>(QStringLiteral("txtArqLog"));
            QTest::keyClicks(name, QDir::tempPath() + QStringLiteral("/") + QString(40, u'p') +
                                       QStringLiteral("/") + QString(40, u'q') +
                                       QStringLiteral("/"));
            QCoreApplication::processEvents();
            EXPECT_TRUE(line->text().contains(QStringLiteral("o nome é de uma pasta")))
                << line->text().toStdString();
            EXPECT_TRUE(readsWhole(line)) << line->width() << " px: " << line->text().toStdString();
            QWidget* frame = exporting->parentWidget() ? exporting->parentWidget() : exporting;
            frame->close();
        }
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The list of a run's occurrences, opened over the range calculation, shows every
// occurrence whole, each of the kinds whose texts name where the user mends them, with
// codes of the longest the tables hold: no cell is cut.
TEST_F(WindowSizes, TheRunsOccurrencesReadWhole) {
    dialogs->acceptAllMessages();
    main->menuItem(QStringLiteral("mnuMovQvCor"))->trigger();
    auto* window =
        qobject_cast<common::ChildWindow*>(main->openWindow(QStringLiteral("frmMovQvCor")));
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    const QString product(16, u'P'), component(16, u'C'), subcentre(15, u'S');
    std::vector<calculation::RunIssue> issues;
    const auto told = [&](calculation::IssueKind kind) {
        return [&issues, kind, &product](const QString& text) {
            issues.push_back({kind, product, text});
        };
    };
    calculation::NoRateAt(product, subcentre, QStringLiteral("20240630"),
                          told(calculation::IssueKind::NoRate));
    calculation::NoStandardCostAt(product, component, QStringLiteral("20240630"),
                                  told(calculation::IssueKind::NoStandardCost));
    const common::UnitFactor factor =
        common::UnitFactorOf(std::nullopt, QStringLiteral("MIL"), QStringLiteral("KG"),
                             [&] { return common::ItemComponentWhere(product, component); });
    told(calculation::IssueKind::NoUnitFactor)(factor.unregistered);
    ASSERT_TRUE(calculation::ReportRunIssues(
        window, issues,
        {QStringLiteral("2.2"), QStringLiteral("Custo Padrão"), QStringLiteral("30/06/2024")},
        window));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    auto* list = main->findChild<calculation::RunIssuesWindow*>();
    ASSERT_NE(list, nullptr);
    platform::Grid* grid = list->grdconsulta;
    // Every text of every issue is on the list, whole.
    QString shown;
    int cut = 0;
    for (int r = 1; r < grid->rows(); ++r)
        for (int c = 0; c < grid->cols(); ++c) {
            const QString text = grid->textMatrix(r, c);
            if (c == calculation::IssueTextColumn && !text.isEmpty()) shown += text + u' ';
            grid->scrollTo(grid->model()->index(r, c));
            if (grid->shownText(r, c) != text) {
                ++cut;
                ADD_FAILURE() << "row " << r << " column " << c << " cut at "
                              << grid->colWidth(c) / platform::TwipsPerPixel
                              << " px: " << text.toStdString();
            }
        }
    EXPECT_EQ(cut, 0);
    for (const calculation::RunIssue& i : issues)
        EXPECT_TRUE(shown.simplified().contains(i.text.simplified())) << i.text.toStdString();
    // And the list lies inside the area, without a scroll bar sideways.
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_LE(sub->geometry().right(), main->mdiArea()->viewport()->width());
    list->CloseForm();
    QCoreApplication::processEvents();
    window->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The application budget's code box shows a picked code whole, and the longest one its
// column holds.
TEST_F(WindowSizes, TheApplicationCodeReadsWhole) {
    dialogs->acceptAllMessages();
    main->menuItem(QStringLiteral("mnuConQvOrcAP"))->trigger();
    QWidget* window = main->openWindow(QStringLiteral("frmConQvOrcAP"));
    ASSERT_NE(window, nullptr);
    QCoreApplication::processEvents();
    auto* box = window->findChild<QLineEdit*>(QStringLiteral("txtAplicação"));
    ASSERT_NE(box, nullptr);
    for (const QString& code : {QStringLiteral("APL-2024-001"), QString(15, u'Z')}) {
        box->setText(code);
        EXPECT_FALSE(testsupport::cutBox(box)) << box->width() << " px for " << code.toStdString();
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_LE(sub->geometry().right(), main->mdiArea()->viewport()->width());
    sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The boxes that show a figure and take no typing: bordered right-aligned labels and
// read-only right-aligned boxes, outside the grids.
std::vector<QWidget*> figureBoxes(QWidget* window) {
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->window() != window->window()) continue;
        bool inGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) inGrid = true;
        if (inGrid) continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->frameShape() != QFrame::NoFrame && (label->alignment() & Qt::AlignRight))
                out.push_back(w);
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            if (box->isReadOnly() && (box->alignment() & Qt::AlignRight) &&
                !qobject_cast<QComboBox*>(box->parentWidget()))
                out.push_back(w);
        }
    }
    return out;
}

// The pixels a bordered label leaves its text, as QLabel lays it out.
int labelRoom(const QLabel* label) {
    int indent = label->indent();
    if (indent < 0)
        indent = label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    return label->contentsRect().width() - 2 * label->margin() - indent;
}

// Every figure box of every window shows the widest figure the program holds whole
// (19 integer digits, 5 decimals, negative), in the window's font, inside the area, and
// reads it whole in its tooltip.
TEST_F(WindowSizes, EveryFigureBoxShowsTheWidestFigureWhole) {
    dialogs->acceptAllMessages();
    const QString widest = QStringLiteral("-9.999.999.999.999.999.999,99999");
    const QSize room = main->mdiArea()->viewport()->size();
    int boxes = 0;
    QStringList windows;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QAction* item = frametest::menuActionOf(*main, registered.formName);
        if (!item) continue;
        item->trigger();
        const QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;
        QCoreApplication::processEvents();
        if (!window) continue;  // closed itself for want of parameters
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        const std::string name = registered.formName.toStdString();
        const std::vector<QWidget*> figures = figureBoxes(window);
        if (!figures.empty()) windows << registered.formName;
        for (QWidget* figure : figures) {
            const std::string box = name + ": " + figure->objectName().toStdString();
            ++boxes;
            if (auto* label = qobject_cast<QLabel*>(figure)) {
                label->setText(widest);
                QCoreApplication::processEvents();
                EXPECT_LE(label->fontMetrics().horizontalAdvance(widest), labelRoom(label))
                    << box << " is " << label->width() << " px";
            } else {
                auto* edit = static_cast<QLineEdit*>(figure);
                edit->setText(widest);
                QCoreApplication::processEvents();
                EXPECT_FALSE(testsupport::cutBox(edit)) << box << " is " << edit->width() << " px";
            }
            QToolTip::hideText();
            const QPoint at(4, figure->height() / 2);
            QHelpEvent help(QEvent::ToolTip, at, figure->mapToGlobal(at));
            QApplication::sendEvent(figure, &help);
            EXPECT_EQ(QToolTip::isVisible() ? QToolTip::text() : QString(), widest) << box;
            QToolTip::hideText();
        }
        EXPECT_LE(sub->geometry().right(), room.width()) << name;
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The totals of 2.1.1 and 3.8.2 and the counts of 1.1.5 at least.
    for (const char* form : {"frmMovQvTOrcItem", "frmConQvTOrcEstq", "frmConTabCon"})
        EXPECT_TRUE(windows.contains(QString::fromLatin1(form)))
            << form
            << " shows no figure box; windows with some: " << windows.join(u' ').toStdString();
    EXPECT_GE(boxes, 11);
}

// The boxes a figure is typed into: editable right-aligned boxes outside the grids (a
// grid's own editor is read with its grid).
std::vector<QLineEdit*> numberBoxes(QWidget* window) {
    std::vector<QLineEdit*> out;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isVisibleTo(window) || box->window() != window->window()) continue;
        if (box->isReadOnly() || !(box->alignment() & Qt::AlignRight)) continue;
        if (qobject_cast<QComboBox*>(box->parentWidget())) continue;
        bool inGrid = false;
        for (QWidget* p = box->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p)) inGrid = true;
        if (!inGrid) out.push_back(box);
    }
    return out;
}

// The tooltip a widget shows with the mouse at `at`.
QString tooltipAt(QWidget* widget, const QPoint& at) {
    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &help);
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

// A figure and the same without its sign: the widest negative and positive ones.
QStringList bothSigns(const QString& widest) {
    QStringList both{widest};
    if (widest.startsWith(u'-')) both << widest.mid(1);
    return both;
}

// Every number box and every value grid of every window shows the widest figure its
// stored column holds, negative and positive, whole: a box keeps the whole figure the
// program writes into it, inside its room; a grid's figure column draws it whole in
// each cell and its editor opens on it whole. A column narrowed by hand draws the
// figure's start with an ellipsis, never its end alone, and the whole in its tooltip;
// a box squeezed all the same shows the whole figure in its tooltip.
TEST_F(WindowSizes, EveryValueGridAndNumberBoxShowsItsWidestFigureWhole) {
    dialogs->acceptAllMessages();
    // An index line, without which the price-formation window closes.
    insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
           {"01", "01      ", "01", "Margem Percentual"});
    // The stored columns behind the figures of the budget tables: ORCAORCA's values and
    // quantity, ORCATAXA's values at two decimals, PercFamPV's, ORCAORPR's quantity,
    // EstruturaOrc's and FolhaOperOrc's numbers.
    const std::map<QString, QString> stored = {
        {QStringLiteral("frmMovQvTOrcItem grdCadOrca"), common::WidestFigureText(19, 5)},
        {QStringLiteral("frmMovQvTOrcItem txtQuantidade"), common::WidestFigureText(15, 3)},
        {QStringLiteral("frmMovQvTOrcTaxa grdCadOrca"), common::WidestFigureText(16, 2)},
        {QStringLiteral("frmMovQvTOrcPFam grdCadOrca"), common::WidestFigureText(13, 2)},
        {QStringLiteral("frmMovQvTOrcApl txtQuantidade"), common::WidestFigureText(15, 3)},
        {QStringLiteral("frmMovQvTabEst txtQuantidade"), common::WidestFigureText(19, 10)},
        {QStringLiteral("frmMovQvTabFop txtLoteProducao"), common::WidestFigureText(15, 3)},
        {QStringLiteral("frmMovQvTabFop txtTempoPrep"), common::WidestFigureText(13, 2)},
        {QStringLiteral("frmMovQvTabFop txtTempoExec"), common::WidestFigureText(13, 2)}};
    const auto expectStored = [&stored](const QString& form, const QObject* control,
                                        const QString& widest) {
        const auto it = stored.find(form + u' ' + control->objectName());
        if (it != stored.end()) {
            EXPECT_EQ(widest.toStdString(), it->second.toStdString())
                << form.toStdString() << ": " << control->objectName().toStdString();
        }
    };
    const QSize room = main->mdiArea()->viewport()->size();
    QStringList boxWindows, gridWindows;
    int boxes = 0, cells = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QAction* item = frametest::menuActionOf(*main, registered.formName);
        if (!item) continue;
        item->trigger();
        const QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;
        QCoreApplication::processEvents();
        if (!window) continue;  // closed itself for want of parameters
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        const std::string name = registered.formName.toStdString();

        for (QLineEdit* box : numberBoxes(window)) {
            const std::string where = name + ": " + box->objectName().toStdString();
            const QString widest = common::NumberBoxFigure(box);
            if (widest.isEmpty()) {
                ADD_FAILURE() << where << " takes figures and is no number box";
                continue;
            }
            if (!boxWindows.contains(registered.formName)) boxWindows << registered.formName;
            expectStored(registered.formName, box, widest);
            ++boxes;
            for (const QString& figure : bothSigns(widest)) {
                box->setText(figure);
                QCoreApplication::processEvents();
                EXPECT_EQ(box->text().toStdString(), figure.toStdString()) << where;
                EXPECT_FALSE(testsupport::cutBox(box))
                    << where << " is " << box->width() << " px for " << figure.toStdString();
            }
            // Squeezed all the same (its room taken by hand), the whole figure on the mouse.
            const QSize size = box->size();
            const int least = box->minimumWidth();
            box->setMinimumWidth(0);
            box->resize(box->fontMetrics().horizontalAdvance(widest) / 2, size.height());
            EXPECT_EQ(tooltipAt(box, QPoint(4, box->height() / 2)).toStdString(),
                      bothSigns(widest).last().toStdString())
                << where << " squeezed";
            box->setMinimumWidth(least);
            box->resize(size);
        }

        for (platform::Grid* grid : window->findChildren<platform::Grid*>()) {
            if (!grid->isVisibleTo(window)) continue;
            QLineEdit* editor = grid->findChild<QLineEdit*>();
            bool figures = false;
            for (int c = 0; c < grid->cols(); ++c) {
                const QString widest = grid->colFigure(c);
                if (widest.isEmpty()) continue;
                figures = true;
                expectStored(registered.formName, grid, widest);
                if (!gridWindows.contains(registered.formName)) gridWindows << registered.formName;
                const std::string column =
                    name + ": " + grid->objectName().toStdString() + " column " + std::to_string(c);
                for (const QString& figure : bothSigns(widest)) {
                    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
                        const std::string where = column + " row " + std::to_string(r);
                        grid->setTextMatrix(r, c, figure);
                        ++cells;
                        EXPECT_EQ(grid->shownText(r, c).toStdString(), figure.toStdString())
                            << where << " is " << grid->colWidth(c) / platform::TwipsPerPixel
                            << " px";
                        if (!editor) continue;
                        grid->setFocus();
                        grid->setRow(r);
                        grid->setCol(c);
                        QTest::keyClick(grid, Qt::Key_Return);
                        ASSERT_TRUE(editor->isVisible()) << where;
                        EXPECT_EQ(editor->text().toStdString(), figure.toStdString()) << where;
                        EXPECT_FALSE(testsupport::cutBox(editor))
                            << where << ": the editor is " << editor->width() << " px";
                        EXPECT_GE(editor->x(), 0) << where;
                        QTest::keyClick(editor, Qt::Key_Up);  // leaves the cell as it was
                        EXPECT_FALSE(editor->isVisible()) << where;
                        EXPECT_EQ(grid->textMatrix(r, c), figure) << where;
                    }
                }
                // Narrowed by hand: the figure's start and an ellipsis, the whole figure
                // in the tooltip.
                const int r = grid->fixedRows();
                const QString figure = widest;
                grid->setTextMatrix(r, c, figure);
                const int width = grid->colWidth(c);
                grid->setColWidth(c, width / 2);
                grid->scrollTo(grid->model()->index(r, c));
                QCoreApplication::processEvents();
                const QString shown = grid->shownText(r, c);
                EXPECT_TRUE(shown.endsWith(u'…') && shown.size() > 2 &&
                            figure.startsWith(shown.chopped(1)))
                    << column << " narrowed shows " << shown.toStdString();
                const QRect cell = grid->visualRect(grid->model()->index(r, c));
                EXPECT_EQ(tooltipAt(grid->viewport(), cell.center()).toStdString(),
                          figure.toStdString())
                    << column;
                grid->setColWidth(c, width);
            }
            if (editor) {
                EXPECT_TRUE(figures) << name << ": an editable grid without figures";
            }
        }
        EXPECT_LE(sub->geometry().right(), room.width()) << name;
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // 2.1.1's quantity and values, 2.1.2's quantity, 2.1.3's rates, 2.1.4's percentages,
    // the structure's quantity and the operation sheet's numbers at least.
    for (const char* form : {"frmMovQvTOrcItem", "frmMovQvTOrcApl", "frmMovQvTabEst",
                             "frmMovQvTabFop", "frmMovQvRItem", "frmMovQvTabPM"})
        EXPECT_TRUE(boxWindows.contains(QString::fromLatin1(form)))
            << form
            << " shows no number box; windows with some: " << boxWindows.join(u' ').toStdString();
    for (const char* form : {"frmMovQvTOrcItem", "frmMovQvTOrcTaxa", "frmMovQvTOrcPFam"})
        EXPECT_TRUE(gridWindows.contains(QString::fromLatin1(form)))
            << form
            << " shows no value grid; windows with some: " << gridWindows.join(u' ').toStdString();
    EXPECT_GE(boxes, 12);
    EXPECT_GE(cells, 40);
}

// The compose window is of one size: its frame has the close button and neither the
// minimise nor the maximise button; an inquiry keeps all three.
TEST_F(WindowSizes, TheComposeWindowHasOnlyTheCloseButton) {
    dialogs->acceptAllMessages();
    // What the frame shows: every button unless it customises them.
    const auto shows = [](const QMdiSubWindow* sub, Qt::WindowType hint) {
        const Qt::WindowFlags f = sub->windowFlags();
        return !f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(hint);
    };
    const struct {
        const char *item, *form;
        bool sizeButtons;
    } cases[] = {{"mnuMovEmlEn", "frmMovEMLEn", false},
                 {"mnuConQvTOrcItem", "frmConQvTOrcItem", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        main->menuItem(QString::fromLatin1(c.item))->trigger();
        QWidget* window = main->openWindow(QString::fromLatin1(c.form));
        ASSERT_NE(window, nullptr);
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(shows(sub, Qt::WindowCloseButtonHint));
        EXPECT_EQ(shows(sub, Qt::WindowMinimizeButtonHint), c.sizeButtons);
        EXPECT_EQ(shows(sub, Qt::WindowMaximizeButtonHint), c.sizeButtons);
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// What Qt warns while a test runs.
QStringList& warnings() {
    static QStringList list;
    return list;
}
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) warnings() << text;
}

// Leaving with a detail window open (the address book over the compose window): every
// window closes without the area being asked to activate a window no longer in it.
TEST_F(WindowSizes, SairWithADetailWindowOpenClosesEveryWindowQuietly) {
    dialogs->acceptAllMessages();
    // The compose window reads its sender as "Para" takes the focus: the main window is
    // the active one, as the user's is.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    main->menuItem(QStringLiteral("mnuMovEmlEn"))->trigger();
    auto* compose =
        qobject_cast<common::ChildWindow*>(main->openWindow(QStringLiteral("frmMovEMLEn")));
    ASSERT_NE(compose, nullptr);
    auto* to = compose->findChild<QLineEdit*>(QStringLiteral("txtPara"));
    ASSERT_NE(to, nullptr);
    QTest::mouseClick(to, Qt::LeftButton);
    QCoreApplication::processEvents();
    auto* para = compose->findChild<QPushButton*>(QStringLiteral("cmdPara"));
    ASSERT_NE(para, nullptr);
    ASSERT_TRUE(para->isEnabled());
    QTest::mouseClick(para, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_GE(main->mdiArea()->subWindowList().size(), 2);
    ASSERT_FALSE(compose->isEnabled());
    warnings().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    main->menuItem(QStringLiteral("mnuSai"))->trigger();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qInstallMessageHandler(previous);
    EXPECT_FALSE(warnings().join(u'\n').contains("setActiveSubWindow"))
        << warnings().join(u'\n').toStdString();
}

// With another window open, every window opens wholly inside the area, cascaded or
// not (a cascaded window has less room than the area), and the window open before
// keeps the size its result gave it.
TEST_F(WindowSizes, WithAnotherWindowOpenEveryWindowLiesInsideTheArea) {
    dialogs->acceptAllMessages();
    const QRect area(QPoint(0, 0), main->mdiArea()->viewport()->size());
    const auto inside = [&area](const QWidget* frame) { return area.contains(frame->geometry()); };
    for (const char* arrange : {"S", "N"}) {
        SCOPED_TRACE(arrange);
        common::ctx().autoArrangeWindows = QString::fromLatin1(arrange);
        main->menuItem(QStringLiteral("mnuConQvTOrcItem"))->trigger();
        auto* first = qobject_cast<common::ChildWindow*>(
            main->openWindow(QStringLiteral("frmConQvTOrcItem")));
        ASSERT_NE(first, nullptr);
        QCoreApplication::processEvents();
        QTest::mouseClick(first->cmdConsultar, Qt::LeftButton);
        QCoreApplication::processEvents();
        auto* firstFrame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
        ASSERT_NE(firstFrame, nullptr);
        const QSize grown = firstFrame->size();
        EXPECT_GE(grown.height(), area.height() - firstFrame->y() - 2);
        int opened = 0;
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            if (registered.formName == QLatin1String("frmConQvTOrcItem")) continue;
            QAction* item = frametest::menuActionOf(*main, registered.formName);
            if (!item) continue;
            item->trigger();
            const QPointer<QWidget> window = main->openWindow(registered.formName);
            if (!window) continue;  // closed itself for want of parameters
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            const std::string name = registered.formName.toStdString();
            // One that closes itself once shown (for want of data) is gone by now.
            if (!window) {
                EXPECT_EQ(firstFrame->size(), grown) << "3.1.1 beside " << name;
                continue;
            }
            auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
            ASSERT_NE(sub, nullptr) << name;
            EXPECT_TRUE(inside(sub))
                << name << " at " << sub->x() << "," << sub->y() << ", " << sub->width() << " by "
                << sub->height() << " in " << area.width() << " by " << area.height();
            EXPECT_TRUE(inside(firstFrame)) << "3.1.1 beside " << name;
            EXPECT_EQ(firstFrame->size(), grown) << "3.1.1 beside " << name;
            sub->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ++opened;
        }
        EXPECT_GE(opened, 15);
        firstFrame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The pairs a user meets: a window grown to its result, then another opened beside
// it, cascaded or each at the corner. The second lies wholly inside the area (a
// cascaded window has less room than the area) and the first keeps its grown size.
TEST_F(WindowSizes, AWindowOpenedBesideAGrownOneFitsAndLeavesItsSize) {
    dialogs->acceptAllMessages();
    const QRect area(QPoint(0, 0), main->mdiArea()->viewport()->size());
    const struct {
        const char *firstItem, *firstForm, *secondItem, *secondForm;
    } pairs[] = {{"mnuConQvTOrcItem", "frmConQvTOrcItem", "mnuConQvTOrcEstq", "frmConQvTOrcEstq"},
                 {"mnuConQvOrcCM", "frmConQvOrcCM", "mnuConQvOrcPM", "frmConQvOrcPM"},
                 {"mnuConQvOrcCM", "frmConQvOrcCM", "mnuMovEmlEn", "frmMovEMLEn"}};
    for (const char* arrange : {"S", "N"}) {
        common::ctx().autoArrangeWindows = QString::fromLatin1(arrange);
        for (const auto& p : pairs) {
            SCOPED_TRACE(std::string(p.firstForm) + " then " + p.secondForm + ", cascade " +
                         arrange);
            main->menuItem(QString::fromLatin1(p.firstItem))->trigger();
            auto* first = qobject_cast<common::ChildWindow*>(
                main->openWindow(QString::fromLatin1(p.firstForm)));
            ASSERT_NE(first, nullptr);
            QCoreApplication::processEvents();
            QTest::mouseClick(first->cmdConsultar, Qt::LeftButton);
            QCoreApplication::processEvents();
            ASSERT_TRUE(first->grdconsulta->isVisibleTo(first));
            auto* firstFrame = qobject_cast<QMdiSubWindow*>(first->parentWidget());
            ASSERT_NE(firstFrame, nullptr);
            const QSize grown = firstFrame->size();
            EXPECT_GE(grown.height(), area.height() - firstFrame->y() - 2);

            main->menuItem(QString::fromLatin1(p.secondItem))->trigger();
            QWidget* second = main->openWindow(QString::fromLatin1(p.secondForm));
            ASSERT_NE(second, nullptr);
            QCoreApplication::processEvents();
            auto* secondFrame = qobject_cast<QMdiSubWindow*>(second->parentWidget());
            ASSERT_NE(secondFrame, nullptr);
            const auto where = [&area](const QWidget* f) {
                return QStringLiteral("%1,%2 %3 by %4 in %5 by %6")
                    .arg(f->x())
                    .arg(f->y())
                    .arg(f->width())
                    .arg(f->height())
                    .arg(area.width())
                    .arg(area.height())
                    .toStdString();
            };
            EXPECT_TRUE(area.contains(secondFrame->geometry())) << where(secondFrame);
            EXPECT_TRUE(area.contains(firstFrame->geometry())) << where(firstFrame);
            EXPECT_EQ(firstFrame->size(), grown) << where(firstFrame);
            secondFrame->close();
            firstFrame->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Every window opened from the menu, the main window then made smaller than the window
// (half the screen each way) and large again: while small no control of the window is
// cut or covers another (the area scrolls to what it leaves out), and large again the
// window stands where it stood, as large as it was.
TEST_F(WindowSizes, AMainWindowMadeSmallerDamagesNoWindow) {
    dialogs->acceptAllMessages();
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    int checked = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QAction* item = frametest::menuActionOf(*main, registered.formName);
        if (!item) continue;
        main->setGeometry(free);
        QCoreApplication::processEvents();
        item->trigger();
        const QPointer<QWidget> window = main->openWindow(registered.formName);
        if (!window) continue;  // closed itself for want of parameters
        QCoreApplication::processEvents();
        if (!window) continue;
        const std::string name = registered.formName.toStdString();
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr) << name;
        const QPointer<QMdiSubWindow> alive(sub);
        const QRect stood = sub->geometry();
        const QStringList before = damaged(window);
        main->setGeometry(QRect(free.topLeft(), free.size() / 2));
        QCoreApplication::processEvents();
        if (!alive) continue;
        for (const QString& hurt : damaged(window))
            if (!before.contains(hurt))
                ADD_FAILURE() << name << " smaller: " << hurt.toStdString() << " frame "
                              << sub->width() << "x" << sub->height() << " needs "
                              << sub->minimumSizeHint().width() << "x"
                              << sub->minimumSizeHint().height() << " area "
                              << main->mdiArea()->viewport()->width() << "x"
                              << main->mdiArea()->viewport()->height();
        main->setGeometry(free);
        QCoreApplication::processEvents();
        if (!alive) continue;
        EXPECT_EQ(sub->geometry(), stood) << name << " is not back where it stood, as large";
        for (const QString& hurt : damaged(window))
            if (!before.contains(hurt)) ADD_FAILURE() << name << " again: " << hurt.toStdString();
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++checked;
    }
    EXPECT_GE(checked, 15);
}

}  // namespace

// Every window with a mark of an inactive record ("Produto Inativo", "Componente
// Inativo", "Item Inativo", "Subcentro Inativo"): the mark shown, every field of the
// window keeps its place and size, and the mark reads whole.
TEST_F(WindowSizes, TheFieldsKeepTheirPlacesAsAnInactiveMarkShows) {
    dialogs->acceptAllMessages();
    const auto wordOf = [](const QString& form, const QString& mark) {
        if (mark.endsWith(u'P')) return QStringLiteral("Produto Inativo");
        if (mark.endsWith(u'C')) return QStringLiteral("Componente Inativo");
        if (form == QLatin1String("frmMovQvTOrcTaxa")) return QStringLiteral("Subcentro Inativo");
        return QStringLiteral("Item Inativo");
    };
    QStringList wrong;
    int marks = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const frame::MenuEntry* item = frame::findMenuEntryByForm(registered.formName);
        if (!item) continue;
        main->menuItem(item->name)->trigger();
        const QPointer<QWidget> window = main->openWindow(registered.formName);
        QCoreApplication::processEvents();
        if (!window) continue;
        for (QLabel* mark : window->findChildren<QLabel*>()) {
            if (!mark->objectName().startsWith(QStringLiteral("lblStatusInativo")) ||
                !mark->isVisibleTo(window))
                continue;
            ++marks;
            const auto places = [&window] {
                std::map<QString, QRect> at;
                for (QWidget* w : window->findChildren<QWidget*>())
                    if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) &&
                        w->isVisibleTo(window))
                        at[w->objectName()] = QRect(w->mapTo(window, QPoint()), w->size());
                return at;
            };
            const std::map<QString, QRect> before = places();
            const QString word = wordOf(registered.formName, mark->objectName());
            mark->setText(word);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            const QString name = registered.formName + u'.' + mark->objectName();
            for (const auto& [field, place] : places())
                if (const auto was = before.find(field);
                    was != before.end() && was->second != place)
                    wrong << name + QStringLiteral(": %1 moved from %2,%3 %4 wide to %5,%6 %7 wide")
                                        .arg(field)
                                        .arg(was->second.x())
                                        .arg(was->second.y())
                                        .arg(was->second.width())
                                        .arg(place.x())
                                        .arg(place.y())
                                        .arg(place.width());
            if (mark->contentsRect().width() < mark->fontMetrics().horizontalAdvance(word))
                wrong << name + QStringLiteral(": the mark is cut");
            mark->clear();
        }
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(marks, 6);
}
