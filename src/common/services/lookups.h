#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "common/services/item_status.h"

namespace common {

// Single values of the suite's master data and parameters. Every look-up reads the
// first row of one statement and returns a column of it; without a row it returns
// its default. A value read that is no value (a null where a text is handed back, a
// factor that is no number) is told, its column and row named, with the look-up's
// own context text, and gives the default as well. A read that fails gives nothing:
// the failure is the failure of the action that asked, which tells it once, with the
// look-up's context (common::FailureInContext), and ends; no default answers for what
// could not be read. Keys
// are bound as the caller passes them unless said otherwise.

// While one lasts, a value a look-up reads that is no value (a null, a factor that is
// no number) gives no default: the look-up fails as a read that failed does, its column
// and row named as above, with the look-up's context, and the action that asked ends.
// What a window reads as it opens and its actions then work with is read so
// (ChildWindow::openingRead). Scopes nest.
class NoDefaultForNoValue {
  public:
    NoDefaultForNoValue();
    ~NoDefaultForNoValue();
    NoDefaultForNoValue(const NoDefaultForNoValue&) = delete;
    NoDefaultForNoValue& operator=(const NoDefaultForNoValue&) = delete;
};

// The company's default operating unit: characters 9 to 16 of the general
// parameter row, not trimmed. Without the row it tells the user and gives "".
QString DefaultUnit();

// Whether the origin class makes an item calculable (common::OriginKind): one read.
bool OriginIsCalculable(const QString& originCode);

// Whether the origin class is fabricated ("F") or phantom ("X").
bool OriginIsTypeF(const QString& originCode);
bool OriginIsTypeX(const QString& originCode);

// The item's inactive mark (common::ItemMark): Inactive or Active, an unknown item
// active. A status row without its flag is told with the item ("Erro obtendo status do
// código de item: ") and the item taken as active.
ItemMark ItemInactiveFlag(const QString& itemCode);
// The items from..to (codes as stored) whose mark is Inactive or Unreadable, read with
// one statement: for a display of many items.
QHash<QString, ItemMark> InactiveItemsBetween(const QString& from, const QString& to);
// Whether an item is inactive; red in the grids.
using InactiveTest = std::function<bool(const QString& item)>;
// ItemInactiveFlag of the session, an item without its flag told once.
InactiveTest SessionInactiveTest();
// The same for the items of a range (codes as stored), their marks read at once.
InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo);
// The description (as ItemInfo gives it) and the mark (as ItemInactiveFlag) of each of
// the items, read with one statement: for a display of many items. An unknown item is
// left out; one without its description has a blank one; one without its flag is told,
// after the read, and taken as active.
struct ItemDescriptionAndFlag {
    QString description;
    ItemMark mark = ItemMark::Active;
};
QHash<QString, ItemDescriptionAndFlag> ItemsDescriptionAndFlag(const QStringList& items);

// The factor that converts a quantity in one unit of measure into another, by the
// rule of common::UnitFactorOf: 1 without a conversion row or at 0; a NULL, a value
// that is no number or a negative one is never taken as 1: the look-up fails as a read
// does (its context and the column named), in a window's opening read as in any other.
// `takenAsOne`, when given, names a 1 that stands for no factor: a factor of 0 stored
// ("Valor 0 na coluna GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN para HR"), or no
// row for two units that differ ("Nenhum fator na tabela GRLAFCNV de MIN para HR"); it is
// left empty otherwise (two units alike need no row).
double UnitConversionFactor(const QString& fromUnit, const QString& toUnit,
                            QString* takenAsOne = nullptr);

// The planning time unit and the rate time unit of the company and default unit,
// 4 characters each; 8 blanks when the planning parameters are missing.
QString UnitMeasurePair();

// The item's description (what empty; blank when left empty, without a word) or its
// stock unit (what "UM"); "" when the item is unknown.
QString ItemInfo(const QString& itemCode, const QString& what = {});

// The sub-centre's status over every company ("N" = inactive wins); "S" when
// unknown or left empty.
QString SubcentreStatus(const QString& subcentre);

// The short name of a sales family; "" when unknown or left empty.
QString SalesFamilyShortName(const QString& family);

// The company's name (mode "N") or short name (any other mode); the code is
// padded with blanks to 2. "" when unknown or left empty.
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

// The closing date of a closed application (padded to 15), blank when it has none;
// "FALSE" when it is open or unknown.
QString ApplicationClosedDate(const QString& application);

// "type code-name" of the application's party, name in full (mode "N") or short;
// 63 (mode "N") or 28 blanks when there is none; a name left empty is blank.
QString ApplicationPartyText(const QString& application, const QString& mode);

// A party's company name (mode "R") or short name (any other mode), trimmed. Mode
// "AC" finds the party by its tax number ("0" + code + anything). Shows no box of its
// own: a failed read is the caller's failure, as for every look-up; "" when unknown.
QString PartyName(const QString& partyType, const QString& partyCode, const QString& mode);

// The user's name (registration padded to 15); 80 blanks when unknown.
QString LookupUserName(const QString& matricula);

}  // namespace common
