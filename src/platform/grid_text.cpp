// The grid's texts: their widths in its font, measured without shaping each text, and a
// cell's text fitted to the room it is drawn in, the whole of a cut one in a tip.
#include <QFont>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>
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

bool Grid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? textMatrix(index.row(), index.column()) : QString();
    // A cell drawn cut (its text wider than the room the cell draws it in, in the
    // cell's own font: a bold total is wider) shows the whole text.
    if (index.isValid() && !text.trimmed().isEmpty() &&
        shownText(index.row(), index.column()) != text)
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

int Grid::textMargin() const {
    return style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
}

QString Grid::fittedText(const QString& text, const QFont& font, int width) const {
    // Blanks at the end are no loss.
    qsizetype shown = text.size();
    while (shown > 0 && text[shown - 1] == u' ') --shown;
    if (shown == 0) return text;
    const QFontMetricsF metrics(font);
    const qreal room = width - 2 * textMargin();
    const QString kept = text.left(shown);
    if (metrics.horizontalAdvance(kept) <= room) return text;
    return metrics.elidedText(kept, Qt::ElideRight, room);
}

QString Grid::shownText(int r, int c) const {
    const QString text = textMatrix(r, c);
    const QModelIndex index = model()->index(r, c);
    const QVariant own = index.data(Qt::FontRole);
    return fittedText(text, own.isValid() ? qvariant_cast<QFont>(own) : font(),
                      visualRect(index).width());
}

}  // namespace platform
