/*
 * Shows the price index lines as a grid with two value columns. An adapter class gives the general
 * grid view its codes, headers and texts out of a PriceLineGrid and passes typed values back to
 * it, and the view reaches that same grid through its cells, so the values are held in one place.
 * load has to come before showStored, because it brings the lines whose rows receive the stored
 * values.
 */
#include "budget_tables/price_line_grid_view.h"

#include "common/kit/form_builder.h"

namespace budget_tables {

namespace {

class PriceLineCells : public ValueGridCells {
  public:
    PriceLineGrid grid;

    int rowCount() const override { return grid.rowCount(); }
    int valueColumns() const override { return 2; }
    QString rowCode(int row) const override { return grid.line(row).code; }
    QString rowCaption(int row) const override { return grid.line(row).description; }
    QString captionHeader() const override {
        return QStringLiteral("Índices de formação de Preço Venda");
    }
    QString valueHeader(int column) const override {
        return column == PercentColumn ? QStringLiteral("Percentual")
                                       : QStringLiteral("Valor Adicional");
    }
    QString valueHeaderFit(int column) const override {
        return column == PercentColumn ? QStringLiteral("Percentual")
                                       : QStringLiteral("Valor adicional");
    }
    // PERCPRECO and VALADICIONAL are NUMERIC(13,2).
    QString widestValue() const override { return common::WidestFigureText(13, 2); }
    const QString& cellText(int row, int column) const override {
        return grid.cellText(row, column);
    }
    // The grid judges the typed value, and its result is turned into the message handed back.
    QString enterValue(int row, int column, const QString& typed) override {
        return PriceValueMessage(grid.enterValue(row, column, typed), typed);
    }
    void clearCell(int row, int column) override { grid.clearCell(row, column); }
    void putCellText(int row, int column, const QString& text) override {
        grid.putCellText(row, column, text);
    }
};

}  // namespace

PriceLineGridView::PriceLineGridView(QWidget* parent)
    : ValueGridView(parent, std::make_unique<PriceLineCells>()) {}

PriceLineGrid& PriceLineGridView::lines() const {
    // The cast is unchecked and holds only because the constructor installs PriceLineCells;
    // another cell class there would make this undefined behaviour.
    return static_cast<PriceLineCells&>(cells()).grid;
}

void PriceLineGridView::load(platform::Database& db, const QString& company, const QString& unit) {
    hideEditor();
    lines().load(db, company, unit);
    // The number of lines may have changed, so the grid is rebuilt; showStored keeps the lines and
    // only rewrites the cells.
    rebuild();
}

bool PriceLineGridView::noLines() const { return lines().noLines(); }

void PriceLineGridView::showStored(const std::vector<PriceLineRow>& rows) {
    hideEditor();
    lines().showStored(rows);
    writeCells();
}

std::vector<PriceLineEntry> PriceLineGridView::entries() const { return lines().entries(); }

}  // namespace budget_tables
