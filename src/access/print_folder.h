#pragma once

#include <QString>
#include <optional>

#include "common/services/record_writes.h"

namespace platform {
class Database;
}

// The print parameters: the one row of the printing files' folder (PARAMQVIMP).
namespace access_control {

inline constexpr int PrintParamsFunction = 12;

inline constexpr int PrintFolderWidth = 80;

// The folder with single backslashes and its trailing blanks; none when the table is
// empty. `image`, when given, receives the image of the rows read (RecordImage).
std::optional<QString> ReadPrintFolder(platform::Database& db, QString* image = nullptr);
// The folder as the table's one row (doubled backslashes on SYBASEANY, padded or cut
// to 80), whatever the table held: one transaction. Included, only into an empty table.
common::WriteResult StorePrintFolder(platform::Database& db, const QString& folder,
                                     common::OnlyRowWrite how = common::OnlyRowWrite::Replace);
common::WriteResult DeletePrintFolder(platform::Database& db);
// The folder's row as stored (RecordImage).
QString PrintFolderImage(platform::Database& db);

}  // namespace access_control
