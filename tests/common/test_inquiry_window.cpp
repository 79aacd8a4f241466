/*
 * Serves fixture rows as a query result: the constructor takes the captions from row 0 and query
 * appends the rows after it.
 */
#include "test_inquiry_window.h"

#include <QPushButton>

#include "common/kit/form_builder.h"

TestInquiryWindow::TestInquiryWindow(const QString& name, std::vector<Column> columns,
                                     std::vector<QStringList> rows)
    : ChildWindow(name, 0), rows_(std::move(rows)) {
    common::FormBuilder form(this);
    form.resultGrid();
    form.buttons(InquiryButtons);
    form.hint();
    std::vector<common::ResultColumn> result;
    // A caption row shorter than the columns leaves the last captions empty, as value() gives an
    // empty string past the end.
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        result.push_back({rows_.empty() ? QString() : rows_[0].value(c), columns[c].alignment,
                          columns[c].width});
    resultColumns(std::move(result));
}

void TestInquiryWindow::query(common::ResultTable& table) {
    table.setLeftOut(leftOut_);
    // A refused append ends the query and keeps the rows already added.
    for (size_t r = 1; r < rows_.size(); ++r)
        if (!table.append(rows_[r])) return;
}

void TestInquiryWindow::hideRow(int row) {
    mutableResult().row(row).hidden = true;
    refreshResult();
}
