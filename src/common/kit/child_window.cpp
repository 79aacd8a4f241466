#include "common/kit/child_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <utility>

#include "common/kit/calendar.h"
#include "common/kit/export_window.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/grid_cells.h"
#include "common/kit/pick_list.h"
#include "common/kit/requery.h"
#include "common/kit/window_layout.h"
#include "common/services/errors.h"
#include "common/services/lookups.h"
#include "common/services/record_keys.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace common {

QString UnwrittenTypingQuestion(const QStringList& captions, const ClosingRoute& route) {
    QString closing;
    switch (route.kind) {
        case ClosingRoute::Window:
            closing = QStringLiteral("A janela se fecha, e o que foi digitado nela se perde.");
            break;
        case ClosingRoute::Command:
            closing = QStringLiteral(
                          "\"%1\" fecha todas as janelas, e o que foi digitado nelas se perde.")
                          .arg(route.command);
            break;
        case ClosingRoute::MainWindow:
            closing = QStringLiteral(
                "Fechar a janela principal fecha todas as janelas, e o que foi digitado nelas se "
                "perde.");
            break;
    }
    return QStringLiteral("Há digitação ainda não gravada em:\n\n%1\n\n%2 Deseja continuar?")
        .arg(captions.join(u'\n'), closing);
}

QString ReplacedTypingQuestion(const QString& caption, const QString& coming,
                               const QStringList& lost) {
    const QString record = coming.isEmpty()
                               ? QStringLiteral("Outro registro é mostrado")
                               : QStringLiteral("Outro registro é mostrado (%1)").arg(coming);
    const QString typed =
        lost.isEmpty()
            ? QStringLiteral("o que foi digitado")
            : QStringLiteral("o que foi digitado em %1").arg(lost.join(QStringLiteral(", ")));
    return QStringLiteral(
               "Há digitação ainda não gravada em:\n\n%1\n\n%2, e %3 se perde. "
               "Deseja continuar?")
        .arg(caption, record, typed);
}

namespace {

// Whether a text the user changed holds what it held before his change: the same text,
// or the same with blanks at the end of a box (the tables fill texts with them), or, in
// a number box, the same figure ("500" typed over "500,000").
bool sameTyped(const QObject* text, const QString& from, const QString& now) {
    if (from == now) return true;
    const auto* box = qobject_cast<const QLineEdit*>(text);
    if (!box) return false;
    if (WhiteSpaceTrimmedRight(from) == WhiteSpaceTrimmedRight(now)) return true;
    if (NumberBoxFigure(box).isEmpty()) return false;
    const std::optional<double> before = ReadTypedNumber(from);
    const std::optional<double> after = ReadTypedNumber(now);
    return before && after && *before == *after;
}

// Whether what the windows hold typed may be lost: asked, with the question made of the
// captions of those that hold some, when any does.
bool mayLose(const std::vector<ChildWindow*>& windows,
             const std::function<QString(const QStringList&)>& question,
             const std::vector<QWidget*>& left = {}) {
    QStringList pending;
    for (const ChildWindow* window : windows)
        if (window && window->holdsUnwrittenTypingBesides(left)) pending << window->caption();
    if (pending.isEmpty()) return true;
    // The window the user is in and the control his keys are on, as the question comes.
    QPointer<ChildWindow> front;
    for (ChildWindow* window : windows)
        if (window && (windows.size() == 1 || window == activeForm())) front = window;
    const QPointer<QWidget> keys = front ? front->keysOn() : nullptr;
    if (platform::showMessage(question(pending), platform::MsgButtons::YesNo,
                              platform::MsgIcon::Question, {},
                              platform::MsgAnswer::No) == platform::MsgAnswer::Yes)
        return true;
    // "Não": as it was, the window in front and the keys where they were.
    if (front) front->keysBackAfterQuestion(keys);
    return false;
}

}  // namespace

bool MayLoseTyping(const std::vector<ChildWindow*>& windows, const ClosingRoute& route) {
    return mayLose(windows, [&route](const QStringList& captions) {
        return UnwrittenTypingQuestion(captions, route);
    });
}

