/*
 * Answers single questions on master data (origins, items, units, families, applications, parties,
 * users) with reads on the session's database. Most look-ups hand their body to orFallback, which
 * settles what a missing record, a null where a value is needed and a failed read turn into.
 * Inside the body, textColumn raises a null as NoValue and valueColumn lets it pass as empty text,
 * so the choice between them decides whether the user is told. Item marks go another way: they are
 * read as ItemMark, and an unreadable one is told and taken as active. The count of open
 * NoDefaultForNoValue scopes is shared by all look-ups run through orFallback.
 */
#include "common/services/lookups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <memory>
#include <utility>

#include "common/services/errors.h"
#include "common/services/failure_context.h"
#include "common/services/item_records.h"
#include "common/services/item_status.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "common/services/unit_factor.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"

namespace common {

namespace {

using platform::RowSet;

// How many NoDefaultForNoValue scopes are open.
int noDefaultScopes = 0;

// A value read that is no value (a null, a text or an infinite where a number stands):
// the read checks' text names its column and the row it belongs to.
class NoValue : public platform::Failure {
  public:
    // orFallback recognises this failure by its type, not by its number: another Failure with the
    // number InvalidUseOfNull is passed on to the caller and gives no default.
    explicit NoValue(const QString& text)
        : Failure({platform::InvalidUseOfNull, text, QStringLiteral("custo-orcado"), {}}) {}
};

// Runs a look-up body. A missing row gives the default (the body's own answer, or a
// missing current record); a value read that is no value is told with the look-up's
// context and gives the default too. Any other failure is the failure of the action
// that asked, told once by it with the look-up's context: no default answers for what
// could not be read.
template <typename T, typename Body>
T orFallback(const T& fallback, const QString& context, Body&& body) {
    // The order of the handlers matters. NoValue is a Failure, so it must be caught ahead of the
    // general handler or it would never give the default. A failure that already has a context
    // goes on unchanged, so an inner look-up's context is not replaced by the outer one's.
    try {
        return std::forward<Body>(body)();
    } catch (const NoValue& f) {
        // While a NoDefaultForNoValue scope is open the same error and context are thrown instead
        // of shown, and the caller gets no default to go on with.
        if (noDefaultScopes > 0) throw FailureInContext(f.error(), context);
        Reporter().error(f.error(), context);
    } catch (const FailureInContext&) {
        throw;
    } catch (const platform::Failure& f) {
        // Only this number stands for a missing row; any other one leaves as a failure with the
        // look-up's context.
        if (f.number() == platform::dberr::NoCurrentRecord) return fallback;
        throw FailureInContext(f.error(), context);
    }
    return fallback;
}

RowSet read(const QString& sql, const QVariantList& params = {}) {
    return session().db().read(sql, params);
}

// A column handed back as text: a null is no value, named by `column` (the table's
// own) and `where`.
QString textColumn(const RowSet& rows, const QString& alias, const QString& column,
                   const QString& where) {
    // Reads the first row, so the caller checks for an empty set beforehand. The value is found by
    // `alias`; `column` serves only the message, which can then name the stored column where the
    // statement renamed it, as UNIDADE for GRLATABS.ATABS_DESC_ABREV.
    const QVariant v = rows.value(0, alias);
    if (v.isNull()) throw NoValue(NullNumberText(column, where));
    return v.toString();
}

// A column handed back as it is stored: a null reads as an empty text.
QString valueColumn(const RowSet& rows, const QString& column) {
    // For texts that decide nothing, such as names. It reads the first row too, so an empty set
    // must be handled before the call.
    const QVariant v = rows.value(0, column);
    return v.isNull() ? QString() : v.toString();
}

// Only the blank character is cut at the front, not tabs or other white space. In a text of blanks
// alone the loop stops at its end and the result is empty.
QString blankTrimmed(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    return RightTrimmed(text.mid(first));
}

// Code and type are both in the condition, so an unknown code and a known code of another type
// give the same answer, false.
bool originIsType(const QString& originCode, const QString& type) {
    return orFallback(
        false, QStringLiteral("Erro na verificação de procedência do item: ") + originCode, [&] {
            const RowSet rows = read(QStringLiteral("SELECT * FROM GRLAPROC "
                                                    " WHERE APROC_CODIGO = ? "
                                                    "  AND  APROC_TIPO = ? "),
                                     {originCode, type});
            return !rows.isEmpty();
        });
}

// The context of an item's mark that could not be read, followed by the item.
const QString MarkContext = QStringLiteral("Erro obtendo status do código de item: ");

// What ItemInactiveFlag, SessionInactiveTest and the readers of many items say of an
// item whose status row has no flag: told with the item, taken as active.
void tellUnreadableMark(const QString& item) {
    // Goes straight to the reporter without looking at the open NoDefaultForNoValue scopes: an
    // unreadable mark is told, not thrown, even inside such a scope.
    Reporter().error({platform::InvalidUseOfNull,
                      NullNumberText(ItemStatus().flag, ItemWhere(item)),
                      QStringLiteral("custo-orcado"),
                      {}},
                     MarkContext + item);
}

// The item's mark as read, unreadable included; an unknown item is active. A failed
// read goes on with the look-up's context.
ItemMark readMark(const QString& itemCode) {
    // The code is selected before the flag, and ItemMarkOf is given the position of the first of
    // the two. Changing the order of the select list changes what it reads.
    const ItemStatusSql& status = ItemStatus();
    const RowSet rows = InContext(MarkContext + itemCode, [&] {
        return read(QStringLiteral("SELECT ") + status.code + QStringLiteral(" AS STATUS_CODE, ") +
                        status.flag + QStringLiteral(" AS STATUS FROM ENGAITCD") + status.join +
                        QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM = ? "),
                    {itemCode});
    });
    // The second argument is where the status columns begin in the row: 0 here, 1 in
    // InactiveItemsBetween after the item code, 2 in ItemsDescriptionAndFlag after code and
    // description.
    return rows.isEmpty() ? ItemMark::Active : ItemMarkOf(platform::VariantRow(rows.rows()[0]), 0);
}

}  // namespace

// A count and not a flag, so that scopes can be nested: with two open, closing the inner one
// leaves 1 and defaults stay off until the outer one closes too.
NoDefaultForNoValue::NoDefaultForNoValue() { ++noDefaultScopes; }

// Runs also when a failure unwinds the scope, so a NoValue thrown on because of it does not leave
// the defaults switched off for later look-ups.
NoDefaultForNoValue::~NoDefaultForNoValue() { --noDefaultScopes; }

// The unit is characters 9 to 16 of the parameter's text: ABCDEFGHUN01 followed by blanks gives
// UN01 and its blanks. Without the parameter row the user is asked to check it; with the row but a
// null text the null is told as an error. Both give an empty unit, which callers must expect.
QString DefaultUnit() {
    return orFallback(
        QString(), QStringLiteral("Erro obtendo unidade padrão no aplicativo Zolt"), [] {
            const RowSet rows =
                read(QStringLiteral("SELECT  ") + u' ' + SqlSubstr() +
                     QStringLiteral("(GRLATABS.ATABS_DESC_ABREV, 9, 8) As UNIDADE ") +
                     QStringLiteral(" FROM GRLATABS ") +
                     QStringLiteral(" WHERE ATABS_TABELA = 'PDRA' ") +
                     QStringLiteral("  AND  ATABS_CODIGO_ALFA = 'PARAM-SIS      ' "));
            if (rows.isEmpty()) {
                platform::showMessage(
                    QStringLiteral("Verifique parâmetro de Unidade no aplicativo Zolt."));
                return QString();
            }
            return textColumn(rows, QStringLiteral("UNIDADE"),
                              QStringLiteral("GRLATABS.ATABS_DESC_ABREV"),
                              QStringLiteral("parâmetro PDRA/PARAM-SIS"));
        });
}

// An origin without a row is not calculable. One that is found counts unless its kind is
// Purchased, so a kind added to OriginKind would count as calculable here.
bool OriginIsCalculable(const QString& originCode) {
    return orFallback(
        false, QStringLiteral("Erro na verificação de procedência do item: ") + originCode, [&] {
            const RowSet rows =
                read(QStringLiteral("SELECT APROC_TIPO FROM GRLAPROC WHERE APROC_CODIGO = ? "),
                     {originCode});
            return !rows.isEmpty() && OriginKindOf(rows.text(0, QStringLiteral("APROC_TIPO"))) !=
                                          OriginKind::Purchased;
        });
}

bool OriginIsTypeF(const QString& originCode) {
    return originIsType(originCode, QStringLiteral("F"));
}

bool OriginIsTypeX(const QString& originCode) {
    return originIsType(originCode, QStringLiteral("X"));
}

// Callers never see Unreadable. The message comes with each call for such an item; for a run over
// many items SessionInactiveTest tells it once.
ItemMark ItemInactiveFlag(const QString& itemCode) {
    const ItemMark mark = readMark(itemCode);
    if (mark != ItemMark::Unreadable) return mark;
    tellUnreadableMark(itemCode);
    return ItemMark::Active;
}

// The result holds just the items the status condition lets through, so an item that is absent is
// to be taken as active, as RangeInactiveTest does. Unreadable marks are handed back as they are
// and nobody is told here. Both ends of the range are included and compared as text, so they
// should have the width of the stored codes.
QHash<QString, ItemMark> InactiveItemsBetween(const QString& from, const QString& to) {
    const ItemStatusSql& status = ItemStatus();
    QHash<QString, ItemMark> items;
    session().db().readEach(QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM,") + status.columns +
                                QStringLiteral("FROM ENGAITCD") + status.join +
                                QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM >= ? "
                                               "  AND  ENGAITCD.AITCD_COD_ITEM <= ? ") +
                                status.notActive,
                            {from, to}, [&](const QVariantList& r) {
                                // The key is the code exactly as stored, trailing blanks included;
                                // a search with a code of another width finds nothing.
                                items.insert(r[0].toString(),
                                             ItemMarkOf(platform::VariantRow(r), 1));
                            });
    return items;
}

