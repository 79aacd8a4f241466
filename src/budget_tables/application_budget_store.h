#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "budget_tables/item_budget_store.h"
#include "common/kit/result_table.h"
#include "common/services/bounded_read.h"
#include "common/services/statement.h"
#include "platform/database.h"

namespace budget_tables {

// Width of an application code as ORCAORPR and GRLAAPLC store it (filled with blanks).
inline constexpr int ApplicationWidth = 15;

// The logical lock of a write on the quantities of an application: the application,
// under the window's program id (the copy takes the same key under its own).
inline const QString ApplicationLockTable = QStringLiteral("ORCAORPR");
inline const QString ApplicationBudgetProgramId = QStringLiteral("ERPQVORCAP");

// What every writer stores in the two columns no statement of this program changes.
inline const QString ApplicationLineType = QStringLiteral(" ");
inline const QString ApplicationLineNoDate = QStringLiteral("00000000");

// Messages of the application checks and writes.
inline const QString ApplicationInUseMessage = QStringLiteral("Aplicação em uso, tente mais tarde");
inline const QString ApplicationBlankMessage =
    QStringLiteral("Aplicação inválida, Aplicação não pode ser brancos");
inline const QString ApplicationNotPermittedMessage =
    QStringLiteral("Aplicação não cadastrada ou sem permissão. Verifique e corrija");
inline const QString ApplicationClosedWithoutDateMessage =
    QStringLiteral("Aplicação já encerrada, mas sem data de encerramento. Verifique e corrija");
inline const QString ApplicationBudgetExistsMessage = QStringLiteral(
    "Orçamento já cadastrado por outro usuário para esta aplicação, item e revisão, verifique.");

// "Aplicação já encerrada, data de encerramento DD/MM/YYYY. Verifique e corrija" for a
// closing date YYYYMMDD.
QString ApplicationClosedMessage(const QString& closingDate);

// The outcome of the application field's check.
struct ApplicationCheck {
    enum class Verdict {
        Accepted,      // budgets may be written for it
        Blank,         // nothing typed
        NotPermitted,  // unknown, or the company and unit may not budget it
        Closed,        // known and permitted, but closed: description and grid still shown
    };
    Verdict verdict = Verdict::Blank;
    QString code;         // as the field is rewritten: quotes to blanks, 15 characters
    QString description;  // long description (lblDescAplicação); for Accepted and Closed
    QString partyType;    // txtTipoEmpresa: character 1 of the party text
    QString partyCode;    // txtCódigoEmpresa: characters 3 to 7
    QString partyName;    // lblNomeEmpresa: characters 9 to 63
    QString message;      // the failure's message, empty when Accepted
    bool accepted() const { return verdict == Verdict::Accepted; }
    // The description and the browse grid follow the application (Accepted or Closed).
    bool showsApplication() const {
        return verdict == Verdict::Accepted || verdict == Verdict::Closed;
    }
};

// The key of one ORCAORPR line within the company and unit.
struct ApplicationBudgetKey {
    QString application;
    QString item;
    QString revision;
    // Filled with blanks (or cut) to 15, 16 and 2 characters.
    ApplicationBudgetKey padded() const;
    bool operator==(const ApplicationBudgetKey&) const = default;
};

// One ORCAORPR line.
struct ApplicationBudgetRow {
    ApplicationBudgetKey key;  // as stored (filled)
    QString lastUpdate;        // YYYYMMDD
    double quantity = 0.0;
    QString type;        // one blank
    QString budgetDate;  // "00000000"
};

// One line of the browse grid.
struct ApplicationBrowseRow {
    QString application;  // as stored
    QString item;
    QString revision;
    double quantity = 0.0;
    QString description;    // of the item, trimmed
    QString lastUpdate;     // YYYYMMDD
    bool inactive = false;  // the item's document status is inactive
};

// The record operations of the budget quantities per application, without widgets:
// the checks, the line read, browse and navigation statements, and the writes under
// the application's lock, one transaction per write. Expected outcomes are values;
// any other database failure is thrown (platform::Failure) after the transaction was
// rolled back and the lock given back.
class ApplicationBudgetStore {
  public:
    // company 2 and unit 8 characters, as CompanyCode and DefaultUnit give them.
    ApplicationBudgetStore(platform::Database& db, QString company, QString unit);

