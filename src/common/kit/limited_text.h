#pragma once

#include <QPlainTextEdit>
#include <optional>

namespace common {

// A text box of several lines that holds at most `maxLength` characters, as a
// one-line box does: an entry that would pass the limit is refused whole and the text
// stays as it was; so is one that brings a control or format character other than a
// line break (RefusedEntry). Every way text comes in passes the one test (admits): a
// key, an input method's commit, and what Qt hands over as data (a paste by key or
// menu, a drop, the middle button's selection). A refused entry says why, with the
// one-line boxes' messages; only a key past the limit is refused without a word, as a
// one-line box refuses it. A line break counts as one character. Tab moves the focus
// on; Enter breaks the line at the caret. A text the program puts in the box
// (setPlainText) passes the same rule: a refused one is taken back, the box set again
// to the text it held, and the refusal told.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int maxLength() const { return maxLength_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // Whether the text with `inserted` over the selection may be taken; when not, the
    // user is told why (but for a key past the limit, `typed`), the text unchanged.
    bool admits(const QString& inserted, bool typed = false);
    // Every change of the text: one the user made has passed admits; a text the program
    // put there that the rule refuses is taken back.
    void changed();

    int maxLength_;
    QString accepted_;  // the last text the rule let in
    bool restoring_ = false;
};

}  // namespace common
