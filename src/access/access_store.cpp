/*
 * Reads and changes the tables of access rights: the function catalogue, each user's
 * authorisations in a company and his access to companies. The writes run through
 * common::WriteInTransaction, which is given a refusal check and a body that changes rows. For
 * authorisations and company access, that check locks the tables, asks the working user's standing
 * again and bars his own rows. Bodies that could leave a company without administrators, or a user
 * without his last row, look at the tables after their change and return a refusal instead of
 * counts. The plan methods only read, and their result is handed to copy or grantModule.
 */
#include "access/access_store.h"

#include <QSet>

#include "common/services/permissions.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database.h"

namespace access_control {

using common::padTo;

namespace {

// The observation of the rows a module grant writes (30 characters).
const QString ModuleObservation = QStringLiteral("Função incluída opção Módulo. ");

// Every DATAATUAL written by these stores comes through here, so all rows are stamped from the
// same clock, common::ServerNow.
QDate today() { return common::ServerNow().date(); }

// SQLite's transactions hold the whole file from their start; PostgreSQL is told to
// hold the access tables against other writers (readers go on), always in this order.
// Two workstations' changes then follow each other, and each counts what the other
// left.
void holdAccessTables(platform::Database& db) {
    // EXCLUSIVE mode conflicts with itself and with the lock that inserts, updates and deletes
    // take, but not with a plain SELECT. PostgreSQL keeps it until the transaction ends, so this
    // must run inside one.
    if (db.isPostgres())
        db.execute(QStringLiteral("LOCK TABLE AUTORIZAMATQV, PERMISSAOQV IN EXCLUSIVE MODE"));
}

// The refusal of a write on the access tables that the working user may not make now, or
// nothing; `ownRows` when the write is on his own rows, which he never writes. Holds the
// tables first.
std::optional<WriteResult> accessRefusal(platform::Database& db, const QString& company,
                                         const QString& workingUser, int function, bool ownRows) {
    holdAccessTables(db);
    // Asked again behind the tables' lock: another administrator's write that took the
    // working user's right, company access or standing away has committed by now.
    const common::Standing standing = common::WriterStandingNow(db, company, workingUser, function);
    // The order decides the message: a user who has lost the right gets that refusal even when the
    // rows are also his own.
    if (standing != common::Standing::Held)
        return common::NotWritten(WriteOutcome::Refused, common::StandingRefusal(standing));
    if (ownRows) return common::NotWritten(WriteOutcome::Refused, SelfEditMessage);
    return std::nullopt;
}

}  // namespace

// Works out who can reach the authorisations window in the company. Such a user has access to the
// company, is active, and either has no authorisation row there, which stands for every function,
// or has a row for the window and for each heading above it. The answer reflects the rows at the
// moment of the call, so a write asks it after its own change.
QStringList AdministratorsOf(platform::Database& db, const QString& company) {
    // The authorisations window and the headings above it, as the menu asks them.
    const QString window = QString::number(AuthorisationFunction);
    QStringList codes{window};
    codes << common::Permissions::HeadingsOf(window);
    // One mark goes in for each code, and the values follow the order of the marks in the SQL: the
    // company first, then the codes. With two headings above the window the list becomes IN (?, ?,
    // ?).
    QStringList marks;
    QVariantList values{common::padTo(company, CompanyWidth)};
    for (const QString& code : codes) {
        marks << QStringLiteral("?");
        values << Stored(code, FunctionWidth);
    }
    // Comparing COUNT(DISTINCT ...) with the number of codes demands all of them, not just one:
    // with three codes, a user holding two gives 2 and is left out. The codes must not repeat,
    // since a repeat raises the size but not the count.
    const platform::RowSet rows =
        db.read(QStringLiteral(
                    "SELECT PERMISSAOQV.MATRICULA FROM PERMISSAOQV, GRLAMATR "
                    " WHERE PERMISSAOQV.CODIGOEMP = ? "
                    "   AND GRLAMATR.AMATR_MATRICULA = PERMISSAOQV.MATRICULA "
                    "   AND GRLAMATR.AMATR_STS_ATIVA = 'S' "
                    "   AND (NOT EXISTS (SELECT AUTORIZAMATQV.FUNCAO FROM AUTORIZAMATQV "
                    "                     WHERE AUTORIZAMATQV.CODIGOEMP = PERMISSAOQV.CODIGOEMP "
                    "                       AND AUTORIZAMATQV.MATRICULA = PERMISSAOQV.MATRICULA) "
                    "        OR (SELECT COUNT(DISTINCT AUTORIZAMATQV.FUNCAO) FROM AUTORIZAMATQV "
                    "             WHERE AUTORIZAMATQV.CODIGOEMP = PERMISSAOQV.CODIGOEMP "
                    "               AND AUTORIZAMATQV.MATRICULA = PERMISSAOQV.MATRICULA "
                    "               AND AUTORIZAMATQV.FUNCAO IN (") +
                    marks.join(QStringLiteral(", ")) + QStringLiteral(")) = ") +
                    QString::number(codes.size()) + QStringLiteral(") ORDER BY 1"),
                values);
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) out << rows.text(i, QStringLiteral("MATRICULA"));
    return out;
}

