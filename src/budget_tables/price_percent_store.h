#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "budget_tables/budget_table.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/rate_store.h"
#include "budget_tables/value_grid.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace budget_tables {

// Widths of the PercFamPV keys (filled with blanks).
inline constexpr int PriceTableWidth = 5;
inline constexpr int CurrencyWidth = 5;

// Limits of a line: a percentage of the cost, or an added value.
inline constexpr double PercentLimit = 999.99;
inline constexpr double AddedValueLimit = 9999999999.99;
// Both are written with two decimals (DecText2x13).
inline constexpr int PriceValueDecimals = 2;

// The logical lock of a write of the percentages: the sales family.
inline const QString FamilyLockTable = QStringLiteral("GRLAFAVE");
inline const QString PricePercentProgramId = QStringLiteral("ERPQVORCF");

// Messages of the percentages window.
inline const QString FamilyInUseMessage =
    QStringLiteral("Família de Vendas em uso, tente mais tarde");
inline const QString FamilyBlankMessage =
    QStringLiteral("Família de Vendas inválida, não pode estar em branco.");
inline const QString FamilyNotFoundMessage =
    QStringLiteral("Família de Vendas não cadastrada, verifique e corrija");
inline const QString PriceTableBlankMessage =
    QStringLiteral("Tabela de preços inválida, não pode ser brancos");
inline const QString PriceTableNotFoundMessage =
    QStringLiteral("Tabela de preços não cadastrada. Verifique e corrija");
inline const QString CurrencyBlankMessage =
    QStringLiteral("Moeda inválida. Não pode estar em branco.");
inline const QString CurrencyNotFoundMessage =
    QStringLiteral("Moeda não cadastrada. Verifique e corrija");
inline const QString PercentOrValueMessage =
    QStringLiteral("Informe o percentual ou o valor, não ambos. Verifique e corrija");
inline const QString PercentTooLargeMessage =
    QStringLiteral("Percentual excede o permitido. Verifique e corrija");
inline const QString MissingPriceLinesMessage = QStringLiteral(
    "Informações insuficientes para cadastramento. Verifique índices de formação de Preço "
    "Venda");
inline const QString PricePairAlreadyExistsMessage = QStringLiteral(
    "Percentuais já cadastrados por outro usuário para esta família e tabela de preços, "
    "verifique.");

// A pair: the rows of one sales family and price table of the company and unit.
struct PricePair {
    QString family;
    QString priceTable;

    // Filled with blanks (or cut) to their widths.
    PricePair padded() const;
    bool operator==(const PricePair&) const = default;
};

// One PercFamPV row.
struct PriceLineRow {
    PricePair pair;
    QString line;      // ADPCO_LINHA
    QString currency;  // MOEDA, 5 characters
    double percent = 0.0;
    double addedValue = 0.0;
    QString lastUpdate;  // DATAATUAL, YYYYMMDD
    QString user;        // MATRATUAL
};

// A line of the grid with its two values.
struct PriceLineEntry {
    QString line;
    double percent = 0.0;
    double addedValue = 0.0;
    bool anyPositive() const { return percent > 0 || addedValue > 0; }
};

// The verdict on a value typed into the grid.
enum class PriceValueVerdict { Ok, Invalid, PercentTooLarge, ValueTooLarge, Both, Ambiguous };
// The message of a refused value (for Ambiguous, the readings of `typed`).
QString PriceValueMessage(PriceValueVerdict verdict, const QString& typed = {});

// The value columns of the percentages grid.
inline constexpr int PercentColumn = 0;
inline constexpr int AddedValueColumn = 1;

struct PriceIndexLine {
    QString code;         // ADPCO_LINHA
    QString description;  // ADPCO_DESCRICAO, trailing blanks removed
};

// The percentages variant of the value grid, without widgets: one row per
// price-formation index line of the company and unit (all of them), two value
// columns, "Percentual" and "Valor adicional"; a line holds one or the other.
class PriceLineGrid {
  public:
    // Reads the index lines and rebuilds the rows with every cell "0". Without a
    // line the no-lines flag is set.
    void load(platform::Database& db, const QString& company, const QString& unit);
    void clear();

    bool noLines() const { return noLines_; }
    int rowCount() const { return static_cast<int>(rows_.size()); }
    const PriceIndexLine& line(int row) const { return rows_.at(row).line; }
    int rowOf(const QString& lineCode) const;

    // column PercentColumn or AddedValueColumn.
    const QString& cellText(int row, int column) const;
    double cellValue(int row, int column) const { return CellValue(cellText(row, column)); }

