#include "common/kit/record_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <algorithm>
#include <functional>

#include "common/kit/field_text.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_service.h"
#include "common/services/errors.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/error_numbers.h"
#include "platform/grid.h"

namespace common {

namespace {

void setLabelColor(QLabel* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

// Runs `before` as the user is about to change a key's text: a key pressed, a menu
// opened over it (its paste), a drop, a composed character, a click.
class BeforeKeyChange : public QObject {
  public:
    BeforeKeyChange(QWidget* key, std::function<void()> before)
        : QObject(key), before_(std::move(before)) {
        key->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::ContextMenu:
            case QEvent::Drop:
            case QEvent::InputMethod:
            case QEvent::MouseButtonPress:
            case QEvent::FocusIn:
                before_();
                break;
            default:
                break;
        }
        return false;
    }

  private:
    std::function<void()> before_;
};

}  // namespace

std::optional<WriteRefusal> WriteRefusalOf(const WriteResult& r) {
    switch (r.outcome) {
        case WriteOutcome::Written:
            return std::nullopt;
        case WriteOutcome::NothingLoaded:
            // Nothing was written (the record was gone): the window shows the table again
            // and what the user typed stays typing not yet written.
            return WriteRefusal{r.message, platform::MsgIcon::Warning, true};
        case WriteOutcome::InUse:
            // Nothing was written: the window stays as it is.
            return WriteRefusal{r.message, platform::MsgIcon::None, false};
        case WriteOutcome::AlreadyExists:
            return WriteRefusal{r.message, platform::MsgIcon::Warning, true};
        case WriteOutcome::Refused:
            return WriteRefusal{r.message, platform::MsgIcon::Warning, false};
        case WriteOutcome::Changed:
            // What the user typed stays, to be typed again over the record once shown.
            return WriteRefusal{r.message, platform::MsgIcon::Warning, false};
    }
    return std::nullopt;
}

RecordWindow::RecordWindow(const QString& formName, int functionCode, QWidget* parent)
    : ChildWindow(formName, functionCode, parent) {
    writesWhatIsTyped();
}

// ----- Declaration

void RecordWindow::keyField(Field& field, QWidget* widget, QLabel* label,
                            std::function<void()> onEntry, bool disablesRecord) {
    keys_.push_back({widget, label, disablesRecord});
    field.readsRecord();
    // Whatever changes the key's text (a key typed, a paste, a pick, a list's choice, the
    // program's own filling), the buttons that act on the keys as confirmed hear of it at
    // once, whether or not the focus ever leaves the field.
    if (auto* box = qobject_cast<QLineEdit*>(widget)) {
        connect(box, &QLineEdit::textChanged, this, &RecordWindow::keysChanged);
        // The user's own change of a key that names the record (not the window's filling,
        // which comes with what it shows) takes the record shown off the screen while the
        // keys name another, and brings it back when they name it again.
        if (disablesRecord) {
            connect(box, &QLineEdit::textEdited, this, [this, box] { keyEdited(box); });
            new BeforeKeyChange(box, [this] {
                if (keysNameShown() && !keysAway_ && !writing_ && !refreshing_) noteShownBeside();
            });
        }
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        lists_.push_back({list, list->currentIndex(), budgetType(list), list->currentIndex(), 0});
        connect(list, &QComboBox::currentIndexChanged, this, [this, list] {
            listChanged(list);
            keysChanged();
        });
        connect(list, &QComboBox::editTextChanged, this, &RecordWindow::keysChanged);
    }
    // Entering a key changes nothing by itself: the record shown stays writable while the
    // keys name it, and every write checks its keys as it runs.
    field.onFocusIn([this, onEntry = std::move(onEntry)] {
        // The focus given back after the browse grid took it is no new entry.
        if (refocusing_) return;
        // What the key's entry reads (the browse grid of its records), only for a user
        // who may still read it.
        if (onEntry && mayAct()) onEntry();
    });
}

void RecordWindow::offWithKeys(QAbstractButton* button, std::vector<QWidget*> keys) {
    for (QWidget* key : keys) {
        if (auto* box = qobject_cast<QLineEdit*>(key))
            connect(box, &QLineEdit::textChanged, this, &RecordWindow::keysChanged);
        else if (auto* list = qobject_cast<QComboBox*>(key))
            connect(list, &QComboBox::currentTextChanged, this, &RecordWindow::keysChanged);
    }
    KeyedButton keyed{button, std::move(keys), std::nullopt};
    QStringList named;
    for (QWidget* key : keyed.keys) named << namedText(key);
    if (button->isEnabled()) keyed.named = named;
    keyedButtons_.push_back(std::move(keyed));
    button->installEventFilter(this);
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        for (KeyedButton& keyed : keyedButtons_) {
            if (keyed.button != watched) continue;
            // Turned off by the window, it forgets the keys; turned on, it acts on the keys
            // as they now stand (the bar going off and on around an action changes neither).
            if (keyed.button->testAttribute(Qt::WA_ForceDisabled)) {
                keyed.named.reset();
            } else if (!keyed.named) {
                keyed.offFor.reset();
                QStringList named;
                for (QWidget* key : keyed.keys) named << namedText(key);
                keyed.named = named;
            }
        }
    return ChildWindow::eventFilter(watched, event);
}

void RecordWindow::keysChanged() {
    // A write checks its keys again: what it finds is its own to judge.
    if (writing_) return;
    if (backPending_) {
        backPending_ = false;
        if (keysNameShown() && !refreshing_ && !navigating_) backToRecord();
    } else if (recordKeys_ && namedKeys() != *recordKeys_) {
        recordButtonsOff();
        keysAway_ = !refreshing_ && !navigating_ && displayed_.has_value();
    }
    for (KeyedButton& keyed : keyedButtons_) {
        if (!keyed.button || !keyed.named) continue;
        QStringList named;
        for (QWidget* key : keyed.keys) named << namedText(key);
        if (named == *keyed.named) continue;
        const QStringList onFor = *keyed.named;
        keyed.button->setEnabled(false);
        keyed.offFor = onFor;
    }
}

void RecordWindow::keyEdited(QWidget* key) {
    if (writing_ || refreshing_ || navigating_ || !displayed_) return;
    if (namedKeys() == *displayed_) {
        // Back to the record shown (typed back, a typo mended, the same key picked): shown
        // again as the change of text that follows this edit is told.
        backPending_ = keysAway_ || recordOff_;
        return;
    }
    backPending_ = false;
    leaveRecord(key);
}

void RecordWindow::leaveRecord(QWidget* key) {
    if (writing_ || refreshing_) return;
    recordButtonsOff();
    keysAway_ = true;
    // The key and those after it are confirmed no more: their labels lose the mark.
    bool after = false;
    for (const Key& k : keys_) {
        after = after || k.widget == key;
        if (after && k.label)
            setLabelColor(k.label, QApplication::palette().color(QPalette::ButtonText));
    }
    if (recordOff_) return;
    recordOff_ = true;
    recordLeft();
}

void RecordWindow::backToRecord() {
    keysAway_ = false;
    if (beside_) {
        for (const auto& [label, text, palette] : beside_->labels) {
            if (!label) continue;
            if (label->text() != text) label->setText(text);
            label->setPalette(palette);
        }
        for (const auto& [box, text] : beside_->boxes)
            if (box && box->text() != text) box->setText(text);
    }
    if (recordOff_) {
        recordOff_ = false;
        recordBack();
    }
    recordButtonsOn();
    for (KeyedButton& keyed : keyedButtons_) {
        if (!keyed.button || !keyed.offFor) continue;
        QStringList now;
        for (QWidget* key : keyed.keys) now << namedText(key);
        if (now == *keyed.offFor) keyed.button->setEnabled(true);
    }
}

void RecordWindow::noteShownBeside() {
    ShownBeside beside;
    const std::vector<QWidget*> keys = keyWidgets();
    for (QLabel* label : findChildren<QLabel*>()) {
        // The hint line says what the focused control is for.
        if (label->objectName() == QStringLiteral("lblComentário")) continue;
        beside.labels.emplace_back(label, label->text(), label->palette());
    }
    for (QLineEdit* box : findChildren<QLineEdit*>())
        if (box->isReadOnly() && std::find(keys.begin(), keys.end(), box) == keys.end())
            beside.boxes.emplace_back(box, box->text());
    beside_ = std::move(beside);
}

void RecordWindow::recordButtonsOn() {
    // Only buttons a check of the keys turned on come back.
    if (!displayed_ || !confirmed_) return;
    recordKeys_ = displayed_;
    if (cmdIncluir) cmdIncluir->setEnabled(!found_);
    for (QPushButton* b : {cmdAlterar, cmdExcluir, copyWithRecord_ ? cmdCopia : nullptr})
        if (b) b->setEnabled(found_);
}

void RecordWindow::recordButtonsOff() {
    recordKeys_.reset();
    for (QPushButton* b :
         {cmdIncluir, cmdAlterar, cmdExcluir, copyWithRecord_ ? cmdCopia : nullptr})
        if (b) b->setEnabled(false);
}

void RecordWindow::listChanged(QComboBox* list) {
    for (ListChoice& choice : lists_) {
        if (choice.list != list) continue;
        // Several changes in one gesture of the user's (a pick the list went through): the
        // entry before the first, and its code (the list tells its change before the code
        // its entry stands for follows it).
        if (choice.action != session().userAction) {
            choice.before = choice.now;
            choice.codeBefore = budgetType(list);
        }
        choice.now = list->currentIndex();
        choice.action = session().userAction;
    }
}

void RecordWindow::putListBack(QComboBox* list) {
    for (const ListChoice& choice : lists_) {
        if (choice.list != list || choice.action != session().userAction ||
            choice.before == choice.now)
            continue;
        // The list shows again the entry beside the record the user kept, with its code;
        // this is the program's setting, not a choice: nothing reads it.
        const QString code = choice.codeBefore;
        list->setCurrentIndex(choice.before);
        if (!code.isEmpty()) setBudgetType(list, code);
        return;
    }
}

void RecordWindow::markKey(QWidget* widget) {
    for (const Key& k : keys_)
        if (k.widget == widget && k.label) setLabelColor(k.label, Qt::red);
}

void RecordWindow::declareMaintenanceButtons(FormBuilder& form, const RecordHints& hints,
                                             const QString& copyCaption, bool allKeys) {
    // The copy button is there whatever its caption (a window without a copy may hide
    // it).
    declareButtonRow(form, MaintenanceButtons, hints, copyCaption, allKeys);
}

void RecordWindow::declareRecordButtons(FormBuilder& form, unsigned buttons,
                                        const RecordHints& hints, const QString& copyCaption,
                                        bool allKeys) {
    declareButtonRow(form, buttons, hints,
                     copyCaption.isEmpty() ? std::nullopt : std::optional<QString>(copyCaption),
                     allKeys);
}

void RecordWindow::declareButtonRow(FormBuilder& form, unsigned buttons, const RecordHints& hints,
                                    const std::optional<QString>& copyCaption, bool allKeys) {
    form.buttons(buttons | ClearButton | EndButton);
    // The copy and all-keys buttons stand beside the navigation buttons (first in the
    // row when the window has none).
    QWidget* bar = cmdFim->parentWidget();
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    int after = cmdProximo ? row->indexOf(cmdProximo) + 1 : 0;
    if (copyCaption) {
        cmdCopia = new QPushButton(*copyCaption, bar);
        cmdCopia->setObjectName(QStringLiteral("cmdCopia"));
        cmdCopia->setAutoDefault(false);
        row->insertWidget(after++, cmdCopia);
        connect(cmdCopia, &QPushButton::clicked, this, &RecordWindow::Copia);
    }
    if (allKeys) {
        cmdTodos = new QPushButton(QStringLiteral("&Consulta Todos"), bar);
        cmdTodos->setObjectName(QStringLiteral("cmdTodos"));
        cmdTodos->setAutoDefault(false);
        row->insertWidget(after, cmdTodos);
        connect(cmdTodos, &QPushButton::clicked, this, &RecordWindow::ConsultaTodos);
    }
    if (cmdIncluir) connect(cmdIncluir, &QPushButton::clicked, this, &RecordWindow::Incluir);
    if (cmdAlterar) connect(cmdAlterar, &QPushButton::clicked, this, &RecordWindow::Alterar);
    if (cmdExcluir) connect(cmdExcluir, &QPushButton::clicked, this, &RecordWindow::Excluir);
    if (cmdAnterior) connect(cmdAnterior, &QPushButton::clicked, this, &RecordWindow::Anterior);
    if (cmdProximo) connect(cmdProximo, &QPushButton::clicked, this, &RecordWindow::Proximo);

    if (cmdAnterior) controlHint(cmdAnterior, QStringLiteral("Exibir o registro anterior"));
    if (cmdProximo) controlHint(cmdProximo, QStringLiteral("Exibir o próximo registro"));
    if (cmdIncluir) controlHint(cmdIncluir, hints.include);
    if (cmdAlterar) controlHint(cmdAlterar, hints.alter);
    if (cmdExcluir) controlHint(cmdExcluir, hints.remove);
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    DisableRecordButtons();
}

QLabel* RecordWindow::keyCaption(QWidget* control, const QString& name) {
    return CaptionLabel(this, control, name);
}

void RecordWindow::declareBrowse(FormBuilder& form, std::vector<ResultColumn> columns,
                                 std::vector<SortColumn> sortMap) {
    platform::Grid* grid = form.resultGrid();
    resultColumns(std::move(columns), ResultKind::Browse);
    sortColumns(grid, std::move(sortMap));
    controlHint(grid, BrowseHint);
    onRowDoubleClick(grid, [this] { browseDoubleClicked(); });
}

bool RecordWindow::closeWhenMissing(bool missing, const QString& message) {
    if (closing_) return true;
    if (!missing) return false;
    closing_ = true;
    platform::showMessage(message, platform::MsgButtons::Ok, platform::MsgIcon::None);
    QMetaObject::invokeMethod(this, &ChildWindow::CloseForm, Qt::QueuedConnection);
    return true;
}

void RecordWindow::browseDoubleClicked() {
    const platform::Grid* grid = grdconsulta;
    if (grid->mouseRow() <= 0) return;
    const int r = grid->row();
    if (r <= 0 || r >= grid->rows() || grid->textMatrix(r, 0).isEmpty()) return;
    // The row's record takes the place of the one typed over once the user agreed.
    if (!mayShowAnotherRecord(QStringLiteral("o da linha escolhida"))) return;
    keysFromBrowseRow(r);
}

// ----- Record buttons and browse grid

void RecordWindow::DisableRecordButtons() {
    found_ = false;
    recordKeys_.reset();
    // No record is shown for the keys to come back to.
    displayed_.reset();
    keysAway_ = false;
    recordOff_ = false;
    backPending_ = false;
    stale_ = false;
    for (QPushButton* b :
         {cmdIncluir, cmdAlterar, cmdExcluir, copyWithRecord_ ? cmdCopia : nullptr})
        if (b) b->setEnabled(false);
}

void RecordWindow::setRecordFound(bool found, const QString& image) {
    // The record as stored (or none) is shown: what was typed before was its key. A
    // check run again before a write shows nothing and keeps what was typed.
    if (!replaying()) typingWritten();
    // The keys checked again by a write show nothing: the buttons stay as the user left
    // them (a write refused leaves him "Alterar" and "Excluir" to press again), and the
    // record kept is the one he saw. What the write left is shown after it.
    if (writing_) return;
    // Checked over what is typed, keys that turn out to name a stored record other than
    // the one shown show nothing of it: no button writes over it unseen, and the next Enter
    // asks before reading it.
    if (keepingWhatIsShown() && found && !(found_ && keysNameShown())) {
        DisableRecordButtons();
        return;
    }
    // A check replayed fills no field: the record shown stays the one read by what did
    // (the check entered, the navigation), when there is one.
    if (!replaying() || !handed_) handed_ = image;
    recordKeys_ = namedKeys();
    displayed_ = recordKeys_;
    confirmed_ = true;
    stale_ = false;
    keysAway_ = false;
    backPending_ = false;
    recordOff_ = false;
    if (cmdIncluir) cmdIncluir->setEnabled(!found);
    for (QPushButton* b : {cmdAlterar, cmdExcluir, copyWithRecord_ ? cmdCopia : nullptr})
        if (b) b->setEnabled(found);
    found_ = found;
    keepShown();
}

bool RecordWindow::mayShowAnotherRecord(const QString& coming) {
    // Refused once in this gesture of the user's (a browse row's keys, then their check):
    // refused for the rest of it, asked no more.
    if (declinedIn_ == session().userAction) return false;
    if (!MayReplaceTyping(this, keyWidgets(), coming)) {
        declinedIn_ = session().userAction;
        return false;
    }
    typingWritten();
    return true;
}

bool RecordWindow::mayReadRecord(QWidget* key) {
    if (refreshing_ || writing_) return true;
    // A field that names nothing of the record is read as any other field.
    for (const Key& k : keys_)
        if (k.widget == key && !k.disablesRecord) return true;
    if (holdsUnwrittenTypingBesides(keyWidgets())) {
        // The keys name the record shown (typed back, a typo mended, the same key picked,
        // or merely entered): checked over what was typed, which stays to be written. A
        // record a write found changed elsewhere is read again, as another would be.
        if (keysNameShown() && !stale_) {
            keepWhatIsShown();
            return true;
        }
        // A new record being typed (none stored shown) under keys that name none stored
        // either: nothing stored takes its place, and its typing stays for "Incluir".
        if (displayed_ && !found_) {
            bool stored = true;
            if (!runAction([this, &stored] { stored = keysNameStoredRecord(); })) return false;
            if (!stored) {
                keepWhatIsShown();
                return true;
            }
        }
    }
    if (mayShowAnotherRecord(keysAsShown())) {
        // A list's choice taken names another record than the one shown: it goes, as a key
        // typed over takes it (the list's own change waited for the user's word).
        if (qobject_cast<QComboBox*>(key) && displayed_ && namedKeys() != *displayed_)
            leaveRecord(key);
        // Keys that name another record read it: the record shown is let go, to come back
        // only by a check of its keys.
        if (displayed_ && !keysNameShown()) {
            displayed_.reset();
            keysAway_ = false;
            recordOff_ = false;
            DisableRecordButtons();
        }
        return true;
    }
    // A list the user chose another entry in shows again the one beside the record kept.
    if (auto* list = qobject_cast<QComboBox*>(key)) putListBack(list);
    // The keys, the record and the typing as they were; the buttons follow what the keys
    // name.
    if (keysNameShown()) backToRecord();
    return false;
}

std::vector<QWidget*> RecordWindow::keyWidgets() const {
    std::vector<QWidget*> widgets;
    // A field that names nothing of the record (a currency) is written with the
    // record: what is typed there is typing as the record's fields are.
    for (const Key& k : keys_)
        if (k.disablesRecord) widgets.push_back(k.widget);
    return widgets;
}

QStringList RecordWindow::namedKeys() const {
    QStringList named;
    for (const Key& k : keys_)
        if (k.disablesRecord) named << namedText(k.widget);
    return named;
}

void RecordWindow::confirmByChecks() {
    if (recordKeys_) return;
    // Where no check confirmed the record shown, every key's check runs again over it
    // (filling nothing), up to the last, which finds it.
    for (const Key& k : keys_)
        if (!replay(k.widget)) break;
    // A check run again reads no image: the record kept is read as stored now.
    if (handed_ && handed_->isEmpty() && found_) {
        handed_.reset();
        keepShown();
    }
}

QString RecordWindow::keysAsShown() const {
    QStringList keys;
    for (const Key& k : keys_) {
        if (!k.disablesRecord) continue;
        QString caption = k.label ? k.label->text() : QString();
        caption.remove(u'&');
        caption = caption.trimmed();
        if (caption.endsWith(u':')) caption.chop(1);
        QString text = fieldText(k.widget).trimmed();
        if (const auto* list = qobject_cast<const QComboBox*>(k.widget)) text = list->currentText();
        keys << (caption.isEmpty() ? text : caption + u' ' + text);
    }
    return keys.join(QStringLiteral(", "));
}

QString RecordWindow::namedText(const QWidget* key) const {
    // The blanks that fill a key name no other record; a mask's marks (a date's slashes,
    // the blanks of its empty places) neither.
    QString text = fieldText(key);
    const auto* box = qobject_cast<const QLineEdit*>(key);
    if (box && !box->inputMask().isEmpty())
        text.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
    return WhiteSpaceTrimmedRight(text);
}

void RecordWindow::keepShown() {
    shown_.clear();
    shownKeys_.clear();
    if (!found_) return;
    shownKeys_ = namedKeys();
    // The record as the read that filled the fields found it: a change made elsewhere
    // after that read is one the user did not see. A refresh after a write that read
    // nothing (the fields hold what was written) keeps the record as the write left it;
    // one that could not be read is not offered for a write.
    if (handed_) {
        shown_ = *handed_;
        return;
    }
    if (!runAction([this] { shown_ = storedRecord(); })) DisableRecordButtons();
}

void RecordWindow::LoadGrid() {
    // The keys checked again by a write list nothing: the grid is filled again after it,
    // or, refused, stays as the user left it.
    if (writing_) return;
    runAction([this] {
        ResultTable table = result();
        table.clearRows();
        if (grdconsulta) table.setCapacity(grdconsulta->capacity());
        fillBrowse(table);
        allKeys_ = false;
        mutableResult() = std::move(table);
        // The grid shows the keys without taking the focus from the field being typed.
        QPointer<QWidget> focus = QApplication::focusWidget();
        refreshResult();
        if (focus && focus != grdconsulta) {
            refocusing_ = true;
            focus->setFocus();
            refocusing_ = false;
        }
    });
}

QWidget* RecordWindow::homeField() const { return keys_.empty() ? nullptr : keys_.front().widget; }

void RecordWindow::ResetForm() {
    displayed_.reset();
    beside_.reset();
    keysAway_ = false;
    recordOff_ = false;
    backPending_ = false;
    DisableRecordButtons();
    // A browse that could not be read again leaves the one shown as it was.
    const ShowAgainOnFailure again(this, resultAsShown());
    // One that could not leaves the focus on the control pressed.
    if (!runAction([this] {
            ChildWindow::ResetForm();
            LoadGrid();
        }))
        return;
    if (QWidget* home = clearedField()) home->setFocus();
}

// ----- Buttons

void RecordWindow::navigationKeys(std::vector<QLineEdit*> keys, Recheck recheck) {
    navigated_ = std::move(keys);
    recheck_ = recheck;
}

std::optional<QString> RecordWindow::keyEnd(QWidget* key, bool forward) const {
    return QString(declaredWidth(key), forward ? u' ' : u'Z');
}

void RecordWindow::moveToNeighbour(bool forward) {
    if (!mayAct() ||
        !mayShowAnotherRecord(forward ? QStringLiteral("o próximo") : QStringLiteral("o anterior")))
        return;
    const bool shown = runAction([this, forward] {
        const QScopedValueRollback navigating(navigating_, true);
        // The record shown goes: the neighbour's checks show the next, or none.
        DisableRecordButtons();
        handed_.reset();
        for (QLineEdit* key : navigated_) {
            const int width = declaredWidth(key);
            key->setText(padTo(key->text(), width).left(width));
        }
        const bool neighbour = showNeighbour(forward);
        if (!neighbour) {
            for (QLineEdit* key : navigated_)
                if (const std::optional<QString> end = keyEnd(key, forward)) key->setText(*end);
        }
        switch (recheck_) {
            case Recheck::Chained:
                for (QLineEdit* key : navigated_)
                    if (!replay(key)) break;
                break;
            case Recheck::Each:
                for (QLineEdit* key : navigated_) replay(key);
                break;
            case Recheck::AsTyped:
                if (!navigated_.empty()) navigated_.front()->setFocus();
                for (QLineEdit* key : navigated_)
                    if (!enter(key)) break;
                break;
            case Recheck::None:
                break;
        }
        // The neighbour shown is the record its keys name, writable at once.
        if (neighbour) confirmByChecks();
        keepShown();
        displayed_ = namedKeys();
        confirmed_ = recordKeys_.has_value();
        keysAway_ = false;
        recordOff_ = false;
        backPending_ = false;
    });
    // A neighbour that could not be read leaves the focus on the button pressed.
    if (!shown) return;
    if (QWidget* to = focusAfterNavigation()) to->setFocus();
}

void RecordWindow::write(const std::function<std::optional<WriteRefusal>()>& work, bool validate,
                         bool overShown, const ActionPolicy& policy) {
    // The keys on screen name the record the button acts on, whatever way they could
    // have changed: "Alterar" and "Excluir" the record shown, "Incluir" the one the
    // checks found missing. Otherwise nothing is written and what was typed stays.
    const bool keysHold = overShown ? found_ && namedKeys() == shownKeys_
                                    : !found_ && recordKeys_ && namedKeys() == *recordKeys_;
    if (!keysHold) {
        platform::showMessage(KeysChangedMessage, platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
        return;
    }
    // The checks replayed below read: a user who may no longer write is told so first,
    // and the window stays as he left it.
    if (!mayWrite()) return;
    QPointer<QWidget> pressed = QApplication::focusWidget();
    // A window of one record (a parameter row) has no navigation buttons to switch.
    const QString navigation = cmdAnterior ? QStringLiteral("S") : QStringLiteral("N");
    DisableNavButtons(windowButtons(), navigation);
    writing_ = true;
    if (validate && !ValidateParams()) {
        writing_ = false;
        EnableNavButtons(windowButtons(), navigation);
        return;
    }
    // The record buttons stay as they are while the write runs (the handler policy
    // holds the whole button bar); a write refused before anything was written (the
    // record in use, a limit) leaves the window as it was.
    std::optional<WriteRefusal> refusal;
    // Failed (rolled back: the database held by another connection, the user's standing
    // withdrawn, a full disk, any failure): nothing was written, and what he typed stays
    // on screen, to be written once what stopped it is gone.
    bool keepTyped = false;
    runAction(
        [&] {
            try {
                // "Alterar" and "Excluir" write only over the record as the user saw it.
                std::optional<ShownRecord> seen;
                if (overShown) seen.emplace([this] { return storedRecord(); }, shown_);
                refusal = work();
            } catch (...) {
                keepTyped = true;
                throw;
            }
        },
        [&] {
            writing_ = false;
            // Written, the window shows what the table holds; failed (above), it keeps
            // what the user typed.
            if (!keepTyped && (!refusal || refusal->refresh)) {
                if (!refusal) typingWritten();
                DisableRecordButtons();
                handed_.reset();
                {
                    const QScopedValueRollback refresh(refreshing_, true);
                    runAction([this] {
                        refreshRecord();
                        // What the write left is writable at once.
                        confirmByChecks();
                    });
                }
                // What the write left is what the user now sees (also when the refresh
                // found the record by no check of its keys).
                keepShown();
                LoadGrid();
                if (QWidget* to = focusAfterWrite()) to->setFocus();
            } else if (pressed) {
                pressed->setFocus();
            }
            EnableNavButtons(windowButtons(), navigation);
        },
        policy);
    // The refusal is told once the window is as the user will find it, so that the
    // focus it had is the one it keeps after the message. A record gone says nothing.
    // A record changed elsewhere is read again by the next Enter on its keys.
    if (refusal && refusal->message == ChangedElsewhereMessage) stale_ = true;
    if (refusal && !refusal->message.isEmpty())
        platform::showMessage(refusal->message, platform::MsgButtons::Ok, refusal->icon);
}

void RecordWindow::Incluir() {
    write([this] { return includeRecord(); }, true, false, {});
}

void RecordWindow::Alterar() {
    write([this] { return alterRecord(); }, true, true, {});
}

void RecordWindow::Excluir() {
    // No question and no validation: the record loaded is the one deleted. The delete
    // handlers end the lock message with a full stop.
    ActionPolicy policy;
    policy.lockedMessage = RecordLockedMessage + QStringLiteral(".");
    policy.passedOver = {platform::dberr::ObjectInvalid};
    write([this] { return deleteRecord(); }, false, true, policy);
}

void RecordWindow::ConsultaTodos() {
    if (!mayAct()) return;
    allKeys_ = true;
    LoadGrid();
}

void RecordWindow::Copia() {
    // The copy dialog reads as it is made: refused, the user hears of an opening.
    const RefusalWords opening(OpeningRefusal);
    runAction([this] { openCopy(); });
}

void RecordWindow::showCopyDialog(ChildWindow* dialog) {
    setEnabled(false);
    QPointer<RecordWindow> self(this);
    // Back from the dialog, the browse grid lists what the copy stored, filled while the
    // window is still off, so that it takes no focus; the window service then gives the
    // window back, the focus on the button that opened the dialog.
    connect(dialog, &ChildWindow::closed, this, [self] {
        if (self) self->LoadGrid();
    });
    // 200 twips to the right of and 300 below the window that opened it.
    windowService().openDetail(
        this, dialog, QPoint(200 / platform::TwipsPerPixel, 300 / platform::TwipsPerPixel));
}

}  // namespace common
