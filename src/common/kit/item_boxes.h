#pragma once

class QLabel;
class QWidget;

namespace common {

class FormBuilder;

// The bordered boxes that describe an item beside its code: its description (when the
// window shows it in a box), procedence and unit of measure.
struct ItemBoxes {
    QLabel* description = nullptr;
    QLabel* procedence = nullptr;
    QLabel* unitOfMeasure = nullptr;
};

// "Procedência" and "Unid. Medida" (lblDescProcedencia, lblDescUnidMedida), each under
// its caption, where the form stands.
ItemBoxes PlaceItemBoxes(FormBuilder& form, QWidget* owner);

// The item a copy starts from, on a row of its own as the window that opened the copy
// showed it: its description (lblDescrição, without a caption), then the two boxes.
ItemBoxes PlaceCopiedItem(FormBuilder& form, QWidget* owner);

}  // namespace common
