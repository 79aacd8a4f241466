/*
 * Does the mail's database and file work: it composes messages and queues them in GRLAEVML, reads
 * them back for the inquiry, keeps the default attachment folders and judges attachment files.
 * ComposeOutboxRow pads the fields to their widths and QueueMessage stores the row with a null
 * DATAEFE, which marks it as pending. ReadMail tells pending from effected by that null and gives
 * each row the key values from which BodyStatement later builds the search for its body. The
 * functions keep no state between calls; what they share is the database handed in and the
 * constant column lists, whose orders must agree.
 */
#include "mail/mail_store.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "common/services/bounded_read.h"
#include "common/services/record_writes.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/files.h"

namespace mail {

namespace {

// The text is taken by value, so replacing the apostrophes in place does not touch the caller's
// string.
QString typed(QString text, int width) {
    common::QuoteToSpace(text);
    return common::padTo(text, width);
}

// The columns of a mail row in the order of MailRow::keys.
const QStringList KeyColumns = {
    QStringLiteral("DE"),        QStringLiteral("DENOME"), QStringLiteral("ASSUNTO"),
    QStringLiteral("Documento"), QStringLiteral("NUMERO"), QStringLiteral("PARA"),
    QStringLiteral("PARANOME"),  QStringLiteral("COPIA"),  QStringLiteral("COPIAESC"),
    QStringLiteral("ANEXO1"),    QStringLiteral("ANEXO2"), QStringLiteral("DATAEFE")};
// Where the inquiry's reads hold them (DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC,
// COPIA, ASSUNTO, ANEXO1, ANEXO2, Documento, NUMERO, DATAEFE).
constexpr int KeyPlaces[] = {0, 1, 7, 10, 11, 2, 3, 6, 5, 8, 9, 12};

// Gives SQL text, not a parameter, for a moment known to the minute; the caller picks the seconds.
// For 1 March 2024, 08:30 and "59", SqlDateTime receives "01032024083059". Only a formatted
// QDateTime and fixed seconds go into it, so no typed text enters the statement this way.
QString stamp(const QDateTime& at, const QString& seconds) {
    return common::SqlDateTime(at.toString(QStringLiteral("ddMMyyyyHHmm")) + seconds);
}

}  // namespace

// ----- Who receives a message

QStringList AddressEntries(const QString& list) {
    // Blank entries are dropped, so doubled or trailing semicolons do no harm: "a; ;b;" gives "a"
    // and "b". Order and duplicates are kept.
    QStringList out;
    for (const QString& part : list.split(u';')) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty()) out << entry;
    }
    return out;
}

// Compares whole entries, without regard to case: "bob" is found in "ann; BOB" but not in "bobby".
// An empty address is held by no list.
bool ListHoldsAddress(const QString& list, const QString& address) {
    const QString wanted = address.trimmed();
    if (wanted.isEmpty()) return false;
    for (const QString& entry : AddressEntries(list))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// One hit in any of the three lists is enough. ReadMail uses this to weed out rows that its LIKE
// search lets through.
bool ReceivesMessage(const QString& address, const QString& to, const QString& copy,
                     const QString& blindCopy) {
    return ListHoldsAddress(to, address) || ListHoldsAddress(copy, address) ||
           ListHoldsAddress(blindCopy, address);
}

// ----- The sender and the outbox

std::optional<Sender> ReadSender(platform::Database& db, const QString& matricula) {
    // The key is padded to 15 characters before the lookup. The address comes back as stored,
    // blanks included, and a blank one still gives a Sender; a missing user gives nullopt.
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT AMATR_NOME, AMATR_EMAIL FROM GRLAMATR "
                               " WHERE AMATR_MATRICULA = ? ORDER BY AMATR_MATRICULA "),
                {common::padTo(matricula, 15)});
    if (rows.isEmpty()) return std::nullopt;
    Sender s;
    s.name = common::RightTrimmed(rows.text(0, QStringLiteral("AMATR_NOME")));
    s.address = rows.text(0, QStringLiteral("AMATR_EMAIL"));
    return s;
}

QString CopyWithSender(const QString& copy, const QString& senderAddress) {
    // An empty list gives the sender alone, without a leading semicolon.
    const QString list = copy.trimmed();
    const QString sender = senderAddress.trimmed();
    return list.isEmpty() ? sender : list + u';' + sender;
}

