/*
 * Copies budget rates into ORCATAXA, either from one stored period of a sub-centre to a new period
 * across a range of sub-centres, or from the cost module's CSTATCTR with their own periods. Both
 * copies run the same course: list the sub-centres concerned, lock them all, read the rows to
 * copy, then write them one source row per transaction. They share the overlap test kConflict,
 * which one embeds in its INSERT and the other runs as a query. The counts gathered in
 * RateCopyResult feed the closing message.
 */
#include "budget_tables/rate_copy.h"

#include <vector>

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "budget_tables/write_results.h"
#include "common/services/errors.h"
#include "common/services/field_checks.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// A stored row of the company, unit, sub-centre and component whose period shares
// a day with the period from ? to ? (bound in that order after the other keys).
const QString kConflict = QStringLiteral(
    "SELECT 1 FROM ORCATAXA "
    " WHERE ORCATAXA.ATAXA_EMPRESA = ? AND ORCATAXA.ATAXA_UNIDADE = ? "
    "   AND ORCATAXA.ATAXA_SUBCENTRO = %1 AND ORCATAXA.ATAXA_COMPONENTE = ? "
    "   AND ORCATAXA.ATAXA_DATA_INICIO <= ? AND ORCATAXA.ATAXA_DATA_FINAL >= ? ");

}  // namespace

// Works on a local copy and assigns it to `fields` only after the last check, so a refusal leaves
// the caller's struct untouched. `fields` may be null when only the verdict is wanted.
CopyFieldCheck CheckRateCopyFields(const QString& subcentreFrom, const QString& subcentreTo,
                                   const QString& startText, const QString& endText,
                                   RateCopyFields* fields) {
    RateCopyFields f;
    f.subcentreFrom = common::KeyText(subcentreFrom, SubcentreWidth);
    f.subcentreTo = common::KeyText(subcentreTo, SubcentreWidth);
    // Compares the normalised codes as text, character by character and not as numbers. Equal
    // codes pass and give a range of one sub-centre.
    if (f.subcentreFrom > f.subcentreTo) return {CopyField::SubcentreTo, RateCopyRangeMessage};
    const auto start = common::ReadDateDigits(common::DateDigits(startText));
    if (!start) return {CopyField::Start, RateCopyInvalidDateMessage};
    const auto end = common::ReadDateDigits(common::DateDigits(endText));
    if (!end) return {CopyField::End, RateCopyInvalidDateMessage};
    // An end equal to the start passes, so a period of a single day can be copied.
    if (*end < *start) return {CopyField::End, RateCopyEndBeforeStartMessage};
    f.start = start->toString(QStringLiteral("yyyyMMdd"));
    f.end = end->toString(QStringLiteral("yyyyMMdd"));
    if (fields) *fields = f;
    return {};
}

// The copied and conflict counts are shown even at 0; the replaced and locked counts appear only
// above 0. With copied 6, conflicts 2 and the rest 0, the text has just the first and the third
// sentence.
QString RateCopySummaryMessage(const RateCopyResult& r) {
    QString text = QStringLiteral("Taxas copiadas: %1.").arg(r.copied);
    if (r.replaced > 0) text += QStringLiteral(" Taxas substituídas: %1.").arg(r.replaced);
    text +=
        QStringLiteral(" Taxas não copiadas por existir vigência cadastrada: %1.").arg(r.conflicts);
    if (r.leftByLock > 0)
        text += QStringLiteral(" Taxas não copiadas por registro bloqueado: %1.").arg(r.leftByLock);
    return text;
}

