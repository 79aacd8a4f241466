#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <any>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "platform/grid.h"

namespace common {

// What a query shows, held apart from the grid: the window's query fills it in
// widget-free code, ShowResult puts it in the grid, and printing and export read it.
// Rows are numbered as the grid numbers them: row 0 holds the captions, the heading
// rows follow, then the data rows.

// A column's width in twips: fitted to its widest text, hidden (a raw sort key), or
// fixed.
constexpr int FitWidth = -1;
constexpr int HiddenWidth = 0;

struct ResultColumn {
    QString caption;
    int alignment = platform::align::LeftCenter;  // the grid's alignment code
    int width = FitWidth;
    // Takes up the room the grid has left (and, where the table says so, gives back
    // what the others lack).
    bool description = false;
    // The caption rows' alignment, when not the column's.
    std::optional<int> captionAlignment = {};
    // The caption stands over this column and the `captionSpan - 1` after it, which have
    // none of their own (the last update's user and date under one "Ult. Atual."): on
    // screen one caption cell across them. A column without a caption of its own that
    // spans the next takes the next one's (a mark before the address it qualifies).
    int captionSpan = 1;
    // A fitted column is at least as wide as this text, with rows or none (a date and
    // time: "99/99/9999 99:99"), so that the room its rows take is there from the start.
    QString fitText = {};
};

// What one cell shows beyond the row's own attributes.
struct CellStyle {
    bool bold = false;
    QColor foreColor = {};  // invalid: the row's
    QColor backColor = {};
    // The grid's alignment code of this cell, when not its column's.
    std::optional<int> alignment = {};
    // The text its column is fitted to, when not the cell's own (room for a bold face,
    // for the widest date).
    std::optional<QString> fitText = {};
    bool underline = false;  // a menu heading among menu items
};

// The cells of a row that have a style of their own, by column, in column order. A row
// has a few at most, and a large result has thousands of rows: they are kept side by
// side in one block rather than a node each.
class CellStyles {
  public:
    using value_type = std::pair<int, CellStyle>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    // The column's style, made plain when it has none.
    CellStyle& operator[](int column) {
        const auto at = lowerBound(column);
        if (at != styles_.end() && at->first == column) return at->second;
        return styles_.insert(at, value_type{column, CellStyle{}})->second;
    }
    iterator find(int column) {
        const auto at = lowerBound(column);
        return at != styles_.end() && at->first == column ? at : styles_.end();
    }
    const_iterator find(int column) const { return const_cast<CellStyles*>(this)->find(column); }
    bool contains(int column) const { return find(column) != end(); }
    // The column's style gone; how many were (0 or 1).
    size_t erase(int column) {
        const auto at = find(column);
        if (at == styles_.end()) return 0;
        styles_.erase(at);
        return 1;
    }
    iterator erase(const_iterator at) { return styles_.erase(at); }
    void clear() { styles_.clear(); }
    // Room for `n` styles in all, taken at once.
    void reserve(size_t n) { styles_.reserve(n); }
    bool empty() const { return styles_.empty(); }
    size_t size() const { return styles_.size(); }
    iterator begin() { return styles_.begin(); }
    iterator end() { return styles_.end(); }
    const_iterator begin() const { return styles_.begin(); }
    const_iterator end() const { return styles_.end(); }

  private:
    iterator lowerBound(int column) {
        return std::lower_bound(styles_.begin(), styles_.end(), column,
                                [](const value_type& style, int c) { return style.first < c; });
    }

    std::vector<value_type> styles_;
};

// Which line of its report prints a row (common::ReportModel fills it): a group's own
// heading row, a record's row, a group's closing row (a subtotal, a grand total) or the
// blank row between two groups; and the groups whose first row it is.
struct ReportMark {
    enum class Role : char { None, Heading, Detail, Footer, Blank };
    Role role = Role::None;
    int level = -1;      // the group level of a heading or footer row
    unsigned opens = 0;  // bit n: the row is the first of its group of level n
};

struct ResultRow {
    QStringList cells;
    bool bold = false;
    QColor foreColor = {};  // invalid: the grid's own
    QColor backColor = {};
    bool hidden = false;
    // Cells of their own, by column; they travel with the row when rows are inserted
    // above or below it.
    CellStyles cellStyles = {};
    // What the window keeps with the row, not shown.
    QVariant data = {};
    // What its report's printout makes of it.
    ReportMark report = {};