OutboxRow ComposeOutboxRow(const Sender& sender, const OutgoingMessage& m) {
    OutboxRow r;
    r.de = common::padTo(sender.address, AddressWidth);
    r.deNome = common::padTo(common::RightTrimmed(sender.name), SenderNameWidth);
    r.para = typed(m.to, RecipientsWidth);
    r.paraNome = QString(SenderNameWidth, u' ');
    r.copiaEsc = typed(m.blindCopy, RecipientsWidth);
    // The sender joins the list before typed() runs, so the width applies to the combined text.
    r.copia =
        typed(m.copyToSender ? CopyWithSender(m.copy, sender.address) : m.copy, RecipientsWidth);
    r.assunto = typed(m.subject, SubjectWidth);
    r.mensagem = typed(m.body, BodyWidth);
    // Attachment paths are padded but keep their apostrophes, since replacing one would make the
    // path name another file.
    r.anexo1 = common::padTo(m.attachment1, AttachmentWidth);
    r.anexo2 = common::padTo(m.attachment2, AttachmentWidth);
    r.documento = QString(10, u' ');
    r.numero = QString(10, u' ');
    return r;
}

// The parameters follow the column list without its two dates: DATAENVIO is written into the
// statement by stamp(), with its seconds set to 00, and DATAEFE is a literal NULL. A new column
// must therefore be added to the list, the placeholders and the parameters at the same place. The
// commit comes only after the insert has returned.
void QueueMessage(platform::Database& db, const OutboxRow& r, const QDateTime& queued) {
    platform::Transaction tx(db);
    db.execute(QStringLiteral("INSERT INTO GRLAEVML( DE, DENOME, PARA, PARANOME, DATAENVIO, "
                              "COPIAESC, COPIA, ASSUNTO, MENSAGEM, ANEXO1, ANEXO2, Documento, "
                              "NUMERO, DATAEFE) "
                              " VALUES ( ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, NULL)")
                   .arg(stamp(queued, QStringLiteral("00"))),
               {r.de, r.deNome, r.para, r.paraNome, r.copiaEsc, r.copia, r.assunto, r.mensagem,
                r.anexo1, r.anexo2, r.documento, r.numero});
    tx.commit();
}

// ----- Default attachment folders

namespace {

// The folders' row, as shown and as read again by a write.
const QString AttachFoldersRecord = QStringLiteral("SELECT * FROM PARAMQVIMPEMAIL");

}  // namespace

std::optional<AttachFolders> ReadAttachFolders(platform::Database& db, QString* image) {
    const common::ImagedRows read = common::ReadImagedRows(db, AttachFoldersRecord, {});
    // The image is handed over before the test for an empty table, so the caller gets one even
    // when there is no row. A caller that does not need it may pass null.
    if (image) *image = read.image;
    const platform::RowSet& rows = read.rows;
    if (rows.isEmpty()) return std::nullopt;
    AttachFolders f;
    f.first = rows.text(0, QStringLiteral("LOCALEMAIL"));
    f.second = rows.text(0, QStringLiteral("LOCALANEXO"));
    common::SingleBackslashes(f.first);
    common::SingleBackslashes(f.second);
    return f;
}

// The table is treated as holding a single row, so no key is given. The values are in the order of
// the two column names, and the caller's choice in how is passed on unchanged.
common::WriteResult StoreAttachFolders(platform::Database& db, const AttachFolders& folders,
                                       common::OnlyRowWrite how) {
    return common::ReplaceOnlyRow(
        db, QStringLiteral("PARAMQVIMPEMAIL"),
        {QStringLiteral("LOCALEMAIL"), QStringLiteral("LOCALANEXO")},
        {common::padTo(folders.first, FolderWidth), common::padTo(folders.second, FolderWidth)},
        how);
}

common::WriteResult DeleteAttachFolders(platform::Database& db) {
    return common::DeleteOnlyRow(db, QStringLiteral("PARAMQVIMPEMAIL"));
}

