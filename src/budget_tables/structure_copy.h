#pragma once

#include <QString>
#include <QStringList>

namespace platform {
class Database;
}

namespace budget_tables {

inline const QString StructureCopyNoSourceMessage =
    QStringLiteral("Não existem itens para o produto informado.");

// What to copy: the engineering structure of one product and revision, its first
// level only or the whole tree; existing budget lines refreshed or left alone.
struct StructureCopyRequest {
    QString product;
    QString revision;
    bool integral = false;  // "Estrutura Integral"
    bool update = true;     // "Atualiza informação dos registros existentes"
};

enum class StructureCopyOutcome {
    Copied,        // the run ended (the counts say what it did)
    NoSource,      // the product has no engineering rows: nothing written
    RecordLocked,  // a line was locked by another user: the run stopped there
};

struct StructureCopyResult {
    StructureCopyOutcome outcome = StructureCopyOutcome::Copied;
    int inserted = 0;
    int updated = 0;
    int kept = 0;           // existing lines left alone (update off)
    QStringList cycles;     // lines skipped because they would close a cycle: their paths
    QStringList oversized;  // lines skipped because their quantity cannot be stored
    QStringList negative;   // lines skipped because their quantity is below zero
    // Lines skipped because their quantity is no value (NULL, a text, NaN): the read
    // checks' texts naming each.
    QStringList noValue;
    QString message;  // what the dialog shows at the end; empty when nothing to say
};

// Copies the engineering structure (ENGAESTE) into the budget structure of the
// company and unit. Each line is written in a transaction of its own, so a run that
// stops keeps the lines written so far. The integral copy expands each item and
// revision once per run, depth first, siblings in sequence order, so it ends also on
// cyclic engineering data. Lines that would make an item contain itself are skipped
// and named in the message. Failures other than a locked line are rolled back and
// propagate.
StructureCopyResult CopyEngineeringStructure(platform::Database& db, const QString& company,
                                             const QString& unit,
                                             const StructureCopyRequest& request);

}  // namespace budget_tables
