/*
 * Copies engineering operations from ENGAFOSC into the budget sheets of one company and unit. A
 * request is filled to key widths and its ranges are checked; one SELECT then gathers the source
 * operations. The loop leaves out those whose numbers or sub-centre cannot be used and passes the
 * rest to OperationSheetStore, each in its own transaction. The counts gathered on the way become
 * the closing message, also when a locked row stops the run halfway.
 */
#include "budget_tables/operation_sheet_copy.h"

#include <QHash>
#include <cmath>
#include <optional>

#include "budget_tables/budget_records.h"
#include "budget_tables/operation_sheet_store.h"
#include "common/services/errors.h"
#include "common/services/item_families.h"
#include "common/services/lookup_statements.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/statement_parts.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace budget_tables {

namespace {

// The largest time DecText2x13 writes (ten integer digits).
constexpr double MaxWritableTime = 9999999999.99;

}  // namespace

SheetCopyRequest SheetCopyRequest::padded() const {
    // Starts from a copy so that the two flags pass through unchanged. Padding a padded request
    // gives the same text again, so callers may pass either form.
    SheetCopyRequest r = *this;
    r.familyFrom = common::KeyText(familyFrom, FamilyWidth);
    r.familyTo = common::KeyText(familyTo, FamilyWidth);
    r.itemFrom = common::KeyText(itemFrom, ItemWidth);
    r.itemTo = common::KeyText(itemTo, ItemWidth);
    r.revisionFrom = common::KeyText(revisionFrom, RevisionWidth);
    r.revisionTo = common::KeyText(revisionTo, RevisionWidth);
    return r;
}

// Pads the request itself, so typed and padded ranges get the same answer. The comparison is of
// text, not of numbers, and the first range that runs backwards decides both message and focus.
RangeCheck CheckSheetCopyRanges(const SheetCopyRequest& request) {
    const SheetCopyRequest r = request.padded();
    if (r.familyFrom > r.familyTo) return {FamilyRangeMessage, RangeField::FamilyFrom};
    if (r.itemFrom > r.itemTo) return {ItemRangeMessage, RangeField::ItemTo};
    if (r.revisionFrom > r.revisionTo) return {RevisionRangeMessage, RangeField::ItemTo};
    return {};
}

QString SheetCopySummary(const SheetCopyResult& result) {
    // Operations left out for a number that is no value are not in the fourth count but named on a
    // further line. Of 10 operations read, with one NULL batch, one batch of 0 and eight written,
    // the counts add up to 9.
    return QStringLiteral(
               "Operações incluídas: %1. Operações atualizadas: %2. Operações mantidas: %3. "
               "Operações ignoradas por lote de produção inválido ou subcentro não cadastrado "
               "ou inativo: %4.")
               .arg(result.inserted)
               .arg(result.updated)
               .arg(result.kept)
               .arg(result.skipped) +
           (result.noValue.isEmpty() ? QString() : u'\n' + common::LeftOutMessage(result.noValue));
}

common::LookupRequest SheetFamilyLookup() {
    // Uses the same ItemFamily(false) as the query of the copy, so that the list and the range
    // condition mean the same family; change the two together.
    return common::FamiliesLookup(
        false, common::ItemFamily(false).withItems(QStringLiteral("ENGAFOSC"),
                                                   QStringLiteral("ENGAFOSC.AFOSC_COD_ITEM")));
}

