#pragma once

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QWidget>
#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/kit/field_options.h"
#include "common/kit/focus.h"
#include "common/services/permissions.h"
#include "common/services/statement.h"
#include "platform/dialogs.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QMenuBar;
class QObject;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

namespace common {

// What one action changes in the handler policy of its window or dialog.
struct ActionPolicy {
    QString lockedMessage = {};        // 3158; empty: the window's
    std::vector<int> passedOver = {};  // ended quietly besides 3021 and a cancelled print
    // What closes after a failure has been shown: nothing, or the window or dialog
    // itself (the login and password windows). A failure never closes the program.
    enum class Then { Stay, CloseWindow };
    Then then = Then::Stay;
};

// A way the user starts a read of the database other than the window's buttons and its
// F2 lists: the Enter of a key field, a double-click on a row of a grid, a line of a
// structure opened below it. Each asks the user's standing and right first (mayAct).
enum class ReadingWay { KeyEntry, RowDoubleClick, LineExpansion };
struct ReadingHandler {
    ReadingWay way;
    QWidget* control;  // the key field or the grid
};

// The field and key handling every window and pick dialog shares. A window declares
// each field once (hint, Enter check, look-ups, defaults); the host then marks the
// focus, runs the checks on Enter, opens the look-ups on F2 to F4 and replays the
// checks before the window's main action.
class FieldHost {
  public:
    enum class Variant { Window, Dialog };

    // One declared field. The declaration methods chain.
    class Field {
      public:
        Field& hint(const QString& text);
        // The window's own Enter check, run after the field kind's own test: a member
        // function `bool X::check()` of the window, or any callable returning bool. It
        // returns false after refusing (see FieldHost::refuse).
        template <class F>
        Field& check(F&& fn);
        // Where the focus goes after a passed check, outside verification mode: the
        // first enabled of the candidates.
        Field& next(QWidget* candidate);
        Field& next(std::initializer_list<QWidget*> candidates);
        Field& width(int characters);  // the text's width (and the box's length)
        // The width of the key the text stands for, where the box takes a longer text.
        Field& keyWidth(int characters);
        // A final range field: "Z" to its width by default.
        Field& rangeEnd(int characters);
        // Before ValidateParams replays the checks: apostrophes to blanks and the text
        // padded with blanks to the field's width.
        Field& padded();
        Field& resetTo(const QString& text);  // the default ResetForm gives it
        // Look-ups on F2 (or F3, F4): the pick list of a request built when the key is
        // pressed (no request: nothing opens), the item search with boxes ticked, the
        // application list, or an action of the window's own.
        Field& pickList(std::function<std::optional<LookupRequest>()> request,
                        int key = Qt::Key_F2);
        Field& itemSearch(std::vector<ItemSearchTick> ticks = {});
        // The boxes ticked chosen when the key is pressed (they follow the window's options).
        Field& itemSearch(std::function<std::vector<ItemSearchTick>()> ticks);
        Field& applicationList(int key = Qt::Key_F2);
        Field& onKey(int key, std::function<void()> action);
        // Enter runs this action instead of a check (opening a chooser, running a
        // query): it is no check, so ValidateParams does not replay it.
        Field& onEnter(std::function<void()> action);
        Field& noLookup();  // a date field without the calendar
        // Date fields: the invalid-date message; a blank date refused (with its own
        // message, or the invalid-date one); a single budget-type combo takes the same
        // two for an unknown and a blank type; the initial field of the pair this final
        // field closes, with the message of a final date before the initial one. A
        // final budget-type combo names its initial combo the same way.
        Field& message(const QString& text);
        Field& blankRefused(const QString& text = {});
        Field& rangeFrom(QWidget* initial, const QString& messageText = {});
        // Runs when the field is entered: moved to from another control, not given
        // back to it (see FocusArrival), where the user left it and nothing changed.
        Field& onFocusIn(std::function<void()> action);
        // The Enter check reads the record the key names: the user's standing and
        // right are asked first (mayAct), as the buttons ask them. A check replayed
        // before a write is not: the write asks them itself.
        Field& readsRecord();
        // Runs after the field is unmarked on leaving it (not when another window only
        // comes in front).
        Field& onFocusOut(std::function<void()> action);
        // The field's place in the window's tab order, where the declaration order is
        // not it (see FieldHost::field).
        Field& tabIndex(int position);

