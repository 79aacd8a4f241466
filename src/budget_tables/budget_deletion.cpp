/*
 * Turns a filter into a list of budgets and deletes such a list one budget at a time, with the
 * grid, printout and message texts that go with both. CheckDeletionRanges comes first, because the
 * query takes the ranges as the check rewrites them. The rows the query returns feed both the
 * result table and DeleteListedBudgets, which rebuilds each key from its row. The run gathers its
 * counts and issues in a DeletionRun, and the summary message is made from that alone. No state is
 * held between calls.
 */
#include "budget_tables/budget_deletion.h"

#include "budget_tables/application_budget_store.h"
#include "budget_tables/budget_records.h"
#include "budget_tables/item_budget_store.h"
#include "budget_tables/write_results.h"
#include "common/services/errors.h"
#include "common/services/item_families.h"
#include "common/services/lookup_statements.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"
#include "platform/grid.h"

namespace budget_tables {

using common::padTo;

namespace {

// A masked date's digits DDMMYYYY as "00/00/0000"; empty when blank.
QString headingDate(const QString& digits) {
    // The digits are cut by position without a look at their value: 05032024 gives 05/03/2024.
    const QString d = digits.trimmed();
    if (d.isEmpty()) return {};
    return d.left(2) + u'/' + d.mid(2, 2) + u'/' + d.mid(4);
}

}  // namespace

// Works on a copy of the filter, so the caller gets the rewritten ranges whether or not the check
// passes. Families are compared before items and only the first failure is reported. The type and
// the dates pass through untouched.
DeletionRangeCheck CheckDeletionRanges(const DeletionFilter& filter) {
    DeletionRangeCheck c;
    c.filter = filter;
    c.filter.familyFrom = common::KeyText(filter.familyFrom, FamilyWidth);
    c.filter.familyTo = common::KeyText(filter.familyTo, FamilyWidth);
    c.filter.itemFrom = common::KeyText(filter.itemFrom, ItemWidth);
    c.filter.itemTo = common::KeyText(filter.itemTo, ItemWidth);
    // The bounds are compared as text, not as numbers, after both were brought to the same form.
    // Equal bounds pass and select a single code.
    if (c.filter.familyFrom > c.filter.familyTo) {
        c.failure = DeletionRangeCheck::Failure::Families;
        c.message = DeletionFamilyRangeMessage;
    } else if (c.filter.itemFrom > c.filter.itemTo) {
        c.failure = DeletionRangeCheck::Failure::Items;
        c.message = DeletionItemRangeMessage;
    }
    return c;
}

std::vector<DeletionRow> QueryBudgetsForDeletion(platform::Database& db,
                                                 const DeletionFilter& filter) {
    // One line per budget: its components are grouped, whatever their number.
    const common::ItemFamilySql& family = common::ItemFamily(filter.salesFamilies);
    // The placeholders are positional, so params must follow the order of the text: type, the two
    // item bounds, then the two family bounds, whose placeholders come with the SQL of the chosen
    // family kind. Conditions added later must append their value at the same time.
    QString sql = QStringLiteral(
                      "SELECT %1 AS FAMILIA, ORCAORCA.AORCA_COD_ITEM AS CODITEM, "
                      "ORCAORCA.AORCA_REV_ITEM AS REVITEM, ORCAORCA.AORCA_TIPO AS TIPOORC, "
                      "ORCAORCA.AORCA_DATA AS DATAORC, ENGAITCD.AITCD_DESCRICAO AS DESCITEM, "
                      "MAX(ORCAORCA.AORCA_DT_ULT_ATUAL) AS DATAATUAL, %2 AS DESCFAMILIA "
                      "FROM ORCAORCA, ENGAITCD, %3 WHERE ORCAORCA.AORCA_TIPO = ? "
                      "AND ORCAORCA.AORCA_COD_ITEM >= ? AND ORCAORCA.AORCA_COD_ITEM <= ? ")
                      .arg(family.code, family.description, family.tables) +
                  family.itemIs(QStringLiteral("ORCAORCA.AORCA_COD_ITEM")) + family.join;
    QVariantList params{filter.type, padTo(filter.itemFrom, ItemWidth),
                        padTo(filter.itemTo, ItemWidth), padTo(filter.familyFrom, FamilyWidth),
                        padTo(filter.familyTo, FamilyWidth)};
    // A blank bound adds neither condition nor parameter. Dates are YYYYMMDD text, so comparing
    // them as text also compares them in time.
    if (!filter.dateFrom.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ORCAORCA.AORCA_DATA >= ? ");
        params << filter.dateFrom;
    }
    if (!filter.dateTo.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ORCAORCA.AORCA_DATA <= ? ");
        params << filter.dateTo;
    }
    // Column 7 is the MAX over the components and therefore cannot be grouped; the descriptions in
    // 6 and 8 are selected as they are and have to be. Adding or moving a selected column means
    // renumbering both lists.
    sql += QStringLiteral(" GROUP BY 1, 2, 3, 4, 5, 6, 8 ORDER BY 1, 2, 3, 4, 5");
    const platform::RowSet rows = db.read(sql, params);
    std::vector<DeletionRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        out.push_back(
            {rows.text(i, QStringLiteral("FAMILIA")), rows.text(i, QStringLiteral("CODITEM")),
             rows.text(i, QStringLiteral("REVITEM")), rows.text(i, QStringLiteral("TIPOORC")),
             rows.text(i, QStringLiteral("DATAORC")), rows.text(i, QStringLiteral("DESCITEM")),
             rows.text(i, QStringLiteral("DATAATUAL")),
             rows.text(i, QStringLiteral("DESCFAMILIA"))});
    }
    return out;
}

