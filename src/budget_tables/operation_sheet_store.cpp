/*
 * Reads, checks and writes the budget operation sheets in FolhaOperOrc, one row per company, unit,
 * item, revision and operation. The store fixes company and unit when built and fills the other
 * key parts to width on the way to the database, so callers may pass them unpadded. For editing,
 * typed text goes through the static checks, then include or alter tests the limits again and
 * writes in a transaction. insertLine and updateLine do neither, so whoever calls them directly,
 * as the engineering copy does, must check the values and open the transaction.
 */
#include "budget_tables/operation_sheet_store.h"

#include <cmath>

#include "common/services/field_checks.h"
#include "common/services/item_records.h"
#include "common/services/lookup_statements.h"
#include "common/services/lookups.h"
#include "common/services/read_checks.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"

namespace budget_tables {

using common::padTo;

namespace {

// Its five question marks take keyValues() in that order. Appended straight after a table name or
// a SET list, hence the leading space.
const QString kSheetKeyCondition = QStringLiteral(
    " WHERE CodigoEmp = ? AND CodigoUnidade = ? AND CodigoItem = ? AND RevItem = ? "
    "   AND Operacao = ? ");

// Expects the column names of a SELECT * on FolhaOperOrc. One unusable number makes the whole
// conversion fail, so no half-filled line is returned.
OperationLine sheetLineOf(const platform::RowSet& rows, int i) {
    OperationLine l;
    // Filled before the numbers are read, because a failing number is reported with this item and
    // operation.
    l.key = {rows.text(i, QStringLiteral("CodigoItem")), rows.text(i, QStringLiteral("RevItem")),
             rows.text(i, QStringLiteral("Operacao"))};
    l.subcentre = rows.text(i, QStringLiteral("Subcentro"));
    // A number shown that is no value fails the showing, naming it.
    const auto figure = [&](const char* column) {
        return common::FigureOf(
            rows.value(i, QString::fromLatin1(column)),
            [&] { return QStringLiteral("FolhaOperOrc.") + QString::fromLatin1(column); },
            [&] { return common::OperationWhere(l.key.item, l.key.operation); });
    };
    l.batch = figure("LoteProducao");
    l.setupTime = figure("Preparacao");
    l.runTime = figure("Execucao");
    l.operators = static_cast<int>(figure("NroOperador"));
    l.lastWrite = rows.value(i, QStringLiteral("DataAtual")).toDateTime();
    l.user = rows.text(i, QStringLiteral("CodigoMatricula"));
    return l;
}

}  // namespace

// Reads and writes both go through these widths, so a key typed short and the same key read from
// the table meet the same row.
OperationKey OperationKey::padded() const {
    return {common::KeyText(item, ItemWidth), common::KeyText(revision, RevisionWidth),
            common::KeyText(operation, OperationWidth)};
}

OperationSheetStore::OperationSheetStore(platform::Database& db, QString company, QString unit)
    : db_(db), company_(padTo(company, 2)), unit_(padTo(unit, 8)) {}

// Company, unit, item, revision, operation: this is the order of the INSERT columns and of
// kSheetKeyCondition. It comes first among the values of an insert and last among those of an
// update.
QVariantList OperationSheetStore::keyValues(const OperationKey& key) const {
    const OperationKey k = key.padded();
    return {company_, unit_, k.item, k.revision, k.operation};
}

// A blank or unknown item comes back without a record, but an item whose origin is not calculable
// comes back with both record and message. Callers must therefore test the message; having an item
// does not mean it was accepted.
StructureItemCheck OperationSheetStore::checkItem(const QString& text) const {
    if (text.trimmed().isEmpty()) return {std::nullopt, ItemBlankMessage};
    const auto item =
        ReadStructureItem(db_, company_, unit_, common::KeyText(text, ItemWidth), false);
    if (!item) return {std::nullopt, ItemNotFoundMessage};
    if (!common::OriginIsCalculable(item->procedence)) return {item, SheetOriginMessage};
    return {item, {}};
}

bool OperationSheetStore::revisionExists(const QString& item, const QString& revision) const {
    return common::RevisionExists(db_, item, common::KeyText(revision, RevisionWidth));
}

// Turns typed text into the stored operation code, or returns an empty text and the refusal. Blank
// or unreadable text becomes NaN and is refused as invalid, as are fractions and 100000; 0 and -3
// are whole and not too large, so they get the zero message instead.
QString OperationSheetStore::OperationText(const QString& typed, QString* message) {
    QString t = typed;
    common::QuoteToSpace(t);
    t = t.trimmed();
    QString refusal;
    // The text must be a whole number before it is converted.
    const double value =
        t.isEmpty() ? std::nan("") : common::ReadTypedNumber(t).value_or(std::nan(""));
    if (std::isnan(value) || std::floor(value) != value || value > 99999.0)
        refusal = OperationInvalidMessage;
    else if (!(value > 0.0))
        refusal = OperationZeroMessage;
    // Written on success too, which clears a refusal left in the caller's variable.
    if (message) *message = refusal;
    if (!refusal.isEmpty()) return {};
    // Zeros on the left make text order follow number order, which the ORDER BY on this column
    // depends on. The limit above keeps the conversion to int in range.
    return QString::number(static_cast<int>(value)).rightJustified(OperationWidth, u'0');
}

// For display only, not a key: a stored 00100 becomes 00.100.
QString OperationSheetStore::OperationDisplay(const QString& stored) {
    const QString s = padTo(stored, OperationWidth);
    return s.left(2) + u'.' + s.mid(2);
}

// No value means missing or inactive in this company; a NULL status counts as active. An active
// sub-centre with a blank description still returns a value, so callers should test has_value()
// and not the text.
std::optional<QString> OperationSheetStore::subcentreDescription(const QString& subcentre) const {
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT DESC_SUBCENTRO FROM GRLASBCT WHERE EMPRESA = ? "
                       "   AND SUBCENTRO = ? AND COALESCE(STATUS_SUBCENTRO, 'S') = 'S' ORDER BY 1"),
        {company_, common::KeyText(subcentre, SubcentreWidth)});
    if (rows.isEmpty()) return std::nullopt;
    return rows.text(0, QStringLiteral("DESC_SUBCENTRO"));
}

