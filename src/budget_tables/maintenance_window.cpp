/*
 * Gives the budget windows shared checks of the item and revision keys and shared handling of the
 * labels describing an item. Both checks pad the text in the box, so that the look-up and later
 * reads of the box use the same key, and run the look-up inside guarded.
 */
#include "budget_tables/maintenance_window.h"

#include <QLabel>
#include <QLineEdit>

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "common/kit/window_parts.h"
#include "common/services/record_keys.h"

namespace budget_tables {

void ItemLabels::clear() const {
    for (QLabel* l : {description, procedence, unitOfMeasure, inactive}) l->clear();
}

void ItemLabels::describe(QLineEdit* item) const {
    common::DescriptionsOf(item, {description, procedence, unitOfMeasure, inactive});
}

MaintenanceWindow::MaintenanceWindow(const QString& formName, int functionCode, QWidget* parent)
    : RecordWindow(formName, functionCode, parent) {}

bool MaintenanceWindow::lookUpItemWith(
    QLineEdit* itemBox, const std::function<std::optional<BudgetItem>(const QString&)>& find,
    std::optional<BudgetItem>& item) {
    if (itemBox->text().trimmed().isEmpty()) return refuse(itemBox, ItemBlankMessage);
    itemBox->setText(common::KeyText(itemBox->text(), ItemWidth));
    // True means only that the look-up ran; a code not kept leaves `item` empty, for the caller to
    // refuse.
    return guarded([&] {
        item = find(itemBox->text());
        return true;
    });
}

std::optional<bool> MaintenanceWindow::checkRevisionWith(
    QLineEdit* itemBox, QLineEdit* revisionBox,
    const std::function<bool(const QString&, const QString&)>& exists) {
    revisionBox->setText(common::KeyText(revisionBox->text(), RevisionWidth));
    // Kept apart from guarded's own result, so that a failed look-up is not reported as a missing
    // revision.
    bool found = false;
    if (!guarded([&] {
            found = exists(itemBox->text(), revisionBox->text());
            return true;
        }))
        return std::nullopt;
    if (!found) return refuse(revisionBox, RevisionNotFoundMessage);
    markKey(revisionBox);
    return true;
}

}  // namespace budget_tables
