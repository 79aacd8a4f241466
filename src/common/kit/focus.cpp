#include "common/kit/focus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QShortcut>
#include <QStyleFactory>
#include <QTextEdit>
#include <initializer_list>
#include <utility>

#include "common/kit/field_text.h"
#include "platform/database_errors.h"

namespace common {

namespace {

const QColor FocusColor(0, 0, 192);  // &HC00000
const QString HintLabel = QStringLiteral("lblComentário");

void setTextColor(QWidget* control, const QColor& color) {
    QPalette p = control->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Text, color);
        p.setColor(group, QPalette::WindowText, color);
        p.setColor(group, QPalette::ButtonText, color);
    }
    control->setPalette(p);
}

QString withoutTrailingBlanks(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ') --n;
    return text.left(n);
}

// The window a control belongs to: its nearest container that holds the hint label.
QWidget* formOf(QWidget* control) {
    for (QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
        if (findControl(w, HintLabel)) return w;
        if (w->isWindow()) return w;
    }
    return control->window();
}

// The window a control stands in: its frame in the main window's area, or its own
// top-level window (a dialog, the main window).
const QWidget* frameOf(const QWidget* control) {
    for (const QWidget* w = control; w; w = w->parentWidget()) {
        if (qobject_cast<const QMdiSubWindow*>(w)) return w;
        if (w->isWindow()) return w;
    }
    return nullptr;
}

struct NamedButton {
    QPushButton* button;
    const char* name;  // for the failure of a window without it
};

void setButtons(std::initializer_list<NamedButton> group, bool enabled) {
    for (const NamedButton& b : group) {
        if (!b.button)
            throw platform::Failure(
                {ControlNotFound,
                 QStringLiteral("Controle não encontrado: %1").arg(QString::fromUtf8(b.name)),
                 {},
                 {}});
        b.button->setEnabled(enabled);
    }
}

void setEditButtons(const WindowButtons& b, bool enabled) {
    setButtons(
        {{b.cmdIncluir, "cmdIncluir"}, {b.cmdAlterar, "cmdAlterar"}, {b.cmdExcluir, "cmdExcluir"}},
        enabled);
}

void setQueryButtons(const WindowButtons& b, bool enabled) {
    setButtons({{b.cmdConsultar, "cmdConsultar"},
                {b.cmdImprimir, "cmdImprimir"},
                {b.cmdGeraArq, "cmdGeraArq"}},
               enabled);
}

void setNavButtons(const WindowButtons& b, const QString& flag, bool enabled) {
    setButtons({{b.cmdLimpar, "cmdLimpar"}, {b.cmdFim, "cmdFim"}}, enabled);
    if (flag == QLatin1String("S"))
        setButtons({{b.cmdAnterior, "cmdAnterior"}, {b.cmdProximo, "cmdPróximo"}}, enabled);
}

// An Alt letter (Shift aside), not a modifier alone.
bool altLetter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const int k = key->key();
    return (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)) ==
               Qt::AltModifier &&
           k != Qt::Key_Alt && k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Meta &&
           k != Qt::Key_AltGr && k != 0 && k != Qt::Key_unknown;
}

// Whether the control takes the Alt letter itself (a letter of its window's buttons): asked
// as Qt asks the control with the keys before any shortcut, which changes nothing.
bool takesLetter(QWidget* control, const QKeyEvent* key) {
    QKeyEvent asked(QEvent::ShortcutOverride, key->key(), key->modifiers(), key->text());
    asked.setAccepted(false);
    QCoreApplication::sendEvent(control, &asked);
    return asked.isAccepted();
}

// Watches the menus of a menu bar for the Escape that closes them, and the bar itself
// while it holds the keys at a command's title. An Alt letter pressed while the bar or
// one of its menus has the keys goes back to the control they came from when its window
// takes that letter (a letter its buttons share with a title): the turn goes on there,
// and neither the bar's own letter nor a menu's item runs or opens anything.
class MenuEscape : public QObject {
  public:
    explicit MenuEscape(QMenuBar* bar) : QObject(bar), bar_(bar) { setObjectName(WatcherName); }
    void watch(QMenu* menu) {
        menu->installEventFilter(this);
        for (QAction* item : menu->actions())
            if (QMenu* sub = item->menu()) watch(sub);
    }

