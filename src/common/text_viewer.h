#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace common {

// Shows one long text read from the database, read-only: the first column of the
// first row of LookupSql (with LookupParams bound), under the caption LookupCaption.
class frmConsTextoVarEm : public QDialog {
    Q_OBJECT
  public:
    explicit frmConsTextoVarEm(QWidget* parent = nullptr);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onFimClicked();
    void onTextFocusIn();
    void onTextFocusOut();

    void loadText();

    QPlainTextEdit* txtObservacoes = nullptr;
    QPushButton* cmdFim = nullptr;
    QLabel* lblComentario = nullptr;
};

// The caller's way in: set LookupCaption, LookupSql and LookupParams, then show the
// viewer modally. Nothing comes back.
void ShowTextViewer(QWidget* parent = nullptr);

}  // namespace common