// Uses the same SELECT as ReadAttachFolders, so that the two images can be compared; changing it
// for one alone would make an unchanged row look different.
QString AttachFoldersImage(platform::Database& db) {
    return common::ReadRecordImage(db, AttachFoldersRecord, {});
}

// ----- Attachment files

QString UnquotedPath(const QString& text) {
    // Takes off one pair of quote marks and the blanks on both sides of it. The size test keeps a
    // lone quote mark, which both starts and ends the text, from being taken for a pair.
    QString path = text.trimmed();
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2).trimmed();
    return path;
}

FileVerdict CheckAttachmentToSend(const QString& path) {
    if (path.isEmpty()) return FileVerdict::Missing;
    const QFileInfo info(path);  // a link answers for its target
    if (!info.exists()) return FileVerdict::Missing;
    // A folder or a device is turned away before the trial opening below.
    if (!info.isFile()) return FileVerdict::NotRegular;
    // The program's own database is not sent, nor opened to be tried: closing that
    // descriptor would drop the program's locks on it.
    if (platform::isOpenDatabaseFile(info.absoluteFilePath())) return FileVerdict::InUse;
    QFile file(info.absoluteFilePath());
    // Opening is only a test of whether the file can be read; it is closed again when the function
    // returns.
    if (!file.open(QIODevice::ReadOnly)) return FileVerdict::Unreadable;
    return FileVerdict::Fit;
}

// canonicalFilePath follows links and is empty for a file that does not exist, which gives
// nullopt. The two quote marks count towards the width, so the longest path that fits has
// AttachmentWidth - 2 characters. A longer one gives nullopt too, since a shortened path would
// name something else.
std::optional<QString> StoredAttachment(const QString& typed) {
    const QString resolved = QFileInfo(UnquotedPath(typed)).canonicalFilePath();
    if (resolved.isEmpty()) return std::nullopt;
    const QString stored = u'"' + resolved + u'"';
    if (stored.size() > AttachmentWidth) return std::nullopt;
    return stored;
}

FileVerdict CheckAttachmentToOpen(const QString& path) {
    // This has to come first: the file is opened again below to read its beginning, and the
    // program's own database must have been ruled out before that.
    const FileVerdict sendable = CheckAttachmentToSend(path);
    if (sendable != FileVerdict::Fit) return sendable;
    const QFileInfo info(path);
    const QFileDevice::Permissions anyExecute = QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                                                QFileDevice::ExeOther | QFileDevice::ExeUser;
    // One execute bit, for the owner, the group or others, is enough.
    if (info.permissions() & anyExecute) return FileVerdict::Program;
    static const QStringList programSuffixes = {
        QStringLiteral("desktop"), QStringLiteral("sh"),  QStringLiteral("bash"),
        QStringLiteral("csh"),     QStringLiteral("zsh"), QStringLiteral("py"),
        QStringLiteral("pl"),      QStringLiteral("rb"),  QStringLiteral("php"),
        QStringLiteral("js"),      QStringLiteral("jar"), QStringLiteral("run"),
        QStringLiteral("bin"),     QStringLiteral("exe"), QStringLiteral("com"),
        QStringLiteral("bat"),     QStringLiteral("cmd"), QStringLiteral("vbs"),
        QStringLiteral("ps1"),     QStringLiteral("msi"), QStringLiteral("appimage")};
    // suffix() is the part after the last dot, so "notes.txt.SH" is tested as "sh".
    if (programSuffixes.contains(info.suffix().toLower())) return FileVerdict::Program;
    // A script or launcher under another name: its first bytes say so.
    QFile file(info.absoluteFilePath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(64).trimmed();
        // The blanks trimmed off above cannot hide a marker behind them. The ELF literal is split
        // in two because E is a hexadecimal digit and would otherwise be read as part of the \x7f
        // escape.
        if (head.startsWith("#!") || head.startsWith("[Desktop Entry]") ||
            head.startsWith("\x7f"
                            "ELF"))
            return FileVerdict::Program;
    }
    return FileVerdict::Fit;
}

// ----- The sent and received inquiry

