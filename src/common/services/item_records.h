#pragma once

#include <QString>
#include <optional>

namespace platform {
class Database;
}

namespace common {

// An item of a company and unit as the item tables keep it (ENGAITCD, ENGAITDT and,
// with its stock data, ADMAPEST).
struct ItemRecord {
    QString code;  // 16 characters, as bound
    QString description;
    QString procedence;
    QString unitOfMeasure;       // the stock unit
    QString releasedRevision;    // AITDT_RV_LIB
    double economicBatch = 0.0;  // APEST_LT_ECONOMICO; 0 when NULL or not read
};

// Where the item must have a structure to be read: anywhere or nowhere, in the
// engineering structures (ENGAESTE) or in the budget structures of the company and
// unit (EstruturaOrc).
enum class StructureRequired { No, Engineering, Budget };

// What an item must have besides its data of the company and unit. The defaults are
// those of a calculable item: stock data, an origin class F or X.
struct ItemConditions {
    // Stock planning data (ADMAPEST) of the company and unit; the economic batch is
    // read from it. Without it the item needs none and the batch stays 0.
    bool stockData = true;
    // An origin class (GRLAPROC) fabricated or phantom: only they have structures.
    bool fabricatedOnly = true;
    StructureRequired structure = StructureRequired::No;
    // With a structure required: one at this revision (filled to its width, keyed by
    // the caller), not at any.
    QString structureRevision = {};
};

// How an origin class (GRLAPROC) takes part in a calculation, by its type (APROC_TIPO):
// "F" fabricated, "X" phantom, any other purchased. Only the first two make an item
// calculable, as CalculableOrigin says it in a statement.
enum class OriginKind { Purchased, Fabricated, Phantom };
OriginKind OriginKindOf(const QString& type);

// The condition that the origin class of the column (an item's AITDT_PROCEDENCIA) makes
// the item calculable: fabricated ("F") or phantom ("X"). " EXISTS (...) ", for a
// statement's WHERE; "NOT" before it gives the purchased items.
QString CalculableOrigin(const QString& originColumn);

// The item of the code (company, unit and code filled to their widths; the code keyed
// by the caller) that meets the conditions; none when there is no such item.
std::optional<ItemRecord> ReadItem(platform::Database& db, const QString& company,
                                   const QString& unit, const QString& code,
                                   const ItemConditions& conditions);

// The conditions of an item the calculation and its inquiries accept: stock data, F
// or X, and a structure in the chosen source (at the revision, when one is given: a
// product calculable at that revision).
inline ItemConditions CalculableConditions(bool budgetStructure, const QString& revision = {}) {
    return {true, true,
            budgetStructure ? StructureRequired::Budget : StructureRequired::Engineering, revision};
}

// The checks of an item's revision and structure that every window asking for an
// item and a revision runs (their pick lists: lookup_statements.h). Codes are filled to their
// widths here and keyed by the caller, as a window keys what it reads.

// Whether the item has the revision (ENGAIREV).
bool RevisionExists(platform::Database& db, const QString& item, const QString& revision);

// Whether the item has a structure at the revision in the chosen source: the budget
// structures of the company and unit (EstruturaOrc) or the engineering ones (ENGAESTE).
// Counted on the server: a product of thousands of lines sends one row, not them all.
bool StructureExists(platform::Database& db, const QString& company, const QString& unit,
                     const QString& item, const QString& revision, bool budgetStructure);

}  // namespace common