// Runs one INSERT ... SELECT per source row, which writes that component to all free targets at
// once. The source's own sub-centre is not left out of the targets: if it lies in the range and
// the new period shares a day with the old one, it counts as a conflict there.
RateCopyResult CopyRates(platform::Database& db, const QString& company, const QString& unit,
                         const RateCopyRequest& request) {
    const QString emp = padTo(company, 2);
    const QString uni = padTo(unit, 8);
    const QString from = common::KeyText(request.subcentreFrom, SubcentreWidth);
    const QString to = common::KeyText(request.subcentreTo, SubcentreWidth);

    // This list serves twice: it names the sub-centres to lock, and its row count is the number of
    // targets each source row is measured against. The INSERT below repeats the same range
    // condition, so the two must be changed together.
    const platform::RowSet targetRows =
        db.read(QStringLiteral("SELECT SUBCENTRO FROM GRLASBCT "
                               " WHERE EMPRESA = ? AND SUBCENTRO >= ? AND SUBCENTRO <= ? "
                               " ORDER BY 1"),
                {emp, from, to});
    if (targetRows.isEmpty())
        return NothingDone<RateCopyResult>(RateCopyOutcome::NoSubcentres,
                                           RateCopyNoSubcentresMessage);

    // Must stay in scope until the function ends, since the locks have to cover every write below.
    RangeLocks locks(db, RateLockTable, RateCopyProgramId);
    if (!locks.takeAll(targetRows))
        return NothingDone<RateCopyResult>(RateCopyOutcome::InUse, SubcentreInUseMessage);

    const std::vector<RateRow> source = RateStore(db, emp, uni).load(request.source);
    if (source.empty())
        return NothingDone<RateCopyResult>(RateCopyOutcome::NoSource, RateCopyNoSourceMessage);

    RateCopyResult r;
    // Taken once, so that all rows of one copy carry the same date of last update.
    const QString today = TodayText();
    const int perRow = targetRows.rowCount();
    for (std::size_t i = 0; i < source.size(); ++i) {
        const RateRow& row = source[i];
        try {
            // One transaction per source row: when the database refuses a row, the components
            // committed before it stay stored.
            platform::Transaction tx(db);
            // Inserted by position, in the table's column order, into every target
            // without a conflicting period for the component.
            const int inserted = db.execute(
                QStringLiteral(
                    "INSERT INTO ORCATAXA SELECT CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(8)), "
                    "GRLASBCT.SUBCENTRO, CAST(? AS VARCHAR(8)), CAST(? AS VARCHAR(3)), "
                    "CAST(? AS VARCHAR(8)), CAST(? AS VARCHAR(8)), CAST(? AS NUMERIC(19,5)), "
                    "CAST(? AS NUMERIC(19,5)), CAST(? AS NUMERIC(19,5)) FROM GRLASBCT "
                    " WHERE GRLASBCT.EMPRESA = ? AND GRLASBCT.SUBCENTRO >= ? "
                    "   AND GRLASBCT.SUBCENTRO <= ? AND NOT EXISTS (") +
                    kConflict.arg(QStringLiteral("GRLASBCT.SUBCENTRO")) + QStringLiteral(")"),
                {emp, uni, request.newStart, row.component, request.newEnd, today,
                 BudgetValueText(row.values[0]), BudgetValueText(row.values[1]),
                 BudgetValueText(row.values[2]), emp, from, to, emp, uni, row.component,
                 request.newEnd, request.newStart});
            // Commits before counting, so the counts cover only rows that are really stored. With
            // 4 targets and 1 holding a conflicting period, inserted is 3 and conflicts grows by 4
            // - 3 = 1.
            tx.commit();
            r.copied += inserted;
            r.conflicts += perRow - inserted;
        } catch (const std::exception& e) {
            // Only a locked record ends the copy with a result; any other failure goes on to the
            // caller.
            if (!IsRecordLocked(e)) throw;
            r.outcome = RateCopyOutcome::RecordLocked;
            // Counts the refused source row and all those after it, for every target. With 3
            // source rows, a refusal at i = 1 and 4 targets, that is (3 - 1) * 4 = 8.
            r.leftByLock = static_cast<int>(source.size() - i) * perRow;
            break;
        }
    }
    r.message = RateCopySummaryMessage(r);
    if (r.outcome == RateCopyOutcome::RecordLocked)
        r.message = common::RecordLockedMessage + QStringLiteral("\n") + r.message;
    return r;
}

