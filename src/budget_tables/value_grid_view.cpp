#include "budget_tables/value_grid_view.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

#include "common/kit/field_host.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/result_grid.h"
#include "platform/dialogs.h"
#include "platform/widget_helpers.h"

namespace budget_tables {

namespace {

constexpr int FirstValueColumn = 2;
const QString Zero = QStringLiteral("0");

// The cost components by the three cost currencies.
class CostCells : public ValueGridCells {
  public:
    explicit CostCells(BudgetValueGrid& values) : values_(values) {}
    int rowCount() const override { return values_.rowCount(); }
    int valueColumns() const override { return 3; }
    QString rowCode(int row) const override { return values_.component(row).code; }
    QString rowCaption(int row) const override { return values_.component(row).abbreviation; }
    QString captionHeader() const override { return QStringLiteral("Componente de Custo"); }
    QString valueHeader(int column) const override { return values_.currencies()[column]; }
    // The stored values are NUMERIC(19,5): fourteen integer digits, shown with the
    // grid's decimals.
    QString widestValue() const override {
        return common::WidestFigureText(14 + values_.decimals(), values_.decimals());
    }
    const QString& cellText(int row, int column) const override {
        return values_.cellText(row, column);
    }
    QString enterValue(int row, int column, const QString& typed) override {
        return ValueMessage(values_.enterValue(row, column, typed), typed);
    }
    void clearCell(int row, int column) override { values_.clearCell(row, column); }
    void putCellText(int row, int column, const QString& text) override {
        values_.putCellText(row, column, text);
    }

  private:
    BudgetValueGrid& values_;
};

// Runs `then` once the mouse button the user holds is released, after the release has
// reached what it was pressed on.
class AfterRelease : public QObject {
  public:
    AfterRelease(QObject* owner, std::function<void()> then)
        : QObject(owner), then_(std::move(then)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease && !done_) {
            done_ = true;
            QTimer::singleShot(0, parent(), then_);
            deleteLater();
        }
        return false;
    }

  private:
    std::function<void()> then_;
    bool done_ = false;
};

}  // namespace

ValueGridView::ValueGridView(QWidget* parent, double limit, int decimals)
    : platform::Grid(parent),
      values_(limit, decimals),
      cells_(std::make_unique<CostCells>(values_)),
      txtValor1(new QLineEdit(viewport())) {
    setUp();
}

ValueGridView::ValueGridView(QWidget* parent, std::unique_ptr<ValueGridCells> cells)
    : platform::Grid(parent), cells_(std::move(cells)), txtValor1(new QLineEdit(viewport())) {
    setUp();
}

ValueGridView::~ValueGridView() = default;

void ValueGridView::setUp() {
    setObjectName(QStringLiteral("grdCadOrca"));
    txtValor1->setObjectName(QStringLiteral("txtValor1"));
    common::NumberBox(txtValor1, cells_->widestValue());
    txtValor1->setText(Zero);
    txtValor1->hide();
    txtValor1->installEventFilter(this);
    setFixedCellsTakeNoCursor(true);
    connect(this, &platform::Grid::keyPressed, this, &ValueGridView::onKey);
    connect(this, &platform::Grid::mouseDoubleClicked, this, [this] {
        if (isValueCell(mouseRow(), mouseCol())) openEditor();
    });
    connect(this, &platform::Grid::mouseClicked, this, &ValueGridView::headingClicked);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ValueGridView::cursorMoved);
    // Every action of the window takes the value being typed first.
    for (QWidget* w = parentWidget(); w && !host_; w = w->parentWidget())
        host_ = dynamic_cast<common::FieldHost*>(w);
    if (host_) {
        const QPointer<ValueGridView> grid(this);
        common::FieldHost::TypedValueBox box;
        box.box = txtValor1;
        box.take = [grid] { return !grid || grid->takeTyped(); };
        box.drop = [grid] {
            if (grid) grid->hideEditor();
        };
        box.holdsTyping = [grid] { return grid && grid->holdsTyping(); };
        box.written = [grid] {
            if (grid) grid->written_ = grid->cellValues();
        };
        box.openAgain = [grid](QWidget* keys) { return grid && grid->openAgain(keys); };
        box.keysBack = [grid](const QWidget* keys) -> QWidget* {
            if (!grid || !keys) return nullptr;
            // The box closed as its value was taken, or left for the control the keys are
            // on now: they go back to the cell.
            const bool taken = keys == grid->txtValor1 && !grid->txtValor1->isVisible();
            return taken || keys == grid->leftFor_ ? grid.data() : nullptr;
        };
        host_->typedValueBox(std::move(box));
    }
    rebuild();
}