std::optional<QString> ReadUserAddress(platform::Database& db, const QString& matricula) {
    // A missing user and a blank address both give nullopt, unlike ReadSender, which returns a
    // sender with a blank address. A found address keeps its stored blanks; its users in ReadMail
    // trim it.
    const platform::RowSet rows =
        db.read(QStringLiteral("SELECT AMATR_EMAIL FROM GRLAMATR WHERE AMATR_MATRICULA = ? "
                               " ORDER BY AMATR_MATRICULA "),
                {common::padTo(matricula, 15)});
    if (rows.isEmpty()) return std::nullopt;
    const QString address = rows.text(0, QStringLiteral("AMATR_EMAIL"));
    if (address.trimmed().isEmpty()) return std::nullopt;
    return address;
}

std::vector<MailRow> ReadMail(platform::Database& db, const MailFilter& f, int limit) {
    const QString upper = common::SqlUpper();
    // The column and its placeholder both go through the same function, which is what makes the
    // comparisons ignore case.
    const auto up = [&upper](const QString& column) { return upper + u'(' + column + u')'; };
    std::vector<MailRow> out;

    // One read per direction and state, as the user's list shows them: sent effected,
    // sent pending, received effected, received pending.
    for (const bool sent : {true, false}) {
        if (sent ? !f.sent : !f.received) continue;
        for (const bool effected : {true, false}) {
            // An effected message is filtered, sorted and shown by DATAEFE, a pending one by
            // DATAENVIO, as its DATAEFE is null.
            const QString dateColumn =
                effected ? QStringLiteral("DATAEFE") : QStringLiteral("DATAENVIO");
            QString sql = QStringLiteral(
                "SELECT DE, DENOME, PARA, PARANOME, DATAENVIO, COPIAESC, COPIA, ASSUNTO, "
                "ANEXO1, ANEXO2, Documento, NUMERO, DATAEFE FROM GRLAEVML WHERE ");
            QVariantList params;
            if (sent) {
                // Blanks after the address, padded or not, do not count.
                sql += up(QStringLiteral("RTRIM(DE)")) + QStringLiteral(" = ") +
                       up(QStringLiteral("?")) + u' ';
                params << f.userAddress.trimmed();
            } else {
                // The candidates hold the address somewhere in a list; which of them
                // hold it as an entry of its own is decided below.
                const QString pattern = common::ContainsLikePattern(f.userAddress.trimmed());
                sql += QStringLiteral("( ");
                QStringList tests;
                for (const char* column : {"PARA", "COPIA", "COPIAESC"})
                    tests << common::SqlLike(up(QString::fromLatin1(column)),
                                             up(QStringLiteral("?")));
                sql += tests.join(QStringLiteral(" OR ")) + QStringLiteral(" ) ");
                // One value for each of the three placeholders. Parameters are bound by position,
                // so each condition from here on adds its text and its values in the same order.
                params << pattern << pattern << pattern;
            }
            sql += effected ? QStringLiteral(" AND DATAEFE IS NOT NULL ")
                            : QStringLiteral(" AND DATAEFE IS NULL ");
            // The filter knows only minutes, so the range starts at second 00 and ends at second
            // 59: with an end of 08:30, a message of 08:30:20 is still included.
            if (f.from.isValid())
                sql += QStringLiteral(" AND ") + dateColumn + QStringLiteral(" >= ") +
                       stamp(f.from, QStringLiteral("00"));
            if (f.to.isValid())
                sql += QStringLiteral(" AND ") + dateColumn + QStringLiteral(" <= ") +
                       stamp(f.to, QStringLiteral("59"));
            // The recipient filter applies to sent messages and the sender filter to received
            // ones, as in each direction the user is the other party.
            if (sent && !f.recipient.trimmed().isEmpty()) {
                QStringList tests;
                for (const char* column : {"PARA", "COPIA", "COPIAESC"}) {
                    tests << common::SqlLike(up(QString::fromLatin1(column)),
                                             up(QStringLiteral("?")));
                    params << common::TypedLikePattern(f.recipient);
                }
                sql += QStringLiteral(" AND ( ") + tests.join(QStringLiteral(" OR ")) +
                       QStringLiteral(" ) ");
            }
            if (!sent && !f.sender.trimmed().isEmpty()) {
                sql += QStringLiteral(" AND ") +
                       common::SqlLike(up(QStringLiteral("DE")), up(QStringLiteral("?")));
                params << common::TypedLikePattern(f.sender);
            }
            if (!f.subject.trimmed().isEmpty()) {
                sql += QStringLiteral(" AND ") +
                       common::SqlLike(up(QStringLiteral("ASSUNTO")), up(QStringLiteral("?")));
                params << common::TypedLikePattern(f.subject);
            }
            if (!f.body.trimmed().isEmpty()) {
                sql += QStringLiteral(" AND ") +
                       common::SqlLike(up(QStringLiteral("MENSAGEM")), up(QStringLiteral("?")));
                params << common::TypedLikePattern(f.body);
            }

            // Newest first, as the list shows them, so that a bound keeps the newest.
            sql += QStringLiteral(" ORDER BY ") + dateColumn + QStringLiteral(" DESC");
            // A received candidate may hold the address only inside another one: while
            // the rows read fill the bound but too few of them are the user's, the
            // bound is widened.
            for (qint64 bound = limit;; bound *= 2) {
                // The bound is 64 bits wide so that doubling it does not overflow before it is
                // capped here. With a limit of 100, if 100 rows are read and 40 are the user's,
                // the query runs again from the start with 200; found and read start afresh each
                // round, so no row is taken twice.
                const int readLimit = static_cast<int>(std::min<qint64>(bound, common::Unbounded));
                std::vector<MailRow> found;
                int read = 0;
                common::ReadBounded(db, sql, params, readLimit, [&](const QVariantList& r) {
                    ++read;
                    MailRow m;
                    m.sent = sent;
                    m.effected = effected;
                    const auto text = [&](int c) {
                        return r[c].isNull() ? QString() : r[c].toString();
                    };
                    m.de = text(0);
                    m.deNome = text(1);
                    m.para = text(2);
                    m.paraNome = text(3);
                    m.copiaEsc = text(5);
                    m.copia = text(6);
                    m.assunto = text(7);
                    m.anexo1 = text(8);
                    m.anexo2 = text(9);
                    m.documento = text(10);
                    m.numero = text(11);
                    // Such a row counts in read but not in found, and that difference is what
                    // leads to a wider bound.
                    if (!sent && !ReceivesMessage(f.userAddress, m.para, m.copia, m.copiaEsc))
                        return;
                    m.date = r[effected ? 12 : 4].toDateTime();
                    // KeyPlaces picks the values in the order of KeyColumns: its third entry, 7,
                    // is ASSUNTO, the third key. Nulls are kept as nulls, because BodyStatement
                    // treats them differently.
                    for (const int c : KeyPlaces) m.keys << r[c];
                    found.push_back(std::move(m));
                });
                // The widening ends when the query has no more rows, when enough of them are the
                // user's, or when the bound can grow no further.
                if (read < readLimit || static_cast<qint64>(found.size()) >= limit ||
                    readLimit == common::Unbounded) {
                    std::move(found.begin(), found.end(), std::back_inserter(out));
                    break;
                }
            }
        }
    }
    // Newest first; the order above among equal moments.
    std::stable_sort(out.begin(), out.end(),
                     [](const MailRow& a, const MailRow& b) { return a.date > b.date; });
    // Each of the up to four reads may fill the limit by itself, so the cut is made here, after
    // the sort; made earlier, it could drop newer messages of a later read.
    if (static_cast<qint64>(out.size()) > limit) out.resize(static_cast<size_t>(limit));
    return out;
}

// Builds one test per key. In SQL "= NULL" matches no row, so a null key becomes IS NULL and adds
// no parameter, which keeps placeholders and values in step. A pending message, for example, is
// found with DATAEFE IS NULL.
common::Statement BodyStatement(const QVariantList& keys) {
    common::Statement s;
    s.sql = QStringLiteral("SELECT MENSAGEM AS OBSERVACAO FROM GRLAEVML WHERE ");
    QStringList tests;
    for (int i = 0; i < KeyColumns.size() && i < keys.size(); ++i) {
        if (keys[i].isNull()) {
            tests << KeyColumns[i] + QStringLiteral(" IS NULL");
        } else {
            tests << KeyColumns[i] + QStringLiteral(" = ?");
            s.params << keys[i];
        }
    }
    s.sql += tests.join(QStringLiteral(" AND "));
    return s;
}

}  // namespace mail
