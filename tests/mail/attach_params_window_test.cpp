// The attachment-folder parameters driven as a user does: the one row included,
// altered and deleted, and the folders refused.
#include "mail/attach_params_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/session.h"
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

    // Another workstation slipped a row in meanwhile: "Alterar" leaves one row all the same.
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"}, {"/outra", "/outra"});
    typeInto(w->txtLocalEmails, second.path());
    typeInto(w->txtLocalAnexos, first.path());
    click(w->cmdAlterar);
    EXPECT_EQ(stored(), QStringList{padTo(second.path(), 80) + u'|' + padTo(first.path(), 80)});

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
    const Case cases[] = {
        {"   ", second.path(), w->txtLocalEmails},
        {first.path(), "", w->txtLocalAnexos},
        {first.path() + QStringLiteral("/nao_existe"), second.path(), w->txtLocalEmails},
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

}  // namespace
