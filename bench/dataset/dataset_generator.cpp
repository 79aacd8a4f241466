/*
 * Fills a database with a made-up costing data set whose size and variety are set by a shape:
 * settings, sub-centre rates, purchased items with budgets, then levels of fabricated items with
 * structures and operation sheets. GenerateDataset does it all inside one transaction. Its lambdas
 * share one random generator, one document counter and the counts it returns, so the order of the
 * steps decides which values each row gets. Most rows go through one bulk inserter per table, and
 * these have to be flushed before the commit. Planner statistics are gathered after it.
 */
#include "dataset/dataset_generator.h"

#include <QDate>
#include <algorithm>
#include <cmath>

#include "calculation/bulk_insert.h"
#include "calculation/cost_settings.h"
#include "calculation/rounding.h"
#include "common/services/session.h"

namespace calculation {

namespace {

const QString Company = QStringLiteral("01");
// The trailing blanks belong to the value: the key is eight characters wide, and every row written
// here has to carry the same padded text to match the others.
const QString Unit = QStringLiteral("01      ");
const QString Revision = QStringLiteral("01");
// The unit every item is kept in and every structure line typed in.
const QString PieceUnit = QStringLiteral("PC  ");

// A small deterministic generator, the same on every platform.
class Random {
  public:
    // Spreads small seeds apart before the first draw. Seed 0 starts at 12345 and not at 0, a
    // state the shifts and XORs in next() could never leave.
    explicit Random(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    // One xorshift step. The order and the distances 13, 17 and 5 define the sequence, so changing
    // any of them changes all the data drawn after it.
    unsigned next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Gives 0 to n - 1. The remainder needs n above zero, so callers must not pass an empty range.
    int below(int n) { return static_cast<int>(next() % static_cast<unsigned>(n)); }
    // A number with the given decimals between lo and hi.
    double between(double lo, double hi, int decimals) {
        const double scale = std::pow(10.0, decimals);
        // Counts the steps of the last decimal between the bounds; the + 1 below makes hi itself
        // reachable. For 0.25 to 4.0 with 3 decimals there are 3750 steps, so 0 to 3750 is drawn
        // and a draw of 1500 gives 1.75.
        const double steps = std::floor((hi - lo) * scale);
        return lo + std::floor(below(static_cast<int>(steps) + 1)) / scale;
    }

  private:
    unsigned state_;
};

// A code used in several tables must be padded to the same width in each, or its rows no longer
// match: 16 for items, 15 for sub-centres, 10 for the family.
QString padded(const QString& s, int width) { return common::padTo(s, width); }

// A number as a column of that scale holds it: a server database rounds what it is
// given, SQLite keeps the double as it comes, so every value is bound rounded and
// both hold the same decimals.
double atScale(double value, int decimals) { return Rounded(value, decimals); }

// Counts from zero: day(0) is 20240101 and, 2024 being a leap year, day(365) is 20241231. The
// yyyyMMdd form makes text order equal date order.
QString day(int dayOfYear2024) {
    return QDate(2024, 1, 1).addDays(dayOfYear2024).toString(QStringLiteral("yyyyMMdd"));
}

// Lists one column per currency and element, with all elements of currency 1 first, then those of
// currency 2. The loops that fill the values must run in this same order, since values are matched
// to columns by position only.
QStringList valueColumns(const QString& pattern) {
    QStringList cols;
    for (int n = 1; n <= CurrencyCount; ++n)
        for (const char* e : ElementNames) cols << pattern.arg(QLatin1String(e)).arg(n);
    return cols;
}

}  // namespace

// Changes only the two sizes and leaves the other fields at their defaults. A factor of 0.01 gives
// 20 products per level and 200 purchased items. The lower limits of 1 and 20 keep both above
// zero, which matters because they serve as divisors when components are picked.
DatasetShape DatasetShape::scaled(double factor) {
    DatasetShape s;
    s.productsPerLevel = std::max(1, static_cast<int>(std::lround(2000 * factor)));
    s.purchasedItems = std::max(20, static_cast<int>(std::lround(20000 * factor)));
    return s;
}

// Builds the code from its arguments alone, so a structure line can name a product that has not
// been added yet. Level 2, number 15 gives F20000015.
QString GeneratedProduct(int level, int n) {
    return QStringLiteral("F%1%2").arg(level).arg(n, 7, 10, QChar(u'0'));
}

// The leading C keeps these codes apart from the fabricated ones, which start with F. Number 15
// gives C00000015.
QString GeneratedPurchased(int n) { return QStringLiteral("C%1").arg(n, 8, 10, QChar(u'0')); }

DatasetCounts GenerateDataset(platform::Database& db, const DatasetShape& shape) {
    DatasetCounts counts;
    // All random values come from this one sequence. An extra draw anywhere, or a step moved,
    // changes every value drawn later.
    Random rnd(shape.seed);
    // Opened before the first write, so that the settings and the bulk rows are committed
    // together.
    platform::Transaction tx(db);
    auto single = [&](const QString& sql, const QVariantList& values) {
        db.execute(sql, values);
        ++counts.statements;
    };
    // A settings row, unless the database holds one of its key already (the data
    // set may be added to the demo database, which has the same settings).
    auto setting = [&](const QString& table, const QStringList& columns, int keys,
                       const QVariantList& values) {
        // The first columns listed, as many as keys says, form the key, so they must come first in
        // both columns and values. A row already there is left as it is, even if its other columns
        // differ. The lookup is not counted as a statement.
        QStringList conditions;
        for (int k = 0; k < keys; ++k) conditions << columns[k] + QStringLiteral(" = ?");
        if (!db.read(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") +
                         conditions.join(QStringLiteral(" AND ")),
                     values.mid(0, keys))
                 .isEmpty())
            return;
        single(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                   columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                   u')',
               values);
    };
    setting(QStringLiteral("GRLATABS"), {"ATABS_TABELA", "ATABS_CODIGO_ALFA", "ATABS_DESC_ABREV"},
            2,
            {QStringLiteral("PDRA"), QStringLiteral("PARAM-SIS      "),
             QStringLiteral("PARAMSIS01      ")});
    setting(
        QStringLiteral("GRLAPCST"),
        {"EMPRESA", "UNIDADE", "MOEDA_CUSTO1", "MOEDA_CUSTO2", "MOEDA_CUSTO3"}, 2,
        {Company, Unit, QStringLiteral("R$   "), QStringLiteral("US$  "), QStringLiteral("EUR  ")});
    for (int i = 0; i < ElementCount; ++i)
        setting(QStringLiteral("GRLACMPC"),
                {"ACMPC_EMPRESA", "ACMPC_UNIDADE", "ACMPC_CODIGO", "ACMPC_ABREVIADA"}, 3,
                {Company, Unit, ElementComponent(i), QLatin1String(ElementNames[i])});
    // The three procedences the items below are given: F and X for fabricated levels, C for
    // purchased items.
    for (const char* code : {"F", "X", "C"})
        setting(QStringLiteral("GRLAPROC"), {"APROC_CODIGO", "APROC_TIPO", "APROC_DESCRICAO"}, 1,
                {QLatin1String(code), QLatin1String(code), QLatin1String(code)});
    setting(QStringLiteral("GRLACOMC"), {"ACOMC_COD_COMC", "ACOMC_DESCR_COMC"}, 1,
            {padded(QStringLiteral("FAM"), 10), QStringLiteral("Familia")});

    // Each inserter is bound to one table and a fixed column order. The values passed to add()
    // must follow that order, as nothing else ties them to their columns.
    BulkInserter itemCodes(
        db, QStringLiteral("ENGAITCD"),
        {"AITCD_COD_ITEM", "AITCD_DESCRICAO", "AITCD_COMMC_CODE", "AITCD_UNID_MEDIDA"});
    BulkInserter itemData(
        db, QStringLiteral("ENGAITDT"),
        {"AITDT_EMPRESA", "AITDT_UNIDADE", "AITDT_COD_ITEM", "AITDT_PROCEDENCIA", "AITDT_RV_LIB"});
    BulkInserter stockData(db, QStringLiteral("ADMAPEST"),
                           {"APEST_EMPRESA", "APEST_UNIDADE", "APEST_COD_ITEM"});
    BulkInserter structure(db, QStringLiteral("EstruturaOrc"),
                           {"CodigoEmp", "CodigoUnidade", "Produto", "RevProd", "Sequencia",
                            "Componente", "RevComp", "Quantidade", "UnidProjeto"});
    BulkInserter engStructure(
        db, QStringLiteral("ENGAESTE"),
        {"AESTE_COD_PRODUTO", "AESTE_REV_PRODUTO", "AESTE_SEQUENCIA", "AESTE_COD_COMP",
         "AESTE_REV_COMP", "AESTE_QNT_UTIL", "AESTE_UM_PROJETO"});
    BulkInserter sheet(db, QStringLiteral("FolhaOperOrc"),
                       {"CodigoEmp", "CodigoUnidade", "CodigoItem", "RevItem", "Operacao",
                        "Subcentro", "LoteProducao", "Execucao", "Preparacao"});
    BulkInserter sheetRef(db, QStringLiteral("ENGAIREF"),
                          {"AIREF_COD_ITEM", "AIREF_REV_ITEM", "AIREF_REV_FO"});
    BulkInserter engSheet(
        db, QStringLiteral("ENGAFOSC"),
        {"AFOSC_COD_ITEM", "AFOSC_REV_ITEM", "AFOSC_REV_FO", "AFOSC_OPERACAO", "AFOSC_PRIO_SCT",
         "AFOSC_SUBCENTRO", "AFOSC_LT_PRODUCAO", "AFOSC_EXECUCAO", "AFOSC_PREPARACAO"});
    BulkInserter rates(db, QStringLiteral("ORCATAXA"),
                       {"ATAXA_EMPRESA", "ATAXA_UNIDADE", "ATAXA_SUBCENTRO", "ATAXA_DATA_INICIO",
                        "ATAXA_COMPONENTE", "ATAXA_DATA_FINAL", "ATAXA_VALOR_01", "ATAXA_VALOR_02",
                        "ATAXA_VALOR_03"});
    BulkInserter budgets(db, QStringLiteral("ORCAORCA"),
                         {"AORCA_TIPO", "AORCA_COD_ITEM", "AORCA_REV_ITEM", "AORCA_DATA",
                          "AORCA_COMPONENTE", "AORCA_DT_ULT_ATUAL", "AORCA_QTD_ORCADA",
                          "AORCA_VALOR_UNI_01", "AORCA_VALOR_UNI_02", "AORCA_VALOR_UNI_03"});
    QStringList movementCols{"ATRNS_EMPRESA",     "ATRNS_UNIDADE",   "ATRNS_COD_ITEM",
                             "ATRNS_DATA",        "ATRNS_HORA",      "ATRNS_SINAL",
                             "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO", "ATRNS_NUM_DOCUM",
                             "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    // The value columns come last, so a row is its eleven fixed values followed by the currency
    // and element values.
    movementCols << valueColumns(QStringLiteral("ATRNS_VALOR_%1_0%2"));
    BulkInserter movements(db, QStringLiteral("ADMATRNS"), movementCols);
    BulkInserter receipts(
        db, QStringLiteral("ADMANRTR"),
        {"ANRTR_EMPRESA", "ANRTR_UNIDADE", "ANRTR_COD_ITEM", "ANRTR_DOCUMENTO", "ANRTR_NUM_DOCUM",
         "ANRTR_LOCALIZACAO", "ANRTR_LOTE", "ANRTR_DATA", "ANRTR_HORA", "ANRTR_QTD_ESTOQUE"});
    BulkInserter production(
        db, QStringLiteral("CPRAOPTR"),
        {"AOPTR_EMPRESA", "AOPTR_UNIDADE", "AOPTR_COD_ITEM", "AOPTR_DOCUMENTO", "AOPTR_NUM_DOCUM",
         "AOPTR_LOCALIZACAO", "AOPTR_LOTE", "AOPTR_DATA", "AOPTR_HORA", "AOPTR_QTD_ESTOQUE"});
    BulkInserter notes(db, QStringLiteral("ADMANRMI"),
                       {"ANRMI_EMPRESA", "ANRMI_UNIDADE", "ANRMI_NUM_NRM", "ANRMI_LINHA_NRM",
                        "ANRMI_COD_ITEM", "ANRMI_QTD_ACEITA", "ANRMI_DATA_CONF"});
    QStringList noteValueCols{"ABENE_EMPRESA", "ABENE_UNIDADE", "ABENE_NUM_NRM", "ABENE_LINHA_NRM"};
    noteValueCols << valueColumns(QStringLiteral("ABENE_VALOR_%1%2"));
    BulkInserter noteValues(db, QStringLiteral("CSTABENE"), noteValueCols);

    // Writes the rows an item needs. The code is padded where it is a key and left bare as the
    // description. Purchased items, procedence C, get no stock data row.
    auto addItem = [&](const QString& code, const QString& procedence) {
        itemCodes.add({padded(code, 16), code, padded(QStringLiteral("FAM"), 10), PieceUnit});
        itemData.add({Company, Unit, padded(code, 16), procedence, Revision});
        if (procedence != QLatin1String("C")) stockData.add({Company, Unit, padded(code, 16)});
        ++counts.items;
    };
    // A stock movement with values in every element, currency 2 and 3 a fraction of 1.
    long document = 0;
    // Returns the document number it has just used, so that the caller can write a receipt or
    // production row that refers to the same movement. Numbers start at 1 and are never reused
    // within a run.
    auto addMovement = [&](const QString& item, const QString& date, const QString& time,
                           const QString& sign, double quantity, const QString& kind) {
        QVariantList row{Company,
                         Unit,
                         padded(item, 16),
                         date,
                         time,
                         sign,
                         atScale(quantity, 3),
                         kind,
                         QString::number(++document),
                         QStringLiteral("ALM"),
                         QStringLiteral("L1")};
        // Values are for the whole quantity, not per piece. Only the first three elements are
        // drawn and the rest are zero. Each currency has its own draw and only the upper limit
        // shrinks: for a quantity of 10 it is 500, 250 and about 166.67.
        for (int n = 0; n < CurrencyCount; ++n)
            for (int e = 0; e < ElementCount; ++e)
                row << atScale(e < 3 ? rnd.between(0.0, 50.0, 2) * quantity / (n + 1.0) : 0.0, 5);
        movements.add(row);
        ++counts.stockRows;
        return QString::number(document);
    };
    // Every item gets three issues. What comes in depends on its number, so that the data holds
    // items with different sources of cost, and some with none.
    auto addStock = [&](const QString& item, bool fabricated, int n) {
        // Issues on three days, some after mid-year; no two at the same time.
        for (int k = 0; k < 3; ++k)
            addMovement(
                item, day(30 + rnd.below(300)),
                QStringLiteral("%1").arg(12 + k, 2, 10, QChar(u'0')) + QStringLiteral("0000"),
                QStringLiteral("-"), 1 + rnd.below(20), QStringLiteral("RQ"));
        if (fabricated) {
            // Even-numbered products have issues but no production entries.
            if (n % 2 == 0) return;
            for (int k = 0; k < 2; ++k) {
                const QString date = day(20 + rnd.below(300));
                const QString time = QStringLiteral("1%1000").arg(k, 2, 10, QChar(u'0'));
                const double q = 1 + rnd.below(50);
                const QString doc =
                    addMovement(item, date, time, QStringLiteral("+"), q, QStringLiteral("OP"));
                // Repeats the movement's item, document, place, lot, date and time so that the two
                // rows can be matched. The quantity is a whole number and needs no rounding.
                production.add({Company, Unit, padded(item, 16), QStringLiteral("OP"), doc,
                                QStringLiteral("ALM"), QStringLiteral("L1"), date, time, q});
                // addMovement has counted its own row already; this counts the production row
                // beside it.
                ++counts.stockRows;
            }
            return;
        }
        // The two remainder tests overlap on purpose of coverage: with remainder 0 an item has
        // receiving notes only, with 1 receipts only, and with 2 both.
        if (n % 3 != 0) {
            for (int k = 0; k < 2; ++k) {
                const QString date = day(10 + rnd.below(300));
                const QString time = QStringLiteral("0%1000").arg(k + 8, 2, 10, QChar(u'0'));
                const double q = 1 + rnd.below(100);
                const QString doc =
                    addMovement(item, date, time, QStringLiteral("+"), q, QStringLiteral("NF"));
                receipts.add({Company, Unit, padded(item, 16), QStringLiteral("NF"), doc,
                              QStringLiteral("ALM"), QStringLiteral("L1"), date, time, q});
                ++counts.stockRows;
            }
        }
        if (n % 3 != 1) {
            // Two lines of one receiving note, on one day.
            const QString date = day(5 + rnd.below(300));
            // The number is built from the item's own, so each item has its own note and the line
            // number only has to tell its two lines apart.
            const QString note = QStringLiteral("N%1").arg(n);
            for (int k = 0; k < 2; ++k) {
                const double q = 1 + rnd.below(30);
                notes.add({Company, Unit, note, QString::number(k + 1), padded(item, 16),
                           atScale(q, 3), date});
                QVariantList values{Company, Unit, note, QString::number(k + 1)};
                // Only the first element has a value, again for the whole line: 10 pieces cost
                // between 10 and 400 in currency 1 and between 5 and 200 in currency 2. The zeros
                // must still be bound to fill every column.
                for (int c = 0; c < CurrencyCount; ++c)
                    for (int e = 0; e < ElementCount; ++e)
                        values << atScale(e == 0 ? rnd.between(1.0, 40.0, 2) * q / (c + 1.0) : 0.0,
                                          5);
                noteValues.add(values);
                // One for the note line and one for its row of values.
                counts.stockRows += 2;
            }
        }
    };

    // Sub-centres and their rates: process components 002, 003, this year and last.
    QStringList subcentres;
    // At least one sub-centre is needed as soon as products have sheet lines, because each line
    // picks one from this list.
    for (int s = 0; s < shape.subcentres; ++s) {
        const QString code = padded(QStringLiteral("SC%1").arg(s, 3, 10, QChar(u'0')), 15);
        subcentres << code;
        // The two periods meet without a gap or an overlap, so a date in either year falls into
        // exactly one of them. Each sub-centre gets four rows, two periods times two components.
        for (const auto& [from, to] :
             {std::pair{"20230101", "20231231"}, std::pair{"20240101", "20241231"}})
            for (const char* component : {"002", "003"}) {
                rates.add({Company, Unit, code, QLatin1String(from), QLatin1String(component),
                           QLatin1String(to), atScale(rnd.between(1.0, 90.0, 4), 5),
                           atScale(rnd.between(0.1, 20.0, 4), 5),
                           atScale(rnd.between(0.1, 20.0, 4), 5)});
                ++counts.rates;
            }
    }

    // Purchased items with their standard costs ("P" budgets).
    for (int n = 0; n < shape.purchasedItems; ++n) {
        const QString code = GeneratedPurchased(n);
        addItem(code, QStringLiteral("C"));
        // Both components share this quantity, and each drawn price is multiplied by it. A
        // quantity of 4 and a price of 12.5 are stored as 4 and 50, so the price is the value
        // divided by the quantity.
        const double q = 1 + rnd.below(10);
        for (const char* component : {"001", "004"}) {
            budgets.add({QStringLiteral("P"), padded(code, 16), Revision,
                         QStringLiteral("20240101"), QLatin1String(component),
                         QStringLiteral("20240101"), atScale(q, 3),
                         atScale(rnd.between(0.5, 300.0, 5) * q, 5),
                         atScale(rnd.between(0.1, 60.0, 5) * q, 5),
                         atScale(rnd.between(0.1, 60.0, 5) * q, 5)});
            ++counts.budgets;
        }
        if (shape.oddities && n % 5 == 0) {
            // An older budget and one after the cut-off, neither of them in force.
            for (const char* date : {"20230101", "20250101"}) {
                // Differs from the budget above by its date, so the item has three dated rows for
                // component 001. The values are fixed, not drawn, and so the oddities do not shift
                // the random sequence.
                budgets.add({QStringLiteral("P"), padded(code, 16), Revision, QLatin1String(date),
                             QStringLiteral("001"), QLatin1String(date), 2.0, 999.0, 99.0, 9.0});
                ++counts.budgets;
            }
        }
        if (shape.stock) addStock(code, false, n);
    }

    // Fabricated items, level by level.
    auto procedenceOf = [&](int level, int n) {
        // Level 1 is always F, so the top products are never X. The test for a positive
        // phantomEvery comes before the remainder, which would otherwise divide by zero. With
        // phantomEvery 10, products 0, 10, 20 and so on of the lower levels are X.
        return level > 1 && shape.phantomEvery > 0 && n % shape.phantomEvery == 0
                   ? QStringLiteral("X")
                   : QStringLiteral("F");
    };
    for (int level = 1; level <= shape.levels; ++level)
        for (int n = 0; n < shape.productsPerLevel; ++n) {
            const QString code = GeneratedProduct(level, n);
            addItem(code, procedenceOf(level, n));
            const bool last = level == shape.levels;
            // The last level has no level below it to draw on, so all its lines are purchased
            // items. Elsewhere the sub-assemblies come first, at most as many as the product has
            // lines.
            const int subLines = last ? 0 : std::min(shape.subAssemblyLines, shape.linesPerProduct);
            for (int k = 0; k < shape.linesPerProduct; ++k) {
                QString component;
                // Sub-assemblies come only from the next level down, so a structure can never loop
                // back on itself. With enough products per level, product 0 uses 0, 7 and 14 and
                // product 7 uses 7, 14 and 21. The remainder wraps the last products round to the
                // first ones.
                if (k < subLines)
                    // Neighbouring products share their sub-assemblies.
                    component = GeneratedProduct(level + 1, (n + k * 7) % shape.productsPerLevel);
                else
                    component = GeneratedPurchased(rnd.below(shape.purchasedItems));
                // Adding a fraction to the lower bound can leave binary noise in the last digits,
                // which the rounding removes. Both structure tables then get the same number.
                const double q = atScale(rnd.between(0.25, 4.0, 3), 10);
                // The same component may turn up twice in one product, so it is the sequence that
                // tells the lines apart.
                const QString seq = QStringLiteral("%1").arg(k + 1, 3, 10, QChar(u'0'));
                structure.add({Company, Unit, padded(code, 16), Revision, seq,
                               padded(component, 16), Revision, q, PieceUnit});
                // The engineering copy reuses the values already drawn. Turning it on adds rows
                // but changes none of the others, and it is not included in the line count.
                if (shape.engineering)
                    engStructure.add({padded(code, 16), Revision, seq, padded(component, 16),
                                      Revision, q, PieceUnit});
                ++counts.structureLines;
            }
            // Both limits can be reached: 3 to 8 draws 0 to 5 and adds 3. The maximum must not be
            // below the minimum, or the range to draw from is empty.
            const int lines =
                shape.sheetLinesMin + rnd.below(shape.sheetLinesMax - shape.sheetLinesMin + 1);
            // Links item revision 01 to sheet revision A1, the one the engineering operations
            // below are stored under. Change both together.
            if (shape.engineering) sheetRef.add({padded(code, 16), Revision, QStringLiteral("A1")});
            for (int k = 0; k < lines; ++k) {
                const QString op = QStringLiteral("%1").arg((k + 1) * 10, 3, 10, QChar(u'0'));
                const QString sc = subcentres[rnd.below(subcentres.size())];
                QVariant batch = atScale(rnd.between(1.0, 100.0, 0), 3);
                // Replaces the batch only after it has been drawn, so the random sequence is the
                // same with or without oddities. It gives operation 010 of products 0, 11, 22 and
                // so on a batch of zero.
                if (shape.oddities && n % 11 == 0 && k == 0) batch = 0.0;
                const double exec = atScale(rnd.between(0.1, 30.0, 2), 2);
                const double setup = atScale(rnd.between(0.0, 5.0, 2), 2);
                sheet.add({Company, Unit, padded(code, 16), Revision, op, sc, batch, exec, setup});
                if (shape.engineering)
                    engSheet.add({padded(code, 16), Revision, QStringLiteral("A1"), op,
                                  QStringLiteral("00"), sc, batch, exec, setup});
                ++counts.sheetLines;
            }
            // Unlike the oddities and the engineering copy, stock makes draws of its own, so
            // switching it changes the values of the items that follow.
            if (shape.stock) addStock(code, true, n);
        }

    // A new inserter has to be added to this list too, or rows it still holds are not written
    // before the commit. The statement count is read after the flush so that it includes the last
    // batch.
    for (BulkInserter* b :
         {&itemCodes, &itemData, &stockData, &structure, &engStructure, &sheet, &sheetRef,
          &engSheet, &rates, &budgets, &movements, &receipts, &production, &notes, &noteValues}) {
        b->flush();
        counts.statements += b->statements();
    }
    tx.commit();
    // Statistics for the planner, as a database in use has them: without them a
    // server may join the freshly filled tables row by row.
    db.execute(QStringLiteral("ANALYZE"));
    ++counts.statements;
    return counts;
}

}  // namespace calculation
