#pragma once

#include <QString>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/report_model.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"

namespace platform {
class Database;
}

// The search of the function catalogue ("Consulta Funções") without widgets: its read,
// result table, printout and pick list. Every value is bound.
namespace access_control {

struct FunctionSearch {
    QString text;          // as typed
    bool allMenus = true;  // "Mostar os menus independente da pesquisa"
};

// The LIKE pattern of a typed description: anywhere in the description when it holds
// neither "%" nor "_", otherwise as typed with those as wildcards; a backslash is
// always itself (common::SqlLike).
QString DescriptionPattern(const QString& typed);

// Whether any catalogue row (any of the user's authorised ones when `restricted`)
// matches.
bool FunctionsExist(platform::Database& db, const FunctionSearch& search, bool restricted,
                    const QString& company, const QString& user);

struct FoundFunction {
    QString code, description, module, name;  // right-trimmed
    bool heading() const { return description.contains(u'&'); }
};

// The matching entries in code order; with `allMenus` the headings above a matching
// option too. A restricted user finds only his authorised rows. At most `limit`.
std::vector<FoundFunction> SearchFunctions(platform::Database& db, const FunctionSearch& search,
                                           bool restricted, const QString& company,
                                           const QString& user, int limit = common::Unbounded);

enum FunctionSearchColumn {
    FoundDescription = 0,
    FoundModule,
    FoundCode,
    FoundName,
    FoundColumnCount
};

common::ResultTable FunctionSearchTable();
// One row per entry: indented by one "-" per code character, a heading underlined
// and without its "&".
common::ReportModel<FoundFunction> FunctionSearchReport();

inline const QString FunctionSearchMenuCaption = QStringLiteral("Consulta Funções");
common::GridReport FunctionSearchPrint(const FunctionSearch& search,
                                       const common::ResultTable* table);

common::LookupRequest CatalogueDescriptionsLookup();

}  // namespace access_control
