#include "common/services/lookups.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <utility>

#include "common/services/errors.h"
#include "common/services/item_records.h"
#include "common/services/item_status.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"

namespace common {

namespace {

using platform::RowSet;

// Runs a look-up body and applies the shared reaction: a missing current record
// ends as the missing-row outcome, any other failure shows the box with the
// look-up's context and gives the default.
template <typename T, typename Body>
T orFallback(const T& fallback, const QString& context, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const platform::Failure& f) {
        if (f.number() == platform::dberr::NoCurrentRecord) return fallback;
        Reporter().error(f.error(), context);
    } catch (const std::exception& e) {
        Reporter().error(ErrorInfoOf(e), context);
    }
    return fallback;
}

RowSet read(const QString& sql, const QVariantList& params = {}) {
    return session().db().read(sql, params);
}

[[noreturn]] void invalidUseOfNull() {
    throw platform::Failure({platform::InvalidUseOfNull,
                             QStringLiteral("Uso inválido de Null"),
                             QStringLiteral("custo-orcado"),
                             {}});
}

// A column handed back as text: a null is a failure of the look-up.
QString textColumn(const RowSet& rows, const QString& column) {
    const QVariant v = rows.value(0, column);
    if (v.isNull()) invalidUseOfNull();
    return v.toString();
}

// A column handed back as it is stored: a null reads as an empty text.
QString valueColumn(const RowSet& rows, const QString& column) {
    const QVariant v = rows.value(0, column);
    return v.isNull() ? QString() : v.toString();
}

QString blankTrimmed(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == u' ') ++first;
    return RightTrimmed(text.mid(first));
}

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

// The flag ItemInactiveFlag gives for a mark that could be read.
QString flagOf(ItemMark mark) {
    return mark == ItemMark::Inactive ? QStringLiteral("S") : QStringLiteral("N");
}

}  // namespace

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
            return textColumn(rows, QStringLiteral("UNIDADE"));
        });
}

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

QString ItemInactiveFlag(const QString& itemCode) {
    const ItemStatusSql& status = ItemStatus();
    const RowSet rows =
        read(QStringLiteral("SELECT ") + status.code + QStringLiteral(" AS STATUS_CODE, ") +
                 status.flag + QStringLiteral(" AS STATUS FROM ENGAITCD") + status.join +
                 QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM = ? "),
             {itemCode});
    const ItemMark mark =
        rows.isEmpty() ? ItemMark::Active : ItemMarkOf(platform::VariantRow(rows.rows()[0]), 0);
    if (mark == ItemMark::Unreadable) invalidUseOfNull();
    return flagOf(mark);
}

QSet<QString> InactiveItemsBetween(const QString& from, const QString& to) {
    const ItemStatusSql& status = ItemStatus();
    QSet<QString> items;
    session().db().readEach(
        QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM FROM ENGAITCD") + status.join +
            QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM >= ? "
                           "  AND  ENGAITCD.AITCD_COD_ITEM <= ? ") +
            status.inactive,
        {from, to}, [&](const QVariantList& r) { items.insert(r[0].toString()); });
    return items;
}

QHash<QString, ItemDescriptionAndFlag> ItemsDescriptionAndFlag(const QStringList& items) {
    QHash<QString, ItemDescriptionAndFlag> facts;
    if (items.isEmpty()) return facts;
    QJsonArray codes;
    for (const QString& item : items) codes.append(item);
    enum Column { Code, Description, Status };
    session().db().readEach(
        QStringLiteral("SELECT ENGAITCD.AITCD_COD_ITEM, ENGAITCD.AITCD_DESCRICAO,") +
            ItemStatus().columns + QStringLiteral(" FROM ENGAITCD") + ItemStatus().join +
            QStringLiteral(" WHERE ENGAITCD.AITCD_COD_ITEM") +
            SqlInJsonList(session().db().isSqlite()),
        {QString::fromUtf8(QJsonDocument(codes).toJson(QJsonDocument::Compact))},
        [&](const QVariantList& r) {
            // A null the one-item look-ups report: left for them.
            const ItemMark mark = ItemMarkOf(platform::VariantRow(r), Status);
            if (r[Description].isNull() || mark == ItemMark::Unreadable) return;
            facts.insert(r[Code].toString(), {r[Description].toString(), flagOf(mark)});
        });
    return facts;
}

