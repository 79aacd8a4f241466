#include "common/kit/requery.h"

#include <QAbstractButton>
#include <QPushButton>

#include "common/kit/child_window.h"

namespace common {

void RequeryOn(ChildWindow& window, std::initializer_list<QAbstractButton*> boxes) {
    for (QAbstractButton* box : boxes) {
        window.field(box).onEnter([&window] { Requery(window); });
        QObject::connect(box, &QAbstractButton::clicked, &window, [&window] { Requery(window); });
    }
}

void Requery(ChildWindow& window) {
    if (window.replaying() || !window.cmdImprimir || !window.cmdImprimir->isEnabled()) return;
    window.Consultar();
}

void ListAgainOnChoice(ChildWindow& window, QComboBox* list) {
    window.onChoice(list, [&window] {
        if (!window.replaying() && window.listShown()) window.Consultar();
    });
}

}  // namespace common