bool OperationSheetStore::timeUnitMissing(const QString& code) const {
    return db_
        .read(QStringLiteral("SELECT AUNIM_DESC_ABREV FROM GRLAUNIM WHERE AUNIM_CODIGO = ?"),
              {padTo(code, UnitWidth)})
        .isEmpty();
}

// An ambiguous number returns before *value is touched; otherwise *value is set even when a
// refusal follows, to 0 if nothing could be read. A batch of 0.0004 passes here as above 0 and is
// refused by BatchLimitMessage at writing.
QString OperationSheetStore::NumberMessage(SheetNumber field, const QString& typed, double* value) {
    const common::TypedFigure figure = common::ReadTypedFigure(typed);
    if (figure.ambiguous()) return figure.refusal;
    const std::optional<double> v = figure.value;
    if (value) *value = v.value_or(0.0);
    switch (field) {
        case SheetNumber::Batch:
            if (!v || !(*v > 0.0)) return InvalidQuantityMessage;
            if (*v > common::MaxQuantity) return QuantityTooLargeMessage;
            return {};
        case SheetNumber::SetupTime:
        case SheetNumber::RunTime:
            if (!v || !(*v >= 0.0)) return InvalidValueMessage;
            if (*v > MaxSheetTime) return ValueTooLargeMessage;
            return {};
        case SheetNumber::Operators:
            if (!v || !(*v >= 0.0)) return InvalidQuantityMessage;
            // Compared after rounding to a whole number, so a fraction that rounds down to
            // MaxOperators is still accepted.
            if (common::RoundedNumber(*v, 0) > MaxOperators) return QuantityTooLargeMessage;
            return {};
    }
    return {};
}

// Three decimals for the batch and two for the times, matching the precision with which insertLine
// and updateLine write them.
QString OperationSheetStore::NumberText(SheetNumber field, double value) {
    switch (field) {
        case SheetNumber::Batch:
            return common::FixedNumberText(value, 3);
        case SheetNumber::SetupTime:
        case SheetNumber::RunTime:
            return common::FixedNumberText(value, 2);
        case SheetNumber::Operators:
            return common::PlainNumberText(value, 0);
    }
    return {};
}

