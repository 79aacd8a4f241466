// What the user typed stays until it is written or he drops it, over every window of the
// registry on the demo company's data: a value typed into a cell of a value grid is taken
// as its Enter takes it whichever way the user leaves the cell; a window left for another
// and brought back is as he left it, the keys where they were; a window closed while it
// holds typing not yet written asks first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "budget_tables/value_grid_view.h"
#include "common/kit/child_window.h"
#include "common/kit/form_builder.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/record_keys.h"
#include "common/services/text.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "support/typing.h"
#include "support/window_driver.h"
#include "ways_out.h"
#include "window_screen.h"

namespace {

// Where a record window left out of this test's cases is to be added.
constexpr const char* CasesOfThisTest =
    "the windows tests/frame/typing_kept_test.cpp opens from the registry";

using frametest::clickTitleBar;
using frametest::firstBox;
using testsupport::clickCell;
using testsupport::settle;

// The value grid of a window, or nullptr.
budget_tables::ValueGridView* valueGridOf(QWidget* window) {
    return window->findChild<budget_tables::ValueGridView*>();
}

using frametest::aDataBox;
using frametest::showARecord;

// A box's text, its trailing blanks aside.
QString fieldTextOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text().trimmed();
    if (auto* text = qobject_cast<QPlainTextEdit*>(box)) return text->toPlainText().trimmed();
    return {};
}

// What the user typed and chose in a window, its buttons on or off, the browse grid's
// rows aside (a key entered lists its records there).
QStringList typedBesidesTheBrowse(common::ChildWindow* window) {
    QStringList typed = frametest::typedIn(window);
    typed.removeIf(
        [](const QString& line) { return line.startsWith(QStringLiteral("grdconsulta")); });
    // A key shows its marks ("00.010", a date's slashes) only while the keys are elsewhere.
    for (const QWidget* key : window->namingControls()) {
        const QString named = key->objectName() + u'=';
        for (QString& line : typed)
            if (line.startsWith(named)) {
                QString text = line.mid(named.size());
                text.removeIf([](QChar c) { return !c.isLetterOrNumber(); });
                line = named + text;
            }
    }
    return typed;
}

class TypingKept : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
    }
    // The window of the form opened from its menu with its first record shown, ready to
    // be altered, and its value grid.
    void openWithRecord(const QString& form, QPointer<common::ChildWindow>& window,
                        budget_tables::ValueGridView*& grid) {
        window = openFromMenu(form);
        ASSERT_TRUE(window);
        grid = valueGridOf(window);
        ASSERT_NE(grid, nullptr);
        frametest::showRecordOrResult(window);
        ASSERT_TRUE(window->cmdAlterar->isEnabled());
    }
    // The window's entry chosen in "Janela".
    void throughJanela(const QWidget* window) {
        QAction* entry = frametest::janelaEntry(*main, window);
        ASSERT_NE(entry, nullptr) << window->objectName().toStdString();
        entry->trigger();
        settle();
    }
};

// A caption of the window the user can click: a label with a text, not the hint line.
QLabel* aCaption(QWidget* window) {
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() &&
            label->objectName() != QLatin1String("lblComentário") && label->frameShape() == 0)
            return label;
    return nullptr;
}

// The decimals a grid's value column shows: those of the widest figure it holds.
int decimalsOf(const platform::Grid* grid, int col) {
    const QString widest = grid->colFigure(col);
    const qsizetype comma = widest.indexOf(u',');
    return comma < 0 ? 0 : static_cast<int>(widest.size() - comma - 1);
}

// "12,345" as a cell of so many decimals takes it (rounded half away from zero on the
// decimal typed: the binary 12.3449999... would give 12,34), and as the cell shows it
// once stored.
QString typedTwelve(int decimals) {
    return decimals == 2 ? QStringLiteral("12,35") : QStringLiteral("12,345");
}
QString storedTwelve(int decimals) {
    return decimals == 2 ? QStringLiteral("12,35") : QStringLiteral("12,34500");
}

// Each window with a value grid: a record it does not store yet, typed key by key with
// Enter in the order of its keys (a list takes its entry's index), and how a second
// workstation changes the records it stores.
struct ValueGridWindow {
    const char* form;
    std::vector<std::pair<const char*, QString>> newKeys;
    const char* changeElsewhere;
};
const ValueGridWindow ValueGridWindows[] = {
    {"frmMovQvTOrcItem",
     {{"txtTipoOrc", "1"},
      {"txtCódigoItem", "VENT-100"},
      {"txtRevisão", "02"},
      {"txtDataOrc", "15072030"},
      {"txtQuantidade", "3"}},
     "UPDATE ORCAORCA SET AORCA_QTD_ORCADA = 333.333"},
    {"frmMovQvTOrcTaxa",
     {{"txtSubcentro", "MONTAGEM"}, {"txtDataIni", "01012030"}, {"txtDataFin", "31122030"}},
     "UPDATE ORCATAXA SET ATAXA_VALOR_01 = 1.33333"},
    {"frmMovQvTOrcPFam",
     {{"txtFamilia", "VENT"}, {"txtTabPreco", "TB002"}, {"txtMoeda", "R$"}},
     "UPDATE PercFamPV SET PERCPRECO = 33.33 WHERE PERCPRECO <> 0"},
};

const ValueGridWindow* valueGridWindow(const QWidget* window) {
    for (const ValueGridWindow& w : ValueGridWindows)
        if (window->objectName() == QLatin1String(w.form)) return &w;
    return nullptr;
}

void typeNewRecord(QWidget* window) {
    const ValueGridWindow* known = valueGridWindow(window);
    ASSERT_NE(known, nullptr) << window->objectName().toStdString() << " has no new record";
    for (const auto& [name, value] : known->newKeys) {
        if (auto* list = window->findChild<QComboBox*>(QString::fromUtf8(name))) {
            testsupport::chooseEntry(list, value.toInt());
            continue;
        }
        auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(name));
        ASSERT_NE(box, nullptr) << name;
        testsupport::typeInto(box, value);
    }
}

}  // namespace

