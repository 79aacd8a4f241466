// The compose window and its address book driven as a user does: what "Enviar" stores
// in the outbox, what it refuses, the limits of the fields, the attachments and the
// lists the address book hands back.
#include "mail/compose_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <vector>

#include "common/kit/limited_text.h"
#include "common/kit/window_service.h"
#include "common/services/field_checks.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "mail/address_book_window.h"
#include "mail/mail_store.h"
#include "mail_fixture.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "support/entry_ways.h"
#include "support/standing_withdrawals.h"
#include "support/window_driver.h"

using common::ControlCharacterMessage;
using common::InvisibleCharacterMessage;
using common::padTo;
using common::TooLongMessage;
using testsupport::click;
using testsupport::typeInto;

namespace {

class ComposeTest : public mailtest::MailFixture {
  protected:
    mail::frmMovEMLEn* compose() { return open<mail::frmMovEMLEn>(); }
    int outboxRows() {
        return db().read(QStringLiteral("SELECT COUNT(*) FROM GRLAEVML")).value(0, 0).toInt();
    }
    static void typeBody(mail::frmMovEMLEn* w, const QString& text) {
        w->txtMensagem->setFocus();
        QTest::keyClicks(w->txtMensagem, text);
    }
};

TEST_F(ComposeTest, EnviarQueuesOneRowWithTheTypedValuesAndClearsTheWindow) {
    mail::frmMovEMLEn* w = compose();
    ASSERT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_EQ(w->cmdAlterar->text(), "&Enviar");
    typeInto(w->txtPara, QStringLiteral("joao@metalex.com"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtCC);
    typeInto(w->txtCC, QStringLiteral("maria@metalex.com"));
    typeInto(w->txtCCo, QStringLiteral("chefe@metalex.com"));
    typeInto(w->txtAssunto, QStringLiteral("Custo d'agua"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtMensagem);
    // Enter breaks the line where the caret stands.
    typeBody(w, QStringLiteral("Bom dia, segue o custo."));
    QTextCursor caret = w->txtMensagem->textCursor();
    caret.setPosition(8);
    w->txtMensagem->setTextCursor(caret);
    QTest::keyClick(w->txtMensagem, Qt::Key_Return);
    EXPECT_EQ(w->txtMensagem->toPlainText(), "Bom dia,\n segue o custo.");
    click(w->chkComCopia);
    QSignalSpy announced(&common::windowService(), &common::WindowService::dataChanged);

    click(w->cmdAlterar);

    const platform::RowSet rows = db().read(QStringLiteral(
        "SELECT DE, DENOME, PARA, PARANOME, COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, "
        "Documento, NUMERO, DATAENVIO, DATAEFE FROM GRLAEVML"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "DE"), padTo("admin@metalex.com", 50));
    EXPECT_EQ(rows.text(0, "DENOME"), padTo("Administrador", 40));
    EXPECT_EQ(rows.text(0, "PARA"), padTo("joao@metalex.com", 250));
    EXPECT_EQ(rows.text(0, "PARANOME"), QString(40, u' '));
    EXPECT_EQ(rows.text(0, "COPIAESC"), padTo("chefe@metalex.com", 250));
    EXPECT_EQ(rows.text(0, "COPIA"), padTo("maria@metalex.com;admin@metalex.com", 250));
    EXPECT_EQ(rows.text(0, "ASSUNTO"), padTo("Custo d agua", 80));
    EXPECT_EQ(rows.text(0, "MENSAGEM"), padTo("Bom dia,\n segue o custo.", 2000));
    EXPECT_EQ(rows.text(0, "ANEXO1"), QString(150, u' '));
    EXPECT_EQ(rows.text(0, "NUMERO"), QString(10, u' '));
    EXPECT_FALSE(rows.value(0, "DATAENVIO").toDateTime().isNull());
    EXPECT_EQ(rows.value(0, "DATAENVIO").toDateTime().time().second(), 0);
    EXPECT_TRUE(rows.value(0, "DATAEFE").isNull());
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), "GRLAEVML");

    // Emptied for the next message, "Com Copia" kept, the focus in "Para".
    for (QLineEdit* box : {w->txtPara, w->txtCC, w->txtCCo, w->txtAssunto, w->txtAnexo})
        EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
    EXPECT_TRUE(w->txtMensagem->toPlainText().isEmpty());
    EXPECT_TRUE(w->chkComCopia->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->txtPara);
    EXPECT_TRUE(w->cmdAlterar->isEnabled());
    EXPECT_TRUE(w->cmdLimpar->isEnabled());
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}

// The blank typed last in the message stays when the user clicks elsewhere and back: the
// word typed next stays a word of its own, as in any text of several lines.
TEST_F(ComposeTest, TheMessageKeepsItsLastBlankWhenTheFocusComesBackByAClick) {
    mail::frmMovEMLEn* w = compose();
    typeInto(w->txtPara, QStringLiteral("joao@metalex.com"));
    typeBody(w, QStringLiteral("Bom dia "));
    QTest::mouseClick(w->txtAssunto, Qt::LeftButton);
    ASSERT_TRUE(w->txtAssunto->hasFocus());
    // Back by a click below the text: the caret goes to its end.
    QWidget* page = w->txtMensagem->viewport();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(page->width() - 10, page->height() - 10));
    ASSERT_TRUE(w->txtMensagem->hasFocus());
    QTest::keyClicks(w->txtMensagem, QStringLiteral("Maria"));
    EXPECT_EQ(w->txtMensagem->toPlainText(), "Bom dia Maria");
}

