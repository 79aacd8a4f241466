#include "frame/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <memory>
#include <optional>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_host.h"
#include "common/kit/focus.h"
#include "common/kit/screen_scale.h"
#include "common/kit/window_layout.h"
#include "common/kit/window_service.h"
#include "common/services/connection_file.h"
#include "common/services/errors.h"
#include "common/services/permissions.h"
#include "frame/about_window.h"
#include "frame/frame.h"
#include "frame/help.h"
#include "frame/menu_table.h"
#include "frame/registry.h"
#include "frame/screen.h"
#include "frame/startup.h"
#include "platform/dialogs.h"
#include "platform/error_numbers.h"
#include "platform/qt_dialogs.h"
#include "platform/system.h"
#include "platform/widget_helpers.h"

namespace frame {

namespace {

QPointer<mdiMain> instance;

// A function's item carries a mark while its window is open and nothing otherwise:
// a checkable item would show an empty box in some styles, which reads as a setting.
void showMark(QAction* item, bool open) {
    item->setCheckable(open);
    item->setChecked(open);
}

// Lets the screen repaint during a long step, without taking the user's input.
void letPendingEventsRun() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

const QString ActivationFailureContext = QStringLiteral(
    "Parâmetros não cadastrados corretamente, verifique e corrija antes de prosseguir.");
const QString PermissionFailureContext =
    QStringLiteral("Erro verificando permissão de acesso a funções.");
const QString InstallationFailureContext = QStringLiteral("Erro na Instalação do Aplicativo");
const QString MenuProgramMissingContext = QStringLiteral(
    "Função não está instalada corretamente, verifique e corrija antes de tentar novamente");

const QString VoltaCommand = QStringLiteral("Volta");
const QString SairCommand = QStringLiteral("Sair");

}  // namespace

QString ReturnCommandLine(const common::UserContext& c) {
    return common::ScrambleText(c.connectString, 60, common::kScramble) +
           common::padTo(c.configFileName, 15) + c.companyCode.rightJustified(2, u'0', true) +
           common::padTo(c.userMatricula, 15) + common::padTo(c.dbKind, 15) + c.decimalSeparator +
           common::padTo(c.callingModule, 8);
}

QString LoadingCaption() {
    return ProductTitle() + QStringLiteral(" %1.%2 Rev.%3")
                                .arg(VersionMajor())
                                .arg(VersionMinor())
                                .arg(VersionRevision());
}

QString ActivationCaption(const common::UserContext& c) {
    return ProductTitle() +
           QStringLiteral(" - Versão %1.%2 Rev.%3 - ")
               .arg(VersionMajor())
               .arg(VersionMinor())
               .arg(VersionRevision()) +
           c.companyName;
}

mdiMain::mdiMain(QWidget* parent) : QMainWindow(parent), mdiArea_(new QMdiArea(this)) {
    platform::WaitCursor busy;
    setObjectName(QStringLiteral("mdiMain"));
    mdiArea_->setObjectName(QStringLiteral("mdiArea"));
    mdiArea_->setBackground(QColor(0x8A, 0xBD, 0xDF));
    setCentralWidget(mdiArea_);
    setWindowTitle(LoadingCaption());
    buildMenu();
    common::windowService().setArea(mdiArea_);
    connect(&common::windowService(), &common::WindowService::functionClosed, this,
            &mdiMain::childClosed);

    common::WatchUserActions();
    instance = this;
    common::session().showHelp = [](int functionCode) { ShowHelp(QString::number(functionCode)); };
    common::windowService().setMenuItems([](const QString& name) -> QAction* {
        return instance ? instance->menuItem(name) : nullptr;
    });
}

mdiMain::~mdiMain() {
    // The children go first, while the menu whose marks they clear is still here.
    delete mdiArea_;
    if (instance == this) {
        common::session().showHelp = nullptr;
        common::windowService().setMenuItems({});
    }
}

QAction* mdiMain::menuItem(const QString& name) const { return items_.value(name); }

QWidget* mdiMain::openWindow(const QString& formName) const {
    return common::windowService().find(formName);
}

void mdiMain::buildMenu() {
    // parents[d]: the menu that takes the items of depth d.
    QList<QMenu*> parents{nullptr, nullptr, nullptr, nullptr};
    for (const MenuEntry& entry : menuTable()) {
        QMenu* parentMenu = parents[entry.depth];
        QAction* action = nullptr;
        switch (entry.kind) {
            case MenuKind::Submenu: {
                QMenu* menu = entry.depth == 0 ? menuBar()->addMenu(entry.caption)
                                               : parentMenu->addMenu(entry.caption);
                menu->setObjectName(entry.name + QStringLiteral("Menu"));
                // Separators stay where the menu puts them, whatever is hidden.
                menu->setSeparatorsCollapsible(false);
                action = menu->menuAction();
                parents[entry.depth + 1] = menu;
                if (entry.name == QLatin1String("mnuJan")) windowMenu_ = menu;
                break;
            }
            case MenuKind::Separator:
                action = parentMenu->addSeparator();
                break;
            case MenuKind::Function:
            case MenuKind::Command:
                action = entry.depth == 0 ? menuBar()->addAction(entry.caption)
                                          : parentMenu->addAction(entry.caption);
                connect(action, &QAction::triggered, this,
                        [this, &entry] { onMenuTriggered(entry); });
                break;
        }
        action->setObjectName(entry.name);
        action->setData(entry.code);
        items_.insert(entry.name, action);
    }
    if (windowMenu_) {
        windowListStart_ = windowMenu_->addSeparator();
        connect(windowMenu_, &QMenu::aboutToShow, this, &mdiMain::onJanelaAboutToShow);
    }
    common::EscapeLeavesTheMenuBar(menuBar());
    common::AltAloneLeavesTheKeysWhereTheyAre(menuBar());
    common::F10OpensTheMenuBar(menuBar());
    // Alt+F4 that no window manager took closes the program as its X does, asking about
    // the typing it would lose.
    auto* altF4 = new QAction(this);
    altF4->setObjectName(QStringLiteral("altF4"));
    altF4->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    addAction(altF4);
    connect(altF4, &QAction::triggered, this, &mdiMain::onAltF4);
}

void mdiMain::onMenuTriggered(const MenuEntry& entry) {
    switch (entry.command) {
        case MenuCommand::Calculator:
            return onCalculadora();
        case MenuCommand::Cascade:
            return onCascata();
        case MenuCommand::Help:
            return onAjuda();
        case MenuCommand::About:
            return onSobre();
        case MenuCommand::Return:
            return onVolta();
        case MenuCommand::Quit:
            return onSair();
        case MenuCommand::None:
            return OpenFunction(entry.name);
    }
}

void mdiMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Hidden after "Volta", it writes nothing for the user who left.
    // Hidden after "Volta", it writes nothing for the user who left.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible()) Activate();
}

