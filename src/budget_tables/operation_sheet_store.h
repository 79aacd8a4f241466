#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "budget_tables/structure_store.h"

namespace platform {
class Database;
}

namespace budget_tables {

inline constexpr int OperationWidth = 5;
inline constexpr double MaxSheetTime = 999999.99;
inline constexpr double MaxOperators = 999.0;

// Messages of the operation-sheet checks and writes.
inline const QString SheetOriginMessage = QStringLiteral(
    "O tipo de procedência do item não permite folha de operação, verifique e corrija");
inline const QString OperationInvalidMessage =
    QStringLiteral("Operação inválida. Corrija e tente novamente.");
inline const QString OperationZeroMessage =
    QStringLiteral("Operação inválida, não pode ser zero. Corrija e tente novamente.");
inline const QString SheetSubcentreBlankMessage =
    QStringLiteral("Subcentro inválido. Corrija e tente novamente.");
inline const QString SheetSubcentreNotFoundMessage =
    QStringLiteral("Subcentro não cadastrado ou inativo, verifique e corrija");
inline const QString OperationExistsMessage =
    QStringLiteral("Operação já cadastrada por outro usuário para este item e revisão, verifique.");

// The number fields of an operation.
enum class SheetNumber { Batch, SetupTime, RunTime, Operators };

// The key of one operation (company and unit come from the store).
struct OperationKey {
    QString item;
    QString revision;
    QString operation;  // five digits, "00010"

    // As the table stores it: item and revision without apostrophes, filled.
    OperationKey padded() const;
    bool operator==(const OperationKey&) const = default;
};

// One FolhaOperOrc row.
struct OperationLine {
    OperationKey key;
    QString subcentre;  // 15 characters
    double batch = 0.0;
    double setupTime = 0.0;
    double runTime = 0.0;
    int operators = 0;
    QDateTime lastWrite;  // read only
    QString user;         // read only
};

// One line of the browse grid of an item's sheet.
struct OperationBrowseRow {
    QString operation;  // as stored, "00010"
    QString subcentre;
    double batch = 0.0;
    double setupTime = 0.0;
    double runTime = 0.0;
    int operators = 0;
    QString subcentreDescription;  // empty when the sub-centre is missing
    QString user;
    QDateTime lastWrite;
};

// The checks, reads and writes of the budget operation sheets of one company and
// operating unit, without widgets. No logical lock: each write is one transaction.
class OperationSheetStore {
  public:
    OperationSheetStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // ----- Checks

    // The item of the company and unit. When it is found but its procedence allows
    // no sheet, the item is given (for its labels) with SheetOriginMessage.
    StructureItemCheck checkItem(const QString& text) const;
    bool revisionExists(const QString& item, const QString& revision) const;
    // The operation as stored ("10" gives "00010"), or empty with *message set.
    static QString OperationText(const QString& typed, QString* message);
    // The stored operation as the grid shows it: "00010" gives "00.010".
    static QString OperationDisplay(const QString& stored);
    // The sub-centre's description when the company has it active.
    std::optional<QString> subcentreDescription(const QString& subcentre) const;
    // A number field's refusal (empty when accepted); *value gets the number.
    static QString NumberMessage(SheetNumber field, const QString& typed, double* value = nullptr);
    // The number in the field's format ("##,###,##0.000", "##,###,##0.00", "##0").
    static QString NumberText(SheetNumber field, double value);

    // Whether the time unit (the first four characters of UnitMeasurePair) is
    // missing from GRLAUNIM: the time labels then stay empty.
    bool timeUnitMissing(const QString& code) const;

    // ----- Reads

    // `image`, when given, receives the image of the record read (RecordImage), here and
    // in the navigation.
    std::optional<OperationLine> find(const OperationKey& key, QString* image = nullptr) const;
    // The line as stored (RecordImage).
    QString image(const OperationKey& key) const;
    // The operations of an item and revision by operation, those whose sub-centre
    // is missing included.
    std::vector<OperationBrowseRow> browse(const QString& item, const QString& revision) const;
    // "A&nterior" and "&Próximo": the first operation of the item and revision before
    // or after the given ones, wrapping round; empty when there is no sheet.
    std::optional<OperationLine> previous(const QString& item, const QString& revision,
                                          QString* image = nullptr) const;
    std::optional<OperationLine> next(const QString& item, const QString& revision,
                                      QString* image = nullptr) const;

    // ----- Writes (each in one transaction; a database failure, a locked row or
    // related rows included, is rolled back and thrown as platform::Failure)

    // Inserts the operation after reading its key again inside the transaction.
    WriteResult include(const OperationLine& line);
    WriteResult alter(const OperationLine& line);
    WriteResult remove(const OperationKey& key);

    // The statements shared with the copy; they run in the open transaction.
    void insertLine(const OperationLine& line, const QString& stamp);
    int updateLine(const OperationLine& line, const QString& stamp);
    // The refusal of values the table cannot hold; empty when they can be written.
    static QString LimitMessage(const OperationLine& line);
    // The refusal of a batch: not above 0, written as 0, or too large.
    static QString BatchLimitMessage(double batch);

  private:
    std::optional<OperationLine> neighbour(const QString& item, const QString& revision,
                                           bool forward, QString* image) const;
    QVariantList keyValues(const OperationKey& key) const;

    platform::Database& db_;
    QString company_;
    QString unit_;
};

// The pick lists of the operation-sheet window: caption, SQL (Codigo, Nome), values.
common::LookupRequest SubcentreLookup(const QString& company);
// F3 (budget sheets of the company and unit) or F4 (engineering sheets) on the item.
common::LookupRequest SheetItemLookup(const QString& company, const QString& unit,
                                      bool engineering);
// F3 or F4 on the revision: the item's revisions with a budget or engineering sheet.
common::LookupRequest SheetRevisionLookup(const QString& company, const QString& unit,
                                          const QString& item, bool engineering);

}  // namespace budget_tables
