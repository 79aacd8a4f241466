#pragma once

#include <QString>

#include "common/kit/child_window.h"
#include "mail/mail_store.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace common {
class LimitedTextEdit;
}

namespace mail {

// The default folder of an attachment's file dialog: kind "1" the first attachment's,
// any other the second's; "" when none is kept. Without the parameter row the user is
// told so.
QString GetMailAttachDir(const QString& kind);

// Composes a message to other users and queues it in the suite's outbox (menu EMail,
// "Novo"); the suite's sending application sends it later. The address book fills the
// recipient lists.
class frmMovEMLEn : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmMovEMLEn(QWidget* parent = nullptr);

    QLineEdit* txtPara;
    QLineEdit* txtCC;
    QLineEdit* txtCCo;
    QLineEdit* txtAssunto;
    common::LimitedTextEdit* txtMensagem;
    QLineEdit* txtAnexo;
    QLineEdit* txtAnexo1;
    QCheckBox* chkComCopia;
    QPushButton* cmdPara;
    QPushButton* cmdCC;
    QPushButton* cmdCCo;

    // "&Limpar": every text emptied ("Com Copia" kept), the sender read again.
    void ResetForm() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window opens in "Para", which checks the sender.
    void showEvent(QShowEvent* event) override;

  private:
    bool sending_ = false;  // a send is checking what was typed, or the window is emptied
    // The user's name and address; "&Enviar" and the address book only with an address.
    void LoadSender();
    void DisableSendButtons();
    void Enviar();
    void pickAttachment(QLineEdit* box, const QString& kind);
    void openAddressBook();
    bool checkAttachment(QLineEdit* box);

    Sender sender_;
    QString lastFolder_[2];
    bool opened_ = false;
};

}  // namespace mail
