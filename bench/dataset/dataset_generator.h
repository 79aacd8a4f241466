#pragma once

#include <QString>

#include "platform/database.h"

namespace calculation {

// The shape of a generated data set: fabricated products in levels, each with
// structure lines to the next level down and to purchased items (the last level
// to purchased items only), operation-sheet lines on sub-centres with rates,
// eight cost components and standard costs for every purchased item.
struct DatasetShape {
    int levels = 5;
    int productsPerLevel = 2000;
    int linesPerProduct = 20;
    int subAssemblyLines = 2;  // of them, from the next level down
    int purchasedItems = 20000;
    int subcentres = 50;
    int sheetLinesMin = 3, sheetLinesMax = 5;
    int phantomEvery = 0;      // every n-th item below the first level is a phantom; 0: none
    bool engineering = false;  // structures and sheets in the engineering tables as well
    bool stock = false;        // stock movements, receipts, production receipts, receiving notes
    bool oddities = false;     // sheet lines without a batch, budgets after the cut-off...
    unsigned seed = 1;

    // The benchmarks' base shape (the members' defaults, size 1) times a factor (0.1, 1,
    // 10).
    static DatasetShape scaled(double factor);
};

struct DatasetCounts {
    long items = 0, structureLines = 0, sheetLines = 0, rates = 0, budgets = 0, stockRows = 0;
    long statements = 0;
};

// Company "01", unit "01": writes the settings, items, structures, sheets, rates,
// standard costs and, when asked, stock records into an empty database of the
// program's schema, in one transaction. Product codes are "F<level><n>",
// purchased items "C<n>"; cost dates fall around mid-2024.
DatasetCounts GenerateDataset(platform::Database& db, const DatasetShape& shape);

// The code of the n-th (from 0) item of a level (1 = top), and of a purchased item.
QString GeneratedProduct(int level, int n);
QString GeneratedPurchased(int n);

}  // namespace calculation
