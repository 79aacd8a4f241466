#include "common/kit/form_builder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/kit/child_window.h"
#include "common/kit/room_for_text.h"
#include "platform/grid.h"

namespace common {

namespace {

// A text as a letter typed to find it reads it: without its accents and case ("Último"
// reads "ultimo").
QString letterFolded(const QString& text) {
    QString folded = text.normalized(QString::NormalizationForm_D);
    folded.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return folded.toCaseFolded();
}

// The entries of a list box. The letters typed into the box, closed or open, find the
// entry that starts with them whether or not its first letter is accented ("u" and "ú"
// reach "Último Custo" as "c" reaches "Custo Médio"), as the user reads the list; Qt
// compares the accented letter as another one.
class LetterSearchedEntries : public QStandardItemModel {
  public:
    using QStandardItemModel::QStandardItemModel;

    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits,
                          Qt::MatchFlags flags) const override {
        // The search of the keys typed: the start of an entry, in any case.
        if ((flags & Qt::MatchTypeMask) != Qt::MatchStartsWith ||
            (flags & Qt::MatchCaseSensitive) || value.typeId() != QMetaType::QString ||
            !start.isValid())
            return QStandardItemModel::match(start, role, value, hits, flags);
        const QString sought = letterFolded(value.toString());
        QModelIndexList found;
        const int rows = rowCount(start.parent());
        const int ends = (flags & Qt::MatchWrap) ? rows : rows - start.row();
        for (int step = 0; step < ends && (hits < 0 || found.size() < hits); ++step) {
            const QModelIndex at =
                index((start.row() + step) % rows, start.column(), start.parent());
            if (letterFolded(at.data(role).toString()).startsWith(sought)) found << at;
        }
        return found;
    }
};

}  // namespace

QLabel* CaptionLabel(QWidget* form, QWidget* control, const QString& name) {
    for (QLabel* label : form->findChildren<QLabel*>()) {
        if (label->buddy() == control) {
            label->setObjectName(name);
            return label;
        }
    }
    return nullptr;
}

QLabel* BoxLabel(QWidget* form, const QString& name, Qt::Alignment alignment) {
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QString WidestFigureText() { return QStringLiteral("-9.999.999.999.999.999.999,99999"); }

QString WidestFigureText(int precision, int scale) {
    const int digits = std::max(1, precision - scale);
    QString whole;
    for (int i = 0; i < digits; ++i) {
        if (i > 0 && (digits - i) % 3 == 0) whole += u'.';
        whole += u'9';
    }
    return u'-' + whole + (scale > 0 ? u',' + QString(scale, u'9') : QString());
}

namespace {

const char* const NumberBoxFigureProperty = "numberBoxFigure";

// The tooltip of a number box: the whole figure when the box cannot show it whole.
class NumberBoxTip : public QObject {
  public:
    explicit NumberBoxTip(QLineEdit* box) : QObject(box), box_(box) {
        box->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* help = static_cast<QHelpEvent*>(event);
        if (cut())
            QToolTip::showText(help->globalPos(), box_->text(), box_);
        else
            QToolTip::hideText();
        return true;
    }

  private:
    // The room QLineEdit leaves its text: the contents of its frame less its margins and
    // the two pixels it keeps on each side, and one for the cursor.
    bool cut() const {
        QStyleOptionFrame frame;
        frame.initFrom(box_);
        frame.lineWidth = box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, box_);
        frame.rect = box_->rect();
        const QMargins margins = box_->textMargins();
        const int room =
            box_->style()->subElementRect(QStyle::SE_LineEditContents, &frame, box_).width() -
            margins.left() - margins.right() - 4;
        return box_->fontMetrics().horizontalAdvance(box_->text()) + 1 > room;
    }

    QLineEdit* box_;
};

}  // namespace

void NumberBox(QLineEdit* box, const QString& widest) {
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (box->maxLength() < widest.size()) box->setMaxLength(static_cast<int>(widest.size()));
    KeepTextWhole(box, widest);
    if (!box->property(NumberBoxFigureProperty).isValid()) new NumberBoxTip(box);
    box->setProperty(NumberBoxFigureProperty, widest);
}

QString NumberBoxFigure(const QLineEdit* box) {
    return box->property(NumberBoxFigureProperty).toString();
}