// Every window with a value grid, a record shown: a value typed into the first value cell
// without Enter, then the user goes on by one route. "Alterar" and "Incluir" store what he
// sees typed; a click on a caption of the window leaves it being typed; another window
// chosen in "Janela" and this one chosen again find it still being typed, Enter then
// taking it. A value the check refuses stops the button with the check's own message,
// once, writes nothing and keeps what he typed, the keys in it. "Alterar" over a record a
// second workstation changed meanwhile writes nothing and leaves the value in its cell.
TEST_F(TypingKept, AValueTypedInAGridCellIsTakenAsEnterTakesIt) {
    const QString beside = QStringLiteral("frmConQvOrcFV");
    const std::unique_ptr<platform::Database> elsewhere = fresh->connect();
    enum class Outcome {
        Written,      // stored, and shown as the table holds it
        InItsCell,    // taken into its cell as Enter takes it, nothing written
        StillTyped,   // the editor still open with what was typed, the keys in it
        Refused,      // the check's message, nothing written, the typing kept
        WriteRefused  // the write's own refusal, nothing written, the value in its cell
    };
    struct Route {
        const char* name;
        QString typed;
        std::function<void(common::ChildWindow*)> go;
        Outcome outcome;
        bool newRecord = false;
        bool changedElsewhere = false;
    };
    const auto alterar = [](common::ChildWindow* w) { testsupport::click(w->cmdAlterar); };
    const auto incluir = [](common::ChildWindow* w) { testsupport::click(w->cmdIncluir); };
    const QString twelve = QStringLiteral("12,345");
    const Route routes[] = {
        {"a click on Alterar", twelve, alterar, Outcome::Written},
        // Refused before the record is included, which the next route includes.
        {"a value over the limit, then Incluir", QStringLiteral("99999999999999"), incluir,
         Outcome::Refused, true},
        {"a click on Incluir", twelve, incluir, Outcome::Written, true},
        {"a click on a caption", twelve,
         [](common::ChildWindow* w) {
             QLabel* caption = aCaption(w);
             ASSERT_NE(caption, nullptr);
             QTest::mouseClick(caption, Qt::LeftButton);
         },
         Outcome::StillTyped},
        {"another window by Janela and back", twelve,
         [&](common::ChildWindow* w) {
             QWidget* other = openFromMenu(beside);
             ASSERT_NE(other, nullptr);
             throughJanela(w);
         },
         Outcome::StillTyped},
        {"a negative value, then Alterar", QStringLiteral("-1"), alterar, Outcome::Refused},
        {"a click on Alterar, the record changed at a second workstation", twelve, alterar,
         Outcome::WriteRefused, false, true},
    };

    std::set<QString> windows;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        for (const Route& route : routes) {
            SCOPED_TRACE(form.toStdString() + ", " + route.name);
            QPointer<common::ChildWindow> window = openFromMenu(form);
            if (!window) continue;
            budget_tables::ValueGridView* grid = valueGridOf(window);
            if (!grid) {
                closeAllWindows();
                break;
            }
            windows.insert(form);
            const ValueGridWindow* known = valueGridWindow(window);
            ASSERT_NE(known, nullptr);
            if (route.newRecord) {
                ASSERT_NO_FATAL_FAILURE(typeNewRecord(window));
                ASSERT_TRUE(window->cmdIncluir->isEnabled());
            } else {
                frametest::showRecordOrResult(window);
                ASSERT_TRUE(window->cmdAlterar->isEnabled());
            }
            if (route.changedElsewhere)
                elsewhere->execute(QString::fromLatin1(known->changeElsewhere));
            const int col = grid->fixedCols();
            const QString before = grid->textMatrix(1, col);
            const QStringList stored = frametest::writtenRows(db());
            dialogs->clear();

            clickCell(grid, 1, col);
            testsupport::typeKeys(route.typed);
            ASSERT_TRUE(grid->editor()->isVisible());
            ASSERT_EQ(grid->editor()->text(), route.typed);
            route.go(window);
            settle();
            ASSERT_TRUE(window);

            const QStringList written =
                frametest::writtenBetween(stored, frametest::writtenRows(db()));
            const QStringList told = dialogs->messageTexts();
            const int decimals = decimalsOf(grid, col);
            const QString cell = grid->textMatrix(1, col);
            switch (route.outcome) {
                case Outcome::Written:
                    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
                    EXPECT_FALSE(written.isEmpty());
                    EXPECT_FALSE(grid->editor()->isVisible());
                    EXPECT_EQ(cell, storedTwelve(decimals));
                    break;
                case Outcome::InItsCell:
                    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
                    EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
                    EXPECT_FALSE(grid->editor()->isVisible());
                    EXPECT_EQ(cell, typedTwelve(decimals));
                    break;
                case Outcome::StillTyped:
                    EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
                    EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), route.typed);
                    EXPECT_EQ(QApplication::focusWidget(), grid->editor());
                    QTest::keyClick(grid->editor(), Qt::Key_Return);
                    EXPECT_EQ(grid->textMatrix(1, col), typedTwelve(decimals));
                    break;
                case Outcome::Refused:
                    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
                    for (const platform::MessageRequest& box : dialogs->messages()) {
                        EXPECT_TRUE(box.text.endsWith(QStringLiteral("Verifique e corrija")))
                            << box.text.toStdString();
                        EXPECT_EQ(box.icon, platform::MsgIcon::Warning);
                    }
                    EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), route.typed);
                    EXPECT_EQ(QApplication::focusWidget(), grid->editor());
                    EXPECT_EQ(cell, before);
                    break;
                case Outcome::WriteRefused:
                    EXPECT_EQ(told.size(), 1) << told.join(u'|').toStdString();
                    for (const QString& text : told)
                        EXPECT_FALSE(text.endsWith(QStringLiteral("Verifique e corrija")))
                            << text.toStdString();
                    EXPECT_TRUE(written.isEmpty()) << written.join(u'\n').toStdString();
                    EXPECT_FALSE(grid->editor()->isVisible());
                    EXPECT_EQ(cell, typedTwelve(decimals));
                    break;
            }
            closeAllWindows();
        }
    }
    EXPECT_EQ(windows.size(), std::size(ValueGridWindows));
}