void ValueGridView::setTotalLabels(std::array<QLabel*, 3> totals, std::array<QLabel*, 3> units) {
    for (int i = 0; i < 3; ++i) {
        totals_[i] = totals[i];
        units_[i] = units[i];
    }
    zeroTotals();
}

// ----- Building

void ValueGridView::load(platform::Database& db, const QString& company, const QString& unit) {
    hideEditor();
    loaded_ = false;
    values_.load(db, company, unit);
    loaded_ = true;
    rebuild();
    zeroTotals();
}

void ValueGridView::readParameters(platform::Database& db, const QString& company,
                                   const QString& unit) {
    if (loaded_ && values_.holdsParametersOf(db, company, unit)) return;
    load(db, company, unit);
}

void ValueGridView::rebuild() {
    setEnabled(false);
    setFixedRows(0);
    setFixedCols(0);
    setRows(1);
    const int valueColumns = cells_->valueColumns();
    setCols(FirstValueColumn + valueColumns);
    for (int c = 0; c < cols(); ++c) setColWidth(c, 0);
    const auto fit = [this](int c, const QString& text) {
        setColWidth(c, std::max(colWidth(c), common::FittedWidth(*this, text)));
    };
    setTextMatrix(0, 0, QString());
    setTextMatrix(0, 1, cells_->captionHeader());
    fit(1, textMatrix(0, 1));
    setCellAlignment(0, 1, platform::align::LeftCenter);
    for (int i = 0; i < valueColumns; ++i) {
        setTextMatrix(0, FirstValueColumn + i, cells_->valueHeader(i));
        setCellAlignment(0, FirstValueColumn + i, platform::align::RightTop);
        fit(FirstValueColumn + i, cells_->valueHeaderFit(i));
    }
    for (int r = 0; r < cells_->rowCount(); ++r) {
        addItem(QString());
        fit(1, cells_->rowCaption(r));
        for (int i = 0; i < valueColumns; ++i) fit(FirstValueColumn + i, cells_->widestValue());
    }
    for (int i = 0; i < valueColumns; ++i)
        setColFigure(FirstValueColumn + i, cells_->widestValue());
    if (cells_->rowCount() == 0) addItem(QString());
    for (int c = FirstValueColumn; c < cols(); ++c)
        setColAlignment(c, platform::align::RightCenter);
    writeCells();
    setColWidth(0, 0);
    componentWidth_ = colWidth(1);
    widenComponentColumn();
    setFixedRows(1);
    setFixedCols(FirstValueColumn);
    setRow(1);
    setCol(FirstValueColumn);
    setEnabled(true);
}

void ValueGridView::widenComponentColumn() {
    int used = componentWidth_;
    for (int c = FirstValueColumn; c < cols(); ++c) used += colWidth(c);
    setColWidth(1, componentWidth_ + std::max(0, gridWidth() - 400 - used));
}

void ValueGridView::resizeEvent(QResizeEvent* event) {
    platform::Grid::resizeEvent(event);
    if (cols() > 1 && componentWidth_ > 0) widenComponentColumn();
}