// Writes and lookups share this form, with the width of the column concerned, so that a code saved
// by one method is matched by another.
QString Stored(const QString& text, int width) { return common::KeyText(text, width); }

// Registrations are kept in capitals, so "u01" and "U01" name the same user and can be compared by
// plain equality.
QString StoredUser(const QString& text) { return Stored(text, UserWidth).toUpper(); }

// Takes a date in whichever type the database driver hands it over. Null gives an invalid QDate.
// Other types are read as text, of which the first ten characters count, so a time after
// yyyy-MM-dd is dropped; text in another form also gives an invalid QDate.
QDate DateOf(const QVariant& value) {
    if (value.isNull()) return {};
    if (value.typeId() == QMetaType::QDate) return value.toDate();
    if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Registration "U01" with the name "Clerk" gives "U01 - Clerk"; without a name there is no dash.
QString NamedUser::shown() const {
    return name.isEmpty() ? registration.trimmed()
                          : registration.trimmed() + QStringLiteral(" - ") + name;
}

// Exactly one name selects the singular wording and any other number the plural, so the list
// should hold at least one. The text warns of the rule behind the consent lists: no row in a
// company means every function there, not none.
QString LastRowQuestion(const QStringList& usersNamed) {
    const bool one = usersNamed.size() == 1;
    return (one ? QStringLiteral("O usuário ") : QStringLiteral("Os usuários ")) +
           usersNamed.join(QStringLiteral(", ")) +
           (one ? QStringLiteral(" ficará sem nenhuma autorização nesta empresa e passará a ter "
                                 "TODAS as funções do sistema nela.")
                : QStringLiteral(" ficarão sem nenhuma autorização nesta empresa e passarão a ter "
                                 "TODAS as funções do sistema nela.")) +
           QStringLiteral("\n\rConfirma? ");
}

// ----- Function catalogue

CatalogueStore::CatalogueStore(platform::Database& db, QString company, QString workingUser)
    : db_(db), company_(std::move(company)), workingUser_(std::move(workingUser)) {}

namespace {

// These are the four columns that entriesOf looks up by name.
const QString CatalogueColumns =
    QStringLiteral("SELECT FUNCAO, DESCRICAO, NOME, MODULO FROM ERPQVMENUSEL ");

// Columns are found by name, so the same code serves the four-column list of browse and the SELECT
// * of find. The function code is passed on as read, while the texts lose their trailing blanks.
std::vector<FunctionEntry> entriesOf(const platform::RowSet& rows) {
    std::vector<FunctionEntry> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("FUNCAO")),
                       common::RightTrimmed(rows.text(i, QStringLiteral("DESCRICAO"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("NOME"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("MODULO")))});
    return out;
}

}  // namespace

// Asks for the right again at each write. Catalogue rows belong to no user or company, so there is
// no own-rows rule here, and the access tables are not locked.
std::optional<WriteResult> CatalogueStore::refusal() const {
    if (!common::Permissions::HeldNow(db_, company_, workingUser_, CatalogueFunction))
        return common::NotWritten(WriteOutcome::Refused, NoRightMessage);
    return std::nullopt;
}

// The record of one function, as shown and as read again by a write.
const QString CatalogueRecord = QStringLiteral("SELECT * FROM ERPQVMENUSEL WHERE FUNCAO = ?");

// The image is assigned before the test for an empty result, so the caller's text is overwritten
// even when the code is not found. Pass null when it is not wanted.
std::optional<FunctionEntry> CatalogueStore::find(const QString& code, QString* image) const {
    const common::ImagedRows read =
        common::ReadImagedRows(db_, CatalogueRecord, {Stored(code, FunctionWidth)});
    if (image) *image = read.image;
    const auto found = entriesOf(read.rows);
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<FunctionEntry> CatalogueStore::browse() const {
    return entriesOf(db_.read(CatalogueColumns + QStringLiteral(" ORDER BY FUNCAO")));
}

// Finds the key of the next or previous function, then reads the whole record through find. The
// filler text is all blanks going forward and all 'Z' going back, the low and high ends of the
// key's range. Without a neighbour the method returns before find, so the image stays untouched.
std::optional<FunctionEntry> CatalogueStore::neighbour(const QString& code, bool forward,
                                                       QString* image) const {
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("ERPQVMENUSEL"), {QStringLiteral("FUNCAO")}, {}, {},
        Stored(code, FunctionWidth), QString(FunctionWidth, forward ? u' ' : u'Z'), forward);
    if (found.isEmpty()) return std::nullopt;
    return find(found, image);
}

