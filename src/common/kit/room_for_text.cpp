#include "common/kit/room_for_text.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <utility>

namespace common {

namespace {

class RoomForText : public QObject {
  public:
    static constexpr QLatin1StringView Name{"roomForText"};

    RoomForText(QLineEdit* box, QString text) : QObject(box), box_(box), text_(std::move(text)) {
        setObjectName(Name);
        box->installEventFilter(this);
        fit();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) fit();
        return false;
    }

  private:
    void fit() {
        // The box's own hint is 17 "x" and its frame and margins: the same frame and
        // margins around the text, and the cursor's pixel.
        const QFontMetrics metrics = box_->fontMetrics();
        const int around = box_->sizeHint().width() - 17 * metrics.horizontalAdvance(u'x');
        box_->setMinimumWidth(around + metrics.horizontalAdvance(text_) + 2);
    }

    QLineEdit* box_;
    QString text_;
};

}  // namespace

void KeepTextWhole(QLineEdit* box, const QString& text) {
    delete box->findChild<QObject*>(RoomForText::Name, Qt::FindDirectChildrenOnly);
    new RoomForText(box, text);
}

}  // namespace common
