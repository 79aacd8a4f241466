// What a field's check shows beside it (field_entry_p.h: DescribedBy).

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "common/kit/field_entry_p.h"
#include "common/kit/window_parts.h"

namespace common {

namespace {

// The labels of one field, kept on the field's box.
class Descriptions : public QObject {
  public:
    explicit Descriptions(QLineEdit* box) : QObject(box) {
        setObjectName(Name);
        // The user's edits only (a key, a paste, a pick typed in): the window's own texts
        // (a record read, a code padded) come with what it shows beside them.
        connect(box, &QLineEdit::textEdited, this, [this] {
            for (const QPointer<QLabel>& label : labels_)
                if (label) label->clear();
        });
    }
    void add(QLabel* label) {
        if (std::find(labels_.begin(), labels_.end(), label) == labels_.end())
            labels_.emplace_back(label);
    }

    static inline const QString Name = QStringLiteral("fieldDescriptions");

  private:
    std::vector<QPointer<QLabel>> labels_;
};

}  // namespace

void DescribedBy(QLineEdit* field, const std::vector<QLabel*>& labels) {
    Descriptions* descriptions = nullptr;
    for (QLabel* label : labels) {
        // The hint line says what the focused control is for, whatever the field holds.
        if (label->objectName() == QStringLiteral("lblComentário")) continue;
        if (!descriptions)
            descriptions = static_cast<Descriptions*>(
                field->findChild<QObject*>(Descriptions::Name, Qt::FindDirectChildrenOnly));
        if (!descriptions) descriptions = new Descriptions(field);
        descriptions->add(label);
    }
}

void DescriptionsOf(QLineEdit* code, std::initializer_list<QLabel*> labels) {
    DescribedBy(code, std::vector<QLabel*>(labels));
}

}  // namespace common
