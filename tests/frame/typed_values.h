#pragma once

// What a user types, window by window, on the demo company's data for Enter to take him
// through the window's fields: valid values, typed key by key.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QTest>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "support/window_driver.h"

namespace frametest {

// What a user types into the fields of each window for Enter to take him on: a value
// the window takes on the demo company's data. A field not named keeps what it holds.
inline const std::map<QString, std::map<QString, QString>>& validValues() {
    const QString type = QStringLiteral("Custo Padrão");
    const QString fan = QStringLiteral("VENT-100");
    const QString june = QStringLiteral("03062024");
    static const std::map<QString, std::map<QString, QString>> values = {
        {"frmMovQvTOrcItem",
         {{"txtTipoOrc", type},
          {"txtCódigoItem", fan},
          {"txtRevisão", "02"},
          {"txtDataOrc", june},
          {"txtQuantidade", "500"}}},
        {"frmMovQvTOrcApl",
         {{"txtAplicação", "APL-2024-001"},
          {"txtCódigoItem", fan},
          {"txtRevisão", "02"},
          {"txtQuantidade", "1200"}}},
        {"frmMovQvTOrcBck", {{"txtInicial", "31122023"}}},
        {"frmMovQvTOrcItemE", {{"txtTipoOrcInicial", type}}},
        {"frmMovQvTabEst",
         {{"txtProduto", fan},
          {"txtRevProd", "02"},
          {"txtComponente", "CAPAC-2UF"},
          {"txtRevComp", "01"},
          {"txtSequência", "090"},
          {"txtQuantidade", "1"},
          {"txtUnidMedida", "PC"}}},
        {"frmMovQvTabFop",
         {{"txtCódigoItem", fan},
          {"txtRevItem", "02"},
          {"txtOperacao", "00030"},
          {"txtSubcentro", "MONTAGEM"},
          {"txtLoteProducao", "10"},
          {"txtTempoPrep", "2"},
          {"txtTempoExec", "20"},
          {"txtQtdMaoObra", "8"}}},
        {"frmMovQvTOrcTaxa",
         {{"txtSubcentro", "MONTAGEM"}, {"txtDataIni", "01012024"}, {"txtDataFin", "31122024"}}},
        {"frmMovQvTOrcPFam",
         {{"txtFamilia", "VENT"}, {"txtTabPreco", "TB001"}, {"txtMoeda", "R$"}}},
        {"frmConQvCor",
         {{"txtTipoOrcInicial", type},
          {"txtCódigoItem", fan},
          {"txtRevisão", "02"},
          {"txtDataOrc", june}}},
        {"frmConQvCPre", {{"txtCódigoItem", fan}, {"txtRevisão", "02"}, {"txtDataOrc", june}}},
        {"frmConQvCPro", {{"txtDataOrc", june}}},
        {"frmConQvEst", {{"txtCódigoItem", fan}, {"txtRevisão", "02"}}},
        {"frmConQvCoC",
         {{"txtTipoOrcInicial", type},
          {"txtCódigoItem", fan},
          {"txtRevisão", "02"},
          {"txtDataOrc", june}}},
        {"frmConQvCoF", {{"txtTipoOrcInicial", type}, {"txtDataOrc", june}}},
        {"frmConQvOrcAP", {{"txtAplicação", "APL-2024-001"}, {"txtTipoOrcInicial", type}}},
        {"frmConQvTOrcEstq", {{"txtInicial", "30062024"}, {"txtTipoOrcInicial", type}}},
        {"frmMovQvCor", {{"txtTipoOrcInicial", type}, {"txtDataOrc", june}}},
        {"frmMovQvRItem", {{"txtPercReaj", "10"}}},
        {"frmMovQvCoU",
         {{"txtTipoOrcInicial", type},
          {"txtCódigoItem", fan},
          {"txtRevisão", "02"},
          {"txtDataOrc", june}}},
        {"frmMovQvTabPreco", {{"txtCódigo", "TB001"}}},
        {"frmConQvOrcFV", {{"txtTabPreco", "TB001"}, {"txtTipoOrcInicial", type}}},
        {"frmMovQvTabPM", {{"txtTabPreco", "TB001"}, {"txtTipoOrcInicial", type}}},
        {"frmMovEMLEn", {{"txtPara", "JOAO"}, {"txtAssunto", "Orçamento"}}},
        {"frmConQvOrcCs", {{"txtTipoOrcInicial", type}}},
        {"frmConQvOrcCF", {{"txtTipoOrcInicial", type}}},
        {"frmConQvOrcCP", {{"txtTipoOrcInicial", type}}},
        {"frmConQvOrcPM",
         {{"txtTabPreco", "TB002"},
          {"txtInicial", "01012024"},
          {"txtFinal", "31122024"},
          {"txtTipoOrcInicial", type}}},
        {"frmTabQVFun", {{"txtCódigo", "211"}}},
        {"frmTabQVPer", {{"txtMatricula", "JOAO"}, {"txtFunção", "211"}}},
        {"frmTabQVPerEmp", {{"txtMatricula", "JOAO"}, {"txtCódigoEmpresa", "01"}}},
        {"frmTabQVImp", {{"txtLocalAnexos", "/tmp"}}},
        {"frmTabQVImpEmail", {{"txtLocalEmails", "/tmp"}, {"txtLocalAnexos", "/tmp"}}},
        // The dialogs the record windows open: the copies' targets.
        {"frmMovQvTOrcItemC", {{"txtInicial", "01012025"}}},
        {"frmMovQvTOrcTaxaC", {{"txtInicial", "01012025"}, {"txtFinal", "31122025"}}},
        {"frmMovQvTOrcTaxaCC", {{"txtInicial", "01012025"}, {"txtFinal", "31122025"}}},
    };
    return values;
}

using testsupport::focusedControl;

// Where a field's Enter was refused: nothing when validValues gives it a value, else where
// to give it one.
inline std::string withoutAValue(const QWidget* window, const QWidget* field) {
    const auto& values = validValues();
    const auto own = values.find(window->objectName());
    if (own != values.end() && own->second.count(field->objectName())) return {};
    return " (tests/frame/typed_values.h gives " + window->objectName().toStdString() + "'s " +
           field->objectName().toStdString() + " no value: add one there)";
}

// A box, list or text the user types or chooses in.
inline bool isEntryField(const QWidget* w) {
    if (auto* box = qobject_cast<const QLineEdit*>(w))
        return !box->isReadOnly() && !qobject_cast<const QComboBox*>(w->parentWidget());
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QPlainTextEdit*>(w);
}

// The window's valid value typed into the field with the focus (or the list's entry
// chosen), key by key over what it holds; a field without one keeps its text. Then
// Enter.
inline void typeValueAndEnter(QWidget* window, QWidget* field) {
    const auto& values = validValues();
    const auto own = values.find(window->objectName());
    std::optional<QString> value;
    if (own != values.end())
        if (const auto v = own->second.find(field->objectName()); v != own->second.end())
            value = v->second;
    if (auto* box = qobject_cast<QLineEdit*>(field); box && value) {
        box->selectAll();
        if (value->isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        for (const QChar c : *value) {
            if (c.unicode() < 128) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &press);
            }
        }
    } else if (auto* list = qobject_cast<QComboBox*>(field); list && value) {
        const int entry = list->findText(*value);
        ASSERT_GE(entry, 0) << field->objectName().toStdString() << " lists no "
                            << value->toStdString();
        list->setCurrentIndex(entry);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// Valid values typed and Enter pressed from the field the window opens at, on through
// the fields Enter takes the user to, until it takes him to no field (a button, a grid)
// or back to one already typed in.
inline void enterThrough(QWidget* window) {
    std::set<QWidget*> typed;
    for (QWidget* at = focusedControl(); at && window->isAncestorOf(at) && isEntryField(at) &&
                                         !qobject_cast<QPlainTextEdit*>(at) && !typed.count(at);
         at = focusedControl()) {
        typed.insert(at);
        typeValueAndEnter(window, at);
    }
}

}  // namespace frametest