// Reads many items with one statement. An item that is not in ENGAITCD has no entry in the result,
// and an unreadable mark appears there as active.
QHash<QString, ItemDescriptionAndFlag> ItemsDescriptionAndFlag(const QStringList& items) {
    QHash<QString, ItemDescriptionAndFlag> facts;
    if (items.isEmpty()) return facts;
    // The codes travel as a single bound value, a JSON array such as ["A1","B2"], which the
    // condition unpacks in the way of the database in use. The statement therefore has one
    // question mark whatever the number of items.
    QJsonArray codes;
    for (const QString& item : items) codes.append(item);
    // The positions follow the select list below: code 0, description 1, and the status columns
    // from 2 on. A column added before them must be added here too.
    enum Column { Code, Description, Status };
    QStringList unreadable;
    session().db().readEach(
        QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM, ENGAITCD.AITCD_DESCRICAO,") +
            ItemStatus().columns + QStringLiteral(" FROM ENGAITCD") + ItemStatus().join +
            QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM") +
            SqlInJsonList(session().db().isSqlite()),
        {QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact))},
        [&](const QVariantList& r) {
            ItemMark mark = ItemMarkOf(platform::VariantRow(r), Status);
            if (mark == ItemMark::Unreadable) {
                // Only noted while the rows are coming in; the entry itself is stored as active,
                // as ItemInactiveFlag would answer.
                unreadable.append(r[Code].toString());
                mark = ItemMark::Active;
            }
            facts.insert(r[Code].toString(), {r[Description].toString(), mark});
        });
    // Told once the rows are read.
    for (const QString& item : unreadable) tellUnreadableMark(item);
    return facts;
}