bool MayReplaceTyping(ChildWindow* window, const std::vector<QWidget*>& keys,
                      const QString& coming) {
    return mayLose(
        {window},
        [window, &keys, &coming](const QStringList&) {
            return ReplacedTypingQuestion(window->caption(), coming,
                                          window->unwrittenTypingBesides(keys));
        },
        keys);
}

// ----- ChildWindow

ChildWindow::ChildWindow(const QString& formName, int functionCode, QWidget* parent)
    : QWidget(parent), FieldHost(this, Variant::Window), functionCode_(functionCode) {
    setObjectName(formName);
}

ChildWindow::~ChildWindow() = default;

std::optional<int> ChildWindow::writeRight() const {
    return functionCode_ != 0 ? functionCode_ : openerRight_;
}

QLabel* ChildWindow::hintLabel() {
    if (!hint_) hint_ = NewHintLine(this);
    return hint_;
}

void ChildWindow::controlHint(QWidget* control, const QString& hint) {
    hintLabel();
    FieldHost::controlHint(control, hint);
}

bool ChildWindow::holdsUnwrittenTypingBesides(const std::vector<QWidget*>& left) const {
    if (!writesTyping_) return false;
    std::vector<QWidget*> leftOut = namingControls();
    leftOut.insert(leftOut.end(), left.begin(), left.end());
    const auto isLeft = [&leftOut](const QObject* text) {
        return std::any_of(leftOut.begin(), leftOut.end(), [text](const QWidget* control) {
            return control &&
                   (control == text || control->isAncestorOf(static_cast<const QWidget*>(text)));
        });
    };
    for (const auto& [text, from] : typedFrom_) {
        const auto now = texts_.find(text);
        if (now != texts_.end() && !sameTyped(text, from, now->second) && !isLeft(text))
            return true;
    }
    return typedValuesPending();
}

QStringList ChildWindow::unwrittenTypingBesides(const std::vector<QWidget*>& left) const {
    QStringList captions;
    if (!writesTyping_) return captions;
    std::vector<QWidget*> leftOut = namingControls();
    leftOut.insert(leftOut.end(), left.begin(), left.end());
    const QList<QLabel*> labels = findChildren<QLabel*>();
    for (const auto& [text, from] : typedFrom_) {
        const auto now = texts_.find(text);
        if (now == texts_.end() || sameTyped(text, from, now->second)) continue;
        const auto* control = qobject_cast<const QWidget*>(text);
        if (!control) continue;
        bool isLeft = false;
        for (const QWidget* w : leftOut)
            isLeft = isLeft || (w && (w == control || w->isAncestorOf(control)));
        if (isLeft) continue;
        for (const QLabel* label : labels) {
            const QWidget* buddy = label->buddy();
            if (!buddy || (buddy != control && !buddy->isAncestorOf(control))) continue;
            QString caption = label->text();
            caption.remove(u'&');
            caption = caption.trimmed();
            if (caption.endsWith(u':')) caption.chop(1);
            if (!caption.isEmpty() && !captions.contains(caption)) captions << caption;
            break;
        }
    }
    if (typedValuesPending()) captions << QStringLiteral("valores");
    return captions;
}

void ChildWindow::typingWritten() {
    typedFrom_.clear();
    typedValuesWritten();
}

QWidget* ChildWindow::keysOn() const {
    QWidget* keys = QApplication::focusWidget();
    if (!keys || !isAncestorOf(keys)) keys = focusWidget();
    return keysAfterQuestion(keys);
}

void ChildWindow::RegisterActiveForm() {
    ctx().currentFormName = formName();
    ctx().currentFormCaption = caption();
}

