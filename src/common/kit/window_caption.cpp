#include "common/kit/window_caption.h"

#include "common/kit/child_window.h"
#include "common/services/session.h"

namespace common {

void OpenWithSessionCaption(ChildWindow& window, const QString& title,
                            const std::function<void()>& open) {
    if (!open || window.openingRead(open))
        window.runAction([&] { window.setCaption(SessionCaption(title)); });
    if (window.caption().isEmpty()) window.setCaption(title);
}

}  // namespace common
