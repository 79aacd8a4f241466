#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class Database;
}

namespace common {

struct UserContext;

// What a write refused by CheckWriteRight tells the user: the right to the function, the
// user's standing in the suite or his access to the company was withdrawn.
inline const QString RightWithdrawnMessage = QStringLiteral(
    "Você não possui mais autorização para esta função nesta empresa. Nada foi gravado.");
inline const QString UserInactiveMessage = QStringLiteral(
    "Usuário inativo: a gravação não é permitida. Nada foi gravado. Procure o administrador "
    "do sistema.");
inline const QString CompanyWithdrawnMessage =
    QStringLiteral("Você não possui mais permissão de acesso a esta empresa. Nada foi gravado.");

// What an opening refused for the same reasons tells the user: with his standing lost
// no function opens (and the menus show none); with the right lost, that one.
inline const QString UserInactiveOpeningMessage = QStringLiteral(
    "Usuário inativo: nenhuma função pode ser aberta. Procure o administrador do sistema.");
inline const QString CompanyWithdrawnOpeningMessage = QStringLiteral(
    "Você não possui mais permissão de acesso a esta empresa: nenhuma função pode ser aberta.");
inline const QString RightWithdrawnOpeningMessage =
    QStringLiteral("Você não possui mais autorização para esta função nesta empresa.");

// What an action of a window already open (a query, a printout, an export, a pick
// list, an attachment) refused for the same reasons tells: with his standing lost he
// can use no function any more; with the right lost, RightWithdrawnOpeningMessage.
inline const QString UserInactiveActionMessage = QStringLiteral(
    "Usuário inativo: nenhuma função pode ser usada. Procure o administrador do sistema.");
inline const QString CompanyWithdrawnActionMessage = QStringLiteral(
    "Você não possui mais permissão de acesso a esta empresa: nenhuma função pode ser usada.");

// What the session's user still holds when he writes or opens a function, the first
// loss found.
enum class Standing { Held, UserInactive, CompanyWithdrawn, RightWithdrawn };
// Whether the user is still active (GRLAMATR), still has access to the company
// (PERMISSAOQV) and, for a function code other than 0, still holds the function
// (Permissions::HeldNow); read on `db`, inside the caller's transaction when one is
// open; throws on a failed read.
Standing StandingNow(platform::Database& db, const QString& company, const QString& userMatricula,
                     int functionCode);
// The message of a refused standing (empty for Held): of a write, of an opening.
QString StandingRefusal(Standing standing);
QString OpeningRefusal(Standing standing);
QString ActionRefusal(Standing standing);
// The standing a refusal's message tells of (Held for a text that tells none).
Standing StandingOfRefusal(const QString& message);
// The user told of a refusal (the warning box with `message`); when it is for his
// standing, the main window's next activation finds it told (Session::standingTold).
void TellRefusal(Standing standing, const QString& message);
// The same for a refusal his standing or right caused that was told some other way.
void RefusalTold(Standing standing);
// What a write or an opening of the session's user asks: StandingNow, or only the
// function's right while the session does not check the standing
// (Session::checksStanding).
Standing WriterStandingNow(platform::Database& db, const QString& company,
                           const QString& userMatricula, int functionCode);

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

// While one lasts the user's standing itself is read (his rows, his authorisations):
// its statements are not asked for it first. Scopes nest.
class StandingRead {
  public:
    StandingRead();
    ~StandingRead();
    StandingRead(const StandingRead&) = delete;
    StandingRead& operator=(const StandingRead&) = delete;
};

// The standing of the session's user for `functionCode` (0: his standing alone), read
// once per gesture of his (Session::inGesture): asked again in the same gesture it is
// what was read, unless a function's right was not asked then; outside a gesture it is
// read each time. Throws on a failed read.
Standing GestureStanding(platform::Database& db, int functionCode);

// While one lasts, a gesture refused before its first statement is told in `words` (an
// opening's, where the gesture opens a dialog whose making reads); in ActionRefusal's
// otherwise. Scopes nest.
class RefusalWords {
  public:
    explicit RefusalWords(QString (*words)(Standing standing));
    ~RefusalWords();
    RefusalWords(const RefusalWords&) = delete;
    RefusalWords& operator=(const RefusalWords&) = delete;

  private:
    QString (*was_)(Standing standing);
};

// The gate every statement of the session's connection passes (Database::
// setStatementGate): the first statement of a gesture of the user who entered reads his
// standing and the right of the window he acts in (or of the action running) first;
// withdrawn, that statement and every later one of the gesture are refused
// (platform::Failure NoPermission with the message of the RefusalWords in force), told
// once. What
// follows an action by itself (FollowUp) and the standing's own reads pass.
void AskStandingFirst(platform::Database& db);

// The function whose right the writes of the running action need: the code of the
// window (or of the window that opened the dialog) whose action runs, for the length of
// the action; 0 for a window without a code (the mail's), which asks no right but the
// user's standing; outside every window's action (none) nothing is asked.
class WriteRight {
  public:
    explicit WriteRight(std::optional<int> functionCode);
    ~WriteRight();
    WriteRight(const WriteRight&) = delete;
    WriteRight& operator=(const WriteRight&) = delete;
    static std::optional<int> current();

  private:
    std::optional<int> was_;
};

// The test every transaction of the session's connection passes (Database::
// setTransactionCheck): inside a window's action the session's user must, at this
// moment, read on `db` inside the transaction, still be active, still have access to
// the company (while the session checks the standing, Session::checksStanding) and
// hold the function of the action when it has one; otherwise throws platform::Failure
// NoPermission with the refusal's message, which rolls the transaction back.
void CheckWriteRight(platform::Database& db);

}  // namespace common
