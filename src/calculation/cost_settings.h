#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "common/services/currency.h"
#include "platform/database.h"

namespace calculation {

// Cost elements in their fixed order; element e belongs to component "00e+1".
inline constexpr int ElementCount = 8;
inline constexpr int CurrencyCount = 3;
inline constexpr std::array<const char*, ElementCount> ElementNames = {"MAP", "MOD", "CIF", "BEN",
                                                                       "CEP", "CEI", "CGQ", "DBD"};
QString ElementComponent(int element);  // "001" .. "008"
// The 24 value columns of a table, in the order of the values read (currency 1's eight
// elements first): `pattern` with an element's name for %1 and the currency for %2
// ("ATRNS_VALOR_%1_0%2" gives ATRNS_VALOR_MAP_01 ... ATRNS_VALOR_DBD_03).
QStringList ValueColumns(const QString& pattern);

// Three values, one per cost currency.
using Money = std::array<double, CurrencyCount>;

// One cost table (ItemCost or RowCost): at most 8 components, each with its
// material and process values per cost currency. The slots 5 to 7 of the old
// layout are always zero and are left out; totals are material plus process.
class CostTable {
  public:
    struct Entry {
        QString component;  // "" for an entry no component was loaded into
        Money material{};   // slots 2 to 4
        Money process{};    // slots 8 to 10
        Money total() const;
    };

    void setComponents(const std::array<QString, 8>& codes);
    void clear();  // values to zero, codes kept
    // Added to the entry of the component; a component not loaded adds nothing.
    void addMaterial(const QString& component, const Money& values);
    void addProcess(const QString& component, const Money& values);
    // The same, to the entry at its place in the table.
    void addMaterialAt(int entry, const Money& values) {
        for (int n = 0; n < CurrencyCount; ++n) entries_[entry].material[n] += values[n];
    }
    void addProcessAt(int entry, const Money& values) {
        for (int n = 0; n < CurrencyCount; ++n) entries_[entry].process[n] += values[n];
    }

    const std::array<Entry, 8>& entries() const { return entries_; }

  private:
    std::array<Entry, 8> entries_;
};

// What a calculation window loads when it opens.
struct CostSettings {
    QString company;  // 2
    QString unit;     // 8, DefaultUnit
    QString budgetType = QStringLiteral("M");
    std::array<QString, 3> costCurrencies;
    double timeFactor = 1.0;  // never 0 nor negative
    // The planning time unit and the rate time unit the factor converts between (4
    // characters each; blank when not read), for the messages that name the factor.
    QString timeUnitFrom, timeUnitTo;
    // A factor of 0 stored for the two time units, or no row for them where they differ,
    // taken as 1: the text that names it where operations are costed ("Valor 0 na coluna
    // GRLAFCNV.AFCNV_FATOR do fator de conversão de MIN para HR dos tempos das operações:
    // ...", "Nenhum fator na tabela GRLAFCNV de MIN para HR dos tempos das operações: os
    // tempos são tomados como estão"); empty otherwise.
    QString timeFactorTakenAsOne;
    std::array<QString, 8> components;  // lowest 8 codes, "" for none
    std::array<QString, 8> abbreviations;
    QString message;  // the load's message when parameters are missing; "" when complete
};

inline const QString NoComponentsMessage =
    QStringLiteral("Informações insuficientes. Verifique parâmetros de Componentes de Custos");
using common::NoCurrenciesMessage;

// Whether a load reads the factor of operation times: a window that shows no time
// leaves it unread (1).
enum class TimeFactor { Read, Unused };

// The settings of the company and unit: components, currencies and the factor of
// operation times. Unit and time units come from the session's look-ups, whose failed
// read fails the load, and so does a null cost currency. The messages are returned, not
// shown: the window shows them (without the currencies, common::NoCurrenciesText).
CostSettings LoadCostSettings(platform::Database& db, const QString& company,
                              TimeFactor timeFactor = TimeFactor::Read);

}  // namespace calculation