    // A typed value confirmed in a cell: accepted when it is a number from 0 to the
    // column's limit and the row's other column reads as zero, or when it is zero itself
    // (no value, beside a value as well). On Ok the cell takes the text of the number
    // read; otherwise it keeps its text.
    PriceValueVerdict enterValue(int row, int column, const QString& typed);
    // The Delete key: the cell becomes empty (counted as 0).
    void clearCell(int row, int column);
    // A text the cell showed put back as it was (a stored value shown again).
    void putCellText(int row, int column, const QString& text) {
        rows_.at(row).cells.at(column) = text;
    }

    // Every cell back to "0", then the stored rows of a pair written (two decimals)
    // into the rows of their lines; a line without a grid row is left out.
    void showStored(const std::vector<PriceLineRow>& rows);

    std::vector<PriceLineEntry> entries() const;

  private:
    struct Row {
        PriceIndexLine line;
        std::array<QString, 2> cells;
    };
    bool noLines_ = false;
    std::vector<Row> rows_;
};

// One line of the percentages' browse grid.
struct PriceBrowseRow {
    QString family;             // trimmed
    QString priceTable;         // trimmed
    QString currency;           // trimmed
    QString familyDescription;  // trimmed
    QString tableDescription;   // trimmed
    QString lastUpdate;         // YYYYMMDD
    QString user;               // trimmed
};

// The record operations of the price-formation percentages, without widgets.
class PricePercentStore {
  public:
    // company 2 and unit 8 characters; the user's registration goes into MATRATUAL.
    PricePercentStore(platform::Database& db, QString company, QString unit, QString user);
    const QString& unit() const { return unit_; }

    // ----- Checks (codes read with apostrophes as blanks, filled to their widths)

    // The family's description; none when it is not registered.
    std::optional<QString> findFamily(const QString& family) const;
    // The price table's description for the company and unit; none when it is not.
    std::optional<QString> findPriceTable(const QString& priceTable) const;

    // ----- Reads

    // Every row of a pair, in line order. `image`, when given, receives the image of the
    // rows read (RecordImage), here and in the navigation.
    std::vector<PriceLineRow> load(const PricePair& pair, QString* image = nullptr) const;
    // Every line of the pair as stored (RecordImage).
    QString image(const PricePair& pair) const;

    // "A&nterior" and "&Próximo": the pair before or after family + price table as
    // one text, wrapping past either end. Empty when there is none.
    std::vector<PriceLineRow> previous(const PricePair& pair, QString* image = nullptr) const;
    std::vector<PriceLineRow> next(const PricePair& pair, QString* image = nullptr) const;

    // Every stored pair of the company and unit, per currency, date and user.
    std::vector<PriceBrowseRow> browse() const;

    // ----- Writes (each under the family's lock, released on every path, in one
    // transaction; a database failure, a locked row or related rows included, is
    // thrown as platform::Failure after the rollback and the lock's release)

    // Inserts every line with a value above 0, with the currency; a pair already
    // stored is AlreadyExists.
    WriteResult include(const PricePair& pair, const QString& currency,
                        const std::vector<PriceLineEntry>& entries);
    // Deletes lines without a value, updates changed lines (or every stored line when
    // the currency changed), inserts new ones; when a stored row had another currency,
    // every row of the pair takes the currency.
    WriteResult alter(const PricePair& pair, const QString& currency,
                      const std::vector<PriceLineEntry>& entries);
    // Deletes every row of the pair.
    WriteResult remove(const PricePair& pair);

    // A percentage from 0 to 999.99, an added value from 0 to 9,999,999,999.99, never
    // both above 0 on a line: the refusal message, or empty.
    static QString limitMessage(const std::vector<PriceLineEntry>& entries);

  private:
    std::vector<PriceLineRow> neighbour(const PricePair& pair, bool forward, QString* image) const;
    // A write of the pair's lines: refused over the limits, then under the family's lock,
    // `body` in one transaction with the pair as keyed and the date of the write.
    WriteResult writePair(
        const PricePair& pair, const std::vector<PriceLineEntry>& entries,
        const std::function<WriteResult(const PricePair& p, const QString& today)>& body);
    void insertLine(const PricePair& p, const QString& currency, const PriceLineEntry& e,
                    const QString& today);

    platform::Database& db_;
    QString company_;
    QString unit_;
    QString user_;
};

// The pick lists of the percentages window: families (F2), families with rows of the
// company and unit (F3), families with budgets of their items (F4); price tables of
// the company and unit (F2) and those with rows (F3); currencies (F2).
common::LookupRequest FamilyLookup(const QString& company, const QString& unit, int functionKey);
common::LookupRequest PriceTableLookup(const QString& company, const QString& unit,
                                       bool onlyWithRows);
common::LookupRequest CurrencyLookup();

}  // namespace budget_tables