void ChildWindow::ResetForm() {
    for (QPushButton* b : {cmdConsultar, cmdImprimir, cmdGeraArq})
        if (b) b->setEnabled(false);
    // Hidden, not emptied: a record window whose browse cannot be read again shows the
    // one it showed.
    if (grdconsulta) {
        grdconsulta->hide();
        grdconsulta->setEnabled(false);
    }
    result_ = resultShape_;
    resultDropped();
    resetFields();
    {
        ReplayScope scope(this);
        for (const auto& [widget, checked] : designChecks_) {
            // An option of a group can only be cleared outside its group.
            auto* box = static_cast<QAbstractButton*>(widget);
            const bool exclusive = box->autoExclusive();
            box->setAutoExclusive(false);
            box->setChecked(checked);
            box->setAutoExclusive(exclusive);
        }
        SwitchFamilyKind();
        resetControls();
    }
    if (QPushButton* action = actionButton_ ? actionButton_ : cmdConsultar)
        action->setEnabled(true);
    if (QWidget* first = resetFocus_ && resetFocus_->isEnabled() ? resetFocus_ : firstField())
        first->setFocus();
    typingWritten();
}

bool ChildWindow::openingRead(std::function<void()> read) {
    const bool earlierRead = openingReads_.empty() || openingReadIn_.has_value();
    openingReads_.push_back(std::move(read));
    openingReadsRunning_ = true;
    const bool readNow = runAction([this] {
        const NoDefaultForNoValue noDefault;
        openingReads_.back()();
    });
    openingReadsRunning_ = false;
    if (readNow && earlierRead)
        openingReadIn_ = session().userAction;
    else
        openingReadIn_.reset();
    return readNow;
}

void ChildWindow::whenOpened(std::function<void()> show) {
    whenOpenedWhole([show = std::move(show)] {
        show();
        return true;
    });
}

void ChildWindow::whenOpenedWhole(std::function<bool()> show) {
    bool done = false;
    if (openingReads_.empty() || openingReadIn_) runAction([&show, &done] { done = show(); });
    if (!done) whenOpened_.push_back(std::move(show));
}

void ChildWindow::beforeAction() {
    // A window closing uses nothing it read as it opened.
    if (openingReads_.empty() || openingReadsRunning_ || closedSent_) return;
    if (openingReadIn_ == session().userAction) return;
    openingReadIn_.reset();
    openingReadsRunning_ = true;
    try {
        const NoDefaultForNoValue noDefault;
        for (const std::function<void()>& read : openingReads_) read();
    } catch (...) {
        openingReadsRunning_ = false;
        throw;
    }
    openingReadsRunning_ = false;
    openingReadIn_ = session().userAction;
    // Read at last: what the window shows of them, each until it is whole; a failure to
    // show it is the action's, and it is shown at the next.
    for (std::size_t n = 0; n < whenOpened_.size();) {
        if (whenOpened_[n]())
            whenOpened_.erase(whenOpened_.begin() + static_cast<std::ptrdiff_t>(n));
        else
            ++n;
    }
}

void ChildWindow::CloseForm() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void ChildWindow::CloseAsking() {
    const QScopedValueRollback<bool> byUser(closedByUser_, true);
    CloseForm();
}

QAbstractButton* ChildWindow::endButton() const { return cmdFim; }

bool ChildWindow::listShown() const { return grdconsulta && grdconsulta->isVisibleTo(this); }

void ChildWindow::activateForm() {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
    }
    activateWindow();
}

bool ChildWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) RegisterActiveForm();
    return QWidget::event(event);
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event) {
    // The frame's close button, a double click on its icon and its menu's "Close" (a click
    // or Enter) close the window as the user's own gesture, as "&Fim" does: delivered
    // here, the close they make asks about the typing it would lose.
    const auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    const QEvent::Type type = event->type();
    if (frame && watched == frame && type == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
        watched->event(event);
        keysBackFromFrame();
        return true;
    }
    const bool closes = frame && !closedByUser_ &&
                        ((watched == frame && (type == QEvent::MouseButtonRelease ||
                                               type == QEvent::MouseButtonDblClick)) ||
                         (watched == frame->systemMenu() &&
                          (type == QEvent::MouseButtonRelease || type == QEvent::KeyPress)));
    if (!closes) return QWidget::eventFilter(watched, event);
    const QScopedValueRollback<bool> byUser(closedByUser_, true);
    return watched->event(event);
}

