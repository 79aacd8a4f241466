/*
 * Reads and writes the rows of ORCAORCA, one per component of a budget, and clears the budget
 * dates held in ORCAORES. Reads, updates and deletes of ORCAORCA share one key condition, filled
 * by keyValues; a component is added to it where a single row is meant. Rows read become BudgetRow
 * values that remember which figures were NULL, and NoValueOf turns the first figure that cannot
 * be used into a text.
 */
#include "budget_tables/budget_table.h"

#include <QDate>

#include "common/services/read_checks.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// The four marks are filled in the order of keyValues. Text appended to this continues the WHERE,
// and its values have to follow these four.
const QString kBudgetKeyCondition = QStringLiteral(
    " WHERE AORCA_TIPO = ? AND AORCA_COD_ITEM = ? AND AORCA_REV_ITEM = ? AND AORCA_DATA = ? ");

QVariantList keyValues(const BudgetKey& key) {
    const BudgetKey k = key.padded();
    return {k.type, k.item, k.revision, k.date};
}

QVariantList fullKeyValues(const BudgetKey& key, const QString& component) {
    return keyValues(key) << padTo(component, ComponentWidth);
}

}  // namespace

// Only the item and revision are padded to their widths; type and date go into the statements as
// given, so the caller has to supply them in their stored form.
BudgetKey BudgetKey::padded() const {
    return {type, padTo(item, ItemWidth), padTo(revision, RevisionWidth), date};
}

// An empty component reads the whole budget, any other just its row. The image is optional: a null
// pointer skips it.
std::vector<BudgetRow> BudgetTable::readBudget(const BudgetKey& key, const QString& component,
                                               QString* image) const {
    QString sql = QStringLiteral("SELECT * FROM ORCAORCA") + kBudgetKeyCondition;
    QVariantList params = keyValues(key);
    if (!component.isEmpty()) {
        sql += QStringLiteral(" AND AORCA_COMPONENTE = ? ");
        params << padTo(component, ComponentWidth);
    }
    // The numbers are column positions of SELECT *, so the order of the rows depends on the order
    // of the table's columns.
    sql += QStringLiteral(" ORDER BY 1,2,3,4,5");
    // Every column, as the image reads them: the image is of the rows read (in any order).
    const common::ImagedRows read = common::ReadImagedRows(db_, sql, params);
    if (image) *image = read.image;
    return rowsOf(read.rows);
}

QString BudgetTable::image(const BudgetKey& key) const {
    return common::ReadRecordImage(
        db_, QStringLiteral("SELECT * FROM ORCAORCA") + kBudgetKeyCondition, keyValues(key));
}

QString BudgetValueText(double value) {
    // The regional form ("," decimal mark, no thousands separators) DecText reads.
    return common::DecText5x19(common::PlainNumberText(value, 5));
}

