// "Alterar" and "Excluir" of every record window write only over the record the user
// saw: a record changed or deleted at a second workstation since it was shown is
// refused with one message, nothing written and the typed values kept; shown again, it
// is written over as the user then sees it, as often as he alters it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "budget_tables/value_grid_view.h"
#include "common/kit/record_window.h"
#include "common/kit/window_registry.h"
#include "common/services/record_writes.h"
#include "common/services/text.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/test_hooks.h"
#include "support/test_database.h"
#include "support/window_driver.h"
#include "window_screen.h"

namespace {

// Where a record window left out of this test's cases is to be added.
constexpr const char* CasesOfThisTest = "tests/frame/shown_record_test.cpp's cases";

class ShownRecordOnTheDemo : public frametest::DemoWindowsTest {};

using testsupport::press;
using testsupport::typeIn;

void typeInCell(QWidget* window, int row, int col, const QString& text) {
    auto* grid = window->findChild<budget_tables::ValueGridView*>();
    ASSERT_NE(grid, nullptr);
    testsupport::typeIntoCell(grid, row, col, text);
}
QPushButton* button(QWidget* window, const char* name) {
    return window->findChild<QPushButton*>(QString::fromUtf8(name));
}
// Enter on each key, one after the other, as a user confirms what a navigation showed.
void confirm(QWidget* window, const std::vector<const char*>& keys) {
    for (const char* key : keys) {
        auto* edit = window->findChild<QLineEdit*>(QString::fromUtf8(key));
        ASSERT_NE(edit, nullptr) << key;
        testsupport::enterOn(edit);
    }
}

// A record window and a stored record of the demo: how the user shows it, what he types
// over it (the n-th time, each time other values), how he shows it again (Enter on its
// last key, or "&Limpar" for a window of one row), the rows it is stored in and how the
// second workstation changes them.
struct ShownCase {
    const char* form;
    const char* rows;  // "TABLE [WHERE …]"
    const char* change;
    std::function<void(QWidget*)> show;
    std::function<void(QWidget*, int)> type;
    std::function<void(QWidget*)> showAgain;
};

}  // namespace

