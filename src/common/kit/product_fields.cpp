#include "common/kit/product_fields.h"

#include <QLabel>

namespace common {

void ProductFields::clearProductLabels() {
    for (QLabel* label : {lblDescricao, lblDescProcedencia, lblDescUnidMedida, lblStatusInativo})
        label->clear();
}

}  // namespace common
