#pragma once

#include <QStringList>
#include <functional>

#include "common/kit/child_window.h"

namespace calc_inquiries {

// The refresh of an inquiry's result when an option changes. No query runs inside
// another: a click while one runs asks for one more after it. The notes a query
// leaves are shown once it is done, whether an option or cmdConsultar ran it.
class OptionRefresh {
  public:
    // `done` runs after every query, before its notes are shown.
    explicit OptionRefresh(common::ChildWindow& window, std::function<void()> done = {})
        : window_(window), done_(std::move(done)) {}

    // Once the window's own handler of cmdConsultar is connected (the first show):
    // the end of a query asked for with the button, after that handler.
    void wire();
    // An option changed: the result shown, if any, worked out again.
    void optionClicked();
    // Called by the window's query as it starts, with the notes it leaves as it ends.
    void started() { querying_ = true; }
    void setNotes(QStringList notes) { notes_ = std::move(notes); }

  private:
    void queryDone();

    common::ChildWindow& window_;
    std::function<void()> done_;
    QStringList notes_;
    bool querying_ = false;
    bool pending_ = false;
    bool wired_ = false;
};

}  // namespace calc_inquiries
