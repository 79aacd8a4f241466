#include "common/kit/window_caption.h"

#include "common/kit/child_window.h"
#include "common/services/session.h"

namespace common {

void OpenWithSessionCaption(ChildWindow& window, const QString& title,
                            const std::function<void()>& open) {
    if (open) window.openingRead(open);
    // Until what it opens with is read, the plain title.
    window.setCaption(title);
    window.whenOpened([&window, title] { window.setCaption(SessionCaption(title)); });
}

}  // namespace common