double UnitConversionFactor(const QString& fromUnit, const QString& toUnit) {
    return orFallback(
        1.0,
        QStringLiteral("Erro obtendo fator de conversão de: ") + fromUnit +
            QStringLiteral(" para ") + toUnit,
        [&] {
            const RowSet rows = read(QStringLiteral("SELECT AFCNV_FATOR FROM GRLAFCNV "
                                                    " WHERE AFCNV_UM_ORIGEM = ? "
                                                    "  AND  AFCNV_UM_DESTINO = ? "),
                                     {fromUnit, toUnit});
            if (rows.isEmpty()) return 1.0;
            const QVariant factor = ToNumber(rows.value(0, QStringLiteral("AFCNV_FATOR")));
            // A text left by ToNumber is read in the regional form; a null
            // or unreadable factor is a failure like any other.
            if (factor.metaType().id() == QMetaType::QString) {
                bool ok = false;
                const double n = readRegionalNumber(factor.toString(), &ok);
                if (!ok) throw platform::ConversionError(QStringLiteral("Tipos incompatíveis"));
                return n;
            }
            if (factor.isNull()) invalidUseOfNull();
            return factor.toDouble();
        });
}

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
                          return padTo(textColumn(rows, QStringLiteral("UM_ORIGEM")), 4) +
                                 padTo(textColumn(rows, QStringLiteral("UM_DESTINO")), 4);
                      });
}

QString ItemInfo(const QString& itemCode, const QString& what) {
    return orFallback(
        QString(), QStringLiteral("Erro obtendo informações do código de item: ") + itemCode, [&] {
            // Any other request has no select list: the server refuses
            // the statement and the caller gets the box and "".
            QString column;
            if (what.isEmpty())
                column = QStringLiteral("AITCD_DESCRICAO AS DESCR");
            else if (what == QLatin1String("UM"))
                column = QStringLiteral("AITCD_UNID_MEDIDA AS DESCR");
            const RowSet rows = read(QStringLiteral("SELECT ") + column +
                                         QStringLiteral(" FROM ENGAITCD "
                                                        " WHERE AITCD_COD_ITEM = ? "
                                                        " ORDER BY 1 "),
                                     {itemCode});
            return rows.isEmpty() ? QString() : textColumn(rows, QStringLiteral("DESCR"));
        });
}

QString SubcentreStatus(const QString& subcentre) {
    return orFallback(
        QStringLiteral("S"), QStringLiteral("Erro obtendo status do subcentro: ") + subcentre, [&] {
            // Every company's row counts; ordered by status, an inactive
            // "N" comes before "S".
            const RowSet rows = read(QStringLiteral("SELECT GRLASBCT.STATUS_SUBCENTRO AS STATUS "
                                                    " FROM GRLASBCT "
                                                    " WHERE GRLASBCT.SUBCENTRO = ? "
                                                    " ORDER BY 1 "),
                                     {subcentre});
            return rows.isEmpty() ? QStringLiteral("S")
                                  : textColumn(rows, QStringLiteral("STATUS"));
        });
}

QString SalesFamilyShortName(const QString& family) {
    return orFallback(QString(), QStringLiteral("Erro obtendo família de vendas: ") + family, [&] {
        const RowSet rows = read(QStringLiteral("SELECT AFAVE_ABREVIADA FROM GRLAFAVE "
                                                " WHERE AFAVE_CODIGO = ? "
                                                " ORDER BY 1 "),
                                 {family});
        return rows.isEmpty() ? QString() : textColumn(rows, QStringLiteral("AFAVE_ABREVIADA"));
    });
}