TEST_F(ComposeTest, EnviarRefusesAMessageWithoutRecipientSubjectOrBody) {
    struct Case {
        QString to, cc, bcc, subject, body, message;
        bool accepted;
    };
    const Case cases[] = {
        {"", " ", "", "Assunto", "Corpo", "E-mail para envio inválido", false},
        {"a@x", "", "", "   ", "Corpo", "Assunto inválido.", false},
        {"a@x", "", "", "Assunto", "  \n ", "Mensagem inválida", false},
        {"", "", "oculta@x", "Assunto", "Corpo", "", true},  // a blind copy alone will do
    };
    mail::frmMovEMLEn* w = compose();
    int stored = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        w->txtPara->setText(c.to);
        w->txtCC->setText(c.cc);
        w->txtCCo->setText(c.bcc);
        w->txtAssunto->setText(c.subject);
        w->txtMensagem->setPlainText(c.body);
        dialogs->clear();
        if (!c.accepted) dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        click(w->cmdAlterar);
        if (c.accepted) ++stored;
        EXPECT_EQ(outboxRows(), stored);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_TRUE(w->cmdLimpar->isEnabled());
    }
    const platform::RowSet rows = db().read(QStringLiteral("SELECT PARA, COPIA FROM GRLAEVML"));
    EXPECT_EQ(rows.text(0, "PARA"), QString(250, u' '));
    EXPECT_EQ(rows.text(0, "COPIA"), QString(250, u' '));
}

// JOAO's "EMail › Novo" open while an administrator at another workstation makes him
// inactive, or takes his access to the company away: the mail asks no function's right,
// but "Enviar" still says which of the two he lost and that nothing was written, and
// queues nothing; given back, the same message goes.
TEST_F(ComposeTest, AUserMadeInactiveOrWithoutTheCompanyQueuesNothing) {
    common::ctx().userMatricula = padTo("JOAO", 15);
    insert("PERMISSAOQV", {"CODIGOEMP", "MATRICULA"}, {"01", padTo("JOAO", 15)});
    userOnRecord();
    mail::frmMovEMLEn* w = compose();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    int queued = 0;
    for (const auto& c : testsupport::StandingWithdrawals) {
        SCOPED_TRACE(c.withdraw);
        typeInto(w->txtPara, QStringLiteral("maria@metalex.com"));
        w->txtAssunto->setText(QStringLiteral("Custos"));
        w->txtMensagem->setPlainText(QStringLiteral("Segue o custo."));
        admin->execute(QString::fromLatin1(c.withdraw), {padTo("JOAO", 15)});
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        click(w->cmdAlterar);
        EXPECT_TRUE(dialogs->allAnswered()) << dialogs->messageTexts().join(u'\n').toStdString();
        EXPECT_EQ(outboxRows(), queued);

        admin->execute(QString::fromLatin1(c.giveBack), {padTo("JOAO", 15)});
        dialogs->clear();
        click(w->cmdAlterar);
        EXPECT_EQ(outboxRows(), ++queued);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
    }
}

TEST_F(ComposeTest, AUserWithoutAnAddressCanTypeButNotSend) {
    for (const char* who : {"PEDRO", "NINGUEM"}) {
        SCOPED_TRACE(who);
        common::ctx().userMatricula = padTo(QString::fromLatin1(who), 15);
        dialogs->expectMessage(platform::MsgAnswer::Ok,
                               QString::fromLatin1(who) == "PEDRO"
                                   ? QStringLiteral("Usuário não possui e-mail cadastrado")
                                   : QStringLiteral("Usuário não esta cadastrado no sistema."));
        mail::frmMovEMLEn* w = compose();
        EXPECT_TRUE(dialogs->allAnswered());
        for (QPushButton* b : {w->cmdAlterar, w->cmdPara, w->cmdCC, w->cmdCCo})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        typeInto(w->txtPara, QStringLiteral("joao@metalex.com"));
        // Back in "Para" the warning comes again.
        dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Usuário não"));
        click(w->cmdLimpar);
        EXPECT_TRUE(dialogs->allAnswered());
        window.reset();
    }
}

TEST_F(ComposeTest, TextsTheOutboxCannotHoldWholeAreRefusedAsTheyAreTyped) {
    mail::frmMovEMLEn* w = compose();
    struct Case {
        QLineEdit* box;
        int width;
    };
    for (const Case& c :
         {Case{w->txtPara, 250}, Case{w->txtCC, 250}, Case{w->txtCCo, 250}, Case{w->txtAssunto, 80},
          Case{w->txtAnexo, 150}, Case{w->txtAnexo1, 150}}) {
        c.box->setFocus();
        c.box->setText(QString(c.width - 1, u'a'));
        c.box->end(false);
        QTest::keyClicks(c.box, QStringLiteral("bcd"));
        EXPECT_EQ(c.box->text(), QString(c.width - 1, u'a') + u'b')
            << c.box->objectName().toStdString();
    }
    // The body: a key or a paste past 2000 characters is refused whole.
    w->txtMensagem->setPlainText(QString(1998, u'x'));
    w->txtMensagem->setFocus();
    w->txtMensagem->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtMensagem, QStringLiteral("yz!"));
    EXPECT_EQ(w->txtMensagem->toPlainText(), QString(1998, u'x') + QStringLiteral("yz"));
    QTest::keyClick(w->txtMensagem, Qt::Key_Return);
    EXPECT_EQ(w->txtMensagem->toPlainText().size(), 2000);
    w->txtMensagem->setPlainText(QString(1990, u'x'));
    w->txtMensagem->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString(20, u'p'));
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("(2000 caracteres)"));
    w->txtMensagem->paste();
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(w->txtMensagem->toPlainText(), QString(1990, u'x'));
    QApplication::clipboard()->setText(QString(10, u'p'));
    w->txtMensagem->paste();
    EXPECT_EQ(w->txtMensagem->toPlainText().size(), 2000);
}

