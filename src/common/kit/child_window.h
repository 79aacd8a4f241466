#pragma once

#include <QDate>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QWidget>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/kit/field_host.h"
#include "common/kit/focus.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_grid.h"
#include "common/kit/result_table.h"

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform {
class Grid;
}

namespace common {

// What an inquiry whose existence check found nothing tells.
inline const QString NoInformationMessage =
    QStringLiteral("Não existe informação para os parâmetros informados.");

// A query's parameters with the cost currencies its result was shaped in, kept with its
// rows: the printout names the currencies of the result shown.
template <class P>
struct CurrencyParameters {
    P parameters;
    std::array<QString, 3> currencies;
};

class ChildWindow;

// What closes windows holding typing not yet written, as the question before it names
// it: the one window (its "Fim", its frame's close button, Ctrl+F4); every window, by a
// command of the main window's menu ("Volta", "Sair"), named by its caption; or every
// window with the main window itself, closed by its frame's close button or Alt+F4.
struct ClosingRoute {
    enum Kind { Window, Command, MainWindow };
    Kind kind = Window;
    QString command;
    static ClosingRoute byCommand(const QString& command) { return {Command, command}; }
    static ClosingRoute mainWindow() { return {MainWindow, {}}; }
};

// The question asked before windows holding typing not yet written close: their
// captions, one a line, and the route that closes them.
QString UnwrittenTypingQuestion(const QStringList& captions, const ClosingRoute& route = {});
// The same asked before a record window shows another record in place of the one the
// typing is over ("A&nterior", "&Próximo", a double-click on a row of its browse grid, a
// key's Enter): the record that would come, when given, and the captions of the fields
// whose typing would be lost.
QString ReplacedTypingQuestion(const QString& caption, const QString& coming = {},
                               const QStringList& lost = {});
// Whether the windows may close though some of them may hold typing not yet written:
// when any does, the user is asked once, naming those ("Não" the default), and "Não"
// leaves everything as it was, the window he is in in front with the keys where they
// were; true at once when none does.
bool MayLoseTyping(const std::vector<ChildWindow*>& windows, const ClosingRoute& route = {});
// The same, asked with ReplacedTypingQuestion, before the window shows another record:
// what is typed into its keys (`keys`), which name the record to show, is left out.
bool MayReplaceTyping(ChildWindow* window, const std::vector<QWidget*>& keys,
                      const QString& coming = {});

// The base of every child window of the main window: the window kit. A window gives
// its name (frmConQvOrcCM), its function code (F1 help topic and menu item) and
// caption, and in its constructor declares its controls (FormBuilder), the standard
// buttons it has, its fields and its result columns. Beyond that an inquiry holds its
// query (which fills a ResultTable in widget-free code) and its print layout; the
// base runs Consultar, Imprimir, Gera Arq., Limpar and Fim, and every button handler
// through one policy (runAction).
class ChildWindow : public QWidget, public WindowButtons, public FieldHost, public ResultSource {
    Q_OBJECT
  public:
    // The standard buttons, created on request by the window's declaration.
    enum StandardButton : unsigned {
        QueryButton = 1u << 0,     // cmdConsultar
        PrintButton = 1u << 1,     // cmdImprimir
        ExportButton = 1u << 2,    // cmdGeraArq
        IncludeButton = 1u << 3,   // cmdIncluir
        AlterButton = 1u << 4,     // cmdAlterar
        DeleteButton = 1u << 5,    // cmdExcluir
        ClearButton = 1u << 6,     // cmdLimpar
        EndButton = 1u << 7,       // cmdFim
        PreviousButton = 1u << 8,  // cmdAnterior
        NextButton = 1u << 9,      // cmdPróximo
        InquiryButtons = QueryButton | PrintButton | ExportButton | ClearButton | EndButton,
        MaintenanceButtons = IncludeButton | AlterButton | DeleteButton | ClearButton | EndButton |
                             PreviousButton | NextButton,
    };

    ChildWindow(const QString& formName, int functionCode, QWidget* parent = nullptr);
    ~ChildWindow() override;

