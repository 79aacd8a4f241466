/*
 * Fills a test database with the registers, budgets, rates, prices and locks that the budget tests
 * work on, and reads the tables back as lines of text to compare. SetUp() inserts the base
 * registers and must run first; the other helpers add rows on top, and deletionBudgets() also
 * updates items that SetUp() created. Codes are padded to fixed widths when written and mostly
 * trimmed when read, so tests can state them in short form. Other helpers make chosen writes fail
 * through triggers, in the dialect of the database in use. Connections opened for other users are
 * kept until TearDown().
 */
#include "budget_fixture.h"

#include "common/kit/child_window.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "support/held_lock.h"

using common::padTo;

namespace budgettest {

namespace {

// A null counts as zero, and the number of decimals is fixed, so the text does not depend on how a
// database returns the number: a quantity of 10 with 3 decimals gives "10.000".
QString number(const QVariant& v, int decimals) {
    return QString::number(v.isNull() ? 0.0 : v.toDouble(), 'f', decimals);
}

}  // namespace

// The base class must come first, because the inserts below need its database.
void BudgetFixture::SetUp() {
    DatabaseTest::SetUp();
    insert("GRLAPCST", {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"},
           {"01", kUnit, "R$   ", "US$  ", "EUR  "});
    // The position gives the code: MAP becomes 001, MOD 002 and CIF 003. These are the component
    // codes that the budget rows use.
    const QStringList components{"MAP", "MOD", "CIF"};
    for (int i = 0; i < components.size(); ++i)
        insert("GRLACMPC", {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"},
               {"01", kUnit, QStringLiteral("00%1").arg(i + 1), components[i]});
    // The second column says whether a status is inactive, so LB is in use and IN is not. ITEM-B
    // below has status IN and is the one item of the four with an inactive status.
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
    struct Item {
        const char* code;
        const char* description;
        const char* status;
    };
    for (const Item& item : {Item{"ITEM-A", "Produto A", "LB"}, Item{"ITEM-B", "Produto B", "IN"},
                             Item{"ITEM-C", "Produto C", "LB"}, Item{"ITEM-D", "Produto D", "LB"}})
        insert("ENGAITCD",
               {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_UNID_MEDIDA", "AITCD_STS_DOCUM"},
               {padTo(item.code, 16), item.description, "PC  ", item.status});
    const QStringList dtColumns{"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM",
                                "AITDT_PROCEDENCIA", "AITDT_RV_LIB"};
    // ITEM-A is released at revision 02 although it also has a revision 01, so the released
    // revision and the first one can be told apart. ITEM-D belongs to company 02 alone.
    insert("ENGAITDT", dtColumns, {"01", kUnit, padTo("ITEM-A", 16), "F", "02"});
    insert("ENGAITDT", dtColumns, {"01", kUnit, padTo("ITEM-B", 16), "C", "01"});
    insert("ENGAITDT", dtColumns, {"01", kUnit, padTo("ITEM-C", 16), "C", "01"});
    insert("ENGAITDT", dtColumns, {"02", kUnit, padTo("ITEM-D", 16), "C", "01"});
    const QStringList stColumns{"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM",
                                "APEST_LT_ECONOMICO"};
    // ITEM-C gets no row here, which leaves one item of company 01 without an economic lot.
    insert("ADMAPEST", stColumns, {"01", kUnit, padTo("ITEM-A", 16), 500});
    insert("ADMAPEST", stColumns, {"01", kUnit, padTo("ITEM-B", 16), 10});
    insert("ADMAPEST", stColumns, {"02", kUnit, padTo("ITEM-D", 16), 10});
    // ITEM-A has two revisions with the same date, so the date cannot tell them apart. ITEM-D has
    // no revision at all.
    for (const auto& [item, rev] : {std::pair{"ITEM-A", "01"}, std::pair{"ITEM-A", "02"},
                                    std::pair{"ITEM-B", "01"}, std::pair{"ITEM-C", "01"}})
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {padTo(item, 16), rev, "20240102"});
}

// Writes one component of a budget. Calls that share type, item, revision and date build up a
// single budget: three of them with components 001, 002 and 003 make one budget of three rows.
// Dates are eight digits, year first, so their text order is their date order.
void BudgetFixture::budgetRow(const QString& type, const QString& item, const QString& revision,
                              const QString& date, const QString& component, double quantity,
                              double v1, double v2, double v3, const QString& lastUpdate) {
    insert("ORCAORCA",
           {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA", "AORCA_COMPONENTE",
            "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA", "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02",
            "AORCA_VALOR_UNI_03"},
           {type, padTo(item, 16), padTo(revision, 2), date, component, lastUpdate, quantity, v1,
            v2, v3});
}

// The unit is padded to 8 characters here, as are item and revision to their own widths, so
// callers can pass short codes.
void BudgetFixture::resultRow(const QString& company, const QString& unit, const QString& type,
                              const QString& item, const QString& revision, const QString& date) {
    insert("ORCAORES",
           {"AORES_EMPRESA", "AORES_UNIDADE", "AORES_TIPO", "AORES_COD_COMP", "AORES_REV_COMP",
            "AORES_DATA"},
           {company, padTo(unit, 8), type, padTo(item, 16), padTo(revision, 2), date});
}

// Sorting by the five identifying columns makes the lines independent of the order of insertion. A
// line reads like "P|ITEM-A|01|20240101|001|10.000|100.00000|0.00000|0.00000". The last update is
// left out, so a test that depends on it has to read it in another way.
QStringList BudgetFixture::budgetRows() {
    const auto r = db().read(QStringLiteral(
        "SELECT AORCA_TIPO, AORCA_COD_ITEM, AORCA_REV_ITEM, AORCA_DATA, AORCA_COMPONENTE, "
        "AORCA_QTD_ORCADA, AORCA_VALOR_UNI_01, AORCA_VALOR_UNI_02, AORCA_VALOR_UNI_03 "
        "FROM ORCAORCA ORDER BY 1, 2, 3, 4, 5"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 5; ++c) cells << r.value(i, c).toString().trimmed();
        cells << number(r.value(i, 5), 3);
        for (int c = 6; c < 9; ++c) cells << number(r.value(i, c), 5);
        out << cells.join(u'|');
    }
    return out;
}

// The date comes last in the line, so a result whose budget was deleted is seen by its ending
// "|00000000".
QStringList BudgetFixture::resultRows() {
    const auto r = db().read(QStringLiteral(
        "SELECT AORES_EMPRESA, AORES_UNIDADE, AORES_TIPO, AORES_COD_COMP, AORES_REV_COMP, "
        "AORES_DATA FROM ORCAORES ORDER BY 1, 2, 3, 4, 5, 6"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 6; ++c) cells << r.value(i, c).toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

// Gives table, key, user and program of each lock row, for example
// "ENGAITCD|ITEM-B|JOAO|ERPQVORCA". An empty list means that no item is held.
QStringList BudgetFixture::lockRows() {
    const auto r = db().read(QStringLiteral(
        "SELECT ALOCK_ARQUIVO, ALOCK_CHAVE_ARQ, ALOCK_MATRICULA, ALOCK_PROGRAMA FROM GRLALOCK "
        "ORDER BY 1, 2"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << r.value(i, c).toString().trimmed();
        out << cells.join(u'|');
    }
    return out;
}

void BudgetFixture::failWritesOfComponent(const QString& component) {
    failWritesWhere(QStringLiteral("ORCAORCA"), QStringLiteral("AORCA_COMPONENTE"), component);
}

// Makes the database refuse a row when the column holds the given value, while other rows go
// through. Table, column and value are put into the statement as text, because a trigger
// definition takes no bound parameters; a value with a quote in it would break the SQL. Call it
// once per table: the names come from the table alone and CREATE replaces nothing.
void BudgetFixture::failWritesWhere(const QString& table, const QString& column,
                                    const QString& value) {
    const QString name = QStringLiteral("fail_") + table.toLower();
    if (testsupport::onPostgres()) {
        // RETURN NEW lets the other rows pass. In PostgreSQL a BEFORE row trigger that returns
        // null drops the row without an error.
        db().execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                    "IF NEW.%2 = '%3' THEN RAISE EXCEPTION 'falha simulada'; "
                                    "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                         .arg(name, column, value));
        db().execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT OR UPDATE ON %2 "
                                    "FOR EACH ROW EXECUTE FUNCTION %1()")
                         .arg(name, table));
    } else {
        // A SQLite trigger answers to one event, so two are made, for example fail_orcaorca_INSERT
        // and fail_orcaorca_UPDATE.
        for (const char* event : {"INSERT", "UPDATE"})
            db().execute(QStringLiteral("CREATE TRIGGER %1_%2 BEFORE %2 ON %3 "
                                        "WHEN NEW.%4 = '%5' "
                                        "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                             .arg(name, QString::fromLatin1(event), table, column, value));
    }
}

// The triggers are looked up in the catalogue by table, so this undoes failWritesWhere() and
// failResultsReset() alike without knowing their names. Both sides are lowered because PostgreSQL
// folds unquoted names to lower case while SQLite keeps them as written.
void BudgetFixture::dropFailingWrites(const QString& table) {
    const bool postgres = testsupport::onPostgres();
    const platform::RowSet triggers =
        db().read(postgres ? QStringLiteral("SELECT trigger_name FROM information_schema.triggers "
                                            "WHERE lower(event_object_table) = lower(?)")
                           : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' "
                                            "AND lower(tbl_name) = lower(?)"),
                  {table});
    QStringList names;
    for (int r = 0; r < triggers.rowCount(); ++r) names << triggers.value(r, 0).toString();
    // PostgreSQL lists a trigger once per event, so one for INSERT OR UPDATE appears twice, and
    // the second DROP would fail.
    names.removeDuplicates();
    // PostgreSQL needs the table in DROP TRIGGER, since trigger names there belong to a table;
    // SQLite accepts the name alone.
    for (const QString& name : names)
        db().execute(postgres ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                              : QStringLiteral("DROP TRIGGER %1").arg(name));
}

// SC1 and SC2 are alike in company and status. SC3 differs from them by its status and SC9 by its
// company, so a filter on either one shows in the result.
void BudgetFixture::subcentres() {
    const QStringList columns{"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"};
    insert("GRLASBCT", columns, {"01", padTo("SC1", 15), "Usinagem", "S"});
    insert("GRLASBCT", columns, {"01", padTo("SC2", 15), "Montagem", "S"});
    insert("GRLASBCT", columns, {"01", padTo("SC3", 15), "Pintura", "N"});
    insert("GRLASBCT", columns, {"02", padTo("SC9", 15), "Outra empresa", "S"});
}

// The company and the unit are fixed, so rates of another company cannot be made with this helper.
// Note the order of the values: the component goes between the start and the end date, as in the
// column list.
void BudgetFixture::rateRow(const QString& subcentre, const QString& start, const QString& end,
                            const QString& component, double v1, double v2, double v3,
                            const QString& lastUpdate) {
    insert("ORCATAXA",
           {"ATAXA_EMPRESA", "ATAXA_UNIDADE", "ATAXA_SUBCENTRO", "ATAXA_DATA_INICIO",
            "ATAXA_COMPONENTE", "ATAXA_DATA_FINAL", "ATAXA_DT_ULT_ATUAL", "ATAXA_VALOR_01",
            "ATAXA_VALOR_02", "ATAXA_VALOR_03"},
           {"01", kUnit, padTo(subcentre, 15), start, component, end, lastUpdate, v1, v2, v3});
}

QStringList BudgetFixture::rateRows() {
    QStringList out;
    // Fields 0 to 6 are the subcentre, the two dates, the component and the three values. The cut
    // drops the eighth, the last update, for tests in which that date does not matter.
    for (const QString& row : rateRowsWithDates()) out << row.section(u'|', 0, 6);
    return out;
}

QStringList BudgetFixture::rateRowsWithDates() {
    const auto r = db().read(QStringLiteral(
        "SELECT ATAXA_SUBCENTRO, ATAXA_DATA_INICIO, ATAXA_DATA_FINAL, ATAXA_COMPONENTE, "
        "ATAXA_VALOR_01, ATAXA_VALOR_02, ATAXA_VALOR_03, ATAXA_DT_ULT_ATUAL "
        "FROM ORCATAXA ORDER BY 1, 2, 3, 4"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << r.value(i, c).toString().trimmed();
        for (int c = 4; c < 7; ++c) cells << number(r.value(i, c), 5);
        // The last update is the one text here that is not trimmed, so padding in it would show in
        // the comparison.
        cells << r.value(i, 7).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Fills the registers that price rows refer to: families, price tables, lines and currencies.
// Codes are padded to the widths that priceRow() uses, 10 for a family and 5 for a table or a
// currency, so that the two match.
void BudgetFixture::priceRegisters() {
    for (const auto& [code, name] : {std::pair{"FAM1", "Ventiladores"},
                                     std::pair{"FAM2", "Motores"}, std::pair{"FAM3", "Hélices"}})
        insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo(code, 10), name});
    for (const auto& [code, name] : {std::pair{"T1", "Tabela um"}, std::pair{"T2", "Tabela dois"}})
        insert("GRLATAPR", {"EMPRESA", "UNIDADE", "TABELA_PRECO", "DESC_TAB_PRECO"},
               {"01", kUnit, padTo(code, 5), name});
    for (const auto& [code, name] :
         {std::pair{"01", "Impostos  "}, std::pair{"02", "Margem"}, std::pair{"03", "Frete"}})
        insert("GRLADPCO", {"ADPCO_EMPRESA", "ADPCO_UNIDADE", "ADPCO_LINHA", "ADPCO_DESCRICAO"},
               {"01", kUnit, code, name});
    for (const char* code : {"R$", "US$"})
        insert("GRLAMOED", {"AMOED_CODIGO", "AMOED_DESCRICAO"}, {padTo(code, 5), code});
}

void BudgetFixture::priceRow(const QString& family, const QString& table, const QString& line,
                             const QString& currency, double percent, double value,
                             const QString& date, const QString& user) {
    insert("PercFamPV",
           {"EMPRESA", "UNIDADE", "FAMILIA", "TABELA_PRECO", "LINHA", "MOEDA", "PERCPRECO",
            "VALADICIONAL", "DATAATUAL", "MATRATUAL"},
           {"01", kUnit, padTo(family, 10), padTo(table, 5), line, padTo(currency, 5), percent,
            value, date, padTo(user, 15)});
}

// Percentage and value are given with two decimals. The date and the user of the last change are
// not part of the line.
QStringList BudgetFixture::priceRows() {
    const auto r = db().read(
        QStringLiteral("SELECT FAMILIA, TABELA_PRECO, LINHA, MOEDA, PERCPRECO, VALADICIONAL "
                       "FROM PercFamPV ORDER BY 1, 2, 3"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << r.value(i, c).toString().trimmed();
        for (int c = 4; c < 6; ++c) cells << number(r.value(i, c), 2);
        out << cells.join(u'|');
    }
    return out;
}

void BudgetFixture::lockedElsewhere(const QString& table, const QString& key,
                                    const QString& program) {
    // The connection is kept in the fixture so that the other user's session stays open for the
    // whole test and does not end with this call.
    workstations.push_back(fresh->connect());
    testsupport::lockAs(*workstations.back(), "JOAO", table, key, program);
}

void BudgetFixture::TearDown() {
    // The extra connections were opened through the fixture's database object, so they are closed
    // before the base class takes it down.
    workstations.clear();
    DatabaseTest::TearDown();
}

// Here the failure has no condition: an UPDATE that touches a row of ORCAORES is refused whatever
// the values, while inserts still work. As the trigger runs per row, an UPDATE that finds no row
// passes.
void BudgetFixture::failResultsReset() {
    if (testsupport::onPostgres()) {
        db().execute(
            QStringLiteral("CREATE FUNCTION fail_reset() RETURNS trigger AS $$ BEGIN "
                           "RAISE EXCEPTION 'falha simulada'; END $$ LANGUAGE plpgsql"));
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_reset BEFORE UPDATE ON ORCAORES "
                           "FOR EACH ROW EXECUTE FUNCTION fail_reset()"));
    } else {
        db().execute(
            QStringLiteral("CREATE TRIGGER fail_reset BEFORE UPDATE ON ORCAORES "
                           "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END"));
    }
}

// The date is the database server's and not the test machine's, written with eight digits as the
// tables hold it.
QString BudgetFixture::today() { return common::ServerNow().date().toString("yyyyMMdd"); }

// Replaces the selection list by one that runs the query waiting in the session context and picks
// the first code, without its padding. The lambda uses this fixture, so the pickers have to be
// reset before the fixture goes.
void BudgetFixture::answerPickLists() {
    common::pickers().pickList = [this](QWidget*) -> std::optional<QString> {
        const auto rows = db().read(common::ctx().lookupSql, common::ctx().lookupParams);
        QStringList codes;
        for (int i = 0; i < rows.rowCount(); ++i) codes << rows.value(i, 0).toString().trimmed();
        // The list is noted before the check for emptiness, so one that offered nothing is still
        // recorded, as its caption followed by ": ".
        opened << common::ctx().lookupCaption + ": " + codes.join(u',');
        if (codes.isEmpty()) return std::nullopt;
        return codes.first();
    };
}

// The short company name set here is the one that windows show in brackets in their captions.
void BudgetFixture::windowSession() {
    insert("GRLATABS", {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
           {"PDRA", "PARAM-SIS      ", "PARAMSIS01      "});
    common::ctx().companyShortName = QStringLiteral("METALEX");
}

void BudgetFixture::deletionBudgets() {
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("MAT1", 10), "Chapas"});
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("MAT2", 10), "Motores"});
    insert("GRLAFAVE", {"AFAVE_CODIGO", "AFAVE_DESCRICAO"}, {padTo("VEN1", 10), "Ventiladores"});
    // The items already exist from SetUp(). Called before it, these updates would match no row and
    // raise no error, and the families would be missing.
    for (const auto& [item, family] :
         {std::pair{"ITEM-A", "MAT1"}, std::pair{"ITEM-B", "MAT2"}, std::pair{"ITEM-C", "MAT1"}})
        db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_COMMC_CODE = ? "
                                    " WHERE AITCD_COD_ITEM = ?"),
                     {padTo(family, 10), padTo(item, 16)});
    // ITEM-C is given no sales family, so a query by sales family cannot reach it, while one by
    // material family can, through MAT1.
    for (const char* item : {"ITEM-A", "ITEM-B"})
        insert("VNDADFIT", {"ADFIT_COD_ITEM", "ADFIT_FAM_VENDA"},
               {padTo(item, 16), padTo("VEN1", 10)});
    budgetRow("M", "ITEM-A", "01", "20240101", "001", 10, 100, 0, 0, "20240110");
    // The latest update is put on the middle component, so taking the first or the last row in
    // place of the maximum would give a wrong date.
    budgetRow("M", "ITEM-A", "01", "20240101", "002", 10, 100, 0, 0, "20240315");
    budgetRow("M", "ITEM-A", "01", "20240101", "003", 10, 100, 0, 0, "20240111");
    budgetRow("M", "ITEM-A", "02", "20240201", "001", 10, 100);
    budgetRow("M", "ITEM-B", "01", "20240101", "001", 10, 100);
    budgetRow("M", "ITEM-B", "01", "20240101", "002", 10, 100);
    budgetRow("P", "ITEM-A", "01", "20240101", "001", 10, 100);
    budgetRow("C", "ITEM-C", "01", "20230101", "001", 10, 100);
    // The same budget has a result in companies 01 and 02, which shows whether a reset keeps to
    // one company. ITEM-A 02 has a budget but no result.
    resultRow("01", kUnit, "M", "ITEM-A", "01", "20240101");
    resultRow("02", kUnit, "M", "ITEM-A", "01", "20240101");
    resultRow("01", kUnit, "M", "ITEM-B", "01", "20240101");
}