      private:
        friend class FieldHost;
        enum class Kind { Plain, Date, Quantity, BudgetType, FamilyOption };
        Field(FieldHost* host, QWidget* widget, Kind kind)
            : host_(host), widget_(widget), kind_(kind) {}
        bool validates() const;

        FieldHost* host_;
        QWidget* widget_;
        Kind kind_;
        QString hint_;
        std::function<bool()> check_;
        std::vector<QWidget*> next_;
        int width_ = 0;
        bool rangeEnd_ = false;
        bool padded_ = false;
        std::optional<QString> resetText_;
        std::map<int, std::function<void()>> keys_;
        std::function<void()> onEnter_;
        QString message_;
        bool blankAllowed_ = true;
        QString blankMessage_;
        QWidget* rangeFrom_ = nullptr;
        QString rangeMessage_;
        std::function<void()> onFocusIn_;
        std::function<void()> onFocusOut_;
        BudgetTypeList budgetList_ = BudgetTypeList::Single;
        QString budgetCode_;
        bool failed_ = false;
        bool readsRecord_ = false;
    };

    FieldHost(QWidget* host, Variant variant);
    virtual ~FieldHost();
    FieldHost(const FieldHost&) = delete;
    FieldHost& operator=(const FieldHost&) = delete;

    // ----- Declarations (in the window's order: it is the order ValidateParams keeps)
    // Each field also takes its declaration position as its tab index (the first one
    // 0), unless it already carries a "tabIndex" of its own or is given one with
    // Field::tabIndex; a text box above 0 loses its trailing blanks on taking the focus.
    Field& field(QWidget* widget);
    // A masked date box "##/##/####": ValidateDateField (ValidateDateRange with
    // rangeFrom), NormaliseDateField on leaving it, the calendar on F2.
    Field& dateField(QLineEdit* box);
    // ValidateQuantity, NormaliseQuantity on leaving it.
    Field& quantityField(QLineEdit* box);
    // SelectBudgetType on Enter and double-click; the combo gets its list.
    Field& budgetTypeField(QComboBox* combo, BudgetTypeList list = BudgetTypeList::Single);
    // A range test between the checks: an initial text greater than the final one
    // shows the message and puts the focus on `focus` (the initial field when none).
    void rangeTest(QWidget* initial, QWidget* final, const QString& message,
                   QWidget* focus = nullptr, platform::MsgIcon icon = platform::MsgIcon::Warning);
    // A test of the window's own after the checks declared so far (a combination of
    // fields, an option that must be set); it shows its own message and returns false
    // to stop ValidateParams there.
    void finalCheck(std::function<bool()> test);
    // The family range: both codes padded to `width`, F2 listing `families`, the
    // final one a range end; the initial one goes on to the final one, the final
    // one to `next`. Returns the initial field, for what a window adds to it.
    Field& familyRange(QLineEdit* from, QLineEdit* to,
                       const std::function<std::optional<LookupRequest>()>& families, QWidget* next,
                       int width = 10);
    // The application range, as the family range: 15 characters, F2 listing
    // `applications`, the initial one blank after "&Limpar".
    void applicationRange(QLineEdit* from, QLineEdit* to,
                          const std::function<std::optional<LookupRequest>()>& applications,
                          QWidget* next);
    // A change of a list box's entry, by whatever way the user makes it (a click in its
    // list, Enter while the list is open, the arrow keys, a letter, the wheel while the box
    // has the focus), runs `action`: the window never shows one entry and acts on another.
    // Made with the keys or the wheel, it leaves the focus in the box (the check's move to
    // the next field is not made, a result the action shows gives it back), for the next key.
    void onChoice(QComboBox* combo, std::function<void()> action);
    // SwitchFamilyKind on a click of, or Enter on, either option.
    void familyKind(FamilyKindOptions options);
    // SortGridByHeader on a click on the header row.
    void sortColumns(platform::Grid* grid, std::vector<SortColumn> columns);
    // LoadRowKeys on a double-click: cells of the current row into the key fields,
    // then `checkField`'s Enter check as typed.
    void rowKeys(platform::Grid* grid, std::vector<std::pair<int, QWidget*>> columnFields,
                 QWidget* checkField);
    // `action` on a double-click of one of the grid's rows below its caption row, as an
    // action that reads: the user's standing and right asked first (mayAct). The row
    // stays marked afterwards, also where the action filled the grid again
    // (MarkRowAgain).
    void onRowDoubleClick(platform::Grid* grid, std::function<void()> action,
                          ReadingWay way = ReadingWay::RowDoubleClick);
    // Enter on a control that is no field presses this button.
    void setDefaultButton(QPushButton* button) { defaultButton_ = button; }
    // A box over a grid's cell that a value is typed into (a value grid's editor), and
    // the grid that holds what it takes.
    struct TypedValueBox {
        // The box itself: what is typed into it counts through `holdsTyping` alone.
        QPointer<QWidget> box;
        // Before any action the user starts in the window runs (and before the window
        // closes at his hand), what the box holds is taken as its Enter takes it, with
        // the same check; the answer is whether it was (true when the box holds nothing):
        // a value the check refuses stops the action, the typing kept and the refusal
        // told once.
        std::function<bool()> take;
        // The typing let go ("&Limpar").
        std::function<void()> drop;
        // A value typed and not yet written: one in the box that differs from its cell,
        // or a cell that differs from what it held as last written or shown as stored.
        std::function<bool()> holdsTyping;
        // What the grid holds now is what was written or shown as stored.
        std::function<void()> written;
        // Where the keys are to go back to after a question, when they are on `keys`:
        // the grid, at the cell, where its value was taken as the keys left the box for
        // `keys`; nullptr otherwise.
        std::function<QWidget*(const QWidget* keys)> keysBack;
        // After a question answered "Não", the keys given back to `keys`: where the box's
        // value was taken as the question came (the box left for the question's button,
        // or taken by the close), the box open again over its cell with what it held and
        // the keys in it, as the user left it: true when it opened. Nothing otherwise.
        std::function<bool(QWidget* keys)> openAgain;
    };
    void typedValueBox(TypedValueBox box);
    // What the window's typed-value boxes hold, let go.
    void dropTypedValues();
    // What they hold taken (TypedValueBox::take): false when one refused it.
    bool takeTypedValues();
    // Whether one holds a value typed and not yet written, and what they all hold now
    // noted as written.
    bool typedValuesPending() const;
    void typedValuesWritten();
    // Whether the control is one of the typed-value boxes.
    bool isTypedValueBox(const QObject* control) const;
    // The control the keys go back to after a question asked while they were on `keys`.
    QWidget* keysAfterQuestion(QWidget* keys) const;
    // The control the keys go back to when they are on `keys` and a typed-value box sends
    // them elsewhere (TypedValueBox::keysBack); `keys` otherwise.
    QWidget* keysBackFromBoxes(QWidget* keys) const;
    // The hint of a control that is no field (a button, a grid) in the hint line while it
    // has the focus, cleared when it loses it. In a window (not a dialog) the line says
    // what the focused control says: a control with no hint of its own (a button, a
    // grid, the value typed in a grid) clears it as it takes the focus, however it came
    // there (Tab, an Alt letter, Enter, a click), leaving no field's hint behind.
    void controlHint(QWidget* control, const QString& hint);