void mdiMain::Activate() {
    if (activating_ || closing_ || handedOver_) return;
    activating_ = true;
    // The activation follows what the user did (a box closed, a window closed, back from
    // another program): a lost connection he was told of is not told again, and nothing
    // closes for it.
    const common::FollowUp followUp;
    bool shown = false;
    try {
        platform::WaitCursor busy;
        platform::applyRegionalFormats();
        setWindowTitle(ActivationCaption(common::ctx()));
        // The standing is read before anything is written for the user.
        shown = showAuthorisedMenus();
        // Who is connected: bookkeeping whose failure tells nothing and closes nothing;
        // the next activation writes it again.
        RegisterConnection(platform::LocalIpAddress());
        connectionRemoved_ = false;
        letPendingEventsRun();
    } catch (const std::exception& e) {
        common::ShowError(e, ActivationFailureContext);
    }
    // Told once the wait cursor is gone; the activation the message box gives back
    // finds it told.
    if (shown) tellStanding();
    activating_ = false;
}

bool mdiMain::showAuthorisedMenus() {
    if (!applyFunctionPermissions()) return false;
    // The mail asks no function's right, only the user's standing.
    const bool standing = common::session().standing() == common::Standing::Held;
    items_.value(QStringLiteral("mnuEml"))->setVisible(standing);
    items_.value(QStringLiteral("mnuEml"))->setEnabled(standing);
    items_.value(QStringLiteral("mnuVolta"))
        ->setEnabled(!common::ctx().callingModule.trimmed().isEmpty());
    menusShown_ = true;
    return true;
}