// Shared by include and alter, which differ in their SQL and in the counter that takes the number
// of rows affected. `counted` points to that member, such as &WriteResult::inserted. The values
// are bound by position, so their order must match the marks in the SQL.
WriteResult CatalogueStore::writeEntry(const QString& sql, const QVariantList& values,
                                       int WriteResult::*counted) {
    return common::WriteInTransaction(
        db_, [&] { return refusal(); },
        [&] {
            WriteResult r;
            r.*counted = db_.execute(sql, values);
            return r;
        });
}

namespace {

// The entry's texts, as the table holds them.
QVariantList storedTexts(const FunctionEntry& e) {
    // The order is fixed by the SQL of include and alter, which both name description, name and
    // module in this sequence.
    return {Stored(e.description, CatalogueTextWidth), Stored(e.name, CatalogueTextWidth),
            Stored(e.module, CatalogueTextWidth)};
}

}  // namespace

// Uses the same statement and key as find, so that the two images of one record can be compared.
// Change them together.
QString CatalogueStore::image(const QString& code) const {
    return common::ReadRecordImage(db_, CatalogueRecord, {Stored(code, FunctionWidth)});
}

WriteResult CatalogueStore::include(const FunctionEntry& e) {
    // The code leads the values here because the INSERT names FUNCAO first.
    return writeEntry(QStringLiteral("INSERT INTO ERPQVMENUSEL (FUNCAO, DESCRICAO, NOME, MODULO) "
                                     "VALUES (?, ?, ?, ?)"),
                      QVariantList{Stored(e.code, FunctionWidth)} + storedTexts(e),
                      &WriteResult::inserted);
}

WriteResult CatalogueStore::alter(const FunctionEntry& e) {
    // The code goes last, for the WHERE. It is the key and is not itself changed, and `updated`
    // stays 0 when no row has it.
    return writeEntry(QStringLiteral("UPDATE ERPQVMENUSEL SET DESCRICAO = ?, NOME = ?, MODULO = ? "
                                     " WHERE FUNCAO = ?"),
                      storedTexts(e) << Stored(e.code, FunctionWidth), &WriteResult::updated);
}

// Does not use writeEntry because a check on the code's use must come between the right and the
// delete. A code that three users hold gives a count of 3 and is refused before anything is
// deleted.
WriteResult CatalogueStore::remove(const QString& code) {
    return common::WriteInTransaction(
        db_, [&] { return refusal(); },
        [&] {
            // Any authorisation, of any company and user, keeps the code.
            const int titles =
                db_.read(QStringLiteral("SELECT COUNT(*) AS TITULOS FROM AUTORIZAMATQV "
                                        " WHERE FUNCAO = ?"),
                         {Stored(code, FunctionWidth)})
                    .value(0, 0)
                    .toInt();
            if (titles > 0) return common::NotWritten(WriteOutcome::Refused, CodeInUseMessage);
            WriteResult r;
            r.deleted = db_.execute(QStringLiteral("DELETE FROM ERPQVMENUSEL WHERE FUNCAO = ?"),
                                    {Stored(code, FunctionWidth)});
            return r;
        });
}

// ----- Authorisations of a user

AuthorisationStore::AuthorisationStore(platform::Database& db, QString company, QString workingUser)
    : db_(db), company_(padTo(company, CompanyWidth)), workingUser_(StoredUser(workingUser)) {}

// The constructor put workingUser_ through StoredUser as well, so both sides have the same form
// whatever case the argument is in.
bool AuthorisationStore::isWorkingUser(const QString& registration) const {
    return StoredUser(registration) == workingUser_;
}

// An unknown registration and a blank name both give an empty text, which NamedUser::shown turns
// into the registration alone.
QString AuthorisationStore::userName(const QString& registration) const {
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT AMATR_NOME FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                 {StoredUser(registration)});
    return rows.isEmpty() ? QString() : rows.text(0, QStringLiteral("AMATR_NOME")).trimmed();
}

// False both for an unknown registration and for a user whose status is not 'S'.
bool AuthorisationStore::activeUser(const QString& registration) const {
    return !db_.read(QStringLiteral("SELECT AMATR_MATRICULA FROM GRLAMATR "
                                    " WHERE AMATR_MATRICULA = ? AND AMATR_STS_ATIVA = 'S'"),
                     {StoredUser(registration)})
                .isEmpty();
}

// Does not demand that the user exists. The registration comes back in stored form, so plans can
// bind it to SQL as it is.
NamedUser AuthorisationStore::named(const QString& registration) const {
    return {StoredUser(registration), userName(registration)};
}

// The record of one user's function, as shown and as read again by a write.
const QString AuthorisationRecord = QStringLiteral(
    "SELECT * FROM AUTORIZAMATQV  WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?");

