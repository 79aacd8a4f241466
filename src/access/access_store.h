#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

#include "common/services/permissions.h"
#include "common/services/record_writes.h"

namespace platform {
class Database;
}

// The statements of access control without widgets: the function catalogue
// (ERPQVMENUSEL), the authorisations of users to functions per company (AUTORIZAMATQV)
// with their copy and module grant, and the company access (PERMISSAOQV). Every write
// runs in one transaction that first asks, inside it, whether the working user still
// holds the function of the window that writes, and refuses to touch the working user's
// own rows.
namespace access_control {

using common::WriteOutcome;
using common::WriteResult;

// Widths of the keys as the tables store them.
inline constexpr int FunctionWidth = 8;
inline constexpr int UserWidth = 15;
inline constexpr int CompanyWidth = 2;
inline constexpr int CatalogueTextWidth = 80;
inline constexpr int ObservationWidth = 30;

// The function codes of the windows that write.
inline constexpr int CatalogueFunction = 111;
inline constexpr int AuthorisationFunction = 112;
inline constexpr int CompanyAccessFunction = 113;

// A write of a user who no longer holds the window's function in the company.
inline const QString& NoRightMessage = common::RightWithdrawnMessage;
// The working user named as the user whose rights are edited.
inline const QString SelfEditMessage = QStringLiteral(
    "Não é permitido alterar as próprias autorizações ou o próprio acesso a empresas. "
    "Solicite a outro usuário autorizado.");
inline const QString CodeInUseMessage = QStringLiteral(
    "Código de Função do Sistema não pode ser excluído, há registros associados a ele");
// A change that would leave the company without anybody to administer its
// authorisations: nothing is written.
inline const QString NoAdministratorLeftMessage = QStringLiteral(
    "Alteração não permitida: a empresa ficaria sem nenhum usuário ativo, com acesso à "
    "empresa, que alcance a função 1.1.2-. Permissões a Funções (autorizado a 1, 11 e 112, "
    "ou sem nenhuma autorização na empresa), e ninguém mais poderia administrar as "
    "autorizações. Nada foi gravado.");

// The question before a write that leaves users without any authorisation row in the
// company: from then on they have every function there.
QString LastRowQuestion(const QStringList& usersNamed);
inline const QString AttentionTitle = QStringLiteral("ATENÇÃO!!!");

// A text as the tables store it (the kit's KeyText): apostrophes to blanks, filled with
// blanks (or cut) to the width.
QString Stored(const QString& text, int width);
// A registration as the authorisation tables store it: also in capitals.
QString StoredUser(const QString& text);
// A DATE column read back (a date, or its ISO text).
QDate DateOf(const QVariant& value);

// The user named in a question: registration and name.
struct NamedUser {
    QString registration;  // 15 characters
    QString name;          // trimmed
    QString shown() const;
};

// The users who may administer the company's authorisations: active users of the
// suite with access to the company who reach the authorisations window (1.1.2) as the
// menu lets them, that is with no authorisation row in the company or holding its code
// and the codes of the headings above it. Read on `db`, inside the caller's
// transaction when one is open. Every write of access control that could take that
// away asks it before it commits.
QStringList AdministratorsOf(platform::Database& db, const QString& company);

// The outcome of a write of authorisations. A write that would leave users without
// any row in the company (so with every function there) that the user has not agreed
// to writes nothing and names them in `leftEmpty`, for the window to ask and write
// again with his consent.
struct AccessWriteResult : WriteResult {
    AccessWriteResult() = default;
    AccessWriteResult(WriteResult result) : WriteResult(std::move(result)) {}
    std::vector<NamedUser> leftEmpty;
    bool asksConsent() const { return !leftEmpty.empty(); }
};

// ----- Function catalogue

struct FunctionEntry {
    QString code;         // 8 characters
    QString description;  // right-trimmed
    QString name;
    QString module;
};

class CatalogueStore {
  public:
    CatalogueStore(platform::Database& db, QString company, QString workingUser);

    // `image`, when given, receives the image of the rows read (RecordImage).
    std::optional<FunctionEntry> find(const QString& code, QString* image = nullptr) const;
    // The entry as stored (RecordImage).
    QString image(const QString& code) const;
    // Every entry in code order.
    std::vector<FunctionEntry> browse() const;
    // "A&nterior" / "&Próximo": the entry before or after the code, wrapping round;
    // nothing on an empty table.
    std::optional<FunctionEntry> neighbour(const QString& code, bool forward,
                                           QString* image = nullptr) const;

    WriteResult include(const FunctionEntry& entry);
    WriteResult alter(const FunctionEntry& entry);
    // Refused while any authorisation of any company names the code.
    WriteResult remove(const QString& code);

