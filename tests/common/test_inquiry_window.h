#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>
#include <vector>

#include "common/kit/child_window.h"
#include "support/expected_file.h"

class QPushButton;

// A result window as the inquiries are, written on the window kit: "Consultar" fills
// the result from its fixture rows (the first one holds the captions), "Imprimir"
// prints it with printLayout(), "Gera Arq." hands it to the export window.
class TestInquiryWindow : public common::ChildWindow {
    Q_OBJECT
  public:
    // One fixture column: its width in twips (0: hidden) and its cells' alignment.
    struct Column {
        int width;
        int alignment;
    };

    TestInquiryWindow(const QString& name, std::vector<Column> columns,
                      std::vector<QStringList> rows);

    platform::Grid* grid() const { return grdconsulta; }
    QPushButton* button(const QString& name) const { return findChild<QPushButton*>(name); }
    // Hides a row of the result, as a window that filters its lines does.
    void hideRow(int row);
    // The items the next query leaves out, each with why (a number read that is none).
    void leaveOut(QStringList why) { leftOut_ = std::move(why); }

  private:
    void query(common::ResultTable& table) override;

    std::vector<QStringList> rows_;
    QStringList leftOut_;
};

// Compares a printout or an export with its committed file under expected/.
inline ::testing::AssertionResult MatchesExpectedFile(const QString& name, const QString& actual) {
    return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name, actual);
}