namespace {

using frametest::ctrlTab;

// What the user finds in a window: what it shows, each button on or off, an open grid
// editor with its text, and the control with the keys.
QStringList asFound(common::ChildWindow* window) {
    QStringList found = frametest::shownIn(window) + frametest::typedIn(window);
    for (auto* grid : window->findChildren<budget_tables::ValueGridView*>())
        found << QStringLiteral("editor %1 %2")
                     .arg(grid->editor()->isVisible() ? "open" : "closed", grid->editor()->text());
    QWidget* keys = QApplication::focusWidget();
    found << QStringLiteral("keys on ") + (keys && window->isAncestorOf(keys)
                                               ? keys->objectName()
                                               : QStringLiteral("no control of it"));
    return found;
}

// What differs between two looks at a window.
QString changes(const QStringList& before, const QStringList& after) {
    QStringList out;
    for (const QString& line : before)
        if (!after.contains(line)) out << u'-' + line;
    for (const QString& line : after)
        if (!before.contains(line)) out << u'+' + line;
    return out.join(u'\n');
}

}  // namespace

// Every window of the registry with its record or result shown and a value being typed
// (into the value grid where it has one, without Enter), left for another window and
// brought back: by "Janela", by Ctrl+Tab, by a click into the other window and one on
// its own title bar, by "Janela" after the other window showed a box. Each time it is as
// the user left it: what it shows and holds typed, its buttons, the grid's editor open
// with its text, and the keys on the control that had them; no key's entry ran again.
TEST_F(TypingKept, AWindowLeftForAnotherAndBroughtBackIsAsTheUserLeftIt) {
    const QString elsewhere = QStringLiteral("frmConQvOrcFV");
    const QString elsewhereToo = QStringLiteral("frmConQvOrcCM");
    QPointer<common::ChildWindow> other;
    struct Away {
        const char* name;
        std::function<void(common::ChildWindow*)> leave, comeBack;
    };
    const Away aways[] = {
        {"Janela", [&](common::ChildWindow*) { throughJanela(other); },
         [&](common::ChildWindow* w) { throughJanela(w); }},
        {"Ctrl+Tab", [&](common::ChildWindow*) { ctrlTab(); },
         [&](common::ChildWindow*) { ctrlTab(); }},
        {"a click into the other window, then on the title bar",
         [&](common::ChildWindow*) {
             if (QLineEdit* box = firstBox(other))
                 QTest::mouseClick(box, Qt::LeftButton);
             else
                 clickTitleBar(other);
         },
         [&](common::ChildWindow* w) { clickTitleBar(w); }},
        {"a box of the other window, then Janela",
         [&](common::ChildWindow*) {
             throughJanela(other);
             // A date that is none, refused with its box.
             auto* date = other->findChild<QLineEdit*>(QStringLiteral("txtInicial"));
             ASSERT_NE(date, nullptr);
             testsupport::BoxesTakeTheActivation boxes(*dialogs, true);
             QTest::mouseClick(date, Qt::LeftButton);
             date->setText(QStringLiteral("99999999"));
             QTest::keyClick(date, Qt::Key_Return);
             settle();
             EXPECT_FALSE(dialogs->messages().empty()) << "the other window told nothing";
             dialogs->clear();
         },
         [&](common::ChildWindow* w) { throughJanela(w); }},
    };

    int windows = 0, grids = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        other = openFromMenu(form == elsewhere ? elsewhereToo : elsewhere);
        ASSERT_TRUE(other);
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window) {
            closeAllWindows();
            continue;
        }
        frametest::showRecordOrResult(window);
        settle();
        if (budget_tables::ValueGridView* grid = valueGridOf(window)) {
            clickCell(grid, 1, grid->fixedCols());
            testsupport::typeKeys(QStringLiteral("12,345"));
            ASSERT_TRUE(grid->editor()->isVisible());
            ++grids;
        } else if (auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                   box && window->isAncestorOf(box) && !box->isReadOnly() &&
                   box->inputMask().isEmpty()) {
            QTest::keyClick(box, Qt::Key_End);
            testsupport::typeKeys(QStringLiteral("7"));
        }
        dialogs->clear();
        const QStringList found = asFound(window);
        for (const Away& away : aways) {
            SCOPED_TRACE(away.name);
            ASSERT_TRUE(other && window);
            away.leave(window);
            settle();
            EXPECT_NE(main->mdiArea()->activeSubWindow(), window->parentWidget())
                << "the window was not left";
            away.comeBack(window);
            settle();
            ASSERT_TRUE(window) << "the window closed";
            EXPECT_EQ(main->mdiArea()->activeSubWindow(), window->parentWidget());
            const QStringList back = asFound(window);
            EXPECT_TRUE(back == found) << changes(found, back).toStdString();
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'|').toStdString();
            dialogs->clear();
        }
        ++windows;
        closeAllWindows();
    }
    EXPECT_GE(windows, 40);
    EXPECT_EQ(grids, static_cast<int>(std::size(ValueGridWindows)));
}

namespace {

// A click on the close button of a window's frame, the pointer brought over it first as
// the user's hand brings it.
void clickCloseButton(QWidget* window) {
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    QStyleOptionTitleBar bar;
    bar.initFrom(frame);
    bar.subControls = QStyle::SC_All;
    bar.titleBarFlags = frame->windowFlags();
    bar.titleBarState = frame->windowState();
    bar.text = frame->windowTitle();
    bar.rect = QRect(0, 0, frame->width(),
                     frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
    const QPoint close =
        frame->style()
            ->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarCloseButton, frame)
            .center();
    QMouseEvent over(QEvent::MouseMove, close, frame->mapToGlobal(close), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frame, &over);
    QTest::mouseClick(frame, Qt::LeftButton, {}, close);
}

// The ways the user closes a window himself.
struct Close {
    const char* name;
    std::function<void(common::ChildWindow*)> close;
};
const Close Closes[] = {
    {"Fim", [](common::ChildWindow* w) { testsupport::click(w->cmdFim); }},
    {"Ctrl+F4",
     [](common::ChildWindow* w) {
         QWidget* keys = QApplication::focusWidget();
         QTest::keyClick(keys && w->isAncestorOf(keys) ? keys : w, Qt::Key_F4, Qt::ControlModifier);
     }},
    {"the frame's close button", [](common::ChildWindow* w) { clickCloseButton(w); }},
};

}  // namespace

