#pragma once

#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace calculation {

// Short texts (item codes) to small records, for tables of hundreds of
// thousands of codes looked up millions of times: each slot holds its code, so
// a look-up reads one slot instead of following a node and then its text. A
// code longer than a slot holds is kept in an ordinary hash.
template <typename V>
class CodeTable {
  public:
    V* find(QStringView code) {
        if (code.size() > Inline) {
            const auto it = long_.find(code.toString());
            return it == long_.end() ? nullptr : &*it;
        }
        if (slots_.empty()) return nullptr;
        const quint32 h = hashOf(code);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.length == Empty) return nullptr;
            if (s.hash == h && QStringView(s.text, s.length) == code) return &s.value;
        }
    }

    // The code must not be in the table yet.
    void insert(QStringView code, V value) {
        if (code.size() > Inline) {
            long_.insert(code.toString(), value);
            return;
        }
        if ((count_ + 1) * 10 > slots_.size() * 7) grow();
        place(hashOf(code), code, value);
        ++count_;
    }

  private:
    static constexpr qsizetype Inline = 16;
    static constexpr quint8 Empty = 0xFF;
    struct Slot {
        quint32 hash = 0;
        quint8 length = Empty;
        char16_t text[Inline];
        V value;
    };

    // FNV-1a over the code's UTF-16 units.
    static quint32 hashOf(QStringView code) {
        quint32 h = 2166136261u;
        for (const QChar c : code) h = (h ^ c.unicode()) * 16777619u;
        return h ^ (h >> 15);
    }

    void place(quint32 h, QStringView code, const V& value) {
        size_t i = h & mask_;
        while (slots_[i].length != Empty) i = (i + 1) & mask_;
        Slot& s = slots_[i];
        s.hash = h;
        s.length = static_cast<quint8>(code.size());
        std::copy(code.utf16(), code.utf16() + code.size(), s.text);
        s.value = value;
    }

    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 1024 : old.size() * 2);
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.length != Empty) place(s.hash, QStringView(s.text, s.length), s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0, count_ = 0;
    QHash<QString, V> long_;
};

}  // namespace calculation
