#pragma once

#include <QString>
#include <vector>

#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"
#include "mail/mail_store.h"

// The sent and received inquiry without widgets: its grid's shape and rows, and its
// printout.
namespace mail {

// The grid's columns: 0 "EN"/"RE", 1 To (sent) or From (received), 2 subject, 3 the
// date, 4 document, 5 number, 6 Bcc (sent) or To (received), 7 Cc, 8 and 9 the
// attachments; then hidden: 10 the date as YYYYMMDDHHMM (its sort key), 11 to 21 the
// stored DE, DENOME, ASSUNTO, Documento, NUMERO, PARA, PARANOME, COPIA, COPIAESC,
// ANEXO1, ANEXO2, 22 DATAEFE as DDMMYYYYhhmmss ("00000000000000" when pending).
enum MailColumn {
    MailKind = 0,
    MailParty,
    MailSubject,
    MailDate,
    MailDocument,
    MailNumber,
    MailOtherList,
    MailCopy,
    MailAttachment1,
    MailAttachment2,
    MailSortKey,
    MailColumnCount = 23
};

// The grid's columns with the captions of the status boxes ticked.
common::ResultTable MailTable(bool sent, bool received);

// One row per message; the stored keys of its body travel with it (ResultRow::data).
// False when the table was full.
bool FillMail(common::ResultTable& table, const std::vector<MailRow>& rows);

// What the query that filled the grid ran with, as its printout's heading shows it.
struct MailReportParams {
    MailFilter filter;
    QString fromDate, fromHour, toDate, toHour;  // digits as typed: DDMMYYYY, HHMM
};

inline const QString MailMenuCaption = QStringLiteral("Consulta");

// "E-MAILS ENVIADOS E RECEBIDOS", "E-MAILS RECEBIDOS" or "E-MAILS ENVIADOS".
QString MailReportTitle(const MailFilter& filter);
// The range and selection line of the heading.
common::PrintLine MailRangeLine(const MailReportParams& p);

// Several lines per message: the party and subject, the other list and the date, the
// copy, the document, the attachments, a blank line; a long list goes on over the
// lines it needs, each page break with its heading.
common::GridReport MailReport(const MailReportParams& p, const common::ResultTable* table);

}  // namespace mail
