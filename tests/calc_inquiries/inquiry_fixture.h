#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <memory>
#include <ostream>

#include "calc_inquiries/calculation_inquiry_window.h"
#include "calculation_fixture.h"

// Texts as the user reads them in a failed expectation.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace inquirytest {

// The calculation fixture with what the inquiry window reads besides: revisions, item
// statuses, stock moves in two cost elements; and the window driven as a user drives
// it.
class InquiryFixture : public calctest::CalculationFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    void revision(const QString& item, const QString& date = QStringLiteral("20240102"));
    void inactive(const QString& item);
    // A stock move with values in elements MAP and MOD of currency 1.
    void move(const QString& item, const QString& date, const QString& sign, double quantity,
              double map1, double mod1, const QString& number = QStringLiteral("1"));

    void open();
    static void typeInto(QLineEdit* box, const QString& text);
    void chooseType(int index);  // 0 M, 1 P, 2 U, 3 E, 4 C
    // Type, item (its check fills revision and quantity), date and quantity confirmed.
    void fill(int type, const QString& item, const QString& date, const QString& quantity);
    void consult();

    // Grid text of a row and column.
    QString cell(int r, int c) const;
    int rows() const;

    std::unique_ptr<calc_inquiries::frmConQvCor> w;
};

}  // namespace inquirytest
