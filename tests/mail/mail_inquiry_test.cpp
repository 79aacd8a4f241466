// The sent and received inquiry driven as a user does: the date and hour checks, the
// lists of each status, the body viewer, the attachments, the refresh after a message
// is queued, the printout (compared with its recorded page models) and the export.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "common/kit/export_window.h"
#include "common/kit/limited_text.h"
#include "common/kit/print_layout.h"
#include "common/kit/test_hooks.h"
#include "common/kit/text_viewer.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "mail/compose_window.h"
#include "mail/mail_inquiry_window.h"
#include "mail_fixture.h"
#include "platform/grid.h"
#include "platform/printer.h"
#include "platform/system.h"
#include "platform/test_hooks.h"
#include "support/bounded_reads.h"
#include "support/expected_file.h"
#include "support/exporting.h"
#include "support/standing_withdrawals.h"
#include "support/window_driver.h"

using common::padTo;
using testsupport::click;
using testsupport::typeInto;

namespace {

const QDateTime Day1(QDate(2024, 7, 1), QTime(9, 15));

class InquiryTest : public mailtest::MailFixture {
  protected:
    void SetUp() override {
        MailFixture::SetUp();
        common::testHooks::setReportClock(
            [] { return QDateTime(QDate(2024, 7, 1), QTime(9, 30)); });
        platform::setPrintSink([this](const platform::PrintJob& job) {
            printed.clear();
            for (int i = 0; i < static_cast<int>(job.pages().size()); ++i) {
                printed << QStringLiteral("--- página %1 ---").arg(i + 1);
                printed << job.pageLines(i);
            }
        });
        platform::setDocumentOpener([this](const QString& path) {
            opened << path;
            return true;
        });
    }
    void TearDown() override {
        if (auto* e = common::frmTabExpGrid::instance()) delete e;
        platform::setDocumentOpener({});
        platform::setPrintSink({});
        common::testHooks::setReportClock({});
        MailFixture::TearDown();
    }
    // Three messages of ADMIN's: one he sent (sent on by the sending application), one
    // to him still pending, one to a look-alike address; and one between others.
    void mailbox() {
        outbox("admin@metalex.com", "joao@metalex.com", "maria@metalex.com", "chefe@fora.com",
               "Custos de julho", "Segue o custo de julho.", Day1, Day1.addSecs(600));
        outbox("joao@metalex.com", "maria@metalex.com;ADMIN@metalex.com", "", "",
               "Revisao da estrutura", "Favor revisar a estrutura.", Day1.addSecs(3600));
        outbox("joao@metalex.com", "xadmin@metalex.com", "", "", "Nao e para o admin",
               "Outro assunto.", Day1.addSecs(7200));
        outbox("maria@metalex.com", "joao@metalex.com", "", "", "Entre outros", "Nada.",
               Day1.addSecs(9000));
    }
    mail::frmConEMLGer* inquiry() { return open<mail::frmConEMLGer>(); }
    QStringList rows(int columns = 10) {
        return testsupport::gridLines(window->grdconsulta, columns, true);
    }
    void doubleClick(int row, int column) {
        platform::Grid* g = window->grdconsulta;
        g->scrollTo(g->model()->index(row, column));
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {},
                           g->visualRect(g->model()->index(row, column)).center());
    }
    QString print() {
        platform::PrintSetup setup;
        setup.orientation = platform::Orientation::Landscape;
        dialogs->answerPrintSetup(setup);
        printed.clear();
        click(window->cmdImprimir);
        return printed.join(u'\n') + u'\n';
    }
    ::testing::AssertionResult matchesExpected(const QString& name, const QString& text) {
        return testsupport::MatchesExpectedFile(QStringLiteral(EXPECTED_DIR), name, text);
    }

    QStringList printed;
    QStringList opened;
};

