#pragma once

#include <QString>
#include <functional>

namespace common {

class ChildWindow;

// A window opens what it reads from (its store, the unit) through the handler policy
// and is then captioned with who is at work ("title - user (company) - date time").
// When the opening or the server's clock fails, the user has been told why and the
// window keeps its plain title, so that it still says what it is.
void OpenWithSessionCaption(ChildWindow& window, const QString& title,
                            const std::function<void()>& open);

}  // namespace common
