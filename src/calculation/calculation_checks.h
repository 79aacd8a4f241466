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
// The sales families that have items, or the material families that have items;
// with `budgeted`, only those whose items have budgets.
LookupStatement FamilyLookup(bool salesFamily, bool budgeted);
// The applications with an application budget in the company and unit.
LookupStatement ApplicationLookup(const QString& company, const QString& unit);
LookupStatement ProcedenceLookup();
// The cost components that occur in budgets.
LookupStatement ComponentLookup();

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
