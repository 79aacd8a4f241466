/*
 * Stores and looks up the cost rates of sub-centres in ORCATAXA, where a validity period is spread
 * over one row per component. Reads pad the sub-centre, run a statement bound to the store's
 * company and unit, and turn the rows into RateRow values. Writes plan one action per grid entry
 * and carry the plan out inside LockedWrite, under a lock on the sub-centre. Dates are compared as
 * text throughout, which gives calendar order only because they are YYYYMMDD. A caller asks
 * periodAt about a start first, then checkPeriod about the pair of dates.
 */
#include "budget_tables/rate_store.h"

#include "budget_tables/budget_records.h"
#include "budget_tables/write_results.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// The columns rateRowsOf fetches by name. A field added there must be added here too, while
// kRateRecord already selects every column.
const QString kRateColumns = QStringLiteral(
    "SELECT ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_DATA_FINAL, ATAXA_COMPONENTE, "
    "ATAXA_DT_ULT_ATUAL, ATAXA_VALOR_01, ATAXA_VALOR_02, ATAXA_VALOR_03 FROM ORCATAXA ");

// The rows of one period of the company and unit.
const QString kPeriodCondition = QStringLiteral(
    " ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? AND ATAXA_SUBCENTRO = ? "
    " AND ATAXA_DATA_INICIO = ? AND ATAXA_DATA_FINAL = ? ");

// The record a start selects (every period of the sub-centre beginning on it), as shown
// and as read again by a write.
const QString kRateRecord = QStringLiteral(
    "SELECT * FROM ORCATAXA WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? "
    " AND ATAXA_SUBCENTRO = ? AND ATAXA_DATA_INICIO = ? ");

// Fetches columns by name, so it serves both the column list above and the SELECT * of
// kRateRecord.
std::vector<RateRow> rateRowsOf(const platform::RowSet& rows) {
    std::vector<RateRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        RateRow r;
        r.period = {rows.text(i, QStringLiteral("ATAXA_SUBCENTRO")),
                    rows.text(i, QStringLiteral("ATAXA_DATA_INICIO")),
                    rows.text(i, QStringLiteral("ATAXA_DATA_FINAL"))};
        // Kept as read, without trimming: the save rule matches it to an entry's component by
        // exact equality, so both sides must carry the same blanks.
        r.component = rows.text(i, QStringLiteral("ATAXA_COMPONENTE"));
        r.lastUpdate = rows.text(i, QStringLiteral("ATAXA_DT_ULT_ATUAL"));
        // A rate that is no value fails the showing, naming it.
        for (int c = 0; c < 3; ++c)
            r.values[c] = common::FigureOf(
                rows.value(i, QStringLiteral("ATAXA_VALOR_0%1").arg(c + 1)),
                [c] { return QStringLiteral("ORCATAXA.ATAXA_VALOR_0%1").arg(c + 1); },
                [&] { return common::RateWhere(r.period.subcentre, r.component, r.period.start); });
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

// Padding a padded period changes nothing, so methods can pass their padded copy on to others that
// pad again, as alter does with load. The dates go through untouched.
RatePeriod RatePeriod::padded() const { return {padTo(subcentre, SubcentreWidth), start, end}; }

// No default label, so a compiler that warns of unhandled enumerators can point here when a
// verdict is added. A verdict without a message gives the empty text, which the window takes as
// accepted.
QString PeriodMessage(PeriodVerdict verdict) {
    switch (verdict) {
        case PeriodVerdict::EndBeforeStart:
            return RateEndBeforeStartMessage;
        case PeriodVerdict::Conflict:
            return RatePeriodConflictMessage;
        case PeriodVerdict::Free:
        case PeriodVerdict::Stored:
            break;
    }
    return {};
}

// The company and unit are padded once here, so the methods bind them as they are. The database is
// held by reference and must outlive the store.
RateStore::RateStore(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

// A code that is blank once normalised is answered without a query. The code returned is the
// normalised key, not the column's text.
std::optional<Subcentre> RateStore::findSubcentre(const QString& code) const {
    const QString text = common::KeyText(code, SubcentreWidth);
    if (text.trimmed().isEmpty()) return std::nullopt;
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT SUBCENTRO, DESC_SUBCENTRO FROM GRLASBCT "
                                " WHERE EMPRESA = ? AND SUBCENTRO = ?"),
                 {company_, text});
    if (rows.isEmpty()) return std::nullopt;
    // An inactive sub-centre is still returned, only marked, so the caller decides what to do with
    // it.
    return Subcentre{text, rows.text(0, QStringLiteral("DESC_SUBCENTRO")),
                     common::SubcentreStatus(text) == QLatin1String("N")};
}