std::optional<AuthorisationRow> AuthorisationStore::find(const QString& user,
                                                         const QString& function,
                                                         QString* image) const {
    const common::ImagedRows read = common::ReadImagedRows(
        db_, AuthorisationRecord, {company_, StoredUser(user), Stored(function, FunctionWidth)});
    // Set before the empty test, so the image is replaced even when the user does not have the
    // function.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    // The two empty fields are the function's description and module, which live in the catalogue
    // and are not read here. DESCRICAO in this table is the observation, not the function's
    // description.
    return AuthorisationRow{rows.text(0, QStringLiteral("FUNCAO")),
                            {},
                            common::RightTrimmed(rows.text(0, QStringLiteral("DESCRICAO"))),
                            DateOf(rows.value(0, QStringLiteral("DATAATUAL"))),
                            common::RightTrimmed(rows.text(0, QStringLiteral("MATRATUAL"))),
                            {}};
}

// The halves of the union cannot share a code, since the second takes just those absent from the
// catalogue. ORDER BY 1 sorts the whole union, so orphan codes appear among the others by code.
// The user is bound as given and must already be in stored form.
std::vector<AuthorisationRow> AuthorisationStore::rowsOf(const QString& user) const {
    // The catalogued codes with their description and module, then the orphan codes.
    const platform::RowSet rows = db_.read(
        QStringLiteral(
            "SELECT AUTORIZAMATQV.FUNCAO AS CFUNCAO, ERPQVMENUSEL.DESCRICAO AS DESCFUNCAO, "
            "AUTORIZAMATQV.DESCRICAO AS OBSERVACAO, AUTORIZAMATQV.DATAATUAL AS DATAATUAL, "
            "AUTORIZAMATQV.MATRATUAL AS MATRATUAL, ERPQVMENUSEL.MODULO AS MODULO "
            "FROM AUTORIZAMATQV, ERPQVMENUSEL "
            "WHERE AUTORIZAMATQV.CODIGOEMP = ? AND AUTORIZAMATQV.MATRICULA = ? "
            "  AND AUTORIZAMATQV.FUNCAO = ERPQVMENUSEL.FUNCAO "
            " UNION ALL "
            "SELECT AUTORIZAMATQV.FUNCAO AS CFUNCAO, ' ' AS DESCFUNCAO, "
            "AUTORIZAMATQV.DESCRICAO AS OBSERVACAO, AUTORIZAMATQV.DATAATUAL AS DATAATUAL, "
            "AUTORIZAMATQV.MATRATUAL AS MATRATUAL, ' ' AS MODULO "
            "FROM AUTORIZAMATQV "
            "WHERE AUTORIZAMATQV.CODIGOEMP = ? AND AUTORIZAMATQV.MATRICULA = ? "
            "  AND NOT EXISTS (SELECT ERPQVMENUSEL.FUNCAO FROM ERPQVMENUSEL "
            "                   WHERE ERPQVMENUSEL.FUNCAO = AUTORIZAMATQV.FUNCAO) "
            " ORDER BY 1 "),
        {company_, user, company_, user});
    std::vector<AuthorisationRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("CFUNCAO")),
                       common::RightTrimmed(rows.text(i, QStringLiteral("DESCFUNCAO"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("OBSERVACAO"))),
                       DateOf(rows.value(i, QStringLiteral("DATAATUAL"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("MATRATUAL"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("MODULO")))});
    return out;
}

// Counts in the store's company alone. Zero has a special meaning: a user without rows is
// unrestricted there.
int AuthorisationStore::countOf(const QString& user) const {
    return db_
        .read(QStringLiteral("SELECT COUNT(*) AS N FROM AUTORIZAMATQV "
                             " WHERE CODIGOEMP = ? AND MATRICULA = ?"),
              {company_, StoredUser(user)})
        .value(0, 0)
        .toInt();
}

// A null target skips the own-rows rule. An empty text that is not null is still compared with the
// working user.
std::optional<WriteResult> AuthorisationStore::refusal(const QString& target) const {
    return accessRefusal(db_, company_, workingUser_, AuthorisationFunction,
                         !target.isNull() && isWorkingUser(target));
}

// `target` is used for the refusal check alone; the body names the rows it changes by itself. The
// return type is deduced, so this definition must stay above the methods that call it. Bodies that
// may return a consent question state AccessWriteResult as their type, because their return
// statements differ in type.
template <class Body>
auto AuthorisationStore::write(const QString& target, Body&& body) {
    return common::WriteInTransaction(
        db_, [&] { return refusal(target); }, body);
}

// Read before a change and again after it, the difference between the two sets shows who lost his
// last row.
QSet<QString> AuthorisationStore::usersWithRows() const {
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT DISTINCT MATRICULA FROM AUTORIZAMATQV WHERE CODIGOEMP = ?"),
                 {company_});
    QSet<QString> out;
    for (int i = 0; i < rows.rowCount(); ++i) out.insert(rows.text(i, QStringLiteral("MATRICULA")));
    return out;
}

