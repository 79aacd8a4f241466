/*
 * Keeps a query's rows in memory in grid order: captions first, then heading rows, then data.
 * Inserting, taking out, sorting and clearing data all start at fixedRows(), so the rows above
 * stay in place. append() and insertRows() ask fits() first, and a refusal there marks the result
 * incomplete until clearRows(). The tell methods answer true once and remember it, so that a
 * message is not raised again when the same result is redrawn.
 */
#include "common/kit/result_table.h"

#include <algorithm>

#include "common/services/read_checks.h"

namespace common {

ResultTable::ResultTable(std::vector<ResultColumn> columns, ResultKind kind)
    : columns_(std::move(columns)), kind_(kind) {
    // Reads the member, as the parameter has been moved from; row 0 already exists, made by the
    // initializer of rows_.
    for (const ResultColumn& c : columns_) rows_[0].cells << c.caption;
    captionAligned(rows_[0]);
    if (kind_ == ResultKind::Browse) emptyText_.clear();
}

void ResultTable::addHeadingRow(const QStringList& cells) {
    ResultRow row{cells};
    captionAligned(row);
    // Inserted before the count goes up: with captions and one heading row, fixedRows() is 2, so
    // the new row becomes row 2, ahead of the data.
    rows_.insert(rows_.begin() + fixedRows(), std::move(row));
    ++headingRows_;
}

void ResultTable::captionAligned(ResultRow& row) const {
    for (size_t c = 0; c < columns_.size(); ++c)
        if (columns_[c].captionAlignment)
            row.style(static_cast<int>(c)).alignment = columns_[c].captionAlignment;
}

void ResultTable::setEmptyText(const QString& text, int column) {
    emptyText_ = text;
    emptyColumn_ = column;
}

int ResultTable::emptyColumn() const {
    if (emptyColumn_ >= 0) return emptyColumn_;
    for (int c = 0; c < cols(); ++c)
        if (columns_[c].description) return c;
    for (int c = 0; c < cols(); ++c)
        if (columns_[c].width != HiddenWidth) return c;
    return 0;
}

QString ResultTable::text(int r, int c) const {
    const QStringList& cells = rows_[r].cells;
    // A row may hold fewer cells than there are columns; the lacking ones read as empty.
    return c < cells.size() ? cells[c] : QString();
}

bool ResultTable::fits(int moreRows) {
    // Fixed rows count too, and the product is 64-bit so that it can't overflow. With 3 columns
    // and a capacity of 10, three rows (9 cells) fit and a fourth (12) is refused.
    const qint64 cells = static_cast<qint64>(rowCount() + moreRows) * std::max(cols(), 1);
    if (cells <= capacity_) return true;
    complete_ = false;
    return false;
}

int ResultTable::rowsLeft() const {
    return std::max(0, capacity_ / std::max(cols(), 1) - rowCount());
}

bool ResultTable::append(ResultRow row) {
    if (!fits(1)) return false;
    rows_.push_back(std::move(row));
    return true;
}

bool ResultTable::insertRows(int at, std::vector<ResultRow> rows) {
    // The batch goes in whole or not at all.
    if (!fits(static_cast<int>(rows.size()))) return false;
    at = std::clamp(at, fixedRows(), rowCount());
    rows_.insert(rows_.begin() + at, std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
    return true;
}

std::vector<ResultRow> ResultTable::takeRows(int from) {
    from = std::clamp(from, fixedRows(), rowCount());
    std::vector<ResultRow> taken(std::make_move_iterator(rows_.begin() + from),
                                 std::make_move_iterator(rows_.end()));
    rows_.erase(rows_.begin() + from, rows_.end());
    return taken;
}

void ResultTable::sort(int column, int order) {
    QStringList keys;
    for (int r = fixedRows(); r < rowCount(); ++r) keys << text(r, column);
    const std::vector<int> perm = platform::SortPermutation(keys, order);
    std::vector<ResultRow> sorted;
    sorted.reserve(perm.size());
    // The permutation counts from the first data row, hence the offset; a separate vector keeps a
    // move from overwriting a row still to be read.
    for (int i : perm) sorted.push_back(std::move(rows_[fixedRows() + i]));
    std::move(sorted.begin(), sorted.end(), rows_.begin() + fixedRows());
}

void ResultTable::clearRows() {
    rows_.resize(fixedRows());
    complete_ = true;
    capacityTold_ = false;
    leftOut_.clear();
    leftOutTold_ = false;
}

QStringList ResultTable::leftOutLines() const {
    if (leftOut_.isEmpty()) return {};
    return LeftOutMessage(leftOut_).split(u'\n');
}

QStringList ResultTable::closingLines() const {
    QStringList lines = leftOutLines();
    if (!lines.isEmpty() && !notes_.isEmpty()) lines << QString();
    for (const QString& note : notes_) lines << note.split(u'\n');
    return lines;
}

bool ResultTable::tellLeftOut() {
    if (leftOut_.isEmpty() || leftOutTold_) return false;
    leftOutTold_ = true;
    return true;
}

bool ResultTable::tellCapacity() {
    if (complete_ || capacityTold_) return false;
    capacityTold_ = true;
    return true;
}

QString ResultTable::capacityMessage() const {
    if (!capacityMessage_.isEmpty()) return capacityMessage_;
    return kind_ == ResultKind::Inquiry ? InquiryCapacityMessage : BrowseCapacityMessage;
}

int ResultTable::shownWidth(int c) const {
    if (c < static_cast<int>(shownWidths_.size())) return shownWidths_[c];
    const ResultColumn& column = columns_[c];
    if (column.width != FitWidth) return column.width;
    // Not shown yet: a hundred twips a character of its widest text.
    qsizetype widest = 0;
    for (const ResultRow& row : rows_)
        if (c < row.cells.size()) widest = std::max(widest, row.cells[c].size());
    // Captions count as well: a longest text of 10 characters gives (10 + 2) * 100 = 1200 twips.
    return static_cast<int>(widest + 2) * 100;
}

}  // namespace common