void ValueGridView::writeCells() {
    for (int r = 0; r < cells_->rowCount(); ++r) {
        setTextMatrix(r + 1, 0, cells_->rowCode(r));
        setTextMatrix(r + 1, 1, cells_->rowCaption(r));
        for (int i = 0; i < cells_->valueColumns(); ++i)
            setTextMatrix(r + 1, FirstValueColumn + i, cells_->cellText(r, i));
    }
    // What the window shows of its own (none, a stored record) holds nothing typed.
    written_ = cellValues();
    hidden_.reset();
}

void ValueGridView::hideStored() {
    if (hidden_) return;
    const std::vector<double> values = cellValues();
    std::vector<std::optional<QString>> hidden(values.size());
    const int columns = cells_->valueColumns();
    for (int r = 0; r < cells_->rowCount(); ++r)
        for (int i = 0; i < columns; ++i) {
            const size_t n = static_cast<size_t>(r * columns + i);
            // A value typed (or being typed in the box over its cell) stays.
            const bool editing =
                txtValor1->isVisible() && editRow_ == r + 1 && editCol_ == FirstValueColumn + i;
            if (editing || n >= written_.size() || values[n] != written_[n]) continue;
            hidden[n] = cells_->cellText(r, i);
            cells_->putCellText(r, i, Zero);
            setTextMatrix(r + 1, FirstValueColumn + i, Zero);
            written_[n] = 0.0;
        }
    hidden_ = std::move(hidden);
    zeroTotals();
}

void ValueGridView::showStoredAgain() {
    if (!hidden_) return;
    const std::vector<double> values = cellValues();
    const int columns = cells_->valueColumns();
    for (int r = 0; r < cells_->rowCount(); ++r)
        for (int i = 0; i < columns; ++i) {
            const size_t n = static_cast<size_t>(r * columns + i);
            if (n >= hidden_->size() || !(*hidden_)[n] || n >= written_.size()) continue;
            const bool editing =
                txtValor1->isVisible() && editRow_ == r + 1 && editCol_ == FirstValueColumn + i;
            // A cell typed into since keeps what was typed.
            if (editing || values[n] != written_[n]) continue;
            const QString& text = *(*hidden_)[n];
            cells_->putCellText(r, i, text);
            setTextMatrix(r + 1, FirstValueColumn + i, text);
            written_[n] = CellValue(text);
        }
    hidden_.reset();
}

std::vector<double> ValueGridView::cellValues() const {
    std::vector<double> values;
    for (int r = 0; r < cells_->rowCount(); ++r)
        for (int i = 0; i < cells_->valueColumns(); ++i)
            values.push_back(CellValue(cells_->cellText(r, i)));
    return values;
}

bool ValueGridView::holdsTyping() const {
    // A value is what its text reads: "6480" typed over "6.480,00000" is the same.
    if (txtValor1->isVisible() && isValueCell(editRow_, editCol_)) {
        const QString cell = textMatrix(editRow_, editCol_);
        if (txtValor1->text() != cell && CellValue(txtValor1->text()) != CellValue(cell))
            return true;
    }
    return cellValues() != written_;
}

void ValueGridView::showValues(const std::vector<ComponentEntry>& stored, int decimals) {
    hideEditor();
    values_.clear();
    for (const ComponentEntry& e : stored) values_.showValues(e.component, e.values, decimals);
    writeCells();
}

void ValueGridView::showStored(const std::vector<BudgetRow>& rows, double quantity) {
    hideEditor();
    BudgetTotals totals = values_.showStored(rows);
    writeCells();
    // The unit costs follow the quantity shown in the window.
    totals = values_.totals(quantity);
    setTotals(totals);
}

void ValueGridView::setTotals(const BudgetTotals& totals) {
    for (int i = 0; i < 3; ++i) {
        if (totals_[i]) totals_[i]->setText(ValueText(totals.total[i]));
        if (units_[i]) units_[i]->setText(ValueText(totals.unit[i]));
    }
}