void ChildWindow::keysBackFromFrame() {
    // A click on what takes no keys (a caption, the window's background, its frame) hands
    // the focus to the frame, where no key does anything: the keys go back to the control
    // they were on (a grid's box still open), as they were.
    QWidget* keys = focusWidget();
    if (!keys || !isAncestorOf(keys)) return;
    keys = keysBackFromBoxes(keys);
    if (!keys || !keys->isVisible() || !keys->isEnabled()) return;
    keysBackFromClick(keys);
}

void ChildWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    installKeyPreview();
    if (shownOnce_) return;
    shownOnce_ = true;
    wireStandardButtons();
    watchTyping();
    // A record window's browse lists the table, whatever its keys hold.
    if (grdconsulta && resultShape_.kind() != ResultKind::Browse)
        ResultFollowsControls(*this, [this] {
            // A result to print and export, and a list shown without one ("Sem
            // movimento"): both tell of the controls as the query read them.
            if (listShown() || (cmdImprimir && cmdImprimir->isEnabled())) dropResult();
        });
    // Tab goes the way Enter goes, then on to the buttons.
    orderTabChain();
    if (rangeEndsWhole_) keepRangeEndsWhole();
    // The design state of the check and option boxes, for ResetForm.
    for (QAbstractButton* box : findChildren<QAbstractButton*>())
        if (box->isCheckable()) designChecks_[box] = box->isChecked();
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &ChildWindow::RegisterActiveForm);
        frame->installEventFilter(this);
        if (QMenu* menu = frame->systemMenu()) menu->installEventFilter(this);
    }
}

void ChildWindow::wireStandardButtons() {
    // The query is the inquiry's run: failed, Enter on "Consultar" runs it again.
    if (cmdConsultar) connect(cmdConsultar, &QPushButton::clicked, this, &ChildWindow::Consultar);
    if (cmdImprimir) connect(cmdImprimir, &QPushButton::clicked, this, &ChildWindow::Imprimir);
    if (cmdGeraArq) connect(cmdGeraArq, &QPushButton::clicked, this, &ChildWindow::GeraArq);
    // What "&Limpar" reads again (a default, a list) fails as any action does.
    if (cmdLimpar)
        connect(cmdLimpar, &QPushButton::clicked, this, [this] {
            // What was being typed over a grid's cell goes with the rest.
            dropTypedValues();
            runAction([this] { ResetForm(); });
        });
    if (cmdFim) connect(cmdFim, &QPushButton::clicked, this, &ChildWindow::CloseAsking);
}

void ChildWindow::watchTyping() {
    // A box of one line tells the user's edits apart from the window's own (it tells an
    // edit before the change of text it makes); a text of several lines changes under
    // the user's hand only while it has the focus. A box over a grid's cell counts
    // through its grid.
    const auto typed = [this](const QObject* text) { typedFrom_.try_emplace(text, texts_[text]); };
    for (QLineEdit* box : findChildren<QLineEdit*>()) {
        if (isTypedValueBox(box)) continue;
        texts_[box] = box->text();
        connect(box, &QLineEdit::textEdited, this, [box, typed] { typed(box); });
        connect(box, &QLineEdit::textChanged, this,
                [this, box](const QString& now) { texts_[box] = now; });
    }
    for (QPlainTextEdit* text : findChildren<QPlainTextEdit*>()) {
        texts_[text] = text->toPlainText();
        connect(text, &QPlainTextEdit::textChanged, this, [this, text, typed] {
            if (text->hasFocus()) typed(text);
            texts_[text] = text->toPlainText();
        });
    }
}

// ----- Declaration

