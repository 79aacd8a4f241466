#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>
#include <vector>

#include "common/print_layout.h"

class QLabel;
class QPushButton;

namespace platform {
class Grid;
}

// A result window as the inquiries are: "Consultar" fills grdconsulta, "Imprimir"
// prints it, "Gera Arq." hands it to the export window.
class TestInquiryWindow : public QWidget {
    Q_OBJECT
  public:
    // One fixture column: its width in twips (0: hidden) and its cells' alignment.
    struct Column {
        int width;
        int alignment;
    };

    TestInquiryWindow(const QString& name, std::vector<Column> columns,
                      std::vector<QStringList> rows);

    platform::Grid* grid() const { return grdconsulta; }
    QPushButton* button(const QString& name) const;
    // Hides a row of the result, as a window that filters its lines does.
    void hideRow(int row);
    // What the window prints: columns, heading and page reserve.
    common::GridReport report;

  private:
    void onConsultarClicked();
    void onImprimirClicked();
    void onGeraArqClicked();
    void onLimparClicked();
    void onFimClicked();

    std::vector<Column> columns_;
    std::vector<QStringList> rows_;

    platform::Grid* grdconsulta = nullptr;
    QPushButton* cmdConsultar = nullptr;
    QPushButton* cmdImprimir = nullptr;
    QPushButton* cmdGeraArq = nullptr;
    QPushButton* cmdLimpar = nullptr;
    QPushButton* cmdFim = nullptr;
    QLabel* lblComentario = nullptr;
};

// Compares a printout or an export with its committed file under expected/. A missing
// file fails; with CUSTO_WRITE_EXPECTED set the file is written (and the test still
// fails, so that it is reviewed before it is committed).
::testing::AssertionResult MatchesExpectedFile(const QString& name, const QString& actual);