// Gives the factor stored for the pair in this direction only; the opposite pair is not tried.
// `takenAsOne` may be null. Otherwise it is emptied before anything can fail, so a text from an
// earlier call never remains in it.
double UnitConversionFactor(const QString& fromUnit, const QString& toUnit, QString* takenAsOne) {
    if (takenAsOne) takenAsOne->clear();
    const QString context = QStringLiteral("Erro obtendo fator de conversão de: ") + fromUnit +
                            QStringLiteral(" para ") + toUnit;
    return orFallback(1.0, context, [&] {
        const RowSet rows = read(QStringLiteral("SELECT AFCNV_FATOR FROM GRLAFCNV "
                                                " WHERE AFCNV_UM_ORIGEM = ? "
                                                "  AND  AFCNV_UM_DESTINO = ? "),
                                 {fromUnit, toUnit});
        // No row and a row with a null factor are passed on differently: the first as no optional
        // value, the second as an optional holding a null. An unusable factor is thrown already
        // wrapped in its context, because a bare NoValue would be caught by orFallback and
        // answered with 1.
        const UnitFactor factor = UnitFactorOf(
            rows.isEmpty() ? std::nullopt
                           : std::optional(rows.value(0, QStringLiteral("AFCNV_FATOR"))),
            fromUnit, toUnit);
        // A factor that is no factor is never taken as 1: what it converts fails.
        if (!factor.usable()) throw FailureInContext(NoValue(factor.unusable).error(), context);
        // Trailing blanks do not make units differ: KG with two blanks and KG are the same unit.
        // For such a pair a missing row is to be expected and is not reported through
        // `takenAsOne`; if a row does exist, what UnitFactorOf noted is passed on.
        const bool alike = RightTrimmed(fromUnit) == RightTrimmed(toUnit);
        if (takenAsOne && !(rows.isEmpty() && alike)) *takenAsOne = factor.takenAsOne;
        return factor.value;
    });
}

