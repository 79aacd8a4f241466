#pragma once

// The failures the database layer and the program raise, as values a window's handler
// turns into what the user sees.

#include <QString>
#include <stdexcept>

#include "platform/error_numbers.h"

namespace platform {

// A failure: number, description, source and, for the database, the statement.
// The numbers are those of error_numbers.h, or the driver's own.
struct ErrorInfo {
    int number = 0;
    QString description;
    QString source;
    QString statement;
    // The connection is gone: whatever fails after this on it fails for the same cause.
    bool connectionLost = false;
    // For the failures told in the user's words: what happened, and what the user can
    // do, apart from what became of the action (the description says it undid all of
    // it), so that a step that kept the work of steps before can tell that instead.
    // Empty for the others.
    QString cause{};
    QString advice{};
    QString detail{};  // the driver's own text, for whoever has to look into it
};
using DbError = ErrorInfo;

// The failure told with `outcome` (what became of the work, from "; ..." to its full
// stop) in place of the undoing of the whole action; the description as it stands
// when it was not told in the user's words.
QString toldWithOutcome(const ErrorInfo& e, const QString& outcome);

// A failure that ends an operation; the window's handler decides what the user sees.
class Failure : public std::runtime_error {
  public:
    explicit Failure(ErrorInfo e);
    const ErrorInfo& error() const { return error_; }
    int number() const { return error_.number; }

  private:
    ErrorInfo error_;
};

// A failure raised by the database layer.
class DbException : public Failure {
  public:
    explicit DbException(ErrorInfo e) : Failure(std::move(e)) {}
};

// A value that cannot be converted (a null, a text that is no number or date).
class ConversionError : public Failure {
  public:
    explicit ConversionError(const QString& what,
                             const QString& source = QStringLiteral("custo-orcado"))
        : Failure({TypeMismatch, what, source, {}}) {}
};

}  // namespace platform