    // ----- Checks
    // Verification mode ("V"): checks test, normalise and report but move no focus,
    // and option handlers start no query. A key's check by the user's hand over what the
    // window keeps (keepWhatIsShown) fills no field either, but moves the focus on.
    bool replaying() const { return replaying_ || keeping_; }
    class ReplayScope {
      public:
        explicit ReplayScope(FieldHost* host) : host_(host), was_(host->replaying_) {
            host_->replaying_ = true;
        }
        ~ReplayScope() { host_->replaying_ = was_; }
        ReplayScope(const ReplayScope&) = delete;
        ReplayScope& operator=(const ReplayScope&) = delete;

      private:
        FieldHost* host_;
        bool was_;
    };
    // While one lives, a failure the window tells gives back first what `again` shows:
    // what the window showed before a step that changed it and could not read what it
    // was to show instead (a check's descriptions, an option's result, a list).
    class ShowAgainOnFailure {
      public:
        ShowAgainOnFailure(FieldHost* host, std::function<void()> again)
            : host_(host), unwinding_(std::uncaught_exceptions()) {
            host_->showAgain_.push_back(std::move(again));
        }
        // Left by a failure on its way to the action that tells it, it shows again now.
        ~ShowAgainOnFailure() {
            if (std::uncaught_exceptions() > unwinding_) host_->showAgain_.back()();
            host_->showAgain_.pop_back();
        }
        ShowAgainOnFailure(const ShowAgainOnFailure&) = delete;
        ShowAgainOnFailure& operator=(const ShowAgainOnFailure&) = delete;

