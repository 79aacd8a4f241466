/*
 * Copies an item's structure from the engineering table ENGAESTE into the budget structure store,
 * one level or, when the request is integral, all the way down. Rows are read a level at a time,
 * and each goes through the same write rule, which inserts, updates, keeps or skips it in its own
 * transaction. Lines written before an interruption therefore stay committed. One result object
 * gathers the counts and the skipped lines along the way, and its message is put together last,
 * once the outcome is known.
 */
#include "budget_tables/structure_copy.h"

#include <QSet>
#include <optional>

#include "budget_tables/budget_records.h"
#include "budget_tables/structure_store.h"
#include "common/services/errors.h"
#include "common/services/read_checks.h"
#include "common/services/record_keys.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace budget_tables {

namespace {

// One ENGAESTE row of a level, as the engineering table holds it.
struct EngineeringLine {
    QString parent;
    QString parentRevision;
    QString sequence;  // "000" read as three blanks
    QString component;
    QString componentRevision;
    QString projectUnit;
    double quantity = 0.0;
    // Set while the row is read, so that the copy can report the line later without going back to
    // the source row.
    std::optional<QString> noValue;  // the text naming a quantity that is no value
};

std::vector<EngineeringLine> readLevel(platform::Database& db, const QString& item,
                                       const QString& revision) {
    const platform::RowSet rows = db.read(
        QStringLiteral("SELECT AESTE_COD_PRODUTO, AESTE_REV_PRODUTO, AESTE_COD_COMP, "
                       "AESTE_REV_COMP, AESTE_SEQUENCIA, AESTE_UM_PROJETO, AESTE_QNT_UTIL "
                       "FROM ENGAESTE WHERE AESTE_COD_PRODUTO = ? AND AESTE_REV_PRODUTO = ? "
                       " ORDER BY AESTE_SEQUENCIA, AESTE_COD_COMP, AESTE_REV_COMP"),
        {item, revision});
    // The order of the query is the order of writing, and so decides which lines are already
    // stored when a run is interrupted.
    std::vector<EngineeringLine> out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        EngineeringLine l;
        l.parent = rows.value(i, 0).toString();
        l.parentRevision = rows.value(i, 1).toString();
        l.component = rows.value(i, 2).toString();
        l.componentRevision = rows.value(i, 3).toString();
        l.sequence = rows.value(i, 4).toString();
        if (l.sequence == QLatin1String("000")) l.sequence = QString(SequenceWidth, u' ');
        l.projectUnit = rows.value(i, 5).toString();
        const QVariant quantity = rows.value(i, 6);
        l.quantity = common::NumberOf(quantity);
        // The parent and component must be filled in before this call, because the lambda reads
        // them from the line to name the row.
        l.noValue = common::NoFigure(
            quantity.isNull(), l.quantity, QStringLiteral("ENGAESTE.AESTE_QNT_UTIL"),
            [&] { return common::ItemComponentWhere(l.parent, l.component); });
        out.push_back(l);
    }
    return out;
}

// Thrown inside the run when a line is locked by another user.
struct LineLocked {};

// Serves a single run: the expanded nodes and the result build up in its members and are never
// reset. The request is held by reference and must outlive the object.
class StructureCopy {
  public:
    // The stamp is taken once, so every line inserted or updated by a run carries the same one.
    StructureCopy(platform::Database& db, const QString& company, const QString& unit,
                  const StructureCopyRequest& request)
        : db_(db), store_(db, company, unit), request_(request), stamp_(common::WriteStamp()) {}

    StructureCopyResult run() {
        const QString product = common::KeyText(request_.product, ItemWidth);
        const QString revision = common::KeyText(request_.revision, RevisionWidth);
        std::vector<EngineeringLine> first = readLevel(db_, product, revision);
        // An empty first level ends the run before anything is written.
        if (first.empty()) {
            result_.outcome = StructureCopyOutcome::NoSource;
            result_.message = StructureCopyNoSourceMessage;
            return result_;
        }
        // The root is marked before its lines are walked, so a component that leads back to it is
        // not expanded again.
        expanded_.insert(nodeOf(product, revision));
        try {
            for (EngineeringLine& line : first) {
                // The product's lines carry the product and revision of the dialog.
                line.parent = product;
                line.parentRevision = revision;
                // A line that was skipped is not expanded either.
                if (write(line) && request_.integral)
                    expand(line.component, line.componentRevision);
            }
        } catch (const LineLocked&) {
            // Set before the summary is built, which reads the outcome to say that the copy is
            // incomplete.
            result_.outcome = StructureCopyOutcome::RecordLocked;
        }
        result_.message = summary();
        return result_;
    }

  private:
    static QString nodeOf(const QString& item, const QString& revision) {
        // Both parts go through KeyText, as the dialog's keys do in run, so an item and revision
        // give the same node from either source.
        return common::KeyText(item, ItemWidth) + common::KeyText(revision, RevisionWidth);
    }

