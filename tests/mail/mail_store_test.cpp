// Who receives a message, what the outbox and the parameter table hold after a write,
// and which files may be sent or opened, without windows.
#include "mail/mail_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "common/services/session.h"
#include "common/services/statement.h"
#include "platform/database_rows.h"
#include "support/test_database.h"

using common::padTo;

namespace {

// ----- The matching rule

struct MatchCase {
    const char* list;
    const char* address;
    bool holds;
};

TEST(MailMatching, AnAddressIsReceivedOnlyAsAWholeEntryOfAList) {
    const MatchCase cases[] = {
        {"ana@x.com", "ana@x.com", true},
        {"ANA@X.COM", "ana@x.com", true},     // case does not matter
        {"joana@x.com", "ana@x.com", false},  // inside another address
        {"ana@x.com.br", "ana@x.com", false},
        {"mariana@x.com;ana@x.comx", "ana@x.com", false},
        {"bia@x.com; ana@x.com ;caio@x.com", "ana@x.com", true},  // blanks around entries
        {"bia@x.com;;ana@x.com;", "ana@x.com", true},
        {"a_a@x.com", "a_a@x.com", true},
        {"aba@x.com", "a_a@x.com", false},  // "_" is a plain character
        {"a%a@x.com", "a%a@x.com", true},
        {"abcda@x.com", "a%a@x.com", false},  // "%" is a plain character
        {"", "ana@x.com", false},
        {"ana@x.com", "   ", false},  // a blank address receives nothing
        {";;", "", false},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing pair, named by
    // the text streamed below.
    for (const MatchCase& c : cases) {
        EXPECT_EQ(mail::ListHoldsAddress(QString::fromUtf8(c.list), QString::fromUtf8(c.address)),
                  c.holds)
            << c.list << " / " << c.address;
    }
}

TEST(MailMatching, AnyOfTheThreeListsMakesTheUserARecipient) {
    EXPECT_TRUE(mail::ReceivesMessage("ana@x.com", "", "", "ana@x.com"));
    EXPECT_TRUE(mail::ReceivesMessage("ana@x.com", "", "ANA@x.com;b@x", ""));
    EXPECT_FALSE(mail::ReceivesMessage("ana@x.com", "joana@x.com", "joana@x.com", "joana@x.com"));
}

TEST(MailOutbox, ComCopiaAddsTheSenderAfterTheCopyList) {
    // An empty list gives the sender alone, with no leading ";" that would make an empty entry.
    // Blanks around the list and the sender are dropped before joining.
    EXPECT_EQ(mail::CopyWithSender("", "eu@x.com  "), "eu@x.com");
    EXPECT_EQ(mail::CopyWithSender(" a@x;b@x ", "eu@x.com"), "a@x;b@x;eu@x.com");
}

// ----- Files

TEST(MailAttachments, OnlyPlainReadableDataFilesAreOpened) {
    // The folder and its files are removed when this object goes out of scope, so it has to
    // outlive the checks below.
    QTemporaryDir dir;
    // Writes a file and returns its path. It checks with EXPECT because ASSERT returns without a
    // value, which a lambda returning QString cannot do.
    const auto file = [&dir](const QString& name, const QByteArray& bytes, bool executable) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Adds the owner's execute bit to the permissions the file already has, so it stays
        // readable for the check of its content.
        if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return path;
    };
    // The same path is judged twice, because a program may be sent as an attachment but not opened
    // from a message.
    struct Case {
        QString path;
        mail::FileVerdict toSend, toOpen;
    };
    // Several rows isolate one sign of a program: "limpa.txt" has only its "#!" start, "roda.sh"
    // only its name, "dados.txt" only its desktop entry text and "executavel.txt" only its execute
    // bit. The "\x7f" literal is split before "ELF" because E is a hex digit and would be read as
    // part of the escape.
    const Case cases[] = {
        {file("planilha.csv", "a;b\n", false), mail::FileVerdict::Fit, mail::FileVerdict::Fit},
        {file("relatorio.pdf", "%PDF-1.4", false), mail::FileVerdict::Fit, mail::FileVerdict::Fit},
        {file("programa",
              "\x7f"
              "ELF....",
              true),
         mail::FileVerdict::Fit, mail::FileVerdict::Program},
        {file("limpa.txt", "#!/bin/sh\nrm -rf ~\n", false), mail::FileVerdict::Fit,
         mail::FileVerdict::Program},
        {file("roda.sh", "echo oi\n", false), mail::FileVerdict::Fit, mail::FileVerdict::Program},
        {file("atalho.desktop", "[Desktop Entry]\nExec=xterm\n", false), mail::FileVerdict::Fit,
         mail::FileVerdict::Program},
        {file("dados.txt", "[Desktop Entry]\nExec=xterm\n", false), mail::FileVerdict::Fit,
         mail::FileVerdict::Program},
        {file("executavel.txt", "texto", true), mail::FileVerdict::Fit, mail::FileVerdict::Program},
        {dir.filePath("nao_existe.txt"), mail::FileVerdict::Missing, mail::FileVerdict::Missing},
        {dir.path(), mail::FileVerdict::NotRegular, mail::FileVerdict::NotRegular},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mail::CheckAttachmentToSend(c.path), c.toSend) << c.path.toStdString();
        EXPECT_EQ(mail::CheckAttachmentToOpen(c.path), c.toOpen) << c.path.toStdString();
    }
    // A link answers for the file it points to.
    const QString link = dir.filePath("link.pdf");
    // The link is named like the harmless "relatorio.pdf" but points to "programa", so a verdict
    // taken from the link's own name would be Fit instead of Program.
    ASSERT_TRUE(QFile::link(dir.filePath("programa"), link));
    EXPECT_EQ(mail::CheckAttachmentToOpen(link), mail::FileVerdict::Program);
    // The outer blanks and the quotes go, while the blank inside "a b.txt" belongs to the path and
    // stays.
    EXPECT_EQ(mail::UnquotedPath(QStringLiteral(" \"/tmp/a b.txt\"   ")), "/tmp/a b.txt");
}

