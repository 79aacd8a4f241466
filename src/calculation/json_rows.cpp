/*
 * Walks the server's JSON text by moving one position, at_, through it, building no tree. The
 * first character of a value decides whether it is taken as a text, a word or a number, and texts
 * go on to string. A success leaves at_ just past the value, where read in the header expects a
 * comma or a closing bracket. A failure is final, as at_ is not put back.
 */
#include "calculation/json_rows.h"

#include <string>

namespace calculation {

void JsonRows::skipSpace() {
    while (at_ < text_.size()) {
        const char16_t c = text_[at_].unicode();
        if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t') return;
        ++at_;
    }
}

bool JsonRows::value(QVariant& v) {
    const QChar c = peek();
    if (c == u'"') return string(v);
    auto word = [&](QLatin1StringView w) {
        // at_ moves on a full match only. What follows the word is left to read: "nullx" passes
        // here and fails at the x.
        if (!text_.sliced(at_).startsWith(w)) return false;
        at_ += w.size();
        return true;
    };
    if (c == u'n') return word(QLatin1StringView("null")) && (v = QVariant(), true);
    // A truth value reads as an empty text, as no column of ours holds one.
    if (c == u't') return word(QLatin1StringView("true")) && (v = QVariant(QString()), true);
    if (c == u'f') return word(QLatin1StringView("false")) && (v = QVariant(QString()), true);
    const qsizetype start = at_;
    while (at_ < text_.size()) {
        const char16_t d = text_[at_].unicode();
        if (!((d >= u'0' && d <= u'9') || d == u'-' || d == u'+' || d == u'.' || d == u'e' ||
              d == u'E'))
            break;
        ++at_;
    }
    bool ok = false;
    const double number = text_.sliced(start, at_ - start).toDouble(&ok);
    // An empty run, as at a stray bracket or the end of the text, fails here too.
    if (!ok) return false;
    v = number;
    return true;
}

bool JsonRows::string(QVariant& v) {
    const qsizetype start = ++at_;  // after the opening quote
    while (at_ < text_.size() && text_[at_] != u'"' && text_[at_] != u'\\') ++at_;
    if (at_ >= text_.size()) return false;
    if (text_[at_] == u'"') {  // no escapes: the text as it stands
        v = text_.sliced(start, at_ - start).toString();
        ++at_;
        return true;
    }
    QString out = text_.sliced(start, at_ - start).toString();
    while (at_ < text_.size()) {
        const QChar c = text_[at_++];
        if (c == u'"') {
            v = out;
            return true;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (at_ >= text_.size()) return false;
        const char16_t e = text_[at_++].unicode();
        if (e == u'u') {
            if (at_ + 4 > text_.size()) return false;
            bool ok = false;
            const ushort unit = text_.sliced(at_, 4).toUShort(&ok, 16);
            if (!ok) return false;
            out += QChar(unit);  // a pair's halves come as two escapes, in order
            at_ += 4;
            continue;
        }
        // The one-letter escapes and what each stands for.
        static constexpr char16_t Escaped[] = u"\"\\/bfnrt";
        static constexpr char16_t Meant[] = u"\"\\/\b\f\n\r\t";
        // Eight leaves out the array's closing null. The place found serves both arrays: n is at
        // 5, and so is the line feed.
        const char16_t* found = std::char_traits<char16_t>::find(Escaped, 8, e);
        if (!found) return false;
        out += QChar(Meant[found - Escaped]);
    }
    return false;
}

}  // namespace calculation