QString CountText(int count) {
    QString digits = QString::number(std::abs(count));
    // Points go in from the right, so the positions still to come do not shift: 1234567 becomes
    // 1234.567 at 4, then 1.234.567 at 1. Stopping at 0 keeps 123 from getting a leading point.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u'.');
    return count < 0 ? u'-' + digits : digits;
}

QString BudgetsAndRowsText(int budgets, int rows, const QString& doneToOne,
                           const QString& doneToMany) {
    return CountText(budgets) +
           common::CountedAs(budgets, QStringLiteral(" orçamento ("),
                             QStringLiteral(" orçamentos (")) +
           CountText(rows) +
           common::CountedAs(rows, QStringLiteral(" registro) "), QStringLiteral(" registros) ")) +
           common::CountedAs(budgets, doneToOne, doneToMany);
}

QString DeletionQueryQuestion(int count) {
    return QStringLiteral("A consulta retornou ") + CountText(count) +
           common::CountedAs(count, QStringLiteral(" registro."), QStringLiteral(" registros.")) +
           QStringLiteral("\n\rDeseja consultar os registros?");
}

namespace {

// The column order is a contract: rows are appended by position, the count table writes to column
// 4 and the printout picks columns by index. Both result tables start here so that their layouts
// agree.
common::ResultTable deletionTable() {
    namespace align = platform::align;
    // Ten characters plus two, times 100, gives 1200 for both date columns.
    const int dateWidth = (QStringLiteral("99/99/9999").size() + 2) * 100;
    common::ResultTable t({{QStringLiteral("Família"), align::LeftCenter},
                           {QStringLiteral("Produto"), align::LeftCenter},
                           {QStringLiteral("Rv"), align::LeftCenter},
                           {QStringLiteral("Data"), align::CenterCenter, dateWidth},
                           {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true},
                           {QStringLiteral("Ult. Atual."), align::CenterCenter, dateWidth},
                           {QString(), align::LeftCenter, common::HiddenWidth},
                           {QString(), align::LeftCenter, common::HiddenWidth}},
                          common::ResultKind::Inquiry);
    t.setDescriptionShrinks(true);
    return t;
}

}  // namespace

common::ResultTable DeletionResultTable(const std::vector<DeletionRow>& rows, int capacity) {
    common::ResultTable t = deletionTable();
    t.setCapacity(capacity);
    for (const DeletionRow& r : rows) {
        // The first row that append refuses ends the filling, so the grid holds the leading part
        // of the list. The caller's vector is not shortened by this. The last two cells repeat the
        // dates as stored, next to their shown form.
        if (!t.append(QStringList{r.family.trimmed(), r.item.trimmed(), r.revision.trimmed(),
                                  ShownDate(r.date), r.description.trimmed(),
                                  ShownDate(r.lastUpdate), r.date, r.lastUpdate}))
            break;
    }
    return t;
}

common::ResultTable DeletionCountTable(int count) {
    common::ResultTable t = deletionTable();
    // One empty cell for each column, so the row is complete although only the description column
    // is filled: a count of 1234 shows "1.234 registros a excluir.".
    QStringList cells(t.cols());
    cells[4] = CountText(count) + common::CountedAs(count, QStringLiteral(" registro a excluir."),
                                                    QStringLiteral(" registros a excluir."));
    t.append(cells);
    return t;
}

common::GridReport DeletionReport(const DeletionReportParams& p) {
    using common::PrintAlign;
    common::GridReport report = common::GridReportOf(
        DeletionMenuCaption, QStringLiteral("EXCLUSÃO DE REGISTROS DE ORÇAMENTO DE ") +
                                 headingDate(p.dateFromDigits) + QStringLiteral(" ATÉ ") +
                                 headingDate(p.dateToDigits) +
                                 (p.salesFamilies ? QStringLiteral(" POR FAMÍLIA DE VENDAS")
                                                  : QStringLiteral(" POR FAMÍLIA DE MATERIAIS")));
    // Each entry starts with the grid column and the character where it is printed. The
    // description (4) stands before the date (3) here, so the printed order differs from the
    // grid's.
    report.columns = {{0, 1, 0, PrintAlign::Left, QStringLiteral("FAMÍLIA")},
                      {1, 12, 0, PrintAlign::Left, QStringLiteral("PRODUTO")},
                      {2, 29, 0, PrintAlign::Left, QString()},
                      {4, 32, 0, PrintAlign::Left, QString()},
                      {3, 88, 0, PrintAlign::Left, QStringLiteral("DATA")},
                      {5, 99, 0, PrintAlign::Left, QStringLiteral("ULT.ATUAL.")}};
    // The captions line is computed from report.columns, which must be filled before this point;
    // moving a column there moves its caption as well.
    report.headingLines = {
        {},
        {{1, QStringLiteral("TIPO DE ORÇAMENTO: ") + p.typeCaption},
         {45, QStringLiteral("FAMÍLIA DE: ") + p.familyFrom + QStringLiteral(" ATÉ ") + p.familyTo},
         {84, QStringLiteral("PRODUTO DE: ") + p.itemFrom + QStringLiteral(" ATÉ ") + p.itemTo}},
        {},
        {{1, common::CaptionsLine(report.columns)}}};
    report.headingLineCount = 9;
    report.pageReserve = 1;
    return report;
}