    CellStyle& style(int column) { return cellStyles[column]; }
    const CellStyle* styleOf(int column) const {
        const auto found = cellStyles.find(column);
        return found == cellStyles.end() ? nullptr : &found->second;
    }
    // Cells bold or coloured on their own.
    void setBold(std::initializer_list<int> columns) {
        for (int c : columns) style(c).bold = true;
    }
    void setForeColor(const QColor& color, std::initializer_list<int> columns) {
        for (int c : columns) style(c).foreColor = color;
    }
};

// Which capacity message a full result shows and what an empty one shows.
enum class ResultKind {
    Inquiry,  // inquiries and reports: "Sem movimento" when empty
    Browse    // pick lists and browse grids: one blank row when empty
};

inline const QString InquiryCapacityMessage = QStringLiteral(
    "Informação selecionada excede a capacidade da consulta, delimite a seleção através dos "
    "parâmetros");
inline const QString BrowseCapacityMessage = QStringLiteral(
    "Informação selecionada excede a capacidade da consulta, não será mostrada toda a informação");
inline const QString NoMovementText = QStringLiteral("Sem movimento");
// The last line of the printout and of the export file of a result cut short.
inline const QString IncompleteResultLine = QStringLiteral(
    "Consulta incompleta: a informação selecionada excedeu a capacidade da consulta");

// The cells of a grid by default: what platform::Grid holds before it refuses to grow.
constexpr int DefaultResultCapacity = 350000;

class ResultTable {
  public:
    ResultTable() = default;
    explicit ResultTable(std::vector<ResultColumn> columns, ResultKind kind = ResultKind::Inquiry);

    // ----- Shape
    ResultKind kind() const { return kind_; }
    int cols() const { return static_cast<int>(columns_.size()); }
    const ResultColumn& column(int c) const { return columns_[c]; }
    const std::vector<ResultColumn>& columns() const { return columns_; }
    // The grid's capacity in cells; a row that would pass it is refused.
    void setCapacity(int cells) { capacity_ = cells; }
    int capacity() const { return capacity_; }
    // A fixed row below the captions (a second caption row, a parameter line).
    void addHeadingRow(const QStringList& cells);
    int fixedRows() const { return 1 + headingRows_; }
    void setFixedCols(int n) { fixedCols_ = n; }
    int fixedCols() const { return fixedCols_; }
    // What an empty result shows, in which column (-1: the description column, or the
    // first one shown). Set from the kind; a window may change it.
    void setEmptyText(const QString& text, int column = -1);
    QString emptyText() const { return emptyText_; }
    int emptyColumn() const;
    // A description column that shrinks as well as grows to fit the grid.
    void setDescriptionShrinks(bool on) { descriptionShrinks_ = on; }
    bool descriptionShrinks() const { return descriptionShrinks_; }
    // Columns shown at one width, the widest of them (hidden ones stay hidden).
    void addEqualWidths(std::vector<int> columns) { equalWidths_.push_back(std::move(columns)); }
    const std::vector<std::vector<int>>& equalWidths() const { return equalWidths_; }
    // Rows whose adjacent equal texts read as one (a caption over the columns it
    // heads).
    void setMergedRows(std::vector<int> rows) { mergedRows_ = std::move(rows); }
    const std::vector<int>& mergedRows() const { return mergedRows_; }

