#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

#include "common/services/session.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace common {
struct ClosingRoute;
}

namespace frame {

struct MenuEntry;

// Shown for a menu item whose window this build does not have.
inline const QString FunctionNotAvailableMessage =
    QStringLiteral("Função não disponível nesta versão.");

// The calling module of a login by hand: "Volta" then goes back to the login window.
inline const QString LoginCallingModule = QStringLiteral("ChamadaModulo");

// The text "Volta" hands to the suite's menu program, 116 columns: connect string
// (60), connection file name (15), company zero-filled (2), user (15), database kind
// (15), decimal separator as it stands, calling module (8). The connect string
// goes scrambled (ScrambleText), as in the connection file: a command line can be
// read by every user of the machine.
QString ReturnCommandLine(const common::UserContext& context);

// The main window's captions: while it loads, and at each activation.
QString LoadingCaption();
QString ActivationCaption(const common::UserContext& context);

// The only top-level window of the running system: an MDI window whose menu, built
// from the menu table, opens every function as a child window and follows the
// user's function authorisations in the company.
class mdiMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit mdiMain(QWidget* parent = nullptr);
    ~mdiMain() override;

    // The menu item of that object name (mnuTabQVFun), or nullptr.
    QAction* menuItem(const QString& name) const;
    QMdiArea* mdiArea() const { return mdiArea_; }
    // The child window open for the form, or nullptr.
    QWidget* openWindow(const QString& formName) const;

    // Every activation: registers the connection, sets the regional formats and
    // the caption, and shows the menu items by the user's authorisations.
    void Activate();
    // Opens the window of a function item (mnuMovQvTOrcItem), or brings it to the front.
    void OpenFunction(const QString& itemName);
    // Closes the database and answers the return command line ("Volta").
    QString SetParam();

  protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildMenu();
    void onMenuTriggered(const MenuEntry& entry);
    void onCalculadora();
    void onCascata();
    void onAjuda();
    void onSobre();
    void onVolta();
    void onSair();
    // Alt+F4 that no window manager took: the window's own close, as its X.
    void onAltF4();
    void onJanelaAboutToShow();
    bool applyFunctionPermissions();
    // The menus as the user's authorisations and standing read now allow them; false
    // when the read failed (the active window then closes).
    bool showAuthorisedMenus();
    // The message of a standing lost since it was last told.
    void tellStanding();
    void tidySeparators();
    // Closes every child window; false when one stays. Closed by the user (`asked`: the
    // route he took, named in the question) it asks first when any holds typing not yet
    // written.
    bool closeChildWindows(const common::ClosingRoute* asked = nullptr);
    void childClosed(const QString& formName);
    void placeChild(QMdiSubWindow* sub);
    void fitIntoArea(QMdiSubWindow* sub);

    QMdiArea* mdiArea_;
    QMenu* windowMenu_ = nullptr;
    QAction* windowListStart_ = nullptr;
    QHash<QString, QAction*> items_;
    bool activating_ = false;
    bool closing_ = false;
    // The user closes the window ("Sair", Alt+F4): its children are asked about, the
    // question naming his route. The window's X comes as the window system's close.
    enum class CloseAsked { None, Sair, Frame };
    CloseAsked closeAsked_ = CloseAsked::None;
    bool connectionRemoved_ = false;
    // The session went to the suite's menu program: its database is closed, and
    // the window's activation no longer touches it.
    bool handedOver_ = false;
    // The menus have followed the authorisations at least once.
    bool menusShown_ = false;
    // The failure of the rights' read the activation told last, until a read succeeds.
    QString permissionFailureTold_;
};

}  // namespace frame