// The answer is one text in fixed positions, the unit of origin in the first four characters and
// the unit of destination in the next four: KG and PC give KG, two blanks, PC, two blanks. Callers
// cut it by position, so the missing case gives eight blanks and not an empty text.
QString UnitMeasurePair() {
    const QString blanks(8, u' ');
    // The unit is read once: asking again for the context would repeat the
    // missing-parameter message.
    const QString unit = DefaultUnit();
    return orFallback(blanks,
                      QStringLiteral("Erro obtendo unidades de conversão dos parâmetros de "
                                     "planejamento para Empresa/Unidade: ") +
                          ctx().companyCode + u'/' + unit,
                      [&] {
                          const RowSet rows = read(QStringLiteral("SELECT UM_ORIGEM, UM_DESTINO "
                                                                  " FROM GRLAPPLN "
                                                                  " WHERE EMPRESA = ? "
                                                                  "  AND  UNIDADE = ? "),
                                                   {ctx().companyCode, unit});
                          if (rows.isEmpty()) return blanks;
                          const QString where = QStringLiteral("parâmetro de planejamento ") +
                                                ctx().companyCode + u'/' + unit;
                          // A null in either unit raises NoValue before the parts are joined, so
                          // after the message the answer is eight blanks, never half a pair.
                          return padTo(textColumn(rows, QStringLiteral("UM_ORIGEM"),
                                                  QStringLiteral("GRLAPPLN.UM_ORIGEM"), where),
                                       4) +
                                 padTo(textColumn(rows, QStringLiteral("UM_DESTINO"),
                                                  QStringLiteral("GRLAPPLN.UM_DESTINO"), where),
                                       4);
                      });
}

// An empty `what` asks for the description and UM for the unit of measure. An unknown item gives
// an empty text in both cases.
QString ItemInfo(const QString& itemCode, const QString& what) {
    return orFallback(
        QString(), QStringLiteral("Erro obtendo informações do código de item: ") + itemCode, [&] {
            // Any other request has no select list: the server refuses
            // the statement, which is the caller's failure.
            QString column;
            if (what.isEmpty())
                column = QStringLiteral("AITCD_DESCRICAO");
            else if (what == QLatin1String("UM"))
                column = QStringLiteral("AITCD_UNID_MEDIDA");
            const RowSet rows =
                read(QStringLiteral("SELECT ") + column +
                         (column.isEmpty() ? QString() : QStringLiteral(" AS DESCR")) +
                         QStringLiteral(" FROM ENGAITCD "
                                        " WHERE AITCD_COD_ITEM = ? "
                                        " ORDER BY 1 "),
                     {itemCode});
            if (rows.isEmpty()) return QString();
            // A description decides nothing: one left empty is shown blank.
            if (what.isEmpty()) return valueColumn(rows, QStringLiteral("DESCR"));
            // Only the unit of measure gets this far: a null unit is told to the user, while a
            // null description above passes silently.
            return textColumn(rows, QStringLiteral("DESCR"), QStringLiteral("ENGAITCD.") + column,
                              ItemWhere(itemCode));
        });
}