    static MenuEscape* of(QMenuBar* bar) {
        return static_cast<MenuEscape*>(
            bar->findChild<QObject*>(WatcherName, Qt::FindDirectChildrenOnly));
    }
    // The bar takes the keys from the control that has them, to give them back to it.
    void takeKeys() {
        // With no control focused, the window in front answers for its letters.
        keysFrom_ = QApplication::focusWidget();
        if (QWidget* form = activeForm(); !keysFrom_ && form != bar_->window()) keysFrom_ = form;
        bar_->setFocus(Qt::MenuBarFocusReason);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (altLetter(event) && letterOfTheWindow(event)) return true;
        if (watched == bar_) return onBar(event);
        if (event->type() != QEvent::KeyPress ||
            !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return false;
        // The menu closes its own way first (a submenu goes back to the menu above
        // it); only then is it known whether the bar took the keyboard.
        watched->event(event);
        if (QApplication::activePopupWidget()) return true;
        if (bar_->window()->focusWidget() == bar_) giveBack();
        return true;
    }

  private:
    // The control the keys came from: the one the bar took them from (a command's title
    // lit), or the one that keeps them under the bar's menus.
    QWidget* keysOwner() const {
        if (keysFrom_) return keysFrom_;
        // A menu open takes the application's focus, not its window's.
        QWidget* focus = bar_->window()->focusWidget();
        return focus != bar_ ? focus : nullptr;
    }

    // An Alt letter the keys' own window takes: its menus closed and the keys given
    // back, the letter is pressed there (true). Asked first (ShortcutOverride), it is
    // kept from the bar's and the menus' shortcuts.
    bool letterOfTheWindow(QEvent* event) {
        const QPointer<QWidget> owner = keysOwner();
        if (!owner || owner->window() != bar_->window() || !owner->isVisible()) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!takesLetter(owner, key)) return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // Every menu of the bar closed and no title lit: the keys are back where they
        // came from, as after Escape.
        for (int open = 0; open < 8 && QApplication::activePopupWidget(); ++open)
            QApplication::activePopupWidget()->close();
        keysFrom_ = nullptr;
        bar_->setActiveAction(nullptr);
        if (!owner) return true;
        if (owner->isEnabled() && QApplication::focusWidget() != owner)
            owner->setFocus(Qt::MenuBarFocusReason);
        QKeyEvent press(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(owner, &press);
        return true;
    }

    bool onBar(QEvent* event) {
        if (givingBack_) return false;
        if (event->type() == QEvent::FocusOut) {
            // Left for a control (not for the menu a title opens): no title stays lit.
            if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                !QApplication::activePopupWidget())
                bar_->setActiveAction(nullptr);
            return false;
        }
        if (event->type() != QEvent::KeyPress || bar_->window()->focusWidget() != bar_)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            giveBack();
            return true;
        }
        QAction* title = bar_->activeAction();
        if (!title || key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const int k = key->key();
        const bool opens = k == Qt::Key_Down || k == Qt::Key_Up;
        const bool runs = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
        if (!opens && !runs) return false;
        if (title->menu()) {
            bar_->setActiveAction(nullptr);
            bar_->setActiveAction(title);
        } else if (runs) {
            // The keys go back first: what the command opens finds them where they were.
            giveBack();
            title->trigger();
        }
        return true;
    }

    void giveBack() {
        // Back to the control the bar took them from (a command's title lit), as it was.
        if (const QPointer<QWidget> from = std::exchange(keysFrom_, nullptr);
            from && from != bar_ && from->isVisible() && from->isEnabled()) {
            bar_->setActiveAction(nullptr);
            from->setFocus(Qt::MenuBarFocusReason);
            return;
        }
        givingBack_ = true;
        // The bar's own Escape hands the keyboard back to the control it took it from.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &escape);
        givingBack_ = false;
        if (bar_->window()->focusWidget() != bar_) return;
        // It took it from no control (a menu opened with a click while the focus was
        // nowhere, or the bar not active): the active window's last control has it.
        QWidget* form = activeForm();
        QWidget* back = form && form != bar_->window() ? form->focusWidget() : nullptr;
        if (back && back != bar_)
            back->setFocus(Qt::MenuBarFocusReason);
        else
            bar_->clearFocus();
    }

