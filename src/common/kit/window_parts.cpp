#include "common/kit/window_parts.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"

namespace common {

QLineEdit* LockedBox(FormBuilder& form, const QString& name, const QString& caption, int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

namespace {

// Holds a label as wide as a text it shows only now and then, in the font it is given
// (windows are rescaled after they are built): the room is there before the text is, and
// nothing beside it moves as it comes and goes.
class RoomForMark : public QObject {
  public:
    RoomForMark(QLabel* label, QString text)
        : QObject(label), label_(label), text_(std::move(text)) {
        label->installEventFilter(this);
        fit();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
        return false;
    }

  private:
    void fit() {
        const int margins = label_->contentsMargins().left() + label_->contentsMargins().right() +
                            2 * label_->margin() + 2 * label_->frameWidth();
        label_->setMinimumWidth(label_->fontMetrics().horizontalAdvance(text_) + margins + 2);
    }

    QLabel* label_;
    QString text_;
};

}  // namespace

QLabel* InactiveMark(FormBuilder& form, const QString& name, const QString& text) {
    QLabel* mark = form.label(name);
    common::ColourLabel(mark, Qt::red, true);
    new RoomForMark(mark, text);
    return mark;
}

}  // namespace common
