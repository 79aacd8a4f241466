/*
 * Checks, reads and writes the lines of EstruturaOrc, the budget product structures of one company
 * and unit. Quantities are typed in the component's stock unit and stored in the line's project
 * unit: include and alter convert and test the quantity before they write, and ShownQuantity
 * converts back for display. include also walks the stored lines, inside its transaction, to
 * refuse one that would make a product contain itself. insertLine and updateLine neither open a
 * transaction nor check anything, so their callers must do both first. The functions at the end
 * build the statements of the pick lists without running them.
 */
#include "budget_tables/structure_store.h"

#include <QHash>
#include <algorithm>
#include <cmath>

#include "common/services/field_checks.h"
#include "common/services/item_records.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_errors.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// Appended to SELECT, UPDATE and DELETE alike. Its seven placeholders are filled by keyValues, so
// their order here and there must change together.
const QString kStructureKeyCondition = QStringLiteral(
    " WHERE CodigoEmp = ? AND CodigoUnidade = ? AND Produto = ? AND RevProd = ? "
    "   AND Sequencia = ? AND Componente = ? AND RevComp = ? ");

// The factor of the pair (1 without a row or at 0). One that is no factor (NULL, no
// number, negative) is never taken for 1: the action that converts fails, its box
// naming the column and the pair, and nothing is shown or written from it.
double factorOf(const QString& from, const QString& to) {
    // Works by being in scope: nothing reads it, so it must stay a named local declared before the
    // conversion.
    const common::NoDefaultForNoValue noDefault;
    return common::UnitConversionFactor(padTo(from, UnitWidth), padTo(to, UnitWidth));
}

// Columns are read by name, so the statement must return all of them; the callers select *. The
// key is filled first because the text that names a bad quantity takes product and component from
// it.
StructureLine lineOf(const platform::RowSet& rows, int i) {
    StructureLine l;
    l.key = {rows.text(i, QStringLiteral("Produto")), rows.text(i, QStringLiteral("RevProd")),
             rows.text(i, QStringLiteral("Sequencia")), rows.text(i, QStringLiteral("Componente")),
             rows.text(i, QStringLiteral("RevComp"))};
    l.projectUnit = rows.text(i, QStringLiteral("UnidProjeto"));
    // A quantity that is no value fails the showing, naming it.
    l.quantity = common::FigureOf(
        rows.value(i, QStringLiteral("Quantidade")), QStringLiteral("EstruturaOrc.Quantidade"),
        [&] { return common::ItemComponentWhere(l.key.product, l.key.component); });
    l.lastWrite = rows.value(i, QStringLiteral("DataAtual")).toDateTime();
    l.user = rows.text(i, QStringLiteral("CodigoMatricula"));
    return l;
}

// Trimmed, so a code filled to its width and the same code without blanks give one text. cyclePath
// uses it both as the lookup key of an item and revision and as the words of the message: item "A"
// with revision "01" gives "A 01".
QString nodeText(const QString& item, const QString& revision) {
    return item.trimmed() + u' ' + revision.trimmed();
}

// The stored quantity as the table gets it: the number rounded to its ten decimals
// as every figure is and written out, so that small values are not read in the
// exponent form. DecText10x19 keeps eight integer digits; Quantidade holds nine, and
// the largest quantity taken (StructureQuantityLimit) has them, so the digits it would
// cut go back in front instead of leaving a zero.
QString quantityText(double stored) {
    const QString plain = common::PlainNumberText(stored, 10);
    const QString written = common::DecText10x19(plain);
    // At 100000000 one digit is cut: cut is 1 and plain.left(1) puts the leading 1 back. When
    // nothing was cut, the written text stands as it is.
    const qsizetype cut = plain.size() - written.size();
    return cut > 0 ? plain.left(cut) + written : written;
}

}  // namespace

StructureKey StructureKey::padded() const {
    return {common::KeyText(product, ItemWidth), common::KeyText(productRevision, RevisionWidth),
            common::KeyText(sequence, SequenceWidth), common::KeyText(component, ItemWidth),
            common::KeyText(componentRevision, RevisionWidth)};
}

