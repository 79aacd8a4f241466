/*
 * Fills a test database with the engineering data that structure and operation-sheet tests start
 * from, and reads the resulting budget tables back as text. SetUp writes the shared registers; a
 * test then adds its own items, structure rows and operations, which refer to those registers by
 * code. Codes are padded with blanks to their column widths on the way in and mostly trimmed on
 * the way out. failWrites plants a database trigger, so that a run can be made to break at a
 * chosen row.
 */
#include "budget_structure_fixture.h"

#include "common/services/session.h"

using common::padTo;

namespace budgettest {

namespace {
const QString kUnit = QStringLiteral("01      ");
}

void BudgetStructureFixture::SetUp() {
    DatabaseTest::SetUp();
    for (const char* p : {"F", "X", "C"})
        insert("GRLAPROC", {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"}, {p, p, p});
    // "S" here means inactive. In STATUS_SUBCENTRO below it is the other way round: "S" is the
    // active sub-centre and "N" the inactive one.
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"LB", "N"});
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
    for (const auto& [code, name] :
         {std::pair{"PC", "Peça"}, std::pair{"KG", "Quilograma"}, std::pair{"G", "Grama"}})
        insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"},
               {padTo(code, 4), QString::fromUtf8(name)});
    const QStringList conv{"AFCNV_UM_ORIGEM", "AFCNV_UM_DESTINO", "AFCNV_FATOR"};
    // Each direction is a row of its own, and PC has no factor to or from the other units, which
    // leaves a pair without a conversion for tests that need one.
    insert("GRLAFCNV", conv, {"KG  ", "G   ", 1000});
    insert("GRLAFCNV", conv, {"G   ", "KG  ", 0.001});
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("PA", 10), "Acabados"});
    insert("GRLACOMC", {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, {padTo("MP", 10), "Matérias"});
    const QStringList sb{"EMPRESA", "SUBCENTRO", "DESC_SUBCENTRO", "STATUS_SUBCENTRO"};
    insert("GRLASBCT", sb, {"01", padTo("MONTAGEM", 15), "Montagem", "S"});
    insert("GRLASBCT", sb, {"01", padTo("PINTURA", 15), "Pintura", "N"});
    // The same code under company 02: a read that forgets the company would find MONTAGEM twice.
    insert("GRLASBCT", sb, {"02", padTo("MONTAGEM", 15), "Montagem de outra empresa", "S"});
}

// Writes one item across three tables: the general record, which carries no company, the company
// and unit record with the procedence, and one row per revision. The released revision stays 01
// whatever else is given; passing {"02"} adds a second revision row but does not release it.
void BudgetStructureFixture::item(const QString& code, const QString& procedence,
                                  const QString& stockUnit, const QString& status,
                                  const QString& family, const QStringList& moreRevisions) {
    insert("ENGAITCD",
           {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA",
            "AITCD_STS_DOCUM"},
           {padTo(code, 16), "Item " + code, padTo(family, 10), padTo(stockUnit, 4), status});
    insert(
        "ENGAITDT",
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"},
        {"01", kUnit, padTo(code, 16), procedence, "01"});
    // The revisions share one date, so the date cannot tell which is the newer.
    for (const QString& rev : QStringList{"01"} + moreRevisions)
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {padTo(code, 16), rev, "20240102"});
}

// Writes only the link between the two codes; the parent and the component themselves come from
// item().
void BudgetStructureFixture::engineering(const QString& parent, const QString& sequence,
                                         const QString& component, double quantity,
                                         const QString& unit, const QString& parentRevision,
                                         const QString& componentRevision) {
    insert("ENGAESTE",
           {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
            "AESTE_REV_COMP", "AESTE_QNT_UTIL", "AESTE_UM_PROJETO"},
           {padTo(parent, 16), parentRevision, sequence, padTo(component, 16), componentRevision,
            quantity, padTo(unit, 4)});
}