// Every window of the registry closed by the user, by its "Fim", Ctrl+F4 and the close
// button of its frame. With nothing typed it closes at once. With a letter typed into a
// box, a window that writes what is typed (a record window, the message being written)
// asks first, as "Sair" asks, naming itself alone: "Não" leaves it open as it was, "Sim"
// closes it; any other window closes at once. A value being typed into a value grid,
// without Enter, is typing not yet written too. A record window with a key alone typed
// (the record wanted, not yet shown) closes at once. After "Não" the keys are where the
// user typed, the grid's box open with what he typed.
TEST_F(TypingKept, AWindowClosedWithTypingNotYetWrittenAsksFirst) {
    enum class Typing { None, Keys, Box, GridValue };
    // False when the window has no such box; `typedInto` the box typed into.
    const auto typeInto = [](common::ChildWindow* w, Typing typing, QWidget*& typedInto) {
        typedInto = nullptr;
        if (typing == Typing::GridValue) {
            budget_tables::ValueGridView* grid = valueGridOf(w);
            clickCell(grid, 1, grid->fixedCols());
            testsupport::typeKeys(QStringLiteral("5"));
            typedInto = grid->editor();
            return true;
        }
        if (typing == Typing::None) return true;
        const bool record = qobject_cast<common::RecordWindow*>(w);
        QWidget* box = nullptr;
        if (typing == Typing::Keys) {
            // A record window's key, which names the record wanted: no typing to lose.
            for (QWidget* key : w->namingControls())
                if (auto* b = qobject_cast<QLineEdit*>(key);
                    !box && b && b->isVisible() && b->isEnabled() && b->inputMask().isEmpty())
                    box = b;
        } else if (record) {
            box = aDataBox(w);
        } else {
            for (QLineEdit* b : w->findChildren<QLineEdit*>())
                if (!box && b->isVisible() && b->isEnabled() && !b->isReadOnly() &&
                    b->inputMask().isEmpty() && !qobject_cast<QComboBox*>(b->parentWidget()))
                    box = b;
        }
        if (!box) return false;
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        testsupport::typeKeys(QStringLiteral("1"));
        typedInto = box;
        return true;
    };

    int asked = 0, grids = 0, keysAlone = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        for (const Close& close : Closes) {
            for (const Typing typing :
                 {Typing::None, Typing::Keys, Typing::Box, Typing::GridValue}) {
                SCOPED_TRACE(form.toStdString() + ", " + close.name + ", typing " +
                             std::to_string(static_cast<int>(typing)));
                QPointer<common::ChildWindow> window = openFromMenu(form);
                if (!window) break;
                if (typing == Typing::GridValue && !valueGridOf(window)) {
                    closeAllWindows();
                    break;
                }
                ASSERT_TRUE(window->cmdFim);
                QWidget* typedInto = nullptr;
                if (!typeInto(window, typing, typedInto)) {
                    closeAllWindows();
                    continue;
                }
                if (typing == Typing::Keys) ++keysAlone;
                const bool writes = typing != Typing::None && typing != Typing::Keys &&
                                    (qobject_cast<common::RecordWindow*>(window) ||
                                     form == QLatin1String("frmMovEMLEn"));
                const QStringList typed = frametest::typedIn(window);
                dialogs->clear();
                if (writes) dialogs->expectMessage(platform::MsgAnswer::No, window->caption());
                close.close(window);
                settle();
                EXPECT_TRUE(dialogs->allAnswered()) << "not asked";
                EXPECT_EQ(dialogs->messages().size(), writes ? 1u : 0u)
                    << dialogs->messageTexts().join(u'|').toStdString();
                if (!writes) {
                    EXPECT_FALSE(window) << "the window stayed open";
                    closeAllWindows();
                    continue;
                }
                if (typing == Typing::GridValue) ++grids;
                ++asked;
                for (const platform::MessageRequest& question : dialogs->messages()) {
                    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNo);
                    EXPECT_EQ(question.defaultButton, platform::MsgAnswer::No);
                    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Há digitação ainda")))
                        << question.text.toStdString();
                    EXPECT_FALSE(question.text.contains(QStringLiteral("todas as janelas")))
                        << question.text.toStdString();
                }
                // "Não": the window as the user left it, what he typed still there (a value
                // still being typed in its box), the keys where he typed.
                ASSERT_TRUE(window) << "closed though the user said no";
                EXPECT_EQ(QApplication::focusWidget(), typedInto)
                    << frametest::nameOf(QApplication::focusWidget()).toStdString();
                if (typing == Typing::GridValue) {
                    budget_tables::ValueGridView* grid = valueGridOf(window);
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), QStringLiteral("5"));
                } else {
                    const QStringList kept = frametest::typedIn(window);
                    EXPECT_TRUE(kept == typed) << changes(typed, kept).toStdString();
                }
                // "Sim": it closes.
                dialogs->clear();
                dialogs->expectMessage(platform::MsgAnswer::Yes, window->caption());
                close.close(window);
                settle();
                EXPECT_TRUE(dialogs->allAnswered()) << "not asked again";
                EXPECT_FALSE(window) << "the window stayed open";
                closeAllWindows();
            }
        }
    }
    EXPECT_GE(asked, 3 * 10);
    EXPECT_GE(keysAlone, 3 * 10);
    EXPECT_EQ(grids, 3 * static_cast<int>(std::size(ValueGridWindows)));
}

namespace {

// The window in front of the main window's area and the control the keys are on, as the
// user finds them.
std::string whereTheKeysAre(frame::mdiMain& main, common::ChildWindow* window) {
    QMdiSubWindow* front = main.mdiArea()->activeSubWindow();
    if (QApplication::activeWindow() != &main || !front || front->widget() != window)
        return "another window";
    return frametest::nameOf(QApplication::focusWidget()).toStdString();
}

}  // namespace