// Company and unit are filled to 2 and 8 characters once here; the statements then bind the
// members as they are.
StructureStore::StructureStore(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

// Fills the key itself, so callers may pass typed text or stored text. The sequence goes before
// the component, as in kStructureKeyCondition and in the column list of insertLine; a swap in one
// place would bind values to the wrong columns.
QVariantList StructureStore::keyValues(const StructureKey& key) const {
    const StructureKey k = key.padded();
    return {company_,   unit_,       k.product,          k.productRevision,
            k.sequence, k.component, k.componentRevision};
}

std::optional<StructureItem> ReadStructureItem(platform::Database& db, const QString& company,
                                               const QString& unit, const QString& code,
                                               bool onlyWithStructure) {
    // Only fabricated and phantom items have a structure of their own.
    const std::optional<common::ItemRecord> read = common::ReadItem(
        db, company, unit, code, {false, onlyWithStructure, common::StructureRequired::No});
    // No record means no item, and the caller picks the message. Being inactive does not refuse
    // the item, it just sets the mark.
    if (!read) return std::nullopt;
    return StructureItem{*read, common::ItemInactiveFlag(code) == common::ItemMark::Inactive};
}

StructureItemCheck StructureStore::checkProduct(const QString& text) const {
    if (text.trimmed().isEmpty()) return {std::nullopt, ItemBlankMessage};
    auto item = ReadStructureItem(db_, company_, unit_, common::KeyText(text, ItemWidth), true);
    if (!item) return {std::nullopt, ProductNotFoundMessage};
    return {item, {}};
}

StructureItemCheck StructureStore::checkComponent(const QString& text,
                                                  const QString& product) const {
    const QString code = common::KeyText(text, ItemWidth);
    // Compared before the test for blanks, so a blank component beside a blank product is refused
    // as equal to the product, not as blank. Both sides go through KeyText and are trimmed, so
    // neither filling nor apostrophes make them differ.
    if (code.trimmed() == common::KeyText(product, ItemWidth).trimmed())
        return {std::nullopt, ComponentIsProductMessage};
    if (text.trimmed().isEmpty()) return {std::nullopt, ItemBlankMessage};
    auto item = ReadStructureItem(db_, company_, unit_, code, false);
    if (!item) return {std::nullopt, ItemNotFoundMessage};
    return {item, {}};
}

bool StructureStore::revisionExists(const QString& item, const QString& revision) const {
    return common::RevisionExists(db_, item, common::KeyText(revision, RevisionWidth));
}

QString StructureStore::SequenceText(const QString& typed) {
    const QString t = typed.trimmed();
    // The text's value as a currency amount (four decimals); a text that is no number
    // as a whole, a letter in it, has none.
    const std::optional<double> value = t.isEmpty() ? std::nullopt : common::ReadTypedNumber(t);
    // The rounding comes before the comparison: 0.00004 becomes 0 at four decimals and gives
    // blanks. Written as not above zero, the test also catches NaN.
    if (!value || !(common::RoundedNumber(*value, 4) > 0.0)) return QString(SequenceWidth, u' ');
    // Pads the typed text, not the number: "7" becomes "0007" and its last three characters are
    // "007".
    return (QStringLiteral("000") + t).right(SequenceWidth);
}

// The message decides, not the value. An ambiguous text leaves *value untouched, a text that is no
// number sets it to 0, and a number refused as negative or too large is still handed back.
QString StructureStore::QuantityMessage(const QString& typed, double* value) {
    const common::TypedFigure figure = common::ReadTypedFigure(typed);
    if (figure.ambiguous()) return figure.refusal;
    const std::optional<double> q = figure.value;
    if (value) *value = q.value_or(0.0);
    if (!q || !(*q > 0.0)) return InvalidQuantityMessage;
    if (*q > StructureQuantityLimit) return QuantityTooLargeMessage;
    return {};
}

QString StructureStore::QuantityText(double value) { return common::FixedNumberText(value, 10); }

// The same unit as the stock unit needs no factor. For another one, a row must exist in both
// directions, since writing uses stock to project and showing uses project to stock. The rows are
// tested for existence; the factor itself is read later, by factorOf.
UnitCheck StructureStore::checkUnit(const QString& unit, const QString& stockUnit) const {
    if (unit.trimmed().isEmpty()) return {UnitBlankMessage, {}};
    const QString code = common::KeyText(unit, UnitWidth);
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT AUNIM_DESC_ABREV FROM GRLAUNIM WHERE AUNIM_CODIGO = ?"), {code});
    if (rows.isEmpty()) return {UnitNotFoundMessage, {}};
    UnitCheck r{{}, rows.text(0, QStringLiteral("AUNIM_DESC_ABREV"))};
    const QString stock = padTo(stockUnit, UnitWidth);
    if (code == stock) return r;
    // Both codes are filled to UnitWidth by now, as the comparison above and the bound values
    // need.
    for (const auto& [from, to] : {std::pair{stock, code}, std::pair{code, stock}}) {
        const bool found = !db_.read(QStringLiteral("SELECT AFCNV_FATOR FROM GRLAFCNV "
                                                    " WHERE AFCNV_UM_ORIGEM = ? "
                                                    "   AND AFCNV_UM_DESTINO = ?"),
                                     {from, to})
                                .isEmpty();
        if (!found) {
            // Names the first direction without a row, so a unit lacking both is told about stock
            // to project first. The description is already in r and goes back with the refusal.
            r.message = QStringLiteral("Unidade de Medida não possui fator de conversão de ") +
                        common::padTo(from, UnitWidth).trimmed() + QStringLiteral(" para ") +
                        to.trimmed() + QStringLiteral(" cadastrado. Verifique e corrija");
            return r;
        }
    }
    return r;
}

std::optional<StructureLine> StructureStore::find(const StructureKey& key, QString* image) const {
    const common::ImagedRows read = common::ReadImagedRows(
        db_, QStringLiteral("SELECT * FROM EstruturaOrc") + kStructureKeyCondition, keyValues(key));
    // Set before the test for rows, so the caller's text is overwritten also when the line does
    // not exist.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    return lineOf(rows, 0);
}

double StructureStore::ShownQuantity(const StructureLine& line, const QString& stockUnit) {
    // Reads the factor from project unit to stock unit, a pair of its own and not 1 divided by the
    // one used for storing. A typed quantity therefore comes back the same just when the two
    // factors are reciprocal, such as 1000 and 0.001.
    return line.quantity * factorOf(line.projectUnit, stockUnit);
}

std::vector<StructureBrowseRow> StructureStore::browse(const QString& product,
                                                       const QString& revision) const {
    // The join with ENGAITCD leaves out a line whose component has no item record there. The order
    // matches the one neighbour uses, so the first row here is the line the navigation lands on.
    const platform::RowSet rows = db_.read(
        QStringLiteral(
            "SELECT EstruturaOrc.Sequencia AS SEQ, EstruturaOrc.Componente AS COMP, "
            "EstruturaOrc.RevComp AS REVCOMP, ENGAITCD.AITCD_UNID_MEDIDA AS UM, "
            "EstruturaOrc.Quantidade AS QTD, EstruturaOrc.UnidProjeto AS UMPROJ, "
            "ENGAITCD.AITCD_DESCRICAO AS DESCR, EstruturaOrc.CodigoMatricula AS MATR, "
            "EstruturaOrc.DataAtual AS DATAATUAL FROM EstruturaOrc, ENGAITCD "
            " WHERE ENGAITCD.AITCD_COD_ITEM = EstruturaOrc.Componente "
            "   AND EstruturaOrc.CodigoEmp = ? AND EstruturaOrc.CodigoUnidade = ? "
            "   AND EstruturaOrc.Produto = ? AND EstruturaOrc.RevProd = ? "
            " ORDER BY EstruturaOrc.Sequencia, EstruturaOrc.Componente, EstruturaOrc.RevComp"),
        {company_, unit_, padTo(product, ItemWidth), padTo(revision, RevisionWidth)});
    std::vector<StructureBrowseRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        StructureBrowseRow r;
        r.sequence = rows.text(i, QStringLiteral("SEQ"));
        r.component = rows.text(i, QStringLiteral("COMP"));
        r.componentRevision = rows.text(i, QStringLiteral("REVCOMP"));
        r.stockUnit = rows.text(i, QStringLiteral("UM"));
        r.quantity = common::FigureOf(
            rows.value(i, QStringLiteral("QTD")), QStringLiteral("EstruturaOrc.Quantidade"),
            [&] { return common::ItemComponentWhere(product, r.component); });
        r.projectUnit = rows.text(i, QStringLiteral("UMPROJ"));
        r.description = rows.text(i, QStringLiteral("DESCR"));
        while (r.description.endsWith(u' ')) r.description.chop(1);
        r.user = rows.text(i, QStringLiteral("MATR"));
        while (r.user.endsWith(u' ')) r.user.chop(1);
        r.lastWrite = rows.value(i, QStringLiteral("DATAATUAL")).toDateTime();
        r.inactive = common::ItemInactiveFlag(r.component) == common::ItemMark::Inactive;
        out.push_back(r);
    }
    return out;
}

