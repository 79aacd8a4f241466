#pragma once

#include <QString>

namespace calculation {

inline const QString ItemBlankMessage =
    QStringLiteral("Código de item inválido, não pode estar em branco.");
inline const QString ItemNotCalculableMessage =
    QStringLiteral("Código de item não cadastrado ou não possui estrutura, verifique e corrija");
inline const QString RevisionNotFoundMessage =
    QStringLiteral("Revisão para o Código de Item não cadastrada, verifique e corrija");
inline const QString StructureNotFoundMessage =
    QStringLiteral("Estrutura não cadastrada para revisão informada, verifique e corrija");
inline const QString QuotationTypeMessage =
    QStringLiteral("Tipo de orçamento para calculo ainda não disponível");

}  // namespace calculation
