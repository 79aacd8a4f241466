/*
 * Builds the mail list as a grid table and prints that table as a report. MailTable sets the
 * columns, FillMail appends a row of cells per message in the same order, and MailReport reads
 * them back by column number, so a column moved in one place has to move in the others. The sent
 * and received flags choose the captions; with neither set, the wording for sent mail is used. The
 * report holds only a pointer to the table and reads it when printBody runs, so the table must
 * still exist then.
 */
#include "mail/mail_inquiry.h"

#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace mail {

namespace {

QString shownDate(const QDateTime& at) {
    return at.isValid() ? at.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : QString();
}

// Digits DDMMYYYY and HHMM ("0000" when blank) as "DD/MM/YYYY HH:MM".
QString rangeEnd(const QString& date, const QString& hour) {
    const QString h = hour.isEmpty() ? QStringLiteral("0000") : hour;
    // Cut by position: 05032024 with 0930 gives 05/03/2024 09:30.
    return date.mid(0, 2) + u'/' + date.mid(2, 2) + u'/' + date.mid(4, 4) + u' ' + h.mid(0, 2) +
           u':' + h.mid(2, 2);
}

QString attachmentText(QString text) {
    return common::RightTrimmed(common::SingleBackslashes(text));
}

}  // namespace

common::ResultTable MailTable(bool sent, bool received) {
    const bool both = sent && received;
    using common::ResultColumn;
    const int left = platform::align::LeftCenter;
    // The mark of a sent or received message and its address under one caption.
    std::vector<ResultColumn> columns = {{.caption = QString(), .captionSpan = 2},
                                         {both       ? QStringLiteral("De/Para")
                                          : received ? QStringLiteral("De")
                                                     : QStringLiteral("Para")},
                                         {QStringLiteral("Assunto")},
                                         {both       ? QStringLiteral("Enviado/Recebido em")
                                          : received ? QStringLiteral("Recebido em")
                                                     : QStringLiteral("Enviado em"),
                                          platform::align::CenterCenter},
                                         {QStringLiteral("Documento")},
                                         {QStringLiteral("Número")},
                                         {both       ? QStringLiteral("Copia Oculta/Para")
                                          : received ? QStringLiteral("Para")
                                                     : QStringLiteral("Copia Oculta")},
                                         {QStringLiteral("Copia")},
                                         {QStringLiteral("Anexo")},
                                         {QStringLiteral("Anexo")}};
    // The ten columns above must fill the positions before MailSortKey; those from there on carry
    // values without a caption.
    for (int c = MailSortKey; c < MailColumnCount; ++c)
        columns.push_back({QString(), left, common::HiddenWidth});
    return common::ResultTable(std::move(columns));
}

bool FillMail(common::ResultTable& table, const std::vector<MailRow>& rows) {
    for (const MailRow& m : rows) {
        // Ten cells trimmed for display come first, then the hidden ones, which keep the texts as
        // the row holds them. A sent message shows its recipients and blind copies where a
        // received one shows its sender and recipients. The hidden date is written year first, as
        // in 202403050930, so that text order is also time order.
        QStringList cells;
        cells << (m.sent ? QStringLiteral("EN") : QStringLiteral("RE"))
              << common::RightTrimmed(m.sent ? m.para : m.de) << common::RightTrimmed(m.assunto)
              << shownDate(m.date) << common::RightTrimmed(m.documento)
              << common::RightTrimmed(m.numero)
              << common::RightTrimmed(m.sent ? m.copiaEsc : m.para) << common::RightTrimmed(m.copia)
              << attachmentText(m.anexo1) << attachmentText(m.anexo2)
              << m.date.toString(QStringLiteral("yyyyMMddHHmm")) << m.de << m.deNome << m.assunto
              << m.documento << m.numero << m.para << m.paraNome << m.copia << m.copiaEsc
              << m.anexo1 << m.anexo2;
        // An index past the end of the keys gives an invalid date, and so the same fourteen zeros
        // as a message not effected. The cell keeps one width, as with 05032024140709 for a real
        // date.
        const QDateTime effected = m.keys.value(11).toDateTime();
        cells << (m.effected && effected.isValid()
                      ? effected.toString(QStringLiteral("ddMMyyyyHHmmss"))
                      : QStringLiteral("00000000000000"));
        common::ResultRow row{cells};
        row.data = m.keys;
        // A refused row ends the fill at once; the rows already appended stay.
        if (!table.append(std::move(row))) return false;
    }
    return true;
}

QString MailReportTitle(const MailFilter& f) {
    if (f.sent && f.received) return QStringLiteral("E-MAILS ENVIADOS E RECEBIDOS");
    return f.received ? QStringLiteral("E-MAILS RECEBIDOS") : QStringLiteral("E-MAILS ENVIADOS");
}

