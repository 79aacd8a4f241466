#pragma once

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>

#include "common/services/permissions.h"

class QAction;
class QWidget;

namespace common {

// The one place child windows open. A function's window is made from its registration
// (window_registry.h) when the user may use the function (session().may), or the open
// one is brought to the front; a window that another opens (a detail of one of its rows,
// a copy dialog, the export window) goes into the same area as its opener and remembers
// it. Windows that show data another has changed hear of it through dataChanged.
class WindowService : public QObject {
    Q_OBJECT
  public:
    // The main window's area, where every child opens; without one a window stands
    // on the screen by itself. Whenever the area shrinks (a window manager's frame put
    // round the main window once it is maximised, the main window made smaller) every
    // child is kept inside it as far as its controls let it (KeepInArea); the area scrolls
    // to the rest, and grown again it gives each the place and size it had.
    void setArea(QMdiArea* area);
    QMdiArea* area() const { return area_; }

    enum class Outcome {
        Created,       // a new window, shown in the area
        Raised,        // the one already open, shown again (not yet placed)
        NotAllowed,    // the user may not use the function: nothing opens
        NotAvailable,  // no window is registered for the form under that code (or no area)
    };
    struct Opening {
        Outcome outcome;
        QMdiSubWindow* frame = nullptr;     // the window's frame in the area (Created, Raised)
        Standing refused = Standing::Held;  // what the user lacks (NotAllowed)
    };
    // A function's window: its form name and code as the menu table gives them. Whoever
    // asks (the menu, the function search, another window), the user's standing and
    // the function's right are read again now, so that what was withdrawn since the
    // menus were last shown opens nothing; throws when that read fails.
    Opening openFunction(const QString& formName, int functionCode);
    // The open window of a function's form, or nullptr.
    QWidget* find(const QString& formName) const;

    // Puts `window`, which `opener` opens, into the opener's area (or the main
    // window's) with the frame flags given; the frame goes when it closes. Returns the
    // frame, or nullptr when there is no area (the window then stands by itself).
    // Showing and placing it is the caller's. A kit window without a function of its
    // own writes under the opener's right from here on. However it closes (its "Fim", its
    // letter, Ctrl+F4, the X of its frame), the opener is in front again with the keys on
    // the control that opened it (GiveBackTo), not the window the area would choose.
    QMdiSubWindow* addChild(QWidget* opener, QWidget* window, Qt::WindowFlags flags = {});
    // A window opened before (the export window) brought in front again from `opener`:
    // closed, it gives the front and the keys back there, to the control that brought it.
    void broughtBy(QWidget* window, QWidget* opener);
    // A detail window of `master` (a dialog on its record, a window on one of its rows):
    // under the master's right when it has no function of its own, deleted on close and
    // with its master when it stands by itself, shown `offset` to the right of and below
    // the master's frame and made the active one; the master is off until the detail
    // closes. However it closes, the master is then given back (BackFromDetail: on, in
    // front, the keys on `backTo` where the master names a control of its own, the list
    // of the address book's button, else on the control that opened the detail); what the
    // master does first as the detail closes (its list read again) it connects to the
    // detail's closing before this call. Like a function's window it opens only while the
    // user keeps his standing and that right: otherwise he is told why and the detail is
    // closed unshown (its opener hears `closed` as after any closing). A failed read of
    // that standing is the master's action's failure (one box) and closes the detail
    // unshown too. False when it did not open.
    bool openDetail(QWidget* master, QWidget* detail, QPoint offset, QWidget* backTo = nullptr);
    // The window that opened a detail (while it is open), or nullptr.
    QWidget* masterOf(const QWidget* detail) const;

    // The main window's menu item of an object name (mnuConQvVal), or nullptr: the
    // function search pops a heading's sub-menu up from it. The main window installs
    // the source.
    void setMenuItems(std::function<QAction*(const QString& name)> source) {
        menuItems_ = std::move(source);
    }
    QAction* menuItem(const QString& name) const { return menuItems_ ? menuItems_(name) : nullptr; }

