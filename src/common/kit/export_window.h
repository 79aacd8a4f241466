#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "common/kit/child_window.h"

class QCheckBox;
class QKeyEvent;
class QLineEdit;

namespace common {

// "Gera Arquivo da Consulta": writes the result table of the window that opened it to
// a delimited or fixed-width text file. One at a time; it keeps the window that
// opened it until it is closed. Its "Gera Arquivo" is the kit's cmdIncluir; Limpar
// and Fim are the kit's own.
class frmTabExpGrid : public ChildWindow {
    Q_OBJECT
  public:
    // Creates and shows the window for `source`, in the main window's area when the
    // source lies in one. An open export window keeps its own source and comes to the
    // front; it takes `source` only when its own has been closed.
    static frmTabExpGrid* load(QWidget* source);
    // The open export window, or nullptr.
    static frmTabExpGrid* instance();

    QWidget* sourceWindow() const { return source_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resetControls() override;

  private:
    explicit frmTabExpGrid(QWidget* source);

    void onIncluir();
    void chooseFile();
    // The name in the box, however it came there (typed, pasted, dropped, chosen):
    // shown whole in its tooltip, and "Gera Arquivo" on when it names a file that may
    // be written (targetRefusal); otherwise the line says why, in the words a chosen
    // name is refused with, while the box has the focus.
    void nameChanged();
    bool checkDelimiter();
    void exportSourceGrid();
    void placeOnScreen();

    QPointer<QWidget> source_;
    QString written_;             // the foot line's words on the file the last export wrote
    Field* nameField_ = nullptr;  // txtArqLog's declaration, whose hint follows the name

    QLineEdit* txtArqLog = nullptr;
    QCheckBox* chkSemAcento = nullptr;
    QCheckBox* chkDelimitar = nullptr;
    QLineEdit* txtDelimitador = nullptr;
};

// What the foot line says once a file is written: "Arquivo gerado: " and the file's full
// name, then its number of lines ("1 linha.", "1.234 linhas.").
QString ExportWrittenText(const QString& path, qsizetype lines);

// What the foot line says while the name in the box is one no file may be written to:
// why, whole ("Não é possível gravar no arquivo informado: o nome é de uma pasta."); the
// name stands in the box, its whole path in the box's tool tip.
QString RefusedTargetHint(const QString& reason);

// The click of "Gera Arq." on a result window (a ResultSource): a result with fewer
// than `minRows` rows (its caption rows and no data) is refused; otherwise the export
// window opens on this window's result, or comes to the front when it is already open.
void ExportGrid(QWidget* window, int minRows = 2);

}  // namespace common