// Every window with a value grid, its record shown, closed by the user by each of his
// ways while a value is being typed into a cell, without Enter, the message boxes taking
// the activation as real ones do. The close takes the value first, as its Enter and every
// button of the window take it: a value the check refuses stops the close with the
// check's message alone, the typing kept with the keys in it; one it takes leaves the
// question about the typing, and "Não" leaves the window in front as it was: the box open
// over its cell with what was typed, the keys in it, the next key typed going on after
// it. Nothing is written.
TEST_F(TypingKept, AWindowClosedWhileAValueIsTypedInAGridCellTakesItFirst) {
    struct Typed {
        const char* name;
        QString value;
        bool refused;
    };
    const Typed typed[] = {
        {"a value the cell takes", QStringLiteral("12,345"), false},
        {"a negative value", QStringLiteral("-1"), true},
    };
    int windows = 0;
    for (const ValueGridWindow& known : ValueGridWindows) {
        const QString form = QString::fromLatin1(known.form);
        for (const Close& close : Closes) {
            for (const Typed& value : typed) {
                SCOPED_TRACE(form.toStdString() + ", " + close.name + ", " + value.name);
                QPointer<common::ChildWindow> window;
                budget_tables::ValueGridView* grid = nullptr;
                ASSERT_NO_FATAL_FAILURE(openWithRecord(form, window, grid));
                const int col = grid->fixedCols();
                const QString before = grid->textMatrix(1, col);
                const QStringList stored = frametest::writtenRows(db());
                clickCell(grid, 1, col);
                testsupport::typeKeys(value.value);
                ASSERT_EQ(grid->editor()->text(), value.value);
                dialogs->clear();
                dialogs->acceptAllMessages(false);
                if (value.refused)
                    dialogs->expectMessage(platform::MsgAnswer::Ok);
                else
                    dialogs->expectMessage(platform::MsgAnswer::No, window->caption());
                {
                    testsupport::BoxesTakeTheActivation boxes(*dialogs);
                    close.close(window);
                    settle();
                }
                settle();
                dialogs->acceptAllMessages();
                ASSERT_TRUE(window) << "closed";
                EXPECT_TRUE(dialogs->allAnswered()) << "nothing asked";
                const QStringList told = dialogs->messageTexts();
                ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
                EXPECT_EQ(told.front().startsWith(QStringLiteral("Há digitação")), !value.refused)
                    << told.front().toStdString();
                EXPECT_TRUE(
                    frametest::writtenBetween(stored, frametest::writtenRows(db())).isEmpty());
                if (value.refused) {
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), value.value);
                    EXPECT_EQ(grid->textMatrix(1, col), before);
                    EXPECT_EQ(whereTheKeysAre(*main, window), "txtValor1");
                } else {
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), value.value);
                    EXPECT_EQ(grid->textMatrix(1, col), before);
                    EXPECT_EQ(whereTheKeysAre(*main, window), "txtValor1");
                    EXPECT_EQ(grid->row(), 1);
                    EXPECT_EQ(grid->col(), col);
                    testsupport::typeKeys(QStringLiteral("7"));
                    EXPECT_EQ(grid->editor()->text(), value.value + u'7');
                }
                closeAllWindows();
                ++windows;
            }
        }
    }
    EXPECT_EQ(windows, 3 * 2 * static_cast<int>(std::size(ValueGridWindows)));
}

// Every window with a value grid, its record shown, what the user typed there let go or
// undone before he closes it by its "Fim": a value dropped by an arrow key, or cleared
// with the window ("Limpar"); a value typed into a cell as it was (in a form of its own)
// and taken with Enter; a letter rubbed out of a box and typed again. None is typing not
// yet written: the window closes without a question.
TEST_F(TypingKept, TypingDroppedOrTypedBackIsNoneNotYetWritten) {
    struct Undone {
        const char* name;
        std::function<void(common::ChildWindow*, budget_tables::ValueGridView*)> undo;
    };
    const auto inFirstCell = [](budget_tables::ValueGridView* grid) {
        clickCell(grid, 1, grid->fixedCols());
    };
    const Undone undone[] = {
        {"a value dropped by the Up arrow",
         [&](common::ChildWindow*, budget_tables::ValueGridView* grid) {
             inFirstCell(grid);
             testsupport::typeKeys(QStringLiteral("12,345"));
             QTest::keyClick(grid->editor(), Qt::Key_Up);
         }},
        {"a value dropped by the Right arrow after another taken back",
         [&](common::ChildWindow*, budget_tables::ValueGridView* grid) {
             const QString was = grid->textMatrix(1, grid->fixedCols());
             inFirstCell(grid);
             testsupport::typeKeys(QStringLiteral("12,345"));
             QTest::keyClick(grid->editor(), Qt::Key_Return);
             inFirstCell(grid);
             testsupport::typeKeys(was);
             QTest::keyClick(grid->editor(), Qt::Key_Return);
             inFirstCell(grid);
             testsupport::typeKeys(QStringLiteral("3"));
             QTest::keyClick(grid->editor(), Qt::Key_Right);
         }},
        {"values cleared with the window",
         [&](common::ChildWindow* w, budget_tables::ValueGridView* grid) {
             inFirstCell(grid);
             testsupport::typeKeys(QStringLiteral("12,345"));
             QTest::keyClick(grid->editor(), Qt::Key_Return);
             testsupport::typeKeys(QStringLiteral("4"));
             testsupport::click(w->cmdLimpar);
         }},
        {"a letter rubbed out of a box and typed again",
         [](common::ChildWindow* w, budget_tables::ValueGridView*) {
             // The first box with a text: its last letter rubbed out and typed again.
             for (QLineEdit* box : w->findChildren<QLineEdit*>()) {
                 if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
                     !box->inputMask().isEmpty() || qobject_cast<QComboBox*>(box->parentWidget()))
                     continue;
                 QTest::mouseClick(box, Qt::LeftButton);
                 QTest::keyClick(box, Qt::Key_End);
                 const QString was = box->text();
                 if (was.isEmpty()) continue;
                 QTest::keyClick(box, Qt::Key_Backspace);
                 ASSERT_NE(box->text(), was);
                 testsupport::typeKeys(was.right(1));
                 ASSERT_EQ(box->text(), was);
                 return;
             }
             ADD_FAILURE() << "no box holds a letter";
         }},
    };
    int windows = 0;
    for (const ValueGridWindow& known : ValueGridWindows) {
        const QString form = QString::fromLatin1(known.form);
        for (const Undone& undo : undone) {
            SCOPED_TRACE(form.toStdString() + ", " + undo.name);
            QPointer<common::ChildWindow> window;
            budget_tables::ValueGridView* grid = nullptr;
            ASSERT_NO_FATAL_FAILURE(openWithRecord(form, window, grid));
            undo.undo(window, grid);
            settle();
            dialogs->clear();
            dialogs->acceptAllMessages(false);
            testsupport::click(window->cmdFim);
            settle();
            dialogs->acceptAllMessages();
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'|').toStdString();
            EXPECT_FALSE(window) << "the window stayed open";
            closeAllWindows();
            ++windows;
        }
    }
    EXPECT_EQ(windows, 4 * static_cast<int>(std::size(ValueGridWindows)));
}

