#pragma once

#ifndef CUSTO_INSIDE_custo_access
#error \
    "access/pick_lists_p.h is private to custo_access: a pick list two folders share is written in common/services/lookups.h, or move the code that needs it into custo_access"
#endif

#include <QString>

#include "common/services/statement.h"

namespace access_control {

// The pick list of the distinct codes of a column with their names, as the inquiries'
// fields offer them: "SELECT DISTINCT <code> AS CODIGO, <name> AS NOME FROM <from> ORDER
// BY 1 ", `from` holding its tables and any condition.
inline common::LookupRequest DistinctCodes(const QString& caption, const QString& code,
                                           const QString& name, const QString& from) {
    return {caption, QStringLiteral("SELECT DISTINCT ") + code + QStringLiteral(" AS CODIGO, ") +
                         name + QStringLiteral(" AS NOME FROM ") + from +
                         QStringLiteral(" ORDER BY 1 ")};
}

}  // namespace access_control
