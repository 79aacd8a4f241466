// Every figure field and every value cell of every registered window, on the demo
// company's data: a value refused stays in its box selected whole, so that the key typed
// next replaces it. No refused text and a keystroke make a figure the user did not type
// whole ("1.200" refused, then 2: "2", never "1.2002"; "0" then 5: "5", never "05").
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <vector>

#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "support/window_driver.h"
#include "typed_values.h"

namespace {

class RefusedValues : public frametest::DemoWindowsTest {};

// Texts a figure field or cell may refuse: a "." that may mark thousands, nothing, a
// sign, more than it holds. Those a box does not let in, or takes, are not refusals.
const char* const MayBeRefused[] = {"1.200", "0", "-5", "99999999999999999999"};
const QString Next = QStringLiteral("2");

}  // namespace

TEST_F(RefusedValues, ARefusedValueIsSelectedWholeSoTheNextKeyReplacesIt) {
    showQuietly();
    QStringList wrong;
    int fields = 0, cells = 0, refusedInFields = 0, refusedInCells = 0;

    // After a refusal of `typed` in `box`: told, the text kept, the keys on it; the next
    // key replaces it. True when it was refused.
    const auto nextKeyReplaces = [&](QLineEdit* box, const QString& typed, const QString& name) {
        if (dialogs->messageTexts().isEmpty() || box->text() != typed) return false;
        if (QApplication::focusWidget() != box) {
            wrong << name + QStringLiteral(": the keys left it");
            return true;
        }
        QTest::keyClick(box, Next.at(0).toLatin1());
        if (box->text() != Next)
            wrong << name + QStringLiteral(": refused, then ") + Next + QStringLiteral(" reads ") +
                         box->text();
        return true;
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
            ++fields;
            const QString field = form + u'.' + box->objectName();
            for (const char* text : MayBeRefused) {
                if (!box || !box->isVisible() || !box->isEnabled()) {
                    wrong << field + QStringLiteral(": gone");
                    break;
                }
                const QString typed = QString::fromLatin1(text);
                box->setFocus();
                QCoreApplication::processEvents();
                box->selectAll();
                QTest::keyClicks(box, typed);
                if (box->text() != typed) continue;
                dialogs->clear();
                QTest::keyClick(box, Qt::Key_Return);
                QCoreApplication::processEvents();
                if (nextKeyReplaces(box, typed, field + QStringLiteral(", ") + typed))
                    ++refusedInFields;
            }
        }

        for (budget_tables::ValueGridView* grid : grids) {
            if (!grid->isVisible() || !grid->isEnabled()) continue;
            ++cells;
            const int row = grid->fixedRows(), col = grid->fixedCols();
            const QString cell = form + u'.' + grid->objectName();
            // Confirmed by Enter, and taken as a click leaves it for another cell.
            for (const bool byClick : {false, true}) {
                if (byClick && grid->cols() <= col + 1) continue;
                for (const char* text : MayBeRefused) {
                    const QString typed = QString::fromLatin1(text);
                    testsupport::clickCell(grid, row, col);
                    QTest::keyClick(grid, Qt::Key_Return);
                    if (!grid->editor()->isVisible()) {
                        wrong << cell + QStringLiteral(": no editor");
                        break;
                    }
                    grid->editor()->selectAll();
                    QTest::keyClicks(grid->editor(), typed);
                    if (grid->editor()->text() == typed) {
                        dialogs->clear();
                        if (byClick)
                            testsupport::clickCell(grid, row, col + 1);
                        else
                            QTest::keyClick(grid->editor(), Qt::Key_Return);
                        QCoreApplication::processEvents();
                        const QString name = cell +
                                             (byClick ? QStringLiteral(", a click, ")
                                                      : QStringLiteral(", Enter, ")) +
                                             typed;
                        if (nextKeyReplaces(grid->editor(), typed, name)) ++refusedInCells;
                    }
                    if (grid->editor()->isVisible())
                        QTest::keyClick(grid->editor(), Qt::Key_Escape);
                    QCoreApplication::processEvents();
                }
            }
        }
        window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeAllWindows();
    }

    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    // Each field and cell refuses "1.200" at least.
    EXPECT_GE(fields, 15);
    EXPECT_GE(cells, 3);
    EXPECT_GE(refusedInFields, fields);
    EXPECT_GE(refusedInCells, 2 * cells);
}