QString CompanyNameOf(const QString& company, const QString& mode) {
    return orFallback(QString(), QStringLiteral("Erro obtendo nome da empresa: ") + company, [&] {
        const QString column =
            mode == QLatin1String("N") ? QStringLiteral("NOME") : QStringLiteral("NOMEABREV");
        const RowSet rows = read(QStringLiteral("SELECT ") + column +
                                     QStringLiteral(" AS NOMESAI FROM VIEWEMPUNIDS "
                                                    " WHERE EMPRESA = ? "),
                                 {padTo(company, 2)});
        return rows.isEmpty() ? QString() : textColumn(rows, QStringLiteral("NOMESAI"));
    });
}

bool ApplicationExists(const QString& application, const QString& extraCondition1,
                       const QString& company, const QString& extraCondition2,
                       const QVariantList& extraValues1, const QVariantList& extraValues2) {
    return orFallback(
        false, QStringLiteral("Erro na verificação da Aplicação: ") + application, [&] {
            const QString code = padTo(application, 15);
            const RowSet head =
                read(QStringLiteral("SELECT AAPLC_CODIGO FROM GRLAAPLC ") +
                         QStringLiteral(" WHERE AAPLC_CODIGO = ? ") + extraCondition1,
                     QVariantList{code} + extraValues1);
            if (head.isEmpty()) return false;
            const RowSet unit =
                read(QStringLiteral("SELECT AAPDT_APLICACAO FROM GRLAAPDT ") +
                         QStringLiteral(" WHERE AAPDT_EMPRESA = ? ") +
                         QStringLiteral("  AND  AAPDT_APLICACAO = ? ") + extraCondition2,
                     QVariantList{padTo(company, 2), code} + extraValues2);
            return !unit.isEmpty();
        });
}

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
            return rows.isEmpty() ? open : textColumn(rows, QStringLiteral("DATA_ENCERRADA"));
        });
}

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
            return RightTrimmed(textColumn(rows, QStringLiteral("AEMPR_TIPO")) + u' ' +
                                textColumn(rows, QStringLiteral("AEMPR_CODIGO")) + u'-' +
                                textColumn(rows, QStringLiteral("DescEmpresa")));
        });
}

QString PartyName(const QString& partyType, const QString& partyCode, const QString& mode) {
    try {
        const QString column = mode == QLatin1String("R") ? QStringLiteral("AEMPR_RAZAO_SOCIAL")
                                                          : QStringLiteral("AEMPR_NOME_ABREV");
        QString condition;
        QVariantList params;
        if (mode == QLatin1String("AC")) {
            condition = QStringLiteral(" WHERE AEMPR_CGC LIKE ? ");
            params << QStringLiteral("0") + partyCode + u'%';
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
    } catch (const std::exception&) {
        // This look-up has always been silent: the caller shows an empty name.
        return QString();
    }
}

QString LookupUserName(const QString& matricula) {
    return orFallback(QString(80, u' '), QStringLiteral("Erro obtendo nome do usuário"), [&] {
        const RowSet rows = read(QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR "
                                                " WHERE AMATR_MATRICULA = ? "),
                                 {padTo(matricula, 15)});
        return rows.isEmpty() ? QString(80, u' ') : valueColumn(rows, QStringLiteral("AMATR_NOME"));
    });
}

InactiveTest SessionInactiveTest() {
    return [](const QString& item) { return ItemInactiveFlag(item) == u"S"; };
}

InactiveTest RangeInactiveTest(const QString& itemFrom, const QString& itemTo) {
    const QSet<QString> inactive = InactiveItemsBetween(padTo(itemFrom, 16), padTo(itemTo, 16));
    return [inactive](const QString& item) { return inactive.contains(item); };
}

}  // namespace common
