/*
 * Checks, reads, browses and writes the budget quantities kept per application, item and revision
 * in ORCAORPR. Keys are padded to the stored widths first, because the statements compare and
 * split them by fixed width. Single-line reads pass through load(), which keeps the line found in
 * loaded_; a successful remove() of that same line clears it. Each write takes the application's
 * lock and hands its statements to LockedWrite as a callback, so expected refusals come back as a
 * WriteResult. The free functions at the end turn browse rows into a grid and build the pick
 * lists.
 */
#include "budget_tables/application_budget_store.h"

#include <map>

#include "budget_tables/budget_records.h"
#include "budget_tables/write_results.h"
#include "common/services/bounded_read.h"
#include "common/services/field_checks.h"
#include "common/services/item_records.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// Has to hold each column that rowOf reads by name, since alter() selects this list and passes the
// rows there.
const QString kApplicationColumns = QStringLiteral(
    "AORPR_EMPRESA, AORPR_UNIDADE, AORPR_APLICACAO, AORPR_COD_PRODUTO, AORPR_REV_PRODUTO, "
    "AORPR_DT_ULT_ATUAL, AORPR_QTD_ORCADA, AORPR_TIPO, AORPR_DT_ORCAMENTO");
// The five markers are bound in this order: company, unit, application, item, revision. In an
// UPDATE the SET values stand before them in the text, so they also go first in the parameter
// list.
const QString kApplicationKeyCondition = QStringLiteral(
    " WHERE AORPR_EMPRESA = ? AND AORPR_UNIDADE = ? AND AORPR_APLICACAO = ? "
    "   AND AORPR_COD_PRODUTO = ? AND AORPR_REV_PRODUTO = ? ");
// The record of one line, as shown and as read again by a write.
const QString kApplicationRecord =
    QStringLiteral("SELECT * FROM ORCAORPR") + kApplicationKeyCondition;

// The lock of one write on the application's lines.
class ApplicationLock : public RecordLock {
  public:
    // The lock covers the whole application, not one line: two writes on different items of the
    // same application exclude each other. The code is padded to 15 characters so that the same
    // application gives the same lock key however it was passed.
    ApplicationLock(platform::Database& db, const QString& application)
        : RecordLock(db, ApplicationLockTable, padTo(application, ApplicationWidth),
                     ApplicationBudgetProgramId) {}
};

// Turns the first row into a line, or gives nothing when no row came back. The key fields are
// filled before the quantity because the lambda that describes a bad quantity reads them from r.
std::optional<ApplicationBudgetRow> rowOf(const platform::RowSet& rows) {
    if (rows.isEmpty()) return std::nullopt;
    ApplicationBudgetRow r;
    r.key.application = rows.text(0, QStringLiteral("AORPR_APLICACAO"));
    r.key.item = rows.text(0, QStringLiteral("AORPR_COD_PRODUTO"));
    r.key.revision = rows.text(0, QStringLiteral("AORPR_REV_PRODUTO"));
    r.lastUpdate = rows.text(0, QStringLiteral("AORPR_DT_ULT_ATUAL"));
    // A quantity that is no value fails the showing, naming it.
    r.quantity = common::FigureOf(rows.value(0, QStringLiteral("AORPR_QTD_ORCADA")),
                                  QStringLiteral("ORCAORPR.AORPR_QTD_ORCADA"), [&] {
                                      return common::ApplicationLineWhere(
                                          r.key.item, r.key.revision, r.key.application);
                                  });
    r.type = rows.text(0, QStringLiteral("AORPR_TIPO"));
    r.budgetDate = rows.text(0, QStringLiteral("AORPR_DT_ORCAMENTO"));
    return r;
}

// Quantities as the table keeps them (3 decimals) compare equal when they are.
bool sameQuantity(double a, double b) { return common::DecText3x14(a) == common::DecText3x14(b); }

}  // namespace

// Expects a real date; checkApplication sends blank and "00000000" dates to the message without a
// date instead.
QString ApplicationClosedMessage(const QString& closingDate) {
    return QStringLiteral("Aplicação já encerrada, data de encerramento ") +
           ShownDate(closingDate) + QStringLiteral(". Verifique e corrija");
}