// Every window with a value grid, its record shown and a value typed into a cell and
// taken with Enter, not yet written, when the user asks for another record: by its
// "&Próximo" and "A&nterior", a double-click on a row of its browse grid. Another record
// would take the place of the one he typed over: he is asked first ("Não" the default).
// "Não" leaves the window as it was, nothing written: the value in its cell, the keys
// where the user had them before he pressed the button (on the grid) or where the
// double-click put them; a value still being typed in its box when he pressed, the box
// open again with it and the keys in it. "Sim" goes on.
TEST_F(TypingKept, AnotherRecordShownInPlaceOfOneTypedOverAsksFirst) {
    struct Route {
        const char* name;
        std::function<bool(common::ChildWindow*)> go;  // false: the window has no such way
        const char* keys;                              // where the keys are afterwards
    };
    const auto button = [](QPushButton* b) {
        if (!b || !b->isVisible()) return false;
        testsupport::click(b);
        return true;
    };
    const Route routes[] = {
        {"Próximo", [&](common::ChildWindow* w) { return button(w->cmdProximo); }, "grdCadOrca"},
        {"Anterior", [&](common::ChildWindow* w) { return button(w->cmdAnterior); }, "grdCadOrca"},
        {"a double-click on a browse row",
         [](common::ChildWindow* w) {
             frametest::doubleClickARow(w);
             return true;
         },
         "grdconsulta"},
    };
    int asked = 0;
    for (const ValueGridWindow& known : ValueGridWindows) {
        const QString form = QString::fromLatin1(known.form);
        for (const Route& route : routes) {
            for (const bool entered : {true, false}) {
                SCOPED_TRACE(form.toStdString() + ", " + route.name +
                             (entered ? ", taken with Enter" : ", still in its box"));
                QPointer<common::ChildWindow> window;
                budget_tables::ValueGridView* grid = nullptr;
                ASSERT_NO_FATAL_FAILURE(openWithRecord(form, window, grid));
                const int col = grid->fixedCols();
                const QString before = grid->textMatrix(1, col);
                clickCell(grid, 1, col);
                testsupport::typeKeys(QStringLiteral("12,345"));
                if (entered) QTest::keyClick(grid->editor(), Qt::Key_Return);
                const QString typed = entered ? typedTwelve(decimalsOf(grid, col)) : before;
                ASSERT_EQ(grid->textMatrix(1, col), typed);
                const QStringList stored = frametest::writtenRows(db());
                QStringList found = asFound(window);
                found.removeLast();  // the keys, which the route moves
                dialogs->clear();
                dialogs->acceptAllMessages(false);
                dialogs->expectMessage(platform::MsgAnswer::No, QStringLiteral("Outro registro"));
                if (!route.go(window)) {
                    dialogs->clear();
                    dialogs->acceptAllMessages();
                    closeAllWindows();
                    continue;
                }
                settle();
                ++asked;
                EXPECT_TRUE(dialogs->allAnswered()) << "not asked";
                EXPECT_EQ(dialogs->messages().size(), 1u)
                    << dialogs->messageTexts().join(u'|').toStdString();
                for (const platform::MessageRequest& question : dialogs->messages()) {
                    EXPECT_TRUE(question.text.startsWith(QStringLiteral("Há digitação ainda")))
                        << question.text.toStdString();
                    EXPECT_TRUE(question.text.contains(window->caption()));
                    EXPECT_EQ(question.defaultButton, platform::MsgAnswer::No);
                }
                ASSERT_TRUE(window);
                EXPECT_EQ(grid->textMatrix(1, col), typed);
                EXPECT_TRUE(
                    frametest::writtenBetween(stored, frametest::writtenRows(db())).isEmpty());
                if (!entered) {
                    EXPECT_TRUE(grid->editor()->isVisible());
                    EXPECT_EQ(grid->editor()->text(), QStringLiteral("12,345"));
                }
                if (route.keys) {
                    QStringList back = asFound(window);
                    back.removeLast();
                    EXPECT_TRUE(back == found) << changes(found, back).toStdString();
                    EXPECT_EQ(whereTheKeysAre(*main, window), entered ? route.keys : "txtValor1");
                }
                // "Sim": the record goes, asked once.
                dialogs->clear();
                dialogs->expectMessage(platform::MsgAnswer::Yes, QStringLiteral("Outro registro"));
                route.go(window);
                settle();
                EXPECT_TRUE(dialogs->allAnswered()) << "not asked again";
                EXPECT_EQ(dialogs->messages().size(), 1u)
                    << dialogs->messageTexts().join(u'|').toStdString();
                dialogs->acceptAllMessages();
                closeAllWindows();
            }
        }
    }
    EXPECT_GE(asked, 3 * 2 * 2);
}

namespace {

// The look-ups of a key answer with the key as it stands: the user picks the record shown
// again. Counted.
void pickWhatTheKeyHolds(int* opened) {
    const auto held = [opened](QWidget*) {
        ++*opened;
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return std::optional<QString>(box ? box->text().trimmed() : QString());
    };
    common::pickers().pickList = held;
    common::pickers().applicationList = held;
    common::pickers().itemSearch = [held](QWidget* w, const std::vector<common::ItemSearchTick>&) {
        return held(w);
    };
    common::pickers().calendar = [opened](QWidget*, const QDate& date) {
        ++*opened;
        return std::optional<QDate>(date);
    };
}

}  // namespace

