// What a field's check shows beside it (field_entry_p.h: DescribedBy).

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "common/kit/field_entry_p.h"
#include "common/kit/window_parts.h"
#include "common/services/text.h"

namespace common {

namespace {

// The labels (and read-only boxes) of one field, kept on the field's box.
class Descriptions : public QObject {
  public:
    explicit Descriptions(QLineEdit* box) : QObject(box), text_(box->text()) {
        setObjectName(Name);
        // The user's edits only (a key, a paste, a pick typed in): the window's own texts
        // (a record read, a code padded) come with what it shows beside them. An edit that
        // names the same code (the code picked again, a blank at its end) keeps them. A
        // box tells an edit before the change of text it makes.
        connect(box, &QLineEdit::textChanged, this, [this](const QString& now) { text_ = now; });
        connect(box, &QLineEdit::textEdited, this, [this](const QString& now) {
            if (WhiteSpaceTrimmedRight(now) == WhiteSpaceTrimmedRight(text_)) return;
            for (const QPointer<QWidget>& shown : labels_) {
                if (auto* label = qobject_cast<QLabel*>(shown.data()))
                    label->clear();
                else if (auto* box = qobject_cast<QLineEdit*>(shown.data()))
                    box->clear();
            }
        });
    }
    void add(QWidget* label) {
        if (std::find(labels_.begin(), labels_.end(), label) == labels_.end())
            labels_.emplace_back(label);
    }

    static inline const QString Name = QStringLiteral("fieldDescriptions");

  private:
    std::vector<QPointer<QWidget>> labels_;
    QString text_;  // the box's text before the change under way
};

}  // namespace

void DescribedBy(QLineEdit* field, const std::vector<QWidget*>& labels) {
    Descriptions* descriptions = nullptr;
    for (QWidget* label : labels) {
        // The hint line says what the focused control is for, whatever the field holds.
        if (label->objectName() == QStringLiteral("lblComentário")) continue;
        if (!descriptions)
            descriptions = static_cast<Descriptions*>(
                field->findChild<QObject*>(Descriptions::Name, Qt::FindDirectChildrenOnly));
        if (!descriptions) descriptions = new Descriptions(field);
        descriptions->add(label);
    }
}

void DescriptionsOf(QLineEdit* code, std::initializer_list<QWidget*> labels) {
    DescribedBy(code, std::vector<QWidget*>(labels));
}

}  // namespace common
