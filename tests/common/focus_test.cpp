/*
 * Checks the helpers that mark the focused field, switch groups of standard buttons and find
 * controls by name. Each test builds its own small window, calls a helper and reads colours, texts
 * or enabled states back from the widgets. The button routines work on a set of pointers the
 * window hands over, whereas MarkFocus and findControl work from the widgets themselves.
 */
#include "common/kit/focus.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <map>
#include <vector>

#include "platform/database.h"

namespace {

// The text colour a field has while it is marked; unmarking turns it black.
const QColor DarkBlue(0, 0, 192);
const QStringList AllButtons = {"cmdIncluir",  "cmdAlterar", "cmdExcluir", "cmdConsultar",
                                "cmdImprimir", "cmdGeraArq", "cmdLimpar",  "cmdFim",
                                "cmdAnterior", "cmdPróximo"};

// A window with the standard names: hint label, a frame of fields, every standard button.
struct Form {
    // Owns the widgets below through Qt's parent links, so the raw pointers stay good for as long
    // as the Form lives and nothing is deleted by hand.
    QWidget window;
    QLabel* hint;
    QLineEdit* text;
    QLineEdit* masked;
    QComboBox* combo;
    std::map<QString, QPushButton*> buttons;

    // A shorter list of names builds a window that lacks some standard buttons, as the
    // missing-button test needs.
    explicit Form(const QStringList& buttonNames = AllButtons) {
        auto* layout = new QVBoxLayout(&window);
        auto* frame = new QGroupBox("Selecionar por", &window);
        // The fields are children of the frame, not of the window itself, so finding one by name
        // means searching below the first level.
        auto* frameLayout = new QVBoxLayout(frame);
        text = new QLineEdit(frame);
        text->setObjectName("txtCódigo");
        masked = new QLineEdit(frame);
        masked->setObjectName("txtDataInicial");
        masked->setInputMask("99/99/9999");
        combo = new QComboBox(frame);
        combo->addItems({"Custo Médio", "Custo Padrão"});
        frameLayout->addWidget(text);
        frameLayout->addWidget(masked);
        frameLayout->addWidget(combo);
        layout->addWidget(frame);
        for (const QString& name : buttonNames) {
            auto* b = new QPushButton(name, &window);
            b->setObjectName(name);
            layout->addWidget(b);
            buttons[name] = b;
        }
        hint = new QLabel(&window);
        // MarkFocus is handed the window and never this label, so the label has to be recognisable
        // by its name.
        hint->setObjectName("lblComentário");
        layout->addWidget(hint);
    }

    // Lets a test compare the whole set of buttons, including those a routine should have left
    // alone.
    std::map<QString, bool> states() const {
        std::map<QString, bool> s;
        for (const auto& [name, b] : buttons) s[name] = b->isEnabled();
        return s;
    }

    // The result is filled by position and the pointers are of one type, so two swapped entries
    // would still compile and would switch the wrong button. Keep the order of the members of
    // WindowButtons.
    common::WindowButtons windowButtons() const {
        auto button = [this](const char* name) {
            const auto b = buttons.find(QString::fromUtf8(name));
            // A button the window lacks becomes a null pointer; find is used because operator[]
            // would add an entry and cannot be called on a const map.
            return b == buttons.end() ? nullptr : b->second;
        };
        return {button("cmdConsultar"), button("cmdImprimir"), button("cmdGeraArq"),
                button("cmdIncluir"),   button("cmdAlterar"),  button("cmdExcluir"),
                button("cmdLimpar"),    button("cmdFim"),      button("cmdAnterior"),
                button("cmdPróximo")};
    }
};

}  // namespace