// Both inner comparisons are strict. With a stored period 20240101 to 20240131, the start 20240115
// selects it, but 20240131 does not, since the end is not greater than the start asked for;
// checkPeriod then reports that shared last day as a conflict.
std::optional<RatePeriod> RateStore::periodAt(const QString& subcentre,
                                              const QString& start) const {
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT ATAXA_DATA_INICIO, ATAXA_DATA_FINAL FROM ORCATAXA "
                       " WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? AND ATAXA_SUBCENTRO = ? "
                       "   AND (ATAXA_DATA_INICIO = ? "
                       "        OR (ATAXA_DATA_INICIO < ? AND ATAXA_DATA_FINAL > ?)) "
                       " ORDER BY ATAXA_DATA_INICIO, ATAXA_DATA_FINAL"),
        {company_, unit_, padTo(subcentre, SubcentreWidth), start, start, start});
    // The statement yields a row per component, so many rows may describe one period; the first in
    // date order is enough.
    if (rows.isEmpty()) return std::nullopt;
    return RatePeriod{padTo(subcentre, SubcentreWidth),
                      rows.text(0, QStringLiteral("ATAXA_DATA_INICIO")),
                      rows.text(0, QStringLiteral("ATAXA_DATA_FINAL"))};
}

PeriodVerdict RateStore::checkPeriod(const RatePeriod& period) const {
    const RatePeriod p = period.padded();
    // Equal dates pass: a period of a single day is valid.
    if (p.end < p.start) return PeriodVerdict::EndBeforeStart;
    // Two periods share a day when each begins on or before the other's end; the
    // period itself is no conflict.
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT ATAXA_DATA_INICIO, ATAXA_DATA_FINAL FROM ORCATAXA "
                       " WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? AND ATAXA_SUBCENTRO = ? "
                       "   AND ATAXA_DATA_INICIO <= ? AND ATAXA_DATA_FINAL >= ? "
                       " GROUP BY ATAXA_DATA_INICIO, ATAXA_DATA_FINAL"),
        {company_, unit_, p.subcentre, p.end, p.start});
    bool self = false;
    // Grouping leaves one row per stored period. Stored may be answered only after the whole loop,
    // because a second overlapping period still makes a conflict. With 20240101 to 20240131
    // stored, asking for the same dates gives Stored, asking for 20240131 to 20240210 gives
    // Conflict, and 20240201 to 20240210 finds no row and gives Free.
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (rows.text(i, QStringLiteral("ATAXA_DATA_INICIO")) == p.start &&
            rows.text(i, QStringLiteral("ATAXA_DATA_FINAL")) == p.end)
            self = true;
        else
            return PeriodVerdict::Conflict;
    }
    return self ? PeriodVerdict::Stored : PeriodVerdict::Free;
}

// The condition is joined to the statement as text, so values belong in params, in the order of
// the question marks. No company or unit is added here; the condition must name them itself.
std::vector<RateRow> RateStore::read(const QString& where, const QVariantList& params) const {
    return rateRowsOf(db_.read(kRateColumns + QStringLiteral(" WHERE ") + where, params));
}

std::vector<RateRow> RateStore::load(const RatePeriod& period, QString* image) const {
    const RatePeriod p = period.padded();
    // The record the start selects, read once: the period's rows shown, in component
    // order, and the image of them all (in any order).
    const common::ImagedRows read =
        common::ReadImagedRows(db_, kRateRecord + QStringLiteral(" ORDER BY ATAXA_COMPONENTE"),
                               {company_, unit_, p.subcentre, p.start});
    if (image) *image = read.image;
    std::vector<RateRow> rows = rateRowsOf(read.rows);
    // Filtered after the image is taken, so the image still covers rows with another end. If the
    // stored end is 20240131 and the period asked for ends on 20240229, the result is empty
    // although the image describes the stored rows.
    std::erase_if(rows, [&](const RateRow& r) { return r.period.end != p.end; });
    return rows;
}

// Uses the same statement and key as load, apart from the sorting. The two must go on selecting
// the same rows, or their images would differ for unchanged data.
QString RateStore::image(const RatePeriod& period) const {
    const RatePeriod p = period.padded();
    return common::ReadRecordImage(db_, kRateRecord, {company_, unit_, p.subcentre, p.start});
}

std::vector<RateRow> RateStore::previous(const QString& subcentre, QString* image) const {
    return neighbour(subcentre, false, image);
}

