#pragma once

#include <QPlainTextEdit>
#include <optional>

namespace common {

// A text box of several lines that holds at most `maxLength` characters, as a
// one-line box does: typing or pasting that would pass the limit is refused whole and
// the text stays as it was; so is one that brings a control character other than a
// line break (RefusedEntry). A refused paste says why, with the one-line boxes'
// messages; a refused key says nothing. A line break counts as one character. Tab moves the focus
// on; Enter breaks the line at the caret.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit LimitedTextEdit(int maxLength, QWidget* parent = nullptr);
    int maxLength() const { return maxLength_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

  private:
    // Why the text with `inserted` typed over the selection would be refused, or
    // nothing when it may take it.
    std::optional<QString> refusal(const QString& inserted) const;

    int maxLength_;
};

}  // namespace common