// ----- On the database

class MailStoreTest : public testsupport::DatabaseTest {
  protected:
    // A pending message from `from`, queued at `queued`.
    void message(const QString& from, const QString& to, const QString& copy,
                 const QString& blindCopy, const QString& subject, const QDateTime& queued,
                 const QString& body = QStringLiteral("corpo")) {
        // Takes the same two steps as the program: the sender and the message are composed into an
        // outbox row, which is then queued at the given time. The fixed sender name plays no part
        // in the filters tested here.
        mail::Sender s{QStringLiteral("Remetente"), from};
        mail::OutgoingMessage m;
        m.to = to;
        m.copy = copy;
        m.blindCopy = blindCopy;
        m.subject = subject;
        m.body = body;
        mail::QueueMessage(db(), mail::ComposeOutboxRow(s, m), queued);
    }
    // Reduces the rows to short labels, "EN" for sent and "RE" for received, in the order ReadMail
    // returned them, so comparing two lists checks the order as well. Subjects are stored padded
    // with blanks and are trimmed first.
    QStringList subjects(const mail::MailFilter& f) {
        QStringList out;
        for (const mail::MailRow& r : mail::ReadMail(db(), f))
            out << (r.sent ? QStringLiteral("EN ") : QStringLiteral("RE ")) + r.assunto.trimmed();
        return out;
    }
};

