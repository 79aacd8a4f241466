/*
 * Checks a typed item code and then its revision against a product source, filling the labels and
 * fields around them. Both checks write the keyed text back to the field before reading, and
 * return true only when the value is accepted. The revision check reads the item code as it stands
 * in its field, so the code's check has to run first.
 */
#include "common/kit/product_fields.h"

#include <QLabel>
#include <QLineEdit>

#include "common/kit/field_host.h"
#include "common/kit/focus.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"

namespace common {

void ProductFields::clearProductLabels() {
    for (QLabel* label : {lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblStatusInativo})
        label->clear();
}

bool ProductFields::checkProductItem(FieldHost& window, const std::optional<ProductSource>& source,
                                     QLineEdit* quantity) {
    // Cleared ahead of every test, so a blank, unknown or unread code never stands beside the
    // previous item's description.
    clearProductLabels();
    if (txtCodigoItem->text().trimmed().isEmpty())
        return window.refuse(txtCodigoItem, ItemBlankMessage);
    txtCodigoItem->setText(KeyText(txtCodigoItem->text(), ItemWidth));
    // Stays empty without a source too, which then gets the same refusal as an unknown code.
    std::optional<ItemRecord> item;
    bool inactive = false;
    // The inactive mark is read with the item: a failed read of either ends the check.
    if (source && !window.runAction([&] {
            item = ReadProduct(session().db(), *source, txtCodigoItem->text());
            if (item) inactive = ItemInactiveFlag(txtCodigoItem->text()) == ItemMark::Inactive;
        }))
        return false;
    if (!item) return window.refuse(txtCodigoItem, ItemNotCalculableMessage);
    describeProduct(*item);
    // Once an item was accepted the caption stays red.
    ColourLabel(lblCodigoItem, Qt::red);
    if (inactive) lblStatusInativo->setText(QStringLiteral("Item Inativo"));
    // A replay keeps the revision and quantity already in the fields; filling them again would
    // overwrite what the user entered.
    if (!window.replaying()) {
        txtRevisao->setText(item->releasedRevision);
        quantity->setText(regionalNumberText(item->economicBatch));
        window.advance({txtRevisao});
    }
    return true;
}

bool ProductFields::checkProductRevision(FieldHost& window,
                                         const std::optional<ProductSource>& source,
                                         QWidget* next) {
    txtRevisao->setText(KeyText(txtRevisao->text(), RevisionWidth));
    // Stands as the answer when there is no source; otherwise the read replaces it, and an empty
    // text means accepted.
    QString refusal = RevisionNotFoundMessage;
    if (source && !window.runAction([&] {
            refusal = ProductRevisionRefusal(session().db(), *source, txtCodigoItem->text(),
                                             txtRevisao->text());
        }))
        return false;
    if (!refusal.isEmpty()) return window.refuse(txtRevisao, refusal);
    window.advance({next});
    return true;
}

}  // namespace common
