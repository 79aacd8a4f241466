#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <map>

#include "common/kit/child_window.h"
#include "platform/grid.h"

namespace testsupport {

// A small inquiry window that declares one field of every kind the base handles: a
// unit code with its pick list, a budget type, a date with the calendar, a date range,
// a quantity, an item with the item search, an item range, and a result grid whose
// date column sorts by a hidden raw column.
class TestChildWindow : public common::ChildWindow {
  public:
    static constexpr int FunctionCode = 331;

    TestChildWindow();

    QComboBox* cboTipo;
    QLineEdit* txtUnidade;
    QLineEdit* txtData;
    QLineEdit* txtDataInicial;
    QLineEdit* txtDataFinal;
    QLineEdit* txtQuantidade;
    QLineEdit* txtCodigoItem;
    QLineEdit* txtItemInicial;
    QLineEdit* txtItemFinal;

    // How often each of the window's own checks ran, and the queries that passed.
    std::map<QString, int> checks;
    int queries = 0;

    // Rows of code, date DDMMYYYY: the grid shows the date and keeps YYYYMMDD hidden.
    void fillGrid(const std::vector<std::pair<QString, QString>>& rows);

  private:
    bool checkUnidade();
    bool checkItem();
    void query(common::ResultTable& table) override;
};

}  // namespace testsupport