TEST_F(InquiryTest, DatesAndHoursAreCheckedAsTheyAreConfirmed) {
    mail::frmConEMLGer* w = inquiry();
    struct Case {
        QString from, to, fromHour, toHour;
        QString message;  // empty: accepted
        QLineEdit* focus;
    };
    const Case cases[] = {
        {"31022024", "", "", "", "Data inválida, formato incorreto", w->txtInicial},
        {"02072024", "01072024", "", "", "Data final deve ser maior ou igual a data inicial",
         w->txtFinal},
        {"", "", "0930", "", "Para informar a hora deverá ser informada a data", w->txtHoraInicio},
        {"", "", "", "0930", "Para informar a hora deverá ser informada a data", w->txtHoraFinal},
        {"01072024", "", "2400", "", "Hora inválida. Corrija e tente novamente.", w->txtHoraInicio},
        {"01072024", "", "1260", "", "Hora inválida. Corrija e tente novamente.", w->txtHoraInicio},
        {"01072024", "01072024", "0930", "0915",
         "Hora inicial maior que hora final. Corrija e tente novamente.", w->txtHoraFinal},
        {"01072024", "02072024", "0930", "0915", "", nullptr},  // other days: not compared
        {"01072024", "01072024", "930", "0931", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.from + u' ' + c.to + u' ' + c.fromHour + u' ' + c.toHour).toStdString());
        w->txtInicial->setText(c.from);
        w->txtFinal->setText(c.to);
        w->txtHoraInicio->setText(c.fromHour);
        w->txtHoraFinal->setText(c.toHour);
        dialogs->clear();
        if (!c.message.isEmpty()) dialogs->expectMessage(platform::MsgAnswer::Ok, c.message);
        click(w->cmdConsultar);
        EXPECT_TRUE(dialogs->allAnswered());
        if (c.focus) {
            EXPECT_EQ(QApplication::focusWidget(), c.focus);
            EXPECT_FALSE(w->grdconsulta->isVisible());
        } else {
            EXPECT_TRUE(w->grdconsulta->isVisible());
        }
    }
    // An hour typed with three digits is filled on the left.
    EXPECT_EQ(w->txtHoraInicio->text(), "09:30");
}

TEST_F(InquiryTest, TheListsShowTheUsersOwnMailAndFollowTheStatusBoxes) {
    mailbox();
    mail::frmConEMLGer* w = inquiry();
    click(w->cmdConsultar);
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 1), "De/Para");
    EXPECT_EQ(rows(8), (QStringList{
                           "RE|joao@metalex.com|Revisao da estrutura|01/07/2024 10:15|||"
                           "maria@metalex.com;ADMIN@metalex.com|",
                           "EN|joao@metalex.com|Custos de julho|01/07/2024 09:25|||chefe@fora.com|"
                           "maria@metalex.com",
                       }));
    EXPECT_TRUE(w->cmdImprimir->isEnabled());

    // Received only: a click on the box asks again at once, with the captions it needs.
    click(w->chkConcluido[0]);
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 1), "De");
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 6), "Para");
    EXPECT_EQ(rows(3), QStringList{"RE|joao@metalex.com|Revisao da estrutura"});
    // Neither: refused.
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Pelo menos um status de email deverá ser escolhido"));
    click(w->chkConcluido[1]);
    EXPECT_TRUE(dialogs->allAnswered());
    click(w->chkConcluido[0]);
    EXPECT_EQ(w->grdconsulta->textMatrix(0, 1), "Para");
    EXPECT_EQ(rows(3), QStringList{"EN|joao@metalex.com|Custos de julho"});

    // A date range selects on the moment shown: sending for an effected message,
    // queueing for a pending one.
    w->chkConcluido[1]->setChecked(true);
    w->txtInicial->setText(QStringLiteral("01072024"));
    w->txtHoraInicio->setText(QStringLiteral("0920"));
    w->txtFinal->setText(QStringLiteral("01072024"));
    w->txtHoraFinal->setText(QStringLiteral("1000"));
    click(w->cmdConsultar);
    EXPECT_EQ(rows(3), QStringList{"EN|joao@metalex.com|Custos de julho"});
    // A subject filter without "%" must match the whole subject.
    click(w->cmdLimpar);
    typeInto(w->txtAssunto, QStringLiteral("revisao%"));
    click(w->cmdConsultar);
    EXPECT_EQ(rows(3), QStringList{"RE|joao@metalex.com|Revisao da estrutura"});
    EXPECT_TRUE(dialogs->messages().empty() || dialogs->allAnswered());
}

