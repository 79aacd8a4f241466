#pragma once

#include <QDialog>
#include <QString>

#include "common/kit/field_host.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace frame {

// "Versão 1.4 Rev. 1"
QString VersionLabel();
// The About window's caption: "Sobre Zuz/ID - ", user, company short name, now.
QString AboutCaption();

// The About window: product, version, the window the user worked in last while it is
// still open (none once it has closed), and the button that fills the function catalogue from the
// main window's menu. Enter presses the button that has the focus ("Incluir/Atualizar &Funções"
// elsewhere).
class frmSobre : public QDialog, public common::FieldHost {
    Q_OBJECT
  public:
    explicit frmSobre(QWidget* parent = nullptr);

  private:
    void onCarga();

    QLabel* lblProduto_;
    QLabel* lblVersao_;
    QLabel* lblModulo_;
    QLineEdit* txtDescricao_;
    QLineEdit* txtPrograma_;
    QPushButton* cmdCarga_;
    QPushButton* cmdok_;
};

}  // namespace frame