TEST_F(ComposeTest, AttachmentsArePickedInTheDefaultFolderAndMustBeReadableFiles) {
    QTemporaryDir first, second;
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"},
           {padTo(first.path(), 80), padTo(second.path() + QStringLiteral("/sumiu"), 80)});
    const QString report = first.filePath(QStringLiteral("custo julho.txt"));
    {
        QFile f(report);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("custo\n");
    }
    mail::frmMovEMLEn* w = compose();
    dialogs->answerOpenFile(report);
    QTest::mouseClick(w->txtAnexo, Qt::LeftButton);
    QTest::qWait(20);
    ASSERT_EQ(dialogs->fileRequests().size(), 1u);
    EXPECT_EQ(dialogs->fileRequests()[0].directory, first.path());
    EXPECT_EQ(w->txtAnexo->text(), u'"' + report + u'"');

    // The second folder is gone: the user is told, and the dialog opens all the same;
    // cancelled, the field stays as it was.
    w->txtAnexo1->setText(QStringLiteral("typed"));
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Diretório de anexo inválido. Verifique e corrija"));
    dialogs->answerOpenFile(std::nullopt);
    QTest::mouseClick(w->txtAnexo1, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(dialogs->fileRequests().size(), 2u);
    EXPECT_TRUE(dialogs->fileRequests()[1].directory.isEmpty());
    EXPECT_EQ(w->txtAnexo1->text(), "typed");

    // "typed" names no file: "Enviar" refuses it and queues nothing.
    w->txtPara->setText(QStringLiteral("joao@metalex.com"));
    w->txtAssunto->setText(QStringLiteral("Relatorio"));
    w->txtMensagem->setPlainText(QStringLiteral("Segue."));
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Anexo inválido"));
    click(w->cmdAlterar);
    EXPECT_EQ(outboxRows(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->txtAnexo1);
    // A folder is no file either.
    w->txtAnexo1->setText(u'"' + second.path() + u'"');
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Anexo inválido"));
    click(w->cmdAlterar);
    EXPECT_EQ(outboxRows(), 0);

    w->txtAnexo1->clear();
    click(w->cmdAlterar);
    ASSERT_EQ(outboxRows(), 1);
    EXPECT_EQ(db().read(QStringLiteral("SELECT ANEXO1 FROM GRLAEVML")).text(0, "ANEXO1"),
              padTo(u'"' + report + u'"', 150));

    // Without the parameter row each click says so, and the dialog still opens.
    db().execute(QStringLiteral("DELETE FROM PARAMQVIMPEMAIL"));
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Verifique os parâmetros de anexos de Email."));
    dialogs->answerOpenFile(std::nullopt);
    QTest::mouseClick(w->txtAnexo, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(dialogs->fileRequests().size(), 3u);
}

// A pasted recipient list longer than the field is refused whole, with the field's
// message, never cut after its 250th character; so is a subject with a control
// character in it.
TEST_F(ComposeTest, APasteTheFieldCannotHoldWholeIsRefusedWithItsMessage) {
    mail::frmMovEMLEn* w = compose();
    QString addresses;
    for (int i = 0; addresses.size() <= 250; ++i)
        addresses += QStringLiteral("usuario%1@metalex.com;").arg(i);
    struct Case {
        QLineEdit* box;
        QString pasted;
        QString message;
    };
    const Case cases[] = {
        {w->txtPara, addresses, QStringLiteral("(250 caracteres)")},
        {w->txtCC, addresses, QStringLiteral("(250 caracteres)")},
        {w->txtCCo, addresses, QStringLiteral("(250 caracteres)")},
        {w->txtAssunto, QString(81, u's'), QStringLiteral("(80 caracteres)")},
        {w->txtAnexo, QString(151, u'a'), QStringLiteral("(150 caracteres)")},
        {w->txtAssunto, QStringLiteral("311") + QChar(0) + QStringLiteral("9"),
         QStringLiteral("caracteres de controle")},
        {w->txtPara, QStringLiteral("joao@metalex.com\r\nmaria@metalex.com"),
         QStringLiteral("caracteres de controle")},
    };
    for (const Case& c : cases) {
        c.box->setFocus();
        c.box->setText(QStringLiteral("x"));
        QApplication::clipboard()->setText(c.pasted);
        dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        QTest::keyClick(c.box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(dialogs->allAnswered()) << c.box->objectName().toStdString();
        EXPECT_EQ(c.box->text(), QStringLiteral("x")) << c.box->objectName().toStdString();
    }
    // The body keeps its line breaks but takes no other control character.
    w->txtMensagem->setPlainText(QStringLiteral("a"));
    w->txtMensagem->setFocus();
    w->txtMensagem->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("b") + QChar(0) + QStringLiteral("c"));
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("caracteres de controle"));
    w->txtMensagem->paste();
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(w->txtMensagem->toPlainText(), QStringLiteral("a"));
    QApplication::clipboard()->setText(QStringLiteral("b\nc"));
    w->txtMensagem->paste();
    EXPECT_EQ(w->txtMensagem->toPlainText(), QStringLiteral("ab\nc"));
    EXPECT_EQ(outboxRows(), 0);
}

// A subject or body that would read "Assunto okexe.jpg" while it holds "gpj.exe" behind
// a direction override: each of the invisible format characters is refused however it
// comes (typed, an input method's commit, Ctrl+V, the box's menu, a drop, the middle
// button), with a message that names the character's code, and what "Enviar" stores
// has none.
TEST_F(ComposeTest, AFormatCharacterIsRefusedEveryWayItComesAndNeverStored) {
    mail::frmMovEMLEn* w = compose();
    int sent = 0;
    for (const testsupport::EntryWay& way : testsupport::entryWays()) {
        SCOPED_TRACE(way.name);
        if (!way.offered()) continue;
        db().execute(QStringLiteral("DELETE FROM GRLAEVML"));
        w->txtPara->setText(QStringLiteral("joao@metalex.com"));
        struct Box {
            QWidget* widget;
            QString typed;
        };
        for (const Box& box : {Box{w->txtAssunto, QStringLiteral("Assunto ok")},
                               Box{w->txtMensagem, QStringLiteral("Corpo ok")}}) {
            box.widget->setFocus();
            testsupport::setBoxText(box.widget, box.typed);
            for (const char32_t c : testsupport::formatCharacters()) {
                if (testsupport::becomesALineBreak(way, box.widget, c)) continue;
                SCOPED_TRACE(box.widget->objectName().toStdString() + " U+" +
                             QString::number(uint(c), 16).toStdString());
                dialogs->clear();
                dialogs->expectMessage(platform::MsgAnswer::Ok, InvisibleCharacterMessage(c));
                way.enter(box.widget, testsupport::characterText(c));
                EXPECT_TRUE(dialogs->allAnswered());
                EXPECT_EQ(dialogs->messages().size(), 1u);
                EXPECT_EQ(testsupport::boxText(box.widget), box.typed);
                EXPECT_EQ(QApplication::focusWidget(), box.widget);
            }
            testsupport::entryWays().front().enter(box.widget, QStringLiteral("gpj.exe"));
        }
        click(w->cmdAlterar);
        ASSERT_EQ(outboxRows(), 1);
        const platform::RowSet rows =
            db().read(QStringLiteral("SELECT ASSUNTO, MENSAGEM FROM GRLAEVML"));
        EXPECT_EQ(rows.text(0, "ASSUNTO"), padTo("Assunto okgpj.exe", 80));
        EXPECT_EQ(rows.text(0, "MENSAGEM"), padTo("Corpo okgpj.exe", 2000));
        ++sent;
    }
    EXPECT_GE(sent, 5);
}

// A paste the message body cannot take whole says why, with the one-line boxes'
// messages, and leaves the body as it was. In every box, the invisible characters
// that change how a text shows (direction overrides and isolates, zero-width marks,
// line and paragraph separators) are refused, each named by its code, and the control
// characters with their own message; accented
// letters and the other printable characters pass.
TEST_F(ComposeTest, EveryBoxSaysWhyAPasteIsRefusedAndRefusesInvisibleFormatCharacters) {
    mail::frmMovEMLEn* w = compose();
    const auto with = [](char32_t c) {
        return QStringLiteral("abc").append(QChar::fromUcs4(c)).append(QStringLiteral("def"));
    };
    struct Case {
        QString pasted;
        QString refusal;  // empty: taken
    };
    std::vector<Case> cases;
    for (const char32_t c : {U'\x202A', U'\x202B',     U'\x202C', U'\x202D', U'\x202E', U'\x2066',
                             U'\x2067', U'\x2068',     U'\x2069', U'\x2028', U'\x2029', U'\x200B',
                             U'\x200C', U'\x200D',     U'\x200E', U'\x200F', U'\x2060', U'\xFEFF',
                             U'\x00AD', U'\U000E0001', U'\t',     U'\x7F',   U'\x85'})
        cases.push_back({with(c), QChar::category(c) == QChar::Other_Control
                                      ? ControlCharacterMessage
                                      : InvisibleCharacterMessage(c)});
    for (const QString& taken :
         {QStringLiteral("Orçamento de ação: São João, Conceição, 1º/2ª, € 10,50"),
          QStringLiteral("ÁÉÍÓÚ áéíóú ÂÊÔ âêô ÃÕ ãõ À à Ü ü Ç ç"),
          QStringLiteral("«aspas» – “curvas” ‘simples’ … • ° ½")})
        cases.push_back({taken, QString()});

    struct Box {
        QWidget* widget;
        std::function<QString()> text;
    };
    const Box boxes[] = {
        {w->txtAssunto, [w] { return w->txtAssunto->text(); }},
        {w->txtPara, [w] { return w->txtPara->text(); }},
        {w->txtMensagem, [w] { return w->txtMensagem->toPlainText(); }},
    };
    for (const Box& box : boxes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(box.widget->objectName().toStdString() + ' ' +
                         QString::number(c.pasted.at(3).unicode(), 16).toStdString());
            if (auto* line = qobject_cast<QLineEdit*>(box.widget))
                line->setText(QStringLiteral("x"));
            else
                w->txtMensagem->setPlainText(QStringLiteral("x"));
            box.widget->setFocus();
            if (w->txtMensagem == box.widget) w->txtMensagem->moveCursor(QTextCursor::End);
            QApplication::clipboard()->setText(c.pasted);
            dialogs->clear();
            if (!c.refusal.isEmpty()) dialogs->expectMessage(platform::MsgAnswer::Ok, c.refusal);
            QTest::keyClick(box.widget, Qt::Key_V, Qt::ControlModifier);
            EXPECT_TRUE(dialogs->allAnswered());
            EXPECT_EQ(dialogs->messages().size(), c.refusal.isEmpty() ? 0u : 1u);
            EXPECT_EQ(box.text(),
                      c.refusal.isEmpty() ? QStringLiteral("x") + c.pasted : QStringLiteral("x"));
            EXPECT_EQ(QApplication::focusWidget(), box.widget);
        }
    }

    // Past the body's 2000 characters, with the one-line boxes' message; lines stay.
    w->txtMensagem->setPlainText(QString(1995, u'x'));
    w->txtMensagem->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QStringLiteral("12\n456"));
    dialogs->clear();
    dialogs->expectMessage(platform::MsgAnswer::Ok, TooLongMessage(2000));
    QTest::keyClick(w->txtMensagem, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(w->txtMensagem->toPlainText(), QString(1995, u'x'));
    QApplication::clipboard()->setText(QStringLiteral("12\n45"));
    QTest::keyClick(w->txtMensagem, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w->txtMensagem->toPlainText(), QString(1995, u'x') + QStringLiteral("12\n45"));
    EXPECT_EQ(dialogs->messages().size(), 1u);
    EXPECT_EQ(outboxRows(), 0);
}

