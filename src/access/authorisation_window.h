#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "access/access_store.h"
#include "access/access_window.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace access_control {

// The authorisations of one user to functions in the current company (menu 1.1.2),
// with the copy of a user's authorisations and the grant of a whole module.
class frmTabQVPer : public AccessWindow {
    Q_OBJECT
  public:
    explicit frmTabQVPer(QWidget* parent = nullptr);
    ~frmTabQVPer() override;

    QLineEdit* txtFuncao;     // txtFunção
    QLineEdit* txtDescricao;  // txtDescrição, the observation
    QLabel* lblFuncao;        // lblFunção
    QPushButton* cmdAutoMod;
    QPushButton* cmdExcluirT;

    AuthorisationStore* store() const { return store_.get(); }

  protected:
    void fillBrowse(common::ResultTable& table) override;
    void keysFromBrowseRow(int r) override;
    std::optional<WriteRefusal> includeRecord() override;
    std::optional<WriteRefusal> alterRecord() override;
    std::optional<WriteRefusal> deleteRecord() override;
    void refreshRecord() override {}
    QString storedRecord() override;
    void openCopy() override;
    QWidget* homeField() const override { return txtMatricula; }
    QWidget* afterUser() const override { return txtFuncao; }
    void userPassed() override;
    void userRefused() override;
    void resetControls() override;

  private:
    bool checkFunction();
    void ExcluirTodas();
    void AutorizacaoModulo();

    // The copy and "Excluir Todas": on for the user confirmed by his Enter, when the grid
    // lists rows of his.
    void rowButtons();

    std::unique_ptr<AuthorisationStore> store_;
    // The user the last check of the key passed, and whether the grid lists rows.
    std::optional<QString> confirmedUser_;
    bool rowsListed_ = false;
};

}  // namespace access_control
