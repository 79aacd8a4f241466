/*
 * Enters three window classes in the kit's registry, each under its own class name with a number;
 * frmMovQvTabPreco's constructor hands RecordWindow the same pair.
 */
#include "price_tables/price_table_registration.h"

#include "common/kit/window_registry.h"
#include "price_tables/price_generation_window.h"
#include "price_tables/price_index_window.h"
#include "price_tables/price_table_window.h"

namespace price_tables {

void RegisterWindows() {
    common::registerWindow<frmMovQvTabPreco>(QStringLiteral("frmMovQvTabPreco"), 215);
    common::registerWindow<frmConQvOrcFV>(QStringLiteral("frmConQvOrcFV"), 34);
    common::registerWindow<frmMovQvTabPM>(QStringLiteral("frmMovQvTabPM"), 24);
}

}  // namespace price_tables