    // Writes the one-level structure of an item and revision, then expands each of
    // its components in sequence order: depth first, each item and revision once.
    void expand(const QString& item, const QString& revision) {
        if (item.trimmed().isEmpty()) return;
        if (expanded_.contains(nodeOf(item, revision))) return;
        // Marked before the recursion, which makes the walk end even when the source rows form a
        // loop. If B and C both contain D, the lines B > D and C > D are both written, but D's own
        // lines are read only once.
        expanded_.insert(nodeOf(item, revision));
        std::vector<EngineeringLine> level = readLevel(db_, item, revision);
        std::vector<const EngineeringLine*> children;
        for (const EngineeringLine& line : level) {
            // A row listing an item as its own component is passed over.
            if (line.component == line.parent && line.componentRevision == line.parentRevision)
                continue;
            // The whole level is written before any child is expanded. The pointers stay valid
            // because the level is not changed after this loop.
            if (write(line)) children.push_back(&line);
        }
        for (const EngineeringLine* child : children)
            expand(child->component, child->componentRevision);
    }

    // The write rule of one line; false when the line was skipped.
    bool write(const EngineeringLine& line) {
        const StructureKey key = StructureKey{line.parent, line.parentRevision, line.sequence,
                                              line.component, line.componentRevision}
                                     .padded();
        // A zero quantity is copied as it stands; one that is no value, a negative one,
        // or one the table cannot hold, is not.
        if (line.noValue) {
            result_.noValue << *line.noValue;
            return false;
        }
        if (line.quantity < 0.0) {
            result_.negative << pathText(key);
            return false;
        }
        if (line.quantity != 0.0 &&
            !StructureStore::StoredQuantityMessage(line.quantity).isEmpty()) {
            result_.oversized << pathText(key);
            return false;
        }
        try {
            platform::Transaction tx(db_);
            if (store_.find(key)) {
                // A stored line that is kept still returns true, so its component is expanded and
                // lines absent further down can be added.
                if (!request_.update) {
                    ++result_.kept;
                    return true;
                }
                store_.updateLine(key, line.projectUnit, line.quantity, stamp_);
                tx.commit();
                ++result_.updated;
                return true;
            }
            // Only a new line can close a loop; an update changes the unit and quantity of a link
            // that already exists.
            const QStringList path = store_.cyclePath(key);
            if (!path.isEmpty()) {
                result_.cycles << path.join(QStringLiteral(" > "));
                return false;
            }
            store_.insertLine(key, line.projectUnit, line.quantity, stamp_);
            tx.commit();
            ++result_.inserted;
            return true;
        } catch (const std::exception& e) {
            // LineLocked is not a std::exception and passes up through every level of expand to
            // run, which turns it into an outcome. Other failures leave run as exceptions, without
            // a result.
            if (IsRecordLocked(e)) throw LineLocked{};
            throw;
        }
    }

    static QString pathText(const StructureKey& key) {
        // Product P1 revision 0 with component C2 revision 1 reads "P1 0 > C2 1".
        return key.product.trimmed() + u' ' + key.productRevision.trimmed() +
               QStringLiteral(" > ") + key.component.trimmed() + u' ' +
               key.componentRevision.trimmed();
    }

    // Joins one block per kind of problem, separated by blank lines. The text is empty when no
    // line was skipped and no lock was met; the counts are not part of it.
    QString summary() const {
        QStringList parts;
        if (result_.outcome == StructureCopyOutcome::RecordLocked)
            parts << common::RecordLockedMessage
                  << QStringLiteral("A cópia foi interrompida e está incompleta.");
        if (!result_.cycles.isEmpty())
            parts << QStringLiteral(
                         "Linhas não copiadas porque fariam o item conter a si mesmo:\n") +
                         result_.cycles.join(u'\n');
        if (!result_.negative.isEmpty())
            parts << QStringLiteral("Linhas não copiadas porque a quantidade é negativa:\n") +
                         result_.negative.join(u'\n');
        if (!result_.noValue.isEmpty()) parts << common::LeftOutMessage(result_.noValue);
        if (!result_.oversized.isEmpty())
            parts << QStringLiteral(
                         "Linhas não copiadas porque a quantidade excede a permitida:\n") +
                         result_.oversized.join(u'\n');
        return parts.join(QStringLiteral("\n\n"));
    }

    platform::Database& db_;
    StructureStore store_;
    const StructureCopyRequest& request_;
    QString stamp_;
    QSet<QString> expanded_;
    StructureCopyResult result_;
};

}  // namespace

StructureCopyResult CopyEngineeringStructure(platform::Database& db, const QString& company,
                                             const QString& unit,
                                             const StructureCopyRequest& request) {
    return StructureCopy(db, company, unit, request).run();
}

}  // namespace budget_tables
