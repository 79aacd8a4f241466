/*
 * Copies the PercFamPV rows of one sales family to the families of a code range. The order is
 * fixed: find the families, lock them, read and check the source rows, and only then insert, one
 * transaction per source row. The refusals that stop the copy as a whole therefore come before the
 * first write, while a locked record met later stops it part way. The counts gathered on the way
 * make up the closing message.
 */
#include "budget_tables/price_percent_copy.h"

#include "budget_tables/budget_records.h"
#include "budget_tables/budget_table.h"
#include "budget_tables/price_percent_store.h"
#include "budget_tables/write_results.h"
#include "common/services/errors.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

QString CheckPriceCopyRange(const QString& familyFrom, const QString& familyTo, QString* cleanFrom,
                            QString* cleanTo) {
    const QString from = common::KeyText(familyFrom, FamilyWidth);
    const QString to = common::KeyText(familyTo, FamilyWidth);
    // Compares the filled codes as text, by character code and not by number. Equal codes pass and
    // give a range of one family. The outputs are set only after this test, so a refusal leaves
    // the caller's strings as they were.
    if (from > to) return ItemRangeMessage;
    if (cleanFrom) *cleanFrom = from;
    if (cleanTo) *cleanTo = to;
    return {};
}

QString PriceCopySummaryMessage(const PriceCopyResult& r) {
    QString text =
        QStringLiteral("Percentuais copiados: %1. Percentuais mantidos por já existirem: %2.")
            .arg(r.copied)
            .arg(r.kept);
    if (r.leftByLock > 0)
        text += QStringLiteral(" Percentuais não copiados por registro bloqueado: %1.")
                    .arg(r.leftByLock);
    return text;
}