// Judges the tables as the body has left them, so it must be called after the change. Nothing
// returned means the change may stand. A missing administrator is tested first and no consent
// lifts it; users left without rows are a question that consent can answer.
std::optional<AccessWriteResult> AuthorisationStore::unsettled(const QSet<QString>& hadRows,
                                                               const QStringList& consent) const {
    if (AdministratorsOf(db_, company_).isEmpty())
        return common::NotWritten(WriteOutcome::Refused, NoAdministratorLeftMessage);
    // If A, B and C had rows, A alone has some now and the consent names B, then `emptied` holds
    // just C. Users who had no rows before are not in hadRows and are never asked about.
    const QSet<QString> now = usersWithRows();
    QStringList emptied;
    for (const QString& user : hadRows)
        if (!now.contains(user) && !consent.contains(user)) emptied << user;
    if (emptied.isEmpty()) return std::nullopt;
    // A QSet has no fixed order, so sorting keeps the question the same from one attempt to the
    // next.
    emptied.sort();
    // No message is given here: a filled leftEmpty tells this question from a plain refusal. The
    // caller can repeat the write with those registrations in the consent.
    AccessWriteResult asks = common::NotWritten(WriteOutcome::Refused);
    // The registrations as stored, so that the consent given names exactly them.
    for (const QString& user : emptied) asks.leftEmpty.push_back({user, userName(user)});
    return asks;
}

// Keeps to the statement and the three key values of find, so the two images describe the same
// record.
QString AuthorisationStore::image(const QString& user, const QString& function) const {
    return common::ReadRecordImage(db_, AuthorisationRecord,
                                   {company_, StoredUser(user), Stored(function, FunctionWidth)});
}

// Takes no consent, because adding a row cannot leave anyone without rows. The empty sets passed
// to unsettled reduce it to the administrator test. That test matters because a user without rows
// counts as an administrator, and a single row for some other function ends that.
AccessWriteResult AuthorisationStore::include(const QString& user, const QString& function,
                                              const QString& observation) {
    return write(user, [&]() -> AccessWriteResult {
        AccessWriteResult r;
        r.inserted = db_.execute(
            QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, "
                           "DATAATUAL, MATRATUAL) VALUES (?, ?, ?, ?, ?, ?)"),
            {company_, StoredUser(user), Stored(function, FunctionWidth),
             Stored(observation, ObservationWidth), today(), workingUser_});
        // A first row restricts a user who had every function.
        if (auto kept = unsettled({}, {})) return *kept;
        return r;
    });
}