TEST_F(ShownRecordOnTheDemo, AlterAndDeleteWriteOnlyOverTheRecordAsShown) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    cancelEveryLookUp();
    const std::unique_ptr<platform::Database> other = fresh->connect();
    QTemporaryDir folder;
    for (const char* sub : {"a", "b", "c", "d"})
        QDir(folder.path()).mkdir(QString::fromLatin1(sub));
    const auto subfolder = [&](int n) { return folder.path() + u'/' + QChar(u'a' + n % 4); };
    // The rows of the windows of one row, which the demo leaves empty.
    other->execute(QStringLiteral("INSERT INTO PARAMQVIMP (LOCALANEXO) VALUES (?)"),
                   {common::padTo(subfolder(3), 80)});
    other->execute(
        QStringLiteral("INSERT INTO PARAMQVIMPEMAIL (LOCALEMAIL, LOCALANEXO) VALUES (?, ?)"),
        {common::padTo(subfolder(3), 80), common::padTo(subfolder(3), 80)});

    const auto first = [](std::initializer_list<const char*> names) {
        return [keys = std::vector<const char*>(names)](QWidget* w) {
            press(w, "cmdPróximo");
            confirm(w, keys);
        };
    };
    const auto last = [](const char* key) { return [key](QWidget* w) { confirm(w, {key}); }; };
    const auto itemKeys = [](QWidget* w) {
        testsupport::chooseEntry(w->findChild<QComboBox*>("txtTipoOrc"), 1);
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "03062024");
    };
    const auto mariaFunction = [](QWidget* w) {
        typeIn(w, "txtMatricula", "MARIA");
        typeIn(w, "txtFunção", "3");
    };
    const auto mariaCompany = [](QWidget* w) {
        typeIn(w, "txtMatricula", "MARIA");
        typeIn(w, "txtCódigoEmpresa", "01");
    };
    const auto number = [](int n, const char* base) {
        return QString::fromLatin1(base) + QString::number(n + 1);
    };
    const ShownCase cases[] = {
        {"frmMovQvTOrcItem", "ORCAORCA", "UPDATE ORCAORCA SET AORCA_QTD_ORCADA = 333.333", itemKeys,
         [=](QWidget* w, int n) {
             typeIn(w, "txtQuantidade", number(n, "200"));
             typeInCell(w, 2, 2, number(n, "25,1"));
         },
         last("txtDataOrc")},
        {"frmMovQvTOrcApl", "ORCAORPR", "UPDATE ORCAORPR SET AORPR_QTD_ORCADA = 333.333",
         first(
             {"txtAplicação", "txtTipoEmpresa", "txtCódigoEmpresa", "txtCódigoItem", "txtRevisão"}),
         [=](QWidget* w, int n) { typeIn(w, "txtQuantidade", number(n, "7")); },
         last("txtRevisão")},
        {"frmMovQvTOrcTaxa", "ORCATAXA", "UPDATE ORCATAXA SET ATAXA_VALOR_01 = 1.33333",
         first({"txtSubcentro", "txtDataIni", "txtDataFin"}),
         [=](QWidget* w, int n) { typeInCell(w, 1, 2, number(n, "12,")); }, last("txtDataIni")},
        {"frmMovQvTOrcPFam", "PercFamPV",
         "UPDATE PercFamPV SET PERCPRECO = 33.33 WHERE PERCPRECO <> 0",
         first({"txtFamilia", "txtTabPreco", "txtMoeda"}),
         [=](QWidget* w, int n) { typeInCell(w, 1, 2, number(n, "3,2")); }, last("txtTabPreco")},
        {"frmMovQvTabPreco", "GRLATAPR", "UPDATE GRLATAPR SET DESC_TAB_PRECO = 'Outra estacao'",
         first({"txtCódigo"}),
         [=](QWidget* w, int n) { typeIn(w, "txtDescrição", number(n, "Tabela de inverno ")); },
         last("txtCódigo")},
        {"frmMovQvTabEst", "EstruturaOrc", "UPDATE EstruturaOrc SET Quantidade = 3.3333333333",
         first({"txtProduto", "txtRevProd", "txtComponente", "txtRevComp", "txtSequência"}),
         [=](QWidget* w, int n) { typeIn(w, "txtQuantidade", number(n, "3")); },
         last("txtSequência")},
        {"frmMovQvTabFop", "FolhaOperOrc", "UPDATE FolhaOperOrc SET Execucao = 33.33",
         first({"txtCódigoItem", "txtRevItem", "txtOperacao"}),
         [=](QWidget* w, int n) { typeIn(w, "txtTempoExec", number(n, "7")); },
         last("txtOperacao")},
        {"frmTabQVFun", "ERPQVMENUSEL", "UPDATE ERPQVMENUSEL SET DESCRICAO = 'Outra estacao'",
         first({"txtCódigo"}),
         [=](QWidget* w, int n) { typeIn(w, "txtDescrição", number(n, "Outra funcao ")); },
         last("txtCódigo")},
        {"frmTabQVPer", "AUTORIZAMATQV WHERE MATRICULA = 'MARIA          '",
         "UPDATE AUTORIZAMATQV SET DESCRICAO = 'Outra estacao' WHERE MATRICULA = 'MARIA          '",
         mariaFunction,
         [=](QWidget* w, int n) { typeIn(w, "txtDescrição", number(n, "Consultas de Maria ")); },
         last("txtFunção")},
        {"frmTabQVPerEmp",
         "PERMISSAOQV WHERE MATRICULA = 'MARIA          '",
         "UPDATE PERMISSAOQV SET MatrAtual = 'OUTRO' WHERE MATRICULA = 'MARIA          '",
         mariaCompany,
         {},
         last("txtCódigoEmpresa")},
        {"frmTabQVImp", "PARAMQVIMP", "UPDATE PARAMQVIMP SET LOCALANEXO = '/outra'",
         [](QWidget* w) { press(w, "cmdLimpar"); },
         [=](QWidget* w, int n) { typeIn(w, "txtLocalAnexos", subfolder(n)); },
         [](QWidget* w) { press(w, "cmdLimpar"); }},
        {"frmTabQVImpEmail", "PARAMQVIMPEMAIL", "UPDATE PARAMQVIMPEMAIL SET LOCALANEXO = '/outra'",
         [](QWidget* w) { press(w, "cmdLimpar"); },
         [=](QWidget* w, int n) { typeIn(w, "txtLocalAnexos", subfolder(n)); },
         [](QWidget* w) { press(w, "cmdLimpar"); }},
    };

    // The write refused: one message saying why, nothing written, the window as the user
    // left it.
    const auto refused = [&](QWidget* window, const ShownCase& c, const char* pressed) {
        SCOPED_TRACE(pressed);
        QPushButton* b = button(window, pressed);
        if (!b) return;
        ASSERT_TRUE(b->isEnabled());
        const QStringList stored = frametest::storedRows(db(), QString::fromUtf8(c.rows));
        const QStringList screen = frametest::typedIn(window);
        dialogs->clear();
        testsupport::click(b);
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::ChangedElsewhereMessage});
        EXPECT_EQ(frametest::storedRows(db(), QString::fromUtf8(c.rows)), stored);
        EXPECT_EQ(frametest::typedIn(window).join(u'\n').toStdString(),
                  screen.join(u'\n').toStdString());
    };
    // The write made with no message but its own: what is stored changed.
    const auto written = [&](QWidget* window, const ShownCase& c) {
        const QStringList stored = frametest::storedRows(db(), QString::fromUtf8(c.rows));
        dialogs->clear();
        press(window, "cmdAlterar");
        EXPECT_FALSE(dialogs->messageTexts().contains(common::ChangedElsewhereMessage))
            << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_NE(frametest::storedRows(db(), QString::fromUtf8(c.rows)), stored);
    };

    dialogs->acceptAllMessages();
    // A record shown again in place of the one typed over: the user lets his typing go.
    dialogs->alwaysAnswer(platform::MsgAnswer::Yes, QStringLiteral("Outro registro"));
    std::set<QString> covered;
    for (const ShownCase& c : cases) {
        const QString form = QString::fromUtf8(c.form);
        SCOPED_TRACE(form.toStdString());
        covered.insert(form);
        frametest::openFunctionOf(*main, form);
        QWidget* window = main->openWindow(form);
        ASSERT_NE(window, nullptr);
        QPushButton* alter = button(window, "cmdAlterar");

        // Changed at the other workstation after it was shown.
        c.show(window);
        if (c.type) c.type(window, 0);
        ASSERT_TRUE(button(window, "cmdExcluir")->isEnabled())
            << dialogs->messageTexts().join(u'\n').toStdString() << "window " << form.toStdString()
            << " shows no record: its case's keys name none of the demo's rows (db/demo.sql)";
        other->execute(QString::fromUtf8(c.change));
        const QStringList theirs = frametest::storedRows(*other, QString::fromUtf8(c.rows));
        if (alter) refused(window, c, "cmdAlterar");
        refused(window, c, "cmdExcluir");
        EXPECT_EQ(frametest::storedRows(db(), QString::fromUtf8(c.rows)), theirs);

        // Shown again, it is written over as now shown; and again, right after the
        // window's own write.
        c.showAgain(window);
        if (alter) {
            ASSERT_TRUE(alter->isEnabled());
            c.type(window, 1);
            written(window, c);
            if (!alter->isEnabled()) c.showAgain(window);
            c.type(window, 2);
            written(window, c);
        }

        // Changed at the other workstation right after the read that showed it, before
        // the window sends anything else: the record kept is the one that read filled the
        // fields from, read once, and the write is refused.
        if (!alter) {
            // Its own write first, so that theirs changes what is stored.
            c.showAgain(window);
            press(window, "cmdExcluir");
            c.showAgain(window);
            press(window, "cmdIncluir");
        }
        if (c.type) c.type(window, 4);
        qobject_cast<common::RecordWindow*>(window)->DisableRecordButtons();
        const QString recordRead =
            QStringLiteral("SELECT * FROM ") + QString::fromUtf8(c.rows).section(u' ', 0, 0);
        int reads = 0;
        bool changed = false;
        platform::testHooks::watchStatements(db(), [&](const QString& statement) {
            if (statement.startsWith(recordRead, Qt::CaseInsensitive)) ++reads;
            // The fields are filled once the record buttons are on.
            if (!changed && button(window, "cmdExcluir")->isEnabled()) {
                changed = true;
                other->execute(QString::fromUtf8(c.change));
            }
        });
        c.showAgain(window);
        platform::testHooks::watchStatements(db(), {});
        EXPECT_EQ(reads, 1);
        if (!changed) other->execute(QString::fromUtf8(c.change));
        const QStringList changedRows = frametest::storedRows(*other, QString::fromUtf8(c.rows));
        if (c.type) c.type(window, 5);
        refused(window, c, alter ? "cmdAlterar" : "cmdExcluir");
        EXPECT_EQ(frametest::storedRows(db(), QString::fromUtf8(c.rows)), changedRows);

        // Deleted at the other workstation after it was shown.
        c.showAgain(window);
        if (c.type) c.type(window, 3);
        other->execute(QStringLiteral("DELETE FROM ") + QString::fromUtf8(c.rows));
        if (alter) refused(window, c, "cmdAlterar");
        refused(window, c, "cmdExcluir");
        EXPECT_TRUE(frametest::storedRows(db(), QString::fromUtf8(c.rows)).isEmpty());
        // Shown again: there is none to alter or delete.
        c.showAgain(window);
        EXPECT_FALSE(button(window, "cmdExcluir")->isEnabled());

        qobject_cast<common::ChildWindow*>(window)->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    frametest::expectEveryRecordWindowIn(*main, covered, CasesOfThisTest);
    dialogs->acceptAllMessages(false);
}