      private:
        FieldHost* host_;
        int unwinding_;
    };
    // The field's Enter handling as typed (true when it passed), and the same replayed.
    bool enter(QWidget* field);
    bool replay(QWidget* field);
    bool failed(QWidget* field) const;
    // The text width declared on a field (Field::width); 0 when none was.
    int declaredWidth(QWidget* field) const;
    // Replays every declared check and range test in order; false at the first failure,
    // which has shown its message and holds the focus.
    bool ValidateParams();
    // A refused entry: the message with the warning icon, the window activated, the
    // focus back on the field, its text (the value refused) selected whole so that the next
    // key replaces it. Returns false, for `return refuse(...)` in a check.
    bool refuse(QWidget* field, const QString& message,
                platform::MsgIcon icon = platform::MsgIcon::Warning);
    // Back from a window this one opened (a detail, a dialog on its record): the focus
    // given back to `control`, or when none is named to the control that had it when the
    // user left, which is as it was (FocusArrival::Returned: its entry action does not
    // run again). Nothing when that control can no longer take the focus.
    void giveFocusBack(QWidget* control = nullptr);
    // The keys back on `keys` from the window's frame, which a click on what takes no keys
    // gave them to: the box's selection and caret as the click found them.
    void keysBackFromClick(QWidget* keys);
    // Back from a question the user answered "Não" (about the typing a close or another
    // record shown would lose): the window in front again and the keys on `keys` as they were
    // (giveFocusBack).
    void keysBackAfterQuestion(QWidget* keys);
    // Outside verification mode, the focus to the first enabled candidate.
    void advance(std::initializer_list<QWidget*> candidates);
    void advance(const std::vector<QWidget*>& candidates);
    // The code SelectBudgetType left for the combo ("M", " ", "Z" ...).
    QString budgetType(QComboBox* combo) const;
    void setBudgetType(QComboBox* combo, const QString& code);
    // A range of budget types back on every type: both lists on their first entry,
    // " " to "Z".
    void resetBudgetTypeRange(QComboBox* from, QComboBox* to);

    // ----- The patterns, callable by the window
    void SortGridByHeader(platform::Grid* grid, int column);
    void LoadRowKeys(platform::Grid* grid);
    void SwitchFamilyKind();
    std::optional<FamilySource> familySource() const;  // none when neither option is set

    // Key preview: the host sees the keys, focus changes and double-clicks of all its
    // controls. Called when the host is shown; call again after adding controls.
    void installKeyPreview();