void mdiMain::tellStanding() {
    // A user no longer active, or without access to the company, hears why his menus
    // are empty once, when that is found, not at every activation after.
    // A refusal that told it already (a detail window's, an action's, a write's) counts.
    const common::Standing standing = common::session().standing();
    if (standing == common::session().standingTold) return;
    common::session().standingTold = standing;
    if (standing != common::Standing::Held)
        common::TellRefusal(standing, common::OpeningRefusal(standing));
}

bool mdiMain::applyFunctionPermissions() {
    for (const MenuEntry& entry : menuTable()) {
        if (entry.code == 0) continue;
        items_.value(entry.name)->setVisible(false);
        items_.value(entry.name)->setEnabled(false);
    }
    items_.value(QStringLiteral("mnuJan"))->setVisible(true);
    items_.value(QStringLiteral("mnuJan"))->setEnabled(true);

    QHash<QString, bool> visible;
    try {
        common::session().loadPermissions();
        visible = ComputeMenuVisibility([](int code) { return common::session().may(code); });
    } catch (const std::exception& e) {
        // Nothing closes: the user, told, keeps every window and what he typed in it;
        // the functions stay hidden until an activation reads his rights again. The
        // activations that meet the same failure after it (the box's own closing
        // activates this window again) tell it no more.
        const platform::ErrorInfo failure = common::ErrorInfoOf(e);
        // (By its number and source: a driver words the same failure of a statement it
        // prepared again otherwise.)
        const QString said = QString::number(failure.number) + u' ' + failure.source;
        if (said != permissionFailureTold_) {
            permissionFailureTold_ = said;
            QGuiApplication::restoreOverrideCursor();
            common::ShowError(failure, PermissionFailureContext);
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        }
        return false;
    }
    permissionFailureTold_.clear();
    const bool standing = common::session().standing() == common::Standing::Held;
    for (const MenuEntry& entry : menuTable()) {
        if (entry.code == 0) {
            // A function without a code asks only the user's standing.
            if (entry.kind == MenuKind::Function) {
                items_.value(entry.name)->setVisible(standing);
                items_.value(entry.name)->setEnabled(standing);
            }
            continue;
        }
        const bool shown = visible.value(entry.name);
        items_.value(entry.name)->setVisible(shown);
        items_.value(entry.name)->setEnabled(shown);
    }
    tidySeparators();
    return true;
}

void mdiMain::tidySeparators() {
    // A separator shows only between two groups of items shown: none at the top or the
    // bottom of a menu, nor two in a row, once the items the user may not use are gone.
    // The window menu keeps its own (the window list's).
    for (QMenu* menu : menuBar()->findChildren<QMenu*>()) {
        if (menu == windowMenu_) continue;
        QAction* pending = nullptr;  // the separator waiting for an item after it
        bool itemBefore = false;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator()) {
                action->setVisible(false);
                if (itemBefore && !pending) pending = action;
            } else if (action->isVisible()) {
                if (pending) pending->setVisible(true);
                pending = nullptr;
                itemBefore = true;
            }
        }
    }
}

