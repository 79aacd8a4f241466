#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

#include "common/services/statement.h"
#include "platform/database.h"

namespace calculation {

bool RevisionExists(platform::Database& db, const QString& item, const QString& revision);
bool StructureExists(platform::Database& db, const QString& company, const QString& unit,
                     const QString& item, const QString& revision, bool budgetStructure);

// A pick list's caption and statement, values bound.
using LookupStatement = common::LookupRequest;

// The revisions of an item with their dates.
LookupStatement RevisionLookup(const QString& item, const QString& dbKind);
// The items with a structure at their released revision in the chosen source.
LookupStatement CalculableItemLookup(const QString& company, const QString& unit,
                                     bool budgetStructure);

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