// Rewrites the observation, the date and the author. The functions held stay the same, so neither
// administrators nor empty users need checking. `updated` is 0 when the user does not have the
// function.
WriteResult AuthorisationStore::alter(const QString& user, const QString& function,
                                      const QString& observation) {
    return write(user, [&] {
        WriteResult r;
        r.updated = db_.execute(
            QStringLiteral("UPDATE AUTORIZAMATQV SET DESCRICAO = ?, DATAATUAL = ?, MATRATUAL = ? "
                           " WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
            {Stored(observation, ObservationWidth), today(), workingUser_, company_,
             StoredUser(user), Stored(function, FunctionWidth)});
        return r;
    });
}

// Deleting a user's last row in the company widens his rights to every function. A first call
// without his registration in the consent therefore returns the question; a second call that names
// him passes, provided an administrator remains.
AccessWriteResult AuthorisationStore::remove(const QString& user, const QString& function,
                                             const QStringList& consent) {
    return write(user, [&]() -> AccessWriteResult {
        // Must be read before the DELETE: afterwards a user who lost his last row would be missing
        // from both sets and go unnoticed.
        const QSet<QString> had = usersWithRows();
        AccessWriteResult r;
        r.deleted =
            db_.execute(QStringLiteral("DELETE FROM AUTORIZAMATQV "
                                       " WHERE CODIGOEMP = ? AND MATRICULA = ? AND FUNCAO = ?"),
                        {company_, StoredUser(user), Stored(function, FunctionWidth)});
        if (auto kept = unsettled(had, consent)) return *kept;
        return r;
    });
}

// Follows the same path as remove. A user who had any row is always emptied here, so his
// registration must be in the consent. One who had none is not in `had`, and the call ends with
// `deleted` at 0 and no question about him.
AccessWriteResult AuthorisationStore::removeAll(const QString& user, const QStringList& consent) {
    return write(user, [&]() -> AccessWriteResult {
        const QSet<QString> had = usersWithRows();
        AccessWriteResult r;
        r.deleted = db_.execute(QStringLiteral("DELETE FROM AUTORIZAMATQV "
                                               " WHERE CODIGOEMP = ? AND MATRICULA = ?"),
                                {company_, StoredUser(user)});
        if (auto kept = unsettled(had, consent)) return *kept;
        return r;
    });
}

// Works out whom a copy would reach and change, without writing or locking anything, so its
// figures can be out of date when copy runs. copy takes the source, the targets and the replace
// flag from the plan and counts the rest anew.
CopyPlan AuthorisationStore::planCopy(const QString& source, const QString& from, const QString& to,
                                      bool replace) const {
    CopyPlan plan;
    plan.source = StoredUser(source);
    plan.replace = replace;
    // The range in capitals, as every registration is stored and taken.
    const QString first = StoredUser(from);
    // Both ends are included and compared as text by the database. A first registration that sorts
    // after the last gives no targets.
    const QString last = StoredUser(to);
    const platform::RowSet users = db_.read(
        QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, AMATR_NOME AS NOME FROM GRLAMATR "
                       " WHERE AMATR_STS_ATIVA = 'S' AND AMATR_MATRICULA >= ? "
                       "   AND AMATR_MATRICULA <= ? AND AMATR_MATRICULA <> ? ORDER BY 1 "),
        {first, last, plan.source});
    // What the source and the users of the range hold in the company now.
    const platform::RowSet held =
        db_.read(QStringLiteral("SELECT MATRICULA, FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                " AND ((MATRICULA >= ? AND MATRICULA <= ?) OR MATRICULA = ?)"),
                 {company_, first, last, plan.source});
    // Groups the rows by user in memory, which saves a query for each target. A user without rows
    // is absent from the hash, and value() then gives an empty set.
    QHash<QString, QSet<QString>> functions;
    for (int i = 0; i < held.rowCount(); ++i)
        functions[held.text(i, QStringLiteral("MATRICULA"))].insert(
            held.text(i, QStringLiteral("FUNCAO")));
    const QSet<QString> sourceFunctions = functions.value(plan.source);
    plan.sourceRows = static_cast<int>(sourceFunctions.size());
    for (int i = 0; i < users.rowCount(); ++i) {
        const QString user = users.text(i, QStringLiteral("CODIGO"));
        // His rows are not his to write, so he is no target even inside the range; the flag
        // records that he was passed over. If he is the source, the query has already left him out
        // and the flag stays false.
        if (user == workingUser_) {
            plan.workingUserLeftOut = true;
            continue;
        }
        plan.targets << user;
        const QSet<QString> own = functions.value(user);
        const NamedUser target{user, users.text(i, QStringLiteral("NOME")).trimmed()};
        // A replacing copy changes a target unless he holds exactly the source's rows
        // already (their observations and dates are rewritten all the same).
        const bool changes = replace ? (!own.isEmpty() || !sourceFunctions.isEmpty())
                                     : !own.contains(sourceFunctions);
        // With replace, a target counts when he or the source has at least one row, even if their
        // functions are equal, since his rows are deleted and written again. Without it, a source
        // with 101 and 102 changes a target holding 101 alone, but not one holding 101, 102 and
        // 205.
        if (changes) {
            ++plan.changing;
            plan.changed.push_back(target);
        }
        // A replacing copy from a source without rows deletes the target's rows and inserts none,
        // which leaves him with every function.
        if (replace && !own.isEmpty() && sourceFunctions.isEmpty())
            plan.leftEmpty.push_back(target);
    }
    return plan;
}

// Copies inside the database with INSERT ... SELECT: the function and observation come from the
// source's rows, while the user, date and author are new. It adds to result.inserted instead of
// setting it, because copy calls it once for each target.
void AuthorisationStore::insertFrom(const QString& source, const QString& target, bool onlyMissing,
                                    const QDate& date, WriteResult& result) {
    QString sql = QStringLiteral(
        "INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, DATAATUAL, "
        "MATRATUAL) SELECT ?, ?, NOVAMATR.FUNCAO, NOVAMATR.DESCRICAO, ?, ? "
        "FROM AUTORIZAMATQV NOVAMATR WHERE NOVAMATR.CODIGOEMP = ? AND NOVAMATR.MATRICULA = ? ");
    // Bound by position: four values for the SELECT list, then two for the WHERE. The pair for NOT
    // EXISTS must be appended after these.
    QVariantList values{company_, target, date, workingUser_, company_, source};
    // Skips the codes the target already has, whose observation and date then stay as they are.
    // From a source with 101, 102 and 103 to a target with 102, it inserts 101 and 103. A
    // replacing copy has no need of it, as the target's rows are already deleted.
    if (onlyMissing) {
        sql += QStringLiteral(
            " AND NOT EXISTS (SELECT DESTINO.FUNCAO FROM AUTORIZAMATQV DESTINO "
            "  WHERE DESTINO.CODIGOEMP = ? AND DESTINO.MATRICULA = ? "
            "    AND DESTINO.FUNCAO = NOVAMATR.FUNCAO)");
        values << company_ << target;
    }
    result.inserted += db_.execute(sql, values);
}

AccessWriteResult AuthorisationStore::copy(const CopyPlan& plan, const QStringList& consent) {
    // The source is passed as the write's target although his rows are just read, so the working
    // user cannot hand his own rows to others.
    return write(plan.source, [&]() -> AccessWriteResult {
        const QSet<QString> had = usersWithRows();
        // Taken once, so every row of the copy carries the same date even if midnight passes
        // during the loop.
        const QDate date = today();
        AccessWriteResult r;
        for (const QString& target : plan.targets) {
            // The plan is plain data from the caller, so his exclusion by planCopy is not relied
            // on.
            if (isWorkingUser(target)) continue;
            const int before = r.inserted;
            int deleted = 0;
            if (plan.replace) {
                // Must come before insertFrom, which for a replacing copy does not skip the codes
                // the target holds.
                deleted = db_.execute(QStringLiteral("DELETE FROM AUTORIZAMATQV "
                                                     " WHERE CODIGOEMP = ? AND MATRICULA = ?"),
                                      {company_, target});
                r.deleted += deleted;
            }
            insertFrom(plan.source, target, !plan.replace, date, r);
            // `updated` counts users, not rows. r.inserted is a running total, so it is compared
            // with its value before this target: from 5 to 8 means three rows for him and one more
            // user.
            if (deleted > 0 || r.inserted > before) ++r.updated;
        }
        // Judged once, after the last target, so what counts is the final state, and one question
        // can name several users.
        if (auto kept = unsettled(had, consent)) return *kept;
        return r;
    });
}

// Uses just the first character of `digit` and lists the catalogued codes that begin with it. The
// codes are trimmed here, unlike those that the find and browse methods return.
ModulePlan AuthorisationStore::planModule(const QString& user, const QString& digit) const {
    ModulePlan plan;
    plan.user = named(user);
    plan.digit = digit.left(1);
    const platform::RowSet codes =
        db_.read(QStringLiteral("SELECT FUNCAO FROM ERPQVMENUSEL WHERE ") +
                     common::SqlLike(QStringLiteral("FUNCAO")) + QStringLiteral(" ORDER BY FUNCAO"),
                 {common::StartsLikePattern(plan.digit)});
    for (int i = 0; i < codes.rowCount(); ++i)
        plan.codes << codes.text(i, QStringLiteral("FUNCAO")).trimmed();
    // If the catalogue has codes for the digit, the grant inserts rows and the user cannot end up
    // empty. Otherwise the grant merely deletes, which empties him when all his rows begin with
    // the digit: 301 and 305 with digit 3 do, 301 and 412 do not.
    if (plan.codes.isEmpty()) {
        const platform::RowSet rows =
            db_.read(QStringLiteral("SELECT FUNCAO FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                    " AND MATRICULA = ?"),
                     {company_, plan.user.registration});
        bool others = false;
        for (int i = 0; i < rows.rowCount(); ++i)
            others = others || !rows.text(i, QStringLiteral("FUNCAO")).startsWith(plan.digit);
        plan.leavesEmpty = !rows.isEmpty() && !others;
    }
    return plan;
}

// Replaces the user's rows under the digit with one for each catalogued code that begins with it;
// his other rows stay. The catalogue is read again and plan.codes is not used, so a code added
// since the plan is granted too. Orphan codes under the digit are dropped and do not come back.
AccessWriteResult AuthorisationStore::grantModule(const ModulePlan& plan,
                                                  const QStringList& consent) {
    return write(plan.user.registration, [&]() -> AccessWriteResult {
        const QSet<QString> had = usersWithRows();
        AccessWriteResult r;
        r.deleted =
            db_.execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE CODIGOEMP = ? "
                                       " AND MATRICULA = ? AND ") +
                            common::SqlLike(QStringLiteral("FUNCAO")),
                        {company_, plan.user.registration, common::StartsLikePattern(plan.digit)});
        // Comes after the delete, so it does not meet codes the user already had. Their earlier
        // observations give way to ModuleObservation.
        r.inserted = db_.execute(
            QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO, DESCRICAO, "
                           "DATAATUAL, MATRATUAL) SELECT ?, ?, ERPQVMENUSEL.FUNCAO, ?, ?, ? "
                           "FROM ERPQVMENUSEL WHERE ") +
                common::SqlLike(QStringLiteral("ERPQVMENUSEL.FUNCAO")),
            {company_, plan.user.registration, ModuleObservation, today(), workingUser_,
             common::StartsLikePattern(plan.digit)});
        // Counts users as copy does, so it is 1 or 0 however many rows changed.
        r.updated = (r.deleted > 0 || r.inserted > 0) ? 1 : 0;
        // Needed even when nothing was deleted: a user without rows had every function, and the
        // module's rows now restrict him.
        if (auto kept = unsettled(had, consent)) return *kept;
        return r;
    });
}

