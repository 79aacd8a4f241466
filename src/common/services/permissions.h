#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace platform {
class Database;
}

namespace common {

struct UserContext;

// What a write refused by CheckWriteRight tells the user.
inline const QString RightWithdrawnMessage = QStringLiteral(
    "Você não possui mais autorização para esta função nesta empresa. Nada foi gravado.");

// Which functions the user may use in the company. A user without authorisation rows
// in the company has every function there; one with rows (his menus follow
// authorisations, RestrictedByFunction) has the functions whose code his rows hold,
// provided he also holds the code of every menu heading above it (the code without its
// last digit, and so on up to the top menu's one digit), and every item without a code.
// The main window's menu, the opening of every window, the function search and any
// action that needs a right ask it, through session().may; a write that needs a right
// asks it again inside its own transaction (HeldNow).
class Permissions {
  public:
    // Every function.
    Permissions() = default;
    // The user's rows as they are now, which also decide whether he is restricted;
    // throws on a failed read.
    static Permissions Read(const UserContext& context);
    static Permissions Read(platform::Database& db, const QString& company,
                            const QString& userMatricula);

    // Whether the user of the company holds the function at this moment, read on `db`
    // (inside the caller's transaction when one is open); throws on a failed read.
    static bool HeldNow(platform::Database& db, const QString& company,
                        const QString& userMatricula, int functionCode);

    bool may(int functionCode) const;
    // Whether the user's menus follow authorisations (he has rows in the company).
    bool restricted() const { return restricted_; }

    // The codes of the headings above a function code, nearest first ("112": "11", "1").
    static QStringList HeadingsOf(const QString& code);

  private:
    bool restricted_ = false;
    QSet<QString> functions_;  // FUNCAO, padded to 8
};

// The function whose right the writes of the running action need: the code of the
// window (or of the window that opened the dialog) whose action runs, for the length of
// the action; 0, and outside every action, no right is asked.
class WriteRight {
  public:
    explicit WriteRight(int functionCode);
    ~WriteRight();
    WriteRight(const WriteRight&) = delete;
    WriteRight& operator=(const WriteRight&) = delete;
    static int current();

  private:
    int was_;
};

// The test every transaction of the session's connection passes (Database::
// setTransactionCheck): inside an action whose function needs a right, the session's
// user must hold it at this moment, read on `db` inside the transaction; otherwise
// throws platform::Failure NoPermission with RightWithdrawnMessage, which rolls the
// transaction back.
void CheckWriteRight(platform::Database& db);

}  // namespace common
