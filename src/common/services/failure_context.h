#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "platform/database_errors.h"

namespace common {

// A failure met by a shared routine (a look-up, a currency's rate) that ends the action
// which asked: it carries the routine's own words for what it was doing ("Erro obtendo
// ..."), which the action's error box shows as its last line.
class FailureInContext : public platform::Failure {
  public:
    FailureInContext(platform::ErrorInfo failure, QString context);
    const QString& context() const { return context_; }

  private:
    QString context_;
};

// The context a failure carries; empty for any other.
QString ContextOf(const std::exception& failure);

// Runs `body`; a failure it meets goes on with `context`, unless it carries one already
// (that of the innermost routine, which says most).
template <typename Body>
decltype(auto) InContext(const QString& context, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (const FailureInContext&) {
        throw;
    } catch (const platform::Failure& f) {
        throw FailureInContext(f.error(), context);
    }
}

}  // namespace common
