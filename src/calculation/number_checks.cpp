/*
 * Checks and words the numbers that costing reads from the tables. One family of functions throws
 * ProductStopped at the first number that cannot be costed; the other hands a text to a callback
 * and returns, so costing goes on. Both place the number with the same helpers, so a column and a
 * row are named alike either way. The column named depends on the source the row was read from, as
 * the Sources flags or the StockSource tell. The stock functions also build the SQL condition and
 * read back its finding, which CheckStockRecord raises later from the record.
 */
#include "calculation/number_checks.h"

#include <QDate>
#include <algorithm>

#include "calculation/cost_settings.h"
#include "calculation/run_issue.h"
#include "common/services/read_checks.h"
#include "common/services/statement_parts.h"

namespace calculation {

namespace {

QString itemText(const QString& item) { return common::ItemWhere(item); }

// Column and where may each be a text or a callable that makes one; the callers mostly hand over
// lambdas, as these run for every row and the text matters only when a number is bad.
template <typename Column, typename Where>
void check(double value, const Column& column, const Where& where) {
    if (std::optional<QString> text = common::InvalidNumber(value, column, where))
        throw ProductStopped(IssueKind::InvalidNumber, std::move(*text));
}

// An empty value passes: a NULL is no invalid number here, and the Doubtful functions are what
// name it.
template <typename Column, typename Where>
void check(const std::optional<double>& value, const Column& column, const Where& where) {
    if (value) check(*value, column, where);
}

// Must name the table the quantity was really read from, as the user looks for the bad number
// there.
QString structureColumn(const Sources& sources) {
    return sources.budgetStructure ? QStringLiteral("EstruturaOrc.Quantidade")
                                   : QStringLiteral("ENGAESTE.AESTE_QNT_UTIL");
}

QString lineOf(const StructureLine& line) {
    return common::ItemComponentWhere(line.product, line.component);
}

// A date YYYYMMDD as the user reads it.
QString shownDate(const QString& date) {
    // A run names many rows at one date: a stored date is cut into its parts rather than
    // parsed by a format set up anew for each, and the last one shown is kept; anything
    // else is shown as QDate shows it.
    thread_local QString lastDate, lastShown;
    // Each thread keeps its own pair, so no lock is needed. The null test keeps a null date from
    // matching the pair while it is still unset.
    if (date == lastDate && !date.isNull()) return lastShown;
    if (date.size() == 8 &&
        std::all_of(date.begin(), date.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        const QStringView d(date);
        // Eight digits may still be no day, as 20240230: the text is then empty, and the pair kept
        // from before stays as it was.
        if (!QDate(d.left(4).toInt(), d.mid(4, 2).toInt(), d.mid(6, 2).toInt()).isValid())
            return {};
        // Date and text are replaced together, and only for a valid day, so a match above can
        // return the text unchecked. 20260630 is kept as 30/06/2026.
        lastDate = date;
        lastShown = date.mid(6, 2) + u'/' + date.mid(4, 2) + u'/' + date.left(4);
        return lastShown;
    }
    // A text that cannot be read as a date gives an invalid QDate, whose toString is empty.
    return QDate::fromString(date, QStringLiteral("yyyyMMdd"))
        .toString(QStringLiteral("dd/MM/yyyy"));
}

QString sheetLineOf(const QString& item, const SheetLine& line) {
    return itemText(item) + QStringLiteral(", subcentro ") + line.subcentre.trimmed();
}

}  // namespace

void CheckStructureLine(const StructureLine& line, const Sources& sources) {
    // The factor's text is already the whole message, and is thrown as it stands before the
    // quantity is looked at.
    if (!line.unusableFactor.isEmpty())
        throw ProductStopped(IssueKind::InvalidNumber, line.unusableFactor);
    check(
        line.quantity, [&] { return structureColumn(sources); }, [&] { return lineOf(line); });
}

void CheckSheetLine(const SheetLine& line, const QString& item, const Sources& sources) {
    const auto where = [&] { return sheetLineOf(item, line); };
    // Both branches test the same three values in the same order and differ only in the column
    // named; the first bad one stops the product.
    if (sources.budgetSheet) {
        check(line.batch, QStringLiteral("FolhaOperOrc.LoteProducao"), where);
        check(line.execution, QStringLiteral("FolhaOperOrc.Execucao"), where);
        check(line.setup, QStringLiteral("FolhaOperOrc.Preparacao"), where);
    } else {
        check(line.batch, QStringLiteral("ENGAFOSC.AFOSC_LT_PRODUCAO"), where);
        check(line.execution, QStringLiteral("ENGAFOSC.AFOSC_EXECUCAO"), where);
        check(line.setup, QStringLiteral("ENGAFOSC.AFOSC_PREPARACAO"), where);
    }
}

void CheckRate(const RateRow& rate, const QString& item, const QString& subcentre) {
    const auto where = [&] {
        return itemText(item) + QStringLiteral(", subcentro ") + subcentre.trimmed() +
               QStringLiteral(", componente ") + rate.component;
    };
    // Values count from 0 and columns from 1: values[0] is ATAXA_VALOR_01. The fixed 0 before the
    // number holds for up to nine currencies.
    for (int n = 0; n < CurrencyCount; ++n)
        check(
            rate.values[n], [n] { return QStringLiteral("ORCATAXA.ATAXA_VALOR_0%1").arg(n + 1); },
            where);
}

void CheckStandardCost(const StandardCostRow& row, const QString& item) {
    const auto where = [&] {
        return itemText(item) + QStringLiteral(", componente ") + row.component;
    };
    // A unit value is the stored value over the stored quantity: the quantity
    // first, as any value over a quantity that is none is none either. A NULL is an
    // unknown cost, never costed as 0.
    const auto stop = [](const std::optional<QString>& text) {
        if (text) throw ProductStopped(IssueKind::InvalidNumber, *text);
    };
    // Unlike a rate, whose NULL is only told by DoubtfulRate, a NULL here stops the product. The
    // bits of `nulls` say which columns were NULL: 1 << n for the unit value of currency n, and
    // QuantityNull for the quantity.
    stop(common::NoFigure(row.nulls & StandardCostRow::QuantityNull, row.quantity,
                          QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"), where));
    for (int n = 0; n < CurrencyCount; ++n)
        stop(common::NoFigure(
            row.nulls & (1 << n), row.unitValues[n],
            [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); }, where));
}

void DoubtfulStructureLine(const StructureLine& line, const Sources& sources,
                           const DoubtfulNumber& doubtful) {
    // One text at most for a line: a NULL is told as such and not tested for its sign. A quantity
    // of 0 is not told, and a NaN is not below 0, so it is left to CheckStructureLine.
    if (line.quantityNull || IsNullQuantity(line.quantity))
        doubtful(common::NullNumberText(structureColumn(sources), lineOf(line)));
    else if (line.quantity < 0.0)
        doubtful(common::NegativeNumberText(line.quantity, structureColumn(sources), lineOf(line)));
}

void DoubtfulSheetLine(const SheetLine& line, const QString& item, const Sources& sources,
                       const DoubtfulNumber& doubtful) {
    // The tests below are independent, so one line may be told several times: a NULL batch and a
    // NULL set-up give two texts.
    const QString where = sheetLineOf(item, line);
    // A line without its sub-centre has no rate: its process costs nothing, as a
    // sub-centre's without a rate.
    if (line.subcentreNull)
        doubtful(common::NullNumberText(sources.budgetSheet
                                            ? QStringLiteral("FolhaOperOrc.Subcentro")
                                            : QStringLiteral("ENGAFOSC.AFOSC_SUBCENTRO"),
                                        itemText(item)));
    if (!line.batch)
        doubtful(common::NullNumberText(sources.budgetSheet
                                            ? QStringLiteral("FolhaOperOrc.LoteProducao")
                                            : QStringLiteral("ENGAFOSC.AFOSC_LT_PRODUCAO"),
                                        where));
    // A line without its execution or set-up time adds nothing either.
    if (!line.execution)
        doubtful(common::NullNumberText(sources.budgetSheet
                                            ? QStringLiteral("FolhaOperOrc.Execucao")
                                            : QStringLiteral("ENGAFOSC.AFOSC_EXECUCAO"),
                                        where));
    if (!line.setup)
        doubtful(common::NullNumberText(sources.budgetSheet
                                            ? QStringLiteral("FolhaOperOrc.Preparacao")
                                            : QStringLiteral("ENGAFOSC.AFOSC_PREPARACAO"),
                                        where));
    // The value is tested for presence first, as reading an empty optional is undefined; a NULL
    // was already told above.
    if (line.execution && *line.execution < 0.0)
        doubtful(common::NegativeNumberText(*line.execution,
                                            sources.budgetSheet
                                                ? QStringLiteral("FolhaOperOrc.Execucao")
                                                : QStringLiteral("ENGAFOSC.AFOSC_EXECUCAO"),
                                            where));
}

void DoubtfulRate(const RateRow& rate, const QString& item, const QString& subcentre,
                  const DoubtfulNumber& doubtful) {
    // One text for each currency whose bit is set, so a rate NULL in two currencies is told twice.
    for (int n = 0; n < CurrencyCount; ++n)
        if (rate.nulls & (1 << n))
            doubtful(common::NullNumberText(QStringLiteral("ORCATAXA.ATAXA_VALOR_0%1").arg(n + 1),
                                            itemText(item) + QStringLiteral(", subcentro ") +
                                                subcentre.trimmed() +
                                                QStringLiteral(", componente ") + rate.component));
}

void NoRateAt(const QString& item, const QString& subcentre, const QString& date,
              const DoubtfulNumber& told) {
    // A blank name has no sub-centre to show in the text.
    if (subcentre.trimmed().isEmpty()) return;
    // The window and fields where the user mends it, beside the table.
    told(QStringLiteral("Nenhuma taxa na tabela ORCATAXA do %1, subcentro %2, na data %3: as "
                        "operações nesse subcentro custam zero")
             .arg(itemText(item), subcentre.trimmed(), shownDate(date)) +
         NoRateMend);
}

// The text is made beforehand and carried by the line; an empty one means there is nothing to
// tell.
void UnregisteredFactorOf(const StructureLine& line, const DoubtfulNumber& told) {
    if (!line.unregisteredFactor.isEmpty()) told(line.unregisteredFactor);
}

// Begins with a full stop because it is appended to a finished sentence. It is joined after that
// sentence's own arguments are filled in, so its %1 is not mixed up with theirs.
QString NoStandardCostMend(const QString& component) {
    return QStringLiteral(
               ". Cadastre o custo em 2.1.1 Custos orçados por Item, campos Tipo (Custo "
               "Padrão), Código do Item %1 e Data Orçamento")
        .arg(component.trimmed());
}

void NoStandardCostAt(const QString& parent, const QString& component, const QString& date,
                      const DoubtfulNumber& told) {
    told(QStringLiteral("Nenhum custo padrão na tabela ORCAORCA do %1, na data %2: o material "
                        "custa zero")
             .arg(common::ItemComponentWhere(parent, component), shownDate(date)) +
         NoStandardCostMend(component));
}

void NoStockRecordAt(const QString& parent, const QString& component, const QString& date,
                     const DoubtfulNumber& told) {
    // Made for every row of a run without a record: put together in one piece.
    const QString where = common::ItemComponentWhere(parent, component);
    const QString shown = shownDate(date);
    const QLatin1StringView before("Nenhum registro de estoque do "), at(", na data "),
        after(": o material custa zero");
    QString text;
    // The sum counts each of the five pieces appended below, so the text is allocated once; a
    // piece added there belongs here too.
    text.reserve(before.size() + where.size() + at.size() + shown.size() + after.size());
    text.append(before).append(where).append(at).append(shown).append(after);
    told(text);
}

void TimeFactorTakenAsOne(const CostSettings& settings, const DoubtfulNumber& told) {
    if (!settings.timeFactorTakenAsOne.isEmpty()) told(settings.timeFactorTakenAsOne);
}

// The same pattern as CheckStockRecord uses for receiving notes: change both together, or the
// columns summed and the column named in a message part ways.
QStringList ReceivingDayValueColumns() {
    return ValueColumns(QStringLiteral("CSTABENE.ABENE_VALOR_%1%2"));
}

QStringList ReceivingDayQuantityColumn() { return {QStringLiteral("ADMANRMI.ANRMI_QTD_ACEITA")}; }

// The date stays as given, YYYYMMDD, and does not go through shownDate.
QString StockRecordWhere(const QString& item, const QString& date) {
    return itemText(item) + QStringLiteral(", data ") + date;
}

// Starts with AND, so it must follow another condition. Values of 5 and -5 add up to 0 and fail
// the first test; a NULL makes the sum NULL, which fails it too, and then only the second test can
// keep the record. The columns go into the SQL as they are and must not be an empty list.
QString StockValuesCountSql(const QStringList& columns, bool sqlite, bool nulls) {
    return QStringLiteral(" AND ((") + columns.join(QStringLiteral(" + ")) +
           QStringLiteral(") <> 0 OR ") + common::NoNumberSql(columns, sqlite, nulls) +
           QStringLiteral(" IS NOT NULL) ");
}

// `columns` must be the list the select's test was built from. An empty result means no fault,
// which is how CheckStockRecord reads StockRecord::noFigure.
QString StockNoFigure(const QVariant& read, const QStringList& columns, const QString& item,
                      const QString& date) {
    return common::NoNumberInSum(read, columns, [&] { return StockRecordWhere(item, date); })
        .value_or(QString());
}

void CheckStockRecord(const StockRecord& record, const QString& item, StockSource source) {
    // What the reader found comes first, since it names the very column at fault, while the checks
    // below see only the values of the record.
    if (!record.noFigure.isEmpty()) throw ProductStopped(IssueKind::InvalidNumber, record.noFigure);
    const bool movements = source == StockSource::Movements;
    const auto where = [&] { return StockRecordWhere(item, record.date); };
    check(record.quantity,
          movements ? QStringLiteral("ADMATRNS.ATRNS_QTD_ESTOQUE")
                    : QStringLiteral("ADMANRMI.ANRMI_QTD_ACEITA"),
          where);
    // The values lie flat, all elements of the first currency, then those of the next: element e
    // of the second currency is at ElementCount + e.
    for (int n = 0; n < CurrencyCount; ++n)
        for (int e = 0; e < ElementCount; ++e)
            check(
                record.values[n * ElementCount + e],
                [&] {
                    // The first arg fills %1 with the element and the second %2 with the currency.
                    // Movements put _0 before the currency's number, receiving notes nothing, so
                    // the patterns are not interchangeable.
                    return (movements ? QStringLiteral("ADMATRNS.ATRNS_VALOR_%1_0%2")
                                      : QStringLiteral("CSTABENE.ABENE_VALOR_%1%2"))
                        .arg(QLatin1String(ElementNames[e]))
                        .arg(n + 1);
                },
                where);
}

}  // namespace calculation
