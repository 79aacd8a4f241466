// The attachment-folder parameters driven as a user does: the one row included,
// altered and deleted, and the folders refused.
#include "mail/attach_params_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "mail_fixture.h"
#include "support/window_driver.h"

using common::padTo;
using testsupport::click;
using testsupport::typeInto;

namespace {

class AttachParamsTest : public mailtest::MailFixture {
  protected:
    QStringList stored() {
        QStringList out;
        const platform::RowSet rows =
            db().read(QStringLiteral("SELECT LOCALEMAIL, LOCALANEXO FROM PARAMQVIMPEMAIL"));
        for (int i = 0; i < rows.rowCount(); ++i)
            out << rows.text(i, "LOCALEMAIL") + u'|' + rows.text(i, "LOCALANEXO");
        return out;
    }
    QTemporaryDir first, second;
};

TEST_F(AttachParamsTest, IncluirAlterarAndExcluirKeepExactlyOneRow) {
    auto* w = open<mail::frmTabQVImpEmail>();
    EXPECT_TRUE(w->caption().startsWith("Parâmetros para anexos de Emails - ADMIN (METALEX) - "));
    EXPECT_TRUE(w->txtLocalEmails->text().isEmpty());
    // No row yet: only "Incluir".
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_FALSE(w->cmdExcluir->isEnabled());
    typeInto(w->txtLocalEmails, first.path());
    EXPECT_EQ(QApplication::focusWidget(), w->txtLocalAnexos);
    typeInto(w->txtLocalAnexos, second.path());
    click(w->cmdIncluir);
    EXPECT_EQ(stored(), QStringList{padTo(first.path(), 80) + u'|' + padTo(second.path(), 80)});
    EXPECT_FALSE(w->cmdIncluir->isEnabled());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdExcluir->isEnabled());

    // Another workstation slipped a row in meanwhile: "Alterar" says the row changed
    // and writes nothing; shown again ("Limpar"), "Alterar" leaves one row.
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"}, {"/outra", "/outra"});
    const QStringList two = stored();
    typeInto(w->txtLocalEmails, second.path());
    typeInto(w->txtLocalAnexos, first.path());
    dialogs->expectMessage(platform::MsgAnswer::Ok, common::ChangedElsewhereMessage);
    click(w->cmdAlterar);
    EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(stored(), two);
    EXPECT_EQ(w->txtLocalEmails->text(), second.path());
    click(w->cmdLimpar);
    typeInto(w->txtLocalEmails, second.path());
    typeInto(w->txtLocalAnexos, first.path());
    click(w->cmdAlterar);
    EXPECT_EQ(stored(), QStringList{padTo(second.path(), 80) + u'|' + padTo(first.path(), 80)});
    dialogs->clear();

    // "Limpar" shows the stored row again, without the blanks that fill the column, so
    // that typing goes on right after the folder.
    w->txtLocalEmails->setText(QStringLiteral("/digitado"));
    click(w->cmdLimpar);
    EXPECT_EQ(w->txtLocalEmails->text(), second.path());
    EXPECT_EQ(w->txtLocalAnexos->text(), first.path());
    EXPECT_TRUE(w->cmdAlterar->isEnabled());