    // The function whose right the writes of this host's actions need (WriteRight):
    // 0 for a window of the session without a function code (its writes still need the
    // user's standing); none for a host whose actions are no session user's writes
    // (the login and what it opens, pick lists).
    virtual std::optional<int> writeRight() const { return std::nullopt; }

    // The key fields whose Enter reads, then the double-clicks that read, as declared.
    std::vector<ReadingHandler> readingHandlers() const;

    // ----- The handler policy, for every window and dialog. The work runs with the
    // wait cursor (a window's buttons disabled, and re-enabled after, each to the state
    // the work left it in). A failure ends the work: any transaction still open is
    // rolled back. `finish` runs afterwards in every case (a record lock released, the
    // window refreshed). Then the user sees what the failure means (3021 and a
    // cancelled print: nothing; 3158: lockedMessage(); 3146, 3156: relatedRowsMessage();
    // 3022: duplicateMessage(); a withdrawn right or standing: what was withdrawn;
    // anything else: the standard error box), told once the buttons are on again and
    // the control he pressed (or the field being checked) has the focus back; after
    // the box the window is in front again with that focus, and what the policy says
    // closes (by default nothing). True when the work ran to its end.
    // `policy` gives one action its own lock message or further numbers to pass over
    // (a delete's "." after the lock message, its 3420).
    bool runAction(const std::function<void()>& work, const std::function<void()>& finish = {},
                   const ActionPolicy& policy = {});
    // A run the user starts with `button` (an inquiry's query, a calculation, a
    // readjustment, a backup, a deletion, a creation): `run` as it is, its work through
    // the handler policy. A failure told while it runs finds the window's buttons as the
    // press found them, `button` among them on, no figures of an earlier run shown
    // (runFailed), and gives `button` the focus: Enter runs it again once the cause is
    // gone.
    void runAgainOnFailure(QAbstractButton* button, const std::function<void()>& run);
    // Back from a list the action under way showed (a run's occurrences), which the user
    // read and closed: the window is in front again, and `control` takes the keys once
    // the action ends and its buttons are on again, so that Enter presses it.
    void keysAfterAction(QWidget* control);
    // Whether the user may still act here, asked as an action of an open window starts
    // (a query, a printout, an export, a pick list, an attachment): his standing and the
    // right of the host's function (writeRight) are read again now; when either was
    // withdrawn he is told, once, and the action does not start. True for a host whose
    // actions are no session user's, and inside an action already running (it asked).
    // A failed read is the action's failure (the error box) and gives false.
    bool mayAct();
    // The same asked before a write: refused, it is told as a refused write is.
    bool mayWrite();
    // A failure no handler ran through the policy, caught where Qt delivers events:
    // what it left open is rolled back and it is shown as an action's failure is.
    void failureEscaped(const std::exception& failure);
    // Whether an action of the host has failed since it was made (its loading, for a
    // window just made).
    bool hasFailed() const { return actionFailed_; }
    // A check whose reads run by the handler policy: false when it refused, or when its
    // reads failed there.
    template <class F>
    bool guarded(F&& check) {
        bool ok = false;
        runAction([&] { ok = check(); });
        return ok;
    }