std::vector<RateRow> RateStore::next(const QString& subcentre, QString* image) const {
    return neighbour(subcentre, true, image);
}

std::vector<RateRow> RateStore::neighbour(const QString& subcentre, bool forward,
                                          QString* image) const {
    // The filler is where the search restarts when nothing lies beyond the code: blanks sort ahead
    // of the codes when going forward, a run of Z behind codes of digits and capitals when going
    // back. With codes A, B and C stored, next from C restarts at the blanks and reaches A.
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("ORCATAXA"), {QStringLiteral("ATAXA_SUBCENTRO")},
        QStringLiteral("ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ?"), {company_, unit_},
        padTo(subcentre, SubcentreWidth), QString(SubcentreWidth, forward ? u' ' : u'Z'), forward);
    // On an empty return, here or below, the caller's image is left as it was.
    if (found.isEmpty()) return {};
    const platform::RowSet latest = db_.read(
        QStringLiteral("SELECT ATAXA_DATA_INICIO, ATAXA_DATA_FINAL FROM ORCATAXA "
                       " WHERE ATAXA_EMPRESA = ? AND ATAXA_UNIDADE = ? AND ATAXA_SUBCENTRO = ? "
                       " ORDER BY ATAXA_DATA_INICIO DESC, ATAXA_DATA_FINAL DESC"),
        {company_, unit_, found});
    if (latest.isEmpty()) return {};
    // The dates are taken by position, so the column order of the statement above matters. Being
    // stored dates, they pass load's filter on the end.
    return load({found, latest.value(0, 0).toString(), latest.value(0, 1).toString()}, image);
}

// The join drops rates whose sub-centre has no GRLASBCT record. Component rows are grouped into
// one line, but the update date is part of the group: if alter changes one component of a period
// today and leaves the others, the period shows as two lines.
std::vector<RateBrowseRow> RateStore::browse(const QString& subcentre, bool all) const {
    QString sql = QStringLiteral(
        "SELECT ORCATAXA.ATAXA_SUBCENTRO AS SUBCENTRO, ORCATAXA.ATAXA_DATA_INICIO AS INICIO, "
        "ORCATAXA.ATAXA_DATA_FINAL AS FINAL, GRLASBCT.DESC_SUBCENTRO AS DESCRICAO, "
        "ORCATAXA.ATAXA_DT_ULT_ATUAL AS DATAATUAL "
        "FROM ORCATAXA, GRLASBCT "
        "WHERE ORCATAXA.ATAXA_EMPRESA = GRLASBCT.EMPRESA "
        "  AND ORCATAXA.ATAXA_SUBCENTRO = GRLASBCT.SUBCENTRO "
        "  AND ORCATAXA.ATAXA_EMPRESA = ? AND ORCATAXA.ATAXA_UNIDADE = ? ");
    QVariantList params{company_, unit_};
    if (!all) {
        if (subcentre.trimmed().isEmpty()) return {};
        sql += QStringLiteral(" AND ORCATAXA.ATAXA_SUBCENTRO = ? ");
        // Appended in step with the condition, since the values are bound by position.
        params << padTo(subcentre, SubcentreWidth);
    }
    // The sort numbers refer to the select list: start, sub-centre, end, update date. Reordering
    // that list changes the sorting.
    sql += QStringLiteral(
        " GROUP BY ORCATAXA.ATAXA_SUBCENTRO, ORCATAXA.ATAXA_DATA_INICIO, "
        "ORCATAXA.ATAXA_DATA_FINAL, GRLASBCT.DESC_SUBCENTRO, ORCATAXA.ATAXA_DT_ULT_ATUAL "
        " ORDER BY 2 DESC, 1 ASC, 3, 5");
    const platform::RowSet rows = db_.read(sql, params);
    std::vector<RateBrowseRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        const QString code = rows.text(i, QStringLiteral("SUBCENTRO"));
        out.push_back({code.trimmed(), rows.text(i, QStringLiteral("INICIO")),
                       rows.text(i, QStringLiteral("FINAL")),
                       rows.text(i, QStringLiteral("DESCRICAO")).trimmed(),
                       rows.text(i, QStringLiteral("DATAATUAL")),
                       common::SubcentreStatus(code) == QLatin1String("N")});
    }
    return out;
}

