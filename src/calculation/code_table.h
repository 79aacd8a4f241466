#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace calculation {

// Tables of megabytes on memory of their own, which the system may map with large
// pages: a look-up in a table far larger than the caches then misses once rather
// than once for the slot and once more for its address. Smaller ones as usual.
template <typename T>
struct TableAllocator {
    using value_type = T;
    static constexpr size_t Large = size_t(4) << 20;
    TableAllocator() = default;
    template <typename U>
    TableAllocator(const TableAllocator<U>&) {}
    T* allocate(size_t n) {
#ifdef __linux__
        if (n * sizeof(T) >= Large) {
            void* p = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            ::madvise(p, n * sizeof(T), MADV_HUGEPAGE);  // a hint only
            return static_cast<T*>(p);
        }
#endif
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n) {
#ifdef __linux__
        if (n * sizeof(T) >= Large) {
            ::munmap(p, n * sizeof(T));
            return;
        }
#endif
        std::allocator<T>().deallocate(p, n);
    }
    friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};

// Short texts (item codes) to small records, for tables of hundreds of
// thousands of codes looked up millions of times: each slot holds its code, so
// a look-up reads one slot instead of following a node and then its text. A
// code longer than a slot holds, or with a character beyond Latin-1, is kept in
// an ordinary hash.
template <typename V>
class CodeTable {
  public:
    V* find(QStringView code) {
        return const_cast<V*>(static_cast<const CodeTable*>(this)->find(code));
    }
    // Changes nothing: many threads may look up at once while none inserts.
    const V* find(QStringView code) const {
        if (!fits(code)) {
            const auto it = long_.constFind(code.toString());
            return it == long_.constEnd() ? nullptr : &*it;
        }
        if (slots_.empty()) return nullptr;
        const quint32 h = hashOf(code);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.length == Empty) return nullptr;
            if (s.hash == h && same(s, code)) return &s.value;
        }
    }

    // The same for a code given as UTF-8: an ASCII code is looked up as it is,
    // without building its text.
    V* find(QByteArrayView code) {
        if (!ascii(code)) return find(QString::fromUtf8(code));
        if (slots_.empty()) return nullptr;
        const quint32 h = hashOf(code);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.length == Empty) return nullptr;
            if (s.hash == h && s.length == code.size() && sameBytes(s, code)) return &s.value;
        }
    }
    // Asks for the slot where a look-up of the code starts to be brought near,
    // ahead of the look-up.
    void prefetch(QByteArrayView code) const {
#if defined(__GNUC__)
        if (!slots_.empty() && ascii(code)) __builtin_prefetch(&slots_[hashOf(code) & mask_]);
#else
        (void)code;
#endif
    }
    void prefetch(QStringView code) const {
#if defined(__GNUC__)
        if (!slots_.empty() && fits(code)) __builtin_prefetch(&slots_[hashOf(code) & mask_]);
#else
        (void)code;
#endif
    }
    void insert(QByteArrayView code, V value) {
        if (!ascii(code)) {
            insert(QString::fromUtf8(code), value);
            return;
        }
        if ((count_ + 1) * 10 > slots_.size() * 7) grow();
        size_t i = hashOf(code) & mask_;
        while (slots_[i].length != Empty) i = (i + 1) & mask_;
        Slot& s = slots_[i];
        s.hash = hashOf(code);
        s.length = static_cast<quint8>(code.size());
        // An empty view may have no data at all, which memcpy must not be given.
        if (!code.isEmpty()) std::memcpy(s.text, code.data(), static_cast<size_t>(code.size()));
        s.value = value;
        ++count_;
    }

    // The code must not be in the table yet.
    void insert(QStringView code, V value) {
        if (!fits(code)) {
            long_.insert(code.toString(), value);
            return;
        }
        if ((count_ + 1) * 10 > slots_.size() * 7) grow();
        place(hashOf(code), code, value);
        ++count_;
    }

    void clear() { *this = CodeTable(); }

  private:
    static constexpr qsizetype Inline = 16;
    static constexpr quint8 Empty = 0xFF;
    struct Slot {
        quint32 hash = 0;
        quint8 length = Empty;
        char text[Inline];  // Latin-1
        V value;
    };

    static bool fits(QStringView code) {
        if (code.size() > Inline) return false;
        for (const QChar c : code)
            if (c.unicode() > 0xFF) return false;
        return true;
    }
    // Short and ASCII: its bytes are its Latin-1 characters, hashed alike.
    static bool ascii(QByteArrayView code) {
        if (code.size() > Inline) return false;
        for (const char c : code)
            if (static_cast<unsigned char>(c) >= 0x80) return false;
        return true;
    }
    static quint32 hashOf(QByteArrayView code) {
        quint32 h = 2166136261u;
        for (const char c : code) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h ^ (h >> 15);
    }
    // Of a slot of the code's length.
    static bool sameBytes(const Slot& s, QByteArrayView code) {
        return code.isEmpty() ||
               std::memcmp(s.text, code.data(), static_cast<size_t>(code.size())) == 0;
    }
    static bool same(const Slot& s, QStringView code) {
        if (s.length != code.size()) return false;
        for (qsizetype i = 0; i < code.size(); ++i)
            if (static_cast<unsigned char>(s.text[i]) != code[i].unicode()) return false;
        return true;
    }
    // FNV-1a over the code's characters.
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
        for (qsizetype c = 0; c < code.size(); ++c)
            s.text[c] = static_cast<char>(code[c].unicode());
        s.value = value;
    }
    void place(const Slot& from) {
        size_t i = from.hash & mask_;
        while (slots_[i].length != Empty) i = (i + 1) & mask_;
        slots_[i] = from;
    }

    void grow() {
        std::vector<Slot, TableAllocator<Slot>> old;
        old.swap(slots_);
        slots_.resize(old.empty() ? 1024 : old.size() * 2);
        mask_ = slots_.size() - 1;
        for (const Slot& s : old)
            if (s.length != Empty) place(s);
    }

    std::vector<Slot, TableAllocator<Slot>> slots_;
    size_t mask_ = 0, count_ = 0;
    QHash<QString, V> long_;
};

// Records by item code, kept in the order they were added; a record stays
// where it is while others are added.
template <typename T>
class CodeMap {
  public:
    T* find(QStringView code) {
        const int* at = index_.find(code);
        return at ? &records_[static_cast<size_t>(*at)] : nullptr;
    }
    const T* find(QStringView code) const {
        const int* at = index_.find(code);
        return at ? &records_[static_cast<size_t>(*at)] : nullptr;
    }
    T& operator[](QStringView code) {
        if (T* known = find(code)) return *known;
        index_.insert(code, static_cast<int>(records_.size()));
        return records_.emplace_back();
    }
    T* find(QByteArrayView code) {
        const int* at = index_.find(code);
        return at ? &records_[static_cast<size_t>(*at)] : nullptr;
    }
    T& operator[](QByteArrayView code) {
        if (T* known = find(code)) return *known;
        index_.insert(code, static_cast<int>(records_.size()));
        return records_.emplace_back();
    }
    void clear() {
        index_.clear();
        records_ = {};
    }

  private:
    CodeTable<int> index_;
    std::deque<T> records_;
};

}  // namespace calculation