// A filter's "\\" stands for itself on every database, at its end too: "%\\" finds the
// subjects ending in one, and no database refuses the pattern. "%" and "_" stay
// wildcards.
TEST_F(InquiryTest, ABackslashInAFilterStandsForItself) {
    // A subject as long as its column, which then ends in the "\\" (a shorter one is
    // kept with blanks after it).
    const QString full = QStringLiteral("Pasta C:\\custos\\").rightJustified(80, u'.');
    outbox("joao@metalex.com", "admin@metalex.com", "", "", full, "Ver pasta.", Day1);
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Fator 50% a_b", "Nada.",
           Day1.addSecs(60));
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Sem barra", "Corpo \\ meio.",
           Day1.addSecs(120));
    mail::frmConEMLGer* w = inquiry();
    const struct {
        const char* subject;
        const char* body;
        QStringList found;  // the subjects listed
    } cases[] = {
        {"%\\", "", {full}}, {"%\\custos%", "", {full}},       {"\\", "", {}},
        {"%50\\%%", "", {}}, {"%50%%", "", {"Fator 50% a_b"}}, {"%a_b%", "", {"Fator 50% a_b"}},
        {"%a\\_b%", "", {}}, {"", "%\\ meio%", {"Sem barra"}}, {"", "%\\", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.subject) + " | " + c.body);
        click(w->cmdLimpar);
        typeInto(w->txtAssunto, QString::fromUtf8(c.subject));
        w->txtMensagem->setText(QString::fromUtf8(c.body));
        click(w->cmdConsultar);
        EXPECT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join(u'\n').toStdString();
        dialogs->clear();
        QStringList subjects;
        for (const QString& row : rows(3))
            if (!row.section(u'|', 2).isEmpty()) subjects << row.section(u'|', 2);
        EXPECT_EQ(subjects, c.found);
    }
}

// The statements sent while `act` ran that read the outbox.
template <class F>
QStringList outboxStatements(platform::Database& db, F act) {
    platform::testHooks::traceStatements(db, true);
    act();
    QStringList found =
        platform::testHooks::statementTrace(db).filter(QStringLiteral("FROM GRLAEVML"));
    platform::testHooks::traceStatements(db, false);
    return found;
}

// A click on a status box that is refused, the user withdrawn from another workstation,
// reads nothing: the list on screen stays, and so do the boxes it was read with. Given
// back his standing, the same click reads the list it asks for.
TEST_F(InquiryTest, ARefusedClickOnAStatusBoxLeavesTheBoxesAsTheListShown) {
    mailbox();
    userOnRecord();
    const std::unique_ptr<platform::Database> admin = fresh->connect();
    const QString user = padTo(QStringLiteral("ADMIN"), 15);
    mail::frmConEMLGer* w = inquiry();
    click(w->cmdConsultar);
    const QStringList both = {"RE|joao@metalex.com|Revisao da estrutura",
                              "EN|joao@metalex.com|Custos de julho"};
    ASSERT_EQ(rows(3), both);
    const std::pair<common::Standing, testsupport::StandingWithdrawal> losses[] = {
        {common::Standing::UserInactive, testsupport::StandingWithdrawals[0]},
        {common::Standing::CompanyWithdrawn, testsupport::StandingWithdrawals[1]},
    };
    // Each box, and what the list then holds.
    const std::pair<int, QStringList> boxes[] = {
        {0, {"RE|joao@metalex.com|Revisao da estrutura"}},
        {1, {"EN|joao@metalex.com|Custos de julho"}},
    };
    for (const auto& [standing, loss] : losses) {
        for (const auto& [box, alone] : boxes) {
            SCOPED_TRACE(std::string(loss.withdraw) + " box " + std::to_string(box));
            admin->execute(QString::fromLatin1(loss.withdraw), {user});
            dialogs->clear();
            dialogs->expectMessage(platform::MsgAnswer::Ok, common::ActionRefusal(standing));
            EXPECT_EQ(outboxStatements(db(), [&] { click(w->chkConcluido[box]); }), QStringList());
            EXPECT_TRUE(dialogs->allAnswered());
            EXPECT_EQ(dialogs->messages().size(), 1u)
                << dialogs->messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(rows(3), both);
            EXPECT_TRUE(w->chkConcluido[0]->isChecked());
            EXPECT_TRUE(w->chkConcluido[1]->isChecked());

            admin->execute(QString::fromLatin1(loss.giveBack), {user});
            dialogs->clear();
            click(w->chkConcluido[box]);
            EXPECT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join(u'\n').toStdString();
            EXPECT_EQ(rows(3), alone);
            EXPECT_EQ(w->chkConcluido[box]->isChecked(), false);
            EXPECT_TRUE(w->chkConcluido[1 - box]->isChecked());
            click(w->chkConcluido[box]);
            ASSERT_EQ(rows(3), both);
        }
    }
}