// The status is decided by whether a row is found, not by the value read, so the answer is S or N
// whatever else the column may hold. An unknown subcentre is S.
QString SubcentreStatus(const QString& subcentre) {
    return orFallback(
        QStringLiteral("S"), QStringLiteral("Erro obtendo status do subcentro: ") + subcentre, [&] {
            // Every company's row counts: an inactive "N" in any of them wins; a row
            // without its status is active, as one without the row.
            const RowSet rows = read(QStringLiteral("SELECT GRLASBCT.STATUS_SUBCENTRO AS STATUS "
                                                    " FROM GRLASBCT "
                                                    " WHERE GRLASBCT.SUBCENTRO = ? "
                                                    "  AND  GRLASBCT.STATUS_SUBCENTRO = 'N' "),
                                     {subcentre});
            return rows.isEmpty() ? QStringLiteral("S") : QStringLiteral("N");
        });
}

// The family code is bound as given, without the padding CompanyNameOf applies to its company. An
// unknown family and one without a short name both give an empty text.
QString SalesFamilyShortName(const QString& family) {
    return orFallback(QString(), QStringLiteral("Erro obtendo família de vendas: ") + family, [&] {
        const RowSet rows = read(QStringLiteral("SELECT AFAVE_ABREVIADA FROM GRLAFAVE "
                                                " WHERE AFAVE_CODIGO = ? "
                                                " ORDER BY 1 "),
                                 {family});
        // A name left empty is shown blank.
        return rows.isEmpty() ? QString() : valueColumn(rows, QStringLiteral("AFAVE_ABREVIADA"));
    });
}

// Mode N takes the full name, and any other mode the abbreviated one. Only the first row found for
// the company is used.
QString CompanyNameOf(const QString& company, const QString& mode) {
    return orFallback(QString(), QStringLiteral("Erro obtendo nome da empresa: ") + company, [&] {
        const QString column =
            mode == QLatin1String("N") ? QStringLiteral("NOME") : QStringLiteral("NOMEABREV");
        const RowSet rows = read(QStringLiteral("SELECT ") + column +
                                     QStringLiteral(" AS NOMESAI FROM VIEWEMPUNIDS "
                                                    " WHERE EMPRESA = ? "),
                                 {padTo(company, 2)});
        // A name left empty is shown blank.
        return rows.isEmpty() ? QString() : valueColumn(rows, QStringLiteral("NOMESAI"));
    });
}

// Two conditions must hold: the application is registered in GRLAAPLC, and GRLAAPDT has a row of
// it for the company. The extra conditions are SQL text added after the WHERE, so each must begin
// with AND, and its values must come in the order of its question marks.
bool ApplicationExists(const QString& application, const QString& extraCondition1,
                       const QString& company, const QString& extraCondition2,
                       const QVariantList& extraValues1, const QVariantList& extraValues2) {
    return orFallback(
        false, QStringLiteral("Erro na verificação da Aplicação: ") + application, [&] {
            const QString code = padTo(application, 15);
            // The values of the first extra condition follow the code, since its text stands after
            // the code's question mark.
            const RowSet head =
                read(QStringLiteral("SELECT AAPLC_CODIGO FROM GRLAAPLC ") +
                         QStringLiteral(" WHERE AAPLC_CODIGO = ? ") + extraCondition1,
                     QVariantList{code} + extraValues1);
            if (head.isEmpty()) return false;
            // Reached only for a registered application. Here the company's question mark comes
            // before the code's, and the values of the second extra condition come last.
            const RowSet unit =
                read(QStringLiteral("SELECT AAPDT_APLICACAO FROM GRLAAPDT ") +
                         QStringLiteral(" WHERE AAPDT_EMPRESA = ? ") +
                         QStringLiteral("  AND  AAPDT_APLICACAO = ? ") + extraCondition2,
                     QVariantList{padTo(company, 2), code} + extraValues2);
            return !unit.isEmpty();
        });
}

