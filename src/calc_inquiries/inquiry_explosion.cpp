/*
 * Runs the calculation engine's explosion with a trace and joins both results into one list of
 * rows for display. The two entry points differ only in the engine function they call; each then
 * hands the work table and the trace to shown(), which moves their contents into the result.
 */
#include "calc_inquiries/inquiry_explosion.h"

namespace calc_inquiries {

namespace {

// The engine's rows with what the trace says of each of them.
ShownExplosion shown(calculation::WorkTable&& table, calculation::ExplosionTrace&& trace) {
    ShownExplosion e;
    e.rows.reserve(table.size());
    // The trace is read by the same index without a bounds check, so it must hold one note per
    // work row, in the same order: row 3 takes its depth, line quantity and cycle mark from note
    // 3.
    for (size_t r = 0; r < table.size(); ++r) {
        const calculation::ExplosionTrace::Row& note = trace.rows[r];
        e.rows.push_back({std::move(table[r]), note.depth, note.lineQuantity, note.cycle});
    }
    e.cycles = std::move(trace.cycles);
    e.cut = trace.cut;
    return e;
}

}  // namespace

ShownExplosion ExplodeLevelsShown(calculation::CalculationInputs& inputs,
                                  const calculation::Sources& sources, const QString& item,
                                  const QString& revision, const QString& procedence,
                                  double quantity, size_t rowLimit,
                                  const calculation::LineSeen& seen) {
    calculation::ExplosionTrace trace;
    calculation::WorkTable table = calculation::ExplodeLevels(
        inputs, sources, item, revision, procedence, quantity, rowLimit, &trace, seen);
    return shown(std::move(table), std::move(trace));
}

ShownExplosion ExplodePhantomsShown(calculation::CalculationInputs& inputs,
                                    const calculation::Sources& sources, const QString& item,
                                    const QString& revision, const QString& procedence,
                                    double quantity, size_t rowLimit,
                                    const calculation::LineSeen& seen) {
    calculation::ExplosionTrace trace;
    calculation::WorkTable table = calculation::ExplodeStructurePhantom(
        inputs, sources, item, revision, procedence, quantity, rowLimit, &trace, seen);
    return shown(std::move(table), std::move(trace));
}

}  // namespace calc_inquiries
