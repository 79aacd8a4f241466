/*
 * Words the messages that name a bad number by its column and row, and the exception that carries
 * such a text. The functions ending in Where build the row's part, those ending in NumberText
 * place it after the column, and LeftOutMessage joins the collected texts. Codes are trimmed, so a
 * row read with or without filling blanks gives one text, which ReadIssues notes once.
 */
#include "common/services/read_checks.h"

#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"

namespace common {

QString InvalidNumberText(double value, const QString& column, const QString& where) {
    // The text marker is tested first, as it is not finite either and would be shown as one of the
    // others. The value must already have failed IsNumber: a 0 would come out as "-Infinito".
    const QString shown = platform::IsTextNotANumber(value) ? QStringLiteral("texto")
                          : std::isnan(value)               ? QStringLiteral("NaN")
                          : value > 0.0                     ? QStringLiteral("Infinito")
                                                            : QStringLiteral("-Infinito");
    return QStringLiteral("Número inválido (%1) na coluna %2 do %3").arg(shown, column, where);
}

QString NegativeNumberText(double value, const QString& column, const QString& where) {
    return QStringLiteral("Valor negativo (%1) na coluna %2 do %3")
        .arg(regionalNumberText(value), column, where);
}

QString NullNumberText(const QString& column, const QString& where) {
    return QStringLiteral("Valor nulo na coluna %1 do %2").arg(column, where);
}

QString ZeroNumberText(const QString& column, const QString& where) {
    return QStringLiteral("Valor zero na coluna %1 do %2").arg(column, where);
}

// The error number is InvalidUseOfNull even for a text, NaN or an infinity; only the text tells
// which it was.
NoFigureRead::NoFigureRead(const QString& text)
    : Failure({platform::InvalidUseOfNull, text, QStringLiteral("custo-orcado"), {}}) {}

QString ItemWhere(const QString& item) { return QStringLiteral("item ") + item.trimmed(); }

QString ItemComponentWhere(const QString& item, const QString& component) {
    return ItemWhere(item) + QStringLiteral(", componente ") + component.trimmed();
}

QString ApplicationLineWhere(const QString& item, const QString& revision,
                             const QString& application) {
    return ItemWhere(item) + QStringLiteral(", revisão ") + revision.trimmed() +
           QStringLiteral(", aplicação ") + application.trimmed();
}

QString OperationWhere(const QString& item, const QString& operation) {
    return ItemWhere(item) + QStringLiteral(", operação ") + operation.trimmed();
}

QString RateWhere(const QString& subcentre, const QString& component, const QString& start) {
    return QStringLiteral("subcentro ") + subcentre.trimmed() + QStringLiteral(", componente ") +
           component.trimmed() + QStringLiteral(", início ") + ShownDate(start);
}

QString PriceLineWhere(const QString& line, const QString& family, const QString& table) {
    return QStringLiteral("índice ") + line.trimmed() + QStringLiteral(" da família ") +
           family.trimmed() + QStringLiteral(", tabela ") + table.trimmed();
}

QString LeftOutMessage(const QStringList& texts) {
    QString message = LeftOutHeading;
    constexpr qsizetype Shown = 20;
    // With 23 texts, 20 are listed and the last line counts 3 more; with exactly 20 there is no
    // such line. An empty list still gives the heading, so the caller checks for that first.
    for (qsizetype i = 0; i < texts.size() && i < Shown; ++i) message += u'\n' + texts[i];
    if (texts.size() > Shown)
        message += QStringLiteral("\n... e mais %1 itens.").arg(texts.size() - Shown);
    return message;
}

}  // namespace common