TEST_F(MailStoreTest, AQueuedMessageIsOnePendingRowOfBlankPaddedTexts) {
    // The trailing blanks of the name are part of the test: DENOME must hold "Ana Souza" padded to
    // 40, not the blanks given plus more.
    mail::Sender s{QStringLiteral("Ana Souza   "), QStringLiteral("ana@x.com")};
    mail::OutgoingMessage m;
    m.to = QStringLiteral("bia@x.com");
    m.copy = QStringLiteral("caio@x.com");
    m.blindCopy = QStringLiteral("dani@x.com");
    m.subject = QStringLiteral("Orçamento d'agua");
    m.body = QStringLiteral("Linha 1\nLinha 2");
    m.attachment1 = QStringLiteral("\"/tmp/a.txt\"");
    m.copyToSender = true;
    mail::QueueMessage(db(), mail::ComposeOutboxRow(s, m),
                       QDateTime(QDate(2024, 7, 1), QTime(9, 30, 42)));
    const platform::RowSet rows = db().read(QStringLiteral(
        "SELECT DE, DENOME, PARA, PARANOME, COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, "
        "Documento, NUMERO, DATAENVIO, DATAEFE FROM GRLAEVML"));
    // Stops here on any other count, since the checks below read row 0.
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "DE"), padTo("ana@x.com", 50));
    EXPECT_EQ(rows.text(0, "DENOME"), padTo("Ana Souza", 40));
    EXPECT_EQ(rows.text(0, "PARA"), padTo("bia@x.com", 250));
    // The message gives no recipient name, and the column holds 40 blanks rather than NULL or an
    // empty text. ANEXO2, Documento and NUMERO follow the same rule at their own widths.
    EXPECT_EQ(rows.text(0, "PARANOME"), QString(40, u' '));
    EXPECT_EQ(rows.text(0, "COPIAESC"), padTo("dani@x.com", 250));
    EXPECT_EQ(rows.text(0, "COPIA"), padTo("caio@x.com;ana@x.com", 250));
    // The apostrophe of "d'agua" is stored as a blank, so the text keeps its length before
    // padding.
    EXPECT_EQ(rows.text(0, "ASSUNTO"), padTo("Orçamento d agua", 80));
    EXPECT_EQ(rows.text(0, "MENSAGEM"), padTo("Linha 1\nLinha 2", 2000));
    // The quotes around the path are stored as given; UnquotedPath is what takes them off.
    EXPECT_EQ(rows.text(0, "ANEXO1"), padTo("\"/tmp/a.txt\"", 150));
    EXPECT_EQ(rows.text(0, "ANEXO2"), QString(150, u' '));
    EXPECT_EQ(rows.text(0, "Documento"), QString(10, u' '));
    EXPECT_EQ(rows.text(0, "NUMERO"), QString(10, u' '));
    // Queued to the minute, pending.
    EXPECT_EQ(rows.value(0, "DATAENVIO").toDateTime(),
              QDateTime(QDate(2024, 7, 1), QTime(9, 30, 0)));
    // A NULL DATAEFE is what marks the row as still waiting to be sent.
    EXPECT_TRUE(rows.value(0, "DATAEFE").isNull());
}

// The messages are queued a minute apart so that their order is certain; the lists expected below
// run from the newest to the oldest.
TEST_F(MailStoreTest, TheReceivedListShowsNoOtherUsersMail) {
    const QDateTime t(QDate(2024, 7, 1), QTime(8, 0));
    message("chefe@x.com", "joana@x.com", "", "", "para joana", t);
    message("chefe@x.com", "ana@x.com.br", "", "", "para ana do br", t.addSecs(60));
    message("chefe@x.com", "xana@x.com;anax@x.com", "", "", "para parecidas", t.addSecs(120));
    message("chefe@x.com", "aXa@x.com", "", "", "para axa", t.addSecs(180));
    message("chefe@x.com", "bia@x.com", "", "ANA@X.COM", "oculta para ana", t.addSecs(240));
    message("chefe@x.com", "bia@x.com", "zé@x.com; ana@x.com", "", "copia para ana",
            t.addSecs(300));
    message("chefe@x.com", "a_a@x.com", "", "", "para a_a", t.addSecs(360));
    message("chefe@x.com", "a%a@x.com", "", "", "para a%a", t.addSecs(420));
    message("ana@x.com", "bia@x.com", "", "", "enviada por ana", t.addSecs(480));
    message("ANA@x.com", "ana@x.com", "", "", "ana para ana", t.addSecs(540));

    struct Case {
        QString address;
        QStringList expected;
    };
    // The last two addresses are only fragments of stored ones and must find nothing.
    const Case cases[] = {
        {"ana@x.com",
         {"EN ana para ana", "RE ana para ana", "EN enviada por ana", "RE copia para ana",
          "RE oculta para ana"}},
        {"Ana@X.com",
         {"EN ana para ana", "RE ana para ana", "EN enviada por ana", "RE copia para ana",
          "RE oculta para ana"}},
        {"a_a@x.com", {"RE para a_a"}},
        {"a%a@x.com", {"RE para a%a"}},
        {"ana@x", {}},
        {"x.com", {}},
    };
    for (const Case& c : cases) {
        // Only the address is set: the filter's defaults show both sent and received mail, with no
        // limit of date.
        mail::MailFilter f;
        f.userAddress = c.address;
        EXPECT_EQ(subjects(f), c.expected) << c.address.toStdString();
    }
}