    QString formName() const { return objectName(); }
    int functionCode() const { return functionCode_; }
    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    // The bordered hint line at the foot of the window (lblComentário).
    QLabel* hintLabel();
    // The button ResetForm enables again (cmdConsultar when the window has one).
    void setActionButton(QPushButton* button) { actionButton_ = button; }
    // Where "&Limpar" leaves the focus when not on the first field: the option of a
    // pair (the family kind) that the window's fields begin with.
    void setResetFocus(QWidget* field) { resetFocus_ = field; }
    // A window of one size: its frame in the main window's area has no minimise and
    // maximise buttons, only the close button.
    void setWithoutSizeButtons() { sizeButtons_ = false; }
    bool hasSizeButtons() const { return sizeButtons_; }
    // A window whose boxes have room beside them: its range ends ("ZZZ…") show whole,
    // the boxes widened to them once the window shows.
    void setRangeEndsWhole() { rangeEndsWhole_ = true; }
    // The hint of a control that is no field (a button, the result grid) in lblComentário
    // while it has the focus, cleared when it loses it (FieldHost::controlHint), the line
    // made when the window has none yet.
    void controlHint(QWidget* control, const QString& hint);

    // The window's function, or for a dialog without one (a copy) the function of the
    // window that opened it.
    std::optional<int> writeRight() const override;
    // A window without a function of its own (a copy or creation dialog, a detail)
    // writes under the right of the window that opened it; the window service sets it
    // wherever such a window is opened.
    void writesUnder(int functionCode) { openerRight_ = functionCode; }

    // The window holds typing not yet written: it writes what is typed (a record, a
    // message) and one of its texts the user changed differs from what it held when the
    // window opened, was cleared ("&Limpar"), wrote or showed a stored record; or a value
    // grid holds a value typed and not yet written (FieldHost::TypedValueBox). A value
    // dropped, or typed back to what was there, is none. Closing every window at once
    // ("Volta", "Sair") asks first.
    bool holdsUnwrittenTyping() const { return holdsUnwrittenTypingBesides({}); }
    // The same, what is typed into the controls `left` (and their parts) left out.
    bool holdsUnwrittenTypingBesides(const std::vector<QWidget*>& left) const;
    // The captions of the fields that hold it (their labels), "valores" for a value grid's.
    QStringList unwrittenTypingBesides(const std::vector<QWidget*>& left) const;
    // The controls whose typing names what the window is to show (a record window's keys)
    // rather than what it writes: typed into alone, the window holds nothing to lose.
    virtual std::vector<QWidget*> namingControls() const { return {}; }
    // The control the user's keys are on in the window (after a grid's value was taken,
    // that grid), for them to go back to after a question.
    QWidget* keysOn() const;

    // What the window reads as it opens and its actions then work with (the unit, the
    // cost settings, the currencies, a factor), in a figure or a decision: `read` sets the
    // window's own state from what it reads, the same whenever it runs. It runs now,
    // through the handler policy (a failure: the error box, once), and again as every
    // later action of the window starts (a button, a field's check, a pick list), once
    // per gesture of the user, before the action's own work. A value read that is no value
    // (a null, a factor that is no number) is no default there: it fails as a failed read
    // does, its table, column and row named (common::NoDefaultForNoValue). So an action
    // never works with what could not be read: it computes, shows and writes nothing and
    // the user is told why; once the table is mended, the same action works, the window
    // not opened again. True when it was read now.
    bool openingRead(std::function<void()> read);
    // What the window shows of what its opening reads read (the caption naming the user
    // and the date, the date it proposes, a message about settings read and incomplete):
    // at once, through the handler policy, when they were read as it opened; otherwise as
    // the first later action that reads them all starts, before its own work. A window
    // opened while a table could not be read so fills it in once the table is mended.
    void whenOpened(std::function<void()> show);
    // The same for what shows settings read but found incomplete (no cost parameters for
    // the unit): `show` answers whether they were whole. Until they are, it is run again
    // as each later action that reads them all starts, so that once they are mended the
    // window shows what it would have shown opening then (its caption with the user and
    // the moment). Its message about them is its own to tell once.
    void whenOpenedWhole(std::function<bool()> show);

    // CurrentFormName and CurrentFormCaption := this window's; runs on every activation.
    void RegisterActiveForm();
    // cmdLimpar: print and export off, result grid hidden, every field and check box
    // back to its default without starting a query, the action button on, the focus
    // on the first field.
    virtual void ResetForm();
    // cmdFim: closes the window (its MDI frame too); closing emits closed() once.
    void CloseForm();
    // The window closed by the user ("&Fim", Ctrl+F4, its frame's close button): as
    // CloseForm, once he agreed to lose the typing not yet written it holds, if any
    // (MayLoseTyping); "Não" leaves it as it was.
    void CloseAsking();

