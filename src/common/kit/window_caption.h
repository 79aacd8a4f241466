#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <utility>

#include "common/services/lookups.h"
#include "common/services/session.h"

namespace common {

class ChildWindow;

// A window opens what it reads from (its store, the unit) as its opening read
// (ChildWindow::openingRead: read again as every action of the window starts, so `open`
// sets the same state whenever it runs) and is then captioned with who is at work
// ("title - user (company) - date time"). When the opening or the server's clock fails,
// the user has been told why and the window keeps its plain title, so that it still
// says what it is; an opening that failed is captioned so once a later action of the
// window has read it (ChildWindow::whenOpened).
void OpenWithSessionCaption(ChildWindow& window, const QString& title,
                            const std::function<void()>& open);

// A window whose opening read finds settings that may be incomplete (no cost parameters
// for its unit): `missing` gives the message saying so as they were last read, empty once
// they are whole. CaptionWhenWhole is what the window shows of them, for
// ChildWindow::whenOpenedWhole: read whole, its caption naming who is at work
// (SessionCaption of `title`); read incomplete, the message, told once however often
// they are read so. RefuseWhileIncomplete is the window's last check before its query
// (FieldHost::finalCheck): refused with the message while they are incomplete, so that
// nothing is shown or worked out from settings not read.
std::function<bool()> CaptionWhenWhole(ChildWindow& window, const QString& title,
                                       std::function<QString()> missing);
void RefuseWhileIncomplete(ChildWindow& window, std::function<QString()> missing);

// A window's store of the company and its default unit, as an opening read: made again
// (with `extra` after company and unit) only when the unit read differs from the store's,
// so that reading it again as an action starts keeps what the window holds. True when
// it was made.
template <class Store, class... Extra>
bool ReadStoreOfUnit(std::unique_ptr<Store>& store, Extra&&... extra) {
    const QString unit = DefaultUnit();
    if (store && store->unit() == unit) return false;
    store = std::make_unique<Store>(session().db(), ctx().companyCode, unit,
                                    std::forward<Extra>(extra)...);
    return true;
}

}  // namespace common
