/*
 * Fills a test database with the users and messages that the mail windows read, and sets the
 * session's company fields. Messages go in through the mail module's own composing and queueing,
 * so a test reads rows shaped as the program writes them. Users are inserted directly, with their
 * texts padted to a fixed width.
 */
#include "mail_fixture.h"

#include "common/kit/print_layout.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "mail/mail_store.h"
#include "platform/printer.h"

namespace mailtest {

void MailFixture::SetUp() {
    DatabaseTest::SetUp();
    common::ctx().companyShortName = QStringLiteral("METALEX");
    common::ctx().companyName = QStringLiteral("METALEX INDUSTRIA LTDA");
    common::ctx().adjustResolution = QStringLiteral("N");
    user(QStringLiteral("ADMIN"), QStringLiteral("Administrador"),
         QStringLiteral("admin@metalex.com"));
    user(QStringLiteral("JOAO"), QStringLiteral("João da Silva"),
         QStringLiteral("joao@metalex.com"));
    user(QStringLiteral("MARIA"), QStringLiteral("Maria Oliveira"),
         QStringLiteral("maria@metalex.com"));
    user(QStringLiteral("PEDRO"), QStringLiteral("Pedro Sem Email"), QVariant());
}

void MailFixture::TearDown() {
    // The window goes while the database is still up; the base's teardown comes last.
    window.reset();
    common::resetPickers();
    DatabaseTest::TearDown();
}

// A null address is stored as null, not as fifty blanks, which gives a test a user with no address
// at all.
void MailFixture::user(const QString& matricula, const QString& name, const QVariant& address) {
    insert("GRLAMATR", {"AMATR_MATRICULA", "AMATR_NOME", "AMATR_EMAIL", "AMATR_STS_ATIVA"},
           {common::padTo(matricula, 15), name,
            address.isNull() ? QVariant() : QVariant(common::padTo(address.toString(), 50)), "S"});
}

void MailFixture::outbox(const QString& from, const QString& to, const QString& copy,
                         const QString& blindCopy, const QString& subject, const QString& body,
                         const QDateTime& queued, const QDateTime& sentAt,
                         const QString& attachment1, const QString& attachment2) {
    mail::Sender s{QStringLiteral("Remetente"), from};
    mail::OutgoingMessage m;
    m.to = to;
    m.copy = copy;
    m.blindCopy = blindCopy;
    m.subject = subject;
    m.body = body;
    m.attachment1 = attachment1;
    m.attachment2 = attachment2;
    mail::QueueMessage(db(), mail::ComposeOutboxRow(s, m), queued);
    // Without a valid sentAt, DATAEFE is left as queueing wrote it. The update finds its row by
    // the padded subject alone, so earlier messages with the same subject get this moment too; a
    // test needing them apart must reset one afterwards.
    if (sentAt.isValid())
        db().execute(
            QStringLiteral("UPDATE GRLAEVML SET DATAEFE = %1 WHERE ASSUNTO = ?")
                .arg(common::SqlDateTime(sentAt.toString(QStringLiteral("ddMMyyyyHHmmss")))),
            {common::padTo(subject, mail::SubjectWidth)});
}

}  // namespace mailtest
