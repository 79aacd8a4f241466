#pragma once

#include "common/kit/report_window.h"
#include "reports/application_lines.h"

class QLineEdit;

namespace reports {

// Application budgets by application and customer (menu 3.2.2): the budget lines of
// the applications in the ranges, grouped by the application's party and by
// application, without values.
class frmConQvTOrcApl : public common::ReportWindow {
    Q_OBJECT
  public:
    explicit frmConQvTOrcApl(QWidget* parent = nullptr);
    ~frmConQvTOrcApl() override;

    QLineEdit* txtAplicacaoInicial;
    QLineEdit* txtAplicacaoFinal;
    QLineEdit* txtTipoEmpresaInicial;
    QLineEdit* txtTipoEmpresaFinal;
    QLineEdit* txtCodigoEmpresaInicial;  // txtCódigoEmpresaInicial
    QLineEdit* txtCodigoEmpresaFinal;
    QLineEdit* txtProdutoInicial;
    QLineEdit* txtProdutoFinal;
    QLineEdit* txtInicial;
    QLineEdit* txtFinal;

  protected:
    common::ResultTable resultShape() const override;
    void query(common::ResultTable& table) override;
};

}  // namespace reports