    // ----- The result (what Consultar showed; printing and export read it)
    const ResultTable& result() const override { return result_; }
    platform::Grid* resultGrid() const override { return grdconsulta; }
    void resultSorted(int column, int order) override {
        if (!result_.isEmpty()) result_.sort(column, order);
    }
    // The layout "Imprimir" prints with: the one printOf made from the result shown, or
    // a fixed one the constructor set (its heading written by headingOf from the
    // result's parameters). A query never lays the printout out.
    const GridReport& printLayout() const { return printLayout_; }
    GridReport& printLayout() { return printLayout_; }

    // cmdConsultar: the checks replayed, then the window's query through the handler
    // policy, then the result shown. It is a run of "Consultar" (runAgainOnFailure),
    // whoever starts it (the button, an option that queries again): once the checks have
    // passed the result shown before goes, before anything is read, and a query that
    // fails shows none, print and export off, the focus on "Consultar".
    void Consultar();
    // The window shows a list: its result grid, with what the last query listed (rows,
    // "Sem movimento"), also where a run that acted on it left it (a deletion's list).
    bool listShown() const;
    // cmdImprimir: the result printed with the window's print layout.
    void Imprimir();
    // cmdGeraArq: the export window on this window's result.
    void GeraArq();

    // ----- The handler policy: FieldHost::runAction.
    // Connects a button's click to a member handler of the window, run by runAction.
    template <class W>
    void action(QPushButton* button, void (W::*handler)());
    // The same for the button of a run (runAgainOnFailure): failed, the run leaves the
    // window's buttons as the press found them and the focus on its button, on.
    template <class W>
    void runButton(QPushButton* button, void (W::*handler)());

    // The standard buttons the window declared (nullptr when it has not) are its
    // WindowButtons (cmdConsultar ... cmdProximo). Object names keep the documents'
    // form ("cmdPróximo").
    // The result grid, when the window declared one.
    platform::Grid* grdconsulta = nullptr;
    // The standard buttons in the order they stand in the button row.
    std::vector<QPushButton*> standardButtons() const;
    // The same by name, for the button-group routines.
    const WindowButtons& windowButtons() const { return *this; }

  signals:
    // The window has closed: its menu item loses its check mark.
    void closed();

  protected:
    // ----- Declaration (called from the window's constructor)
    // Creates the standard buttons asked for, in the button bar, wired by the base:
    // Consultar, Imprimir, Gera Arq., Limpar and Fim to their routines here; the record
    // and navigation buttons to what the window connects with action().
    QWidget* declareButtons(unsigned buttons);
    // Creates grdconsulta (hidden until a result is shown).
    platform::Grid* declareResultGrid();
    // The columns of the window's result and which kind of grid shows it.
    void resultColumns(std::vector<ResultColumn> columns, ResultKind kind = ResultKind::Inquiry);
    // The printout of the result shown, made when "Imprimir" is clicked from the
    // parameters its query kept with its rows (ResultTable::setParameters): a query
    // that fails changes neither. A result without them prints with printLayout() as
    // it stands.
    template <class P>
    void printOf(std::function<GridReport(const P& parameters, const ResultTable& table)> layout);
    // A short read over the same filters that Consultar runs before the query: when it
    // finds nothing the grid stays hidden, print and export off, the user is told
    // NoInformationMessage and the focus goes to `focus`.
    void existenceCheck(std::function<bool()> anyRow, QWidget* focus);

    // A window that writes what the user types: its typing not yet written is asked
    // about before every window closes at once (holdsUnwrittenTyping).
    void writesWhatIsTyped() { writesTyping_ = true; }
    // What the window holds is what was written or stored: nothing typed is pending.
    void typingWritten();

