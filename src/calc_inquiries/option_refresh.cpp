/*
 * Reruns an inquiry's query when an option changes, and turns any number of clicks made during a
 * query into one rerun after it.
 */
#include "calc_inquiries/option_refresh.h"

#include <QPushButton>

#include "platform/dialogs.h"

namespace calc_inquiries {

void OptionRefresh::wire() {
    if (wired_) return;
    wired_ = true;
    QObject::connect(window_.cmdConsultar, &QPushButton::clicked, &window_,
                     [this] { queryDone(); });
}

void OptionRefresh::optionClicked() {
    if (window_.replaying()) return;
    if (querying_) {
        pending_ = true;
        return;
    }
    if (window_.cmdImprimir && window_.cmdImprimir->isEnabled()) {
        querying_ = true;
        window_.Consultar();
        queryDone();
    }
}

void OptionRefresh::queryDone() {
    // Cleared first, because the optionClicked() call at the end would otherwise just set pending_
    // again and run nothing.
    querying_ = false;
    if (done_) done_();
    if (!notes_.isEmpty()) {
        const QString text = notes_.join(u'\n');
        notes_.clear();
        platform::showMessage(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    }
    if (pending_) {
        pending_ = false;
        optionClicked();
    }
}

}  // namespace calc_inquiries
