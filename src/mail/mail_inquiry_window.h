#pragma once

#include <array>

#include "common/kit/child_window.h"
#include "mail/mail_inquiry.h"

class QCheckBox;
class QLineEdit;

namespace mail {

// The user's sent and received messages (menu EMail, "Consulta"), effected or still
// pending in the outbox, by date and hour, status, subject, body, sender and
// recipients; a double-click shows a message's body or opens one of its attachments.
// A message queued meanwhile shows at once in a result on screen.
class frmConEMLGer : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmConEMLGer(QWidget* parent = nullptr);

    QLineEdit* txtInicial;
    QLineEdit* txtFinal;
    QLineEdit* txtHoraInicio;
    QLineEdit* txtHoraFinal;
    std::array<QCheckBox*, 2> chkConcluido{};  // "Enviadas ", "Recebidas "
    QLineEdit* txtAssunto;
    QLineEdit* txtMensagem;
    QLineEdit* txtDe;
    QLineEdit* txtPara;

  protected:
    void query(common::ResultTable& table) override;

  private:
    bool checkStartHour();
    bool checkEndHour();
    // The hour's digits filled with zeros on the left and written back; false when it is
    // no hour of the day.
    bool normaliseHour(QLineEdit* box);
    bool checkStatus(QCheckBox* box);
    void statusClicked(QCheckBox* box);
    bool checkUserAddress();
    MailReportParams parameters() const;
    void readInto(common::ResultTable& table, const MailReportParams& p);
    // The result on screen read again with what it was read with (a message queued).
    void refresh();
    void gridDoubleClicked();
    void openAttachment(const QString& cell);
    void showBody(int row);

    QString userAddress_;
};

}  // namespace mail
