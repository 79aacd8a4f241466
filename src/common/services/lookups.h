#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace common {

// Single values of the suite's master data and parameters. Every look-up reads the
// first row of one statement and returns a column of it; without a row it returns
// its default; when the read fails it shows the error box with its own context
// text and returns the same default. None of them ends anything. Keys are bound
// as the caller passes them unless said otherwise.

// The company's default operating unit: characters 9 to 16 of the general
// parameter row, not trimmed. Without the row it tells the user and gives "".
QString DefaultUnit();

// Whether the origin class makes an item calculable (common::OriginKind): one read.
bool OriginIsCalculable(const QString& originCode);

// Whether the origin class is fabricated ("F") or phantom ("X").
bool OriginIsTypeF(const QString& originCode);
bool OriginIsTypeX(const QString& originCode);

// "S" when the item's document status makes it inactive (common::ItemMark); "N" when it
// is active, an unknown item too. The
// reads of the inactive mark (this one and the two below) have no fallback: a failed
// read, or a status without its mark, is the failure of the action that asked, which
// shows it and ends, rather than going on with an item it could not check.
QString ItemInactiveFlag(const QString& itemCode);
// The items from..to (codes as stored) whose flag is "S", read with one statement:
// for a display of many items.
QSet<QString> InactiveItemsBetween(const QString& from, const QString& to);
// Whether an item is inactive; red in the grids.
using InactiveTest = std::function<bool(const QString& item)>;
// ItemInactiveFlag of the session.
InactiveTest SessionInactiveTest();
// The same for the items of a range (codes unpadded or padded), their flags read at once.
InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo);
// The description (as ItemInfo gives it) and the flag (as ItemInactiveFlag) of
// each of the items, read with one statement: for a display of many items. An
// unknown item is left out, and so is one with a null either look-up would report.
struct ItemDescriptionAndFlag {
    QString description;
    QString inactiveFlag;
};
QHash<QString, ItemDescriptionAndFlag> ItemsDescriptionAndFlag(const QStringList& items);

// The factor that converts a quantity in one unit of measure into another; 1
// without a conversion row.
double UnitConversionFactor(const QString& fromUnit, const QString& toUnit);

// The planning time unit and the rate time unit of the company and default unit,
// 4 characters each; 8 blanks when the planning parameters are missing.
QString UnitMeasurePair();

// The item's description (what empty) or its stock unit (what "UM"); "" when the
// item is unknown.
QString ItemInfo(const QString& itemCode, const QString& what = {});

// The sub-centre's status over every company ("N" = inactive wins); "S" when
// unknown.
QString SubcentreStatus(const QString& subcentre);

// The short name of a sales family; "" when unknown.
QString SalesFamilyShortName(const QString& family);

// The company's name (mode "N") or short name (any other mode); the code is
// padded with blanks to 2. "" when unknown.
QString CompanyNameOf(const QString& company, const QString& mode);

// Whether the application (padded to 15) exists and is kept by the company
// (padded to 2). The extra conditions are SQL fragments built by the program's
// own windows (never typed text), each beginning with "AND" or empty; any value
// they compare with is a "?" placeholder bound from the matching list.
bool ApplicationExists(const QString& application, const QString& extraCondition1,
                       const QString& company, const QString& extraCondition2,
                       const QVariantList& extraValues1 = {},
                       const QVariantList& extraValues2 = {});

// The application's description (mode "N", 80 blanks when unknown) or short name
// (any other mode, 20 blanks when unknown).
QString ApplicationDescription(const QString& application, const QString& mode);

// The closing date of a closed application (padded to 15); "FALSE" when it is open
// or unknown.
QString ApplicationClosedDate(const QString& application);

// "type code-name" of the application's party, name in full (mode "N") or short;
// 63 (mode "N") or 28 blanks when there is none.
QString ApplicationPartyText(const QString& application, const QString& mode);

// A party's company name (mode "R") or short name (any other mode), trimmed. Mode
// "AC" finds the party by its tax number ("0" + code + anything). Never shows a
// box: any failure gives "".
QString PartyName(const QString& partyType, const QString& partyCode, const QString& mode);

// The user's name (registration padded to 15); 80 blanks when unknown.
QString LookupUserName(const QString& matricula);

}  // namespace common