// The widths matter beyond the comparisons: neighbour() joins the three parts into one text and
// cuts it again at fixed positions, so a short part would shift those after it.
ApplicationBudgetKey ApplicationBudgetKey::padded() const {
    return {common::KeyText(application, ApplicationWidth), common::KeyText(item, ItemWidth),
            common::KeyText(revision, RevisionWidth)};
}

// Company and unit are padded once here, and the statements below bind them as they are.
ApplicationBudgetStore::ApplicationBudgetStore(platform::Database& db, QString company,
                                               QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

// The checks run from cheapest to most specific and stop at the first failure: blank, not
// permitted, closed. Party fields are filled only for an accepted application, so a closed one has
// a description but no party.
ApplicationCheck ApplicationBudgetStore::checkApplication(const QString& text) const {
    ApplicationCheck c;
    if (text.trimmed().isEmpty()) {
        // A blank entry is handed back as typed, without padding, and no database read is made for
        // it.
        c.code = text;
        c.verdict = ApplicationCheck::Verdict::Blank;
        c.message = ApplicationBlankMessage;
        return c;
    }
    c.code = common::KeyText(text, ApplicationWidth);
    // The extra condition adds the unit and the permission flag 'S' to the existence test, so an
    // unknown application and one barred from budgeting end in the same verdict.
    if (!common::ApplicationExists(c.code, {}, company_,
                                   QStringLiteral(" AND AAPDT_UNIDADE = ? "
                                                  " AND AAPDT_PERMITE_ORC = 'S' "),
                                   {}, {unit_})) {
        c.verdict = ApplicationCheck::Verdict::NotPermitted;
        c.message = ApplicationNotPermittedMessage;
        return c;
    }
    // Read before the closed test, because a closed application still shows its description.
    c.description = common::ApplicationDescription(c.code, QStringLiteral("N"));
    // The answer is a text with two meanings: the word FALSE for an open application, otherwise
    // the closing date. A blank date or "00000000" therefore still means closed, just without a
    // date to show.
    const QString closed = common::ApplicationClosedDate(c.code);
    if (closed != QLatin1String("FALSE")) {
        c.verdict = ApplicationCheck::Verdict::Closed;
        c.message = closed.trimmed().isEmpty() || closed == ApplicationLineNoDate
                        ? ApplicationClosedWithoutDateMessage
                        : ApplicationClosedMessage(closed);
        return c;
    }
    const QString party = common::ApplicationPartyText(c.code, QStringLiteral("N"));
    // The party text has fixed positions: index 0 is the type, 2 to 6 the code, and from 8 up to
    // 55 characters of name. Indexes 1 and 7 are skipped, so "X 12345 Name" gives "X", "12345" and
    // "Name".
    c.partyType = party.mid(0, 1);
    c.partyCode = party.mid(2, 5);
    c.partyName = party.mid(8, 55);
    c.verdict = ApplicationCheck::Verdict::Accepted;
    return c;
}

// Delegates to the item budgets' store for the same company and unit, so both follow one rule on
// which items may be budgeted.
std::optional<BudgetItem> ApplicationBudgetStore::findItem(const QString& item) const {
    return ItemBudgetStore(db_, company_, unit_).findItem(item);
}

bool ApplicationBudgetStore::revisionExists(const QString& item, const QString& revision) const {
    return common::RevisionExists(db_, item, common::KeyText(revision, RevisionWidth));
}

// loaded_ is replaced whether or not the line exists, so a failed search leaves no earlier line
// behind. The image is handed out before the row is converted, and both come from the same read.
std::optional<ApplicationBudgetRow> ApplicationBudgetStore::load(const ApplicationBudgetKey& key,
                                                                 QString* image) {
    const ApplicationBudgetKey k = key.padded();
    const common::ImagedRows read = common::ReadImagedRows(
        db_, kApplicationRecord, {company_, unit_, k.application, k.item, k.revision});
    if (image) *image = read.image;
    loaded_ = rowOf(read.rows);
    return loaded_;
}

std::optional<ApplicationBudgetRow> ApplicationBudgetStore::previous(
    const ApplicationBudgetKey& key, QString* image) {
    return neighbour(key, false, image);
}

std::optional<ApplicationBudgetRow> ApplicationBudgetStore::next(const ApplicationBudgetKey& key,
                                                                 QString* image) {
    return neighbour(key, true, image);
}

// Treats the key as one text of 15 + 16 + 2 = 33 characters and asks for the nearest one after or
// before it. The other text of 33 characters is where the search starts again past the end: blanks
// going forward, to reach the first line, and Z going backward, to reach the last.
std::optional<ApplicationBudgetRow> ApplicationBudgetStore::neighbour(
    const ApplicationBudgetKey& key, bool forward, QString* image) {
    const ApplicationBudgetKey k = key.padded();
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("ORCAORPR"),
        {QStringLiteral("AORPR_APLICACAO"), QStringLiteral("AORPR_COD_PRODUTO"),
         QStringLiteral("AORPR_REV_PRODUTO")},
        QStringLiteral("AORPR_EMPRESA = ? AND AORPR_UNIDADE = ?"), {company_, unit_},
        k.application + k.item + k.revision,
        QString(ApplicationWidth + ItemWidth + RevisionWidth, forward ? u' ' : u'Z'), forward);
    // Nothing found even after starting again from the other end: the loaded line is dropped, as
    // load() does for a missing key.
    if (found.isEmpty()) {
        loaded_.reset();
        return std::nullopt;
    }
    // Cuts the joined key at 15 and 31: application, then 16 characters of item, then the
    // revision. The line is read in a second statement, so one deleted in between comes back
    // empty.
    return load({found.left(ApplicationWidth), found.mid(ApplicationWidth, ItemWidth),
                 found.mid(ApplicationWidth + ItemWidth)},
                image);
}