void ValueGridView::zeroTotals() {
    for (int i = 0; i < 3; ++i) {
        if (totals_[i]) totals_[i]->setText(Zero);
        if (units_[i]) units_[i]->setText(Zero);
    }
}

void ValueGridView::focusFirstValue() {
    if (cells_->rowCount() == 0) return;
    toFirstValue();
    setFocus();
}

void ValueGridView::toFirstValue() {
    if (cells_->rowCount() == 0) return;
    setRow(1);
    setCol(FirstValueColumn);
}

// ----- Entering values

bool ValueGridView::isValueCell(int r, int c) const {
    return r >= 1 && r <= cells_->rowCount() && c >= FirstValueColumn &&
           c < FirstValueColumn + cells_->valueColumns();
}

void ValueGridView::onKey(QKeyEvent* event) {
    if (platform::isEnterKey(event->key())) {
        openEditor();
        event->accept();
    } else if (event->key() == Qt::Key_Delete) {
        if (isValueCell(row(), col())) {
            cells_->clearCell(row() - 1, col() - FirstValueColumn);
            setTextMatrix(row(), col(), cells_->cellText(row() - 1, col() - FirstValueColumn));
        }
        event->accept();
    } else if (startsTyping(*event) && isValueCell(row(), col())) {
        // A key typed on a cell starts its value, as a user types down a column after
        // Enter; the keys that follow reach the editor, which now has the focus.
        openEditor();
        txtValor1->insert(event->text());
        event->accept();
    }
}

bool ValueGridView::startsTyping(const QKeyEvent& event) {
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint();
}

void ValueGridView::openEditor() {
    // A value refused and still typed is told before another is typed.
    if (txtValor1->isVisible() && !refusal_.isEmpty()) return;
    if (!isValueCell(row(), col())) return;
    editRow_ = row();
    editCol_ = col();
    leftFor_ = nullptr;
    taken_.reset();
    // Over the cell, and, where the box's frame leaves the cell's figure too little
    // room, wider to the left: a figure is never typed or read without its start.
    const QRect cell = visualRect(model()->index(row(), col()));
    const int width = std::max(cell.width(), txtValor1->minimumWidth());
    txtValor1->setGeometry(std::max(0, cell.right() + 1 - width), cell.y(), width, cell.height());
    txtValor1->setText(textMatrix(row(), col()));
    txtValor1->selectAll();
    txtValor1->show();
    txtValor1->raise();
    txtValor1->setFocus();
}

void ValueGridView::hideEditor() {
    refusal_.clear();
    if (!txtValor1->isVisible()) return;
    // The keys in the box go to the grid first: hidden with them, the box would hand them
    // on as Tab does, and the cursor would move with them.
    if (txtValor1->hasFocus()) {
        taking_ = true;
        setFocus();
        taking_ = false;
    }
    txtValor1->hide();
}

bool ValueGridView::enterTyped() {
    const int r = editRow_;
    const int c = editCol_;
    const QString refused = cells_->enterValue(r - 1, c - FirstValueColumn, txtValor1->text());
    if (!refused.isEmpty()) {
        refuseTyped(refused);
        return false;
    }
    txtValor1->setText(cells_->cellText(r - 1, c - FirstValueColumn));
    setTextMatrix(r, c, txtValor1->text());
    return true;
}

