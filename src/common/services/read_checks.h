#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>
#include <type_traits>

#include "platform/database_errors.h"
#include "platform/database_rows.h"

// The checks of the numbers read from the suite's tables, shared by every reader: a
// value that is not a number (PostgreSQL's NUMERIC holds NaN) or is infinite has no
// cost, no price and no text, so the reader leaves out what it belongs to and names it
// by its column and its row ("item 1001, componente 002"), in the same words
// wherever it is read.
namespace common {

// "Número inválido (NaN) na coluna <column> do <where>" ("Infinito", "-Infinito"; "texto"
// for a text read where a number stands, platform::TextNotANumber()).
QString InvalidNumberText(double value, const QString& column, const QString& where);
// "Valor negativo (-2) na coluna <column> do <where>".
QString NegativeNumberText(double value, const QString& column, const QString& where);
// "Valor nulo na coluna <column> do <where>".
QString NullNumberText(const QString& column, const QString& where);
// "Valor zero na coluna <column> do <where>": for a value that must be above 0.
QString ZeroNumberText(const QString& column, const QString& where);
// "item <code>", the code trimmed: how a row names its item.
QString ItemWhere(const QString& item);
// How the rows of the tables that several readers read name themselves, each the one way
// for its table, every code trimmed:
// "item <code>, componente <code>": a budget's row (ORCAORCA) or a structure's line.
QString ItemComponentWhere(const QString& item, const QString& component);
// "item <code>, revisão <code>, aplicação <code>": an application budget's line (ORCAORPR).
QString ApplicationLineWhere(const QString& item, const QString& revision,
                             const QString& application);
// "item <code>, operação <code>": an operation of a sheet (FolhaOperOrc, ENGAFOSC).
QString OperationWhere(const QString& item, const QString& operation);
// "subcentro <code>, componente <code>, início <dd/MM/yyyy>": a sub-centre's rate from its
// start (ORCATAXA, CSTATCTR), the start as stored (YYYYMMDD).
QString RateWhere(const QString& subcentre, const QString& component, const QString& start);
// "índice <line> da família <code>, tabela <code>": a line of the price formation of a
// sales family and price table (PercFamPV).
QString PriceLineWhere(const QString& line, const QString& family, const QString& table);

// Whether a value read can be computed with and shown.
inline bool IsNumber(double value) { return std::isfinite(value); }

// A column or a row named by a text or by a callable giving it: what a message names
// is written only when a value is no number, as the checks run on every value read
// and almost every one passes.
template <typename Text>
QString WrittenText(const Text& text) {
    if constexpr (std::is_invocable_v<const Text&>)
        return text();
    else
        return QString(text);
}

// The text naming a value that is no number; none for a number.
template <typename Column, typename Where>
std::optional<QString> InvalidNumber(double value, const Column& column, const Where& where) {
    if (IsNumber(value)) return std::nullopt;
    return InvalidNumberText(value, WrittenText(column), WrittenText(where));
}

// The text naming a value a figure is made from that is no value: NULL ("Valor nulo na
// coluna ..."), or a text, NaN or an infinity (InvalidNumberText); none for a number.
// `value` is what the read gives as a number (platform::NumberOfValue: 0 for NULL).
template <typename Column, typename Where>
std::optional<QString> NoFigure(bool null, double value, const Column& column, const Where& where) {
    if (null) return NullNumberText(WrittenText(column), WrittenText(where));
    return InvalidNumber(value, column, where);
}

// A value read that no figure can be made from: the action that read it ends, and its one
// box (the standard error box, platform::InvalidUseOfNull) shows the text naming the column
// and the row. Nothing is worked out, shown or stored from the read.
class NoFigureRead : public platform::Failure {
  public:
    explicit NoFigureRead(const QString& text);
};

// The number of a value read that a figure is made from; a NULL, a text, NaN or an
// infinity throws NoFigureRead naming its column and row.
template <typename Column, typename Where>
double FigureOf(const QVariant& value, const Column& column, const Where& where) {
    const double number = platform::NumberOfValue(value);
    if (const auto text = NoFigure(value.isNull(), number, column, where))
        throw NoFigureRead(*text);
    return number;
}
// The same for a value read as a number already, NULL said apart.
template <typename Column, typename Where>
double FigureOf(bool null, double value, const Column& column, const Where& where) {
    if (const auto text = NoFigure(null, value, column, where)) throw NoFigureRead(*text);
    return value;
}

// What a reader left out, each with why, in reading order; told once after the rows.
class ReadIssues {
  public:
    // Notes the text of a value that is no number. True when the value is a number.
    template <typename Column, typename Where>
    bool number(double value, const Column& column, const Where& where) {
        if (IsNumber(value)) return true;
        add(InvalidNumberText(value, WrittenText(column), WrittenText(where)));
        return false;
    }
    // Notes the text of a value a figure is made from that is no value, NULL included.
    // True when it is a number.
    template <typename Column, typename Where>
    bool figure(bool null, double value, const Column& column, const Where& where) {
        const std::optional<QString> text = NoFigure(null, value, column, where);
        if (text) add(*text);
        return !text;
    }
    // A text noted once, however many rows repeat it.
    void add(const QString& text) {
        if (!texts_.contains(text)) texts_.append(text);
    }
    void add(const QStringList& texts) {
        for (const QString& t : texts) add(t);
    }
    bool empty() const { return texts_.isEmpty(); }
    const QStringList& texts() const { return texts_; }

  private:
    QStringList texts_;
};

// The message a window shows after a query that left rows out: its heading and the
// first texts, then how many more.
inline const QString LeftOutHeading =
    QStringLiteral("Itens não considerados por valores inválidos nas tabelas:");
QString LeftOutMessage(const QStringList& texts);

}  // namespace common