namespace {

class FigureLabel : public QLabel {
  public:
    explicit FigureLabel(QWidget* parent) : QLabel(parent) {
        setFrameShape(QFrame::Box);
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    QSize minimumSizeHint() const override { return wideEnough(QLabel::minimumSizeHint()); }
    QSize sizeHint() const override { return wideEnough(QLabel::sizeHint()); }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (text().isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), text(), this);
            return true;
        }
        return QLabel::event(event);
    }

    void paintEvent(QPaintEvent* event) override {
        const int room = textRoom();
        const int need = fontMetrics().horizontalAdvance(text());
        if (need <= room || need == 0) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawFrame(&painter);
        QFont smaller = font();
        smaller.setPointSizeF(std::max(1.0, font().pointSizeF() * room / need));
        while (smaller.pointSizeF() > 1.0 && QFontMetrics(smaller).horizontalAdvance(text()) > room)
            smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
        painter.setFont(smaller);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(
            contentsRect().adjusted(margin(), margin(), -margin() - indentOf(), -margin()),
            int(alignment()), text());
    }

  private:
    // The blank QLabel leaves beside a bordered text when no indent is set.
    int indentOf() const {
        if (indent() >= 0) return indent();
        return frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0;
    }
    int textRoom() const { return contentsRect().width() - 2 * margin() - indentOf(); }

    QSize wideEnough(QSize size) const {
        const int need = fontMetrics().horizontalAdvance(WidestFigureText()) + 2 * frameWidth() +
                         2 * margin() + indentOf() + 2;
        size.setWidth(std::max(size.width(), need));
        return size;
    }
};

class HintLine : public QLabel {
  public:
    explicit HintLine(QWidget* parent) : QLabel(parent) {
        setFrameShape(QFrame::Box);
        setWordWrap(false);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // Two lines high whatever it shows, so a hint wider than the window wraps rather
    // than being cut, and the controls above never move.
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return {fontMetrics().averageCharWidth() * 20 + frame,
                HintLines * fontMetrics().lineSpacing() + frame + 2 * margin() + 2};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QRect room = textRoom();
        const QStringList lines = shownLines(room.width());
        const int spacing = fontMetrics().lineSpacing();
        int top = room.top() + (room.height() - int(lines.size()) * spacing) / 2;
        painter.setPen(palette().color(QPalette::WindowText));
        for (const QString& line : lines) {
            painter.drawText(QRect(room.left(), top, room.width(), spacing),
                             Qt::AlignLeft | Qt::AlignVCenter, line);
            top += spacing;
        }
    }

    bool event(QEvent* event) override {
        // The whole hint when the line shows it cut.
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (isCut(textRoom().width()))
                QToolTip::showText(help->globalPos(), shown(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(event);
    }

  private:
    static constexpr int HintLines = 2;

    QRect textRoom() const {
        return contentsRect().adjusted(margin() + 2, margin(), -margin() - 2, -margin());
    }

    // The line breaks of a hint become blanks; it wraps at the line's width.
    QString shown() const {
        QString t = text();
        t.replace(u'\r', u' ').replace(u'\n', u' ');
        return t;
    }

    // The hint laid out in the line's width: its first line, and what is left for the
    // second, which may not fit.
    std::pair<QString, QString> split(int width) const {
        const QString text = shown();
        QTextLayout layout(text, font());
        layout.beginLayout();
        QTextLine first = layout.createLine();
        if (!first.isValid()) {
            layout.endLayout();
            return {};
        }
        first.setLineWidth(width);
        layout.endLayout();
        const int end = first.textStart() + first.textLength();
        return {text.left(end).trimmed(), text.mid(end).trimmed()};
    }

    QStringList shownLines(int width) const {
        const auto [first, rest] = split(width);
        if (rest.isEmpty()) return {fontMetrics().elidedText(first, Qt::ElideRight, width)};
        return {first, fontMetrics().elidedText(rest, Qt::ElideRight, width)};
    }

    bool isCut(int width) const {
        const auto [first, rest] = split(width);
        return fontMetrics().horizontalAdvance(first) > width ||
               fontMetrics().horizontalAdvance(rest) > width;
    }
};

}  // namespace

QLabel* FigureBox(QWidget* form, const QString& name) {
    auto* label = new FigureLabel(form);
    label->setObjectName(name);
    return label;
}

QLabel* NewHintLine(QWidget* parent) {
    auto* line = new HintLine(parent);
    line->setObjectName(QStringLiteral("lblComentário"));
    return line;
}

namespace {

// A one-line box that shows a long text from its start while nobody types in it, as
// the program put it there or as the user left it: Qt keeps the caret in sight, and
// would show the end of a text the caret was left at. The caret is put aside only as
// the box is drawn, once whatever the program did with it is done; taking the focus
// again, the box has it back where Qt left it, so that whatever places the caret on
// entry (Tab selecting the text, a click, the field's marking) does so as before, and
// typing after the program gave it the focus goes on at the end of its text. The box
// a window's keys go to is being typed in even while a menu, a message box or another
// program is in front: it keeps its caret.
class OneLineBox : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void showEvent(QShowEvent* event) override {
        // Before the focus can come in with the window.
        if (window()->focusWidget() != this) putCaretAside();
        QLineEdit::showEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        if (window()->focusWidget() != this) putCaretAside();
        QLineEdit::paintEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override {
        // A box nobody can type in keeps showing its start.
        if (aside_ && untouched() && !isReadOnly()) setCursorPosition(*aside_);
        aside_.reset();
        QLineEdit::focusInEvent(event);
    }