void mdiMain::OpenFunction(const QString& itemName) {
    const MenuEntry* entry = findMenuEntry(itemName);
    QAction* item = items_.value(itemName);
    if (!entry || entry->kind != MenuKind::Function || !item) return;
    const QString formName = entry->formName;

    common::WindowService::Opening opening{common::WindowService::Outcome::NotAllowed};
    try {
        opening = common::windowService().openFunction(formName, entry->code);
    } catch (const std::exception& e) {
        // The box names the window the user asked for.
        common::ShowError(common::ErrorInfoOf(e), PermissionFailureContext, formName);
        return;
    }
    switch (opening.outcome) {
        case common::WindowService::Outcome::NotAllowed:
            // Whatever asks for it (the menu hides what the user may not use), a
            // function opens only for a user who may use it.
            showMark(item, false);
            if (opening.refused == common::Standing::RightWithdrawn) {
                // The menus showed it: the right went since they were last shown.
                if (!menusShown_ || !item->isVisible()) return;
                showAuthorisedMenus();
                platform::showMessage(common::OpeningRefusal(opening.refused),
                                      platform::MsgButtons::Ok, platform::MsgIcon::Warning);
                return;
            }
            // The standing went: the menus show nothing any more, and say why once.
            if (showAuthorisedMenus()) tellStanding();
            return;
        case common::WindowService::Outcome::NotAvailable:
            showMark(item, false);
            platform::showMessage(FunctionNotAvailableMessage, platform::MsgButtons::Ok,
                                  platform::MsgIcon::Information);
            return;
        case common::WindowService::Outcome::Raised:
            showMark(item, true);
            placeChild(opening.frame);
            opening.frame->raise();
            return;
        case common::WindowService::Outcome::Created:
            showMark(item, true);
            // Every child passes here once: it is rescaled to the screen before it is
            // placed.
            common::RescaleForm(opening.frame->widget());
            placeChild(opening.frame);
            return;
    }
}

void mdiMain::placeChild(QMdiSubWindow* sub) {
    // Opened or brought back, a function's window goes to the top left corner, or
    // every window is cascaded.
    mdiArea_->setActiveSubWindow(sub);
    if (common::ctx().autoArrangeWindows == QLatin1String("S"))
        common::CascadeWindows(mdiArea_);
    else
        sub->move(0, 0);
    fitIntoArea(sub);
}

void mdiMain::fitIntoArea(QMdiSubWindow* sub) {
    // No child is larger than the free area it opens in: what does not fit scrolls
    // inside its grid. A window whose body is a grid it shows at once opens as tall
    // as the area (one whose grid waits for a query grows to it with the first
    // result), so that the rows fill a page without a resize.
    const QSize area = mdiArea_->viewport()->size();
    if (area.width() < 200 || area.height() < 200) return;
    const QSize room = common::RoomInArea(sub);
    QSize size = sub->size();
    auto* child = qobject_cast<common::ChildWindow*>(sub->widget());
    if (child && child->grdconsulta && child->grdconsulta->isVisibleTo(child))
        size.setHeight(room.height());
    size = size.boundedTo(room);
    if (size != sub->size()) sub->resize(size);
    common::WidenToCaption(sub);
    common::KeepInArea(sub);
}

void mdiMain::childClosed(const QString& formName) {
    if (const MenuEntry* entry = findMenuEntryByForm(formName))
        if (QAction* item = items_.value(entry->name)) showMark(item, false);
}

void mdiMain::onCalculadora() {
    // The main window asked for it, whatever child window was activated last.
    if (const auto failure = platform::startCalculator())
        common::ShowError(*failure, InstallationFailureContext, objectName());
}

void mdiMain::onCascata() { common::CascadeWindows(mdiArea_); }

void mdiMain::onAjuda() { ShowHelp(GeneralHelpTopic); }

void mdiMain::onSobre() {
    // Its caption reads the server's clock: a failure there is told once, naming it,
    // and it opens not.
    std::unique_ptr<frmSobre> about;
    try {
        about = std::make_unique<frmSobre>(this);
    } catch (const std::exception& e) {
        common::ShowError(common::ErrorInfoOf(e), {}, QStringLiteral("frmSobre"));
        return;
    }
    platform::runModal(*about);
}

bool mdiMain::closeChildWindows(const common::ClosingRoute* asked) {
    // Closed by the user, every window goes only once he has agreed to lose what is
    // typed in them and not yet written; "Não" leaves everything as it was.
    if (asked) {
        std::vector<common::ChildWindow*> children;
        for (QMdiSubWindow* sub : mdiArea_->subWindowList())
            children.push_back(qobject_cast<common::ChildWindow*>(sub->widget()));
        if (!common::MayLoseTyping(children, *asked)) return false;
    }
    mdiArea_->closeAllSubWindows();
    return mdiArea_->subWindowList().isEmpty();
}