std::optional<StructureLine> StructureStore::previous(const QString& product,
                                                      const QString& revision,
                                                      QString* image) const {
    return neighbour(product, revision, false, image);
}

std::optional<StructureLine> StructureStore::next(const QString& product, const QString& revision,
                                                  QString* image) const {
    return neighbour(product, revision, true, image);
}

// Works in two reads: NeighbourKey finds the nearest product and revision, compared as one text,
// then the lines of that pair are read and the first is returned. Both parts must be filled to
// their widths before they are joined, or the revision would start at a different position in each
// text. The blanks or Z's are the end from which the search goes on when it wraps round.
std::optional<StructureLine> StructureStore::neighbour(const QString& product,
                                                       const QString& revision, bool forward,
                                                       QString* image) const {
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("EstruturaOrc"), {QStringLiteral("Produto"), QStringLiteral("RevProd")},
        QStringLiteral("CodigoEmp = ? AND CodigoUnidade = ?"), {company_, unit_},
        padTo(product, ItemWidth) + padTo(revision, RevisionWidth),
        QString(ItemWidth + RevisionWidth, forward ? u' ' : u'Z'), forward);
    if (found.isEmpty()) return std::nullopt;
    // Splits the joined text at ItemWidth again. The revision is filled once more so that it has
    // its full width when it is bound.
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT * FROM EstruturaOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                       "   AND Produto = ? AND RevProd = ? "
                       " ORDER BY Sequencia, Componente, RevComp"),
        {company_, unit_, found.left(ItemWidth), padTo(found.mid(ItemWidth), RevisionWidth)});
    // The lines can have been deleted between the two reads. The image is then left as the caller
    // had it, unlike in find.
    if (rows.isEmpty()) return std::nullopt;
    if (image) *image = common::RowImage(rows, 0);
    return lineOf(rows, 0);
}