void ValueGridView::refuseTyped(const QString& message) {
    // As any refused entry: the message, the window in front again, the cursor on the
    // value's cell and the keys in the box with what was typed.
    setRow(editRow_);
    setCol(editCol_);
    if (host_) {
        host_->refuse(txtValor1, message);
        return;
    }
    platform::showMessage(message, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    txtValor1->setFocus();
    common::SelectRefused(txtValor1);
}

void ValueGridView::confirmEditor() {
    const int r = editRow_;
    const int c = editCol_;
    if (!isValueCell(r, c)) {
        hideEditor();
        return;
    }
    // Refused, the value stays typed in its box, over its cell.
    if (!enterTyped()) return;
    const std::optional<ValueCell> next =
        CellAfterEnter({r - 1, c - FirstValueColumn}, cells_->rowCount(), cells_->valueColumns());
    if (next) {
        // Moved before the box closes: the keys it hands the grid find the cursor there.
        setRow(next->row + 1);
        setCol(next->currency + FirstValueColumn);
        hideEditor();
        setFocus();
        return;
    }
    hideEditor();
    for (QPushButton* b : exitButtons_) {
        if (b && b->isEnabled()) {
            b->setFocus();
            return;
        }
    }
    setFocus();
}

void ValueGridView::tabFromEditor(bool forward) {
    if (!isValueCell(editRow_, editCol_)) {
        hideEditor();
        return;
    }
    // Taken as Enter takes it, then on as Tab goes from the cell: to the next value, or
    // past the last to the window's next control.
    if (!enterTyped()) return;
    hideEditor();
    focusNextPrevChild(forward);
}

void ValueGridView::cursorMoved(const QModelIndex& current) {
    // The cursor left the cell the box stands over by another way than the box's own keys
    // (a page key, a click): the value typed is taken as the box is left.
    if (!txtValor1->isVisible() || taking_ || !current.isValid()) return;
    if (current.row() == editRow_ && current.column() == editCol_) return;
    takeTyped();
}

void ValueGridView::headingClicked() {
    // A value refused as the click left its box stays, the cursor on its cell.
    if (txtValor1->isVisible()) return;
    const int r = mouseRow();
    const int c = mouseCol();
    // A column's heading: its cell in the row of the cursor; a row's caption: its cell in
    // the column of the cursor, as a spreadsheet moves its cursor.
    if (r >= 0 && r < fixedRows() && isValueCell(row(), c))
        setCol(c);
    else if (c >= 0 && c < fixedCols() && isValueCell(r, col()))
        setRow(r);
}

void ValueGridView::leaveEditor(ArrowKey key) {
    const ValueCell to = CellAfterArrow({editRow_ - 1, editCol_ - FirstValueColumn}, key,
                                        cells_->rowCount(), cells_->valueColumns());
    setRow(to.row + 1);
    setCol(to.currency + FirstValueColumn);
    hideEditor();
    setFocus();
}

bool ValueGridView::eventFilter(QObject* watched, QEvent* event) {
    if (watched != txtValor1) return platform::Grid::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (platform::isEnterKey(key)) {
            confirmEditor();
            return true;
        }
        const Qt::KeyboardModifiers modifiers = static_cast<QKeyEvent*>(event)->modifiers();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
            !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            tabFromEditor(key == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
            return true;
        }
        switch (key) {
            case Qt::Key_Left:
                leaveEditor(ArrowKey::Left);
                return true;
            case Qt::Key_Right:
                leaveEditor(ArrowKey::Right);
                return true;
            case Qt::Key_Up:
                leaveEditor(ArrowKey::Up);
                return true;
            case Qt::Key_Down:
                leaveEditor(ArrowKey::Down);
                return true;
            default:
                break;
        }
    } else if (event->type() == QEvent::FocusOut && txtValor1->isVisible() && !taking_) {
        // Left for another window (a box, a menu, another window of the area) the editor
        // stays as it is; left within the window, its value is taken. A click on what
        // takes no keys (a caption, the window's background) hands the focus to the
        // window's frame only until the window gives it back to the box, as it was. The
        // grid itself is no frame: a click on it where it has no value (a caption, a
        // heading, the room past its cells) leaves the box as a click on a cell does.
        const auto& focusOut = *static_cast<QFocusEvent*>(event);
        QWidget* to = QApplication::focusWidget();
        const bool toFrame = focusOut.reason() == Qt::MouseFocusReason && to && to != this &&
                             !isAncestorOf(to) && to->isAncestorOf(this);
        if (!toFrame && !common::FocusGoesToAnotherWindow(txtValor1, focusOut) && takeTyped())
            leftFor_ = QApplication::focusWidget();
    }
    return false;
}

