#include "common/kit/field_text.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLineEdit>

namespace common {

QString fieldText(const QWidget* w) {
    if (auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
    return {};
}

void setFieldText(QWidget* w, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text));
    }
}

// A look-up's pick written as the user writes it: the whole text typed over in one
// edit, so that what follows the user's typing (a text box's textEdited, a list's
// activation) follows the pick too.
void typeFieldText(QWidget* w, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(w);
    auto* combo = qobject_cast<QComboBox*>(w);
    if (combo && combo->isEditable()) edit = combo->lineEdit();
    if (edit) {
        edit->selectAll();
        if (text.isEmpty())
            edit->del();
        else
            edit->insert(text);
    } else if (combo) {
        const int index = combo->findText(text);
        combo->setCurrentIndex(index);
        if (index >= 0) {
            emit combo->activated(index);
            emit combo->textActivated(text);
        }
    }
}

bool chooseNextStartingWith(QComboBox* combo, const QString& letter) {
    const int rows = combo->count();
    if (rows == 0 || letter.isEmpty()) return false;
    // The list's own search of the keys typed would take two presses within its interval
    // as one text ("cc"), found nowhere; the entries' model compares as the user reads.
    const QAbstractItemModel* entries = combo->model();
    const QModelIndex from = entries->index((combo->currentIndex() + 1) % rows,
                                            combo->modelColumn(), combo->rootModelIndex());
    const QModelIndexList found =
        entries->match(from, Qt::DisplayRole, letter, 1, Qt::MatchStartsWith | Qt::MatchWrap);
    if (found.isEmpty() || found.front().row() == combo->currentIndex()) return false;
    const int index = found.front().row();
    combo->setCurrentIndex(index);
    emit combo->activated(index);
    emit combo->textActivated(combo->itemText(index));
    return true;
}

// A masked box holding nothing but its separators.
bool maskedBoxBlank(const QLineEdit* edit) {
    if (edit->inputMask().isEmpty()) return false;
    for (const QChar ch : edit->text())
        if (ch.isLetterOrNumber()) return false;
    return true;
}

// The entry selected in the combo's list; -1 when the text shown is not that entry's
// (typed over it), even when it spells another entry that was never selected.
int selectedIndex(const QComboBox* combo) {
    const int current = combo->currentIndex();
    if (current >= 0 && combo->itemText(current) == combo->currentText()) return current;
    return -1;
}

}  // namespace common