TEST(MarkFocus, ColourHintAndWholeTextSelected) {
    Form f;
    f.text->setText("ABC");
    common::MarkFocus(&f.window, f.text, "Escolha o código que deseja consultar.");
    EXPECT_EQ(f.text->palette().color(QPalette::Text), DarkBlue);
    EXPECT_EQ(f.hint->text(), "Escolha o código que deseja consultar.");
    EXPECT_EQ(f.text->selectedText(), "ABC");

    common::UnmarkFocus(f.text);
    EXPECT_EQ(f.text->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(f.hint->text(), "Escolha o código que deseja consultar.");  // the hint stays

    common::MarkFocus(&f.window, f.combo, "");  // an empty hint clears the label
    EXPECT_EQ(f.combo->palette().color(QPalette::Text), DarkBlue);
    EXPECT_EQ(f.hint->text(), "");
}

// The "tabIndex" property decides: when it is unset or 0 the blanks stay, and at 3 "ABC  " becomes
// "ABC". The selection then covers the text as it stands after trimming.
TEST(MarkFocus, TrailingBlanksGoOnlyFromFieldsAfterTheFirst) {
    struct Case {
        QVariant tabIndex;  // invalid: the window set none
        QString expected;
    };
    const std::vector<Case> cases = {
        {QVariant(), "ABC  "},
        {0, "ABC  "},
        {3, "ABC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tabIndex.toString().toStdString());
        Form f;
        // Setting an invalid QVariant leaves a dynamic property absent, so the first case really
        // is a window that set none.
        f.text->setProperty("tabIndex", c.tabIndex);
        f.text->setText("ABC  ");
        common::MarkFocus(&f.window, f.text, "hint");
        EXPECT_EQ(f.text->text(), c.expected);
        EXPECT_EQ(f.text->selectedText(), c.expected);
    }
}

TEST(MarkFocus, MaskedBoxIsSelectedWhole) {
    Form f;
    f.masked->setProperty("tabIndex", 4);
    // Only digits are given; the mask supplies the slashes, and the selection must include them.
    // The assertion below confirms this before focus is marked.
    f.masked->setText("01022023");
    ASSERT_EQ(f.masked->text(), "01/02/2023");
    common::MarkFocus(&f.window, f.masked, "Data inicial");
    EXPECT_EQ(f.masked->selectedText(), "01/02/2023");
    EXPECT_EQ(f.masked->palette().color(QPalette::Text), DarkBlue);
}

TEST(MarkFocus, WithoutAWindowUsesTheFieldsOwnWindow) {
    Form f;
    // A second window with the same control names shows that the hint goes to the field's own
    // window and not to another one.
    Form other;
    common::MarkFocus(f.text, "dica");
    EXPECT_EQ(f.hint->text(), "dica");
    EXPECT_EQ(other.hint->text(), "");
}

// Starts the ten buttons in one state, runs one routine and expects its group flipped and the rest
// unchanged. EnableNavButtons with "N", for example, starts from ten disabled buttons and must
// leave cmdLimpar and cmdFim enabled and eight disabled.
TEST(ButtonGroups, EachRoutineSwitchesItsGroupOnly) {
    using Routine = std::function<void(const common::WindowButtons&)>;
    struct Case {
        const char* name;
        bool startEnabled;
        Routine routine;
        QStringList switched;
    };
    // For the navigation routines "S" adds cmdAnterior and cmdPróximo to the group.
    // EnableQueryButtons switches the same three buttons with either letter.
    const std::vector<Case> cases = {
        {"DisableEditButtons",
         true,
         [](const common::WindowButtons& w) { common::DisableEditButtons(w); },
         {"cmdIncluir", "cmdAlterar", "cmdExcluir"}},
        {"EnableQueryButtons",
         false,
         [](const common::WindowButtons& w) { common::EnableQueryButtons(w, "N"); },
         {"cmdConsultar", "cmdImprimir", "cmdGeraArq"}},
        {"EnableQueryButtons S",
         false,
         [](const common::WindowButtons& w) { common::EnableQueryButtons(w, "S"); },
         {"cmdConsultar", "cmdImprimir", "cmdGeraArq"}},
        {"DisableQueryButtons",
         true,
         [](const common::WindowButtons& w) { common::DisableQueryButtons(w, "N"); },
         {"cmdConsultar", "cmdImprimir", "cmdGeraArq"}},
        {"EnableNavButtons N",
         false,
         [](const common::WindowButtons& w) { common::EnableNavButtons(w, "N"); },
         {"cmdLimpar", "cmdFim"}},
        {"EnableNavButtons S",
         false,
         [](const common::WindowButtons& w) { common::EnableNavButtons(w, "S"); },
         {"cmdLimpar", "cmdFim", "cmdAnterior", "cmdPróximo"}},
        {"DisableNavButtons N",
         true,
         [](const common::WindowButtons& w) { common::DisableNavButtons(w, "N"); },
         {"cmdLimpar", "cmdFim"}},
        {"DisableNavButtons S",
         true,
         [](const common::WindowButtons& w) { common::DisableNavButtons(w, "S"); },
         {"cmdLimpar", "cmdFim", "cmdAnterior", "cmdPróximo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        for (auto& [name, b] : f.buttons) b->setEnabled(c.startEnabled);
        c.routine(f.windowButtons());
        for (const auto& [name, enabled] : f.states())
            EXPECT_EQ(enabled, c.switched.contains(name) ? !c.startEnabled : c.startEnabled)
                << name.toStdString();
    }
}

TEST(ButtonGroups, AMissingButtonIsAControlNotFoundFailure) {
    Form f({"cmdLimpar", "cmdFim"});  // no record navigation
    // With "N" the absent record buttons are not needed, so this call must succeed.
    common::EnableNavButtons(f.windowButtons(), "N");
    try {
        common::DisableNavButtons(f.windowButtons(), "S");
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no failure";
    } catch (const platform::Failure& e) {
        EXPECT_EQ(e.number(), common::ControlNotFound);
        // The routine got only a null pointer for the button, yet the failure must still name it.
        EXPECT_TRUE(e.error().description.contains("cmdAnterior"));
    }
    EXPECT_THROW(common::DisableEditButtons(f.windowButtons()), platform::Failure);
}

TEST(FindControl, LooksInsideFramesButNotInsideOtherWindows) {
    Form f;
    // The dialog is a child of the window in Qt's object tree but a window of its own, so a plain
    // search through children would wrongly reach its button. Declared after the form, it is
    // destroyed first and the parent does not delete it again.
    QWidget dialog(&f.window, Qt::Dialog);
    auto* inner = new QPushButton(&dialog);
    inner->setObjectName("cmdSalvar");
    EXPECT_EQ(common::findControl(&f.window, "txtCódigo"), f.text);
    EXPECT_EQ(common::findControl(&f.window, "cmdSalvar"), nullptr);
    EXPECT_EQ(common::findControl(&dialog, "cmdSalvar"), inner);
}