TEST_F(InquiryTest, AGridThatCannotHoldEveryMessageReadsTheNewestItShows) {
    // Two messages to ADMIN and, newer than both, three to an address that holds his:
    // the statement finds all five, and only two are his.
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Primeira", "1", Day1);
    outbox("maria@metalex.com", "joao@metalex.com", "admin@metalex.com", "", "Segunda", "2",
           Day1.addSecs(60), Day1.addSecs(120));
    for (int i = 1; i <= 3; ++i)
        outbox("joao@metalex.com", "xadmin@metalex.com", "", "", QStringLiteral("Outra %1").arg(i),
               "x", Day1.addSecs(3600 * i), Day1.addSecs(3600 * i + 60));
    mail::frmConEMLGer* w = inquiry();
    click(w->chkConcluido[0]);  // received only
    const int columns = w->result().cols();
    const QStringList both = {"RE|maria@metalex.com|Segunda", "RE|joao@metalex.com|Primeira"};
    ASSERT_EQ(rows(3), both);
    for (const auto& [fit, cut] : {std::pair{1, true}, std::pair{2, false}, std::pair{3, false}}) {
        SCOPED_TRACE(fit);
        w->grdconsulta->setCapacity((1 + fit) * columns);
        dialogs->clear();
        if (cut) dialogs->expectMessage(platform::MsgAnswer::Ok, common::InquiryCapacityMessage);
        const QStringList sent = outboxStatements(db(), [&] { click(w->cmdConsultar); });
        EXPECT_EQ(rows(3), both.mid(0, fit));
        EXPECT_EQ(dialogs->messageTexts(),
                  cut ? QStringList{common::InquiryCapacityMessage} : QStringList{});
        EXPECT_TRUE(testsupport::EveryReadBounded(sent));
    }
}

TEST_F(InquiryTest, TheInquiryAndABodyReadTheOutboxThroughItsIndexes) {
    mailbox();
    mail::frmConEMLGer* w = inquiry();
    w->txtInicial->setText(QStringLiteral("01012024"));
    w->txtFinal->setText(QStringLiteral("31122024"));
    QStringList sent = outboxStatements(db(), [&] { click(w->cmdConsultar); });
    ASSERT_EQ(rows(3).size(), 2);
    sent += outboxStatements(db(), [&] { doubleClick(1, 2); });
    if (auto* viewer = testsupport::visibleTopLevel<common::frmConsTextoVarEm>())
        QTest::keyClick(viewer, Qt::Key_Escape);
    ASSERT_EQ(sent.size(), 5) << sent.join(u'\n').toStdString();  // four lists and a body
    // A table this small is read whole where the server may choose: on PostgreSQL it is
    // told not to, so that the plan shows whether an index serves the statement at all.
    if (db().isPostgres()) db().execute(QStringLiteral("SET enable_seqscan = off"));
    for (const QString& sql : sent) {
        // Values that a plan takes as well as any: a text, the bound of rows a number.
        QVariantList values;
        const QStringList parts = sql.split(u'?');
        for (int i = 0; i + 1 < parts.size(); ++i)
            values << (parts[i].trimmed().endsWith(QStringLiteral("LIMIT")) ? QVariant(10)
                                                                            : QVariant("a"));
        const QString explain =
            db().isPostgres() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ");
        QStringList plan;
        const platform::RowSet lines = db().read(explain + sql, values);
        for (int r = 0; r < lines.rowCount(); ++r)
            plan << lines.value(r, lines.columnCount() - 1).toString();
        EXPECT_TRUE(plan.join(u'\n').contains(QStringLiteral("grlaevml_"), Qt::CaseInsensitive))
            << sql.toStdString() << "\n"
            << plan.join(u'\n').toStdString();
    }
    if (db().isPostgres()) db().execute(QStringLiteral("SET enable_seqscan = on"));
}

TEST_F(InquiryTest, AUserWithoutAnAddressIsToldSo) {
    mailbox();
    common::ctx().userMatricula = padTo(QStringLiteral("PEDRO"), 15);
    mail::frmConEMLGer* w = inquiry();
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Não existe e-mail cadastrado para o usuário"));
    click(w->cmdConsultar);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_FALSE(w->grdconsulta->isVisible());
}