TEST_F(MailStoreTest, DatesSelectOnTheQueueingOrSendingMomentAndFiltersMatchWithLike) {
    message("ana@x.com", "bia@x.com", "", "", "cedo", QDateTime(QDate(2024, 7, 1), QTime(8, 0)));
    message("ana@x.com", "bia@x.com", "", "", "Tarde", QDateTime(QDate(2024, 7, 1), QTime(17, 0)));
    message("ana@x.com", "bia@x.com", "", "", "ontem", QDateTime(QDate(2024, 6, 30), QTime(9, 0)));
    // "ontem" was sent on the 2nd by the sending application.
    db().execute(
        QStringLiteral("UPDATE GRLAEVML SET DATAEFE = DATAENVIO WHERE ASSUNTO LIKE 'cedo%'"));
    mail::MailFilter f;
    f.userAddress = QStringLiteral("ana@x.com");
    // Leaves only the sent half of the list.
    f.received = false;
    f.from = QDateTime(QDate(2024, 7, 1), QTime(0, 0));
    // From midnight to 9:00 on the 1st, "Tarde" at 17:00 is too late and "ontem" of June 30 too
    // early.
    f.to = QDateTime(QDate(2024, 7, 1), QTime(9, 0));
    EXPECT_EQ(subjects(f), QStringList{"EN cedo"});
    f.to = QDateTime(QDate(2024, 7, 1), QTime(23, 59));
    EXPECT_EQ(subjects(f), (QStringList{"EN Tarde", "EN cedo"}));
    // Without a lower limit "ontem" is in range too, so the subject pattern alone has to pick out
    // "Tarde". It does so although the case differs.
    f.from = {};
    f.subject = QStringLiteral("tar%");
    EXPECT_EQ(subjects(f), QStringList{"EN Tarde"});
    f.subject = QStringLiteral("tarde");  // without "%" the whole column must match
    // The stored subject is padded with blanks to 80 characters, so "tarde" alone is not equal to
    // the whole column.
    EXPECT_TRUE(subjects(f).isEmpty());
}

// The two rows share sender, subject and queueing time, so a lookup by those alone would return
// both bodies. The recipient and DATAEFE tell them apart.
TEST_F(MailStoreTest, TheBodyIsFoundByEveryStoredValueOfItsRow) {
    const QDateTime t(QDate(2024, 7, 1), QTime(8, 0));
    message("ana@x.com", "bia@x.com", "", "", "igual", t, QStringLiteral("primeiro"));
    message("ana@x.com", "caio@x.com", "", "", "igual", t, QStringLiteral("segundo"));
    // Now one row has a DATAEFE and the other has NULL, so the key lookup must handle both; in SQL
    // a comparison with "= NULL" matches no row.
    db().execute(QStringLiteral("UPDATE GRLAEVML SET DATAEFE = DATAENVIO WHERE PARA LIKE 'caio%'"));
    mail::MailFilter f;
    f.userAddress = QStringLiteral("ana@x.com");
    for (const mail::MailRow& r : mail::ReadMail(db(), f)) {
        const common::Statement s = mail::BodyStatement(r.keys);
        const platform::RowSet rows = db().read(s.sql, s.params);
        // Two rows would mean the keys are not specific enough, none that a stored value, padded
        // or NULL, was not matched.
        ASSERT_EQ(rows.rowCount(), 1) << r.para.toStdString();
        EXPECT_EQ(rows.value(0, 0).toString().trimmed(),
                  r.para.startsWith("bia") ? "primeiro" : "segundo");
    }
}

TEST_F(MailStoreTest, TheFoldersAreAlwaysOneRow) {
    EXPECT_FALSE(mail::ReadAttachFolders(db()).has_value());
    mail::StoreAttachFolders(db(), {QStringLiteral("/tmp"), QStringLiteral("/var")});
    // A second workstation had written a row of its own meanwhile.
    insert("PARAMQVIMPEMAIL", {"LOCALEMAIL", "LOCALANEXO"}, {"/outra", "/outra"});
    // Storing must replace whatever rows are there, both the first one and the one just inserted,
    // and leave a single row with the new folders.
    mail::StoreAttachFolders(db(), {QStringLiteral("/home"), QStringLiteral("/srv")});
    const platform::RowSet rows =
        db().read(QStringLiteral("SELECT LOCALEMAIL, LOCALANEXO FROM PARAMQVIMPEMAIL"));
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.text(0, "LOCALEMAIL"), padTo("/home", 80));
    const auto folders = mail::ReadAttachFolders(db());
    // The optional is dereferenced next, which is undefined when it is empty, so the test has to
    // stop here in that case.
    ASSERT_TRUE(folders.has_value());
    EXPECT_EQ(folders->second.trimmed(), "/srv");
    // After deletion the reader again reports no value, as it did on the empty table, rather than
    // a pair of blank folders.
    mail::DeleteAttachFolders(db());
    EXPECT_FALSE(mail::ReadAttachFolders(db()).has_value());
}

}  // namespace
