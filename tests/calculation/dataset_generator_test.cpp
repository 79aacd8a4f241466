// The generated data set holds the numbers its columns mean: every value read back
// equals itself at the column's scale, on every database, so that a run on SQLite
// and one on a server start from the same inputs.
#include "dataset/dataset_generator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_database.h"

namespace {

using namespace calculation;

class DatasetGeneratorTest : public testsupport::DatabaseTest {};

// Rounds each value read to its column's decimals and counts those that change. Exact comparison
// works because a whole number divided by a power of ten gives the same double as reading that
// decimal: at scale 2, 0.35 becomes 35 and then 0.35 again, while 0.354 also becomes 0.35 and is
// counted.
TEST_F(DatasetGeneratorTest, EveryNumberIsStoredAtItsColumnsScale) {
    DatasetShape s;
    s.levels = 2;
    s.productsPerLevel = 3;
    s.linesPerProduct = 4;
    s.subAssemblyLines = 1;
    s.purchasedItems = 12;
    s.subcentres = 3;
    s.engineering = true;
    s.stock = true;
    s.oddities = true;
    GenerateDataset(db(), s);

    // The scale is the number of decimals the column is expected to hold.
    struct Column {
        const char* table;
        const char* column;
        int scale;
    };
    const Column columns[] = {
        {"EstruturaOrc", "Quantidade", 10},    {"ENGAESTE", "AESTE_QNT_UTIL", 10},
        {"FolhaOperOrc", "LoteProducao", 3},   {"FolhaOperOrc", "Execucao", 2},
        {"FolhaOperOrc", "Preparacao", 2},     {"ENGAFOSC", "AFOSC_EXECUCAO", 2},
        {"ORCATAXA", "ATAXA_VALOR_01", 5},     {"ORCATAXA", "ATAXA_VALOR_03", 5},
        {"ORCAORCA", "AORCA_QTD_ORCADA", 3},   {"ORCAORCA", "AORCA_VALOR_UNI_01", 5},
        {"ORCAORCA", "AORCA_VALOR_UNI_02", 5}, {"ORCAORCA", "AORCA_VALOR_UNI_03", 5},
        {"ADMATRNS", "ATRNS_QTD_ESTOQUE", 3},  {"ADMATRNS", "ATRNS_VALOR_MAP_01", 5},
        {"ADMATRNS", "ATRNS_VALOR_MOD_02", 5}, {"ADMATRNS", "ATRNS_VALOR_CIF_03", 5},
        {"ADMANRMI", "ANRMI_QTD_ACEITA", 3},   {"CSTABENE", "ABENE_VALOR_MAP2", 5},
        {"CSTABENE", "ABENE_VALOR_MAP3", 5},
    };
    for (const Column& c : columns) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const platform::RowSet rows = db().read(QStringLiteral("SELECT %1 FROM %2")
                                                    .arg(QLatin1String(c.column))
                                                    .arg(QLatin1String(c.table)));
        // A table without rows would pass the loop unchecked, so it ends the test here.
        ASSERT_GT(rows.rowCount(), 0);
        const double scale = std::pow(10.0, c.scale);
        int off = 0;
        double example = 0.0;
        for (int i = 0; i < rows.rowCount(); ++i) {
            // A null reads as 0 and so counts as being at scale.
            const double v = rows.value(i, 0).toDouble();
            if (v != std::round(v * scale) / scale) {
                // Keeps the first offending value only; the rest are just counted, giving one
                // failure per column.
                if (off++ == 0) example = v;
            }
        }
        // Seventeen significant digits tell any two doubles apart, so the stray digits show.
        EXPECT_EQ(off, 0) << "for example " << QString::number(example, 'g', 17).toStdString();
    }
}

}  // namespace