    static inline const QString WatcherName = QStringLiteral("menuEscape");
    QMenuBar* bar_;
    QPointer<QWidget> keysFrom_;
    bool givingBack_ = false;
};

// The program's style, but Alt alone does not put a menu bar in charge of the keys.
class NoAltAloneStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

QWidget* activeForm() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    QWidget* top = QApplication::activeWindow();
    if (!top) return nullptr;
    if (auto* area = top->findChild<QMdiArea*>()) {
        if (QMdiSubWindow* sub = area->activeSubWindow())
            return sub->widget() ? sub->widget() : sub;
    }
    return top;
}

QWidget* findControl(QWidget* window, const QString& name) {
    if (!window) return nullptr;
    QObjectList queue = window->children();
    while (!queue.isEmpty()) {
        auto* w = qobject_cast<QWidget*>(queue.takeFirst());
        if (!w || w->isWindow()) continue;
        if (w->objectName() == name) return w;
        queue += w->children();
    }
    return nullptr;
}

QWidget* requireControl(QWidget* window, const QString& name) {
    if (QWidget* w = findControl(window, name)) return w;
    throw platform::Failure({ControlNotFound,
                             QStringLiteral("Controle não encontrado: %1").arg(name),
                             window ? window->objectName() : QString(),
                             {}});
}

bool FocusGoesToAnotherWindow(const QWidget* control, const QFocusEvent& event) {
    switch (event.reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MenuBarFocusReason:
            return true;
        default:
            break;
    }
    const QWidget* frame = frameOf(control);
    // The focus already has its new owner as the old one hears it lost.
    if (const QWidget* to = QApplication::focusWidget(); to && to != control)
        return frameOf(to) != frame;
    // Taken from no one: the window's frame made inactive in the area (another window
    // chosen in "Janela", Ctrl+Tab) clears its focus.
    const auto* sub = qobject_cast<const QMdiSubWindow*>(frame);
    return sub && !(sub->windowState() & Qt::WindowActive);
}

void RoomForTheNextKey(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (!edit || edit->isReadOnly() || edit->hasSelectedText()) return;
    // A masked box takes no key past its last position (a date typed to its last digit, the
    // caret after it): selected whole, as Tab selects it; empty, it takes the digits from its
    // first position.
    if (!edit->inputMask().isEmpty()) {
        if (maskedBoxBlank(edit))
            edit->setCursorPosition(0);
        else if (edit->cursorPosition() >= edit->displayText().size())
            edit->setSelection(0, edit->maxLength());
        return;
    }
    if (edit->text().size() < edit->maxLength()) return;
    if (control->property("tabIndex").toInt() > 0) {
        const QString trimmed = withoutTrailingBlanks(edit->text());
        if (trimmed != edit->text()) edit->setText(trimmed);
    }
    edit->selectAll();
}

void SelectRefused(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->isEditable())
        edit = combo->lineEdit();
    if (!edit) return;
    if (!edit->inputMask().isEmpty())
        edit->setSelection(0, edit->maxLength());
    else
        edit->selectAll();
}

void MarkFocus(QWidget* window, QWidget* control, const QString& hint, FocusArrival arrival) {
    if (!control) return;
    setTextColor(control, FocusColor);
    ShowHint(window, hint);
    if (arrival == FocusArrival::Returned) return RoomForTheNextKey(control);

    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        if (!edit->inputMask().isEmpty()) {
            edit->setSelection(0, edit->maxLength());
            return;
        }
        // Trimmed before selecting, so the field ends with its whole text selected.
        if (control->property("tabIndex").toInt() > 0) {
            const QString trimmed = withoutTrailingBlanks(edit->text());
            if (trimmed != edit->text()) edit->setText(trimmed);
        }
        edit->selectAll();
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        // A text of several lines keeps its blanks: the blank typed last separates the
        // word the user goes on with once the caret is back at its end.
        plain->selectAll();
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->selectAll();
    }
}

