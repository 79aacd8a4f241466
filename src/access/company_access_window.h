/*
 * Declares the window as a set of overrides on AccessWindow, which supplies the user key and the
 * record buttons, while this class adds the company key, its check and the store behind both.
 */
#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "access/access_store.h"
#include "access/access_window.h"

class QLabel;
class QLineEdit;

namespace access_control {

// The companies a user may enter (menu 1.1.3): grants added and removed one company
// at a time.
class frmTabQVPerEmp : public AccessWindow {
    Q_OBJECT
  public:
    explicit frmTabQVPerEmp(QWidget* parent = nullptr);
    ~frmTabQVPerEmp() override;

    QLineEdit* txtCodigoEmpresa;  // txtCódigoEmpresa
    QLabel* lblCodigoEmpresa;     // lblCódigoEmpresa
    QLabel* lblDescricao;         // lblDescrição

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    std::optional<WriteRefusal> includeRecord() override;
    // A grant has no field to alter besides its key, so nothing is written and nothing is refused.
    std::optional<WriteRefusal> alterRecord() override { return std::nullopt; }
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override {}
    QString storedRecord() override;
    QWidget* homeField() const override { return txtMatricula; }
    // Focus goes to the company and not back to the user, so several companies can be granted to
    // one user in a row.
    QWidget* focusAfterWrite() const override { return txtCodigoEmpresa; }
    QWidget* afterUser() const override { return txtCodigoEmpresa; }
    void resetControls() override;

  private:
    bool checkCompany();

    // Owned by the window and filled at the end of the constructor.
    std::unique_ptr<CompanyAccessStore> store_;
};

}  // namespace access_control
