/*
 * Keeps a context beside the failure handed to the base class and finds it again by the
 * exception's dynamic type.
 */
#include "common/services/failure_context.h"

#include <utility>

namespace common {

FailureInContext::FailureInContext(platform::ErrorInfo failure, QString context)
    : Failure(std::move(failure)), context_(std::move(context)) {}

QString ContextOf(const std::exception& failure) {
    const auto* carried = dynamic_cast<const FailureInContext*>(&failure);
    return carried ? carried->context() : QString();
}

}  // namespace common
