#include "test_child_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/grid_cells.h"

namespace testsupport {

namespace {
template <class W>
W* named(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}
QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = named<QPushButton>(parent, name);
    b->setText(caption);
    return b;
}
}  // namespace

TestChildWindow::TestChildWindow()
    : ChildWindow(QStringLiteral("frmConQvTeste"), FunctionCode),
      cboTipo(named<QComboBox>(this, "cboTipo")),
      txtUnidade(named<QLineEdit>(this, "txtUnidade")),
      txtData(named<QLineEdit>(this, "txtData")),
      txtDataInicial(named<QLineEdit>(this, "txtDataInicial")),
      txtDataFinal(named<QLineEdit>(this, "txtDataFinal")),
      txtQuantidade(named<QLineEdit>(this, "txtQuantidade")),
      txtCódigoItem(named<QLineEdit>(this, "txtCódigoItem")),
      txtItemInicial(named<QLineEdit>(this, "txtItemInicial")),
      txtItemFinal(named<QLineEdit>(this, "txtItemFinal")),
      grdconsulta(named<platform::Grid>(this, "grdconsulta")),
      cmdConsultar(button(this, "cmdConsultar", "&Consultar")),
      cmdImprimir(button(this, "cmdImprimir", "&Imprimir")),
      cmdGeraArq(button(this, "cmdGeraArq", "&Gera Arq.")),
      cmdLimpar(button(this, "cmdLimpar", "&Limpar")),
      cmdFim(button(this, "cmdFim", "&Fim")) {
    setCaption(QStringLiteral("Janela de teste"));
    cboTipo->setEditable(true);

    auto* form = new QFormLayout;
    form->addRow("Tipo", cboTipo);
    form->addRow("Unidade", txtUnidade);
    form->addRow("Data", txtData);
    form->addRow("Data inicial", txtDataInicial);
    form->addRow("Data final", txtDataFinal);
    form->addRow("Quantidade", txtQuantidade);
    form->addRow("Item", txtCódigoItem);
    form->addRow("Item inicial", txtItemInicial);
    form->addRow("Item final", txtItemFinal);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdConsultar, cmdImprimir, cmdGeraArq, cmdLimpar, cmdFim})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(grdconsulta, 1);
    layout->addWidget(hintLabel());
    resize(700, 600);

    budgetTypeField(cboTipo).hint("Escolha o tipo de orçamento").next(txtUnidade);
    field(txtUnidade)
        .hint("Informe a unidade de medida. F2 - Consulta")
        .width(4)
        .padded()
        .pickList([] {
            return common::LookupRequest{
                "Selecione uma Unidade de Medida",
                "SELECT AUNIM_CODIGO AS CODIGO, AUNIM_DESC_ABREV AS NOME FROM GRLAUNIM "
                "WHERE AUNIM_CODIGO <> ? ORDER BY 1",
                {"XX  "}};
        })
        .check(&TestChildWindow::checkUnidade)
        .next(txtData);
    dateField(txtData)
        .hint("Informe a data. F2 - Calendário")
        .check([this] { return ++checks["data"] > 0; })
        .next(txtDataInicial);
    dateField(txtDataInicial).hint("Informe a data inicial");
    dateField(txtDataFinal)
        .hint("Informe a data final")
        .rangeFrom(txtDataInicial)
        .next({cmdConsultar, cmdFim});
    quantityField(txtQuantidade).hint("Informe a quantidade").next({cmdConsultar, cmdFim});
    field(txtCódigoItem)
        .hint("Informe o item. F2 - Consulta")
        .width(16)
        .itemSearch({{common::ItemSearchPair::Orcamento, common::Presence::With}})
        .check(&TestChildWindow::checkItem);
    field(txtItemInicial).width(16).padded();
    field(txtItemFinal).rangeEnd(16).padded();
    rangeTest(txtItemInicial, txtItemFinal,
              "Código do Item inicial deverá ser menor que o final. Verifique e corrija");

    grdconsulta->setCols(3);
    grdconsulta->setRows(1);
    grdconsulta->setFormatString("<Código|^Data|Chave");
    grdconsulta->setColWidth(2, 0);
    sortColumns(grdconsulta, {common::SortColumn::text(0), common::SortColumn::byKey(1, 2)});

    connect(cmdConsultar, &QPushButton::clicked, this, &TestChildWindow::onConsultar);
}

void TestChildWindow::fillGrid(const std::vector<std::pair<QString, QString>>& rows) {
    grdconsulta->setFixedRows(0);
    grdconsulta->setRows(1);
    for (const auto& [code, ddmmyyyy] : rows) {
        const int r = grdconsulta->rows();
        grdconsulta->setRows(r + 1);
        common::FitFormCell(1, this, r, 0, platform::align::LeftCenter, code);
        grdconsulta->setTextMatrix(r, 0, code);
        const QString shown = ddmmyyyy.left(2) + '/' + ddmmyyyy.mid(2, 2) + '/' + ddmmyyyy.mid(4);
        common::FitFormCell(1, this, r, 1, platform::align::CenterCenter, shown);
        grdconsulta->setTextMatrix(r, 1, shown);
        grdconsulta->setTextMatrix(r, 2, ddmmyyyy.mid(4) + ddmmyyyy.mid(2, 2) + ddmmyyyy.left(2));
    }
    grdconsulta->setFixedRows(1);
    grdconsulta->show();
    grdconsulta->setEnabled(true);
}

bool TestChildWindow::checkUnidade() {
    ++checks["unidade"];
    if (txtUnidade->text().trimmed().isEmpty())
        return refuse(txtUnidade, "Unidade de medida deve ser informada");
    return true;
}

bool TestChildWindow::checkItem() {
    ++checks["item"];
    return true;
}

void TestChildWindow::onConsultar() {
    if (!ValidateParams()) return;
    ++queries;
}

}  // namespace testsupport