    click(w->cmdExcluir);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(w->txtLocalEmails->text().isEmpty());
    EXPECT_TRUE(w->cmdIncluir->isEnabled());
    EXPECT_FALSE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

TEST_F(AttachParamsTest, BothFoldersMustExistOnThisWorkstation) {
    auto* w = open<mail::frmTabQVImpEmail>();
    struct Case {
        QString first, second;
        QLineEdit* refused;
    };
    // A regular file is no folder, in either field.
    const QString file = first.filePath(QStringLiteral("anexo.txt"));
    QFile made(file);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    made.close();
    const Case cases[] = {
        {"   ", second.path(), w->txtLocalEmails},
        {first.path(), "", w->txtLocalAnexos},
        {first.path() + QStringLiteral("/nao_existe"), second.path(), w->txtLocalEmails},
        {file, second.path(), w->txtLocalEmails},
        {first.path(), file, w->txtLocalAnexos},
    };
    for (const Case& c : cases) {
        w->txtLocalEmails->setText(c.first);
        w->txtLocalAnexos->setText(c.second);
        dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Diretorio inválido"));
        click(w->cmdIncluir);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(QApplication::focusWidget(), c.refused);
        EXPECT_TRUE(stored().isEmpty());
    }
    // A path longer than the column is refused as it is typed, never cut.
    w->txtLocalEmails->setFocus();
    w->txtLocalEmails->setText(QString(80, u'a'));
    QTest::keyClicks(w->txtLocalEmails, QStringLiteral("b"));
    EXPECT_EQ(w->txtLocalEmails->text(), QString(80, u'a'));
}

// What a paste brings into a folder field is refused whole, with the field's message,
// never cut to the field's length nor cut at a control character: the field keeps what
// it held and nothing is stored.
TEST_F(AttachParamsTest, APasteTooLongOrWithControlCharactersIsRefusedWhole) {
    auto* w = open<mail::frmTabQVImpEmail>();
    struct Case {
        QString pasted;
        QString message;
    };
    const Case cases[] = {
        {QString(81, u'x'), QStringLiteral("Texto excede o tamanho do campo (80 caracteres)")},
        // 79 fit, but not after the 2 characters the field already holds.
        {QString(79, u'y'), QStringLiteral("Texto excede o tamanho do campo (80 caracteres)")},
        {QStringLiteral("/tmp") + QChar(0) + QStringLiteral("9"),
         QStringLiteral("caracteres de controle")},
        {QStringLiteral("/tmp\n/var"), QStringLiteral("caracteres de controle")},
        {QStringLiteral("/tmp\t"), QStringLiteral("caracteres de controle")},
        {QStringLiteral("/t") + QChar(0x7f), QStringLiteral("caracteres de controle")},
    };
    for (const Case& c : cases) {
        w->txtLocalEmails->setFocus();
        w->txtLocalEmails->setText(QStringLiteral("/a"));
        w->txtLocalEmails->end(false);
        QGuiApplication::clipboard()->setText(c.pasted);
        dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        QTest::keyClick(w->txtLocalEmails, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(dialogs->allAnswered()) << c.pasted.toStdString();
        EXPECT_EQ(w->txtLocalEmails->text(), QStringLiteral("/a")) << c.pasted.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->txtLocalEmails);
    }
    // A paste that fits goes in as it is, without a message.
    dialogs->clear();
    QGuiApplication::clipboard()->setText(QString(78, u'z'));
    QTest::keyClick(w->txtLocalEmails, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtLocalEmails->text(), QStringLiteral("/a") + QString(78, u'z'));
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(stored().isEmpty());
}

// The right to the window's function, withdrawn by an administrator at another
// workstation while the window is open: "Alterar" and "Excluir" tell the user and
// leave the table as it was.
TEST_F(AttachParamsTest, AWithdrawnRightWritesNothing) {
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"},
           {padTo(first.path(), 80), padTo(second.path(), 80)});
    auto* w = open<mail::frmTabQVImpEmail>();
    ASSERT_TRUE(w->cmdAlterar->isEnabled());
    const QStringList before = stored();

    // Rows of his own that leave out 13 (and its heading 1 for the second case).
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    for (const QString& function : {QStringLiteral("1"), QStringLiteral("12")})
        admin->execute(QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                                      "VALUES (?, ?, ?)"),
                       {QStringLiteral("01"), padTo("ADMIN", 15), padTo(function, 8)});

    typeInto(w->txtLocalEmails, second.path());
    typeInto(w->txtLocalAnexos, first.path());
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Você não possui mais autorização para esta função"));
    click(w->cmdAlterar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(stored(), before);

    admin->execute(QStringLiteral("DELETE FROM AUTORIZAMATQV WHERE FUNCAO = ?"), {padTo("1", 8)});
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Você não possui mais autorização para esta função"));
    click(w->cmdExcluir);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(stored(), before);

    // Given back, the same window writes again.
    admin->execute(QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                                  "VALUES (?, ?, ?)"),
                   {QStringLiteral("01"), padTo("ADMIN", 15), padTo("13", 8)});
    admin->execute(QStringLiteral("INSERT INTO AUTORIZAMATQV (CODIGOEMP, MATRICULA, FUNCAO) "
                                  "VALUES (?, ?, ?)"),
                   {QStringLiteral("01"), padTo("ADMIN", 15), padTo("1", 8)});
    click(w->cmdExcluir);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_TRUE(dialogs->allAnswered());
}

}  // namespace