bool ValueGridView::takeTyped() {
    if (!txtValor1->isVisible() || !isValueCell(editRow_, editCol_)) return true;
    const int r = editRow_ - 1;
    const int c = editCol_ - FirstValueColumn;
    Taken taken{editRow_,
                editCol_,
                txtValor1->text(),
                txtValor1->cursorPosition(),
                txtValor1->selectionStart(),
                static_cast<int>(txtValor1->selectedText().size()),
                textMatrix(editRow_, editCol_),
                {}};
    const QString refused = cells_->enterValue(r, c, txtValor1->text());
    if (!refused.isEmpty()) {
        refusal_ = refused;
        tellRefusalLater();
        return false;
    }
    txtValor1->setText(cells_->cellText(r, c));
    setTextMatrix(editRow_, editCol_, txtValor1->text());
    taken.now = txtValor1->text();
    // Taken with the keys still in the editor (an action started from it), they go to the
    // grid, not to the control after it.
    if (txtValor1->hasFocus()) {
        taking_ = true;
        setFocus();
        taking_ = false;
    }
    hideEditor();
    taken_ = std::move(taken);
    return true;
}

bool ValueGridView::openAgain(const QWidget* keys) {
    const std::optional<Taken> taken = std::exchange(taken_, std::nullopt);
    // Only with the keys coming back to the grid and nothing changed since: the cursor on
    // the value's cell, which shows it.
    if (!taken || keys != this || txtValor1->isVisible() || !isEnabled() || !isVisible() ||
        row() != taken->row || col() != taken->col || !isValueCell(taken->row, taken->col) ||
        textMatrix(taken->row, taken->col) != taken->now)
        return false;
    // The cell as it was under the box, which holds what was typed, as it was.
    const int r = taken->row - 1;
    const int c = taken->col - FirstValueColumn;
    bool restored = true;
    if (taken->before.isEmpty())
        cells_->clearCell(r, c);
    else
        restored = cells_->enterValue(r, c, taken->before).isEmpty();
    // Its value as it was, shown as it was ("6.480,00000", not "6480").
    setTextMatrix(taken->row, taken->col, restored ? taken->before : cells_->cellText(r, c));
    openEditor();
    txtValor1->setText(taken->typed);
    if (taken->selectionLength > 0)
        txtValor1->setSelection(taken->selectionStart, taken->selectionLength);
    else
        txtValor1->setCursorPosition(taken->cursor);
    return true;
}

void ValueGridView::focusInEvent(QFocusEvent* event) {
    // The keys on the grid, its cell's value no longer the one being typed when a
    // question came; the focus only coming back (from a box, a menu) leaves it so.
    if (!taking_ && event->reason() != Qt::ActiveWindowFocusReason &&
        event->reason() != Qt::PopupFocusReason)
        taken_.reset();
    platform::Grid::focusInEvent(event);
}

void ValueGridView::tellRefusalLater() {
    if (telling_) return;
    telling_ = true;
    // Told once the user's gesture is over: a box shown while the button he pressed is
    // still held would leave it pressed, and what the press started (the button's action)
    // has seen the refusal first.
    const QPointer<ValueGridView> grid(this);
    const auto tell = [grid] {
        if (grid) grid->tellRefusal();
    };
    if (QGuiApplication::mouseButtons() != Qt::NoButton)
        new AfterRelease(this, tell);
    else
        QTimer::singleShot(0, this, tell);
}

void ValueGridView::tellRefusal() {
    telling_ = false;
    if (!txtValor1->isVisible() || refusal_.isEmpty()) return;
    refuseTyped(std::exchange(refusal_, QString()));
}

}  // namespace budget_tables
