#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

namespace calculation {

// What a read says when the server's rows grouped as such an array cannot be read back.
inline const QString GroupedRowsUnreadableMessage =
    QStringLiteral("O servidor devolveu linhas agrupadas que não puderam ser lidas.");

// Reads a JSON array of arrays of plain values, as PostgreSQL's
// json_agg(json_build_array(...)) writes it, straight from the text: each inner
// array goes into row from place `first` on (texts as QString, numbers as
// double, null as a null value) and `each` is called. False, with nothing more
// handed over, where the text is not such an array.
class JsonRows {
  public:
    explicit JsonRows(QStringView text) : text_(text) {}

    template <typename Each>
    bool read(QVariantList& row, qsizetype first, Each&& each) {
        if (!expect(u'[')) return false;
        if (peek() == u']') {
            ++at_;
            return end();
        }
        for (;;) {
            if (!expect(u'[')) return false;
            row.resize(first);
            if (peek() == u']') {
                ++at_;
            } else {
                for (;;) {
                    QVariant v;
                    if (!value(v)) return false;
                    row.push_back(std::move(v));
                    const QChar c = next();
                    if (c == u']') break;
                    if (c != u',') return false;
                }
            }
            each(row);
            const QChar c = next();
            if (c == u']') return end();
            if (c != u',') return false;
        }
    }

  private:
    void skipSpace();
    QChar peek() {
        skipSpace();
        return at_ < text_.size() ? text_[at_] : QChar();
    }
    QChar next() {
        const QChar c = peek();
        if (at_ < text_.size()) ++at_;
        return c;
    }
    bool expect(QChar c) { return next() == c && !c.isNull(); }
    bool end() { return peek().isNull() && at_ >= text_.size(); }
    bool value(QVariant& v);
    bool string(QVariant& v);

    QStringView text_;
    qsizetype at_ = 0;
};

}  // namespace calculation