// Batch and operators are QVariant, so a test can pass an empty value as well as a number. Values
// are matched to columns by position, and the operators go last although they precede setup and
// run in the parameters.
void BudgetStructureFixture::engineeringOperation(const QString& item, const QString& operation,
                                                  const QString& subcentre, const QVariant& batch,
                                                  const QVariant& operators, double setup,
                                                  double run, const QString& revision) {
    insert("ENGAFOSC",
           {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO", "AFOSC_PRIO_SCT",
            "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_PREPARACAO", "AFOSC_EXECUCAO",
            "AFOSC_NRO_OPERADOR"},
           {padTo(item, 16), revision, "01", operation, "00", padTo(subcentre, 15), batch, setup,
            run, operators});
}

// The function and trigger names are fixed, so call this once per test database; a second call
// would clash with the names already there.
void BudgetStructureFixture::failWrites(const QString& table, const QString& column,
                                        const QString& value) {
    if (testsupport::onPostgres()) {
        // Column and value become part of the SQL text, as a trigger definition takes no bound
        // parameters, so the value must not contain an apostrophe. Returning NEW lets the other
        // rows through unchanged.
        db().execute(QStringLiteral("CREATE FUNCTION fail_write() RETURNS trigger AS $$ BEGIN "
                                    "IF NEW.%1 = '%2' THEN RAISE EXCEPTION 'falha simulada'; "
                                    "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                         .arg(column, value));
        db().execute(QStringLiteral("CREATE TRIGGER fail_write BEFORE INSERT OR UPDATE ON %1 "
                                    "FOR EACH ROW EXECUTE FUNCTION fail_write()")
                         .arg(table));
    } else {
        // A SQLite trigger answers to a single event, hence one for inserts and one for updates.
        // ABORT undoes just the failing statement and leaves the transaction open, so undoing the
        // earlier writes is up to the code being tested.
        for (const char* event : {"INSERT", "UPDATE"})
            db().execute(QStringLiteral("CREATE TRIGGER fail_write_%1 BEFORE %1 ON %2 "
                                        "WHEN NEW.%3 = '%4' "
                                        "BEGIN SELECT RAISE(ABORT, 'falha simulada'); END")
                             .arg(QString::fromLatin1(event), table, column, value));
    }
}

// Sorted by the key columns, so the expected lists do not depend on the order of writing. Trimming
// hides the padding: a test of the stored width has to read the column itself.
QStringList BudgetStructureFixture::structureRows() {
    const auto r = db().read(QStringLiteral(
        "SELECT Produto, RevProd, Sequencia, Componente, RevComp, UnidProjeto, Quantidade "
        "FROM EstruturaOrc ORDER BY Produto, RevProd, Sequencia, Componente, RevComp"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1 %2|%3|%4 %5|%6|%7")
                   .arg(r.value(i, 0).toString().trimmed(), r.value(i, 1).toString().trimmed(),
                        r.value(i, 2).toString().trimmed(), r.value(i, 3).toString().trimmed(),
                        r.value(i, 4).toString().trimmed(), r.value(i, 5).toString().trimmed(),
                        QString::number(r.value(i, 6).toDouble(), 'f', 4));
    return out;
}

QStringList BudgetStructureFixture::sheetRows() {
    const auto r = db().read(QStringLiteral(
        "SELECT CodigoItem, RevItem, Operacao, Subcentro, LoteProducao, Preparacao, Execucao, "
        "NroOperador FROM FolhaOperOrc ORDER BY CodigoItem, RevItem, Operacao"));
    QStringList out;
    for (int i = 0; i < r.rowCount(); ++i)
        out << QStringLiteral("%1 %2|%3|%4|%5|%6|%7|%8")
                   .arg(r.value(i, 0).toString().trimmed(), r.value(i, 1).toString().trimmed(),
                        r.value(i, 2).toString(), r.value(i, 3).toString().trimmed(),
                        QString::number(r.value(i, 4).toDouble(), 'f', 3),
                        QString::number(r.value(i, 5).toDouble(), 'f', 2),
                        QString::number(r.value(i, 6).toDouble(), 'f', 2),
                        QString::number(r.value(i, 7).toInt()));
    return out;
}

}  // namespace budgettest