// Every record window of the registry, its first record shown, a letter typed into a box
// of its data (not a key) and, where it has a value grid, a value typed into a cell and
// taken with Enter: then every route by which another record would take the place of what
// he typed ("A&nterior", "&Próximo" and a double-click on a row of the browse grid), and
// Enter, F2 and F3 on each of its keys, which name the record shown. Each route to another
// record asks first, once ("Não" the default). "Não" leaves the window as it was (what he
// typed, the record and its buttons, the keys on the control they were on), nothing
// written; "Sim" goes on, asked no more. The keys' routes ask nothing: what he typed stays
// over the record shown, its buttons on. Typing into the keys alone asks nothing. After a
// button's question the keys are back where he typed last.
TEST_F(TypingKept, EveryRouteToAnotherRecordOverTypingAsksFirst) {
    struct Route {
        std::string name;
        std::function<void(common::ChildWindow*)> go;
        QString keys;  // where the keys are after "Não"
    };
    int opened = 0, asked = 0, windows = 0, keptOver = 0;
    pickWhatTheKeyHolds(&opened);
    std::set<QString> covered, keysAlone;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        QPointer<common::ChildWindow> probe = openFromMenu(form);
        if (!probe || !qobject_cast<common::RecordWindow*>(probe.data())) {
            closeAllWindows();
            continue;
        }
        covered.insert(form);
        // The routes of this window: each key's Enter, F2 and F3, then the buttons and the
        // browse grid.
        std::vector<Route> routes;
        for (QWidget* key : probe->namingControls()) {
            const QString name = key->objectName();
            const auto reach = [name](common::ChildWindow* w) {
                QWidget* k = w->findChild<QWidget*>(name);
                if (qobject_cast<QLineEdit*>(k))
                    QTest::mouseClick(k, Qt::LeftButton);
                else
                    k->setFocus(Qt::TabFocusReason);
                return k;
            };
            for (const auto& [keyName, key] :
                 {std::pair{"Enter", Qt::Key_Return}, {"F2", Qt::Key_F2}, {"F3", Qt::Key_F3}})
                routes.push_back(
                    {name.toStdString() + " " + keyName,
                     [reach, key = key](common::ChildWindow* w) { QTest::keyClick(reach(w), key); },
                     name});
        }
        if (probe->cmdProximo)
            routes.push_back({"Próximo",
                              [](common::ChildWindow* w) { testsupport::click(w->cmdProximo); },
                              QStringLiteral("cmdPróximo")});
        if (probe->cmdAnterior)
            routes.push_back({"Anterior",
                              [](common::ChildWindow* w) { testsupport::click(w->cmdAnterior); },
                              QStringLiteral("cmdAnterior")});
        if (probe->findChild<platform::Grid*>(QStringLiteral("grdconsulta")))
            routes.push_back({"a browse row",
                              [](common::ChildWindow* w) { frametest::doubleClickARow(w); },
                              QStringLiteral("grdconsulta")});
        closeAllWindows();

        for (const Route& route : routes) {
            SCOPED_TRACE(form.toStdString() + ", " + route.name);
            QPointer<common::ChildWindow> window = openFromMenu(form);
            ASSERT_TRUE(window);
            showARecord(window);
            QWidget* box = aDataBox(window);
            budget_tables::ValueGridView* grid = valueGridOf(window);
            if (!box && !grid) {
                // A record of keys alone (a user's company): nothing typed to lose.
                EXPECT_FALSE(window->cmdAlterar) << "a record of keys alone that alters";
                keysAlone.insert(form);
                closeAllWindows();
                break;
            }
            ASSERT_TRUE(window->cmdAlterar && window->cmdAlterar->isEnabled());
            // What the record shows where the user types.
            const auto whereTyped = [box, grid] {
                QStringList texts;
                if (box) texts << frametest::nameOf(box) + u'=' + fieldTextOf(box);
                if (grid) texts << grid->textMatrix(1, grid->fixedCols());
                return texts;
            };
            const QStringList asShown = whereTyped();
            if (box) {
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
                testsupport::typeKeys(QStringLiteral("1"));
            }
            if (grid) {
                clickCell(grid, 1, grid->fixedCols());
                testsupport::typeKeys(QStringLiteral("7"));
                QTest::keyClick(grid->editor(), Qt::Key_Return);
            }
            ASSERT_TRUE(window->holdsUnwrittenTyping());
            const QStringList typed = typedBesidesTheBrowse(window);
            const QStringList stored = frametest::writtenRows(db());
            dialogs->clear();
            dialogs->acceptAllMessages(false);
            dialogs->alwaysAnswer(platform::MsgAnswer::No, QStringLiteral("Outro registro"));
            const int before = opened;
            route.go(window);
            settle();
            const bool lookUp = route.name.ends_with(" F2") || route.name.ends_with(" F3");
            if (lookUp && opened == before) {
                // The key has no such look-up: nothing happened.
                EXPECT_TRUE(dialogs->messages().empty())
                    << dialogs->messageTexts().join(u'|').toStdString();
                dialogs->clear();
                dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
                dialogs->acceptAllMessages();
                closeAllWindows();
                continue;
            }
            if (!route.keys.startsWith(QStringLiteral("cmd")) &&
                route.keys != QStringLiteral("grdconsulta")) {
                // The keys name the record shown: nothing asked, the typing kept over it.
                ++keptOver;
                EXPECT_TRUE(dialogs->messages().empty())
                    << dialogs->messageTexts().join(u'|').toStdString();
                const QStringList kept = typedBesidesTheBrowse(window);
                EXPECT_TRUE(kept == typed) << changes(typed, kept).toStdString();
                EXPECT_TRUE(
                    frametest::writtenBetween(stored, frametest::writtenRows(db())).isEmpty());
                EXPECT_TRUE(window->cmdAlterar->isEnabled());
                EXPECT_TRUE(window->holdsUnwrittenTyping());
                dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
                dialogs->acceptAllMessages();
                closeAllWindows();
                continue;
            }
            ++asked;
            ASSERT_EQ(dialogs->messages().size(), 1u)
                << "not asked once: " << dialogs->messageTexts().join(u'|').toStdString();
            EXPECT_TRUE(dialogs->messages()[0].text.contains(window->caption()));
            EXPECT_EQ(dialogs->messages()[0].defaultButton, platform::MsgAnswer::No);
            ASSERT_TRUE(window);
            const QStringList kept = typedBesidesTheBrowse(window);
            EXPECT_TRUE(kept == typed) << changes(typed, kept).toStdString();
            EXPECT_TRUE(frametest::writtenBetween(stored, frametest::writtenRows(db())).isEmpty());
            // A button pressed for the question gives them back where the user typed last.
            const QString keys = !route.keys.startsWith(QStringLiteral("cmd")) ? route.keys
                                 : grid ? frametest::nameOf(grid)
                                        : frametest::nameOf(box);
            EXPECT_EQ(whereTheKeysAre(*main, window), keys.toStdString());
            EXPECT_TRUE(window->holdsUnwrittenTyping());

            // "Sim": the route goes on, asked once; the record read again over the typing
            // where the route reads it (a key's Enter: the keys confirmed on to the last).
            dialogs->clear();
            dialogs->acceptAllMessages();
            dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("Outro registro"));
            route.go(window);
            settle();
            for (int keys = 0; keys < 8 && !window->cmdAlterar->isEnabled(); ++keys) {
                QWidget* focus = QApplication::focusWidget();
                if (!focus || !window->isAncestorOf(focus) || qobject_cast<QAbstractButton*>(focus))
                    break;
                QTest::keyClick(focus, Qt::Key_Return);
            }
            EXPECT_EQ(dialogs->messageTexts().filter(QStringLiteral("Outro registro")).size(), 1)
                << dialogs->messageTexts().join(u'|').toStdString();
            if (!route.name.starts_with("Pr") && !route.name.starts_with("An") &&
                !route.name.starts_with("a browse")) {
                const QStringList again = whereTyped();
                EXPECT_TRUE(again == asShown) << changes(asShown, again).toStdString();
            }
            EXPECT_FALSE(window->holdsUnwrittenTyping());
            dialogs->alwaysAnswer(platform::MsgAnswer::No, {});
            closeAllWindows();
        }
        ++windows;
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    EXPECT_EQ(keysAlone, std::set<QString>{QStringLiteral("frmTabQVPerEmp")});
    EXPECT_GE(windows, 8);
    EXPECT_GE(asked, 20);
    EXPECT_GE(keptOver, 40);
    EXPECT_GT(opened, 0);
    cancelEveryLookUp();
}

