// The grid's widths of texts in its font, measured without shaping each text.
#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "platform/grid.h"

namespace platform {

// The advance of a text in one font, as the font's shaping gives it, without shaping
// each text: a text of plain Latin characters advances by the sum of its characters'
// advances and of the adjustments (kerning) of each pair of neighbours, each measured
// once. Characters that may join into a ligature or take a form from their context
// are not plain; a text holding one is measured whole.
class TextAdvances {
  public:
    explicit TextAdvances(const QFont& font) : metrics_(font) {
        advances_.fill(Unknown);
        pairs_.assign(size_t(256) * 256, Unknown);
    }

    qreal of(const QString& text) {
        const qsizetype n = text.size();
        if (n == 0) return 0;
        const char16_t* s = reinterpret_cast<const char16_t*>(text.constData());
        for (qsizetype i = 0; i < n; ++i)
            if (!plain(s[i])) return metrics_.horizontalAdvance(text);
        qreal sum = advance(s[0]);
        for (qsizetype i = 1; i < n; ++i) sum += advance(s[i]) + pair(s[i - 1], s[i]);
        return sum;
    }

  private:
    static constexpr float Unknown = std::numeric_limits<float>::quiet_NaN();

    // Printable Latin-1 but for the soft hyphen and "f", which begins the ligatures of
    // Latin fonts.
    static bool plain(char16_t c) {
        return (c >= 0x20 && c <= 0x7E && c != u'f') || (c >= 0xA0 && c <= 0xFF && c != 0xAD);
    }
    // Advances are multiples of 1/64 pixel, held exactly in a float and summed exactly.
    float advance(char16_t c) {
        float& a = advances_[c];
        if (std::isnan(a)) a = static_cast<float>(metrics_.horizontalAdvance(QString(QChar(c))));
        return a;
    }
    float pair(char16_t a, char16_t b) {
        float& k = pairs_[size_t(a) * 256 + b];
        if (std::isnan(k)) {
            const QChar both[2] = {QChar(a), QChar(b)};
            k = static_cast<float>(metrics_.horizontalAdvance(QString(both, 2)) - advance(a) -
                                   advance(b));
        }
        return k;
    }

    QFontMetricsF metrics_;
    std::array<float, 256> advances_;
    std::vector<float> pairs_;
};

namespace {

// One table per font, shared by the grids that show it.
TextAdvances& advancesOf(const QFont& font) {
    static std::map<QString, std::unique_ptr<TextAdvances>> tables;
    std::unique_ptr<TextAdvances>& t = tables[font.key()];
    if (!t) t = std::make_unique<TextAdvances>(font);
    return *t;
}

}  // namespace

int Grid::textWidth(const QString& text) const {
    if (!advances_ || !(advancesFont_ == font())) {
        advancesFont_ = font();
        advances_ = &advancesOf(advancesFont_);
    }
    return static_cast<int>(std::ceil(advances_->of(text) * TwipsPerPixel));
}

int Grid::boldTextWidth(const QString& text) const {
    QFont bold = font();
    bold.setBold(true);
    return static_cast<int>(std::ceil(advancesOf(bold).of(text) * TwipsPerPixel));
}

int Grid::textHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(font()).height() * TwipsPerPixel));
}

}  // namespace platform