// Example: the new line puts C 01 under A 01, while C 01 already holds B 01 and B 01 holds A 01.
// The walk reads C 01, then B 01, meets the product there and returns A 01, C 01, B 01, A 01. The
// line itself need not be stored yet, since the walk starts at its component.
QStringList StructureStore::cyclePath(const StructureKey& key) const {
    const StructureKey k = key.padded();
    const QString start = nodeText(k.product, k.productRevision);
    // At this first step the revision does not count: A 02 directly under A 01 is refused. Further
    // down, item and revision must both match the product's.
    if (k.component.trimmed() == k.product.trimmed())
        return {start, nodeText(k.component, k.componentRevision)};
    // A breadth-first walk down the budget lines from the component; reaching the
    // product closes the cycle. Each item and revision is visited once.
    using Node = std::pair<QString, QString>;
    // Serves two ends: a node found here has been met already, which makes the walk end on data
    // that is itself cyclic, and its value leads back up when the path is built.
    QHash<QString, QString> cameFrom;  // node text -> parent node text
    const QString first = nodeText(k.component, k.componentRevision);
    cameFrom.insert(first, start);
    std::vector<Node> queue{{k.component, k.componentRevision}};
    // By index, because the loop appends to the queue while it runs and a growing vector
    // invalidates iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // A copy for the same reason: push_back below may move the elements and leave a reference
        // dangling.
        const Node node = queue[i];
        const QString here = nodeText(node.first, node.second);
        // DISTINCT, since one component may stand under several sequences and needs a single
        // visit.
        const platform::RowSet rows =
            db_.read(QStringLiteral("SELECT DISTINCT Componente, RevComp FROM EstruturaOrc "
                                    " WHERE CodigoEmp = ? AND CodigoUnidade = ? AND Produto = ? "
                                    "   AND RevProd = ? ORDER BY 1, 2"),
                     {company_, unit_, node.first, node.second});
        for (int r = 0; r < rows.rowCount(); ++r) {
            const QString comp = rows.value(r, 0).toString();
            const QString rev = rows.value(r, 1).toString();
            const QString text = nodeText(comp, rev);
            if (comp == k.product && rev == k.productRevision) {
                QStringList path{start};
                QStringList back{here};
                // Climbs from the node that holds the product up to the component, putting each
                // parent in front. It ends because every node was entered with a parent met before
                // it, and that chain starts at `first`.
                for (QString n = here; n != first;) {
                    n = cameFrom.value(n);
                    back.prepend(n);
                }
                path << back << start;
                return path;
            }
            if (cameFrom.contains(text) || text == start) continue;
            cameFrom.insert(text, here);
            queue.push_back({comp, rev});
        }
    }
    return {};
}

