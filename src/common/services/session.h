#pragma once

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

#include "common/services/permissions.h"
#include "platform/database.h"

namespace common {

// The program's identity in the suite's shared tables.
inline const QString ApplicationCode = QStringLiteral("ZUZ/ID");

// The user's context: filled at start-up (or by the login), read everywhere.
struct UserContext {
    QString configFileName;    // ConfigFileName
    QString companyCode;       // CompanyCode, 2 characters
    QString userMatricula;     // UserMatricula, 15 characters
    QString callingModule;     // CallingModule, up to 8
    QString dbKind;            // DbKind
    QString connectString;     // ConnectString
    QString decimalSeparator;  // DecimalSeparator
    QString companyName;
    QString companyShortName;
    QString companyCurrency;
    bool restrictedByFunction = false;
    QString autoArrangeWindows = QStringLiteral("S");
    QString adjustResolution = QStringLiteral("S");

    // Shared values of the windows.
    QString lookupSql;          // SQL text of a pick list (columns CODIGO and NOME)
    QVariantList lookupParams;  // values bound to its "?" placeholders
    QString lookupCaption;
    QString currentFormName;
    QString currentFormCaption;
    double screenScaleX = 1.0;
    double screenScaleY = 1.0;
};

// The process-wide session: the context and the one database connection.
class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    UserContext ctx;

    platform::Database& db();
    bool hasDatabase() const { return db_ != nullptr; }
    void setDatabase(std::unique_ptr<platform::Database> db);
    void closeDatabase();

    // Whether the user was told the connection to the database was lost (ShowError),
    // until another database opens; and in which of his actions it was told last. Each
    // action he takes tells the loss once (UserActionStarts); what follows an action by
    // itself tells it only when he was never told (FollowUp).
    bool connectionLossTold = false;
    quint64 userAction = 0;
    quint64 lossToldIn = 0;
    int followUps = 0;

    // The standing (inactive, company withdrawn) the user was told of last, whoever told
    // it: the main window's activation does not tell it again.
    Standing standingTold = Standing::Held;

    // The user's gesture under way: while a key or a button of his is being delivered
    // (gestureDeliveries), the gesture (userAction) reads his standing before its first
    // statement, once (GestureStanding), for the right of the window he acts in
    // (gestureRight; none: his standing alone), and a refusal is told once in it.
    int gestureDeliveries = 0;
    std::optional<int> gestureRight;
    quint64 standingAskedIn = 0;
    int standingAskedFor = 0;
    Standing gestureStanding = Standing::Held;
    quint64 refusalToldIn = 0;
    // Whether a gesture of the user's is being delivered now, on the window thread.
    bool inGesture() const;
    // While above 0 the user's standing itself is being read: its statements pass.
    int standingReads = 0;

    // Whether every write of a window's action asks, besides the function's right, that
    // the user is still active and still has access to the company (CheckWriteRight).
    // Always for a user who entered; only a session made up without its user's rows
    // (a test's) goes without.
    bool checksStanding = true;

    // Opens the help topic of a function code (F1). The frame installs it.
    std::function<void(int functionCode)> showHelp;

    // Whether the user may use the function (its menu item, its window, an action that
    // needs the right) in the company. Answered from the authorisations and the
    // standing read by the last loadPermissions(), or read now when none has run since
    // the database opened (throws when that read fails). A user no longer active, or
    // without access to the company, may use nothing, not even the functions without
    // a code.
    bool may(int functionCode);
    // Reads the user's authorisations as they are now (each activation of the main
    // window), and with them whether he is restricted (ctx.restrictedByFunction) and
    // his standing (while the session checks it); throws on a failed read and then
    // keeps the earlier ones.
    void loadPermissions();
    // The standing the last loadPermissions() read (Held before any).
    Standing standing() const { return standing_; }
    // Whether the user's standing was read since the database opened: until then (the
    // login) his gestures are not asked for it.
    bool standingKnown() const { return permissions_.has_value(); }

  private:
    std::unique_ptr<platform::Database> db_;
    std::optional<Permissions> permissions_;
    Standing standing_ = Standing::Held;
};

Session& session();
inline UserContext& ctx() { return session().ctx; }

// Sets what the next pick list or text viewer reads: its caption, its SQL text and
// the values bound to the text's "?" placeholders, always together, so values
// left by an earlier pick never reach another statement.
void SetLookup(const QString& caption, const QString& sql, const QVariantList& params = {});

// A window's caption with who is at work: "title - user (company) - date time", the
// date and time the server's. Throws when the server's clock cannot be read.
QString SessionCaption(const QString& title);

// Fills a text with blanks on the right to n characters, or cuts it to n.
QString padTo(const QString& text, int n);

}  // namespace common
