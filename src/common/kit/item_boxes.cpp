/*
 * Puts an item's bordered boxes on a form: BoxLabel makes each one on the owner and the form sets
 * it where it stands, so the order of the calls is the order on screen.
 */
#include "common/kit/item_boxes.h"

#include <QLabel>
#include <QString>

#include "common/kit/form_builder.h"

namespace common {

ItemBoxes PlaceItemBoxes(FormBuilder& form, QWidget* owner) {
    ItemBoxes boxes;
    boxes.procedence = BoxLabel(owner, QStringLiteral("lblDescProcedencia"));
    form.place(boxes.procedence, QStringLiteral("Procedência"));
    boxes.unitOfMeasure = BoxLabel(owner, QStringLiteral("lblDescUnidMedida"));
    form.place(boxes.unitOfMeasure, QStringLiteral("Unid. Medida"));
    return boxes;
}

ItemBoxes PlaceCopiedItem(FormBuilder& form, QWidget* owner) {
    form.row();
    QLabel* description = BoxLabel(owner, QStringLiteral("lblDescrição"));
    form.place(description);
    // PlaceItemBoxes leaves description null, so the label placed above is stored afterwards.
    ItemBoxes boxes = PlaceItemBoxes(form, owner);
    boxes.description = description;
    return boxes;
}

}  // namespace common
