#pragma once

#ifndef CUSTO_INSIDE_custo_calculation
#error \
    "calculation/memory_inputs_p.h is private to custo_calculation: use calculation/memory_inputs.h, or move the code that needs it into custo_calculation"
#endif

// Inside the memory inputs only (memory_inputs.cpp and the files of its parts): the
// values read as numbers, the lines read kept by item revision, and what a read that
// fails half-way undoes.

#include <QString>
#include <QVariant>
#include <exception>
#include <memory_resource>
#include <optional>
#include <utility>
#include <vector>

#include "calculation/code_table.h"
#include "platform/database_rows.h"

namespace calculation {

inline double number(const QVariant& v) { return platform::NumberOfValue(v); }

inline std::optional<double> optionalNumber(const platform::RowView& r, int column) {
    if (r.isNull(column)) return std::nullopt;
    return r.number(column);
}

// The lines of one revision of an item, appended to in read order; a new
// revision's lines are kept in `memory`.
template <typename T>
std::pmr::vector<T>& linesOf(std::vector<std::pair<QString, std::pmr::vector<T>>>& revisions,
                             const QString& revision, std::pmr::memory_resource* memory) {
    for (auto& [rev, lines] : revisions)
        if (rev == revision) return lines;
    revisions.emplace_back(revision, std::pmr::vector<T>(memory));
    return revisions.back().second;
}

// The lines of one group (an item revision) as they are read, moved into their
// place when the group ends: one allocation of the size they need per group.
template <typename T>
class Gathered {
  public:
    // Where the lines go from now on; finish() the last group before finding it.
    void start(std::pmr::vector<T>& target) {
        finish();
        target_ = &target;
    }
    void finish() {
        if (target_ && !pending_.empty()) {
            target_->reserve(target_->size() + pending_.size());
            target_->insert(target_->end(), std::make_move_iterator(pending_.begin()),
                            std::make_move_iterator(pending_.end()));
        }
        pending_.clear();
        target_ = nullptr;
    }
    bool started() const { return target_ != nullptr; }
    // The place of the next line in its group.
    size_t size() const { return (target_ ? target_->size() : 0) + pending_.size(); }
    void push_back(T line) { pending_.push_back(std::move(line)); }

  private:
    std::pmr::vector<T>* target_ = nullptr;
    std::vector<T> pending_;
};

template <typename T>
const std::pmr::vector<T>* find(
    const CodeMap<std::vector<std::pair<QString, std::pmr::vector<T>>>>& map, const QString& item,
    const QString& revision) {
    const auto* revisions = map.find(item);
    if (!revisions) return nullptr;
    for (const auto& [rev, lines] : *revisions)
        if (rev == revision) return &lines;
    return nullptr;
}

// Undoes what a read that failed half-way left, so that the next question reads it
// again rather than taking the half for the whole.
template <typename Undo>
class UndoOnFailure {
  public:
    explicit UndoOnFailure(Undo undo) : undo_(std::move(undo)) {}
    ~UndoOnFailure() {
        if (std::uncaught_exceptions() > failures_) undo_();
    }

  private:
    Undo undo_;
    int failures_ = std::uncaught_exceptions();
};

}  // namespace calculation
