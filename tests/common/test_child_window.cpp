/*
 * Builds a window on the base class and counts what runs in it, so that a test can tell whether a
 * check or the query was reached. The constructor creates the named widgets, lays them out and
 * then attaches the rules to the fields. The checks and the query leave their counts in checks and
 * queries. The query adds no rows: fillGrid puts them in, in the column order the constructor
 * declares.
 */
#include "test_child_window.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "common/kit/grid_cells.h"

namespace testsupport {

namespace {
// The parent owns the widget and deletes it. The object name is what findChild looks for, and it
// can differ from the member's: txtCodigoItem gets one with an accent.
template <class W>
W* named(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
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
      txtCodigoItem(named<QLineEdit>(this, "txtCódigoItem")),
      txtItemInicial(named<QLineEdit>(this, "txtItemInicial")),
      txtItemFinal(named<QLineEdit>(this, "txtItemFinal")) {
    setCaption(QStringLiteral("Janela de teste"));
    cboTipo->setEditable(true);

    auto* form = new QFormLayout;
    form->addRow("Tipo", cboTipo);
    form->addRow("Unidade", txtUnidade);
    form->addRow("Data", txtData);
    form->addRow("Data inicial", txtDataInicial);
    form->addRow("Data final", txtDataFinal);
    form->addRow("Quantidade", txtQuantidade);
    form->addRow("Item", txtCodigoItem);
    form->addRow("Item inicial", txtItemInicial);
    form->addRow("Item final", txtItemFinal);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(declareButtons(InquiryButtons));
    layout->addWidget(declareResultGrid(), 1);
    layout->addWidget(hintLabel());
    resize(700, 600);

    budgetTypeField(cboTipo).hint("Escolha o tipo de orçamento").next(txtUnidade);
    field(txtUnidade)
        .hint("Informe a unidade de medida. F2 - Consulta")
        .width(4)
        .padded()
        .pickList([] {
            // The code left out is written with its two trailing blanks, four characters like the
            // field's width.
            return common::LookupRequest{
                "Selecione uma Unidade de Medida",
                "SELECT AUNIM_CODIGO AS CODIGO, AUNIM_DESC_ABREV AS NOME FROM GRLAUNIM "
                "WHERE AUNIM_CODIGO <> ? ORDER BY 1",
                {"XX  "}};
        })
        .check(&TestChildWindow::checkUnidade)
        .next(txtData);
    // The check counts its run and passes: the map starts a new key at 0, so the first run
    // compares 1 > 0.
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
    field(txtCodigoItem)
        .hint("Informe o item. F2 - Consulta")
        .width(16)
        .itemSearch({{common::ItemSearchPair::Orcamento, common::Presence::With}})
        .check(&TestChildWindow::checkItem);
    field(txtItemInicial).width(16).padded();
    field(txtItemFinal).rangeEnd(16).padded();
    rangeTest(txtItemInicial, txtItemFinal,
              "Código do Item inicial deverá ser menor que o final. Verifique e corrija");

    resultColumns({{"Código"},
                   {"Data", platform::align::CenterCenter},
                   {"Chave", platform::align::LeftCenter, common::HiddenWidth}});
    // Columns count from 0: the date in column 1 sorts by the hidden key in column 2, since as
    // text 01/02/2024 would come before 31/01/2024.
    sortColumns(grdconsulta, {common::SortColumn::text(0), common::SortColumn::byKey(1, 2)});
}

void TestChildWindow::fillGrid(const std::vector<std::pair<QString, QString>>& rows) {
    common::ResultTable& table = mutableResult();
    table.clearRows();
    for (const auto& [code, ddmmyyyy] : rows) {
        // The eight digits are cut by position: 01062024 is shown as 01/06/2024 and its key is
        // 20240601, whose text order is date order.
        const QString shown = ddmmyyyy.left(2) + '/' + ddmmyyyy.mid(2, 2) + '/' + ddmmyyyy.mid(4);
        table.append({code, shown, ddmmyyyy.mid(4) + ddmmyyyy.mid(2, 2) + ddmmyyyy.left(2)});
    }
    refreshResult();
}

bool TestChildWindow::checkUnidade() {
    // Counted before the test, so a refused blank unit counts as a run too.
    ++checks["unidade"];
    if (txtUnidade->text().trimmed().isEmpty())
        return refuse(txtUnidade, "Unidade de medida deve ser informada");
    return true;
}

bool TestChildWindow::checkItem() {
    ++checks["item"];
    return true;
}

void TestChildWindow::query(common::ResultTable&) { ++queries; }

}  // namespace testsupport
