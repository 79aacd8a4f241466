#pragma once

#include <QString>

#include "common/kit/child_window.h"

class QPushButton;

namespace common {
class LimitedTextEdit;
}

namespace mail {

// The users that have an address, and the three recipient lists of a message built
// from them. Opened by the compose window with the lists it holds; closing it, however
// it closes, hands the lists back.
class frmMovEMLCx : public common::ChildWindow {
    Q_OBJECT
  public:
    // `sender`: the compose window's sender address (blank: nobody is listed).
    frmMovEMLCx(const QString& sender, const QString& to, const QString& cc, const QString& bcc,
                QWidget* parent = nullptr);

    common::LimitedTextEdit* txtPara;
    common::LimitedTextEdit* txtCC;
    common::LimitedTextEdit* txtCCo;
    QPushButton* cmdPara;
    QPushButton* cmdCC;
    QPushButton* cmdCCo;

    // "&Limpar": the three lists emptied.
    void ResetForm() override;

  signals:
    // The lists, trimmed, as the window closes.
    void recipientsChosen(const QString& to, const QString& cc, const QString& bcc);

  protected:
    void formClosing() override;

  private:
    void LoadAddressBook(const QString& sender);
    void DisableAddButtons();
    // The address of the grid's current row added to a list.
    void add(common::LimitedTextEdit* list);
};

}  // namespace mail