TEST_F(InquiryTest, ADoubleClickShowsTheBodyOfTheRowClicked) {
    // Two messages alike in every column but the body and the queueing moment.
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Igual", "Primeiro corpo\nlinha 2",
           Day1);
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Igual", "Segundo corpo", Day1,
           Day1.addSecs(60));
    db().execute(QStringLiteral("UPDATE GRLAEVML SET DATAEFE = NULL WHERE MENSAGEM LIKE 'Prim%'"));
    mail::frmConEMLGer* w = inquiry();
    click(w->cmdConsultar);
    ASSERT_EQ(rows(4), (QStringList{"RE|joao@metalex.com|Igual|01/07/2024 09:16",
                                    "RE|joao@metalex.com|Igual|01/07/2024 09:15"}));
    for (const auto& [row, body] :
         {std::pair{1, "Segundo corpo"}, std::pair{2, "Primeiro corpo\nlinha 2"}}) {
        doubleClick(row, 2);
        auto* viewer = testsupport::visibleTopLevel<common::frmConsTextoVarEm>();
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->windowTitle(), "Consulte o corpo da mensagem");
        EXPECT_EQ(viewer->findChild<QPlainTextEdit*>()->toPlainText(), QString::fromUtf8(body));
        QTest::keyClick(viewer, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(testsupport::visibleTopLevel<common::frmConsTextoVarEm>(), nullptr);
    }
}

TEST_F(InquiryTest, AnAttachmentOpensOnlyWhenItIsAPlainDataFileAndTheUserAgrees) {
    QTemporaryDir dir;
    const auto file = [&dir](const QString& name, const QByteArray& bytes, bool executable) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return f.fileName();
    };
    const QString sheet = file(QStringLiteral("custos.csv"), "a;b\n", false);
    const QString program = file(QStringLiteral("custos.pdf"), "#!/bin/sh\nrm -rf ~\n", true);
    const QString gone = dir.filePath(QStringLiteral("sumiu.txt"));
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Anexos", "Veja os anexos.", Day1, {},
           u'"' + sheet + u'"', u'"' + program + u'"');
    outbox("joao@metalex.com", "admin@metalex.com", "", "", "Sumido", "Anexo sumido.",
           Day1.addSecs(-60), {}, u'"' + gone + u'"');
    mail::frmConEMLGer* w = inquiry();
    click(w->cmdConsultar);
    ASSERT_EQ(w->grdconsulta->textMatrix(1, 8), u'"' + sheet + u'"');

    // The data file: its full path is shown and asked; "No" opens nothing, "Yes" opens it.
    dialogs->expectMessage(platform::MsgAnswer::No, sheet);
    doubleClick(1, 8);
    EXPECT_TRUE(opened.isEmpty());
    dialogs->expectMessage(platform::MsgAnswer::Yes, sheet);
    doubleClick(1, 8);
    EXPECT_EQ(opened, QStringList{sheet});
    // The script dressed as a document is refused without a question.
    dialogs->expectMessage(platform::MsgAnswer::Ok, QStringLiteral("não será aberto"));
    doubleClick(1, 9);
    EXPECT_EQ(opened.size(), 1);
    // A file that is gone.
    dialogs->expectMessage(platform::MsgAnswer::Ok,
                           QStringLiteral("Anexo do email se encontra em local inválido"));
    doubleClick(2, 8);
    EXPECT_EQ(opened.size(), 1);
    // A blank attachment cell does nothing.
    doubleClick(2, 9);
    EXPECT_TRUE(dialogs->allAnswered());
    EXPECT_EQ(testsupport::visibleTopLevel<common::frmConsTextoVarEm>(), nullptr);
}

TEST_F(InquiryTest, AMessageSentMeanwhileShowsInTheResultOnScreen) {
    mailbox();
    auto* w = new mail::frmConEMLGer;
    std::unique_ptr<mail::frmConEMLGer> shown(w);
    w->show();
    click(w->cmdConsultar);
    ASSERT_EQ(testsupport::gridLines(w->grdconsulta, 3).size(), 2);
    // The fields changed since do not change what is read again.
    w->txtAssunto->setText(QStringLiteral("nada%"));

    mail::frmMovEMLEn* compose = open<mail::frmMovEMLEn>();
    compose->txtPara->setText(QStringLiteral("maria@metalex.com"));
    compose->txtAssunto->setText(QStringLiteral("Novo custo"));
    compose->txtMensagem->setPlainText(QStringLiteral("Segue."));
    click(compose->cmdAlterar);

    const QStringList after = testsupport::gridLines(w->grdconsulta, 3, true);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], "EN|maria@metalex.com|Novo custo");
    window.reset();
    shown.reset();
}