// A text the program puts in place of another (a record read) and the rule refuses
// leaves the box empty: the text it replaced may be another record's. One it only adds
// to what the box held (a name put in at the caret) leaves that text as it was.
TEST_F(ComposeTest, ARefusedTextTheProgramPutsInPlaceOfAnotherLeavesTheBoxEmpty) {
    mail::frmMovEMLEn* w = compose();
    w->txtAssunto->setFocus();
    struct Case {
        const char* what;
        QString held, set, kept;
    };
    const QString override = testsupport::characterText(0x202E);
    const Case cases[] = {
        {"another text", QStringLiteral("Registro anterior"), QStringLiteral("Outro") + override,
         QString()},
        {"the same text with more", QStringLiteral("Registro"),
         QStringLiteral("Registro") + override + QStringLiteral("fdp.txt"),
         QStringLiteral("Registro")},
        {"put in at the caret", QStringLiteral("Assunto ok"),
         QStringLiteral("Assun") + override + QStringLiteral("to ok"),
         QStringLiteral("Assunto ok")},
        {"a shorter text", QStringLiteral("Registro anterior"), QStringLiteral("Reg") + override,
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        w->txtAssunto->setText(c.held);
        dialogs->clear();
        dialogs->expectMessage(platform::MsgAnswer::Ok, InvisibleCharacterMessage(0x202E));
        w->txtAssunto->setText(c.set);
        QTest::qWait(20);
        EXPECT_TRUE(dialogs->allAnswered());
        EXPECT_EQ(dialogs->messages().size(), 1u);
        EXPECT_EQ(w->txtAssunto->text(), c.kept);
    }
}

// A file whose name holds a direction override ("relatorio" U+202E "fdp.txt" shows as
// "relatoriotxt.pdf") or another invisible character is refused when it is chosen in
// the dialog, with the field's message: the box keeps what it held, the focus is on it,
// and "Enviar" stores no such name. A file named plainly beside it goes in and is sent.
TEST_F(ComposeTest, AChosenFileWhoseNameHoldsAnInvisibleCharacterIsRefused) {
    QTemporaryDir folder;
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"},
           {padTo(folder.path(), 80), padTo(folder.path(), 80)});
    const QString plain = folder.filePath(QStringLiteral("relatorio.txt"));
    std::vector<QString> spoofs;
    const std::vector<char32_t> spoofing = {U'\x202E', U'\x200B', U'\x3164', U'\xFE0F', U'\xE0100'};
    for (const char32_t c : spoofing)
        spoofs.push_back(folder.filePath(QStringLiteral("relatorio") +
                                         testsupport::characterText(c) +
                                         QStringLiteral("fdp.txt")));
    std::vector<QString> files = spoofs;
    files.push_back(plain);
    for (const QString& path : files) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("custo\n");
    }
    mail::frmMovEMLEn* w = compose();
    w->txtPara->setText(QStringLiteral("joao@metalex.com"));
    w->txtAssunto->setText(QStringLiteral("Relatorio"));
    w->txtMensagem->setPlainText(QStringLiteral("Segue."));
    for (QLineEdit* box : {w->txtAnexo, w->txtAnexo1}) {
        for (std::size_t i = 0; i < spoofs.size(); ++i) {
            const QString& path = spoofs[i];
            SCOPED_TRACE(box->objectName().toStdString() + " " + path.toStdString());
            const QString held = box->text();
            dialogs->clear();
            dialogs->expectMessage(platform::MsgAnswer::Ok, InvisibleCharacterMessage(spoofing[i]));
            dialogs->answerOpenFile(path);
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::qWait(20);
            EXPECT_TRUE(dialogs->allAnswered());
            EXPECT_EQ(dialogs->messages().size(), 1u);
            EXPECT_EQ(box->text(), held);
            EXPECT_EQ(QApplication::focusWidget(), box);
        }
        dialogs->answerOpenFile(plain);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_EQ(box->text(), u'"' + plain + u'"');
    }
    // Chosen once more over a good name, the refused one leaves that name in place.
    dialogs->expectMessage(platform::MsgAnswer::Ok, InvisibleCharacterMessage(spoofing.front()));
    dialogs->answerOpenFile(spoofs.front());
    QTest::mouseClick(w->txtAnexo, Qt::LeftButton);
    QTest::qWait(20);
    EXPECT_EQ(w->txtAnexo->text(), u'"' + plain + u'"');
    EXPECT_TRUE(dialogs->allAnswered());

    click(w->cmdAlterar);
    ASSERT_EQ(outboxRows(), 1);
    const platform::RowSet rows = db().read(QStringLiteral("SELECT ANEXO1, ANEXO2 FROM GRLAEVML"));
    for (const char* column : {"ANEXO1", "ANEXO2"}) {
        EXPECT_EQ(rows.text(0, column), padTo(u'"' + plain + u'"', 150)) << column;
        EXPECT_FALSE(rows.text(0, column).toUtf8().contains("\xE2\x80\xAE")) << column;
    }
}