// Stops at the first refused rate, in entry order, and the message does not tell which component
// it was.
QString RateStore::limitMessage(const std::vector<ComponentEntry>& entries) {
    for (const ComponentEntry& e : entries) {
        for (double v : e.values) {
            const QString refused = ValueMessage(CheckValue(v, RateValueLimit, RateValueDecimals));
            if (!refused.isEmpty()) return refused;
        }
    }
    return {};
}

// Pads the key fields itself, so short codes may be passed. It checks nothing and takes no lock,
// which leaves the period test and the lock to the caller.
void InsertRateRow(platform::Database& db, const QString& company, const QString& unit,
                   const RatePeriod& p, const QString& component, const QString& lastUpdate,
                   const std::array<QString, 3>& values) {
    db.execute(
        QStringLiteral("INSERT INTO ORCATAXA (ATAXA_EMPRESA, ATAXA_UNIDADE, "
                       "ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_DATA_FINAL, "
                       "ATAXA_COMPONENTE, ATAXA_DT_ULT_ATUAL, ATAXA_VALOR_01, "
                       "ATAXA_VALOR_02, ATAXA_VALOR_03) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {padTo(company, 2), padTo(unit, 8), p.padded().subcentre, p.start, p.end,
         padTo(component, ComponentWidth), lastUpdate, values[0], values[1], values[2]});
}

namespace {

// For inserted rows only; an update goes through RateValuesToWrite, which can keep more decimals.
std::array<QString, 3> twoDecimals(const CurrencyValues& v) {
    return {common::DecText2x13(v[0]), common::DecText2x13(v[1]), common::DecText2x13(v[2])};
}

}  // namespace

WriteResult RateStore::include(const RatePeriod& period,
                               const std::vector<ComponentEntry>& entries) {
    const RatePeriod p = period.padded();
    QString refused = limitMessage(entries);
    // A rate out of range takes precedence over the date order when both are wrong.
    if (refused.isEmpty() && p.end < p.start) refused = RateEndBeforeStartMessage;
    // The lock covers the sub-centre rather than the period, because the conflict test looks at
    // all its periods: two inclusions with different dates could otherwise each find the days
    // free.
    RecordLock lock(db_, RateLockTable, p.subcentre, RateProgramId);
    return LockedWrite(refused, lock, SubcentreInUseMessage, TodayText, [&](const QString& today) {
        // Tested again under the lock: another workstation may have stored a period
        // since the dates were confirmed.
        if (checkPeriod(p) != PeriodVerdict::Free)
            return NotWritten(WriteOutcome::AlreadyExists, RatePeriodConflictMessage);
        WriteResult r;
        for (const PlannedWrite& w : PlanInclude(entries)) {
            // The plan may also hold entries with nothing to write.
            if (w.action != RowWrite::Insert) continue;
            InsertRateRow(db_, company_, unit_, p, padTo(w.entry.component, ComponentWidth), today,
                          twoDecimals(w.entry.values));
            ++r.inserted;
        }
        return r;
    });
}

WriteResult RateStore::alter(const RatePeriod& period, const std::vector<ComponentEntry>& entries) {
    const RatePeriod p = period.padded();
    RecordLock lock(db_, RateLockTable, p.subcentre, RateProgramId);
    return LockedWrite(
        limitMessage(entries), lock, SubcentreInUseMessage, TodayText, [&](const QString& today) {
            WriteResult r;
            // Read inside the locked step, so the plan is made against the rows as they are now,
            // not as the window loaded them.
            const std::vector<RateRow> stored = load(p);
            // In the order of the question marks in kPeriodCondition; the component follows as the
            // last value.
            const QVariantList key{company_, unit_, p.subcentre, p.start, p.end};
            for (const PlannedWrite& w : PlanRateAlter(entries, stored)) {
                const QString component = padTo(w.entry.component, ComponentWidth);
                switch (w.action) {
                    case RowWrite::Insert:
                        InsertRateRow(db_, company_, unit_, p, component, today,
                                      twoDecimals(w.entry.values));
                        ++r.inserted;
                        break;
                    case RowWrite::Update: {
                        // An update is planned only for a component found in these same rows, so
                        // the zeros are always replaced.
                        CurrencyValues before{};
                        for (const RateRow& row : stored)
                            if (row.component == w.entry.component) before = row.values;
                        const auto values = RateValuesToWrite(w.entry.values, before);
                        QVariantList params{values[0], values[1], values[2], today};
                        // Appends the five key values one by one, after the four of the SET clause
                        // and ahead of the component.
                        params << key << component;
                        r.updated += db_.execute(
                            QStringLiteral("UPDATE ORCATAXA SET ATAXA_VALOR_01 = ?, "
                                           "ATAXA_VALOR_02 = ?, ATAXA_VALOR_03 = ?, "
                                           "ATAXA_DT_ULT_ATUAL = ? WHERE ") +
                                kPeriodCondition + QStringLiteral(" AND ATAXA_COMPONENTE = ? "),
                            params);
                        break;
                    }
                    case RowWrite::Delete: {
                        QVariantList params = key;
                        params << component;
                        r.deleted += db_.execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ") +
                                                     kPeriodCondition +
                                                     QStringLiteral(" AND ATAXA_COMPONENTE = ? "),
                                                 params);
                        break;
                    }
                    case RowWrite::None:
                        break;
                }
            }
            return r;
        });
}

