#pragma once

#include "structure_inquiries/structure_window.h"

namespace structure_inquiries {

// The structure inquiry (menu 3.1.5): one product's budget or engineering structure,
// the product and its direct components with their structure and calculated
// quantities; a double-click on a component inserts its own components below it.
class frmConQvEst : public StructureWindow {
    Q_OBJECT
  public:
    explicit frmConQvEst(QWidget* parent = nullptr);

  protected:
    void query(common::ResultTable& table) override;
    void expandLine(int row) override;

  private:
    static void setPrintHeading(common::GridReport& report, const QueryParameters& p);
    int printRow(common::ReportPage& page, int row);
    std::vector<common::ResultRow> componentRows(const calculation::WorkRow& component, int level);
};

}  // namespace structure_inquiries
