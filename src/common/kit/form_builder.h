#pragma once

#include <QString>
#include <Qt>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace platform {
class Grid;
}

namespace common {

class ChildWindow;

// The bordered hint line at the foot of a window (lblComentário): two lines high
// whatever it shows, so that the controls above it never move; a hint wraps to the
// second line, and one longer than both is cut with an ellipsis and read whole in its
// tooltip. It asks for no width of its own.
QLabel* NewHintLine(QWidget* parent);

// The caption label FormBuilder put above a control, renamed to the documents' name;
// nullptr when the control has none.
QLabel* CaptionLabel(QWidget* form, QWidget* control, const QString& name);
// A bordered label that shows a description or a total beside the fields.
QLabel* BoxLabel(QWidget* form, const QString& name, Qt::Alignment alignment = Qt::AlignLeft);
// A bordered, right-aligned label that shows a figure (a total, a count): never
// narrower than the widest figure the program holds (WidestFigureText), so that no
// figure loses its leading digits, the whole figure in its tooltip, and a text wider
// still drawn in a smaller font rather than cut.
QLabel* FigureBox(QWidget* form, const QString& name);
// The widest figure a box shows: 19 integer digits (the budget columns' whole
// precision, which a total may reach), 5 decimals and a sign.
QString WidestFigureText();
// The widest figure a stored NUMERIC(precision, scale) column holds, as the program
// shows it (thousands points, decimal comma, a sign): (15, 3) gives
// "-999.999.999.999,999", (10, 0) "-9.999.999.999".
QString WidestFigureText(int precision, int scale);
// Makes a text box a number box for figures no wider than `widest` (a stored
// column's WidestFigureText; with its sign where the box can show a negative one):
// right-aligned, taking that many characters, never narrower than it shows whole in
// whatever font the window is given, and, cut all the same, the whole figure in its
// tooltip. The program's own filling never loses the start of a figure to the
// box's length.
void NumberBox(QLineEdit* box, const QString& widest);
// The widest figure a number box or a grid's editor was made for; "" for a box that
// is none.
QString NumberBoxFigure(const QLineEdit* box);

// Declares a window's controls and their layout in a few lines, top down: rows of
// labelled fields (each caption above its field), the button bar of the standard
// buttons, the result grid and the hint line. Controls take the object names the
// documents give them ("txtItem", "lblComentário"); the window keeps the typed
// pointers the builder returns. A dialog that is no ChildWindow (a pick list) uses
// the same builder for its fields, grid and buttons of its own.
//
//     FormBuilder form(this);
//     txtItem = form.text(u"txtItem", u"Item", 16);
//     form.buttons(InquiryButtons);
//     form.resultGrid();
//     form.hint();
class FormBuilder {
  public:
    explicit FormBuilder(QWidget* form);

    // The fields that follow go on a new row.
    void row();
    // A labelled text box of `width` characters (0: no limit). Nobody typing in it, it
    // shows a long text from its start.
    QLineEdit* text(const QString& name, const QString& caption, int width = 0);
    // A labelled NumberBox for figures no wider than `widest`.
    QLineEdit* number(const QString& name, const QString& caption, const QString& widest);
    // A labelled list box. A letter typed into it, closed or open, reaches the next entry
    // that starts with it, accented or not ("u" reaches "Último Custo").
    QComboBox* combo(const QString& name, const QString& caption);
    QCheckBox* check(const QString& name, const QString& caption, bool checked = false);
    QRadioButton* option(const QString& name, const QString& caption, bool checked = false);
    // A label of the window's own (a description shown beside a code); a bordered one
    // stretches over the room left in its row.
    QLabel* label(const QString& name, const QString& text = {}, bool bordered = false);
    // A label on a line of its own across the form (a title, a note); the fields that
    // follow start below it.
    QLabel* note(const QString& name, const QString& text);
    // A FigureBox in the row, stretching over the room left in it.
    QLabel* figure(const QString& name);
    // A button of the form's own (not one of the standard buttons).
    QPushButton* button(const QString& name, const QString& caption);
    // Any other control, under its caption.
    void place(QWidget* control, const QString& caption = {});
    // The control placed last takes `columns` columns of its row, so that a wide one
    // does not widen the column it shares with the rows above.
    void span(QWidget* control, int columns);
    // A control taking the room left below what is declared so far (a calendar's
    // month, a long text); rows declared afterwards go below it.
    void body(QWidget* control);

    // The standard buttons (ChildWindow::StandardButton flags) in a row; a ChildWindow
    // only.
    void buttons(unsigned standard);
    // grdconsulta, taking the room left (the window's own on a ChildWindow).
    platform::Grid* resultGrid();
    // lblComentário at the foot (the window's own on a ChildWindow).
    QLabel* hint();

  private:
    template <class W>
    W* named(const QString& name);

    QWidget* form_;
    ChildWindow* window_;  // nullptr on a form that is no ChildWindow
    QBoxLayout* layout_;
    QGridLayout* fields_ = nullptr;  // the rows declared since the last body
    int row_ = -1;
    int column_ = 0;
};

}  // namespace common