SheetCopyResult CopyEngineeringSheets(platform::Database& db, const QString& company,
                                      const QString& unit, const SheetCopyRequest& request) {
    SheetCopyResult result;
    const RangeCheck range = CheckSheetCopyRanges(request);
    if (!range.message.isEmpty()) {
        result.outcome = SheetCopyOutcome::Refused;
        result.focus = range.focus;
        result.message = range.message;
        return result;
    }
    const SheetCopyRequest r = request.padded();
    const QString companyCode = common::padTo(company, 2);
    const QString unitCode = common::padTo(unit, 8);
    // The join drops operations of items not registered in ENGAITCD. Company and unit are tested
    // through EXISTS, so several matching ENGAITDT rows do not repeat an item's operations.
    QString sql = QStringLiteral(
                      "SELECT AFOSC_COD_ITEM AS COD_ITEM, AFOSC_REV_ITEM AS REV_ITEM, "
                      "AFOSC_OPERACAO AS OPERACAO, AFOSC_SUBCENTRO AS SUBCENTRO, "
                      "AFOSC_PREPARACAO AS PREPARACAO, AFOSC_EXECUCAO AS EXECUCAO, "
                      "AFOSC_LT_PRODUCAO AS LT_PRODUCAO, AFOSC_NRO_OPERADOR AS NRO_OPERADOR "
                      "FROM ENGAFOSC, ENGAITCD WHERE AFOSC_COD_ITEM = AITCD_COD_ITEM "
                      "  AND AFOSC_COD_ITEM >= ? AND AFOSC_COD_ITEM <= ? AND ") +
                  common::FirstPriorityLine(QStringLiteral("AFOSC_PRIO_SCT")) + u' ' +
                  common::ItemFamily(false).inRange +
                  QStringLiteral(
                      "  AND EXISTS (SELECT 1 FROM ENGAITDT, GRLAPROC WHERE AITDT_EMPRESA = ? "
                      "              AND AITDT_UNIDADE = ? AND AITDT_COD_ITEM = AFOSC_COD_ITEM "
                      "              AND APROC_CODIGO = AITDT_PROCEDENCIA AND APROC_TIPO <> 'C') ");
    // The values follow the order of the question marks: item range, family range (the two inside
    // inRange), then company and unit. A condition added to the text needs its values at the same
    // place here.
    QVariantList params{r.itemFrom, r.itemTo, r.familyFrom, r.familyTo, companyCode, unitCode};
    // Either branch adds two question marks at the end of the text and appends two values. With
    // the released revision wanted, the typed revision range does not reach the query.
    if (r.latestRevision) {
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM ENGAITDT WHERE AITDT_EMPRESA = ? AND AITDT_UNIDADE = ? "
            "             AND AITDT_COD_ITEM = AFOSC_COD_ITEM AND AITDT_RV_LIB = AFOSC_REV_ITEM) ");
        params << companyCode << unitCode;
    } else {
        sql += QStringLiteral(" AND AFOSC_REV_ITEM >= ? AND AFOSC_REV_ITEM <= ? ");
        params << r.revisionFrom << r.revisionTo;
    }
    // This order decides which operations are already written when a locked row stops the run.
    sql += QStringLiteral(" ORDER BY 1, 2, 3");
    const platform::RowSet rows = db.read(sql, params);
    if (rows.isEmpty()) {
        result.outcome = SheetCopyOutcome::NoSource;
        result.message = SheetCopyNoSourceMessage;
        return result;
    }

    OperationSheetStore store(db, company, unit);
    QHash<QString, bool> activeSubcentres;
    // Remembers the answer per padded code, so a sub-centre shared by many operations is looked up
    // once per run.
    const auto activeSubcentre = [&](const QString& subcentre) {
        const QString code = common::KeyText(subcentre, SubcentreWidth);
        auto known = activeSubcentres.find(code);
        if (known == activeSubcentres.end())
            known = activeSubcentres.insert(code, store.subcentreDescription(code).has_value());
        return *known;
    };
    // One stamp serves the whole run; the store puts it into the statement text, not among the
    // bound values.
    const QString stamp = common::WriteStamp();
    for (int i = 0; i < rows.rowCount(); ++i) {
        OperationLine line;
        line.key = {rows.text(i, QStringLiteral("COD_ITEM")),
                    rows.text(i, QStringLiteral("REV_ITEM")),
                    rows.text(i, QStringLiteral("OPERACAO"))};
        line.subcentre = rows.text(i, QStringLiteral("SUBCENTRO"));
        // A batch or time that is no value is copied nowhere: the operation is left out,
        // named.
        std::optional<QString> noValue;
        // Reads one number and keeps the first complaint: with batch and setup time both unusable,
        // the batch is named. line.key must be filled before the first call, as the complaint
        // names item and operation.
        const auto figure = [&](const char* alias, const char* column) {
            const QVariant v = rows.value(i, QString::fromLatin1(alias));
            const double n = common::NumberOf(v);
            if (!noValue)
                noValue = common::NoFigure(
                    v.isNull(), n, QStringLiteral("ENGAFOSC.") + QString::fromLatin1(column),
                    [&] { return common::OperationWhere(line.key.item, line.key.operation); });
            return n;
        };
        line.batch = figure("LT_PRODUCAO", "AFOSC_LT_PRODUCAO");
        line.setupTime = figure("PREPARACAO", "AFOSC_PREPARACAO");
        line.runTime = figure("EXECUCAO", "AFOSC_EXECUCAO");
        // No number of operators is none; one that is no number is left out, named.
        line.operators =
            rows.value(i, QStringLiteral("NRO_OPERADOR")).isNull()
                ? 0
                : static_cast<int>(std::trunc(figure("NRO_OPERADOR", "AFOSC_NRO_OPERADOR")));
        // Must come before the limit tests: a NaN time is not greater than MaxWritableTime and
        // would pass them.
        if (noValue) {
            result.noValue << *noValue;
            continue;
        }
        // A batch not above 0 (or written as 0) would divide by zero in every costing;
        // a batch or a time too large cannot be written; a sub-centre missing or
        // inactive is one the operation-sheet window refuses.
        if (!OperationSheetStore::BatchLimitMessage(line.batch).isEmpty() ||
            line.setupTime > MaxWritableTime || line.runTime > MaxWritableTime ||
            !activeSubcentre(line.subcentre)) {
            ++result.skipped;
            continue;
        }
        try {
            platform::Transaction tx(db);
            if (!store.find(line.key)) {
                store.insertLine(line, stamp);
                ++result.inserted;
            } else if (r.update) {
                store.updateLine(line, stamp);
                ++result.updated;
            } else {
                ++result.kept;
                continue;
            }
            tx.commit();
        } catch (const std::exception& e) {
            // Other failures lose the result and its counts, while operations committed earlier
            // stay stored.
            if (!IsRecordLocked(e)) throw;
            // The rows written so far stay; the run stops at the locked one.
            result.outcome = SheetCopyOutcome::RecordLocked;
            result.message = common::RecordLockedMessage + u'\n' + CopyIncompleteMessage + u'\n' +
                             SheetCopySummary(result);
            return result;
        }
    }
    result.message = SheetCopySummary(result);
    return result;
}

}  // namespace budget_tables