common::LookupRequest DeletionFamilyLookup(bool salesFamilies) {
    common::LookupRequest families = common::FamilyLookup(salesFamilies, true);
    families.caption += QStringLiteral(" em Orçamento");
    return families;
}

int DeletionRun::skipped() const {
    int n = 0;
    // Refusals by the database are not counted: they were handed to the caller's callback when
    // they happened, while a skipped budget is first named in the closing message.
    for (const DeletionIssue& i : issues)
        if (i.kind == DeletionIssue::Kind::ItemInUse) ++n;
    return n;
}

// Lock and transaction live inside the loop body, one pair for each budget, so a failure cannot
// undo budgets committed earlier. The lock is declared outside the try block and thus outlives the
// transaction: the rollback comes before the unlock.
DeletionRun DeleteListedBudgets(platform::Database& db, const std::vector<DeletionRow>& rows,
                                const QString& company, const QString& unit,
                                const DeletionLockWait& wait,
                                const std::function<void(const DeletionIssue&)>& told) {
    DeletionRun run;
    BudgetTable table(db);
    for (const DeletionRow& row : rows) {
        // This one padded key serves the lock, the deletion, the reset and the issue list, which
        // is why the summary trims its parts again.
        const BudgetKey key = row.key().padded();
        // The lock is on the item, not on the budget, so three listed budgets of one item take and
        // release the same lock three times.
        RecordLock lock(db, ItemLockTable, key.item, ItemBudgetProgramId);
        try {
            // With the default 10 attempts and 300 ms pauses a busy item holds the run up for
            // about three seconds, and again for each further budget of that item.
            if (!lock.takeWithin(wait.attempts, wait.pauseMs)) {
                run.issues.push_back({DeletionIssue::Kind::ItemInUse, key, ItemInUseMessage});
                continue;
            }
            platform::Transaction tx(db);
            const int deleted = table.deleteBudget(key);
            // References to a budget that is gone are cleared, whoever deleted it.
            table.resetResults(key, company, unit);
            tx.commit();
            // Counted after the commit, so a rolled back budget adds nothing. A budget with three
            // rows adds 1 here and 3 below; one already gone gives 0 rows and is not counted,
            // though its references were still reset.
            if (deleted > 0) ++run.deleted;
            run.deletedRows += deleted;
        } catch (const platform::Failure& e) {
            // The transaction has left its scope by now, while the item lock is still held until
            // the end of this pass. Only the refusals listed here let the run go on.
            switch (e.number()) {
                case platform::dberr::RecordLocked:
                    run.issues.push_back({DeletionIssue::Kind::RecordLocked, key,
                                          common::RecordLockedMessage + QStringLiteral(".")});
                    break;
                case platform::dberr::RelatedRecordsExist:
                case platform::dberr::RelatedRecordsExistDelete:
                    run.issues.push_back(
                        {DeletionIssue::Kind::RelatedRecords, key, common::RelatedRowsMessage});
                    break;
                default:
                    throw;
            }
            // Each case that gets here has just added its issue and the default case has thrown,
            // so back() is the current refusal.
            if (told) told(run.issues.back());
        }
    }
    return run;
}

QString DeletionSummaryMessage(const DeletionRun& run) {
    QString text = BudgetsAndRowsText(run.deleted, run.deletedRows, QStringLiteral("excluído."),
                                      QStringLiteral("excluídos."));
    // Without skipped budgets the message is the count line alone, even if the database refused
    // some.
    if (run.skipped() == 0) return text;
    text +=
        QStringLiteral("\n\r") + CountText(run.skipped()) +
        common::CountedAs(run.skipped(), QStringLiteral(" orçamento não excluído, item em uso:"),
                          QStringLiteral(" orçamentos não excluídos, item em uso:"));
    // Gives each skipped budget a line of its own, in the order of the run.
    for (const DeletionIssue& i : run.issues) {
        if (i.kind != DeletionIssue::Kind::ItemInUse) continue;
        text += QStringLiteral("\n\r") + i.key.item.trimmed() + QStringLiteral(" Rv ") +
                i.key.revision.trimmed() + QStringLiteral(" ") + BudgetTypeCaption(i.key.type) +
                QStringLiteral(" ") + ShownDate(i.key.date);
    }
    return text;
}

}  // namespace budget_tables
