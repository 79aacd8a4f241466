#pragma once

// Every failure number the program raises or reacts to, in one place. The numbers are
// those the windows have always shown in the error box, so that a user's report of
// "Error # 3158" still means what it meant.
namespace platform {

// ----- Run-time failures
constexpr int FileNotFound = 53;
constexpr int ProgramNotFound = 53;
constexpr int PermissionDenied = 70;
constexpr int PathFileAccessError = 75;
constexpr int FileWriteFailed = 75;  // a file that cannot be written whole
constexpr int ProgramNotStarted = 75;
constexpr int ExportFileError = 75;  // an export file that cannot be created or written
constexpr int TypeMismatch = 13;     // a value that cannot be converted
constexpr int InvalidUseOfNull = 94;
constexpr int PathNotFound = 76;
constexpr int ControlNotFound = 730;

// ----- The grid. Capacity is the one the windows react to ("out of memory"): they
// tell the user and keep the rows written so far.
constexpr int GridCapacityExceeded = 7;
constexpr int GridBadIndex = 381;

// ----- The printer and its dialog
constexpr int PrinterError = 482;
constexpr int PrintCancelled = 32755;  // the user cancelled the print dialog

// ----- The database. Other failures keep the driver's own code.
namespace dberr {
constexpr int Unclassified = 3000;  // the driver gave no number of its own
constexpr int NoCurrentRecord = 3021;
constexpr int DuplicateKey = 3022;
constexpr int DiskFull = 3026;          // no room left for the database to write in
constexpr int ReadOnlyDatabase = 3027;  // the database takes no writes
constexpr int NoTransaction = 3034;
constexpr int RelatedRecordsExist = 3146;
constexpr int ConnectionFailed = 3151;
constexpr int StatementTimeout = 3234;  // the server did not finish a statement in time
constexpr int RelatedRecordsExistDelete = 3156;
constexpr int RecordLocked = 3158;
constexpr int ItemNotFound = 3265;
constexpr int ObjectInvalid = 3420;
// A write of a user who no longer holds the right to the window's function: refused by
// the program itself inside the write's transaction, which is rolled back.
constexpr int NoPermission = 3033;  // passed over by the maintenance windows' deletes
}  // namespace dberr

}  // namespace platform
