#include "common/kit/product_fields.h"

#include <QLabel>

namespace common {

void ProductFields::clearProductLabels() {
    for (QLabel* label : {lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblStatusInativo})
        label->clear();
}

void ProductFields::describeProduct(const QString& description, const QString& procedence,
                                    const QString& unitOfMeasure) {
    lblDescricao->setText(description);
    lblDescProcedencia->setText(procedence);
    lblDescUnidMedida->setText(unitOfMeasure);
}

}  // namespace common
