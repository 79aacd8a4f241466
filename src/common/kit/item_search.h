#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/item_search_query.h"
#include "common/kit/result_table.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Grid;
class RowSet;
}  // namespace platform

namespace common {

// The item search's result: the six columns of the items read, the description
// fitting the grid.
ResultTable ItemSearchResult(const platform::RowSet& rows, int capacity);

// The item search: the items of the company and unit, filtered by the typed texts
// and the with/without boxes. Its boxes are named after their pair and index
// ("chkOrcamento(0)" is "Com Orçamento"). Enter walks the fields to "&Processar", on
// a box runs a query that found rows again, on a button presses it, and on the grid
// does nothing.
class frmBuscaItem : public QDialog, public FieldHost {
    Q_OBJECT
  public:
    explicit frmBuscaItem(QWidget* parent = nullptr);
    ~frmBuscaItem() override;

    // Ticks a box before the search is shown; nothing is queried yet.
    void tick(ItemSearchPair pair, Presence which);

    // The item code picked (as read, blanks included), once the dialog has closed
    // with a pick.
    const std::optional<QString>& pickedCode() const { return picked_; }

    // True once a query has read its rows to the end and found at least one: from
    // then on a change of a box runs the query again.
    bool ready() const { return ready_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void onBoxChanged();

    void runQuery();
    void fillGrid(const platform::RowSet& rows);
    ItemSearchFilters filters() const;
    QCheckBox* box(ItemSearchPair pair, Presence which) const;

    QLineEdit* txtCommodity_ = nullptr;
    QLineEdit* txtCodigoItem_ = nullptr;
    QLineEdit* txtDescricao_ = nullptr;
    QLineEdit* txtProcedencia_ = nullptr;
    QLineEdit* txtStatus_ = nullptr;
    std::array<std::array<QCheckBox*, 2>, ItemSearchPairCount> boxes_{};
    QPushButton* cmdConsultar_ = nullptr;
    QPushButton* cmdFim_ = nullptr;
    platform::Grid* grdconsulta_ = nullptr;

    bool ready_ = false;
    std::optional<QString> picked_;
};

// Shows the item search modally with the caller's boxes ticked; the item code
// picked, or nothing when the user left without a pick.
std::optional<QString> SearchItem(QWidget* parent, const std::vector<ItemSearchTick>& ticks = {});

}  // namespace common