// Mode N gives the full description, and any other mode the short one. A missing application gives
// 80 or 20 blanks, but a null description gives an empty text, so callers should not count on the
// length. The code is bound unpadded, unlike in ApplicationExists.
QString ApplicationDescription(const QString& application, const QString& mode) {
    const bool full = mode == QLatin1String("N");
    const QString blanks(full ? 80 : 20, u' ');
    return orFallback(blanks, QStringLiteral("Erro obtendo aplicação: ") + application, [&] {
        const QString column =
            full ? QStringLiteral("AAPLC_DESCRICAO") : QStringLiteral("AAPLC_ABREVIADA");
        const RowSet rows = read(QStringLiteral("SELECT ") + column +
                                     QStringLiteral(" AS DescAplicacao FROM GRLAAPLC "
                                                    " WHERE AAPLC_CODIGO = ? "
                                                    " ORDER BY AAPLC_CODIGO "),
                                 {application});
        return rows.isEmpty() ? blanks : valueColumn(rows, QStringLiteral("DescAplicacao"));
    });
}

// The answer has three forms: FALSE when the application is open or unknown, the stored date when
// it is closed, and an empty text when it is closed without a date. Callers must compare with
// FALSE; testing for an empty text would take an open application for a closed one.
QString ApplicationClosedDate(const QString& application) {
    const QString open = QStringLiteral("FALSE");
    return orFallback(
        open, QStringLiteral("Erro verificando encerramento da Aplicação: ") + application, [&] {
            const RowSet rows = read(QStringLiteral("SELECT AAPLC_ENCERRADA AS ENCERRADA, "
                                                    "       AAPLC_DATA_ENC AS DATA_ENCERRADA "
                                                    " FROM GRLAAPLC "
                                                    " WHERE AAPLC_CODIGO = ? "
                                                    "  AND  AAPLC_ENCERRADA = 'S' "),
                                     {padTo(application, 15)});
            // A closed application without its date is closed all the same: its date
            // blank, which the caller names.
            return rows.isEmpty() ? open : valueColumn(rows, QStringLiteral("DATA_ENCERRADA"));
        });
}

// Finds the party through the type and code kept in the application's row. Mode N uses the
// corporate name, any other mode the abbreviated one, and 63 or 28 blanks are given when there is
// no party. A text that is found is not padded to that width.
QString ApplicationPartyText(const QString& application, const QString& mode) {
    const bool full = mode == QLatin1String("N");
    const QString blanks(full ? 63 : 28, u' ');
    return orFallback(
        blanks, QStringLiteral("Erro obtendo empresa da aplicação: ") + application, [&] {
            const QString column =
                full ? QStringLiteral("AEMPR_RAZAO_SOCIAL") : QStringLiteral("AEMPR_NOME_ABREV");
            const RowSet rows = read(QStringLiteral("SELECT AEMPR_TIPO, AEMPR_CODIGO, ") + column +
                                         QStringLiteral(" AS DescEmpresa "
                                                        " FROM SUPAEMPR WHERE EXISTS "
                                                        " (SELECT * FROM GRLAAPLC "
                                                        "  WHERE AAPLC_CODIGO = ? "
                                                        "   AND  AAPLC_TIPO_EMPR = AEMPR_TIPO "
                                                        "   AND  AAPLC_COD_EMPR = AEMPR_CODIGO ) "
                                                        " ORDER BY AEMPR_TIPO, AEMPR_CODIGO "),
                                     {application});
            if (rows.isEmpty()) return blanks;
            const QString where =
                QStringLiteral("cadastro da empresa da aplicação ") + application.trimmed();
            const auto text = [&](const QString& alias, const QString& name) {
                return textColumn(rows, alias, QStringLiteral("SUPAEMPR.") + name, where);
            };
            // Type C, code 00012 and name NOME give C 00012-NOME. A null type or code is told and
            // gives the blanks; a null name leaves the text ending in the hyphen. Only the end is
            // trimmed, so blanks stored after the code stay in front of the hyphen.
            return RightTrimmed(
                text(QStringLiteral("AEMPR_TIPO"), QStringLiteral("AEMPR_TIPO")) + u' ' +
                text(QStringLiteral("AEMPR_CODIGO"), QStringLiteral("AEMPR_CODIGO")) + u'-' +
                valueColumn(rows, QStringLiteral("DescEmpresa")));
        });
}

