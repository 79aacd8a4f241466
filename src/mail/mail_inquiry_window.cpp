/*
 * Lets the user search the mail sent and received, lists it in a grid and opens a body or an
 * attachment from a row. The constructor builds the fields and ties them to their checks; a query
 * turns the fields into a MailReportParams, reads the rows with it and keeps it in the result
 * table. That kept copy, not the fields, then serves refresh and the status boxes, so the list and
 * what describes it stay in step. checkUserAddress has to succeed before parameters() is used,
 * since it leaves in userAddress_ the address the reading filters by.
 */
#include "mail/mail_inquiry_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "common/kit/fill_limit.h"
#include "common/kit/form_builder.h"
#include "common/kit/text_viewer.h"
#include "common/kit/window_service.h"
#include "common/services/bounded_read.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/statement.h"
#include "common/services/text.h"
#include "platform/database_rows.h"
#include "platform/files.h"
#include "platform/grid.h"
#include "platform/system.h"

namespace mail {

namespace {

// Needed for the masked boxes, whose text keeps its separators: "08:30" gives "0830", and an hour
// box with nothing typed, which still reads ":", gives an empty string. The checks therefore test
// these digits for emptiness, not the raw text.
QString digitsOf(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c.isDigit()) out += c;
    return out;
}

// A missing or unreadable hour counts as midnight: "01032024" with no hour gives 1 March 2024,
// 00:00. A date that cannot be read gives an invalid moment, for which ReadMail sets no bound.
QDateTime momentOf(const QString& ddmmyyyy, const QString& hhmm) {
    const QDate d = QDate::fromString(ddmmyyyy, QStringLiteral("ddMMyyyy"));
    const QTime t = QTime::fromString(hhmm, QStringLiteral("HHmm"));
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

const QString HourWithoutDate =
    QStringLiteral("Para informar a hora deverá ser informada a data. Corrija e tente novamente.");
const QString InvalidHour = QStringLiteral("Hora inválida. Corrija e tente novamente.");
const QString AttachmentMissing =
    QStringLiteral("Anexo do email se encontra em local inválido, verifique e corrija.");

}  // namespace

// The boxes are all created first and get their checks and successors afterwards, because a next()
// may name a box that comes later in the layout.
frmConEMLGer::frmConEMLGer(QWidget* parent)
    : ChildWindow(QStringLiteral("frmConEMLGer"), 0, parent) {
    setCaption(QStringLiteral("Consulta e-mails Enviados/Recebidos - ") +
               common::RightTrimmed(common::ctx().userMatricula) + QStringLiteral(" (") +
               common::RightTrimmed(common::ctx().companyName) + QStringLiteral(") - ") +
               common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    common::FormBuilder form(this);
    // In the order Enter takes them: the period (each end's date, then each end's hour,
    // the final under the initial), the status boxes, then the texts two by two.
    txtInicial = form.text(QStringLiteral("txtInicial"), QStringLiteral("Registro"));
    txtHoraInicio = form.text(QStringLiteral("txtHoraInicio"), QStringLiteral("Hora"));
    chkConcluido[0] =
        form.check(QStringLiteral("chkConcluido(0)"), QStringLiteral("Enviadas "), true);
    form.row();
    txtFinal = form.text(QStringLiteral("txtFinal"), QString());
    txtHoraFinal = form.text(QStringLiteral("txtHoraFinal"), QString());
    chkConcluido[1] =
        form.check(QStringLiteral("chkConcluido(1)"), QStringLiteral("Recebidas "), true);
    form.row();
    txtAssunto = form.text(QStringLiteral("txtAssunto"), QStringLiteral("Assunto"), 55);
    form.span(txtAssunto, 3);
    txtMensagem = form.text(QStringLiteral("txtMensagem"), QStringLiteral("Mensagem"), 250);
    form.row();
    txtDe = form.text(QStringLiteral("txtDe"), QStringLiteral("De"), 55);
    form.span(txtDe, 3);
    txtPara = form.text(QStringLiteral("txtPara"), QStringLiteral("Para/Cc/Cco"), 55);
    // The mask fixes the colon but lets digit places stay blank, so an incomplete hour can be left
    // in the box; normaliseHour completes it.
    for (QLineEdit* hour : {txtHoraInicio, txtHoraFinal}) {
        hour->setInputMask(QStringLiteral("99:99"));
        hour->setMaximumWidth(60);
    }
    for (QLineEdit* text : {txtAssunto, txtMensagem, txtDe, txtPara}) text->setMinimumWidth(260);
    form.buttons(InquiryButtons);
    platform::Grid* grid = form.resultGrid();
    form.hint();

    // ----- Fields, in the order ValidateParams replays them
    const auto quoteToSpace = [](QLineEdit* box) {
        // The box is captured by value, since the returned function runs long after this
        // constructor has ended.
        return [box] {
            QString text = box->text();
            // The box is written only when there is an apostrophe to replace, because setText
            // moves the cursor and clears the undo history.
            if (text.contains(u'\'')) box->setText(common::QuoteToSpace(text));
        };
    };
    dateField(txtInicial)
        .hint(QStringLiteral("Informe a data inicial. F2 - Consulta Calendário."))
        .message(QStringLiteral("Data inválida, formato incorreto"))
        .next(txtFinal);
    dateField(txtFinal)
        .hint(QStringLiteral("Informe a data final. F2 - Consulta Calendário."))
        .message(QStringLiteral("Data inválida, formato incorreto"))
        .rangeFrom(txtInicial, QStringLiteral("Data final deve ser maior ou igual a data inicial"))
        .next(txtHoraInicio);
    // The hours come after both dates because their checks read the dates: an hour without its
    // date is refused.
    field(txtHoraInicio)
        .hint(QStringLiteral("Informe a hora inicial se desejado."))
        .check(&frmConEMLGer::checkStartHour)
        .next(txtHoraFinal);
    field(txtHoraFinal)
        .hint(QStringLiteral("Informe a hora final se desejado."))
        .check(&frmConEMLGer::checkEndHour)
        .next(chkConcluido[0]);
    for (QCheckBox* box : chkConcluido) {
        field(box).hint(QStringLiteral("Selecione o status de email")).check([this, box] {
            return checkStatus(box);
        });
        // setChecked does not emit clicked, so when statusClicked puts the boxes back no second
        // query starts.
        connect(box, &QCheckBox::clicked, this, [this, box] { statusClicked(box); });
    }
    field(txtAssunto)
        .hint(QStringLiteral("Informe o texto do assunto a consultar, informar % para determinar "
                             "a seleção."))
        .next(txtMensagem)
        .onFocusOut(quoteToSpace(txtAssunto));
    field(txtMensagem)
        .hint(QStringLiteral("Informe o texto da mensagem a consultar, informar % para "
                             "determinar a seleção."))
        .next(txtDe)
        .onFocusOut(quoteToSpace(txtMensagem));
    field(txtDe)
        .hint(QStringLiteral("Informe o e-mail de envio, informar % para determinar a seleção."))
        .next(txtPara)
        .onFocusOut(quoteToSpace(txtDe));
    field(txtPara)
        .hint(QStringLiteral("Informe o e-mail para envio (Para/Cc/Cco), informar % para "
                             "determinar a seleção."))
        .next({cmdConsultar, cmdFim})
        .onFocusOut(quoteToSpace(txtPara));
    // No field supplies the user's address, so it is looked up here, for parameters() to use.
    finalCheck([this] { return checkUserAddress(); });

    controlHint(cmdConsultar, QStringLiteral("Iniciar a consulta com os parâmetros informados"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Termina o programa"));
    controlHint(
        grid, QStringLiteral("Consultando conforme parâmetros solicitados. Selecione a coluna para "
                             "ordenação, o anexo para consulta ou outros campos para o corpo da "
                             "mensagem. F2-Copia seleção"));

    // Only the columns are taken from this table. readInto builds another one for each reading,
    // with the captions of the boxes ticked at that time.
    common::ResultTable shape = MailTable(true, true);
    resultColumns(shape.columns());
    std::vector<common::SortColumn> sorts;
    // Columns 0 to 9, the visible ones, get a sort. The date column sorts by hidden column 10 and
    // not by its own text: as YYYYMMDDHHMM, 202312312359 comes before 202401020000 even when
    // compared as text.
    for (int c = MailKind; c <= MailAttachment2; ++c)
        sorts.push_back(c == MailDate ? common::SortColumn::byKey(MailDate, MailSortKey)
                                      : common::SortColumn::generic(c));
    sortColumns(grid, std::move(sorts));
    printOf<MailReportParams>(
        [](const MailReportParams& p, const common::ResultTable& t) { return MailReport(p, &t); });
    // The message's body is read, an attachment opened, only for a user who may still.
    onRowDoubleClick(grid, [this] { gridDoubleClicked(); });
    // The window is the connection's context object, so Qt ends the connection when the window is
    // destroyed. GRLAEVML is the table ReadMail reads; changes to other tables leave the list
    // alone.
    connect(&common::windowService(), &common::WindowService::dataChanged, this,
            [this](const QString& what, QWidget*) {
                if (what == QLatin1String("GRLAEVML")) refresh();
            });
}

// ----- Checks

bool frmConEMLGer::normaliseHour(QLineEdit* box) {
    // Four zeros go in front and the last four digits are kept: "830" becomes "0830", and "8"
    // becomes "0008", eight minutes past midnight. The box is rewritten before the hour is judged,
    // so after "2460" is refused the user still sees the digits that failed.
    const QString hour = QString(QStringLiteral("0000") + digitsOf(box->text())).right(4);
    box->setText(hour);
    const int hh = hour.left(2).toInt();
    const int mm = hour.right(2).toInt();
    return hh >= 0 && hh <= 23 && mm >= 0 && mm <= 59;
}

bool frmConEMLGer::checkStartHour() {
    // The hour is optional; left empty, momentOf starts the period at midnight.
    if (digitsOf(txtHoraInicio->text()).isEmpty()) return true;
    if (digitsOf(txtInicial->text()).isEmpty()) return refuse(txtHoraInicio, HourWithoutDate);
    if (!normaliseHour(txtHoraInicio)) return refuse(txtHoraInicio, InvalidHour);
    return true;
}

bool frmConEMLGer::checkEndHour() {
    if (digitsOf(txtHoraFinal->text()).isEmpty()) return true;
    if (digitsOf(txtFinal->text()).isEmpty()) return refuse(txtHoraFinal, HourWithoutDate);
    if (!normaliseHour(txtHoraFinal)) return refuse(txtHoraFinal, InvalidHour);
    // The hours are compared only when both dates are the same, as over several days an earlier
    // final hour still makes a valid period. Both sides have four digits, so text order is time
    // order: against a start of 0830, a final 0730 is refused and 0830 accepted. The start is
    // padded again here so that the test does not depend on its box having been rewritten.
    const QString start = digitsOf(txtHoraInicio->text());
    const QString from = digitsOf(txtInicial->text());
    if (!start.isEmpty() && !from.isEmpty() && from == digitsOf(txtFinal->text()) &&
        digitsOf(txtHoraFinal->text()) < QString(QStringLiteral("0000") + start).right(4))
        return refuse(
            txtHoraFinal,
            QStringLiteral("Hora inicial maior que hora final. Corrija e tente novamente."));
    return true;
}

// With neither box ticked ReadMail would skip both directions, so that is refused. Otherwise a
// check made outside a replay, with the focus on the box, queues a query instead of calling it, so
// that this check has returned before the query begins. The replaying() test keeps a query's own
// replay of the checks from queuing another.
bool frmConEMLGer::checkStatus(QCheckBox* box) {
    if (!chkConcluido[0]->isChecked() && !chkConcluido[1]->isChecked())
        return refuse(chkConcluido[0],
                      QStringLiteral("Pelo menos um status de email deverá ser escolhido"));
    // Enter on a box asks again, as a click does.
    if (!replaying() && box->hasFocus())
        QMetaObject::invokeMethod(
            this, [this] { Consultar(); }, Qt::QueuedConnection);
    return true;
}

void frmConEMLGer::statusClicked(QCheckBox* box) {
    if (replaying()) return;
    if (!chkConcluido[0]->isChecked() && !chkConcluido[1]->isChecked()) {
        refuse(chkConcluido[0],
               QStringLiteral("Pelo menos um status de email deverá ser escolhido"));
        return;
    }
    (void)box;
    if (!cmdImprimir->isEnabled() && !cmdConsultar->isEnabled()) return;
    Consultar();
    // The boxes show what the list on screen was read with: a click whose reading was
    // refused (the user no longer active or without the company, a field to correct, a
    // failure) gives the boxes back the list's, and the user clicks again once he may.
    if (const MailReportParams* shown = result().parameters<MailReportParams>();
        shown && grdconsulta->isVisible()) {
        // After a successful query the stored filter already equals the boxes and nothing changes
        // here. If the list was read with both and unticking "Recebidas " led to a refusal, the
        // box is ticked again.
        chkConcluido[0]->setChecked(shown->filter.sent);
        chkConcluido[1]->setChecked(shown->filter.received);
    }
}

// Tells three outcomes apart: the read failed, so read is still false and the check fails without
// the message below; the user has no address, which is told here; or the address was found and is
// kept for parameters().
bool frmConEMLGer::checkUserAddress() {
    std::optional<QString> address;
    bool read = false;
    runAction([&] {
        address = ReadUserAddress(common::session().db(), common::ctx().userMatricula);
        read = true;
    });
    if (!read) return false;
    if (!address) {
        platform::showMessage(QStringLiteral("Não existe e-mail cadastrado para o usuário"),
                              platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        txtInicial->setFocus();
        return false;
    }
    userAddress_ = *address;
    return true;
}

// ----- The query

MailReportParams frmConEMLGer::parameters() const {
    MailReportParams p;
    p.fromDate = digitsOf(txtInicial->text());
    p.toDate = digitsOf(txtFinal->text());
    p.fromHour = digitsOf(txtHoraInicio->text());
    p.toHour = digitsOf(txtHoraFinal->text());
    MailFilter& f = p.filter;
    // This is the address left by the last checkUserAddress that succeeded.
    f.userAddress = userAddress_;
    f.sent = chkConcluido[0]->isChecked();
    f.received = chkConcluido[1]->isChecked();
    if (!p.fromDate.isEmpty()) f.from = momentOf(p.fromDate, p.fromHour);
    // An empty final hour stands for the end of the day: 2359 here, to which ReadMail adds second
    // 59, so the last day is covered whole. p.toHour itself stays empty, as typed.
    if (!p.toDate.isEmpty())
        f.to = momentOf(p.toDate, p.toHour.isEmpty() ? QStringLiteral("2359") : p.toHour);
    f.subject = txtAssunto->text();
    f.body = txtMensagem->text();
    f.sender = txtDe->text();
    f.recipient = txtPara->text();
    return p;
}

void frmConEMLGer::readInto(common::ResultTable& table, const MailReportParams& p) {
    // MailTable makes a new table, which would lose the capacity the caller had set. It is saved
    // and put back before FillLimit takes the reading's bound from the table.
    const int capacity = table.capacity();
    table = MailTable(p.filter.sent, p.filter.received);
    table.setCapacity(capacity);
    FillMail(table, ReadMail(common::session().db(), p.filter, common::FillLimit(table)));
    // The parameters travel with the rows they produced; refresh and statusClicked take them from
    // the result.
    table.setParameters(p);
}

void frmConEMLGer::query(common::ResultTable& table) { readInto(table, parameters()); }

void frmConEMLGer::refresh() {
    const MailReportParams* shown = result().parameters<MailReportParams>();
    if (!shown || !grdconsulta->isVisible()) return;
    // A copy is taken because shown points into the result, which is replaced below.
    const MailReportParams p = *shown;
    // Not read again, the list shown is no longer what the outbox holds.
    if (!runAction([this, &p] {
            // The reading works on a copy, and the result is replaced only after it has succeeded.
            common::ResultTable table = result();
            if (grdconsulta) table.setCapacity(grdconsulta->capacity());
            readInto(table, p);
            mutableResult() = std::move(table);
            refreshResult();
        }))
        dropResult();
}

// ----- Body and attachments

void frmConEMLGer::gridDoubleClicked() {
    const platform::Grid* grid = grdconsulta;
    // A double-click on row 0 or outside the rows opens nothing, even if the grid still has a
    // current row.
    if (grid->mouseRow() <= 0) return;
    const int r = grid->row();
    if (r < result().fixedRows() || r >= result().rowCount()) return;
    if (!result().row(r).data.isValid()) return;  // "Sem movimento"
    const int c = grid->col();
    // A blank attachment cell does nothing; it does not fall back to showing the body.
    if (c == MailAttachment1 || c == MailAttachment2) {
        const QString cell = result().text(r, c);
        if (!cell.trimmed().isEmpty()) openAttachment(cell);
        return;
    }
    showBody(r);
}

// The cell may hold the path in quote marks, the form StoredAttachment gives it, so they come off
// before the check. The file is judged at the moment of opening, and only the verdict Fit gets as
// far as the question to the user.
void frmConEMLGer::openAttachment(const QString& cell) {
    const QString path = UnquotedPath(cell);
    switch (CheckAttachmentToOpen(path)) {
        case FileVerdict::Fit:
            break;
        case FileVerdict::InUse:
            platform::showMessage(QStringLiteral("O anexo não será aberto: %1.\n%2")
                                      .arg(platform::openDatabaseFileReason(), path),
                                  platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            return;
        case FileVerdict::Program:
            platform::showMessage(
                QStringLiteral("O anexo é um programa, um script ou um atalho de aplicativo e "
                               "não será aberto.\n%1")
                    .arg(path),
                platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            return;
        // Missing, NotRegular and Unreadable all end here with the same message.
        default:
            platform::showMessage(AttachmentMissing + u'\n' + path, platform::MsgButtons::Ok,
                                  platform::MsgIcon::None);
            return;
    }
    if (platform::showMessage(QStringLiteral("Abrir o anexo com o programa associado ao tipo "
                                             "do arquivo?\n%1")
                                  .arg(path),
                              platform::MsgButtons::YesNo,
                              platform::MsgIcon::Question) != platform::MsgAnswer::Yes)
        return;
    // The window answers while the desktop opens it; a failure is told once known.
    platform::openDocument(path, [path] {
        // The path was captured by copy, as this may run after openAttachment has returned.
        platform::showMessage(QStringLiteral("Não foi possível abrir o anexo: não há programa "
                                             "associado a este tipo de arquivo.\n%1")
                                  .arg(path),
                              platform::MsgButtons::Ok, platform::MsgIcon::Warning);
    });
}

// The row carries the values BodyStatement turns into a condition, and at most one record is read
// with them. If the message is no longer there, the read succeeds without a row and the viewer
// opens empty; a failed read opens no viewer.
void frmConEMLGer::showBody(int row) {
    QString body;
    bool read = false;
    const QVariantList keys = result().row(row).data.toList();
    runAction([&] {
        const common::Statement s = BodyStatement(keys);
        const platform::RowSet rows =
            common::ReadBounded(common::session().db(), s.sql, s.params, 1);
        if (!rows.isEmpty()) body = rows.value(0, 0).toString();
        read = true;
    });
    if (!read) return;
    // Line breaks stay; other control characters show as blanks.
    for (QChar& ch : body)
        if (ch.unicode() < 32 && ch != u'\n') ch = u' ';
    auto* viewer = new common::frmConsTextoVarEm(QStringLiteral("Consulte o corpo da mensagem"),
                                                 common::RightTrimmed(body));
    viewer->setModal(false);
    // "&Voltar" or Esc closes the viewer and its frame; the window service gives this
    // window back.
    connect(viewer, &QDialog::finished, viewer, [viewer] {
        // When the viewer sits in an MDI frame the frame has to be closed, or it would stay behind
        // empty.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(viewer->parentWidget()))
            frame->close();
        else
            viewer->close();
    });
    // The position is given in twips and divided into pixels.
    common::windowService().openDetail(
        this, viewer, QPoint(600 / platform::TwipsPerPixel, 900 / platform::TwipsPerPixel));
}

}  // namespace mail
