#pragma once

#include <QString>
#include <QVariantList>
#include <optional>

namespace common {

// A statement and the values bound to its "?" placeholders, in order: outside text
// never goes into the SQL itself.
struct Statement {
    QString sql;
    QVariantList params = {};
};

// What a pick list shows: its caption and a SELECT whose columns are CODIGO and NOME,
// with the values bound to its "?" placeholders.
struct LookupRequest {
    QString caption;
    QString sql;
    QVariantList params = {};
    // Names that are menu captions are shown without their accelerator "&".
    bool menuCaptions = false;
};

// A look-up as the field declarations take it (a window whose look-up depends on
// its other fields gives none when they do not allow one).
inline std::optional<LookupRequest> RequestOf(const LookupRequest& r) { return r; }

}  // namespace common