void mdiMain::onVolta() {
    if (common::ctx().callingModule == LoginCallingModule) {
        // The next login may be for another company: no window may keep this one.
        const auto volta = common::ClosingRoute::byCommand(VoltaCommand);
        if (!closeChildWindows(&volta)) return;
        // The user leaves: his row goes now, whoever logs in next or whatever ends the
        // program from the login window; coming back to this window writes it again.
        UnregisterConnection();
        connectionRemoved_ = true;
        // Nothing of the session that left stays within reach: a click on this window
        // would otherwise bring its menus and rights back without a password. The next
        // login shows it again.
        if (ShowLoginWindowAgain()) hide();
        return;
    }
    // Without a menu program to take the session the user is told so and goes on
    // where he was: nothing is closed before the hand-over is known to be possible.
    if (const auto missing = platform::suiteMenuMissing()) {
        platform::showMessage(missing->description, platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
        return;
    }
    // The children go while the database they may still write to is open.
    const auto volta = common::ClosingRoute::byCommand(VoltaCommand);
    if (!closeChildWindows(&volta)) return;
    connectionRemoved_ = true;
    UnregisterConnection();
    handedOver_ = true;
    try {
        const QString line = SetParam();
        if (const auto failure = platform::startSuiteMenu({line}))
            common::ShowError(*failure, failure->number == platform::ProgramNotFound
                                            ? MenuProgramMissingContext
                                            : QString());
    } catch (const std::exception& e) {
        common::ShowError(e);
    }
    close();
}

QString mdiMain::SetParam() {
    common::session().closeDatabase();
    return ReturnCommandLine(common::ctx());
}

void mdiMain::onSair() {
    const QScopedValueRollback asked(closeAsked_, CloseAsked::Sair);
    close();
}

void mdiMain::onAltF4() {
    const QScopedValueRollback asked(closeAsked_, CloseAsked::Frame);
    close();
}

void mdiMain::closeEvent(QCloseEvent* event) {
    if (closing_) return;
    // The user closing the program ("Sair", the window's own close: its X, Alt+F4) is
    // asked about the typing it would lose, the question naming the route he took; the
    // program closing it after a failure is not. The way out tells nothing of a lost
    // connection the user was told of.
    std::optional<common::ClosingRoute> asked;
    if (closeAsked_ == CloseAsked::Sair)
        asked = common::ClosingRoute::byCommand(SairCommand);
    else if (closeAsked_ == CloseAsked::Frame || event->spontaneous())
        asked = common::ClosingRoute::mainWindow();
    const common::FollowUp followUp;
    if (!closeChildWindows(asked ? &*asked : nullptr)) {
        event->ignore();
        return;
    }
    closing_ = true;
    if (!connectionRemoved_) {
        connectionRemoved_ = true;
        UnregisterConnection();
    }
    event->accept();
    QCoreApplication::quit();
}

void mdiMain::onJanelaAboutToShow() {
    const QList<QAction*> actions = windowMenu_->actions();
    for (qsizetype i = actions.indexOf(windowListStart_) + 1; i < actions.size(); ++i)
        delete actions[i];
    const QList<QMdiSubWindow*> windows = mdiArea_->subWindowList();
    windowListStart_->setVisible(!windows.isEmpty());
    int number = 0;
    for (QMdiSubWindow* sub : windows) {
        QAction* action = windowMenu_->addAction(
            QStringLiteral("&%1 %2").arg(++number).arg(sub->widget()->windowTitle()));
        action->setCheckable(true);
        action->setChecked(sub == mdiArea_->activeSubWindow());
        connect(action, &QAction::triggered, sub, [this, sub] {
            // A minimised window chosen is shown again, as its icon's button shows it.
            if (sub->isMinimized()) sub->showNormal();
            mdiArea_->setActiveSubWindow(sub);
        });
    }
}

void ShowMainWindow() {
    if (!instance) {
        auto* window = new mdiMain;
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Maximised; where no window manager acts on that (a bare X display), the window
    // still takes the whole free area of its screen.
    if (QScreen* screen = instance->screen()) instance->setGeometry(screen->availableGeometry());
    instance->showMaximized();
    instance->raise();
    instance->activateWindow();
}

QWidget* MainWindow() { return instance; }

}  // namespace frame