PriceCopyResult CopyPricePercentages(platform::Database& db, const QString& company,
                                     const QString& unit, const QString& user,
                                     const PriceCopyRequest& request) {
    const QString emp = padTo(company, 2);
    const QString uni = padTo(unit, 8);
    // The codes are cleaned here again because the request may carry them as typed. Their order is
    // not tested: a reversed range selects no family and ends as NoFamilies.
    const QString from = common::KeyText(request.familyFrom, FamilyWidth);
    const QString to = common::KeyText(request.familyTo, FamilyWidth);

    const platform::RowSet families =
        db.read(QStringLiteral("SELECT AFAVE_CODIGO FROM GRLAFAVE "
                               " WHERE AFAVE_CODIGO >= ? AND AFAVE_CODIGO <= ? ORDER BY 1"),
                {from, to});
    if (families.isEmpty())
        return NothingDone<PriceCopyResult>(PriceCopyOutcome::NoFamilies,
                                            PriceCopyNoFamiliesMessage);

    // The locks belong to this local object, so it has to stay in scope until the last insert;
    // leaving the function by a return or an exception gives them back.
    RangeLocks locks(db, FamilyLockTable, PricePercentCopyProgramId);
    if (!locks.takeAll(families))
        return NothingDone<PriceCopyResult>(PriceCopyOutcome::InUse, FamilyInUseMessage);

    const platform::RowSet source = db.read(
        QStringLiteral("SELECT TABELA_PRECO, LINHA, MOEDA, PERCPRECO, VALADICIONAL FROM PercFamPV "
                       " WHERE EMPRESA = ? AND UNIDADE = ? AND FAMILIA = ? "
                       " ORDER BY LINHA, TABELA_PRECO"),
        {emp, uni, padTo(request.sourceFamily, FamilyWidth)});
    if (source.isEmpty())
        return NothingDone<PriceCopyResult>(PriceCopyOutcome::NoSource, CopyNoSourceMessage);

    // A percentage or added value that is no value is copied nowhere: nothing is written.
    for (int i = 0; i < source.rowCount(); ++i) {
        const auto where = [&] {
            return common::PriceLineWhere(source.text(i, QStringLiteral("LINHA")),
                                          request.sourceFamily,
                                          source.text(i, QStringLiteral("TABELA_PRECO")));
        };
        // The figures returned are dropped, as the call matters for its failure on a bad value.
        // The loop covers the whole source before the first insert, since rows commit one by one
        // and a bad figure met halfway would leave the earlier ones copied.
        common::FigureOf(source.value(i, QStringLiteral("PERCPRECO")),
                         QStringLiteral("PercFamPV.PERCPRECO"), where);
        common::FigureOf(source.value(i, QStringLiteral("VALADICIONAL")),
                         QStringLiteral("PercFamPV.VALADICIONAL"), where);
    }
    PriceCopyResult r;
    // Taken once, so that all copied rows carry the same date even when the copy runs past
    // midnight.
    const QString today = TodayText();
    const QString matricula = padTo(user, 15);
    // The number of targets of one source row. A source family inside the range counts too; it
    // already has the row, so it adds to kept.
    const int perRow = families.rowCount();
    for (int i = 0; i < source.rowCount(); ++i) {
        const QVariant percent = source.value(i, QStringLiteral("PERCPRECO"));
        const QVariant added = source.value(i, QStringLiteral("VALADICIONAL"));
        const QString table = source.text(i, QStringLiteral("TABELA_PRECO"));
        const QString line = source.text(i, QStringLiteral("LINHA"));
        try {
            // One statement serves all families for this source row. Price table and line are
            // bound twice, as values to insert and in the NOT EXISTS test, and the list must
            // follow the order of the ? marks.
            platform::Transaction tx(db);
            // By position, in the table's column order, into every family of the range
            // without the price table and line.
            const int inserted = db.execute(
                QStringLiteral(
                    "INSERT INTO PercFamPV SELECT CAST(? AS VARCHAR(2)), CAST(? AS VARCHAR(8)), "
                    "GRLAFAVE.AFAVE_CODIGO, CAST(? AS VARCHAR(5)), CAST(? AS VARCHAR(2)), "
                    "CAST(? AS VARCHAR(5)), CAST(? AS NUMERIC(13,2)), CAST(? AS NUMERIC(13,2)), "
                    "CAST(? AS VARCHAR(8)), CAST(? AS VARCHAR(15)) FROM GRLAFAVE "
                    " WHERE GRLAFAVE.AFAVE_CODIGO >= ? AND GRLAFAVE.AFAVE_CODIGO <= ? "
                    "   AND NOT EXISTS (SELECT 1 FROM PercFamPV "
                    "        WHERE PercFamPV.EMPRESA = ? AND PercFamPV.UNIDADE = ? "
                    "          AND PercFamPV.FAMILIA = GRLAFAVE.AFAVE_CODIGO "
                    "          AND PercFamPV.TABELA_PRECO = ? AND PercFamPV.LINHA = ?)"),
                {emp, uni, table, line, source.text(i, QStringLiteral("MOEDA")),
                 common::DecText2x13(common::NumberOf(percent)),
                 common::DecText2x13(common::NumberOf(added)), today, matricula, from, to, emp, uni,
                 table, line});
            tx.commit();
            // Counted only after the commit. With 5 families of which 2 have the line already,
            // inserted is 3 and kept grows by 2.
            r.copied += inserted;
            r.kept += perRow - inserted;
        } catch (const std::exception& e) {
            if (!IsRecordLocked(e)) throw;
            r.outcome = PriceCopyOutcome::RecordLocked;
            // Counts the refused row and those after it for every family: with 4 source rows, 5
            // families and a refusal at i = 2, (4 - 2) * 5 = 10. Families that already had a line
            // are included, as they were not looked at.
            r.leftByLock = (source.rowCount() - i) * perRow;
            break;
        }
    }
    r.message = PriceCopySummaryMessage(r);
    // The counts still follow the lock message, because rows committed before the refusal stay in
    // the table.
    if (r.outcome == PriceCopyOutcome::RecordLocked)
        r.message = common::RecordLockedMessage + QStringLiteral("\n") + r.message;
    return r;
}

}  // namespace budget_tables