std::vector<ApplicationBrowseRow> ApplicationBudgetStore::browse(const QString& application,
                                                                 bool all, int limit) const {
    // The inner join supplies the item's description, and it also leaves out a line whose item has
    // no record in ENGAITCD.
    QString sql = QStringLiteral(
        "SELECT ORCAORPR.AORPR_APLICACAO AS APLICACAO, ORCAORPR.AORPR_COD_PRODUTO AS CODITEM, "
        "ORCAORPR.AORPR_REV_PRODUTO AS REVITEM, ORCAORPR.AORPR_QTD_ORCADA AS QUANTIDADE, "
        "ENGAITCD.AITCD_DESCRICAO AS DESCITEM, ORCAORPR.AORPR_DT_ULT_ATUAL AS DATAATUAL "
        "FROM ORCAORPR, ENGAITCD "
        "WHERE ORCAORPR.AORPR_COD_PRODUTO = ENGAITCD.AITCD_COD_ITEM "
        "  AND ORCAORPR.AORPR_EMPRESA = ? AND ORCAORPR.AORPR_UNIDADE = ? ");
    // Values are added in the order of their markers; the application's marker is appended last,
    // so its value is too.
    QVariantList params{company_, unit_};
    if (!all) {
        sql += QStringLiteral(" AND ORCAORPR.AORPR_APLICACAO = ? ");
        params << common::KeyText(application, ApplicationWidth);
    }
    // The numbers refer to the select list, so its first three columns have to stay application,
    // item and revision.
    sql += QStringLiteral(" ORDER BY 1, 2, 3");
    const platform::RowSet rows = common::ReadBounded(db_, sql, params, limit);
    std::map<QString, bool> inactive;  // one status read per item
    std::vector<ApplicationBrowseRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        ApplicationBrowseRow r;
        r.application = rows.text(i, QStringLiteral("APLICACAO"));
        r.item = rows.text(i, QStringLiteral("CODITEM"));
        r.revision = rows.text(i, QStringLiteral("REVITEM"));
        r.quantity = common::FigureOf(
            rows.value(i, QStringLiteral("QUANTIDADE")),
            QStringLiteral("ORCAORPR.AORPR_QTD_ORCADA"),
            [&] { return common::ApplicationLineWhere(r.item, r.revision, r.application); });
        r.description = rows.text(i, QStringLiteral("DESCITEM")).trimmed();
        r.lastUpdate = rows.text(i, QStringLiteral("DATAATUAL"));
        // The map lives for one call only. An item listed under three revisions has its status
        // read at the first and reused for the other two.
        auto it = inactive.find(r.item);
        if (it == inactive.end())
            it =
                inactive
                    .emplace(r.item, common::ItemInactiveFlag(r.item) == common::ItemMark::Inactive)
                    .first;
        r.inactive = it->second;
        out.push_back(std::move(r));
    }
    return out;
}