QString StructureStore::CycleMessage(const QStringList& path) {
    // The path reads as in "A 01 > B 01 > A 01".
    return QStringLiteral("O produto passaria a conter a si mesmo (%1). Verifique e corrija")
        .arg(path.join(QStringLiteral(" > ")));
}

double StructureStore::StoredQuantity(double typed, const QString& stockUnit,
                                      const QString& projectUnit) {
    // With a factor of 1000 from stock to project unit, 2 typed is stored as 2000; with no factor
    // row it is stored as 2.
    return typed * factorOf(stockUnit, projectUnit);
}

// Tests the converted number, which the check on the typed one cannot cover: a quantity within the
// limit may pass it, or shrink to nothing, once multiplied by the factor. It writes the text as
// the table would get it, reads that back and compares.
QString StructureStore::StoredQuantityMessage(double stored) {
    if (!(stored > 0.0)) return InvalidQuantityMessage;
    if (stored > StructureQuantityLimit) return QuantityTooLargeMessage;
    // The text the table gets must stand for the number: too many integer digits
    // or a value below the smallest step would be written wrong or as zero.
    QString text;
    try {
        text = quantityText(stored);
    } catch (const platform::Failure&) {
        // A number that cannot be put into the text form at all is told as too large.
        return QuantityTooLargeMessage;
    }
    text.replace(u',', u'.');
    bool ok = false;
    // The tolerance is relative for large numbers and fixed for small ones: at 50 it is
    // 0.00000005, below 1 it is 0.000000001. A stored 0.00000000004 rounds to zero at ten
    // decimals, so back is 0 and the quantity is refused as invalid, not as too large.
    const double back = text.toDouble(&ok);
    if (!ok) return QuantityTooLargeMessage;
    // Digits lost on the left make it too large; a value below the tenth decimal
    // rounds to nothing.
    if (back == 0.0 || std::fabs(back - stored) > std::max(1e-9, stored * 1e-9))
        return stored >= 1.0 ? QuantityTooLargeMessage : InvalidQuantityMessage;
    return {};
}