  protected:
    // The messages of the failures the policy maps.
    virtual QString lockedMessage() const;       // 3158
    virtual QString relatedRowsMessage() const;  // 3146, 3156
    virtual QString duplicateMessage() const;    // 3022
    // runAction with the window's buttons left alone when `switchButtons` is false.
    bool run(const std::function<void()>& work, const std::function<void()>& finish,
             bool switchButtons, const ActionPolicy& policy = {});
    // Runs as an action of the host starts, before its work, inside the policy: what
    // the host reads again for every action (a window's opening reads).
    virtual void beforeAction() {}
    // A key's check is about to read the record its keys name, by the user's hand (Enter,
    // a pick with F2 or F3, a list's choice), in place of what the host shows: false
    // leaves everything as it is, the check not run and the keys on `key`.
    virtual bool mayReadRecord(QWidget* /*key*/) { return true; }
    // Said by mayReadRecord: the check about to run shows nothing it reads in place of
    // what the window shows (the keys name it, or name nothing stored over what is being
    // typed); it checks, and Enter's focus moves on as after any check.
    void keepWhatIsShown() { keeping_ = true; }
    bool keepingWhatIsShown() const { return keeping_ && !replaying_; }
    // A double-click on a row of a grid with keys is about to put the row's keys in place
    // of those shown (`key` checks them): false leaves everything as it is.
    virtual bool mayShowRowRecord(QWidget* key) { return mayReadRecord(key); }
    // A window's buttons off while an action runs, and on again.
    virtual void enableButtons(bool /*enabled*/) {}
    // A run (runAgainOnFailure) started with `button` failed, its failure about to be
    // told, the window's buttons as the press found them: what the window showed of an
    // earlier run goes (ChildWindow).
    virtual void runFailed(QAbstractButton* /*button*/) {}
    // Closes the host after a failure whose policy says so.
    virtual void closeHost();

    // F1's help topic; 0 consumes F1 and opens nothing.
    virtual int helpTopic() const { return 0; }
    // The button Ctrl+F4 presses ("&Fim"); none where the window has none.
    virtual QAbstractButton* endButton() const { return nullptr; }
    // Puts the window in front again after a refused entry.
    virtual void activateForm();
    QWidget* hostWidget() const { return host_; }
    // Every declared field back to its default, in verification mode.
    void resetFields();
    // The window's Tab chain in its Enter order (OrderTabChain): the declared fields by
    // their "tabIndex", the declaration order unless a window gave its own.
    void orderTabChain();
    // Every range end's box ("ZZZ…" by default) wide enough for that text, in whatever
    // font the window gets; for the dialogs whose boxes have the room.
    void keepRangeEndsWhole();
    // The window is on its way out: no key, focus or click of its controls starts a
    // handler any more.
    void stopHandlers() { stopped_ = true; }
    QWidget* firstField() const;

  private:
    class Filter;
    struct Step {
        Field* field = nullptr;
        QWidget* initial = nullptr;
        QWidget* final = nullptr;
        QWidget* focus = nullptr;
        QString message;
        platform::MsgIcon icon = platform::MsgIcon::Warning;
        std::function<bool()> test = {};
    };
    struct RowKeys {
        std::vector<std::pair<int, QWidget*>> columnFields;
        QWidget* checkField;
    };