// Uses the same statement and padded key as load(), so the two images describe the same record and
// can be compared. loaded_ is left alone.
QString ApplicationBudgetStore::image(const ApplicationBudgetKey& key) const {
    const ApplicationBudgetKey k = key.padded();
    return common::ReadRecordImage(db_, kApplicationRecord,
                                   {company_, unit_, k.application, k.item, k.revision});
}

// The quantity's limit message is worked out before LockedWrite is entered and passed as its first
// argument. The lock is declared outside the try block, so it outlives the catch below as well.
// loaded_ is not set here; a caller that wants the new line as the loaded one has to call load().
WriteResult ApplicationBudgetStore::include(const ApplicationBudgetKey& key, double quantity) {
    const ApplicationBudgetKey k = key.padded();
    ApplicationLock lock(db_, k.application);
    try {
        return LockedWrite(
            ItemBudgetStore::limitMessage(quantity, {}), lock, ApplicationInUseMessage, TodayText,
            [&](const QString& today) {
                // Read again under the lock: another workstation may have stored the key.
                if (!db_.read(QStringLiteral("SELECT AORPR_APLICACAO FROM ORCAORPR") +
                                  kApplicationKeyCondition,
                              {company_, unit_, k.application, k.item, k.revision})
                         .isEmpty())
                    return NotWritten(WriteOutcome::AlreadyExists, ApplicationBudgetExistsMessage);
                // The quantity goes in as three-decimal text, and the date is the one LockedWrite
                // hands to the callback.
                db_.execute(
                    QStringLiteral("INSERT INTO ORCAORPR ( AORPR_EMPRESA, AORPR_UNIDADE, "
                                   "AORPR_APLICACAO, AORPR_COD_PRODUTO, AORPR_REV_PRODUTO, "
                                   "AORPR_QTD_ORCADA, AORPR_DT_ULT_ATUAL, AORPR_TIPO, "
                                   "AORPR_DT_ORCAMENTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {company_, unit_, k.application, k.item, k.revision,
                     common::DecText3x14(quantity), today, ApplicationLineType,
                     ApplicationLineNoDate});
                WriteResult r;
                r.inserted = 1;
                return r;
            });
    } catch (const std::exception& e) {
        // A duplicate key raised by the insert itself gets the same answer as one found by the
        // read above, so the caller sees a single outcome for both. Other failures are passed on
        // unchanged.
        if (!IsDuplicateKey(e)) throw;
        return NotWritten(WriteOutcome::AlreadyExists, ApplicationBudgetExistsMessage);
    }
}

// Compares against the row read again inside the write, not against loaded_, which may be older
// than what another workstation has stored since.
WriteResult ApplicationBudgetStore::alter(const ApplicationBudgetKey& key, double quantity) {
    const ApplicationBudgetKey k = key.padded();
    ApplicationLock lock(db_, k.application);
    return LockedWrite(
        ItemBudgetStore::limitMessage(quantity, {}), lock, ApplicationInUseMessage, [&] {
            WriteResult r;
            const QVariantList keyValues{company_, unit_, k.application, k.item, k.revision};
            const auto stored =
                rowOf(db_.read(QStringLiteral("SELECT ") + kApplicationColumns +
                                   QStringLiteral(" FROM ORCAORPR") + kApplicationKeyCondition,
                               keyValues));
            // The line was deleted in the meantime; returning here keeps the UPDATE from running
            // against a missing key.
            if (!stored) return NotWritten(WriteOutcome::NothingLoaded);
            // Compared as three-decimal text, not as doubles: a stored 2.5 and a new 2.5001 count
            // as the same quantity, so the date stays, while 2.501 counts as a change.
            if (sameQuantity(stored->quantity, quantity)) {
                // The same quantity keeps its date of last update.
                r.updated = db_.execute(QStringLiteral("UPDATE ORCAORPR SET AORPR_QTD_ORCADA = ?") +
                                            kApplicationKeyCondition,
                                        QVariantList{common::DecText3x14(quantity)} + keyValues);
            } else {
                // Two SET values come before the five key values, matching the markers from left
                // to right.
                r.updated = db_.execute(
                    QStringLiteral("UPDATE ORCAORPR SET AORPR_QTD_ORCADA = ?, "
                                   "AORPR_DT_ULT_ATUAL = ?") +
                        kApplicationKeyCondition,
                    QVariantList{common::DecText3x14(quantity), TodayText()} + keyValues);
            }
            return r;
        });
}