    // ----- Rows
    int rowCount() const { return static_cast<int>(rows_.size()); }  // captions included
    int dataRows() const { return rowCount() - fixedRows(); }
    bool isEmpty() const { return dataRows() == 0; }
    const ResultRow& row(int r) const { return rows_[r]; }
    ResultRow& row(int r) { return rows_[r]; }
    QString text(int r, int c) const;
    // Adds data rows, their attributes with them. False, keeping what is already in
    // and marking the result incomplete, when the grid would pass its capacity.
    bool append(ResultRow row);
    bool append(const QStringList& cells) { return append(ResultRow{cells}); }
    // Inserts data rows before row `at` (a structure opened below its parent row).
    bool insertRows(int at, std::vector<ResultRow> rows);
    // How many rows more fit.
    int rowsLeft() const;
    // Room for `rows` rows in all (captions included), taken at once.
    void reserveRows(int rows) { rows_.reserve(static_cast<size_t>(std::max(rows, 0))); }
    // Rows were left out for capacity by whoever filled the table.
    void markIncomplete() { complete_ = false; }
    // The data rows from row `from` on, taken out of the table (to be put back in
    // another order, with rows between them).
    std::vector<ResultRow> takeRows(int from);
    // Sorts the data rows by a column as the grid sorts its rows (sortorder::...), so
    // that a sorted grid prints and exports in the order it shows.
    void sort(int column, int order);
    // Every data row gone; the result complete again.
    void clearRows();
    // False once a row was refused for capacity.
    bool complete() const { return complete_; }
    // True once for an incomplete result: its capacity message is told the first time
    // it is shown, not again when it is shown grown or sorted.
    bool tellCapacity();
    QString capacityMessage() const;
    // A capacity message other than the kind's (an inquiry that says what a browse grid
    // says when it is cut).
    void setCapacityMessage(const QString& text) { capacityMessage_ = text; }
    // ----- What the reader left out for a number read that is none, each with why
    // (common/services/read_checks.h): told once after the rows are shown.
    void setLeftOut(QStringList texts) {
        leftOut_ = std::move(texts);
        leftOutTold_ = false;
    }
    const QStringList& leftOut() const { return leftOut_; }
    // True once for a result that left rows out.
    bool tellLeftOut();
    // The lines a printout and an export of the result end with: those of the message
    // the screen showed about what was left out (LeftOutMessage); none when nothing was.
    QStringList leftOutLines() const;
    // Those lines, then the notes (below), each on a line of its own: what a printout and
    // an export end with, as the screen told it.
    QStringList closingLines() const;
    // ----- What the reader named that the user should know of (a quantity taken as it
    // stands for want of a factor): told once, in a box after the rows are shown.
    void setNotes(QStringList notes) {
        notes_ = std::move(notes);
        notesTold_ = false;
    }
    const QStringList& notes() const { return notes_; }
    // True once for a result with notes.
    bool tellNotes() {
        if (notes_.isEmpty() || notesTold_) return false;
        notesTold_ = true;
        return true;
    }
    // ----- What the query ran with (its type, ranges, options and sources), kept with
    // its rows: the printout's heading, an expansion and the export read the parameters
    // of the result shown, so a query that fails changes neither.
    template <class P>
    void setParameters(P parameters) {
        parameters_ = std::move(parameters);
    }
    // Null when the query kept none of that type.
    template <class P>
    const P* parameters() const {
        return std::any_cast<P>(&parameters_);
    }
    template <class P>
    P* parameters() {
        return std::any_cast<P>(&parameters_);
    }

    // ----- Rows after the data that the printout and the export write and the grid does
    // not (a grand total the window shows in boxes of its own), as data rows are.
    void setClosingRows(std::vector<ResultRow> rows) { closingRows_ = std::move(rows); }
    const std::vector<ResultRow>& closingRows() const { return closingRows_; }

    // ----- Widths as the grid shows them (ShowResult records them; export reads them)
    int shownWidth(int c) const;
    void setShownWidths(std::vector<int> widths) { shownWidths_ = std::move(widths); }

  private:
    bool fits(int moreRows);
    void captionAligned(ResultRow& row) const;

    std::vector<ResultColumn> columns_;
    ResultKind kind_ = ResultKind::Inquiry;
    std::vector<ResultRow> rows_{ResultRow{}};
    int headingRows_ = 0;
    int fixedCols_ = 0;
    int capacity_ = DefaultResultCapacity;
    QString emptyText_ = NoMovementText;
    QString capacityMessage_;
    int emptyColumn_ = -1;
    bool descriptionShrinks_ = false;
    std::vector<std::vector<int>> equalWidths_;
    std::vector<int> mergedRows_;
    bool complete_ = true;
    bool capacityTold_ = false;
    QStringList leftOut_;
    bool leftOutTold_ = false;
    QStringList notes_;
    bool notesTold_ = false;
    std::any parameters_;
    std::vector<int> shownWidths_;
    std::vector<ResultRow> closingRows_;
};

}  // namespace common
