#pragma once

#include <QSet>
#include <QString>

namespace common {

struct UserContext;

// Which functions the user may use in the company: every one when his menus do not
// follow authorisations (RestrictedByFunction false), otherwise those whose code
// AUTORIZAMATQV holds for the company and user, and those without a code. The main window's menu,
// the opening of every window and any action that needs a right ask it, through session().may.
class Permissions {
  public:
    // Every function.
    Permissions() = default;
    // The user's rows as they are now; throws on a failed read.
    static Permissions Read(const UserContext& context);

    bool may(int functionCode) const;

  private:
    bool restricted_ = false;
    QSet<QString> functions_;  // FUNCAO, padded to 8
};

}  // namespace common