void MarkFocus(QWidget* control, const QString& hint) {
    if (!control) return;
    QWidget* window = activeForm();
    if (!window || !window->isAncestorOf(control)) window = formOf(control);
    MarkFocus(window, control, hint);
}

void UnmarkFocus(QWidget* control) {
    if (control) setTextColor(control, Qt::black);
}

void ShowHint(QWidget* window, const QString& hint) {
    if (auto* label = qobject_cast<QLabel*>(findControl(window, HintLabel))) label->setText(hint);
}

void EscapeLeavesTheMenuBar(QMenuBar* bar) {
    auto* watcher = new MenuEscape(bar);
    bar->installEventFilter(watcher);
    for (QAction* action : bar->actions())
        if (QMenu* menu = action->menu()) watcher->watch(menu);
}

void OpenTheBarAt(QMenuBar* bar, QAction* title) {
    if (!bar || !title) return;
    // A menu takes the keys as it opens; a command's title waits on the bar for them.
    QMenu* menu = title->menu();
    if (!menu) {
        if (MenuEscape* watcher = MenuEscape::of(bar))
            watcher->takeKeys();
        else
            bar->setFocus(Qt::MenuBarFocusReason);
    }
    bar->setActiveAction(title);
    // The menu opens at its first item, as the bar's own letter opens it: the same keys
    // then reach the same item whichever way it opened.
    if (menu && menu->isVisible() && !menu->activeAction()) {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(menu, &down);
    }
}

void F10OpensTheMenuBar(QMenuBar* bar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    QObject::connect(f10, &QShortcut::activated, bar, [bar] {
        for (QAction* title : bar->actions())
            if (title->isVisible() && title->isEnabled() && !title->isSeparator())
                return OpenTheBarAt(bar, title);
    });
}

QAction* TitleOfLetter(const QMenuBar* bar, const QKeySequence& letter) {
    if (!bar || !bar->isVisible()) return nullptr;
    for (QAction* title : bar->actions())
        if (title->isVisible() && title->isEnabled() &&
            QKeySequence::mnemonic(title->text()) == letter)
            return title;
    return nullptr;
}

void AltAloneLeavesTheKeysWhereTheyAre(QMenuBar* bar) {
    // One for every bar, living as long as the program: a widget does not own its style,
    // and it still refers to it while it is destroyed.
    static QStyle* const style = [] {
        auto* made = new NoAltAloneStyle(QStyleFactory::create(QApplication::style()->name()));
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    bar->setStyle(style);
}

void ColourLabel(QLabel* label, const QColor& colour, bool bold) {
    if (!label) return;
    setTextColor(label, colour);
    if (bold) {
        // Only the weight is the label's own: the size follows the window's font.
        QFont weight;
        weight.setBold(true);
        weight.setResolveMask(QFont::WeightResolved);
        label->setFont(weight);
    }
}

void FillSwatch(QFrame* swatch, const QColor& fill, const QColor& border) {
    if (!swatch) return;
    QPalette p = swatch->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, fill);
        p.setColor(group, QPalette::WindowText, border);
    }
    swatch->setPalette(p);
    swatch->setAutoFillBackground(true);
    swatch->setFrameShape(QFrame::Box);
    swatch->setLineWidth(1);
}

void DisableEditButtons(const WindowButtons& buttons) { setEditButtons(buttons, false); }

void EnableQueryButtons(const WindowButtons& buttons, const QString&) {
    setQueryButtons(buttons, true);
}

void DisableQueryButtons(const WindowButtons& buttons, const QString&) {
    setQueryButtons(buttons, false);
}

void EnableNavButtons(const WindowButtons& buttons, const QString& flag) {
    setNavButtons(buttons, flag, true);
}

void DisableNavButtons(const WindowButtons& buttons, const QString& flag) {
    setNavButtons(buttons, flag, false);
}

}  // namespace common