// Every character that shows as nothing or as a blank without being a control or
// format character (a Hangul filler, a variation selector, the braille blank, ...) is
// refused in the subject and in the body whichever way it comes, the program's own
// filling too; what "Enviar" stores holds none of them.
TEST_F(ComposeTest, EveryInvisibleCharacterIsRefusedEveryWayItComes) {
    mail::frmMovEMLEn* w = compose();
    dialogs->acceptAllMessages();
    QStringList wrong;
    int tried = 0;
    for (QWidget* box :
         {static_cast<QWidget*>(w->txtAssunto), static_cast<QWidget*>(w->txtMensagem)}) {
        box->setFocus();
        testsupport::setBoxText(box, QStringLiteral("Assunto"));
        for (const testsupport::EntryWay& way : testsupport::entryWays()) {
            if (!way.offered()) continue;
            for (const char32_t c : testsupport::invisibleCharacters()) {
                dialogs->clear();
                way.enter(box, testsupport::characterText(c));
                ++tried;
                const QString name = box->objectName() + QStringLiteral(", ") +
                                     QString::fromUtf8(way.name) + QStringLiteral(", U+") +
                                     QString::number(uint(c), 16).toUpper();
                if (testsupport::boxText(box) != QStringLiteral("Assunto"))
                    wrong << name + QStringLiteral(": taken");
                else if (dialogs->messageTexts() != QStringList{InvisibleCharacterMessage(c)})
                    wrong << name + QStringLiteral(": told ") + dialogs->messageTexts().join(u'/');
                if (testsupport::boxText(box) != QStringLiteral("Assunto"))
                    testsupport::setBoxText(box, QStringLiteral("Assunto"));
            }
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_GE(tried, 2 * 6 * 268);
    w->txtPara->setText(QStringLiteral("joao@metalex.com"));
    click(w->cmdAlterar);
    ASSERT_EQ(outboxRows(), 1);
    const platform::RowSet rows =
        db().read(QStringLiteral("SELECT ASSUNTO, MENSAGEM FROM GRLAEVML"));
    EXPECT_EQ(rows.text(0, "ASSUNTO"), padTo("Assunto", 80));
    EXPECT_EQ(rows.text(0, "MENSAGEM"), padTo("Assunto", 2000));
}

// A path typed relative to the sender's working folder is stored as the absolute path
// it names, "..", "." and all resolved, so that the reader's program finds that file;
// the field shows it before the message goes. One that names no file, or whose full
// path the column cannot hold, is refused.
TEST_F(ComposeTest, ARelativeAttachmentIsStoredAsTheFileItNames) {
    QTemporaryDir base;
    const QString work = base.filePath(QStringLiteral("work"));
    const QString deep = work + u'/' + QString(60, u'd') + u'/' + QString(60, u'e');
    ASSERT_TRUE(QDir().mkpath(base.filePath(QStringLiteral("dir"))));
    ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(deep));
    for (const QString& path : {base.filePath(QStringLiteral("dir/a.txt")), work + "/a.txt",
                                deep + QStringLiteral("/longo.txt")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("custo\n");
    }
    const QString was = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    mail::frmMovEMLEn* w = compose();
    const auto send = [&](const QString& first, const QString& second) {
        w->txtPara->setText(QStringLiteral("joao@metalex.com"));
        w->txtAssunto->setText(QStringLiteral("Relatorio"));
        w->txtMensagem->setPlainText(QStringLiteral("Segue."));
        w->txtAnexo->setText(first);
        w->txtAnexo1->setText(second);
        click(w->cmdAlterar);
    };
    // Refused: the field shows what was typed, nothing is queued.
    for (const QString& typed :
         {QStringLiteral("sub/../nada.txt"),
          QStringLiteral("./") + QString(60, u'd') + u'/' + QString(60, u'e') + "/longo.txt"}) {
        dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Anexo inválido"));
        send(typed, {});
        EXPECT_TRUE(dialogs->allAnswered()) << typed.toStdString();
        EXPECT_EQ(outboxRows(), 0) << typed.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->txtAnexo);
    }
    const QString resolvedBase = QDir(base.path()).canonicalPath();
    // The first one accepted shows the path it will be stored with, while the second
    // is refused.
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("Anexo inválido"));
    send(QStringLiteral("../dir/a.txt"), QStringLiteral("sub/nada.txt"));
    EXPECT_EQ(w->txtAnexo->text(), u'"' + resolvedBase + QStringLiteral("/dir/a.txt\""));
    EXPECT_EQ(outboxRows(), 0);
    send(QStringLiteral("../dir/a.txt"), QStringLiteral("\"sub/../a.txt\""));
    QDir::setCurrent(was);
    ASSERT_EQ(outboxRows(), 1);
    const platform::RowSet rows = db().read(QStringLiteral("SELECT ANEXO1, ANEXO2 FROM GRLAEVML"));
    EXPECT_EQ(rows.text(0, "ANEXO1"),
              padTo(u'"' + resolvedBase + QStringLiteral("/dir/a.txt\""), 150));
    EXPECT_EQ(rows.text(0, "ANEXO2"),
              padTo(u'"' + resolvedBase + QStringLiteral("/work/a.txt\""), 150));
    EXPECT_TRUE(dialogs->allAnswered());
}