// A window of one row that found the table empty: "Incluir" never replaces a row a second
// workstation included meanwhile; it says so, writes nothing and shows the row stored,
// to be altered as shown.
TEST_F(ShownRecordOnTheDemo, IncluirOfAOneRowWindowNeverReplacesARowStoredMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(testsupport::showActive(main.get()));
    const std::unique_ptr<platform::Database> other = fresh->connect();
    QTemporaryDir mine;
    QTemporaryDir theirs;
    struct OneRowCase {
        const char* form;
        const char* table;
        std::vector<const char*> folders;
    };
    const OneRowCase cases[] = {
        {"frmTabQVImp", "PARAMQVIMP", {"LOCALANEXO"}},
        {"frmTabQVImpEmail", "PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"}},
    };
    dialogs->acceptAllMessages();
    for (const OneRowCase& c : cases) {
        const QString form = QString::fromUtf8(c.form);
        SCOPED_TRACE(form.toStdString());
        const QString table = QString::fromUtf8(c.table);
        frametest::openFunctionOf(*main, form);
        QWidget* window = main->openWindow(form);
        ASSERT_NE(window, nullptr);
        // The table emptied, and shown so.
        other->execute(QStringLiteral("DELETE FROM ") + table);
        press(window, "cmdLimpar");
        ASSERT_TRUE(button(window, "cmdIncluir")->isEnabled());
        ASSERT_FALSE(button(window, "cmdAlterar")->isEnabled());
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->objectName().startsWith(QStringLiteral("txtLocal")))
                testsupport::typeInto(edit, mine.path());

        QStringList columns;
        QVariantList values;
        QStringList marks;
        for (const char* folder : c.folders) {
            columns << QString::fromUtf8(folder);
            values << common::padTo(theirs.path(), 80);
            marks << QStringLiteral("?");
        }
        other->execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                           columns.join(u',') + QStringLiteral(") VALUES (") + marks.join(u',') +
                           u')',
                       values);
        const QStringList stored = frametest::storedRows(*other, table);
        dialogs->clear();
        press(window, "cmdIncluir");
        EXPECT_EQ(dialogs->messageTexts(), QStringList{common::OnlyRowExistsMessage});
        EXPECT_EQ(frametest::storedRows(db(), table), stored);
        // The row stored is shown, to be altered as shown.
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->objectName().startsWith(QStringLiteral("txtLocal"))) {
                EXPECT_EQ(edit->text(), theirs.path()) << edit->objectName().toStdString();
            }
        EXPECT_FALSE(button(window, "cmdIncluir")->isEnabled());
        ASSERT_TRUE(button(window, "cmdAlterar")->isEnabled());
        for (QLineEdit* edit : window->findChildren<QLineEdit*>())
            if (edit->objectName().startsWith(QStringLiteral("txtLocal")))
                testsupport::typeInto(edit, mine.path());
        dialogs->clear();
        press(window, "cmdAlterar");
        EXPECT_TRUE(dialogs->messageTexts().isEmpty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        const QStringList written = frametest::storedRows(db(), table);
        ASSERT_EQ(written.size(), 1);
        EXPECT_TRUE(written.front().contains(mine.path())) << written.front().toStdString();
        EXPECT_FALSE(written.front().contains(theirs.path())) << written.front().toStdString();

        qobject_cast<common::ChildWindow*>(window)->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Every record window of one row (no key names its record) is among the cases.
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        frametest::openFunctionOf(*main, registered.formName);
        auto* window = qobject_cast<common::RecordWindow*>(main->openWindow(registered.formName));
        if (window && window->namingControls().empty()) {
            EXPECT_TRUE(std::any_of(
                std::begin(cases), std::end(cases),
                [&](const OneRowCase& c) { return registered.formName == QLatin1String(c.form); }))
                << "window " << registered.formName.toStdString()
                << " is a record window of one row left out of the one-row cases of "
                   "tests/frame/shown_record_test.cpp: add its case there";
        }
        if (window) window->CloseForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    dialogs->acceptAllMessages(false);
}