// The empty first argument of LockedWrite stands where the other writes pass a limit message, as
// there is no quantity to check. loaded_ is cleared only after a successful write and only if it
// holds this very key; both sides are compared in padded form, since the loaded key is kept as
// stored.
WriteResult ApplicationBudgetStore::remove(const ApplicationBudgetKey& key) {
    const ApplicationBudgetKey k = key.padded();
    ApplicationLock lock(db_, k.application);
    const WriteResult r = LockedWrite({}, lock, ApplicationInUseMessage, [&] {
        WriteResult deleted;
        deleted.deleted =
            db_.execute(QStringLiteral("DELETE FROM ORCAORPR") + kApplicationKeyCondition,
                        {company_, unit_, k.application, k.item, k.revision});
        return deleted;
    });
    // Committed: the record shown is gone.
    if (r.ok() && loaded_ && loaded_->key == k) loaded_.reset();
    return r;
}

common::ResultTable ApplicationBrowseTable(const std::vector<ApplicationBrowseRow>& rows) {
    namespace align = platform::align;
    // The date column is as wide as a date; the hidden columns carry raw sort keys.
    const int dateWidth = (QStringLiteral("99/99/9999").size() + 2) * 100;
    // The order of these eight columns is a contract with the cells filled below. The date column
    // comes to (10 + 2) * 100 = 1200, from the ten characters of the pattern plus two.
    common::ResultTable t({{QStringLiteral("Aplicação"), align::LeftCenter},
                           {QStringLiteral("Código de Item"), align::LeftCenter},
                           {QStringLiteral("Rv"), align::LeftCenter},
                           {QStringLiteral("Quantidade"), align::RightCenter},
                           {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true},
                           {QStringLiteral("Ult. Atual."), align::CenterCenter, dateWidth},
                           {QString(), align::LeftCenter, common::HiddenWidth},
                           {QString(), align::LeftCenter, common::HiddenWidth}},
                          common::ResultKind::Browse);
    for (const ApplicationBrowseRow& r : rows) {
        common::ResultRow row;
        // A plain number with a point: the grid sorts it alike in any regional setting.
        const QString raw = common::PointNumberText(r.quantity, 3);
        // The last two cells feed the hidden columns: the quantity as plain text and the date as
        // YYYYMMDD, which sorts by time even when compared as text, unlike DD/MM/YYYY.
        row.cells = {r.application.trimmed(),
                     r.item.trimmed(),
                     r.revision,
                     common::QuantityText(r.quantity),
                     r.description,
                     ShownDate(r.lastUpdate),
                     raw,
                     r.lastUpdate};
        // An inactive item: its code and description in red.
        if (r.inactive) {
            // Positions 1 and 4 are the item code and the description, so these indexes have to
            // move with the columns.
            const QColor red(0xFF, 0, 0);
            row.style(1).foreColor = red;
            row.style(4).foreColor = red;
        }
        // A refused append ends the loop, and the rows taken so far are still returned.
        if (!t.append(std::move(row))) break;
    }
    return t;
}

// EXISTS lists an application once however many lines it has; a join would repeat it for each
// line. Company and unit are padded here because they come straight from the caller, not from a
// store.
common::LookupRequest ApplicationsWithBudgetLookup(const QString& company, const QString& unit) {
    return {QStringLiteral("Selecione uma Aplicação"),
            QStringLiteral("SELECT AAPLC_CODIGO AS Codigo, AAPLC_DESCRICAO AS Nome FROM GRLAAPLC "
                           " WHERE EXISTS (SELECT 1 FROM ORCAORPR "
                           "                WHERE AORPR_EMPRESA = ? AND AORPR_UNIDADE = ? "
                           "                  AND AORPR_APLICACAO = AAPLC_CODIGO) "
                           " ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

// The flag only chooses between all revisions of the item and those with an application budget;
// the statement itself is built by the shared revision lookup.
common::LookupRequest ApplicationRevisionLookup(const QString& item, bool onlyWithBudget,
                                                const QString& company, const QString& unit) {
    return common::RevisionLookup(item,
                                  onlyWithBudget ? common::RevisionsListed::WithApplicationBudget
                                                 : common::RevisionsListed::All,
                                  company, unit);
}

}  // namespace budget_tables
