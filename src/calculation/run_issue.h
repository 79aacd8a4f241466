#pragma once

#include <QString>
#include <stdexcept>

namespace calculation {

// What a run reports besides what it stores, for the window to show at the end.
enum class IssueKind {
    Cycle,           // a structure that contains its own item: the product stored nothing
    RowLimit,        // an explosion beyond the row limit: the product stored nothing
    ZeroBatch,       // an operation-sheet line with a batch not above zero: no demand
    ValueLimit,      // a quantity or value the table cannot hold: the product stored nothing
    InvalidNumber,   // a number read that is not one, or infinite, or a unit factor that is
                     // no factor (NULL, negative): the product stored nothing
    DoubtfulNumber,  // a negative or NULL number read and costed as it stands (NULL as 0)
    NoStandardCost,  // a purchased component without a standard cost at the date, or a
                     // component valued from stock without a stock record: its material
                     // costs nothing
    NoRate,          // a sub-centre without a rate at the date: its operations cost nothing
    NoUnitFactor,    // two units without a factor row, or with a factor of 0 (a structure
                     // line's, the operation times'): costed by 1
    Failure,         // the database refused a read or write: the run stopped there
    NotShown,        // what the run stored could not be read back to be shown
};

struct RunIssue {
    IssueKind kind = IssueKind::Failure;
    QString product;  // item code, trimmed
    QString text;
    bool operator==(const RunIssue&) const = default;
};

// Ends the work on one product; nothing of it is stored.
class ProductStopped : public std::runtime_error {
  public:
    ProductStopped(IssueKind kind, QString text)
        : std::runtime_error(text.toStdString()), kind_(kind), text_(std::move(text)) {}
    IssueKind kind() const { return kind_; }
    const QString& text() const { return text_; }

  private:
    IssueKind kind_;
    QString text_;
};

}  // namespace calculation
