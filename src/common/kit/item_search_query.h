#pragma once

#include <QString>
#include <QVariantList>
#include <array>

#include "common/services/statement.h"

namespace common {

// The seven with/without conditions of the item search, in the order the
// statement adds them.
enum class ItemSearchPair {
    Orcamento,     // a budgeted cost (ORCAORCA)
    OrcamentoApl,  // an application budget (ORCAORPR)
    RecalculoPV,   // price-formation percentages of its sales family (PercFamPV)
    EstruturaOrc,  // in a budget structure, as product or component
    EstruturaEng,  // in an engineering structure, as product or component
    FOOrc,         // a budget operation sheet
    FOEng,         // an engineering operation sheet
};
constexpr int ItemSearchPairCount = 7;

// Index 0 of a pair of boxes stands for the items with the property, index 1 for
// those without it.
enum class Presence { With = 0, Without = 1 };

// A box the caller ticks before the search opens.
struct ItemSearchTick {
    ItemSearchPair pair;
    Presence which;
};

// What the user asked of the search: the typed filters as typed, and which boxes
// are ticked.
struct ItemSearchFilters {
    QString commodity;
    QString itemCode;
    QString description;
    QString origin;
    QString status;
    std::array<std::array<bool, 2>, ItemSearchPairCount> ticked{};

    bool isTicked(ItemSearchPair pair, Presence which) const {
        return ticked[static_cast<int>(pair)][static_cast<int>(which)];
    }
    void setTicked(ItemSearchPair pair, Presence which, bool on) {
        ticked[static_cast<int>(pair)][static_cast<int>(which)] = on;
    }
};

// The statement of the search over the items of the company and unit. A pair
// with only "with" ticked keeps the items that have such rows, only "without" those
// that have none; both or neither restrict nothing. A typed filter counts from 2
// characters (commodity, code, description) or 1 (origin, status), blanks
// included; one holding "%" or "_" is compared with LIKE as typed, any other is
// padded (or cut) to the column's width and compared with "=".
Statement BuildItemSearchQuery(const ItemSearchFilters& filters, const QString& companyCode,
                               const QString& unit);

}  // namespace common