void StructureStore::insertLine(const StructureKey& key, const QString& projectUnit, double stored,
                                const QString& stamp) {
    // Ten values for ten placeholders: seven of the key, then unit, quantity and user. The stamp
    // is not among them, as it goes into the statement as SQL text in place of %1; it must be what
    // common::WriteStamp() gives, not a plain value.
    QVariantList params = keyValues(key);
    // Column order: the key has the sequence before the component.
    params << padTo(projectUnit, UnitWidth) << quantityText(stored) << common::ctx().userMatricula;
    db_.execute(QStringLiteral("INSERT INTO EstruturaOrc (CodigoEmp, CodigoUnidade, Produto, "
                               "RevProd, Sequencia, Componente, RevComp, UnidProjeto, "
                               "Quantidade, DataAtual, CodigoMatricula) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, %1, ?)")
                    .arg(stamp),
                params);
}

int StructureStore::updateLine(const StructureKey& key, const QString& projectUnit, double stored,
                               const QString& stamp) {
    // The SET values come before the key, in the order of the placeholders, because the condition
    // is appended at the end of the statement.
    QVariantList params{quantityText(stored), padTo(projectUnit, UnitWidth),
                        common::ctx().userMatricula};
    params << keyValues(key);
    return db_.execute(QStringLiteral("UPDATE EstruturaOrc SET Quantidade = ?, UnidProjeto = ?, "
                                      "DataAtual = %1, CodigoMatricula = ?")
                               .arg(stamp) +
                           kStructureKeyCondition,
                       params);
}

QString StructureStore::image(const StructureKey& key) const {
    return common::ReadRecordImage(
        db_, QStringLiteral("SELECT * FROM EstruturaOrc") + kStructureKeyCondition, keyValues(key));
}

// The order matters: convert and refuse first, so that a bad quantity opens no transaction, then
// look for the key, then for a cycle, and insert last. The returns in between leave the
// transaction without a commit, so nothing is written.
WriteResult StructureStore::include(const StructureKey& key, const QString& projectUnit,
                                    double typed, const QString& stockUnit) {
    const double stored = StoredQuantity(typed, stockUnit, projectUnit);
    const QString refusal = StoredQuantityMessage(stored);
    if (!refusal.isEmpty()) return NotWritten(WriteOutcome::Refused, refusal);
    const QString stamp = common::WriteStamp();
    WriteResult r;
    try {
        platform::Transaction tx(db_);
        // Read again inside the transaction: another user may have stored the key.
        if (find(key)) return NotWritten(WriteOutcome::AlreadyExists, StructureLineExistsMessage);
        const QStringList path = cyclePath(key);
        if (!path.isEmpty()) return NotWritten(WriteOutcome::Refused, CycleMessage(path));
        insertLine(key, projectUnit, stored, stamp);
        r.inserted = 1;
        tx.commit();
    } catch (const std::exception& e) {
        // Another user can still store the same key between the read above and the insert. The
        // database then reports a duplicate key, which gives the same outcome as finding the line;
        // any other failure goes on to the caller.
        if (!IsDuplicateKey(e)) throw;
        return NotWritten(WriteOutcome::AlreadyExists, StructureLineExistsMessage);
    }
    return r;
}

// Needs no cycle check: the key stays as it is, so the line links the same product and component
// as before.
WriteResult StructureStore::alter(const StructureKey& key, const QString& projectUnit, double typed,
                                  const QString& stockUnit) {
    const double stored = StoredQuantity(typed, stockUnit, projectUnit);
    const QString refusal = StoredQuantityMessage(stored);
    if (!refusal.isEmpty()) return NotWritten(WriteOutcome::Refused, refusal);
    const QString stamp = common::WriteStamp();
    return common::WriteInTransaction(db_, [&] {
        WriteResult r;
        r.updated = updateLine(key, projectUnit, stored, stamp);
        return r;
    });
}

