/*
 * Prepares what a calculation window needs before it costs anything, and keeps the per-component
 * cost values in three currencies. The load fills its result step by step: company and unit, time
 * factor, components, then currencies. It returns early with a message when components or
 * currencies are missing, leaving later fields at their defaults. A cost table needs its codes set
 * before values are added, because additions find their entry by code.
 */
#include "calculation/cost_settings.h"

#include "common/services/cost_components.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace calculation {

QString ElementComponent(int element) {
    // The index counts from 0, so element 4 becomes 5 and is padded to "005".
    return QStringLiteral("%1").arg(element + 1, 3, 10, QLatin1Char('0'));
}

QStringList ValueColumns(const QString& pattern) {
    QStringList columns;
    // Currency is the outer loop, so element e of currency n stands at (n - 1) * 8 + e: MOD in
    // currency 2 is at index 9.
    for (int n = 1; n <= CurrencyCount; ++n)
        for (const char* e : ElementNames) columns << pattern.arg(QLatin1String(e)).arg(n);
    return columns;
}

Money CostTable::Entry::total() const {
    return {material[0] + process[0], material[1] + process[1], material[2] + process[2]};
}

void CostTable::setComponents(const std::array<QString, 8>& codes) {
    // Replaces whole entries, so values added earlier are lost along with the old codes.
    for (int i = 0; i < 8; ++i) entries_[i] = Entry{codes[i], {}, {}};
}

void CostTable::clear() {
    for (Entry& e : entries_) e.material = e.process = Money{};
}

void CostTable::addMaterial(const QString& component, const Money& values) {
    // Codes are compared exactly, and the empty test keeps a blank component from landing in the
    // unused entries.
    for (Entry& e : entries_)
        if (!e.component.isEmpty() && e.component == component)
            for (int n = 0; n < CurrencyCount; ++n) e.material[n] += values[n];
}

void CostTable::addProcess(const QString& component, const Money& values) {
    for (Entry& e : entries_)
        if (!e.component.isEmpty() && e.component == component)
            for (int n = 0; n < CurrencyCount; ++n) e.process[n] += values[n];
}

CostSettings LoadCostSettings(platform::Database& db, const QString& company,
                              TimeFactor timeFactor) {
    CostSettings s;
    s.company = common::padTo(company, 2);
    s.unit = common::DefaultUnit();
    // When the factor is not read, it stays 1.0 and both time units stay blank.
    if (timeFactor == TimeFactor::Read) {
        // Both units come in one text, four characters each: the first four convert to the next
        // four.
        const QString units = common::UnitMeasurePair();
        s.timeUnitFrom = units.left(4);
        s.timeUnitTo = units.mid(4, 4);
        QString takenAsOne;
        s.timeFactor = common::UnitConversionFactor(s.timeUnitFrom, s.timeUnitTo, &takenAsOne);
        if (!takenAsOne.isEmpty())
            s.timeFactorTakenAsOne =
                takenAsOne +
                QStringLiteral(" dos tempos das operações: os tempos são tomados como estão");
    }

    const std::vector<common::CostComponent> components =
        common::CompanyCostComponents(db, s.company, s.unit);
    if (components.empty()) {
        s.message = NoComponentsMessage;
        return s;
    }
    // Components after the eighth are dropped; with fewer, the remaining codes stay empty.
    for (size_t i = 0; i < components.size() && i < 8; ++i) {
        s.components[i] = components[i].code;
        s.abbreviations[i] = components[i].abbreviation;
    }
    const std::optional<std::array<QString, 3>> currencies =
        common::CompanyCostCurrencies(db, s.company, s.unit);
    if (!currencies) {
        // The components loaded above are still returned with this message.
        s.message = common::NoCurrenciesText(s.company, s.unit);
        return s;
    }
    s.costCurrencies = *currencies;
    return s;
}

}  // namespace calculation
