#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

#include "common/services/bounded_read.h"
#include "common/services/record_writes.h"
#include "common/services/statement.h"
#include "platform/database.h"

// The internal mail without widgets: who receives a message, the outbox row a message
// becomes, the default attachment folders, the checks on an attachment file and the
// reads of the sent and received inquiry.
namespace mail {

// What the outbox holds whole, in characters.
constexpr int AddressWidth = 50;
constexpr int SenderNameWidth = 40;
constexpr int RecipientsWidth = 250;
constexpr int SubjectWidth = 80;
constexpr int BodyWidth = 2000;
constexpr int AttachmentWidth = 150;
constexpr int FolderWidth = 80;

// ----- Who receives a message

// The addresses of a recipient list: split on ";", each trimmed, empty ones left out.
QStringList AddressEntries(const QString& list);
// True when one entry of the list is the address, compared whole and without regard
// to case. A blank address is in no list; "%" and "_" are plain characters.
bool ListHoldsAddress(const QString& list, const QString& address);
// A message is received by the user whose address is an entry of its To, Cc or Bcc list.
bool ReceivesMessage(const QString& address, const QString& to, const QString& copy,
                     const QString& blindCopy);

// ----- The sender and the outbox

struct Sender {
    QString name;     // AMATR_NOME right-trimmed
    QString address;  // AMATR_EMAIL as stored (blank: the user has none)
};
// The user's row of GRLAMATR; none when he has no row.
std::optional<Sender> ReadSender(platform::Database& db, const QString& matricula);

// A message as typed in the compose window.
struct OutgoingMessage {
    QString to, copy, blindCopy, subject, body, attachment1, attachment2;
    bool copyToSender = false;  // "Com Copia"
};

// The Cc list once "Com Copia" added the sender: the list, ";" and the sender's
// address, or the address alone when the list is blank.
QString CopyWithSender(const QString& copy, const QString& senderAddress);

// The text columns of one outbox row, in the order of the table, each padded with
// blanks to its width and every apostrophe a blank: DE, DENOME, PARA, PARANOME,
// COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, Documento, NUMERO.
struct OutboxRow {
    QString de, deNome, para, paraNome, copiaEsc, copia, assunto, mensagem, anexo1, anexo2,
        documento, numero;
};
OutboxRow ComposeOutboxRow(const Sender& sender, const OutgoingMessage& message);

// Queues the row, pending (DATAEFE null), queued at `queued` to the minute; one
// transaction.
void QueueMessage(platform::Database& db, const OutboxRow& row, const QDateTime& queued);

// ----- Default attachment folders (PARAMQVIMPEMAIL, one row)

struct AttachFolders {
    QString first;   // LOCALEMAIL, of the first attachment
    QString second;  // LOCALANEXO, of the second
};
// The row, folders with single backslashes and not trimmed; none when there is none.
// `image`, when given, receives the image of the rows read (RecordImage).
std::optional<AttachFolders> ReadAttachFolders(platform::Database& db, QString* image = nullptr);
// Writes the folders as the table's one row, whatever it held before: one transaction.
// Included, only into an empty table.
common::WriteResult StoreAttachFolders(platform::Database& db, const AttachFolders& folders,
                                       common::OnlyRowWrite how = common::OnlyRowWrite::Replace);
// Empties the table: one transaction.
common::WriteResult DeleteAttachFolders(platform::Database& db);
// The folders' row as stored (RecordImage).
QString AttachFoldersImage(platform::Database& db);

// ----- Attachment files

// The path a cell or field names: without its blanks and the double quotes around it.
QString UnquotedPath(const QString& text);

enum class FileVerdict {
    Fit,         // may be sent / opened
    Missing,     // no such file
    NotRegular,  // a folder, a device, a pipe
    Unreadable,  // the user may not read it
    InUse,       // the program's own database (its log, its index): never opened
    Program,     // executable, a script or a desktop launcher: never opened
};
// A file that may be sent: exists, is a regular file (a link is followed) and readable.
FileVerdict CheckAttachmentToSend(const QString& path);
// What "&Enviar" stores for a typed or picked attachment: the file's absolute path with
// every "..", "." and link resolved, between double quotes, so that the reader's
// program finds the file the sender meant whatever its own folder; none when the path
// names no file or the result does not fit the column.
std::optional<QString> StoredAttachment(const QString& typed);
// A file that may be opened with its desktop association: as above, and neither
// executable nor a script nor a desktop launcher.
FileVerdict CheckAttachmentToOpen(const QString& path);

// ----- The sent and received inquiry

// The user's address, or none when he has no row or no address.
std::optional<QString> ReadUserAddress(platform::Database& db, const QString& matricula);

struct MailFilter {
    QString userAddress;
    bool sent = true;      // "Enviadas "
    bool received = true;  // "Recebidas "
    QDateTime from, to;    // invalid: no bound
    // LIKE patterns as typed ("%" where any text may stand, a "\\" for itself); blank:
    // no filter.
    QString subject, body, sender, recipient;
};

// One message of the user, as stored.
struct MailRow {
    bool sent = false;  // "EN" (sent by the user), else "RE"
    bool effected = false;
    QDateTime date;  // DATAEFE when effected, else DATAENVIO
    QString de, deNome, para, paraNome, copia, copiaEsc, assunto, documento, numero, anexo1, anexo2;
    // The stored values that identify the row for its body: DE, DENOME, ASSUNTO,
    // Documento, NUMERO, PARA, PARANOME, COPIA, COPIAESC, ANEXO1, ANEXO2, DATAEFE.
    QVariantList keys;
};

// The user's sent messages (From is his address) and received ones (his address is an
// entry of To, Cc or Bcc), effected and pending, newest first; the newest `limit`.
std::vector<MailRow> ReadMail(platform::Database& db, const MailFilter& filter,
                              int limit = common::Unbounded);

// The body of the stored row with these keys (the first when several agree): every
// value bound, a null one compared as null.
common::Statement BodyStatement(const QVariantList& keys);

}  // namespace mail
