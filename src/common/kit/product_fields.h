#pragma once

#include <QLabel>
#include <QString>

class QLineEdit;

namespace common {

// The one product a calculation or an inquiry of one item is asked for: its code and
// revision, the caption of its code and the labels that describe it. A window derives
// from it beside its ChildWindow base, so that the controls keep the documents' names
// as its own members, and places them where its layout puts them.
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
};

}  // namespace common
