/*
 * Ties a child window's caption and its last check to what its opening read finds. Each function
 * works through closures that hold the window by reference, so the window must outlive them.
 */
#include "common/kit/window_caption.h"

#include <utility>

#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "platform/dialogs.h"

namespace common {

void OpenWithSessionCaption(ChildWindow& window, const QString& title,
                            const std::function<void()>& open) {
    if (open) window.openingRead(open);
    // Until what it opens with is read, the plain title.
    window.setCaption(title);
    window.whenOpened([&window, title] { window.setCaption(SessionCaption(title)); });
}

std::function<bool()> CaptionWhenWhole(ChildWindow& window, const QString& title,
                                       std::function<QString()> missing) {
    // The flag belongs to the closure and is not reset by a whole read: incomplete, whole,
    // incomplete again shows the message once. Each call of CaptionWhenWhole starts a flag of its
    // own.
    return [&window, title, missing = std::move(missing), told = false]() mutable {
        const QString message = missing();
        if (message.isEmpty()) {
            window.setCaption(SessionCaption(title));
            return true;
        }
        if (!std::exchange(told, true))
            platform::showMessage(message, platform::MsgButtons::Ok, platform::MsgIcon::None);
        return false;
    };
}

void RefuseWhileIncomplete(ChildWindow& window, std::function<QString()> missing) {
    // An empty message passes the check without calling refuse; otherwise refuse's answer is the
    // check's.
    window.finalCheck([&window, missing = std::move(missing)] {
        const QString message = missing();
        return message.isEmpty() || window.refuse(nullptr, message, platform::MsgIcon::None);
    });
}

}  // namespace common