void BudgetFixture::application(const QString& code, const QString& closed, const QString& closedOn,
                                const QString& permits, const QString& unit) {
    insert("GRLAAPLC",
           {"AAPLC_CODIGO", "AAPLC_DESCRICAO", "AAPLC_TIPO_EMPR", "AAPLC_COD_EMPR",
            "AAPLC_ENCERRADA", "AAPLC_DATA_ENC"},
           {padTo(code, 15), QStringLiteral("Aplicação ") + code, "C", "00012", closed, closedOn});
    // The unit is written as given, without padding, unlike in resultRow(), so the caller passes
    // it in the form the table holds.
    insert("GRLAAPDT", {"AAPDT_EMPRESA", "AAPDT_UNIDADE", "AAPDT_APLICACAO", "AAPDT_PERMITE_ORC"},
           {"01", unit, padTo(code, 15), permits});
}

// The new line starts with a blank type and a date of zeros, which means that no budget is tied to
// it yet.
void BudgetFixture::line(const QString& application, const QString& item, const QString& revision,
                         double quantity, const QString& lastUpdate, const QString& company) {
    insert("ORCAORPR",
           {"AORPR_EMPRESA", "AORPR_UNIDADE", "AORPR_APLICACAO", "AORPR_COD_PRODUTO",
            "AORPR_REV_PRODUTO", "AORPR_DT_ULT_ATUAL", "AORPR_QTD_ORCADA", "AORPR_TIPO",
            "AORPR_DT_ORCAMENTO"},
           {company, kUnit, padTo(application, 15), padTo(item, 16), padTo(revision, 2), lastUpdate,
            quantity, " ", "00000000"});
}

}  // namespace budgettest