// An hour counts only beside its date. From 01032024 with no hour to 31032024 at 1830 gives
// "REGISTRO DE: 01/03/2024 00:00 ATÉ 31/03/2024 18:30".
common::PrintLine MailRangeLine(const MailReportParams& p) {
    QString range;
    if (!p.fromDate.isEmpty() && !p.toDate.isEmpty())
        range = QStringLiteral("REGISTRO DE: ") + rangeEnd(p.fromDate, p.fromHour) +
                QStringLiteral(" ATÉ ") + rangeEnd(p.toDate, p.toHour);
    else if (!p.fromDate.isEmpty())
        range = QStringLiteral("REGISTRO A PARTIR DE: ") + rangeEnd(p.fromDate, p.fromHour);
    else if (!p.toDate.isEmpty())
        range = QStringLiteral("REGISTRO ATÉ: ") + rangeEnd(p.toDate, p.toHour);
    else
        range = QStringLiteral("TODOS OS REGISTRO");
    QString selected = QStringLiteral("SELECIONADO POR");
    // Names the filters in use, not their values; a filter holding only blanks counts as empty.
    QString by;
    if (!p.filter.sender.trimmed().isEmpty()) by += QStringLiteral(" DE ");
    if (!p.filter.recipient.trimmed().isEmpty()) by += QStringLiteral(" PARA ");
    if (!p.filter.subject.trimmed().isEmpty()) by += QStringLiteral(" ASSUNTO ");
    if (!p.filter.body.trimmed().isEmpty()) by += QStringLiteral(" MENSAGEM ");
    selected += by.isEmpty() ? QStringLiteral(" ") : by;
    return {{1, range}, {78, selected}};
}

common::GridReport MailReport(const MailReportParams& p, const common::ResultTable* table) {
    common::GridReport report = common::GridReportOf(MailMenuCaption, MailReportTitle(p.filter));
    const bool both = p.filter.sent && p.filter.received;
    const bool received = p.filter.received && !p.filter.sent;
    common::PrintLine first = {{4, both       ? QStringLiteral("DE/PARA")
                                   : received ? QStringLiteral("DE")
                                              : QStringLiteral("PARA")},
                               {75, QStringLiteral("ASSUNTO")}};
    common::PrintLine second = {{12, both       ? QStringLiteral("COPIA OCULTA/PARA")
                                     : received ? QStringLiteral("PARA")
                                                : QStringLiteral("COPIA OCULTA")},
                                {138, both       ? QStringLiteral("RECEBIDO/ENVIADO")
                                      : received ? QStringLiteral("RECEBIDO")
                                                 : QStringLiteral("ENVIADO")}};
    report.headingLines = {{}, MailRangeLine(p), {}, first, second};
    report.headingLineCount = 10;
    report.pageReserve = 7;

    // Copied before printBody is set, so the function holds the headings without holding a copy of
    // itself, and by value, so they outlive the local report.
    const common::GridReport heading = report;
    report.printBody = [heading, table](common::ReportPage& page) {
        using common::LeftIn;
        int used = common::NoPageYet;
        // Every line of a message starts a page first when the one in use is full.
        const auto line = [&](const common::PrintLine& fields) {
            used = page.startPageIfFull(used, 1, heading);
            page.printLine(fields);
            ++used;
        };
        // A list over as many lines as it needs, `width` characters each.
        const auto rest = [&](const QString& text, int width, int column) {
            // The caller has already printed the first `width` characters: a text of 160 at width
            // 70 goes on with pieces from 70 and 140, and one of 70 or fewer adds no line.
            for (int from = width; from < text.size(); from += width)
                line({{column, LeftIn(text.mid(from, width), width)}});
        };
        for (int r = table->fixedRows(); r < table->rowCount(); ++r) {
            const auto cell = [&](int c) { return table->text(r, c); };
            // Rows made by FillMail carry EN or RE and so pass; a row with nothing up to the copy
            // list is skipped.
            bool blank = true;
            for (int c = MailKind; c <= MailCopy; ++c) blank = blank && cell(c).trimmed().isEmpty();
            if (blank) continue;
            // The start of a message asks for pageReserve lines, 7, where a line within it asks
            // for 1, so that a message does not begin at the very foot of a page.
            used = page.startPageIfFull(used, heading.pageReserve, heading);
            line({{1, LeftIn(cell(MailKind), 2)},
                  {4, LeftIn(cell(MailParty), 70)},
                  {75, LeftIn(cell(MailSubject), 80)}});
            rest(cell(MailParty), 70, 4);
            line({{12, LeftIn(cell(MailOtherList), 125)}, {138, cell(MailDate)}});
            // Cut at 250, this list takes at most two lines of 125, while the party above runs
            // over as many as it needs.
            rest(cell(MailOtherList).left(250), 125, 12);
            if (!cell(MailCopy).trimmed().isEmpty()) {
                line({{1, QStringLiteral("    COPIA  ")}, {12, LeftIn(cell(MailCopy), 125)}});
                rest(cell(MailCopy).left(250), 125, 12);
            }
            if (!cell(MailDocument).trimmed().isEmpty() || !cell(MailNumber).trimmed().isEmpty())
                line({{12, QStringLiteral("DOCUMENTO: ") + cell(MailDocument) +
                               QStringLiteral(" NÚMERO: ") + cell(MailNumber)}});
            // No call to rest follows, so each attachment takes a single line.
            for (int c : {MailAttachment1, MailAttachment2})
                if (!cell(c).trimmed().isEmpty())
                    line({{1, QStringLiteral("    ANEXO  ")}, {12, LeftIn(cell(c), 144)}});
            line({});
        }
        // This can print even when no row did, since line itself asks for a page first.
        if (!table->complete()) {
            line({});
            line({{1, common::IncompleteResultLine}});
        }
    };
    return report;
}

}  // namespace mail