  private:
    // Nothing moved the caret or changed the text since it was put aside.
    bool untouched() const {
        return cursorPosition() == 0 && !hasSelectedText() && text() == asideText_;
    }

    void putCaretAside() {
        if (aside_ && untouched()) return;
        aside_ = cursorPosition();
        asideText_ = text();
        if (cursorPosition() != 0 || hasSelectedText()) setCursorPosition(0);
    }

    std::optional<int> aside_;  // where the caret was before it was put at the start
    QString asideText_;
};

}  // namespace

FormBuilder::FormBuilder(QWidget* form)
    : form_(form), window_(dynamic_cast<ChildWindow*>(form)), layout_(new QVBoxLayout(form)) {}

template <class W>
W* FormBuilder::named(const QString& name) {
    auto* w = new W(form_);
    w->setObjectName(name);
    return w;
}

void FormBuilder::row() {
    if (!fields_) {
        fields_ = new QGridLayout;
        layout_->addLayout(fields_);
    }
    row_ += 2;  // a caption line and a field line
    column_ = 0;
}

void FormBuilder::place(QWidget* control, const QString& caption) {
    if (row_ < 0) row();
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, form_);
        label->setBuddy(control);
        fields_->addWidget(label, row_ - 1, column_);
    }
    fields_->addWidget(control, row_, column_);
    ++column_;
}

void FormBuilder::span(QWidget* control, int columns) {
    if (!fields_ || columns < 2) return;
    const int index = fields_->indexOf(control);
    if (index < 0) return;
    int row = 0, column = 0, rows = 0, spanned = 0;
    fields_->getItemPosition(index, &row, &column, &rows, &spanned);
    fields_->removeWidget(control);
    fields_->addWidget(control, row, column, rows, columns);
    column_ = std::max(column_, column + columns);
}

void FormBuilder::body(QWidget* control) {
    layout_->addWidget(control, 1);
    fields_ = nullptr;
    row_ = -1;
}

QLineEdit* FormBuilder::text(const QString& name, const QString& caption, int width) {
    QLineEdit* box = named<OneLineBox>(name);
    if (width > 0) box->setMaxLength(width);
    place(box, caption);
    return box;
}

QLineEdit* FormBuilder::number(const QString& name, const QString& caption, const QString& widest) {
    QLineEdit* box = text(name, caption, static_cast<int>(widest.size()));
    NumberBox(box, widest);
    return box;
}

QComboBox* FormBuilder::combo(const QString& name, const QString& caption) {
    auto* box = named<QComboBox>(name);
    box->setModel(new LetterSearchedEntries(box));
    box->setEditable(true);
    place(box, caption);
    return box;
}

QCheckBox* FormBuilder::check(const QString& name, const QString& caption, bool checked) {
    auto* box = named<QCheckBox>(name);
    box->setText(caption);
    box->setChecked(checked);
    place(box);
    return box;
}

QRadioButton* FormBuilder::option(const QString& name, const QString& caption, bool checked) {
    auto* box = named<QRadioButton>(name);
    box->setText(caption);
    box->setChecked(checked);
    place(box);
    return box;
}

QLabel* FormBuilder::label(const QString& name, const QString& text, bool bordered) {
    auto* l = named<QLabel>(name);
    l->setText(text);
    place(l);
    if (bordered) {
        l->setFrameShape(QFrame::Box);
        fields_->setColumnStretch(column_ - 1, 1);
    }
    return l;
}

QLabel* FormBuilder::figure(const QString& name) {
    QLabel* box = FigureBox(form_, name);
    place(box);
    fields_->setColumnStretch(column_ - 1, 1);
    return box;
}

QLabel* FormBuilder::note(const QString& name, const QString& text) {
    auto* l = named<QLabel>(name);
    l->setText(text);
    layout_->addWidget(l);
    fields_ = nullptr;
    row_ = -1;
    return l;
}

QPushButton* FormBuilder::button(const QString& name, const QString& caption) {
    auto* b = named<QPushButton>(name);
    b->setText(caption);
    b->setAutoDefault(false);
    place(b);
    return b;
}

void FormBuilder::buttons(unsigned standard) {
    if (window_) layout_->addWidget(window_->declareButtons(standard));
}

platform::Grid* FormBuilder::resultGrid() {
    platform::Grid* grid = window_ ? window_->declareResultGrid()
                                   : named<platform::Grid>(QStringLiteral("grdconsulta"));
    layout_->addWidget(grid, 1);
    // While the grid is hidden (before a query, after "Limpar") this takes its room,
    // so that the fields above keep their places; while it is shown, the grid's
    // stretch leaves it nothing.
    layout_->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    return grid;
}

QLabel* FormBuilder::hint() {
    QLabel* label = nullptr;
    if (window_) {
        label = window_->hintLabel();
    } else {
        label = NewHintLine(form_);
    }
    layout_->addWidget(label);
    return label;
}

}  // namespace common
