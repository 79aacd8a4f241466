/*
 * Reads the three check boxes into flags, testing each pointer before its state.
 */
#include "common/kit/band_heading.h"

namespace common {

std::array<bool, 3> TickedCurrencies(const ParameterBand& band) {
    std::array<bool, 3> ticked{};
    for (int n = 0; n < 3; ++n) ticked[n] = band.chkMoeda[n] && band.chkMoeda[n]->isChecked();
    return ticked;
}

}  // namespace common