// ----- Company access

CompanyAccessStore::CompanyAccessStore(platform::Database& db, QString company, QString workingUser)
    : db_(db), company_(padTo(company, CompanyWidth)), workingUser_(StoredUser(workingUser)) {}

bool CompanyAccessStore::isWorkingUser(const QString& registration) const {
    return StoredUser(registration) == workingUser_;
}

// A company can have several units in the view; the first by UNIDADE supplies the name. Nothing
// returned means the company is not in the view, which differs from an empty name.
std::optional<QString> CompanyAccessStore::companyShortName(const QString& company) const {
    const platform::RowSet rows =
        db_.read(QStringLiteral("SELECT NOMEABREV FROM VIEWEMPUNIDS WHERE EMPRESA = ? "
                                " ORDER BY UNIDADE"),
                 {Stored(company, CompanyWidth)});
    if (rows.isEmpty()) return std::nullopt;
    return rows.text(0, QStringLiteral("NOMEABREV"));
}

// The record of one user's access to one company, as shown and as read again by a write.
const QString CompanyAccessRecord =
    QStringLiteral("SELECT * FROM PERMISSAOQV WHERE CODIGOEMP = ? AND MATRICULA = ?");

// The company is brought to stored form here but the user is not, so he must be passed in that
// form. The image is set whether or not the row exists.
bool CompanyAccessStore::accessExists(const QString& company, const QString& user,
                                      QString* image) const {
    const common::ImagedRows read =
        common::ReadImagedRows(db_, CompanyAccessRecord, {Stored(company, CompanyWidth), user});
    if (image) *image = read.image;
    return !read.rows.isEmpty();
}

