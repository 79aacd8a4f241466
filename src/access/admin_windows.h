#pragma once

#include <QString>

#include "access/authorisation_inquiry.h"
#include "access/connection_inquiry.h"
#include "access/function_search.h"
#include "access/print_folder.h"
#include "common/kit/record_window.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace access_control {

// The authorisations of every company by user and company (menu 1.1.4), with the
// number of functions of each group, and their printout.
class frmTabQVConPer : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmTabQVConPer(QWidget* parent = nullptr);

    QLineEdit* txtEmpresaInicial;
    QLineEdit* txtEmpresaFinal;
    QLineEdit* txtMatriculaInicial;
    QLineEdit* txtMatriculaFinal;
    QLineEdit* txtFuncaoInicial;
    QLineEdit* txtFuncaoFinal;

  protected:
    void query(common::ResultTable& table) override;

  private:
    AuthorisationRange range() const;
};

// "Consulta Funções": the catalogue's entries whose description holds what is typed,
// as a menu tree; a double-click on a heading pops its sub-menu of the main window up
// when the user may use it.
class frmGridConFun : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmGridConFun(QWidget* parent = nullptr);

    QLineEdit* txtFuncaoInicial;
    QCheckBox* chkTodos;

  protected:
    void query(common::ResultTable& table) override;

  private:
    FunctionSearch search() const;
    void todosClicked();
    // The row's option, on a double-click (`byKey` false) or Enter on it: a heading's
    // sub-menu pops up, or, for a function, the menu that holds it with the function
    // chosen, at the mouse or below the row.
    void openOption(bool byKey);
};

// The connection registry by registration (menu 1.1.5), with the numbers of users and
// connections, its printout and export.
class frmConTabCon : public common::ChildWindow {
    Q_OBJECT
  public:
    explicit frmConTabCon(QWidget* parent = nullptr);

    QLineEdit* txtMatriculaInicial;
    QLineEdit* txtMatriculaFinal;
    QLineEdit* txtFuncaoInicial;
    QLineEdit* txtFuncaoFinal;
    QLabel* lblTotalConexao;
    QLabel* lblTotalUsuario;

  protected:
    void query(common::ResultTable& table) override;
    void resetControls() override;

  private:
    ConnectionRange range() const;
};

// The default folder of the printing files (menu 1.2): the one row of PARAMQVIMP,
// included, altered or deleted whole. The note names the file the folder is to hold;
// nothing of the program opens or runs it.
class frmTabQVImp : public common::RecordWindow {
    Q_OBJECT
  public:
    explicit frmTabQVImp(QWidget* parent = nullptr);

    QLineEdit* txtLocalAnexos;

    void ResetForm() override;

  protected:
    void fillBrowse(common::ResultTable&) override {}
    std::optional<common::WriteRefusal> includeRecord() override;
    std::optional<common::WriteRefusal> alterRecord() override;
    std::optional<common::WriteRefusal> deleteRecord() override;
    void refreshRecord() override { LoadPrintParams(); }
    QString storedRecord() override;
    QWidget* homeField() const override;

  private:
    void LoadPrintParams();
};

}  // namespace access_control