// Works without orFallback: a missing party or a null name gives an empty text with no message,
// and a failed read is thrown with its context. Open NoDefaultForNoValue scopes therefore change
// nothing here.
QString PartyName(const QString& partyType, const QString& partyCode, const QString& mode) {
    // No box of its own, for a row without a name either: a failed read is the caller's.
    return InContext(QStringLiteral("Erro obtendo empresa: ") + partyType + u' ' + partyCode, [&] {
        // Only mode R takes the corporate name; AC, which changes the search below, still gives
        // the abbreviated one.
        const QString column = mode == QLatin1String("R") ? QStringLiteral("AEMPR_RAZAO_SOCIAL")
                                                          : QStringLiteral("AEMPR_NOME_ABREV");
        QString condition;
        QVariantList params;
        if (mode == QLatin1String("AC")) {
            condition = QStringLiteral(" WHERE ") + SqlLike(QStringLiteral("AEMPR_CGC"));
            // In this mode the party is searched by the beginning of AEMPR_CGC with a zero put in
            // front: 123 looks for numbers starting with 0123. The type takes no part in the
            // search and appears only in the context, and the first row found is used.
            params << StartsLikePattern(QStringLiteral("0") + partyCode);
        } else {
            condition = QStringLiteral(
                " WHERE AEMPR_TIPO = ? "
                "  AND  AEMPR_CODIGO = ? ");
            params << partyType << partyCode;
        }
        const RowSet rows = read(QStringLiteral("SELECT ") + column +
                                     QStringLiteral(" AS NOME FROM SUPAEMPR ") + condition,
                                 params);
        return rows.isEmpty() ? QString() : blankTrimmed(valueColumn(rows, QStringLiteral("NOME")));
    });
}

// An unknown registration gives 80 blanks, while a user stored without a name gives an empty text;
// trim the result before testing whether there is a name.
QString LookupUserName(const QString& matricula) {
    return orFallback(QString(80, u' '), QStringLiteral("Erro obtendo nome do usuário"), [&] {
        const RowSet rows = read(QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR "
                                                " WHERE AMATR_MATRICULA = ? "),
                                 {padTo(matricula, 15)});
        return rows.isEmpty() ? QString(80, u' ') : valueColumn(rows, QStringLiteral("AMATR_NOME"));
    });
}

namespace {

// Whether the mark is inactive; a mark without its flag is told, once for each item
// of `told`.
bool inactiveTold(ItemMark mark, const QString& item, QSet<QString>& told) {
    // The item is noted before it is told, so later questions about it stay silent. An unreadable
    // mark then answers false, the same as an active item.
    if (mark == ItemMark::Unreadable && !told.contains(item)) {
        told.insert(item);
        tellUnreadableMark(item);
    }
    return mark == ItemMark::Inactive;
}

}  // namespace

// Reads the item's mark anew at each question, so a change of status made meanwhile is seen; only
// the items already told are remembered. The set is held by a shared pointer, so copies of the
// returned test share it and an item is not told again by another copy.
InactiveTest SessionInactiveTest() {
    auto told = std::make_shared<QSet<QString>>();
    return [told](const QString& item) { return inactiveTold(readMark(item), item, *told); };
}

// Reads the whole range once, when the test is made, and answers from memory afterwards: cheaper
// over many items than SessionInactiveTest, but blind to later changes. The ends are padded to 16
// to compare with the stored codes.
InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo) {
    const QHash<QString, ItemMark> marks =
        InactiveItemsBetween(padTo(itemFrom, 16), padTo(itemTo, 16));
    // An item without its flag is told when it is asked for.
    auto told = std::make_shared<QSet<QString>>();
    // The marks are captured by value because the test outlives this function. An item not among
    // them counts as active, and so does one outside the range or one asked for without its stored
    // padding; ask only for items of the range, spelled as the table has them.
    return [marks, told](const QString& item) {
        return inactiveTold(marks.value(item, ItemMark::Active), item, *told);
    };
}

}  // namespace common
