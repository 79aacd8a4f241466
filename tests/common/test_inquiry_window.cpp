#include "test_inquiry_window.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

#include "common/form_builder.h"

TestInquiryWindow::TestInquiryWindow(const QString& name, std::vector<Column> columns,
                                     std::vector<QStringList> rows)
    : ChildWindow(name, 0), rows_(std::move(rows)) {
    common::FormBuilder form(this);
    form.resultGrid();
    form.buttons(InquiryButtons);
    form.hint();
    std::vector<common::ResultColumn> result;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c)
        result.push_back({rows_.empty() ? QString() : rows_[0].value(c), columns[c].alignment,
                          columns[c].width});
    resultColumns(std::move(result));
}

void TestInquiryWindow::query(common::ResultTable& table) {
    for (size_t r = 1; r < rows_.size(); ++r)
        if (!table.append(rows_[r])) return;
}

void TestInquiryWindow::hideRow(int row) {
    mutableResult().row(row).hidden = true;
    showResult();
}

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
