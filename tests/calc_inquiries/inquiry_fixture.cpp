/*
 * Fills the tables the inquiry window reads and drives that window through focus, key and mouse
 * events. A test first inserts its items, revisions and moves, then calls open, and only then fill
 * and consult, which use the window that open creates. Results are read back from the window's own
 * grid.
 */
#include "inquiry_fixture.h"

#include <QPushButton>
#include <QTest>

#include "common/services/session.h"
#include "platform/grid.h"
#include "support/window_driver.h"

using common::padTo;

namespace inquirytest {

void InquiryFixture::SetUp() {
    CalculationFixture::SetUp();
    common::ctx().companyShortName = QStringLiteral("METALEX");
    // The flag "S" is what makes the status "IN" mean inactive; the items marked by inactive()
    // refer to this row.
    insert("GRLASTDC", {"ASTDC_CODIGO", "ASTDC_INATIVO"}, {"IN", "S"});
}

void InquiryFixture::TearDown() {
    // The window goes before the base fixture is torn down, so that it does not outlive what it
    // was opened on.
    w.reset();
    CalculationFixture::TearDown();
}

void InquiryFixture::revision(const QString& item, const QString& date) {
    insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
           {padTo(item, 16), "01", date});
}

// An update, so the item has to be inserted beforehand; otherwise no row changes and nothing is
// reported.
void InquiryFixture::inactive(const QString& item) {
    db().execute(QStringLiteral("UPDATE ENGAITCD SET AITCD_STS_DOCUM = ? WHERE AITCD_COD_ITEM = ?"),
                 {QStringLiteral("IN"), padTo(item, 16)});
}

void InquiryFixture::move(const QString& item, const QString& date, const QString& sign,
                          double quantity, double map1, double mod1, const QString& number) {
    QStringList cols{"ATRNS_EMPRESA",   "ATRNS_UNIDADE",     "ATRNS_COD_ITEM",    "ATRNS_DATA",
                     "ATRNS_HORA",      "ATRNS_SINAL",       "ATRNS_QTD_ESTOQUE", "ATRNS_DOCUMENTO",
                     "ATRNS_NUM_DOCUM", "ATRNS_LOCALIZACAO", "ATRNS_LOTE"};
    QVariantList values{"01", calctest::kUnit, padTo(item, 16), date, "100000", sign, quantity,
                        "NF", number,          "ALM",           "L1"};
    // Names every element in three currencies, as in ATRNS_VALOR_MAP_01, and writes 0 wherever no
    // value was given.
    for (int n = 1; n <= 3; ++n)
        for (const char* e : calculation::ElementNames) {
            cols << QStringLiteral("ATRNS_VALOR_%1_0%2").arg(QLatin1String(e)).arg(n);
            const bool first = n == 1;
            values << (first && QLatin1String(e) == QLatin1String("MAP")   ? map1
                       : first && QLatin1String(e) == QLatin1String("MOD") ? mod1
                                                                           : 0.0);
        }
    insert("ADMATRNS", cols, values);
}

void InquiryFixture::open() {
    w = std::make_unique<calc_inquiries::frmConQvCor>();
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(w.get()));
    w->txtTipoOrcInicial->setFocus();
}

void InquiryFixture::typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    // Selecting everything first makes the typed text replace what the box held. A masked box gets
    // its text set directly; Return then confirms either kind.
    if (box->inputMask().isEmpty()) {
        box->selectAll();
        QTest::keyClicks(box, text);
    } else {
        box->setText(text);
    }
    QTest::keyClick(box, Qt::Key_Return);
}

void InquiryFixture::chooseType(int index) {
    testsupport::chooseEntry(w->txtTipoOrcInicial, index);
}

void InquiryFixture::fill(int type, const QString& item, const QString& date,
                          const QString& quantity) {
    // The order matters: confirming the item fills in revision and quantity, so the wanted
    // quantity is typed last.
    chooseType(type);
    typeInto(w->txtCodigoItem, item);
    QTest::keyClick(w->txtRevisao, Qt::Key_Return);
    typeInto(w->txtDataOrc, date);
    typeInto(w->txtQuantidade, quantity);
}

void InquiryFixture::consult() { QTest::mouseClick(w->cmdConsultar, Qt::LeftButton); }

QString InquiryFixture::cell(int r, int c) const { return w->grdconsulta->textMatrix(r, c); }

int InquiryFixture::rows() const { return w->grdconsulta->rows(); }

}  // namespace inquirytest