// DISTINCT folds a company's units that share a short name into one row, and the join leaves out
// companies absent from the view. The MATRICULA read below is an alias of MATRATUAL, the user who
// wrote the row, not the one who has the access.
std::vector<CompanyAccessRow> CompanyAccessStore::rowsOf(const QString& user) const {
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT DISTINCT PERMISSAOQV.CODIGOEMP AS EMPRESA, "
                       "VIEWEMPUNIDS.NOMEABREV AS NOME, PERMISSAOQV.MATRATUAL AS MATRICULA, "
                       "PERMISSAOQV.DATAATUAL AS DATAATUAL FROM PERMISSAOQV, VIEWEMPUNIDS "
                       "WHERE PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA "
                       "  AND PERMISSAOQV.MATRICULA = ? ORDER BY PERMISSAOQV.CODIGOEMP "),
        {user});
    std::vector<CompanyAccessRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i)
        out.push_back({rows.text(i, QStringLiteral("EMPRESA")),
                       common::RightTrimmed(rows.text(i, QStringLiteral("NOME"))),
                       DateOf(rows.value(i, QStringLiteral("DATAATUAL"))),
                       common::RightTrimmed(rows.text(i, QStringLiteral("MATRICULA")))});
    return out;
}

// The right is asked in the working company, company_, even when the row to be written is for
// another company. There is no exemption for a null target.
std::optional<WriteResult> CompanyAccessStore::refusal(const QString& target) const {
    return accessRefusal(db_, company_, workingUser_, CompanyAccessFunction, isWorkingUser(target));
}

// Has the same frame as AuthorisationStore::write with this store's refusal, and must likewise
// stay above its callers.
template <class Body>
auto CompanyAccessStore::write(const QString& target, Body&& body) {
    return common::WriteInTransaction(
        db_, [&] { return refusal(target); }, body);
}

QString CompanyAccessStore::image(const QString& company, const QString& user) const {
    return common::ReadRecordImage(db_, CompanyAccessRecord, {Stored(company, CompanyWidth), user});
}

// A new access row can add an administrator but not take one away, so nothing is checked after the
// insert.
WriteResult CompanyAccessStore::include(const QString& company, const QString& user) {
    return write(user, [&] {
        WriteResult r;
        r.inserted =
            db_.execute(QStringLiteral("INSERT INTO PERMISSAOQV (CodigoEmp, Matricula, "
                                       "DataAtual, MatrAtual) VALUES (?, ?, ?, ?)"),
                        {Stored(company, CompanyWidth), StoredUser(user), today(), workingUser_});
        return r;
    });
}

// Deletes the access row and leaves the user's authorisations in that company as they are, so no
// consent is asked. The administrators are looked for in the company of the row, which may not be
// the working one, and after the delete, so that this user no longer counts.
WriteResult CompanyAccessStore::remove(const QString& company, const QString& user) {
    return write(user, [&] {
        WriteResult r;
        r.deleted = db_.execute(QStringLiteral("DELETE FROM PERMISSAOQV "
                                               " WHERE CODIGOEMP = ? AND MATRICULA = ?"),
                                {Stored(company, CompanyWidth), user});
        // Without access to the company a user administers nothing there.
        if (AdministratorsOf(db_, Stored(company, CompanyWidth)).isEmpty())
            return common::NotWritten(WriteOutcome::Refused, NoAdministratorLeftMessage);
        return r;
    });
}

}  // namespace access_control
