#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "budget_tables/item_budget_store.h"
#include "budget_tables/write_results.h"
#include "common/kit/form_builder.h"
#include "common/kit/record_window.h"
#include "common/services/text.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class FormBuilder;
}

namespace budget_tables {

using common::RecordHints;
using common::WriteRefusal;
using common::WriteRefusalOf;

// A number in a hidden sort column of a browse grid: plain digits and a decimal
// point, which the grid's numeric sort reads in any regional setting.
inline QString SortKeyNumber(double value, int decimals) {
    return common::PointNumberText(value, decimals);
}

// The labels that describe an item key: its description, procedence, unit of measure
// and the inactive mark.
struct ItemLabels {
    QLabel* description;
    QLabel* procedence;
    QLabel* unitOfMeasure;
    QLabel* inactive;

    void clear() const;
    // They describe the code in `item`: the user changing its text clears them.
    void describe(QLineEdit* item) const;
    // An item as a check found it; the mark says the member's word for inactive.
    template <class Item>
    void show(const Item& item,
              const QString& inactiveText = QStringLiteral("Item Inativo")) const {
        description->setText(item.description);
        procedence->setText(item.procedence);
        unitOfMeasure->setText(item.unitOfMeasure);
        if (item.inactive) inactive->setText(inactiveText);
    }
};

// The record windows of the budget tables: the kit's record window with the controls
// every member places the same way and the item and revision keys of the budget windows.
class MaintenanceWindow : public common::RecordWindow {
    Q_OBJECT
  protected:
    MaintenanceWindow(const QString& formName, int functionCode, QWidget* parent = nullptr);

    // ----- Controls every member places the same way
    // A bordered label showing a description beside a code.
    QLabel* boxLabel(const QString& name, Qt::Alignment alignment = Qt::AlignLeft) {
        return common::BoxLabel(this, name, alignment);
    }

    // ----- Item and revision keys of the budget windows
    // A blank item code refused; else the code padded and looked up through the handler
    // policy. False after the refusal or a failed look-up; otherwise `item` holds what
    // was found (nothing for a code not kept).
    template <class Store>
    bool lookUpItem(QLineEdit* itemBox, const Store& store, std::optional<BudgetItem>& item) {
        return lookUpItemWith(
            itemBox, [&store](const QString& code) { return store.findItem(code); }, item);
    }
    // The revision padded and looked up for the item through the handler policy: true,
    // with the key marked, when the item has it; false after refusing it; nothing when
    // the look-up failed.
    template <class Store>
    std::optional<bool> checkRevisionKey(QLineEdit* itemBox, QLineEdit* revisionBox,
                                         const Store& store) {
        return checkRevisionWith(itemBox, revisionBox,
                                 [&store](const QString& item, const QString& revision) {
                                     return store.revisionExists(item, revision);
                                 });
    }

  private:
    bool lookUpItemWith(QLineEdit* itemBox,
                        const std::function<std::optional<BudgetItem>(const QString&)>& find,
                        std::optional<BudgetItem>& item);
    std::optional<bool> checkRevisionWith(
        QLineEdit* itemBox, QLineEdit* revisionBox,
        const std::function<bool(const QString&, const QString&)>& exists);
};

using common::BrowseHint;

}  // namespace budget_tables