  private:
    // The refusal of a write the working user may not make now (he no longer holds the
    // catalogue's function), or nothing; asked inside the write's transaction.
    std::optional<WriteResult> refusal() const;
    // A write of one statement on the entry, its rows counted in `counted`.
    WriteResult writeEntry(const QString& sql, const QVariantList& values,
                           int WriteResult::*counted);
    platform::Database& db_;
    QString company_;
    QString workingUser_;
};

// ----- Authorisations of a user

struct AuthorisationRow {
    QString function;     // as stored
    QString description;  // the catalogue's, right-trimmed; blank for an orphan code
    QString observation;  // right-trimmed
    QDate date;
    QString author;  // right-trimmed
    QString module;  // right-trimmed; blank for an orphan code
};

// A copy of one user's authorisations to the active users of a registration range.
struct CopyPlan {
    QString source;
    bool replace = false;
    int sourceRows = 0;
    QStringList targets;               // in order, without the source and the working user
    int changing = 0;                  // targets whose rows the copy changes
    std::vector<NamedUser> changed;    // those targets, named, in order
    bool workingUserLeftOut = false;   // the working user lies in the range
    std::vector<NamedUser> leftEmpty;  // targets left without rows (an empty source)
};

// A grant of every catalogued function of a top menu to one user.
struct ModulePlan {
    NamedUser user;
    QString digit;             // "1", "2" or "3"
    QStringList codes;         // trimmed, in order
    bool leavesEmpty = false;  // the user has rows now and none afterwards
};

class AuthorisationStore {
  public:
    AuthorisationStore(platform::Database& db, QString company, QString workingUser);

    const QString& company() const { return company_; }
    bool isWorkingUser(const QString& registration) const;

    // AMATR_NOME of the registration (trimmed), empty when GRLAMATR has none.
    QString userName(const QString& registration) const;
    bool activeUser(const QString& registration) const;
    NamedUser named(const QString& registration) const;

    // `image`, when given, receives the image of the rows read (RecordImage).
    std::optional<AuthorisationRow> find(const QString& user, const QString& function,
                                         QString* image = nullptr) const;
    // The row as stored (RecordImage).
    QString image(const QString& user, const QString& function) const;
    // The user's rows in the company, catalogued and orphan codes alike, by code. The
    // registration is taken as typed (padded or not).
    std::vector<AuthorisationRow> rowsOf(const QString& user) const;
    int countOf(const QString& user) const;

    // Each write decides inside its transaction: it refuses what would leave the company
    // without administrators (NoAdministratorLeftMessage) and, where `consent` (the
    // registrations the user agreed to leave without rows) does not name them, what
    // would leave users without any row (`leftEmpty`).
    AccessWriteResult include(const QString& user, const QString& function,
                              const QString& observation);
    WriteResult alter(const QString& user, const QString& function, const QString& observation);
    AccessWriteResult remove(const QString& user, const QString& function,
                             const QStringList& consent = {});
    AccessWriteResult removeAll(const QString& user, const QStringList& consent = {});

    CopyPlan planCopy(const QString& source, const QString& from, const QString& to,
                      bool replace) const;
    // The copy in one transaction; `updated` counts the users changed.
    AccessWriteResult copy(const CopyPlan& plan, const QStringList& consent = {});

    ModulePlan planModule(const QString& user, const QString& digit) const;
    AccessWriteResult grantModule(const ModulePlan& plan, const QStringList& consent = {});

  private:
    // The refusal of a write that the working user may not make now, or nothing. Holds
    // the access tables against other writers first, so that what the write counts
    // stays true until it commits.
    std::optional<WriteResult> refusal(const QString& target) const;
    // `body` in one transaction, after the refusal for `target` is asked inside it.
    template <class Body>
    auto write(const QString& target, Body&& body);
    // The registrations of the company that hold any row now.
    QSet<QString> usersWithRows() const;
    // Once the write's statements ran, still inside its transaction: what keeps it
    // from committing, or nothing.
    std::optional<AccessWriteResult> unsettled(const QSet<QString>& hadRows,
                                               const QStringList& consent) const;
    void insertFrom(const QString& source, const QString& target, bool onlyMissing,
                    const QDate& today, WriteResult& result);

    platform::Database& db_;
    QString company_;
    QString workingUser_;
};

// ----- Company access

struct CompanyAccessRow {
    QString company;    // as stored
    QString shortName;  // right-trimmed
    QDate date;
    QString grantor;  // right-trimmed
};

class CompanyAccessStore {
  public:
    CompanyAccessStore(platform::Database& db, QString company, QString workingUser);

    bool isWorkingUser(const QString& registration) const;
    // NOMEABREV of the company's first row in VIEWEMPUNIDS, or nothing.
    std::optional<QString> companyShortName(const QString& company) const;
    // `image`, when given, receives the image of the rows read (RecordImage).
    bool accessExists(const QString& company, const QString& user, QString* image = nullptr) const;
    // The access as stored (RecordImage).
    QString image(const QString& company, const QString& user) const;
    // The companies the user may enter (those the view holds), by code. The
    // registration is taken as typed.
    std::vector<CompanyAccessRow> rowsOf(const QString& user) const;

    WriteResult include(const QString& company, const QString& user);
    WriteResult remove(const QString& company, const QString& user);

  private:
    std::optional<WriteResult> refusal(const QString& target) const;
    // `body` in one transaction, after the refusal for `target` is asked inside it.
    template <class Body>
    auto write(const QString& target, Body&& body);
    platform::Database& db_;
    QString company_;
    QString workingUser_;
};

}  // namespace access_control
