#pragma once

#include "common/kit/record_window.h"

class QLineEdit;

namespace mail {

// The default folders of a message's two attachments (menu 1.3): the one row of
// PARAMQVIMPEMAIL, included, altered or deleted whole.
class frmTabQVImpEmail : public common::RecordWindow {
    Q_OBJECT
  public:
    explicit frmTabQVImpEmail(QWidget* parent = nullptr);

    QLineEdit* txtLocalEmails;
    QLineEdit* txtLocalAnexos;

    void ResetForm() override;

  protected:
    void fillBrowse(common::ResultTable&) override {}
    std::optional<common::WriteRefusal> includeRecord() override;
    std::optional<common::WriteRefusal> alterRecord() override;
    std::optional<common::WriteRefusal> deleteRecord() override;
    void refreshRecord() override { LoadAttachParams(); }
    QString storedRecord() override;
    QWidget* homeField() const override;

  private:
    // The row shown and the record buttons set by what the table holds.
    void LoadAttachParams();
};

}  // namespace mail
