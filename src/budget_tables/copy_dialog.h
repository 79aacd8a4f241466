#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "common/child_window.h"

class QLineEdit;

namespace common {
class FormBuilder;
}

namespace budget_tables {

// What a copy ends with: the message the dialog shows and its icon.
struct CopyReport {
    QString message;
    platform::MsgIcon icon = platform::MsgIcon::Warning;
};

// The copy dialogs of the budget tables' windows: the source shown in read-only
// fields, the target fields, and "&Incluir" (copy), "&Limpar" and "&Fim". The
// window that opened a dialog stays disabled until it closes.
class CopyDialog : public common::ChildWindow {
    Q_OBJECT
  protected:
    // `minimumWidth`: wide enough for the longest hint on one line, so the buttons
    // stay where they are while the hints change.
    CopyDialog(const QString& formName, const QString& caption, int minimumWidth, QWidget* parent);

    // A source field: shown, never typed.
    QLineEdit* lockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                         int width);
    // The three buttons with their hints and the hint line.
    void declareCopyButtons(common::FormBuilder& form);
    // Checks beyond the fields' own, after them.
    virtual bool finalChecks() { return true; }
    // The copy of the checked fields; nothing to report when it did not run.
    virtual std::optional<CopyReport> copy() = 0;

  private:
    void Copiar();
};

}  // namespace budget_tables