// Decides row by row in code, unlike CopyRates, because each row brings its own period and may
// overwrite a stored one. Rows are taken by sub-centre, start and component, and each is tested
// against what is stored by then. Of two overlapping source rows of one component, the earlier
// start is therefore written first and the later one meets it as a conflict.
RateCopyResult CopyCostModuleRates(platform::Database& db, const QString& company,
                                   const QString& unit, const CostRateCopyRequest& request) {
    const QString emp = padTo(company, 2);
    const QString uni = padTo(unit, 8);
    const QString from = common::KeyText(request.subcentreFrom, SubcentreWidth);
    const QString to = common::KeyText(request.subcentreTo, SubcentreWidth);
    // Becomes part of the column names, which cannot be bound as parameters; the enum limits it to
    // these two texts.
    const QString kind =
        request.kind == CostRateKind::Projected ? QStringLiteral("PROJ") : QStringLiteral("REAL");
    // The filter of both reads: the range, periods wholly within the dates and a rate
    // of the chosen kind above 0.
    const QString filter =
        QStringLiteral(
            " FROM CSTATCTR WHERE ATCTR_EMPRESA = ? AND ATCTR_UNIDADE = ? "
            "   AND ATCTR_SUBCENTRO >= ? AND ATCTR_SUBCENTRO <= ? "
            "   AND ATCTR_DATA_INICIO >= ? AND ATCTR_DATA_FINAL <= ? "
            "   AND (ATCTR_VAL_%1_01 > 0 OR ATCTR_VAL_%1_02 > 0 OR ATCTR_VAL_%1_03 > 0) ")
            .arg(kind);
    // In the order of the placeholders in `filter`. Both reads use the same list, so a condition
    // added to the filter needs its value here.
    const QVariantList filterParams{emp, uni, from, to, request.start, request.end};

    // Only sub-centres that have a matching rate are listed and locked, not the whole range as in
    // CopyRates.
    const platform::RowSet targetRows = db.read(
        QStringLiteral("SELECT DISTINCT ATCTR_SUBCENTRO") + filter + QStringLiteral(" ORDER BY 1"),
        filterParams);
    if (targetRows.isEmpty())
        return NothingDone<RateCopyResult>(RateCopyOutcome::NoSubcentres,
                                           RateCopyNoSubcentresMessage);

    RangeLocks locks(db, RateLockTable, CostModuleCopyProgramId);
    if (!locks.takeAll(targetRows))
        return NothingDone<RateCopyResult>(RateCopyOutcome::InUse, SubcentreInUseMessage);

    // The fixed order also decides which rows are already stored when a locked record stops the
    // loop.
    const platform::RowSet rates = db.read(
        QStringLiteral("SELECT ATCTR_SUBCENTRO AS SUBCENTRO, ATCTR_DATA_INICIO AS DATA_INICIO, "
                       "ATCTR_COMPONENTE AS COMPONENTE, ATCTR_DATA_FINAL AS DATA_FINAL, "
                       "ATCTR_DATA_ULT_ATU AS DATA_ULT_ATU, ATCTR_VAL_%1_01 AS TAXA1, "
                       "ATCTR_VAL_%1_02 AS TAXA2, ATCTR_VAL_%1_03 AS TAXA3")
                .arg(kind) +
            filter + QStringLiteral(" ORDER BY 1, 2, 3"),
        filterParams);

    // A rate that is no value is copied nowhere: nothing is written.
    for (int i = 0; i < rates.rowCount(); ++i)
        for (int c = 1; c <= 3; ++c)
            common::FigureOf(
                rates.value(i, QStringLiteral("TAXA%1").arg(c)),
                [&] { return QStringLiteral("CSTATCTR.ATCTR_VAL_%1_0%2").arg(kind).arg(c); },
                [&] {
                    return common::RateWhere(rates.text(i, QStringLiteral("SUBCENTRO")),
                                             rates.text(i, QStringLiteral("COMPONENTE")),
                                             rates.text(i, QStringLiteral("DATA_INICIO")));
                });
    RateCopyResult r;
    for (int i = 0; i < rates.rowCount(); ++i) {
        const QString sub = rates.text(i, QStringLiteral("SUBCENTRO"));
        const QString start = rates.text(i, QStringLiteral("DATA_INICIO"));
        const QString end = rates.text(i, QStringLiteral("DATA_FINAL"));
        const QString component = rates.text(i, QStringLiteral("COMPONENTE"));
        const QString lastUpdate = rates.text(i, QStringLiteral("DATA_ULT_ATU"));
        QStringList values;
        // Turns the three rates into text once, for use by both the INSERT and the UPDATE.
        for (int c = 1; c <= 3; ++c)
            values << BudgetValueText(
                common::NumberOf(rates.value(i, QStringLiteral("TAXA%1").arg(c))));
        try {
            platform::Transaction tx(db);
            // The end is bound before the start, because the test asks for stored start <= new end
            // and stored end >= new start. A stored period of days 10 to 20 conflicts with a new
            // one of days 20 to 25: 10 <= 25 and 20 >= 20. The YYYYMMDD texts sort as dates do.
            const bool conflict =
                !db.read(kConflict.arg(QStringLiteral("?")), {emp, uni, sub, component, end, start})
                     .isEmpty();
            // Follows the UPDATE's WHERE, where the component comes last; the overlap test above
            // has it before the dates.
            const QVariantList key{emp, uni, sub, start, end, component};
            if (!conflict) {
                InsertRateRow(db, emp, uni, {sub, start, end}, component, lastUpdate,
                              {values[0], values[1], values[2]});
                ++r.copied;
            } else {
                // Stays 0 when replacing is off, and also when the stored period overlaps without
                // being identical. For a row of days 1 to 31, a stored 1 to 31 is rewritten, while
                // a stored 15 to 45 matches nothing and the row counts as a conflict.
                int updated = 0;
                if (request.replace)
                    updated = db.execute(
                        QStringLiteral(
                            "UPDATE ORCATAXA SET ATAXA_VALOR_01 = ?, ATAXA_VALOR_02 = ?, "
                            "ATAXA_VALOR_03 = ?, ATAXA_DT_ULT_ATUAL = ? "
                            " WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? "
                            "   AND ATAXA_SUBCENTRO = ? AND ATAXA_DATA_INICIO = ? "
                            "   AND ATAXA_DATA_FINAL = ? AND ATAXA_COMPONENTE = ? "),
                        QVariantList{values[0], values[1], values[2], lastUpdate} << key);
                if (updated > 0)
                    ++r.replaced;
                else
                    ++r.conflicts;
            }
            tx.commit();
        } catch (const std::exception& e) {
            if (!IsRecordLocked(e)) throw;
            r.outcome = RateCopyOutcome::RecordLocked;
            // Includes the refused row itself: with 10 rows and a refusal at i = 7, 3 are left.
            r.leftByLock = rates.rowCount() - i;
            break;
        }
    }
    r.message = RateCopySummaryMessage(r);
    // The counts follow the lock message, since rows written before the refusal remain.
    if (r.outcome == RateCopyOutcome::RecordLocked)
        r.message = common::RecordLockedMessage + QStringLiteral("\n") + r.message;
    return r;
}

}  // namespace budget_tables