TEST_F(InquiryTest, ThePrintoutMatchesItsPageModels) {
    mailbox();
    // A recipient list of 250 characters, a blind-copy list of 250 and two attachments.
    QString longList;
    for (int i = 0; longList.size() < 250; ++i)
        longList += QStringLiteral("usuario%1@metalex.com;").arg(i, 2, 10, QChar(u'0'));
    longList = longList.left(250);
    outbox("admin@metalex.com", longList, "", longList, "Lista longa", "Para todos.",
           Day1.addSecs(-3600), {}, QStringLiteral("\"/srv/anexos/custos julho.xlsx\""),
           QStringLiteral("\"/srv/anexos/estrutura.pdf\""));
    mail::frmConEMLGer* w = inquiry();
    w->txtInicial->setText(QStringLiteral("01072024"));
    w->txtFinal->setText(QStringLiteral("31072024"));
    w->txtHoraFinal->setText(QStringLiteral("1800"));
    typeInto(w->txtDe, QStringLiteral("%"));
    click(w->cmdConsultar);
    ASSERT_EQ(rows().size(), 3);
    EXPECT_TRUE(matchesExpected(QStringLiteral("mail_both.txt"), print()));

    // Sent only, no dates: another title, range and captions.
    click(w->cmdLimpar);
    click(w->chkConcluido[1]);
    EXPECT_TRUE(matchesExpected(QStringLiteral("mail_sent.txt"), print()));
}

// A long message near the foot of a page goes on on the next one, under its heading:
// with each number of short messages before it, the long ones fall elsewhere on the
// page, and once one of them is cut inside its lists.
TEST_F(InquiryTest, AMessageCutByThePageFootGoesOnUnderTheNextHeading) {
    QString longList;
    for (int i = 0; longList.size() < 250; ++i)
        longList += QStringLiteral("usuario%1@metalex.com;").arg(i, 2, 10, QChar(u'0'));
    longList = longList.left(250);
    mail::frmConEMLGer* w = inquiry();
    bool cutInList = false;
    for (int shortOnes = 10; shortOnes <= 30 && !cutInList; ++shortOnes) {
        db().execute(QStringLiteral("DELETE FROM GRLAEVML"));
        // Short messages (three lines each) first, then long ones (eleven lines).
        for (int i = 0; i < shortOnes; ++i)
            outbox("admin@metalex.com", "joao@metalex.com", "", "",
                   QStringLiteral("Curta %1").arg(i), "x", Day1.addSecs(-60 * i));
        for (int i = 0; i < 4; ++i)
            outbox("admin@metalex.com", longList, longList, longList,
                   QStringLiteral("Longa %1").arg(i), "x", Day1.addDays(-1).addSecs(-60 * i), {},
                   QStringLiteral("\"/srv/a.txt\""), QStringLiteral("\"/srv/b.txt\""));
        click(w->cmdConsultar);
        const QStringList lines = print().split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            if (!lines[i].startsWith(QStringLiteral("--- página "))) continue;
            // Every page opens with its heading, whatever was cut at the foot of the last.
            ASSERT_LT(i + 11, lines.size());
            EXPECT_TRUE(lines[i + 3].startsWith(QStringLiteral("QV - METALEX")))
                << lines[i + 3].toStdString();
            EXPECT_TRUE(lines[i + 10].startsWith(QStringLiteral("-----")));
            // A page that starts inside a message: a list going on, the copy, an attachment.
            const QString first = lines[i + 11];
            if (!first.trimmed().isEmpty() && !first.startsWith(QStringLiteral("EN ")))
                cutInList = true;
        }
    }
    EXPECT_TRUE(cutInList);
}

TEST_F(InquiryTest, TheResultIsExportedAsShown) {
    mailbox();
    mail::frmConEMLGer* w = inquiry();
    click(w->cmdConsultar);
    QTemporaryDir dir;
    common::frmTabExpGrid* e = testsupport::openExport(w->cmdGeraArq);
    ASSERT_NE(e, nullptr);
    const QString path = dir.filePath(QStringLiteral("EMAILS.CSV"));
    testsupport::exportFile(e, *dialogs, path,
                            {.delimited = true, .delimiter = ";", .acceptMessages = true});
    delete e;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Revisao da estrutura"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Custos de julho"))) << text.toStdString();
    // The hidden keys stay out of the file.
    EXPECT_FALSE(text.contains(QStringLiteral("Remetente"))) << text.toStdString();
}

}  // namespace
