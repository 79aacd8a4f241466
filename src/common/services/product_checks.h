#pragma once

#include <QString>
#include <optional>

#include "common/services/item_records.h"

namespace platform {
class Database;
}

// The checks of the product fields (the item code, then its revision) of every window
// that asks for one product, and the refusals they show.
namespace common {

// Where the product of a calculation or an inquiry of one item is read: the company
// and unit, and the source of its structure (the budget structures or the engineering
// ones).
struct ProductSource {
    QString company;
    QString unit;
    bool budgetStructure = true;
};

// The code: a blank one is refused, and one of no item the calculation accepts from
// the source (CalculableConditions).
inline const QString ItemBlankMessage =
    QStringLiteral("Código de item inválido, não pode estar em branco.");
inline const QString ItemNotCalculableMessage =
    QStringLiteral("Código de item não cadastrado ou não possui estrutura, verifique e corrija");
// The item of the code (keyed by the caller); none when there is no such item.
std::optional<ItemRecord> ReadProduct(platform::Database& db, const ProductSource& source,
                                      const QString& code);

// The revision: refused when the item has no such revision, or no structure at it in
// the source.
inline const QString RevisionNotFoundMessage =
    QStringLiteral("Revisão para o Código de Item não cadastrada, verifique e corrija");
inline const QString StructureNotFoundMessage =
    QStringLiteral("Estrutura não cadastrada para revisão informada, verifique e corrija");
// Why the item's revision (keyed by the caller) is refused, one of the two; empty when
// it is accepted.
QString ProductRevisionRefusal(platform::Database& db, const ProductSource& source,
                               const QString& item, const QString& revision);

}  // namespace common
