#pragma once

#include "common/kit/child_window.h"

class QLabel;
class QLineEdit;

namespace budget_tables {

// The budget backup (menu 2.1.8): every budget dated on or before a cut-off date is
// moved into the archive, and the company's results lose their references to it.
class frmMovQvTOrcBck : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovQvTOrcBck(QWidget* parent = nullptr);

    QLineEdit* txtInicial;
    QLabel* lblDataInicial;

  private:
    bool checkDate();
    void BackUp();

    QString unit_;
};

}  // namespace budget_tables
