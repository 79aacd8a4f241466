// Every window that writes its result to a file, under each of its options: the file's
// heading lines stand over its data lines cell by cell, as the grid's captions stand over
// its columns, delimited and in fixed-width columns alike.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QTemporaryDir>

#include "common/kit/export_window.h"
#include "demo_windows.h"
#include "support/exporting.h"

namespace {

class ExportLines : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        showQuietly();
    }
};

// The option boxes a user can tick in the window (not the export window's own).
QList<QCheckBox*> optionBoxes(QWidget* window) {
    QList<QCheckBox*> boxes;
    for (QCheckBox* box : window->findChildren<QCheckBox*>())
        if (box->isVisibleTo(window) && box->isEnabled()) boxes << box;
    return boxes;
}

// What the grid shows in a cell: a cell a caption spans shows that caption.
QString shownOver(const platform::Grid& grid, int r, int c) {
    for (int s = c; s >= 0 && grid.columnSpan(r, s) > c - s; --s)
        if (!grid.textMatrix(r, s).isEmpty()) return grid.textMatrix(r, s);
    return grid.textMatrix(r, c);
}

QString rightTrimmed(QString text) {
    while (text.endsWith(u' ')) text.chop(1);
    return text;
}

}  // namespace

TEST_F(ExportLines, EveryHeadingLineStandsCellByCellOverTheDataLines) {
    QTemporaryDir folder;
    int files = 0;
    int windows = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        // The options as the window opens, every one ticked, and each turned on its own.
        common::ChildWindow* probe = openFromMenu(registered.formName);
        if (!probe || !probe->cmdGeraArq) {
            closeAllWindows();
            continue;
        }
        const int options = static_cast<int>(optionBoxes(probe).size());
        closeAllWindows();
        ++windows;
        for (int choice = -2; choice < options; ++choice) {
            common::ChildWindow* w = openFromMenu(registered.formName);
            ASSERT_NE(w, nullptr) << registered.formName.toStdString();
            const QList<QCheckBox*> boxes = optionBoxes(w);
            QStringList ticked;
            for (int b = 0; b < static_cast<int>(boxes.size()); ++b) {
                const bool wanted = choice == -1  ? true
                                    : choice == b ? !boxes[b]->isChecked()
                                                  : boxes[b]->isChecked();
                if (boxes[b]->isChecked() != wanted && boxes[b]->isEnabled())
                    QTest::mouseClick(boxes[b], Qt::LeftButton);
                if (boxes[b]->isChecked()) ticked << boxes[b]->text();
            }
            frametest::giveAResult(w);
            const std::string label =
                registered.formName.toStdString() + " [" + ticked.join(u',').toStdString() + ']';
            SCOPED_TRACE(label);
            if (!w->cmdGeraArq->isEnabled() || !w->grdconsulta) {
                closeAllWindows();
                continue;
            }
            const platform::Grid* grid = w->grdconsulta;
            std::vector<int> shown;
            for (int c = 0; c < grid->cols(); ++c)
                if (grid->colWidth(c) != 0) shown.push_back(c);
            std::vector<int> shownRows;
            for (int r = 0; r < grid->rows(); ++r)
                if (grid->rowHeightTwips(r) != 0) shownRows.push_back(r);
            const int captions = grid->fixedRows();
            ASSERT_GT(static_cast<int>(shownRows.size()), captions);

            for (const bool delimited : {true, false}) {
                SCOPED_TRACE(delimited ? "delimited" : "fixed width");
                common::frmTabExpGrid* exporting = testsupport::openExport(w->cmdGeraArq);
                ASSERT_NE(exporting, nullptr);
                const QString path = folder.filePath(QStringLiteral("f%1.txt").arg(++files));
                testsupport::exportFile(
                    exporting, *dialogs, path,
                    {.fileName = path, .delimited = delimited, .delimiter = ";"});
                delete exporting;
                const QStringList lines = testsupport::fileLines(path);
                ASSERT_GT(lines.size(), captions);
                if (delimited) {
                    // Each line of the grid's rows holds its shown cells, in their columns;
                    // a caption across several columns stands over each of them.
                    const std::vector<QStringList> read =
                        testsupport::readDelimited(lines.join(u'\n') + u'\n', u';');
                    for (int i = 0; i < static_cast<int>(shownRows.size()) &&
                                    i < static_cast<int>(read.size());
                         ++i) {
                        const int r = shownRows[i];
                        const QStringList& cells = read[i];
                        ASSERT_EQ(cells.size(), static_cast<qsizetype>(shown.size()))
                            << "line " << i << ": " << lines[i].toStdString();
                        for (int k = 0; k < static_cast<int>(shown.size()); ++k) {
                            const QString text = rightTrimmed(shownOver(*grid, r, shown[k]));
                            const QString cell =
                                cells[k].startsWith(u'\'') && !text.startsWith(u'\'')
                                    ? cells[k].mid(1)
                                    : cells[k];
                            EXPECT_EQ(cell, text) << "line " << i << " column " << shown[k];
                        }
                    }
                } else {
                    // The heading lines are as wide as the first data line, cell for cell.
                    for (int i = 0; i < captions; ++i)
                        EXPECT_EQ(lines[i].size(), lines[captions].size())
                            << lines[i].toStdString() << '\n'
                            << lines[captions].toStdString();
                }
            }
            closeAllWindows();
        }
    }
    EXPECT_GT(windows, 10);
}
