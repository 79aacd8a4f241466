#pragma once

#include <QDialog>

#include "common/kit/child_window.h"

class QPlainTextEdit;
class QPushButton;

namespace common {

// Shows one long text read from the database, read-only: the first column of the
// first row of LookupSql (with LookupParams bound), under the caption LookupCaption.
// Enter anywhere presses "&Voltar"; Esc closes it as well.
class frmConsTextoVarEm : public QDialog, public FieldHost {
    Q_OBJECT
  public:
    explicit frmConsTextoVarEm(QWidget* parent = nullptr);
    // The viewer on a text given here instead of read.
    frmConsTextoVarEm(const QString& caption, const QString& text, QWidget* parent = nullptr);

  private:
    void build();
    void loadText();

    QPlainTextEdit* txtObservacoes = nullptr;
    QPushButton* cmdFim = nullptr;
};

// The caller's way in: set LookupCaption, LookupSql and LookupParams, then show the
// viewer modally. Nothing comes back.
void ShowTextViewer(QWidget* parent = nullptr);

}  // namespace common