// A plain name that is a link to a file whose own name holds a direction override
// ("resumo.txt" leading to "relatorio" U+202E "fdp.txt"), or to one below a linked
// folder so named, is refused when "Enviar" resolves it: the box names that attachment
// and why, nothing is queued and every box keeps what the user left in it, the
// other attachment too.
TEST_F(ComposeTest, AnAttachmentLinkedToARefusedNameStopsEnviar) {
    QTemporaryDir folder;
    const QString override = testsupport::characterText(0x202E);
    const QString spoof =
        folder.filePath(QStringLiteral("relatorio") + override + QStringLiteral("fdp.txt"));
    const QString spoofFolder = folder.filePath(QStringLiteral("pasta") + override + u'x');
    const QString plain = folder.filePath(QStringLiteral("plano.txt"));
    ASSERT_TRUE(QDir().mkpath(spoofFolder));
    for (const QString& path : {spoof, plain, spoofFolder + QStringLiteral("/dentro.txt")}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("custo\n");
    }
    const QString linked = folder.filePath(QStringLiteral("resumo.txt"));
    const QString linkedFolder = folder.filePath(QStringLiteral("pasta"));
    ASSERT_TRUE(QFile::link(spoof, linked));
    ASSERT_TRUE(QFile::link(spoofFolder, linkedFolder));
    const QString throughFolder = linkedFolder + QStringLiteral("/dentro.txt");
    // As a box shows a file it accepted.
    const QString plainShown = u'"' + QFileInfo(plain).canonicalFilePath() + u'"';
    mail::frmMovEMLEn* w = compose();
    struct Case {
        const char* what;
        QLineEdit* box;
        QString typed;
        QString other;
    };
    const Case cases[] = {
        {"a link in the first", w->txtAnexo, linked, plainShown},
        {"a link in the second", w->txtAnexo1, linked, {}},
        {"quoted, in the second", w->txtAnexo1, u'"' + linked + u'"', plainShown},
        {"below a linked folder", w->txtAnexo, throughFolder, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QLineEdit* other = c.box == w->txtAnexo ? w->txtAnexo1 : w->txtAnexo;
        w->txtPara->setText(QStringLiteral("joao@metalex.com"));
        w->txtCC->setText(QStringLiteral("maria@metalex.com"));
        w->txtAssunto->setText(QStringLiteral("Resumo"));
        w->txtMensagem->setPlainText(QStringLiteral("Segue o resumo."));
        c.box->setText(c.typed);
        other->setText(c.other);
        const QStringList before = {
            w->txtPara->text(),           w->txtCC->text(),    w->txtCCo->text(),
            w->txtAssunto->text(),        w->txtAnexo->text(), w->txtAnexo1->text(),
            w->txtMensagem->toPlainText()};
        dialogs->clear();
        dialogs->acceptAllMessages();
        click(w->cmdAlterar);
        dialogs->acceptAllMessages(false);
        EXPECT_EQ(outboxRows(), 0);
        const QStringList told = dialogs->messageTexts();
        ASSERT_EQ(told.size(), 1) << told.join(u'/').toStdString();
        // The box names the attachment as the user gave it, and why.
        EXPECT_TRUE(told.front().startsWith(QStringLiteral("Anexo inválido")))
            << told.front().toStdString();
        const QStringList lines = told.front().split(u'\n');
        EXPECT_TRUE(lines.contains(c.typed == throughFolder ? throughFolder : linked))
            << told.front().toStdString();
        EXPECT_GE(lines.size(), 3) << told.front().toStdString();
        const QStringList after = {
            w->txtPara->text(),           w->txtCC->text(),    w->txtCCo->text(),
            w->txtAssunto->text(),        w->txtAnexo->text(), w->txtAnexo1->text(),
            w->txtMensagem->toPlainText()};
        EXPECT_EQ(after, before);
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        EXPECT_TRUE(w->cmdAlterar->isEnabled());
    }
    // The file itself named plainly goes.
    w->txtAnexo->setText(plainShown);
    w->txtAnexo1->clear();
    click(w->cmdAlterar);
    EXPECT_EQ(outboxRows(), 1);
}

TEST_F(ComposeTest, TheAddressBookStartsFromTheTypedListsAndHandsThemBack) {
    mail::frmMovEMLEn* w = compose();
    typeInto(w->txtPara, QStringLiteral("cliente@fora.com"));
    click(w->cmdCC);
    EXPECT_FALSE(w->isEnabled());
    auto* book = testsupport::visibleTopLevel<mail::frmMovEMLCx>();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->txtPara->toPlainText(), "cliente@fora.com");
    // Users with an address, by name; PEDRO has none.
    EXPECT_EQ(testsupport::gridLines(book->grdconsulta, 2, true),
              (QStringList{"Administrador|admin@metalex.com", "João da Silva|joao@metalex.com",
                           "Maria Oliveira|maria@metalex.com"}));
    platform::Grid* grid = book->grdconsulta;
    grid->setRow(2);  // João
    click(book->cmdCC);
    click(book->cmdPara);
    grid->setRow(3);  // Maria
    click(book->cmdCC);
    EXPECT_EQ(book->txtCC->toPlainText(), "joao@metalex.com;maria@metalex.com");
    click(book->cmdFim);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->txtPara->text(), "cliente@fora.com;joao@metalex.com");
    EXPECT_EQ(w->txtCC->text(), "joao@metalex.com;maria@metalex.com");
    EXPECT_TRUE(w->txtCCo->text().isEmpty());

    // "Limpar" in the book empties what it hands back.
    click(w->cmdPara);
    book = testsupport::visibleTopLevel<mail::frmMovEMLCx>();
    ASSERT_NE(book, nullptr);
    click(book->cmdLimpar);
    book->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w->txtPara->text().isEmpty());
    EXPECT_TRUE(w->txtCC->text().isEmpty());
    EXPECT_TRUE(w->isEnabled());
}

}  // namespace

