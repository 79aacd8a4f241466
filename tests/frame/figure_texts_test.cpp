// Every figure field and every value cell of every registered window, on the demo
// company's data: a text whose "." may be a thousands mark ("1.200") is never read as a
// decimal, however it comes into the box (typed, committed by an input method, pasted,
// dropped, put there by the program). Enter refuses it with the one box that gives both
// readings and how to type each, and the box keeps it; "1,200", "1200" and "1.200,5"
// are read as ever, none of them told so.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "support/entry_ways.h"
#include "support/window_driver.h"
#include "typed_values.h"

namespace {

class FigureTexts : public frametest::DemoWindowsTest {};

const QString TwoWays = QStringLiteral("1.200");
// Texts each read one way only: none of them is refused for its ".".
const char* const OneWay[] = {"1,200", "1200", "1.200,5"};

}  // namespace

TEST_F(FigureTexts, ADotThatMayMarkThousandsIsRefusedInEveryFigureFieldAndCell) {
    showQuietly();
    const QString said = QStringLiteral(
        "Valor ambíguo: 1.200 pode ser lido como 1200 (ponto separando milhares) ou como 1,2 "
        "(ponto no lugar da vírgula decimal). Digite 1200 ou 1,2, conforme o valor desejado.");
    QStringList wrong;
    int boxes = 0, cells = 0;
    std::set<std::string> waysTried;

    // The text brought into `box` (a field, or a cell's editor) the way given, then Enter:
    // one box, the readings, and the text kept with the keys on it.
    const auto bringAndEnter = [&](QLineEdit* box, const testsupport::EntryWay& way,
                                   const QString& name) {
        box->setFocus();
        QCoreApplication::processEvents();
        testsupport::setBoxText(box, QString());
        dialogs->clear();
        way.enter(box, TwoWays);
        waysTried.insert(way.name);
        if (box->text() != TwoWays) {
            wrong << name + QStringLiteral(": brought as ") + box->text();
            return;
        }
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        if (dialogs->messageTexts() != QStringList{said})
            wrong << name + QStringLiteral(": told ") + dialogs->messageTexts().join(u'/');
        else if (box->text() != TwoWays)
            wrong << name + QStringLiteral(": rewritten as ") + box->text();
        else if (QApplication::focusWidget() != box)
            wrong << name + QStringLiteral(": the keys left it");
    };

    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        common::ChildWindow* window = openFromMenu(form);
        if (!window) continue;
        frametest::enterThrough(window);
        const QList<budget_tables::ValueGridView*> grids =
            window->findChildren<budget_tables::ValueGridView*>();
        const auto inAGrid = [&grids](const QWidget* w) {
            for (const budget_tables::ValueGridView* g : grids)
                if (g->isAncestorOf(w)) return true;
            return false;
        };
        std::vector<QPointer<QLineEdit>> figures;
        for (QLineEdit* b : window->findChildren<QLineEdit*>())
            if (!common::NumberBoxFigure(b).isEmpty() && !b->isReadOnly() && b->isVisible() &&
                b->isEnabled() && !inAGrid(b))
                figures.emplace_back(b);

        for (const QPointer<QLineEdit>& box : figures) {
            ++boxes;
            const QString field = form + u'.' + box->objectName();
            for (const testsupport::EntryWay& way : testsupport::entryWays()) {
                if (!way.offered()) continue;
                if (!box || !box->isVisible() || !box->isEnabled()) {
                    wrong << field + QStringLiteral(": gone");
                    break;
                }
                bringAndEnter(box, way, field + QStringLiteral(", ") + way.name);
            }
            for (const char* text : OneWay) {
                if (!box || !box->isEnabled()) break;
                box->setFocus();
                testsupport::setBoxText(box, QString::fromLatin1(text));
                dialogs->clear();
                QTest::keyClick(box, Qt::Key_Return);
                QCoreApplication::processEvents();
                if (dialogs->messageTexts().contains(said))
                    wrong << field + QStringLiteral(", ") + text + QStringLiteral(": refused");
            }
        }

        for (budget_tables::ValueGridView* grid : grids) {
            if (!grid->isVisible() || !grid->isEnabled()) continue;
            ++cells;
            const int row = grid->fixedRows(), col = grid->fixedCols();
            const QString cell = form + u'.' + grid->objectName();
            for (const testsupport::EntryWay& way : testsupport::entryWays()) {
                if (!way.offered()) continue;
                const QString before = grid->textMatrix(row, col);
                testsupport::clickCell(grid, row, col);
                // Enter on the cell opens its editor with the value it holds.
                QTest::keyClick(grid, Qt::Key_Return);
                if (!grid->editor()->isVisible()) {
                    wrong << cell + QStringLiteral(": no editor");
                    break;
                }
                bringAndEnter(grid->editor(), way, cell + QStringLiteral(", ") + way.name);
                if (grid->textMatrix(row, col) != before)
                    wrong << cell + QStringLiteral(", ") + way.name + QStringLiteral(": cell ") +
                                 grid->textMatrix(row, col);
                // The value given up: the cell as it was.
                QTest::keyClick(grid->editor(), Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            for (const char* text : OneWay) {
                testsupport::clickCell(grid, row, col);
                QTest::keyClick(grid, Qt::Key_Return);
                grid->editor()->selectAll();
                dialogs->clear();
                QTest::keyClicks(grid->editor(), QString::fromLatin1(text));
                QTest::keyClick(grid->editor(), Qt::Key_Return);
                QCoreApplication::processEvents();
                if (dialogs->messageTexts().contains(said))
                    wrong << cell + QStringLiteral(", ") + text + QStringLiteral(": refused");
                if (grid->editor()->isVisible()) QTest::keyClick(grid->editor(), Qt::Key_Escape);
            }
        }
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeAllWindows();
    }

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(boxes, 15);
    EXPECT_GE(cells, 3);
    // The desktop's selection is there under X11, not on every test platform.
    EXPECT_GE(waysTried.size(), testsupport::entryWays().size() - 1);
}