    const QString& company() const { return company_; }
    const QString& unit() const { return unit_; }

    // ----- Checks

    // The application field's check: blank, kept by the company with budgets permitted
    // for the unit, and open.
    ApplicationCheck checkApplication(const QString& text) const;
    // The item, when the company and unit keep it with stock data (as the item budgets).
    std::optional<BudgetItem> findItem(const QString& item) const;
    bool revisionExists(const QString& item, const QString& revision) const;

    // ----- Reads

    // Reads a line by its key. When it exists it becomes the loaded line: its key and
    // stored quantity are kept; otherwise the loaded line is forgotten.
    // `image`, when given, receives the image of the rows read (RecordImage), here and
    // in the navigation below.
    std::optional<ApplicationBudgetRow> load(const ApplicationBudgetKey& key,
                                             QString* image = nullptr);
    const std::optional<ApplicationBudgetRow>& loaded() const { return loaded_; }
    // The line as stored (RecordImage).
    QString image(const ApplicationBudgetKey& key) const;
    void forgetLoaded() { loaded_.reset(); }

    // "A&nterior" and "&Próximo": the line before or after application + item +
    // revision as one text, among the company's and unit's lines; past either end the
    // search runs again from the other end. The line found is loaded; empty when there
    // is none.
    std::optional<ApplicationBudgetRow> previous(const ApplicationBudgetKey& key,
                                                 QString* image = nullptr);
    std::optional<ApplicationBudgetRow> next(const ApplicationBudgetKey& key,
                                             QString* image = nullptr);

    // The browse grid: the lines of the application, or of every application when
    // `all`, ordered by application, item and revision; at most `limit`.
    std::vector<ApplicationBrowseRow> browse(const QString& application, bool all,
                                             int limit = common::Unbounded) const;

    // ----- Writes (each under the application's lock, released on every path)

    // Inserts the line with the server's date, a blank type and no budget date, after
    // reading the key again inside the transaction: a key stored meanwhile is
    // AlreadyExists.
    WriteResult include(const ApplicationBudgetKey& key, double quantity);
    // Writes the quantity of the line; the date of last update changes only when the
    // quantity does (compared with the stored one, read again under the lock). A line
    // deleted meanwhile is NothingLoaded.
    WriteResult alter(const ApplicationBudgetKey& key, double quantity);
    // Deletes the line (no question asked).
    WriteResult remove(const ApplicationBudgetKey& key);

  private:
    std::optional<ApplicationBudgetRow> neighbour(const ApplicationBudgetKey& key, bool forward,
                                                  QString* image);

    platform::Database& db_;
    QString company_;
    QString unit_;
    std::optional<ApplicationBudgetRow> loaded_;
};

// The browse grid's result: columns "Aplicação", "Código de Item", "Rv", "Quantidade",
// "Descrição" (takes the room left), "Ult. Atual." and the hidden sort keys of the
// quantity and the date; the item and description of inactive items in red; one blank
// row when empty.
common::ResultTable ApplicationBrowseTable(const std::vector<ApplicationBrowseRow>& rows);

// The pick lists of the window: F3 on the application (applications with lines of the
// company and unit), F2 and F3 on the revision (the item's revisions; F3 only those
// with a line of the company and unit, any application).
common::LookupRequest ApplicationsWithBudgetLookup(const QString& company, const QString& unit);
common::LookupRequest ApplicationRevisionLookup(const QString& item, bool onlyWithBudget,
                                                const QString& company, const QString& unit);

}  // namespace budget_tables