QWidget* ChildWindow::declareButtons(unsigned buttons) {
    struct Design {
        StandardButton which;
        QPushButton* WindowButtons::*member;
        const char16_t* name;
        const char16_t* caption;
    };
    static const Design designs[] = {
        {QueryButton, &ChildWindow::cmdConsultar, u"cmdConsultar", u"&Consultar"},
        {IncludeButton, &ChildWindow::cmdIncluir, u"cmdIncluir", u"&Incluir"},
        {AlterButton, &ChildWindow::cmdAlterar, u"cmdAlterar", u"&Alterar"},
        {DeleteButton, &ChildWindow::cmdExcluir, u"cmdExcluir", u"&Excluir"},
        {PreviousButton, &ChildWindow::cmdAnterior, u"cmdAnterior", u"A&nterior"},
        {NextButton, &ChildWindow::cmdProximo, u"cmdPróximo", u"&Próximo"},
        {PrintButton, &ChildWindow::cmdImprimir, u"cmdImprimir", u"&Imprimir"},
        {ExportButton, &ChildWindow::cmdGeraArq, u"cmdGeraArq", u"&Gera Arq."},
        {ClearButton, &ChildWindow::cmdLimpar, u"cmdLimpar", u"&Limpar"},
        {EndButton, &ChildWindow::cmdFim, u"cmdFim", u"&Fim"},
    };
    if (!buttonBar_) {
        buttonBar_ = new QWidget(this);
        buttonBar_->setObjectName(QStringLiteral("buttonBar"));
        auto* row = new QHBoxLayout(buttonBar_);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
    }
    for (const Design& d : designs) {
        if (!(buttons & d.which) || this->*d.member) continue;
        auto* b = new QPushButton(QString::fromUtf16(d.caption), buttonBar_);
        b->setObjectName(QString::fromUtf16(d.name));
        b->setAutoDefault(false);
        buttonBar_->layout()->addWidget(b);
        this->*d.member = b;
    }
    // Print and export wait for a result; the query button waits for nothing.
    for (QPushButton* b : {cmdImprimir, cmdGeraArq})
        if (b) b->setEnabled(false);
    return buttonBar_;
}

std::vector<QPushButton*> ChildWindow::standardButtons() const {
    std::vector<QPushButton*> all;
    for (QPushButton* b : {cmdConsultar, cmdIncluir, cmdAlterar, cmdExcluir, cmdAnterior,
                           cmdProximo, cmdImprimir, cmdGeraArq, cmdLimpar, cmdFim})
        if (b) all.push_back(b);
    return all;
}

platform::Grid* ChildWindow::declareResultGrid() {
    if (!grdconsulta) {
        grdconsulta = new platform::Grid(this);
        grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
        grdconsulta->hide();
    }
    return grdconsulta;
}

void ChildWindow::resultColumns(std::vector<ResultColumn> columns, ResultKind kind) {
    resultShape_ = ResultTable(std::move(columns), kind);
    // A browse keeps its window's width: its description gives back what the other
    // columns need.
    if (kind == ResultKind::Browse) resultShape_.setDescriptionShrinks(true);
    result_ = resultShape_;
}

// ----- The inquiry routines

void ChildWindow::query(ResultTable&) {}

void ChildWindow::refreshResult() {
    if (!grdconsulta) return;
    // What this gesture changed, the window showed the result for (a layout redrawn).
    QueryRuns(*this);
    ShowResult(*grdconsulta, result_, {cmdImprimir, cmdGeraArq, [this] { growToContents(); }});
    growToContents();
}

void ChildWindow::growToContents() {
    // A window in the main window's area has no minimum size of its own: when a control
    // that was hidden shows (the grid of a first result), its frame grows to what the
    // controls need rather than squeezing them.
    if (!isVisible() || !layout()) return;
    layout()->activate();
    const QSize need = layout()->minimumSize();
    const int dw = std::max(0, need.width() - width());
    const int dh = std::max(0, need.height() - height());
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    QSize size(frame->width() + dw, frame->height() + dh);
    // In the main window's area the result takes the free height, so that it shows a
    // page of rows; never beyond that area: a grid scrolls instead.
    if (const QSize room = RoomInArea(frame); room.isValid()) {
        if (grdconsulta && grdconsulta->isVisibleTo(this)) size.setHeight(room.height());
        size = size.boundedTo(room).expandedTo(frame->size());
    }
    if (size != frame->size()) frame->resize(size);
}

void ChildWindow::existenceCheck(std::function<bool()> anyRow, QWidget* focus) {
    existence_ = std::move(anyRow);
    existenceFocus_ = focus;
}

