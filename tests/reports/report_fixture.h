#pragma once

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <ostream>

#include "common/kit/child_window.h"
#include "platform/grid.h"
#include "support/test_database.h"
#include "support/window_driver.h"

// Texts as the user reads them in a failed expectation.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace reporttest {

inline const QString kUnit = QStringLiteral("01      ");

// A small company for the budget reports: unit "01", currencies R$, US$ and EUR,
// components 001 MAP, 002 MOD and 003 CIF, two sales families (FA "Familia A", FB
// "Familia B") and two material families (MA, MB), items of both, budgets of two types
// on two dates, two sub-centres (SC2 inactive) with their rates, and one price table
// with its index lines. The report clock reads 01/07/2024 09:30 and every printout is
// kept as its page model.
class ReportFixture : public testsupport::DatabaseTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // An item of the company and unit with stock planning data (economic lot 5), its
    // released revision, sales family (none when empty), material family and status.
    void item(const QString& code, const QString& salesFamily, const QString& materialFamily,
              const QString& revision = QStringLiteral("01"),
              const QString& status = QStringLiteral("LB"));
    void budget(const QString& type, const QString& item, const QString& revision,
                const QString& date, const QString& component, double quantity, double v1,
                double v2, double v3, const QString& lastUpdate = QStringLiteral("20240615"));
    void rate(const QString& subcentre, const QString& from, const QString& to,
              const QString& component, double v1, double v2, double v3,
              const QString& lastUpdate = QStringLiteral("20231220"));
    void percent(const QString& family, const QString& table, const QString& line,
                 const QString& currency, double percentage, double added,
                 const QString& date = QStringLiteral("20240105"));

    // A stock movement of the company and unit that changes the stock by `quantity`:
    // one below zero is an issue, stored as the suite stores it (positive, sign '-'),
    // or negative when issuesStoredNegative is set.
    void movement(const QString& item, const QString& date, double quantity,
                  const QString& time = QStringLiteral("08:00:00"));
    // Whether issues are stored the other way some databases hold them: negative.
    bool issuesStoredNegative = false;
    // A stored quantity or value of a move of that sign, given as the suite stores it.
    double stored(const QString& sign, double suiteStored) const;

    // The window created, shown and active.
    template <class W>
    W* open() {
        return testsupport::openWindow<W>(window);
    }
    // A budget-type list set to an entry and confirmed with Enter.
    static void choose(QComboBox* combo, int index);
    // The grid's rows from `from` on, each cell trimmed, cells joined by "|".
    QStringList gridRows(int from = 1) const;
    platform::Grid* grid() const;
    // "&Consultar" run with the grid able to hold `fit` rows of `columns` cells and one
    // more (the kit's capacity), the dialogs cleared and `expected` messages answered
    // first: the statements it sent that contain `sentWith`.
    QStringList consultCut(QPushButton* consultar, int fit, int columns, const QString& sentWith,
                           const QStringList& expected = {});
    // "Imprimir" answered with a landscape set-up; the pages printed as text.
    QString print();
    // The result exported through "Gera Arq." as a delimited ".CSV" file.
    QStringList exported();
    // The one message of a consultation that left items out, its heading and one line:
    // those lines close the printed pages, the heading once, and the exported file.
    // Answers the lines (none, with a failure recorded, when the message is not so).
    QStringList expectLeftOutLinesCloseThePrintoutAndTheFile();
    // A line of that file as its fields, trimmed and joined by "|".
    static QString fields(const QString& line);
    // The last n lines of a text that are not blank, without their trailing blanks.
    static QStringList lastLines(const QString& text, qsizetype n) {
        QStringList out;
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = lines.size() - 1; i >= 0 && out.size() < n; --i) {
            QString line = lines[i];
            while (line.endsWith(u' ')) line.chop(1);
            if (!line.isEmpty()) out.prepend(line);
        }
        return out;
    }
    ::testing::AssertionResult matchesExpected(const QString& name, const QString& text);

    std::unique_ptr<common::ChildWindow> window;
    QStringList printed;
    int printJobs = 0;
};

}  // namespace reporttest