    // ----- What differs per window
    // The result's shape for the options as they stand when the query starts (the
    // columns a ticked currency or a layout shows): the declared columns unless the
    // window says otherwise. Consultar hands it, empty, to the query.
    virtual ResultTable resultShape() const { return resultShape_; }
    // The query of cmdConsultar: fills the table (shaped by resultShape()) from the
    // window's statements. Runs inside the handler policy.
    virtual void query(ResultTable& table);
    // The table shown again (after the window changed its rows or attributes).
    void refreshResult();
    // The result shown no more: the grid emptied and hidden, print and export off, and
    // what the window keeps with it let go (resultDropped). A run that fails does it
    // (runFailed), as a query does before it reads.
    void dropResult();
    // What the window keeps with the result it shows (the lines a run acts on, a mark
    // that a result is shown), let go with it.
    virtual void resultDropped() {}
    // The run of `button` acts on the rows shown (a readjustment, a deletion of the
    // budgets listed) and they stay shown when it fails: they are what Enter on the
    // button acts on again. Any other run that fails shows nothing of an earlier one.
    void actsOnShownRows(QAbstractButton* button) { rowActions_.push_back(button); }
    // The result as the window shows it now (its list shown or not, its print and export
    // buttons on or off), to be shown so again after a step that hid it and could not
    // read another (ShowAgainOnFailure).
    std::function<void()> resultAsShown();
    // The window's frame grown to what its controls need, when it is smaller.
    void growToContents();
    ResultTable& mutableResult() { return result_; }

    int helpTopic() const override { return functionCode_; }
    QAbstractButton* endButton() const override;
    void activateForm() override;
    // The window's own defaults, set by ResetForm in verification mode.
    virtual void resetControls() {}
    // Runs when the window closes, before closed() (record locks are released here).
    virtual void formClosing() {}

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    friend class FormBuilder;
    void wireStandardButtons();
    void watchTyping();
    // The keys back from the frame a click gave them to (eventFilter).
    void keysBackFromFrame();
    void enableButtons(bool enabled) override;
    void runFailed(QAbstractButton* button) override;
    // The opening reads again, as an action starts.
    void beforeAction() override;
    void closeHost() override { CloseForm(); }

    int functionCode_;
    int openerRight_ = 0;
    QLabel* hint_ = nullptr;
    QWidget* buttonBar_ = nullptr;
    QPointer<QWidget> barFocus_;  // the button with the focus when the bar went off
    QPushButton* actionButton_ = nullptr;
    QWidget* resetFocus_ = nullptr;
    bool sizeButtons_ = true;
    bool rangeEndsWhole_ = false;
    std::map<QWidget*, bool> designChecks_;  // check and option boxes as first shown
    ResultTable resultShape_;                // the declared columns, no rows
    ResultTable result_;
    GridReport printLayout_;
    // Makes the printout from the result's parameters; nothing when it kept none.
    std::function<std::optional<GridReport>(const ResultTable& table)> printOf_;
    std::function<bool()> existence_;
    std::vector<QAbstractButton*> rowActions_;  // actsOnShownRows
    QWidget* existenceFocus_ = nullptr;
    std::vector<std::function<void()>> openingReads_;
    // What whenOpened waits to show until the opening reads are read.
    // Each answers whether it is done with; one that is not runs again at the next read.
    std::vector<std::function<bool()>> whenOpened_;
    bool openingReadsRunning_ = false;
    // The gesture whose action read the opening reads last, every one of them read.
    std::optional<quint64> openingReadIn_;
    bool shownOnce_ = false;
    bool closedSent_ = false;
    bool writesTyping_ = false;
    // Each text the user changed since the typing was last written, with what it held
    // before his first change; and every text as it stands, for that.
    std::map<const QObject*, QString> typedFrom_;
    std::map<const QObject*, QString> texts_;
    // The close under way is the user's (CloseAsking): his typing is asked about.
    bool closedByUser_ = false;
};

template <class W>
void ChildWindow::action(QPushButton* button, void (W::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] {
        runAction([this, handler] { (static_cast<W*>(this)->*handler)(); });
    });
}

template <class W>
void ChildWindow::runButton(QPushButton* button, void (W::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
        runAgainOnFailure(button, [this, handler] {
            runAction([this, handler] { (static_cast<W*>(this)->*handler)(); });
        });
    });
}

template <class P>
void ChildWindow::printOf(
    std::function<GridReport(const P& parameters, const ResultTable& table)> layout) {
    printOf_ = [layout = std::move(layout)](const ResultTable& table) -> std::optional<GridReport> {
        if (const P* parameters = table.parameters<P>()) return layout(*parameters, table);
        return std::nullopt;
    };
}

}  // namespace common
