#pragma once

#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "common/kit/child_window.h"
#include "common/services/record_writes.h"
#include "platform/dialogs.h"

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {

class FormBuilder;

// A write the window refused or that found the key in another state: the message the
// user sees, and whether the window is refreshed from the table afterwards.
struct WriteRefusal {
    QString message;
    platform::MsgIcon icon = platform::MsgIcon::Warning;
    bool refresh = true;
};

// What the window tells of a write's outcome: nothing when written (or nothing was
// loaded); the lock message without an icon, leaving the window as it is; a key
// stored meanwhile, with the window shown again from the table; a value or line the
// table cannot take, leaving the window as it is.
std::optional<WriteRefusal> WriteRefusalOf(const WriteResult& result);

// A write refused because the keys on screen no longer name the record the window showed
// (or, for an inclusion, the one its checks confirmed).
inline const QString KeysChangedMessage = QStringLiteral(
    "As chaves na tela já não são as do registro mostrado. Nada foi gravado: confirme as "
    "chaves com Enter.");

// The hints of the record buttons, which each window words for its own records.
struct RecordHints {
    QString include;
    QString alter;
    QString remove;
};

// The base of every record window: a chain of key fields confirmed on Enter, a record
// loaded when the key is complete, a browse grid of the stored keys, previous and next
// key, include, alter and delete, clear, close and a copy dialog. A window declares
// its keys (with their caption labels), checks, browse columns and query, navigation
// and writes (through its store's WriteResult); this base runs the buttons, the browse
// grid, the label marks, the record buttons and the refresh after a write.
class RecordWindow : public ChildWindow {
    Q_OBJECT
  public:
    // The window's copy button (its own caption) and "&Consulta Todos", when it has them.
    QPushButton* cmdCopia = nullptr;
    QPushButton* cmdTodos = nullptr;

    // Include, alter, delete and copy off until the last key has been confirmed.
    void DisableRecordButtons();
    // After the last key's check looked the record up: include alone (none stored) or
    // alter, delete and copy (stored). `image` is the record as the rows the check read
    // hold it (ReadImagedRows: the read the fields were filled from), kept as the record
    // shown; empty when none is stored.
    void setRecordFound(bool found, const QString& image);

    // The browse grid filled again from the window's query (LoadGridX).
    void LoadGrid();
    // "&Limpar": record buttons off, fields to their defaults, browse grid refilled.
    void ResetForm() override;
    // The key fields that name the record: what is typed into them names the record wanted.
    std::vector<QWidget*> namingControls() const override { return keyWidgets(); }

  protected:
    RecordWindow(const QString& formName, int functionCode, QWidget* parent = nullptr);

    // ----- Declaration
    // A key field and its caption label: the label turns red when the field's check
    // passes (markKey); entering the field changes nothing by itself (the record shown
    // stays writable while the keys name it) and runs `onEntry`. A field that names
    // nothing of the record (a currency written with it) is declared with
    // `disablesRecord` false: it is no key of the comparison.
    void keyField(Field& field, QWidget* widget, QLabel* label, std::function<void()> onEntry = {},
                  bool disablesRecord = true);
    void markKey(QWidget* widget);
    // The button rows: the record and navigation buttons with their hints, the copy
    // button under the window's caption and, when `allKeys`, "&Consulta Todos".
    void declareMaintenanceButtons(FormBuilder& form, const RecordHints& hints,
                                   const QString& copyCaption, bool allKeys);
    // The same for a window with only some of the record and navigation buttons
    // (StandardButton flags; "&Limpar" and "&Fim" always), and without a copy button
    // when `copyCaption` is empty.
    void declareRecordButtons(FormBuilder& form, unsigned buttons, const RecordHints& hints,
                              const QString& copyCaption = {}, bool allKeys = false);
    // The caption label FormBuilder put above a control, renamed to the documents' name.
    QLabel* keyCaption(QWidget* control, const QString& name);
    // The browse grid with its columns, the sort map of its header and its hint.
    void declareBrowse(FormBuilder& form, std::vector<ResultColumn> columns,
                       std::vector<SortColumn> sortMap);
    // The copy dialog shown as a child window beside this one, which stays disabled
    // until the dialog closes; the focus then goes to the first key field.
    void showCopyDialog(ChildWindow* dialog);
    // The copy button goes with the record buttons (on with alter and delete, off with
    // them) unless the window keeps it apart and switches it itself.
    void copyApartFromRecord() { copyWithRecord_ = false; }
    // A button besides the record buttons that acts on what the keys `keys` name as the
    // window last confirmed them (a module granted to the user checked, a copy of the
    // product shown): off at once as one of them comes to name another, by whatever way
    // its text changes, as the record buttons go; what turned it on (the key's check)
    // turns it on again.
    void offWithKeys(QAbstractButton* button, std::vector<QWidget*> keys);

    // How "A&nterior" and "&Próximo" run the navigated keys' checks once the
    // neighbouring record (or the far end) is shown: each only when the one before
    // passed; every one; as typed, from the first key with the focus; none.
    enum class Recheck { Chained, Each, AsTyped, None };
    // The keys "A&nterior" and "&Próximo" move through. Each is first filled with blanks
    // to the width declared on its field, and the window shows the neighbouring record
    // (showNeighbour); when there is none, each key goes to its far end (keyEnd), so
    // that the next press starts again from the other end of the table.
    void navigationKeys(std::vector<QLineEdit*> keys, Recheck recheck);

    // ----- What each window supplies
    // The browse grid's rows (columns as declared).
    virtual void fillBrowse(ResultTable& table) = 0;
    // A double click on a browse row with a key in its first column: the row's keys
    // into the fields.
    virtual void keysFromBrowseRow(int /*row*/) {}
    // The record after (or before) the navigated keys as they stand, shown with its keys;
    // false when there is none.
    virtual bool showNeighbour(bool /*forward*/) { return false; }
    // A navigated key's text when no record is found: blanks (forward) or "Z"
    // (backward) to its width; nothing leaves the key as it is.
    virtual std::optional<QString> keyEnd(QWidget* key, bool forward) const;
    // The writes, each one record's save in one transaction. Nothing returned: written.
    virtual std::optional<WriteRefusal> includeRecord() = 0;
    virtual std::optional<WriteRefusal> alterRecord() = 0;
    virtual std::optional<WriteRefusal> deleteRecord() = 0;
    // After a write: the record and the buttons shown again from the table.
    virtual void refreshRecord() = 0;
    // The record under the keys shown, as its tables hold it (RecordImage, through the
    // window's store): read again by "Alterar" and "Excluir" inside their transaction,
    // which write nothing when it differs from the one shown.
    virtual QString storedRecord() = 0;
    // A record shown by no check of its keys (a navigation that fills the fields): the
    // image of the rows they were filled from, kept as setRecordFound keeps it.
    void showImage(const QString& image) { handed_ = image; }
    // The stored record shown goes from the screen: the user changed a key that names it
    // (a key typed, pasted or deleted, a pick written in, a list's choice taken). What the
    // window shows of it besides the keys and the boxes he types into (a value grid's
    // stored values, in every cell he typed none) goes with it; the record buttons are
    // off. The keys typed back to it bring it back (recordBack); otherwise only a key's
    // check shows a record again.
    virtual void recordLeft() {}
    // The keys name the record shown again: what recordLeft took away comes back beside
    // what the user typed since.
    virtual void recordBack() {}
    // Whether the keys on the screen name a stored record (read as the user's Enter on a
    // key is about to read it, while a new record is being typed).
    virtual bool keysNameStoredRecord() { return !storedRecord().isEmpty(); }
    // What a key's text names: the text without the blanks that fill it, a masked box's
    // letters and digits alone (a date's slashes name nothing). A window whose key shows
    // marks of its own while it has no focus reads them off.
    virtual QString namedText(const QWidget* key) const;
    // The copy button.
    virtual void openCopy() {}
    // Another record is about to take the place of the one shown (a navigation, a browse
    // row): what the user typed over it and did not write (its keys aside) is lost only
    // once he agreed, and is then let go, asked about no more. The question names the
    // record that would come (`coming`) and the fields whose typing would be lost.
    bool mayShowAnotherRecord(const QString& coming = {});
    // A key's check by the user's hand reads the record its keys name (its Enter, a pick,
    // a list's choice), the first step that may overwrite what he typed. Keys that name
    // the record shown, or that name no stored record while none is shown, are checked
    // over what he typed, which stays (keepWhatIsShown), and nothing is asked. Keys that
    // name another stored record are asked about as mayShowAnotherRecord asks; "Não"
    // keeps the window as it was, the record buttons following what the keys name.
    bool mayReadRecord(QWidget* key) override;
    // A browse row's keys are another record's: asked as mayShowAnotherRecord asks.
    bool mayShowRowRecord(QWidget* /*key*/) override {
        return mayShowAnotherRecord(QStringLiteral("o da linha escolhida"));
    }
    // Where the focus goes after a write, a navigation and "&Limpar" (after "&Limpar"
    // elsewhere when the window says so).
    virtual QWidget* homeField() const;
    virtual QWidget* clearedField() const { return homeField(); }
    // Where the focus goes after a write and after a navigation (none: where the
    // window's refresh or navigation left it); the home field unless the window says.
    virtual QWidget* focusAfterWrite() const { return homeField(); }
    virtual QWidget* focusAfterNavigation() const { return homeField(); }

    // When what the window needs is missing: the message once, then the window closes
    // itself. True while it is closing.
    bool closeWhenMissing(bool missing, const QString& message);

    // "&Consulta Todos" was pressed and the grid not yet filled since.
    bool allKeysRequested() const { return allKeys_; }

    // The user-facing routines, each run by the handler policy.
    void Anterior() { moveToNeighbour(false); }
    void Proximo() { moveToNeighbour(true); }
    void Incluir();
    void Alterar();
    void Excluir();
    void ConsultaTodos();
    void Copia();

  private:
    struct Key {
        QWidget* widget;
        QLabel* label;
        bool disablesRecord;
    };
    void moveToNeighbour(bool forward);
    // What the window shows beside the keys of the record shown (its labels, their
    // colours, its boxes that take no typing), noted as the user is about to change a key
    // that names it: shown again when his keys come back to it.
    struct ShownBeside {
        std::vector<std::tuple<QPointer<QLabel>, QString, QPalette>> labels;
        std::vector<std::pair<QPointer<QLineEdit>, QString>> boxes;
    };
    std::optional<ShownBeside> beside_;
    void noteShownBeside();
    // The keys on the screen name what the window shows as read by the last check.
    bool keysNameShown() const { return displayed_ && namedKeys() == *displayed_; }
    // A key's text changed, by the user or the program: the buttons that act on the keys
    // as confirmed go off when the keys name another record, and come back when the
    // user's keys name the record shown again.
    void keysChanged();
    // The user changed `key`: the record shown goes while the keys name another, and
    // comes back when they name it again.
    void keyEdited(QWidget* key);
    void leaveRecord(QWidget* key);
    void backToRecord();
    // The record buttons for the record shown (stored or not), on for the keys it has.
    void recordButtonsOn();
    // The record buttons off, the record shown kept.
    void recordButtonsOff();
    // The keys name another record than the one shown, whose buttons are off.
    bool keysAway_ = false;
    // The record shown is the one a check of its keys confirmed (its buttons were on).
    bool confirmed_ = false;
    // A write found the record shown changed elsewhere: the screen no longer shows it as
    // stored.
    bool stale_ = false;
    // What recordLeft took away is off the screen.
    bool recordOff_ = false;
    // The user's edit brought the keys back: the change of text it makes shows the record.
    bool backPending_ = false;
    // A navigation fills the keys: they pass through other records' keys.
    bool navigating_ = false;
    // The keys the record buttons are on for: those of the record shown, or of the one the
    // checks found missing (for "Incluir"); none while they are off.
    std::optional<QStringList> recordKeys_;
    // The keys of what the window shows as read by the last check of its keys (a record
    // found, or none): the screen no longer shows it once the user's change of a key
    // names another.
    std::optional<QStringList> displayed_;
    struct KeyedButton {
        QPointer<QAbstractButton> button;
        std::vector<QWidget*> keys;
        std::optional<QStringList> named;   // the keys as the button was last turned on
        std::optional<QStringList> offFor;  // the keys it was on for, off as they changed
    };
    std::vector<KeyedButton> keyedButtons_;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The entry a key's list showed before the user chose another, and the action he chose
    // it in: a "Não" to what the choice would read puts the list back.
    struct ListChoice {
        QPointer<QComboBox> list;
        int before = -1;
        QString codeBefore;  // a budget type's code as the list showed `before`
        int now = -1;
        quint64 action = 0;
    };
    std::vector<ListChoice> lists_;
    void listChanged(QComboBox* list);
    void putListBack(QComboBox* list);
    // While a write shows the record again: the program's read, asked about by nobody.
    bool refreshing_ = false;
    // The user's action in which he last said "Não" to losing his typing.
    std::optional<quint64> declinedIn_;
    void browseDoubleClicked();
    void write(const std::function<std::optional<WriteRefusal>()>& work, bool validate,
               bool overShown, const ActionPolicy& policy);
    // The record as the window now shows it kept (none while alter and delete are off).
    void keepShown();
    // The texts of the keys that name the record (those whose entry turns the record
    // buttons off), as namedText reads each.
    QStringList namedKeys() const;
    // The keys on the screen as the user reads them: each caption with its text.
    QString keysAsShown() const;
    // The record shown by a navigation or a write's refresh, which no check of its keys
    // confirmed, confirmed by those checks run again (the record buttons on for it).
    void confirmByChecks();
    // The controls of the key fields that name the record (those whose entry turns the
    // record buttons off).
    std::vector<QWidget*> keyWidgets() const;
    void declareButtonRow(FormBuilder& form, unsigned buttons, const RecordHints& hints,
                          const std::optional<QString>& copyCaption, bool allKeys);

    std::vector<Key> keys_;
    std::vector<QLineEdit*> navigated_;
    Recheck recheck_ = Recheck::None;
    bool allKeys_ = false;
    bool refocusing_ = false;
    bool copyWithRecord_ = true;
    bool closing_ = false;
    // While a write checks its keys again and runs: a record found then is not shown, nor
    // the buttons or the browse grid changed.
    bool writing_ = false;
    // Whether a stored record is shown (alter and delete on), and that record as stored
    // when it was shown; empty when none is.
    bool found_ = false;
    QString shown_;
    QStringList shownKeys_;
    // The image handed with the record last shown (setRecordFound, showImage) since the
    // navigation or the refresh after a write began.
    std::optional<QString> handed_;
};

// The hint of the browse grid of every record window.
inline const QString BrowseHint = QStringLiteral(
    "Selecione o registro para alteração, selecione a coluna para ordenação. F2-Copia seleção ");

}  // namespace common