// All seven key values are in the condition, so the same component under another sequence or
// revision stays. Taking a line away cannot close a cycle, so nothing is checked first.
WriteResult StructureStore::remove(const StructureKey& key) {
    return common::WriteInTransaction(db_, [&] {
        WriteResult r;
        r.deleted = db_.execute(QStringLiteral("DELETE FROM EstruturaOrc") + kStructureKeyCondition,
                                keyValues(key));
        return r;
    });
}

namespace {

// The pick list of the items present in the budget structures of the company and unit
// in a role (the column: Produto or Componente), that also meet `more` (its own values
// bound after the company and unit).
common::LookupRequest structureItemLookup(const QString& company, const QString& unit,
                                          const QString& role, const QString& more = {},
                                          const QVariantList& moreValues = {}) {
    // The role is joined into the text because a column name cannot be bound as a value; the
    // callers pass fixed names. `more` must begin and end with a blank, as ORDER BY follows it
    // directly.
    return {QStringLiteral("Selecione um Código de Item"),
            QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome FROM ENGAITCD "
                           " WHERE EXISTS (SELECT 1 FROM EstruturaOrc WHERE CodigoEmp = ? "
                           "   AND CodigoUnidade = ? AND ") +
                role + QStringLiteral(" = AITCD_COD_ITEM) ") + more + QStringLiteral("ORDER BY 1"),
            QVariantList{padTo(company, 2), padTo(unit, 8)} + moreValues};
}

}  // namespace

common::LookupRequest StructureProductLookup(const QString& company, const QString& unit) {
    return structureItemLookup(company, unit, QStringLiteral("Produto"));
}

common::LookupRequest StructureComponentLookup(const QString& company, const QString& unit) {
    return structureItemLookup(company, unit, QStringLiteral("Componente"));
}

// Narrows the component list to items whose ENGAITDT row in this company and unit has an origin
// accepted by CalculableOrigin. Company and unit are bound twice, once for each EXISTS, so the
// second pair must follow the first.
common::LookupRequest StructureSubassemblyLookup(const QString& company, const QString& unit) {
    return structureItemLookup(
        company, unit, QStringLiteral("Componente"),
        QStringLiteral("   AND EXISTS (SELECT 1 FROM ENGAITDT WHERE AITDT_EMPRESA = ? "
                       "   AND AITDT_UNIDADE = ? AND AITDT_COD_ITEM = AITCD_COD_ITEM AND") +
            common::CalculableOrigin(QStringLiteral("AITDT_PROCEDENCIA")) + QStringLiteral(") "),
        {padTo(company, 2), padTo(unit, 8)});
}

common::LookupRequest StructureRevisionLookup(const QString& company, const QString& unit,
                                              const QString& item, bool asComponent) {
    return common::RevisionLookup(item,
                                  asComponent ? common::RevisionsListed::AsStructureComponent
                                              : common::RevisionsListed::AsStructureProduct,
                                  company, unit);
}

// Asks for the same two factor rows as checkUnit, so a unit picked here passes that check. The
// stock unit itself is listed just when it has a factor row to itself, although checkUnit accepts
// it without one.
common::LookupRequest ConvertibleUnitLookup(const QString& stockUnit) {
    const QString stock = padTo(stockUnit, UnitWidth);
    return {QStringLiteral("Selecione uma Unidade de Medida"),
            QStringLiteral("SELECT AUNIM_CODIGO AS Codigo, AUNIM_DESC_ABREV AS Nome FROM GRLAUNIM "
                           " WHERE EXISTS (SELECT 1 FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = ? "
                           "   AND AFCNV_UM_DESTINO = AUNIM_CODIGO) "
                           "   AND EXISTS (SELECT 1 FROM GRLAFCNV WHERE AFCNV_UM_ORIGEM = "
                           "   AUNIM_CODIGO AND AFCNV_UM_DESTINO = ?) ORDER BY 1"),
            {stock, stock}};
}

}  // namespace budget_tables
