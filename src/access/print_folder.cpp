/*
 * Reads, replaces and deletes the single folder row of PARAMQVIMP. ReadPrintFolder and
 * PrintFolderImage use the same query, so the images they give can be compared.
 */
#include "access/print_folder.h"

#include <QHash>

#include "access/access_store.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace access_control {

// ----- The printing files' folder

namespace {

// The folder's row, as shown and as read again by a write.
const QString PrintFolderRecord = QStringLiteral("SELECT * FROM PARAMQVIMP");

}  // namespace

std::optional<QString> ReadPrintFolder(platform::Database& db, QString* image) {
    const common::ImagedRows read = common::ReadImagedRows(db, PrintFolderRecord, {});
    // Set before the test for an empty table, so the caller gets the image in that case too.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    QString folder = rows.text(0, QStringLiteral("LOCALANEXO"));
    common::SingleBackslashes(folder);
    return folder;
}

common::WriteResult StorePrintFolder(platform::Database& db, const QString& folder,
                                     common::OnlyRowWrite how) {
    QString value = folder;
    // Doubling comes before padding, so the added backslashes count towards the 80 columns:
    // C:\TEMP grows from 7 to 8 characters and then gets 72 blanks.
    if (common::ctx().dbKind == common::dbkind::SybaseAny) common::DoubleBackslashes(value);
    return common::ReplaceOnlyRow(db, QStringLiteral("PARAMQVIMP"), {QStringLiteral("LOCALANEXO")},
                                  {common::padTo(value, PrintFolderWidth)}, how);
}

common::WriteResult DeletePrintFolder(platform::Database& db) {
    return common::DeleteOnlyRow(db, QStringLiteral("PARAMQVIMP"));
}

QString PrintFolderImage(platform::Database& db) {
    return common::ReadRecordImage(db, PrintFolderRecord, {});
}

}  // namespace access_control