// Shared by include and alter, through LimitMessage, and by the engineering copy. With three
// decimals 0.0004 would become 0.000, while 0.0005 is the smallest value that rounds up to 0.001;
// the negated comparison refuses NaN as well.
QString OperationSheetStore::BatchLimitMessage(double batch) {
    // A batch below the third decimal would be written as zero.
    if (!(batch >= 0.0005)) return InvalidQuantityMessage;
    if (batch > common::MaxQuantity) return QuantityTooLargeMessage;
    return {};
}

// Last gate before include and alter write; the first limit broken gives the message. The negated
// comparison on the times catches NaN, which a plain test for below 0 would let through.
QString OperationSheetStore::LimitMessage(const OperationLine& line) {
    if (const QString refusal = BatchLimitMessage(line.batch); !refusal.isEmpty()) return refusal;
    for (double t : {line.setupTime, line.runTime}) {
        if (!(t >= 0.0)) return InvalidValueMessage;
        if (t > MaxSheetTime) return ValueTooLargeMessage;
    }
    if (line.operators < 0) return InvalidQuantityMessage;
    if (line.operators > MaxOperators) return QuantityTooLargeMessage;
    return {};
}

std::optional<OperationLine> OperationSheetStore::find(const OperationKey& key,
                                                       QString* image) const {
    const common::ImagedRows read =
        common::ReadImagedRows(db_,
                               QStringLiteral("SELECT * FROM FolhaOperOrc") + kSheetKeyCondition +
                                   QStringLiteral(" ORDER BY 1, 2, 3, 4, 5"),
                               keyValues(key));
    // Set even when no row is found, and taken from the same read as the line, so the two cannot
    // describe different states of the row.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    return sheetLineOf(rows, 0);
}

// The join does not look at the status, so an inactive sub-centre still shows its description here
// although subcentreDescription reports it as none.
std::vector<OperationBrowseRow> OperationSheetStore::browse(const QString& item,
                                                            const QString& revision) const {
    // The sub-centre is the company's; an operation whose sub-centre is missing is
    // listed all the same, without a description.
    const platform::RowSet rows = db_.read(
        QStringLiteral(
            "SELECT F.Operacao AS OPER, F.Subcentro AS SUBC, F.LoteProducao AS LOTE, "
            "F.Preparacao AS PREP, F.Execucao AS EXEC, F.NroOperador AS NOPER, "
            "S.DESC_SUBCENTRO AS DESCR, F.DataAtual AS DATAATUAL, F.CodigoMatricula AS MATR "
            "FROM FolhaOperOrc F LEFT JOIN GRLASBCT S "
            "  ON S.EMPRESA = F.CodigoEmp AND S.SUBCENTRO = F.Subcentro "
            " WHERE F.CodigoEmp = ? AND F.CodigoUnidade = ? AND F.CodigoItem = ? "
            "   AND F.RevItem = ? ORDER BY 1"),
        {company_, unit_, common::KeyText(item, ItemWidth),
         common::KeyText(revision, RevisionWidth)});
    std::vector<OperationBrowseRow> out;
    out.reserve(rows.rowCount());
    for (int i = 0; i < rows.rowCount(); ++i) {
        OperationBrowseRow r;
        r.operation = rows.text(i, QStringLiteral("OPER"));
        r.subcentre = rows.text(i, QStringLiteral("SUBC"));
        // Names the real column in a failure, not the alias. It reads r.operation, so that must be
        // set first, and one unusable number fails the whole list.
        const auto figure = [&](const char* alias, const char* column) {
            return common::FigureOf(
                rows.value(i, QString::fromLatin1(alias)),
                [&] { return QStringLiteral("FolhaOperOrc.") + QString::fromLatin1(column); },
                [&] { return common::OperationWhere(item, r.operation); });
        };
        r.batch = figure("LOTE", "LoteProducao");
        r.setupTime = figure("PREP", "Preparacao");
        r.runTime = figure("EXEC", "Execucao");
        r.operators = static_cast<int>(figure("NOPER", "NroOperador"));
        r.subcentreDescription = rows.text(i, QStringLiteral("DESCR"));
        r.user = common::RightTrimmed(rows.text(i, QStringLiteral("MATR")));
        r.lastWrite = rows.value(i, QStringLiteral("DATAATUAL")).toDateTime();
        out.push_back(r);
    }
    return out;
}

