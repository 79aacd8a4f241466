#pragma once

// The export window (common::frmTabExpGrid) driven as the user drives it: "Gera Arq." on
// a window, the file picked with a double-click on its name, the options ticked, "Gera
// Arquivo"; and the file it wrote read back.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <vector>

#include "common/kit/export_window.h"
#include "support/scripted_dialogs.h"

namespace testsupport {

// What the user chooses in the export window: the file's name (in a folder of the
// test's), its fields delimited by `delimiter` ("Delimitar") or of fixed width, its
// letters without their accents ("Sem Acento"); and whether a message the writing shows
// is let pass, answered as its default (otherwise an unexpected one fails the test).
struct ExportChoice {
    QString fileName;
    bool delimited = false;
    QString delimiter;
    bool withoutAccents = false;
    bool acceptMessages = false;
};

// "Gera Arq." clicked, which must be enabled: the export window it opened, or nullptr.
inline common::frmTabExpGrid* openExport(QAbstractButton* geraArq) {
    EXPECT_TRUE(geraArq->isEnabled()) << geraArq->objectName().toStdString();
    QTest::mouseClick(geraArq, Qt::LeftButton);
    return common::frmTabExpGrid::instance();
}

// The file `path` picked: a double-click on the file's name opens the dialog, which
// answers it.
inline void chooseExportFile(common::frmTabExpGrid* w, ScriptedDialogs& dialogs,
                             const QString& path) {
    auto* name = w->findChild<QLineEdit*>(QStringLiteral("txtArqLog"));
    ASSERT_NE(name, nullptr);
    dialogs.answerSaveFile(path);
    QTest::mouseDClick(name, Qt::LeftButton);
}

// The file `path` picked, the options of `choice` ticked and "Gera Arquivo" clicked.
inline void exportFile(common::frmTabExpGrid* w, ScriptedDialogs& dialogs, const QString& path,
                       const ExportChoice& choice) {
    ASSERT_NO_FATAL_FAILURE(chooseExportFile(w, dialogs, path));
    auto* plain = w->findChild<QCheckBox*>(QStringLiteral("chkSemAcento"));
    auto* delimit = w->findChild<QCheckBox*>(QStringLiteral("chkDelimitar"));
    auto* delimiter = w->findChild<QLineEdit*>(QStringLiteral("txtDelimitador"));
    auto* write = w->findChild<QPushButton*>(QStringLiteral("cmdIncluir"));
    ASSERT_TRUE(plain && delimit && delimiter && write);
    if (choice.withoutAccents) QTest::mouseClick(plain, Qt::LeftButton);
    if (choice.delimited) {
        QTest::mouseClick(delimit, Qt::LeftButton);
        QTest::keyClicks(delimiter, choice.delimiter);
    }
    if (choice.acceptMessages) dialogs.acceptAllMessages(true);
    QTest::mouseClick(write, Qt::LeftButton);
    if (choice.acceptMessages) dialogs.acceptAllMessages(false);
}

// The lines of a file written with CR LF line ends, without the empty one after the
// last; none when there is no such file.
inline QStringList fileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The cells of a delimited file, as a spreadsheet reads them: a quoted cell may hold
// the delimiter, doubled quotes and line breaks; the delimiter stands between cells.
inline std::vector<QStringList> readDelimited(const QString& text, QChar delimiter) {
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                cell += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cell += ch;
            }
        } else if (ch == u'"' && cell.isEmpty()) {
            quoted = true;
        } else if (ch == delimiter) {
            row << cell;
            cell.clear();
        } else if (ch == u'\n') {
            // The line's last field ends with the line (and its CR).
            if (cell.endsWith(u'\r')) cell.chop(1);
            row << cell;
            rows.push_back(row);
            row.clear();
            cell.clear();
        } else {
            cell += ch;
        }
    }
    return rows;
}

}  // namespace testsupport
