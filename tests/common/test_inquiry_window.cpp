#include "test_inquiry_window.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/export_window.h"
#include "platform/grid.h"

TestInquiryWindow::TestInquiryWindow(const QString& name, std::vector<Column> columns,
                                     std::vector<QStringList> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {
    setObjectName(name);
    grdconsulta = new platform::Grid(this);
    grdconsulta->setObjectName(QStringLiteral("grdconsulta"));
    auto make = [this](const QString& objectName, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(objectName);
        return b;
    };
    cmdConsultar = make(QStringLiteral("cmdConsultar"), QStringLiteral("&Consultar"));
    cmdImprimir = make(QStringLiteral("cmdImprimir"), QStringLiteral("&Imprimir"));
    cmdGeraArq = make(QStringLiteral("cmdGeraArq"), QStringLiteral("&Gera Arq."));
    cmdLimpar = make(QStringLiteral("cmdLimpar"), QStringLiteral("&Limpar"));
    cmdFim = make(QStringLiteral("cmdFim"), QStringLiteral("&Fim"));
    lblComentario = new QLabel(this);
    lblComentario->setObjectName(QStringLiteral("lblComentário"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdConsultar, cmdImprimir, cmdGeraArq, cmdLimpar, cmdFim})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdconsulta);
    layout->addLayout(buttons);
    layout->addWidget(lblComentario);

    connect(cmdConsultar, &QPushButton::clicked, this, &TestInquiryWindow::onConsultarClicked);
    connect(cmdImprimir, &QPushButton::clicked, this, &TestInquiryWindow::onImprimirClicked);
    connect(cmdGeraArq, &QPushButton::clicked, this, &TestInquiryWindow::onGeraArqClicked);
    connect(cmdLimpar, &QPushButton::clicked, this, &TestInquiryWindow::onLimparClicked);
    connect(cmdFim, &QPushButton::clicked, this, &TestInquiryWindow::onFimClicked);
}

QPushButton* TestInquiryWindow::button(const QString& name) const {
    return findChild<QPushButton*>(name);
}

void TestInquiryWindow::hideRow(int row) { grdconsulta->setRowHeightTwips(row, 0); }

void TestInquiryWindow::onConsultarClicked() {
    grdconsulta->setCols(static_cast<int>(columns_.size()));
    grdconsulta->setRows(static_cast<int>(rows_.size()));
    grdconsulta->setFixedRows(rows_.empty() ? 0 : 1);
    for (int c = 0; c < grdconsulta->cols(); ++c) {
        grdconsulta->setColWidth(c, columns_[c].width);
        grdconsulta->setColAlignment(c, columns_[c].alignment);
    }
    for (int r = 0; r < grdconsulta->rows(); ++r)
        for (int c = 0; c < grdconsulta->cols() && c < rows_[r].size(); ++c)
            grdconsulta->setTextMatrix(r, c, rows_[r][c]);
}

void TestInquiryWindow::onImprimirClicked() { common::PrintGrid(this, *grdconsulta, report); }

void TestInquiryWindow::onGeraArqClicked() { common::ExportGrid(this); }

void TestInquiryWindow::onLimparClicked() { grdconsulta->setRows(0); }

void TestInquiryWindow::onFimClicked() { close(); }

::testing::AssertionResult MatchesExpectedFile(const QString& name, const QString& actual) {
    const QString path = QStringLiteral(EXPECTED_DIR) + u'/' + name;
    if (qEnvironmentVariableIsSet("CUSTO_WRITE_EXPECTED")) {
        QDir().mkpath(QStringLiteral(EXPECTED_DIR));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly)) out.write(actual.toUtf8());
        return ::testing::AssertionFailure() << "written " << path.toStdString() << ": review it";
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << "no expected file " << path.toStdString();
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == actual) return ::testing::AssertionSuccess();
    const QStringList want = expected.split(u'\n');
    const QStringList got = actual.split(u'\n');
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        const QString w = i < want.size() ? want[i] : QStringLiteral("<none>");
        const QString g = i < got.size() ? got[i] : QStringLiteral("<none>");
        if (w != g)
            return ::testing::AssertionFailure()
                   << name.toStdString() << " differs at line " << i + 1 << "\n  expected: ["
                   << w.toStdString() << "]\n  actual:   [" << g.toStdString() << "]";
    }
    return ::testing::AssertionFailure() << name.toStdString() << " differs";
}
