#pragma once

#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/report_cells.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "platform/database.h"

namespace platform {
class Database;
}

// The operation-sheet inquiry without widgets: the statement over the budget or the
// engineering operation sheets, the lines of the result grouped by family and item,
// and the printed lines.
namespace structure_inquiries::fop {

constexpr int Columns = 9;
constexpr int Count = 3;
constexpr int Description = 8;

// An inactive item's code and description; an inactive sub-centre's.
inline const QColor& InactiveItemColor = common::InactiveColor;
inline const QColor InactiveSubcentreColor = QColor(255, 0, 255);

// The ranges as ValidateParams padded them.
struct OperationRanges {
    QString company;
    QString unit;
    bool budgetSheet = true;       // FolhaOperOrc, else ENGAFOSC (priority "00")
    bool releasedRevision = true;  // only the item's released revision
    QString familyFrom, familyTo;
    QString itemFrom, itemTo;
    QString revisionFrom, revisionTo;
    QString subcentreFrom, subcentreTo;
};

// One operation read, in family, item, revision and operation order.
struct OperationRecord {
    QString family, item, revision, operation, subcentre;
    double batch = 0.0, setup = 0.0, run = 0.0;
    double operators = 0.0;
    QString familyDescription, itemDescription, subcentreDescription;
};

// At most `limit` of them. Each is a grid row at least: read to the grid's room and one
// more (common::FillLimit), the last record of a cut read, whose item and family would
// be counted short, finds the grid full.
std::vector<OperationRecord> ReadOperations(platform::Database& db, const OperationRanges& r,
                                            int limit = common::Unbounded);

// "@@.@@@": the code's characters fill five places from the right, a point between the
// second and the third; a longer code is shown whole.
QString OperationMask(const QString& code);

// The columns and the second caption row; `timeUnit` is the sheets' time unit.
std::vector<common::ResultColumn> ResultColumns();
QStringList SecondCaptionRow(const QString& timeUnit);

// The lines of the operations: per family its header, per item and revision a header,
// the operation lines and a footer with their count, then the family's footer with
// its count of items and an empty line. False when the table filled up.
// An item or sub-centre is asked whether it is inactive once per table.
bool WriteOperationLines(common::ResultTable& table, const std::vector<OperationRecord>& records,
                         const std::function<bool(const QString& item)>& itemInactive,
                         const std::function<bool(const QString& subcentre)>& subcentreInactive);

// The printed line of a result row.
common::PrintLine PrintedLine(const common::ResultTable& table, int row);
// Heading lines 3 to 8 of the printout.
std::vector<common::PrintLine> HeadingLines(const OperationRanges& r, const QString& timeUnits);

}  // namespace structure_inquiries::fop