std::optional<OperationLine> OperationSheetStore::previous(const QString& item,
                                                           const QString& revision,
                                                           QString* image) const {
    return neighbour(item, revision, false, image);
}

std::optional<OperationLine> OperationSheetStore::next(const QString& item, const QString& revision,
                                                       QString* image) const {
    return neighbour(item, revision, true, image);
}

// Item and revision are joined into one text, each filled to its width, so that the order runs by
// item and then by revision: revision 02 of item A1 comes before revision 01 of item A2. The fixed
// width also lets the found key be cut apart again at ItemWidth.
std::optional<OperationLine> OperationSheetStore::neighbour(const QString& item,
                                                            const QString& revision, bool forward,
                                                            QString* image) const {
    const QString found = common::NeighbourKey(
        db_, QStringLiteral("FolhaOperOrc"),
        {QStringLiteral("CodigoItem"), QStringLiteral("RevItem")},
        QStringLiteral("CodigoEmp = ? AND CodigoUnidade = ?"), {company_, unit_},
        padTo(item, ItemWidth) + padTo(revision, RevisionWidth),
        QString(ItemWidth + RevisionWidth, forward ? u' ' : u'Z'), forward);
    if (found.isEmpty()) return std::nullopt;
    // The neighbour is a whole sheet, of which the first operation in key order is returned. The
    // revision is filled again in case the joined key came back without its trailing spaces.
    const platform::RowSet rows = db_.read(
        QStringLiteral("SELECT * FROM FolhaOperOrc WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                       "   AND CodigoItem = ? AND RevItem = ? ORDER BY 1, 2, 3, 4, 5"),
        {company_, unit_, found.left(ItemWidth), padTo(found.mid(ItemWidth), RevisionWidth)});
    // The sheet may have been deleted between the two reads; this then looks the same as having no
    // neighbour.
    if (rows.isEmpty()) return std::nullopt;
    if (image) *image = common::RowImage(rows, 0);
    return sheetLineOf(rows, 0);
}

// Neither checks limits nor opens a transaction. DataAtual takes the stamp as SQL text through %1,
// so the twelve columns need eleven values: the five of the key, five of the line and the user,
// who comes after the stamp.
void OperationSheetStore::insertLine(const OperationLine& line, const QString& stamp) {
    QVariantList params = keyValues(line.key);
    params << common::KeyText(line.subcentre, SubcentreWidth) << common::DecText3x14(line.batch)
           << common::DecText2x13(line.setupTime) << common::DecText2x13(line.runTime)
           << line.operators << common::ctx().userMatricula;
    db_.execute(QStringLiteral("INSERT INTO FolhaOperOrc (CodigoEmp, CodigoUnidade, CodigoItem, "
                               "RevItem, Operacao, Subcentro, LoteProducao, Preparacao, "
                               "Execucao, NroOperador, DataAtual, CodigoMatricula) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, %1, ?)")
                    .arg(stamp),
                params);
}

// The order differs from insertLine: the sub-centre follows the operators, and the key goes last
// for the WHERE. Returns the number of rows changed, which is 0 when the key is not stored.
int OperationSheetStore::updateLine(const OperationLine& line, const QString& stamp) {
    QVariantList params{common::DecText3x14(line.batch),
                        common::DecText2x13(line.setupTime),
                        common::DecText2x13(line.runTime),
                        line.operators,
                        common::KeyText(line.subcentre, SubcentreWidth),
                        common::ctx().userMatricula};
    params << keyValues(line.key);
    return db_.execute(
        QStringLiteral("UPDATE FolhaOperOrc SET LoteProducao = ?, Preparacao = ?, Execucao = ?, "
                       "NroOperador = ?, Subcentro = ?, DataAtual = %1, CodigoMatricula = ?")
                .arg(stamp) +
            kSheetKeyCondition,
        params);
}

// Does not go through sheetLineOf, so a number that is no value does not stop the image from being
// built as it would stop find.
QString OperationSheetStore::image(const OperationKey& key) const {
    return common::ReadRecordImage(
        db_, QStringLiteral("SELECT * FROM FolhaOperOrc") + kSheetKeyCondition, keyValues(key));
}

// Guards the key twice: find catches a row already stored, and the duplicate-key error catches one
// that another user stores between that read and the insert. Both end in the same AlreadyExists
// result; other failures propagate.
WriteResult OperationSheetStore::include(const OperationLine& line) {
    if (const QString refusal = LimitMessage(line); !refusal.isEmpty())
        return NotWritten(WriteOutcome::Refused, refusal);
    const QString stamp = common::WriteStamp();
    WriteResult r;
    try {
        platform::Transaction tx(db_);
        // Read again inside the transaction: another user may have stored the key.
        if (find(line.key)) return NotWritten(WriteOutcome::AlreadyExists, OperationExistsMessage);
        insertLine(line, stamp);
        r.inserted = 1;
        tx.commit();
    } catch (const std::exception& e) {
        if (!IsDuplicateKey(e)) throw;
        return NotWritten(WriteOutcome::AlreadyExists, OperationExistsMessage);
    }
    return r;
}

// Does not look whether the row exists: if it was deleted meanwhile, the result carries updated =
// 0 and no refusal from here, so the caller has to look at the count.
WriteResult OperationSheetStore::alter(const OperationLine& line) {
    if (const QString refusal = LimitMessage(line); !refusal.isEmpty())
        return NotWritten(WriteOutcome::Refused, refusal);
    const QString stamp = common::WriteStamp();
    return common::WriteInTransaction(db_, [&] {
        WriteResult r;
        r.updated = updateLine(line, stamp);
        return r;
    });
}

WriteResult OperationSheetStore::remove(const OperationKey& key) {
    return common::WriteInTransaction(db_, [&] {
        WriteResult r;
        // Deletes by the full key, one operation and not the sheet; a key already gone gives
        // deleted = 0.
        r.deleted = db_.execute(QStringLiteral("DELETE FROM FolhaOperOrc") + kSheetKeyCondition,
                                keyValues(key));
        return r;
    });
}

// Uses the same company and status condition as subcentreDescription, so that a sub-centre picked
// from the list is also accepted by the check; keep the two alike.
common::LookupRequest SubcentreLookup(const QString& company) {
    return {
        QStringLiteral("Selecione um Subcentro"),
        QStringLiteral("SELECT SUBCENTRO AS Codigo, DESC_SUBCENTRO AS Nome FROM GRLASBCT "
                       " WHERE EMPRESA = ? AND COALESCE(STATUS_SUBCENTRO, 'S') = 'S' ORDER BY 1"),
        {padTo(company, 2)}};
}

common::LookupRequest SheetItemLookup(const QString& company, const QString& unit,
                                      bool engineering) {
    // Engineering sheets are not narrowed by company or unit, so this list has no values to bind,
    // unlike the budget list below.
    if (engineering)
        return {QStringLiteral("Selecione um Código de Item"),
                QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome "
                               "FROM ENGAITCD WHERE EXISTS (SELECT 1 FROM ENGAFOSC "
                               " WHERE AFOSC_COD_ITEM = AITCD_COD_ITEM) ORDER BY 1"),
                {}};
    return {QStringLiteral("Selecione um Código de Item"),
            QStringLiteral("SELECT AITCD_COD_ITEM AS Codigo, AITCD_DESCRICAO AS Nome "
                           "FROM ENGAITCD WHERE EXISTS (SELECT 1 FROM FolhaOperOrc "
                           " WHERE CodigoEmp = ? AND CodigoUnidade = ? "
                           "   AND CodigoItem = AITCD_COD_ITEM) ORDER BY 1"),
            {padTo(company, 2), padTo(unit, 8)}};
}

common::LookupRequest SheetRevisionLookup(const QString& company, const QString& unit,
                                          const QString& item, bool engineering) {
    // The flag picks which kind of sheet a revision must have to be listed; it should agree with
    // the one given to SheetItemLookup, or an item picked there may show no revisions here.
    return common::RevisionLookup(item,
                                  engineering ? common::RevisionsListed::WithEngineeringSheet
                                              : common::RevisionsListed::WithBudgetSheet,
                                  company, unit);
}

}  // namespace budget_tables