    // Data shown by other windows has changed (`what`: the table written).
    void announceChange(const QString& what, QWidget* source = nullptr);

  signals:
    // A function's window has closed (sent once or more per closing).
    void functionClosed(const QString& formName);
    void dataChanged(const QString& what, QWidget* source);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QMdiArea> area_;
    std::function<QAction*(const QString& name)> menuItems_;
    // The windows a smaller area took room from: where they stood and how large they were
    // (`own`), and what they were given (`given`), while nobody moves or sizes them.
    struct Room {
        QRect own;
        QRect given;
    };
    QHash<const QMdiSubWindow*, Room> own_;
    // A change of the frame's state (`event`) made with the keys kept where the user left
    // them: the focus and the selection as they were, no control left nor entered.
    bool keepKeys(QMdiSubWindow* frame, QEvent* event);
    // The change of the frame's state done: the keys back where they were.
    void stateChanged(QMdiSubWindow* frame);
    // A window changing its state: its controls hear nothing of the focus meanwhile
    // (`held`), and where the keys were, with the caret and the selection of a box.
    struct Change {
        std::shared_ptr<QObject> held;
        QPointer<QWidget> keys;
        QString text;
        int cursor = 0;
        int selectionStart = -1;
        int selectionLength = 0;
        bool fromIcon = false;  // minimised before, the keys elsewhere meanwhile
    };
    QHash<const QMdiSubWindow*, Change> changing_;
    // Where each minimised window had the keys.
    QHash<const QMdiSubWindow*, Change> minimisedKeys_;
    // After the area's resize: every window inside it as far as its controls let it
    // (`shrunk`), or given back the room it had where the area has it again.
    void keepWindowsInArea(bool shrunk);
    QHash<QString, QPointer<QMdiSubWindow>> open_;
    QHash<const QWidget*, QPointer<QWidget>> masters_;  // of the open details
    // Where each open window opened from another goes back to as it closes.
    struct Return {
        QPointer<QWidget> opener;
        QPointer<QWidget> control;
        bool detail = false;  // its opener is off until it closes
    };
    QHash<const QWidget*, Return> returns_;
    // `window` opened by `opener`: remembered, and under its right.
    void openedBy(QWidget* opener, QWidget* window);
    // `window` goes back as `back` says as it closes, whichever way.
    void returnsTo(QWidget* window, const Return& back);
    void closing(const QWidget* window);
    // The frame of the detail a window's `frame` is off for, waiting on it; or nullptr.
    QMdiSubWindow* detailOf(const QMdiSubWindow* frame) const;
    // A window of the area made the active one: when it is off, waiting on a detail it
    // opened, the detail is made the active one instead.
    void detailInFront(QMdiSubWindow* activated);
};

WindowService& windowService();

// The window in front closing (its "Fim", its letter, Ctrl+F4, the X of its frame) gives
// the front and the keys to the window the user was in before it, the order of use (not
// of opening) telling which: the keys where he left them there. Nothing when
// `closing` is not the window in front, or no other window is shown.
void BackToTheLastUsed(QMdiSubWindow* closing);

// Back from a detail window: the window that opened it enabled and the active one
// again, unless its frame has already left the area (the program closing every
// window on its way out). The focus goes back where the user left it, to the control
// that opened the detail (`control`, when the window names another, such as the
// field of the button pressed), and runs no entry action of its own: no button takes
// it that the user did not give it.
void BackFromDetail(QWidget* master, QWidget* control = nullptr);
// Back from a window `opener` opened and stayed on beside (the export window): the opener
// in front again, the keys on `control` (or where the user left them) as given back; an
// opener that is off, waiting on a detail of its own, brings the detail in front
// instead. Nothing when the opener's frame has left the area.
void GiveBackTo(QWidget* opener, QWidget* control = nullptr);

}  // namespace common