// The dialogs the windows open hold only what they are asked to act on (a copy's target
// keys and options, an authorisation's function, an address picked): nothing typed there
// is a record's typing, and each closes at once by its "Fim", whatever was typed into it.
TEST_F(TypingKept, TheDialogsOfTheWindowsHoldNoTypingToLose) {
    int closed = 0;
    for (const auto& d : frametest::DialogOpeners) {
        SCOPED_TRACE(std::string(d.opener) + ' ' + d.button);
        QPointer<common::ChildWindow> opener = openFromMenu(QString::fromLatin1(d.opener));
        ASSERT_TRUE(opener);
        QPointer<common::ChildWindow> dialog = frametest::openDialog(*main, opener, d.button);
        ASSERT_TRUE(dialog);
        int typed = 0;
        for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
                !box->inputMask().isEmpty() || qobject_cast<QComboBox*>(box->parentWidget()))
                continue;
            QTest::mouseClick(box, Qt::LeftButton);
            testsupport::typeKeys(QStringLiteral("1"));
            ++typed;
        }
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(dialog->cmdFim);
        dialogs->clear();
        testsupport::click(dialog->cmdFim);
        settle();
        EXPECT_TRUE(dialogs->messages().empty())
            << typed << " boxes typed into: " << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_FALSE(dialog) << "the dialog stayed open";
        if (!dialog) ++closed;
        closeAllWindows();
    }
    EXPECT_EQ(closed, static_cast<int>(std::size(frametest::DialogOpeners)));
}

// Every record window of the registry, its first record shown, each of its boxes typed
// back to what it shows in another form: a figure in its plain form ("1800" over
// "1.800,000"), a text with a blank at its end. None is typing not yet written: the
// window closes by its "Fim" without a question.
TEST_F(TypingKept, AValueTypedBackInAnotherFormIsNoTyping) {
    int figures = 0, texts = 0;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        QPointer<common::ChildWindow> window = openFromMenu(form);
        if (!window || !qobject_cast<common::RecordWindow*>(window.data())) {
            closeAllWindows();
            continue;
        }
        // A window of one row shows its row as it opens.
        if (window->grdconsulta) showARecord(window);
        const std::vector<QWidget*> keys = window->namingControls();
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->isReadOnly() ||
                !box->inputMask().isEmpty() || qobject_cast<QComboBox*>(box->parentWidget()) ||
                std::find(keys.begin(), keys.end(), box) != keys.end() ||
                (valueGridOf(window) && valueGridOf(window)->isAncestorOf(box)))
                continue;
            const QString shown = box->text();
            QString again;
            if (!common::NumberBoxFigure(box).isEmpty()) {
                const std::optional<double> figure = common::ReadTypedNumber(shown);
                if (!figure || *figure == 0.0) continue;
                // The figure as digits and a comma alone, without its thousands points
                // and trailing zeros.
                again = QString::number(*figure, 'f', 10);
                while (again.endsWith(u'0')) again.chop(1);
                if (again.endsWith(u'.')) again.chop(1);
                again.replace(u'.', u',');
                if (again == shown) continue;
                ++figures;
            } else {
                if (common::RightTrimmed(shown).isEmpty() || shown.endsWith(u' ')) continue;
                again = shown + u' ';
                ++texts;
            }
            SCOPED_TRACE(box->objectName().toStdString() + " \"" + again.toStdString() +
                         "\" over \"" + shown.toStdString() + "\"");
            QTest::mouseClick(box, Qt::LeftButton);
            if (again.startsWith(shown)) {
                QTest::keyClick(box, Qt::Key_End);
                testsupport::typeKeys(again.mid(shown.size()));
            } else {
                box->selectAll();
                testsupport::typeKeys(again);
            }
            ASSERT_EQ(box->text(), again);
            QTest::keyClick(box, Qt::Key_Tab);
            settle();
            EXPECT_FALSE(window->holdsUnwrittenTyping());
        }
        dialogs->clear();
        dialogs->acceptAllMessages(false);
        testsupport::click(window->cmdFim);
        settle();
        dialogs->acceptAllMessages();
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'|').toStdString();
        EXPECT_FALSE(window) << "the window stayed open";
        closeAllWindows();
    }
    EXPECT_GE(figures, 4);
    EXPECT_GE(texts, 4);
}