void ChildWindow::Consultar() {
    const auto consult = [this] {
        // One click: what the checks told (an item's status without its flag) the query
        // does not tell again.
        const OneTelling telling;
        if (!mayAct() || !ValidateParams()) return;
        QueryRuns(*this);
        // The grid is cleared and hidden before anything is read: a look or a query that
        // could not read shows no result of an earlier one.
        dropResult();
        if (existence_) {
            bool found = true;
            if (!runAction([this, &found] { found = existence_(); })) return;
            if (!found) {
                refuse(existenceFocus_, NoInformationMessage);
                return;
            }
        }
        runAction([this] {
            ResultTable table = resultShape();
            if (grdconsulta) table.setCapacity(grdconsulta->capacity());
            query(table);
            result_ = std::move(table);
            refreshResult();
        });
    };
    // Whoever starts it, a query that fails leaves the focus on "Consultar".
    if (cmdConsultar)
        runAgainOnFailure(cmdConsultar, consult);
    else
        consult();
}

void ChildWindow::dropResult() {
    result_ = resultShape_;
    for (QPushButton* b : {cmdImprimir, cmdGeraArq})
        if (b) b->setEnabled(false);
    if (grdconsulta) {
        grdconsulta->hide();
        grdconsulta->setEnabled(false);
        grdconsulta->clear();
    }
    resultDropped();
}

void ChildWindow::runFailed(QAbstractButton* button) {
    if (std::find(rowActions_.begin(), rowActions_.end(), button) == rowActions_.end())
        dropResult();
}

std::function<void()> ChildWindow::resultAsShown() {
    const bool shown = grdconsulta && grdconsulta->isVisibleTo(this);
    const bool enabled = grdconsulta && grdconsulta->isEnabled();
    const bool printable = cmdImprimir && cmdImprimir->isEnabled();
    const bool exportable = cmdGeraArq && cmdGeraArq->isEnabled();
    return [this, shown, enabled, printable, exportable] {
        if (cmdImprimir) cmdImprimir->setEnabled(printable);
        if (cmdGeraArq) cmdGeraArq->setEnabled(exportable);
        if (!shown) return;
        grdconsulta->setEnabled(enabled);
        grdconsulta->show();
    };
}

void ChildWindow::Imprimir() {
    if (!mayAct()) return;
    // The printout switches the button groups itself and leaves the focus on Fim.
    run(
        [this] {
            if (printOf_)
                if (std::optional<GridReport> layout = printOf_(result_))
                    printLayout_ = std::move(*layout);
            if (printLayout_.headingOf) printLayout_.headingOf(printLayout_, result_);
            PrintGrid(this, windowButtons(), result_, printLayout_);
        },
        {}, false);
}

void ChildWindow::GeraArq() {
    if (!mayAct()) return;
    run([this] { ExportGrid(this, result_.fixedRows() + 1); }, {}, false);
}

// ----- The handler policy

void ChildWindow::enableButtons(bool enabled) {
    // The bar off leaves each button's own state alone: what the work switched on
    // or off is what the user finds afterwards.
    if (!buttonBar_) return;
    if (!enabled) {
        QWidget* focus = QApplication::focusWidget();
        barFocus_ = focus && buttonBar_->isAncestorOf(focus) ? focus : nullptr;
        buttonBar_->setEnabled(false);
        return;
    }
    buttonBar_->setEnabled(true);
    // The button the user pressed lost the focus while the bar was off: it has it back
    // unless the work placed it elsewhere, so that the window's next activation (after
    // a message) finds it there and does not hand it to the first field, whose entry
    // would start the record again.
    const QPointer<QWidget> pressed = std::exchange(barFocus_, nullptr);
    if (pressed && pressed->isEnabled() && pressed->isVisible() && !window()->focusWidget())
        pressed->setFocus();
}

void ChildWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (!event->isAccepted() || closedSent_) return;
    // Closed by the user, the window takes what is being typed over a grid's cell first,
    // as each of its buttons does: a value refused stops the close, told once, the typing
    // kept and the keys in it.
    if (closedByUser_ && (!takeTypedValues() || !MayLoseTyping({this}))) {
        event->ignore();
        return;
    }
    closedSent_ = true;
    // The window's clean-up follows the user's action by itself: a loss of the
    // connection he was told of is not told again.
    const FollowUp followUp;
    run([this] { formClosing(); }, {}, false);
    emit closed();
}

}  // namespace common
