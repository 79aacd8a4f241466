/*
 * Drives real modal dialogs from inside their own event loops to check their Portuguese texts and
 * the file names they return. Each test queues a zero-delay timer and then makes a blocking call
 * on `QtDialogs`; the timer callback finds the active modal widget, records what it shows and
 * closes it. The recorded values live in locals captured by reference, so they are compared only
 * after the blocking call has returned.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <ostream>

#include "platform/qt_dialogs.h"

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the global
// namespace beside QString; inside the unnamed namespace below it would not be picked up.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

TEST(QtTranslations, AQuestionAsksWithSimAndNao) {
    ASSERT_TRUE(platform::installQtTranslations());
    EXPECT_TRUE(platform::installQtTranslations());  // a second call changes nothing
    QStringList texts;
    // The timer must be queued before message() blocks: it fires once the box's own event loop
    // runs, and nothing else here would answer the question.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    platform::QtDialogs real;
    const platform::MsgAnswer answer = real.message({QStringLiteral("Confirma?"),
                                                     {},
                                                     platform::MsgButtons::YesNo,
                                                     platform::MsgIcon::None,
                                                     {}});
    EXPECT_EQ(answer, platform::MsgAnswer::No);
    // The ampersand belongs to the button's text: it marks the keyboard shortcut letter and is not
    // drawn as a character.
    EXPECT_EQ(texts, QStringList({QStringLiteral("&Sim"), QStringLiteral("&Não")}));
}

// The file dialogs speak Portuguese whatever the workstation's language: the kind of
// a folder, the dates as the program writes them, the column captions.
TEST(QtFileDialogs, TheListIsInPortuguese) {
    ASSERT_TRUE(platform::installQtTranslations());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Pasta1")));
    QFile file(dir.filePath(QStringLiteral("relatorio.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QMap<QString, QStringList> rows;
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // QFileDialog returns null here unless a proxy model has been installed, so the check also
        // requires one. Rows are read through it because the view's root index belongs to this
        // same model.
        QAbstractItemModel* list = dialog->proxyModel();
        ASSERT_NE(list, nullptr);
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        // The file system model fills in the folder in the background, so the wait keeps
        // processing events, for up to five seconds, until both entries are present.
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->rowCount(view->rootIndex()) >= 2; }, 5000));
        for (int r = 0; r < list->rowCount(view->rootIndex()); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << list->index(r, c, view->rootIndex()).data().toString();
            // Keying by the name in column 0 makes the later checks independent of sort order;
            // column 2 holds the type and column 3 the date.
            rows.insert(cells.first(), cells);
        }
        for (int c = 0; c < 4; ++c) captions << list->headerData(c, Qt::Horizontal).toString();
        // Cancelling is what makes saveFile() return nullopt below.
        dialog->reject();
    });
    platform::QtDialogs real;
    platform::FileRequest request;
    request.directory = dir.path();
    request.fileName = QStringLiteral("saida.csv");
    request.filter = QStringLiteral("Todos os Arquivos (*.*);;Arquivos Texto (*.txt)");
    EXPECT_EQ(real.saveFile(request), std::nullopt);
    EXPECT_EQ(captions, QStringList({"Nome", "Tamanho", "Tipo", "Data de Modificação"}));
    ASSERT_TRUE(rows.contains("Pasta1")) << rows.keys().join(u',').toStdString();
    ASSERT_TRUE(rows.contains("relatorio.txt")) << rows.keys().join(u',').toStdString();
    EXPECT_EQ(rows["Pasta1"][2], "Pasta");
    EXPECT_EQ(rows["relatorio.txt"][2], "Arquivo txt");
    // The modification time changes with each run, so only its shape is checked: "05/03/2024
    // 14:07" matches, while a trailing seconds part or a two-digit year does not.
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    EXPECT_TRUE(date.match(rows["Pasta1"][3]).hasMatch()) << rows["Pasta1"][3].toStdString();
}

// The file dialog opens on the name it is given, its extension as given whatever list
// of names is chosen first (a filter of another extension, or of every file): accepted
// at once, it gives that name back.
TEST(QtFileDialogs, TheNameGivenKeepsItsExtension) {
    QTemporaryDir dir;
    const QString filters = QStringLiteral(
        "Todos os Arquivos (*.*);;Arquivos Texto (*.txt);;Arquivos de Troca de Dados (*.csv)");
    // The pairs cover an extension that differs from the selected filter, one that no filter lists
    // (after a name with two dots), and a name with no extension at all.
    const struct {
        const char* name;
        const char* selected;
    } cases[] = {
        {"calc1.csv", "Arquivos Texto (*.txt)"},
        {"calc1.csv", "Todos os Arquivos (*.*)"},
        {"calc1.txt", "Arquivos de Troca de Dados (*.csv)"},
        {"custo.2024.dados", "Arquivos Texto (*.txt)"},
        {"sem-extensao", "Arquivos Texto (*.txt)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " with " + c.selected);
        QString shown;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            shown = name->text();
            // Return accepts the dialog with the name untouched. The temporary folder is empty, so
            // no overwrite question interrupts it.
            QTest::keyClick(name, Qt::Key_Return);
        });
        platform::QtDialogs real;
        platform::FileRequest request;
        // The request carries a full path, yet the edit box should show just the last part: for
        // "calc1.csv" in the temporary folder, `shown` is "calc1.csv" while `chosen` is the whole
        // path.
        request.fileName = QDir(dir.path()).filePath(QString::fromLatin1(c.name));
        request.filter = filters;
        request.selectedFilter = QString::fromLatin1(c.selected);
        const std::optional<QString> chosen = real.saveFile(request);
        EXPECT_EQ(shown, QString::fromLatin1(c.name));
        EXPECT_EQ(chosen, std::optional<QString>(request.fileName));
    }
}

}  // namespace
