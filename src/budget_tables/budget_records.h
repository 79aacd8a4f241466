#pragma once

#include <QString>
#include <exception>
#include <optional>

namespace platform {
class Database;
}

// What the record windows of the budget tables share without widgets: key texts,
// typed numbers, the write stamp and the outcomes of a one-record write.
namespace budget_tables {

// A key field as the tables store it: every apostrophe a blank, filled with blanks
// (or cut) to the width.
QString KeyText(QString text, int width);

// A typed number read the way the program reads every typed number (ToNumber,
// then the regional form); empty when the text is not a number as a whole.
std::optional<double> ReadTypedNumber(const QString& text);

// The date-time literal of a write: the server's clock to the minute, seconds 00.
QString WriteStamp();

// Whether ENGAIREV holds the revision of the item: the item as checked, the typed
// revision without apostrophes, both filled to their widths.
bool RevisionExists(platform::Database& db, const QString& item, const QString& revision);

// The expected outcomes of one record's write. Any other failure is rolled back
// and propagates as a platform::Failure.
enum class RecordOutcome {
    Written,         // committed
    AlreadyExists,   // Incluir found the key stored (by another user): nothing written
    Refused,         // a value the table cannot hold, or a line that closes a cycle
    RecordLocked,    // the database refused the statement on a locked row: rolled back
    RelatedRecords,  // a delete refused because related rows exist: rolled back
};

struct RecordResult {
    RecordOutcome outcome = RecordOutcome::Written;
    int affected = 0;  // rows the statement wrote or deleted
    QString message;   // what the window shows, where the outcome has a text
    bool ok() const { return outcome == RecordOutcome::Written; }
};

// The outcome of a database failure that a window expects (a locked row; related
// rows in a delete), or empty for any other failure. The lock message ends with a
// full stop in a delete.
std::optional<RecordResult> ExpectedFailure(const std::exception& e, bool deleting);

}  // namespace budget_tables