WriteResult RateStore::remove(const RatePeriod& period) {
    const RatePeriod p = period.padded();
    RecordLock lock(db_, RateLockTable, p.subcentre, RateProgramId);
    return LockedWrite({}, lock, SubcentreInUseMessage, [&] {
        WriteResult r;
        // One statement removes all components. Both dates must match exactly, so an end edited in
        // the window deletes nothing and is reported below as a change.
        r.deleted = db_.execute(QStringLiteral("DELETE FROM ORCATAXA WHERE ") + kPeriodCondition,
                                {company_, unit_, p.subcentre, p.start, p.end});
        // No row of the period: none was deleted, and the user hears so.
        if (r.deleted == 0)
            return NotWritten(WriteOutcome::Changed, common::ChangedElsewhereMessage);
        return r;
    });
}

// Compares the two-decimal texts, each currency by itself. With 12.34123 stored and 12.34 entered,
// the texts agree and the stored figure is written back whole; with 12.40 entered, the new figure
// goes out with two decimals.
std::array<QString, 3> RateValuesToWrite(const CurrencyValues& entered,
                                         const CurrencyValues& stored) {
    std::array<QString, 3> out;
    for (int c = 0; c < 3; ++c)
        out[c] = common::DecText2x13(entered[c]) == common::DecText2x13(stored[c])
                     ? BudgetValueText(stored[c])
                     : common::DecText2x13(entered[c]);
    return out;
}

// Walks the entries, not the stored rows, so a stored component without an entry gets no action
// and stays as it is.
std::vector<PlannedWrite> PlanRateAlter(const std::vector<ComponentEntry>& entries,
                                        const std::vector<RateRow>& stored) {
    std::vector<PlannedWrite> plan;
    for (const ComponentEntry& e : entries) {
        const RateRow* found = nullptr;
        for (const RateRow& row : stored)
            if (row.component == e.component) found = &row;
        RowWrite action = RowWrite::None;
        if (found) {
            bool asShown = true;
            for (int c = 0; c < 3; ++c)
                if (common::DecText2x13(e.values[c]) != common::DecText2x13(found->values[c]))
                    asShown = false;
            // Tested before the delete rule on purpose: a stored 0.004 is shown as 0.00, and an
            // entry of zeros that merely repeats what is shown must not delete the row.
            if (asShown)
                action = RowWrite::None;
            else if (!e.anyPositive())
                action = RowWrite::Delete;
            else
                action = RowWrite::Update;
        } else if (e.anyPositive()) {
            action = RowWrite::Insert;
        }
        // Every entry gets a place in the plan, even with no action, so whoever carries it out has
        // to skip None.
        plan.push_back({action, e});
    }
    return plan;
}

// The unit matters only when the list is limited to sub-centres with rates.
common::LookupRequest SubcentreLookup(const QString& company, const QString& unit,
                                      bool onlyWithRates) {
    QString sql = QStringLiteral(
        "SELECT SUBCENTRO AS Codigo, DESC_SUBCENTRO AS Nome FROM GRLASBCT WHERE EMPRESA = ? ");
    QVariantList params{padTo(company, 2)};
    if (onlyWithRates) {
        // EXISTS rather than a join lists a sub-centre once, however many periods and components
        // it has.
        sql += QStringLiteral(
            " AND EXISTS (SELECT 1 FROM ORCATAXA WHERE ORCATAXA.ATAXA_EMPRESA = GRLASBCT.EMPRESA "
            "AND ORCATAXA.ATAXA_UNIDADE = ? AND ORCATAXA.ATAXA_SUBCENTRO = GRLASBCT.SUBCENTRO)");
        params << padTo(unit, 8);
    }
    sql += QStringLiteral(" ORDER BY 1");
    return {QStringLiteral("Selecione um Subcentro"), sql, params};
}

}  // namespace budget_tables