// After "Enviar" the window is ready for the next message by every way an attachment
// comes (chosen in the dialog, the dialog's own name box typed and confirmed with
// Enter, typed, pasted, none, one in each box, the dialog cancelled): two messages in a
// row, both stored, and after each one "Enviar" and the list buttons are on again with
// the focus in "Para" and its hint shown. "Limpar" brings them back too.
TEST_F(ComposeTest, EveryWayOfAnAttachmentLeavesTheWindowReadyForTheNextMessage) {
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("custo 1.txt"));
    const QString second = folder.filePath(QStringLiteral("custo 22.txt"));
    for (const QString& path : {first, second}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("custo\n");
    }
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"},
           {padTo(folder.path(), 80), padTo(folder.path(), 80)});
    mail::frmMovEMLEn* w = compose();
    const QString quoted = u'"' + first + u'"';

    // Qt's own dialog, answered as a user who types the file's name in its name box
    // (the list suggests it as it is typed) and confirms it with Enter.
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!files) return;
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || !name->text().isEmpty()) return;
        QTest::keyClicks(name, QFileInfo(first).fileName());
        // Enter while the list of the names it suggests is open.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        QTest::keyClick(name, Qt::Key_Return);
    });
    const auto clickIn = [&](QLineEdit* box) {
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::qWait(20);
    };
    struct Way {
        const char* name;
        std::function<void()> attach;
        QString stored1, stored2;
    };
    const std::vector<Way> ways = {
        {"none", [] {}, {}, {}},
        {"typed", [&] { typeInto(w->txtAnexo, first); }, quoted, {}},
        {"pasted",
         [&] {
             QApplication::clipboard()->setText(first);
             w->txtAnexo->setFocus();
             QTest::keyClick(w->txtAnexo, Qt::Key_V, Qt::ControlModifier);
         },
         quoted,
         {}},
        {"chosen in the dialog",
         [&] {
             dialogs->answerOpenFile(first);
             clickIn(w->txtAnexo);
         },
         quoted,
         {}},
        {"one chosen in each box",
         [&] {
             dialogs->answerOpenFile(first);
             clickIn(w->txtAnexo);
             dialogs->answerOpenFile(second);
             clickIn(w->txtAnexo1);
         },
         quoted, u'"' + second + u'"'},
        {"the dialog cancelled",
         [&] {
             dialogs->answerOpenFile(std::nullopt);
             clickIn(w->txtAnexo);
         },
         {},
         {}},
        {"named in the Qt dialog and Enter",
         [&] {
             platform::setDialogSeam(nullptr);
             typist.start(20);
             clickIn(w->txtAnexo);
             EXPECT_TRUE(QTest::qWaitFor([&] { return !w->txtAnexo->text().isEmpty(); }, 20000));
             typist.stop();
             QTest::qWait(50);
             platform::setDialogSeam(dialogs.get());
         },
         quoted,
         {}},
    };
    const auto ready = [&](const std::string& when) {
        for (QPushButton* b : {w->cmdAlterar, w->cmdPara, w->cmdCC, w->cmdCCo})
            EXPECT_TRUE(b->isEnabled()) << when << ": " << b->objectName().toStdString();
        EXPECT_EQ(QApplication::focusWidget(), w->txtPara) << when;
        EXPECT_TRUE(w->hintLabel()->text().startsWith(QStringLiteral("Informe um ou mais")))
            << when << ": " << w->hintLabel()->text().toStdString();
    };
    int stored = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        for (int message = 1; message <= 2; ++message) {
            const QString subject =
                QStringLiteral("%1 %2").arg(QString::fromLatin1(way.name)).arg(message);
            w->txtPara->setFocus();
            typeInto(w->txtPara, QStringLiteral("joao@metalex.com"));
            typeInto(w->txtAssunto, subject.left(80));
            typeBody(w, QStringLiteral("Segue o custo."));
            way.attach();
            ASSERT_TRUE(w->cmdAlterar->isEnabled());
            QTest::mouseClick(w->cmdAlterar, Qt::LeftButton);
            ++stored;
            EXPECT_EQ(outboxRows(), stored) << message;
            const platform::RowSet row =
                db().read(QStringLiteral("SELECT ANEXO1, ANEXO2 FROM GRLAEVML WHERE ASSUNTO = ?"),
                          {padTo(subject.left(80), 80)});
            ASSERT_EQ(row.rowCount(), 1) << message;
            EXPECT_EQ(row.text(0, "ANEXO1").trimmed(), way.stored1) << message;
            EXPECT_EQ(row.text(0, "ANEXO2").trimmed(), way.stored2) << message;
            ready(std::string(way.name) + " after message " + std::to_string(message));
        }
        // "Limpar" after the attachment came that way: the buttons come back.
        way.attach();
        click(w->cmdLimpar);
        EXPECT_TRUE(w->txtAnexo->text().isEmpty());
        ready(std::string(way.name) + " after Limpar");
    }
    EXPECT_TRUE(dialogs->messages().empty()) << dialogs->messageTexts().join(u'\n').toStdString();
}