void BudgetTable::insertRow(const BudgetKey& key, const QString& component, const QString& today,
                            double quantity, const CurrencyValues& values) {
    // Ten values for ten marks: the five of the key, the date, the quantity and three unit values.
    // The date stands before the quantity here, the reverse of updateRow.
    QVariantList params = fullKeyValues(key, component);
    params << today << common::DecText3x14(quantity) << BudgetValueText(values[0])
           << BudgetValueText(values[1]) << BudgetValueText(values[2]);
    db_.execute(QStringLiteral("INSERT INTO ORCAORCA ( AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, "
                               "AORCA_DATA, AORCA_COMPONENTE, AORCA_DT_ULT_ATUAL, "
                               "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, "
                               "AORCA_VALOR_UNI_03) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                params);
}

int BudgetTable::updateRow(const BudgetKey& key, const QString& component, const QString& today,
                           double quantity, const CurrencyValues& values) {
    // The new values come before the key, because the marks of SET stand before those of WHERE.
    QVariantList params{common::DecText3x14(quantity), today, BudgetValueText(values[0]),
                        BudgetValueText(values[1]), BudgetValueText(values[2])};
    params << fullKeyValues(key, component);
    return db_.execute(QStringLiteral("UPDATE ORCAORCA SET AORCA_QTD_ORCADA = ?, "
                                      "AORCA_DT_ULT_ATUAL = ?, AORCA_VALOR_UNI_01 = ?, "
                                      "AORCA_VALOR_UNI_02 = ?, AORCA_VALOR_UNI_03 = ?") +
                           kBudgetKeyCondition + QStringLiteral(" AND AORCA_COMPONENTE = ? "),
                       params);
}

// Leaves the three unit values as stored, but renews the date of the last update along with the
// quantity.
int BudgetTable::updateQuantity(const BudgetKey& key, const QString& component,
                                const QString& today, double quantity) {
    QVariantList params{common::DecText3x14(quantity), today};
    params << fullKeyValues(key, component);
    return db_.execute(
        QStringLiteral("UPDATE ORCAORCA SET AORCA_QTD_ORCADA = ?, AORCA_DT_ULT_ATUAL = ?") +
            kBudgetKeyCondition + QStringLiteral(" AND AORCA_COMPONENTE = ? "),
        params);
}

int BudgetTable::deleteRow(const BudgetKey& key, const QString& component) {
    return db_.execute(QStringLiteral("DELETE FROM ORCAORCA") + kBudgetKeyCondition +
                           QStringLiteral(" AND AORCA_COMPONENTE = ? "),
                       fullKeyValues(key, component));
}

// Without a component condition, the key takes in all rows of the budget.
int BudgetTable::deleteBudget(const BudgetKey& key) {
    return db_.execute(QStringLiteral("DELETE FROM ORCAORCA") + kBudgetKeyCondition,
                       keyValues(key));
}

// The result rows stay; only their reference to this budget's date becomes eight zeros. The
// budget's item and revision are matched with the component columns of ORCAORES.
int BudgetTable::resetResults(const BudgetKey& key, const QString& company, const QString& unit) {
    const BudgetKey k = key.padded();
    return db_.execute(
        QStringLiteral("UPDATE ORCAORES SET AORES_DATA = '00000000' "
                       " WHERE AORES_EMPRESA = ? AND AORES_UNIDADE = ? AND AORES_TIPO = ? "
                       "   AND AORES_COD_COMP = ? AND AORES_REV_COMP = ? AND AORES_DATA = ? "),
        {padTo(company, 2), padTo(unit, 8), k.type, k.item, k.revision, k.date});
}

int BudgetTable::resetResultsUpTo(const QString& cutOff, const QString& company,
                                  const QString& unit) {
    // "Before the day after" the cut-off: a date on the cut-off day itself is in. A
    // reference cleared before is not cleared again, so that the count is of those
    // this run cleared.
    const QDate day = QDate::fromString(cutOff, QStringLiteral("yyyyMMdd"));
    // A cut-off of 20231231 gives 20240101, so dates up to 20231231 pass the "less than" test;
    // yyyyMMdd texts compare in date order. A cut-off that is no valid date is used unchanged and
    // is then itself left out.
    const QString dayAfter =
        day.isValid() ? day.addDays(1).toString(QStringLiteral("yyyyMMdd")) : cutOff;
    return db_.execute(QStringLiteral("UPDATE ORCAORES SET AORES_DATA = '00000000' "
                                      " WHERE AORES_EMPRESA = ? AND AORES_UNIDADE = ? "
                                      "   AND AORES_DATA < ? AND AORES_DATA <> '00000000' "),
                       {padTo(company, 2), padTo(unit, 8), dayAfter});
}

std::vector<BudgetRow> BudgetTable::rowsOf(const platform::RowSet& rows) {
    std::vector<BudgetRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        BudgetRow r;
        r.key.type = rows.text(i, QStringLiteral("AORCA_TIPO"));
        r.key.item = rows.text(i, QStringLiteral("AORCA_COD_ITEM"));
        r.key.revision = rows.text(i, QStringLiteral("AORCA_REV_ITEM"));
        r.key.date = rows.text(i, QStringLiteral("AORCA_DATA"));
        r.component = rows.text(i, QStringLiteral("AORCA_COMPONENTE"));
        r.lastUpdate = rows.text(i, QStringLiteral("AORCA_DT_ULT_ATUAL"));
        const QVariant quantity = rows.value(i, QStringLiteral("AORCA_QTD_ORCADA"));
        r.quantity = common::NumberOf(quantity);
        // Kept apart from the number, so that a NULL can still be told from a stored zero.
        r.quantityNull = quantity.isNull();
        for (int n = 0; n < 3; ++n) {
            const QVariant value = rows.value(i, QStringLiteral("AORCA_VALOR_UNI_0%1").arg(n + 1));
            r.values[n] = common::NumberOf(value);
            // Bit n stands for value n: only the second NULL gives 2, the first and third give 1 +
            // 4 = 5.
            if (value.isNull()) r.nullValues |= 1 << n;
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Checks the quantity first and then the three unit values, and returns the text for the first
// that fails; no value means that all four figures can be used.
std::optional<QString> NoValueOf(const BudgetRow& row) {
    const auto where = [&] { return common::ItemComponentWhere(row.key.item, row.component); };
    if (auto text = common::NoFigure(row.quantityNull, row.quantity,
                                     QStringLiteral("ORCAORCA.AORCA_QTD_ORCADA"), where))
        return text;
    // n runs from 0 to 2 while the columns end in 01 to 03. With nullValues 5, the loop stops at n
    // = 0 and names column 01; column 03 is not reported.
    for (int n = 0; n < 3; ++n)
        if (auto text = common::NoFigure(
                row.nullValues & (1 << n), row.values[n],
                [n] { return QStringLiteral("ORCAORCA.AORCA_VALOR_UNI_0%1").arg(n + 1); }, where))
            return text;
    return std::nullopt;
}

QString TodayText() { return common::ServerNow().date().toString(QStringLiteral("yyyyMMdd")); }

QString FieldDate(const QString& yyyymmdd) {
    // Reorders the digits without separators: 20240315 gives 15, 03 and 2024, so 15032024. An
    // empty text stays empty.
    return yyyymmdd.mid(6, 2) + yyyymmdd.mid(4, 2) + yyyymmdd.left(4);
}

}  // namespace budget_tables