    Field& declare(QWidget* widget, Field::Kind kind);
    Field* find(const QWidget* widget) const;
    Field* fieldOf(QObject* object) const;  // the field the object is, or lies in
    bool filter(QObject* watched, QEvent* event);
    bool handleKey(QObject* watched, QKeyEvent* event);
    // Every text box of the window takes only what RefusedEntry lets into it: its
    // validator, which sees every change the user makes (a key, an input method's
    // commit, a paste, a drop, the middle button's selection), refuses a control or
    // invisible character, the box as it was; a text the program puts there (a file
    // chosen, a copy, a record read) is taken back when refused, the box set again to
    // what it held, and the refusal told at once.
    void guardEntry(QLineEdit* edit);
    // An event that may bring text into a box is handed to it here, so that a change
    // its validator refused is told once the box is itself again (true: delivered).
    bool deliverEntry(QLineEdit* edit, QEvent* event);
    // The refusal the validator left, told: the field's message, or the rule's.
    void tellRefusal();
    // The message, the window in front again and the focus back on the field, its text,
    // caret and selection as they are (an entry refused leaves the box as it was).
    void tellRefused(QWidget* field, const QString& message,
                     platform::MsgIcon icon = platform::MsgIcon::Warning);
    // A text about to go into a field's box (pasted, dropped, the middle button's
    // selection): true when the box can hold it whole; otherwise refused with the
    // field's message (TooLongMessage), the box unchanged. The box would cut it before
    // its validator sees it.
    bool acceptsEntry(QLineEdit* edit, const QString& inserted);
    // Paste, drop and the context menu's "Colar" of a field's box pass acceptsEntry
    // first; true when the event was handled here.
    bool filterEntry(QLineEdit* edit, QEvent* event);
    // A list box's browsing keys (arrows, a letter) and wheel, handled by the box, the
    // focus kept there (true).
    bool browses(QObject* watched, QEvent* event);
    // What an Alt letter belongs to while the window is active: its buttons shown and
    // enabled whose letter it is, in the window's order, those shown but disabled, and
    // the title of its bar (the main window's) with that letter.
    struct LetterOwners {
        std::vector<QAbstractButton*> controls;
        int disabled = 0;
        QMenuBar* bar = nullptr;
        QAction* title = nullptr;
        bool windows() const { return !controls.empty() || disabled > 0; }
    };
    // Nothing when the key is no letter with Alt alone (Shift aside).
    LetterOwners letterOwners(const QKeyEvent* event) const;
    // Alt with a letter one of the window's buttons has. Used once, the letter presses
    // that button; used more than once (two buttons, a button and a title of the bar),
    // it carries out nothing: each press gives the next one its turn, an enabled button
    // the focus and a title the keys (its menu open), and Enter or Space then carries
    // out what has them. A disabled button takes no turn.
    void pressLetter(const LetterOwners& owners, int key);
    void focusIn(Field& f, FocusArrival arrival);
    // A control that is no field took the focus: its hint, or none, in a window's line.
    void controlFocusIn(QWidget* control);
    void focusOut(Field& f);
    // How a field's Enter check ended: passed, refused (its failure flag is set), or
    // stopped by another field's check that it replayed and that refused.
    enum class Verdict { Passed, Refused, Stopped };
    bool checkDate(Field& f);
    Verdict checkDateRange(Field& f);
    bool checkQuantity(Field& f);
    bool checkBudgetType(Field& f);
    void openPickList(Field& f, const std::function<std::optional<LookupRequest>()>& request);
    void openItemSearch(Field& f, const std::vector<ItemSearchTick>& ticks);
    void openApplicationList(Field& f);
    void openCalendar(Field& f);
    void deliver(Field& f, const std::optional<QString>& pick);
    void backInFront();

