#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/database.h"
#include "platform/database_rows.h"

namespace calculation {

// The rows of a read made on a connection and thread of their own, handed over in
// blocks as they come: the database goes on reading while the rows read so far are
// used, and the read may start before they are wanted. A few blocks wait at most,
// so little memory is held. The columns named as numbers are kept as numbers (as
// RowView::number gives them, their text as the number's), the others as texts.
class ReadAhead {
  public:
    ReadAhead(platform::BulkReader& reader, QString sql, QVariantList params,
              std::vector<bool> numbers)
        : numbers_(std::move(numbers)) {
        thread_ = std::thread([this, &reader, sql = std::move(sql), params = std::move(params)] {
            read(reader, sql, params);
        });
    }
    ~ReadAhead() {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Every row in the read's order, `ahead` shown each a few rows before `each` is
    // (within a block); the read's failure is thrown here once its rows are used.
    void readEach(const std::function<void(const platform::RowView&)>& each,
                  const std::function<void(const platform::RowView&)>& ahead) {
        for (;;) {
            Block block;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return !full_.empty() || finished_; });
                if (full_.empty()) {
                    if (failure_) std::rethrow_exception(failure_);
                    return;
                }
                block = std::move(full_.front());
                full_.pop_front();
            }
            changed_.notify_all();
            constexpr size_t Ahead = 8;
            Row row(block, numbers_), later(block, numbers_);
            for (size_t i = 0; i < block.rows; ++i) {
                if (ahead && i + Ahead < block.rows) {
                    later.at(i + Ahead);
                    ahead(later);
                }
                row.at(i);
                each(row);
            }
            block.clear();
            const std::lock_guard lock(mutex_);
            spare_.push_back(std::move(block));
        }
    }

  private:
    struct Cell {
        double number = 0;
        qsizetype at = 0;
        int length = -1;  // -1: NULL
    };
    struct Block {
        std::vector<Cell> cells;  // row by row
        QByteArray bytes;         // the texts
        size_t rows = 0;
        void clear() {
            cells.clear();
            bytes.resize(0);
            rows = 0;
        }
    };
    class Row final : public platform::RowView {
      public:
        Row(const Block& block, const std::vector<bool>& numbers)
            : block_(block), numbers_(numbers), columns_(numbers.size()) {}
        void at(size_t row) {
            texts_.forget();
            first_ = &block_.cells[row * columns_];
        }
        bool isNull(int column) const override { return first_[column].length < 0; }
        double number(int column) const override {
            const Cell& c = first_[column];
            if (numbers_[column] || c.length < 0) return c.number;
            return platform::NumberOfText(QString::fromUtf8(utf8(column)));
        }
        QByteArrayView utf8(int column) const override {
            const Cell& c = first_[column];
            if (c.length < 0) return {};
            if (!numbers_[column]) return {block_.bytes.constData() + c.at, c.length};
            return texts_.of(column, [&] { return QVariant(c.number).toString().toUtf8(); });
        }

      private:
        const Block& block_;
        const std::vector<bool>& numbers_;
        size_t columns_;
        const Cell* first_ = nullptr;
        mutable platform::RowTexts texts_;
    };
    struct Stopped {};
    static constexpr size_t BlockRows = 8192, Waiting = 4;

    void read(platform::BulkReader& reader, const QString& sql, const QVariantList& params) {
        try {
            Block block;
            const int columns = static_cast<int>(numbers_.size());
            reader.readEachRow(sql, params, [&](const platform::RowView& r) {
                for (int c = 0; c < columns; ++c) {
                    Cell cell;
                    if (!r.isNull(c)) {
                        if (numbers_[c]) {
                            cell.number = r.number(c);
                            cell.length = 0;
                        } else {
                            const QByteArrayView text = r.utf8(c);
                            cell.at = block.bytes.size();
                            cell.length = static_cast<int>(text.size());
                            block.bytes.append(text);
                        }
                    }
                    block.cells.push_back(cell);
                }
                if (++block.rows == BlockRows) hand(block);
            });
            if (block.rows) hand(block);
        } catch (const Stopped&) {
        } catch (...) {
            const std::lock_guard lock(mutex_);
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            finished_ = true;
        }
        changed_.notify_all();
    }
    // Hands a full block over (waiting while enough wait already) and takes a spare one.
    void hand(Block& block) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return full_.size() < Waiting || stop_; });
            if (stop_) throw Stopped{};
            full_.push_back(std::move(block));
            block = Block();
            if (!spare_.empty()) {
                block = std::move(spare_.back());
                spare_.pop_back();
            }
        }
        changed_.notify_all();
    }

    const std::vector<bool> numbers_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Block> full_;
    std::vector<Block> spare_;
    bool finished_ = false, stop_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

}  // namespace calculation
