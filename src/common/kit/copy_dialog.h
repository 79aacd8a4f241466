#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>
#include <vector>

#include "common/kit/child_window.h"
#include "platform/dialogs.h"

class QLineEdit;

namespace common {

class FormBuilder;

// What a copy ends with: the message the dialog shows and its icon, and whether the
// copy was refused (not all of it done: the user may press again once it is told).
struct CopyReport {
    QString message;
    platform::MsgIcon icon = platform::MsgIcon::Warning;
    bool refused = false;
};

// The copy dialogs of the budget tables' windows: the source shown in read-only
// fields, the target fields, and "&Incluir" (copy), "&Limpar" and "&Fim". The
// window that opened a dialog stays disabled until it closes. The dialog stays in
// front of it while its messages show; a check refused leaves the focus on the field
// it names, a copy refused on the button pressed (Enter tries again), a copy done on
// "&Fim".
class CopyDialog : public ChildWindow {
    Q_OBJECT
  protected:
    // `minimumWidth`: wide enough for the longest hint on one line, so the buttons
    // stay where they are while the hints change.
    CopyDialog(const QString& formName, const QString& caption, int minimumWidth, QWidget* parent);

    // A source field: shown, never typed.
    QLineEdit* lockedBox(FormBuilder& form, const QString& name, const QString& caption, int width);
    // The three buttons with their hints and the hint line.
    void declareCopyButtons(FormBuilder& form);
    // ----- The item and revision ranges of the budget copies' targets
    // Initial and final item codes, each with the item search over `ticks`.
    void itemRangeFields(QLineEdit* from, QLineEdit* to, const std::vector<ItemSearchTick>& ticks,
                         QWidget* next);
    // Initial and final revisions, each with the list of registered revisions.
    void revisionRangeFields(QLineEdit* from, QLineEdit* to, std::initializer_list<QWidget*> next);
    void itemRangeTest(QLineEdit* from, QLineEdit* to);
    void revisionRangeTest(QLineEdit* from, QLineEdit* to);

    // Checks beyond the fields' own, after them.
    virtual bool finalChecks() { return true; }
    // The copy of the checked fields; nothing to report when it did not run.
    virtual std::optional<CopyReport> copy() = 0;
    // A message of the copy, the dialog in front of its opener while it shows and after.
    void tell(const QString& message, platform::MsgIcon icon);

  private:
    void Copiar();
};

}  // namespace common