    QWidget* host_;
    Variant variant_;
    std::unique_ptr<Filter> filter_;
    std::vector<std::unique_ptr<Field>> fields_;
    std::vector<Step> steps_;
    std::map<platform::Grid*, std::vector<SortColumn>> sortMaps_;
    std::map<platform::Grid*, RowKeys> rowKeys_;
    std::vector<ReadingHandler> readings_;
    std::map<platform::Grid*, std::vector<std::function<void()>>> rowActions_;
    // Texts the program put in a box and the rule refused, counted: a check during
    // which one was refused has not passed.
    int programTextsRefused_ = 0;
    std::optional<FamilyKindOptions> familyKind_;
    QPushButton* defaultButton_ = nullptr;
    std::vector<TypedValueBox> typedValueBoxes_;
    std::map<const QObject*, QString> controlHints_;
    QWidget* lastMarked_ = nullptr;  // the field marked and not left since (only compared)
    // The control of the window that took the focus last: the focus that comes back
    // to it from a menu, a box or another window finds it unchanged.
    QPointer<QWidget> windowFocus_;
    // A button that took the focus as the user pressed it (a click, its Alt letter), and
    // the control the keys were on until then: where they go back after a question the
    // button asked (noteKeysBeforeButton).
    QPointer<QWidget> pressedButton_;
    QPointer<QWidget> keysBeforeButton_;
    void noteKeysBeforeButton(QWidget* control, Qt::FocusReason reason);
    // The box a click took the keys from, with its selection and caret then.
    struct BoxLeft {
        QPointer<QLineEdit> box;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursor = 0;
    };
    BoxLeft boxLeft_;
    // The box's selection and caret put back as they were.
    static void restoreSelection(const BoxLeft& left);
    // The box the keys left for another window (the area's next window, a dialog of the
    // area, another program), with its text, selection and caret then: the focus taken
    // from it so takes its selection too, which it finds again as the keys come back.
    BoxLeft boxAway_;
    QString boxAwayText_;
    // The box a click moved the focus to, selected whole once the button is released
    // (the press placed the caret); only compared.
    const QObject* clickedInto_ = nullptr;
    // A box's change the validator refused and nobody told yet, with the reason.
    QLineEdit* refusedBox_ = nullptr;
    QString refusedMessage_;
    bool deliveringEntry_ = false;
    bool replaying_ = false;
    bool keeping_ = false;
    bool sortToggle_ = false;
    bool stopped_ = false;
    bool acting_ = false;
    bool askingStanding_ = false;       // mayAct's own read: no beforeAction
    int actionDelivery_ = 0;            // the event deliveries under way as the action began
    std::exception_ptr nestedFailure_;  // met by a handler the action's events ran
    // The step inside the action that failed, what it failed with and its policy.
    std::optional<std::pair<std::exception_ptr, ActionPolicy>> nestedPolicy_;
    bool actionFailed_ = false;
    // What the window showed before each step under way (ShowAgainOnFailure).
    std::vector<std::function<void()>> showAgain_;
    // The control keysAfterAction named, for the end of the action under way.
    QPointer<QWidget> keysAfter_;
    // A run (runAgainOnFailure): its button, and the window's buttons as the press found
    // them.
    struct RunAgain {
        QPointer<QAbstractButton> button;
        std::vector<std::pair<QPointer<QAbstractButton>, bool>> buttons;
    };
    // The run under way, and the one a failure the action tells left on its way out.
    RunAgain runAgain_;
    std::optional<RunAgain> failedRun_;
    // The control of the window the user pressed last (a click, a key), and the user's
    // action that pressed it.
    QPointer<QWidget> userPressed_;
    quint64 pressedInAction_ = 0;
    // The window's tick boxes and options as a button or box was pressed: the user's
    // click, and what followed it, is given back when what it started fails.
    std::vector<std::pair<QPointer<QAbstractButton>, bool>> pressedChecks_;
    bool browsing_ = false;  // a list box is changing its entry under the keys or wheel
    // The Alt letter of several owners pressed last, with no other key or click since,
    // and whose turn it gave.
    int letterKey_ = 0;
    std::size_t letterTurn_ = 0;
    bool mayGo(QString (*refusal)(Standing standing));
    // Shows a failure as the policy maps it; true when a box was shown.
    bool showFailure(const std::exception& failure, const ActionPolicy& policy);
    // The failures of an action, told once the window is as the user finds it after.
    void tellFailures(const std::vector<std::exception_ptr>& failures,
                      const QPointer<QWidget>& pressed, const ActionPolicy& policy);
    // False when the failure ends the work quietly (3021, a cancelled print).
    bool showMapped(const std::exception& failure, int number, const ActionPolicy& policy);
};

// Counts the actions the user takes (UserActionStarts): each press of a mouse button or a
// key outside a message box or another modal dialog starts one. Installed once on the
// application, by the first host or the main window, whichever comes first.
void WatchUserActions();

namespace detail {
template <class T>
struct WindowOf;
template <class C>
struct WindowOf<bool (C::*)()> {
    using type = C;
};
}  // namespace detail

template <class F>
FieldHost::Field& FieldHost::Field::check(F&& fn) {
    if constexpr (std::is_member_function_pointer_v<std::decay_t<F>>) {
        using Window = typename detail::WindowOf<std::decay_t<F>>::type;
        check_ = [window = static_cast<Window*>(host_), fn] { return (window->*fn)(); };
    } else {
        check_ = std::function<bool()>(std::forward<F>(fn));
    }
    return *this;
}

}  // namespace common
