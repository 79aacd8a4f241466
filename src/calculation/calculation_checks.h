/*
 * Shares one message text for budget types that cannot be calculated yet.
 */
#pragma once

#include <QString>

namespace calculation {

inline const QString QuotationTypeMessage =
    QStringLiteral("Tipo de orçamento para calculo ainda não disponível");

}  // namespace calculation
