#pragma once

#include <QLabel>
#include <QString>
#include <optional>

#include "common/services/product_checks.h"

class QLineEdit;
class QWidget;

namespace common {

class FieldHost;

// The one product a calculation or an inquiry of one item is asked for: its code and
// revision, the caption of its code and the labels that describe it. A window derives
// from it beside its ChildWindow base, so that the controls keep the documents' names
// as its own members, and places them where its layout puts them. The checks of the
// code and the revision are written here once, for all of them.
class ProductFields {
  public:
    QLineEdit* txtCodigoItem = nullptr;  // txtCódigoItem
    QLabel* lblCodigoItem = nullptr;     // lblCódigoItem
    QLineEdit* txtRevisao = nullptr;     // txtRevisão
    QLabel* lblStatusInativo = nullptr;
    QLabel* lblDescricao = nullptr;  // lblDescrição
    QLabel* lblDescProcedencia = nullptr;
    QLabel* lblDescUnidMedida = nullptr;

  protected:
    ProductFields() = default;
    ~ProductFields() = default;
    ProductFields(const ProductFields&) = delete;
    ProductFields& operator=(const ProductFields&) = delete;

    // Before the item is read again: no description, procedence, unit or inactive mark.
    void clearProductLabels();
    // The item read: its description, procedence and unit of measure.
    template <class Item>
    void describeProduct(const Item& item) {
        lblDescricao->setText(item.description);
        lblDescProcedencia->setText(item.procedence);
        lblDescUnidMedida->setText(item.unitOfMeasure);
    }

    // The checks of the two fields, for `window` (the window itself), reading the product
    // from `source` (none when the window could not open its settings: no product is
    // known). Their reads run by the window's handler policy: a failed read shows the
    // error box once and the check ends refused, the focus where it was. A refusal shows
    // its message (product_checks.h) and puts the focus back on the field.
    //
    // The code: refused when blank; keyed, then read. Once found, its labels and the
    // inactive mark are shown and the caption turns red; typed (not replayed), the
    // revision takes the released one and `quantity` the economic batch, and the focus
    // goes to the revision.
    bool checkProductItem(FieldHost& window, const std::optional<ProductSource>& source,
                          QLineEdit* quantity);
    // The revision: keyed, then it must be one of the item's with a structure in the
    // source. Accepted, the focus goes to `next` when one is given.
    bool checkProductRevision(FieldHost& window, const std::optional<ProductSource>& source,
                              QWidget* next = nullptr);
};

}  // namespace common
