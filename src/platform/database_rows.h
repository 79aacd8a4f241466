#pragma once

// The rows a read hands over and the values a write binds, in the forms the database
// layer and its callers exchange.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>
#include <vector>

#include "platform/database_errors.h"

namespace platform {

// The number a text read where a number was asked for stands for when it does not read as
// one in full ("abc", "150,75": SQLite keeps in a numeric column a text as it was written):
// a NaN of its own, which no number read is, so that every check of the numbers read takes
// it for the invalid number it is and can name it as a text.
double TextNotANumber();
bool IsTextNotANumber(double value);
// The number a text reads as in full, blanks around it aside ("150.75", "NaN" from a
// server's NUMERIC), else TextNotANumber().
double NumberOfText(QStringView text);
// A value read as a number: 0 for NULL, a text as NumberOfText, any other as toDouble().
double NumberOfValue(const QVariant& value);

// The rows of one read, held in memory (a snapshot): the connection is free again
// as soon as the read returns. Column names match without regard to case, since
// some servers fold unquoted aliases to lower case.
class RowSet {
  public:
    RowSet() = default;
    RowSet(QStringList columns, std::vector<QVariantList> rows);

    int rowCount() const { return static_cast<int>(rows_.size()); }
    bool isEmpty() const { return rows_.empty(); }
    int columnCount() const { return columns_.size(); }
    const QStringList& columns() const { return columns_; }
    int columnIndex(const QString& name) const;  // -1 when absent

    // Throws DbException 3021 for a row past the end, 3265 for an unknown column.
    QVariant value(int row, const QString& column) const;
    QVariant value(int row, int column) const;
    QString text(int row, const QString& column) const;  // null reads as empty

    const std::vector<QVariantList>& rows() const { return rows_; }

  private:
    QStringList columns_;
    std::vector<QVariantList> rows_;
};

// One row of a bulk read, valid only during the call that hands it over: each
// value is taken from the driver's own buffers as the reader asks for it, with
// nothing built for the values it does not ask for. The values are those a read
// gives as QVariant: number() is the value's NumberOfValue() (0 for NULL, TextNotANumber()
// for a text that is no number), text() its toString() (a null text for NULL), utf8() the
// same text as UTF-8.
//
// Every view utf8() hands out stays valid, and its bytes unchanged, until the call
// that hands the row over returns, whatever else is asked of the row meanwhile (the
// same column again, other columns, text(), number()): a reader whose value has to
// be converted to text converts it once per row and column (RowTexts). What is kept
// beyond the row must be copied.
class RowView {
  public:
    virtual bool isNull(int column) const = 0;
    virtual double number(int column) const = 0;
    // Empty for NULL.
    virtual QByteArrayView utf8(int column) const = 0;
    virtual QString text(int column) const {
        return isNull(column) ? QString() : QString::fromUtf8(utf8(column));
    }

  protected:
    ~RowView() = default;
};

// The UTF-8 texts a RowView converts its values to, each made once per row and
// column and kept until forget() (the next row), so that a view of one column is not
// undone by asking for another. Costs nothing while no value is converted.
class RowTexts {
  public:
    template <typename Make>
    QByteArrayView of(int column, const Make& make) {
        const auto at = static_cast<qsizetype>(column);
        if (at >= texts_.size()) texts_.resize(at + 1);
        Text& t = texts_[at];
        if (!t.made) {
            t.bytes = make();
            t.made = true;
        }
        return t.bytes;
    }
    void forget() { texts_.clear(); }

  private:
    struct Text {
        bool made = false;
        QByteArray bytes;
    };
    QVarLengthArray<Text, 8> texts_;
};

// A row of QVariant values seen as a RowView (reads through Qt's drivers).
class VariantRow final : public RowView {
  public:
    explicit VariantRow(const QVariantList& row) : row_(row) {}
    bool isNull(int column) const override { return row_[column].isNull(); }
    double number(int column) const override { return NumberOfValue(row_[column]); }
    QByteArrayView utf8(int column) const override {
        return texts_.of(column, [&] { return row_[column].toString().toUtf8(); });
    }
    QString text(int column) const override { return row_[column].toString(); }

  private:
    const QVariantList& row_;
    mutable RowTexts texts_;
};

// The values of one row of a write run once per row, bound as they are given
// rather than each as a QVariant: a text as UTF-8, a number as a double. Columns
// count from 0 in the order of the "?" placeholders. A text's bytes must stay as
// they are until the next row is asked for.
class RowValues {
  public:
    virtual void text(int column, QByteArrayView utf8) = 0;
    virtual void number(int column, double value) = 0;
    virtual void null(int column) = 0;

  protected:
    ~RowValues() = default;
};

}  // namespace platform
