#include "mail/compose_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/limited_text.h"
#include "common/kit/window_service.h"
#include "common/services/errors.h"
#include "common/services/permissions.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "common/services/text.h"
#include "mail/address_book_window.h"
#include "platform/files.h"
#include "platform/grid.h"

namespace mail {

namespace {

void warn(const QString& text) {
    platform::showMessage(text, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
}

const QString RecipientsHint =
    QStringLiteral("Informe um ou mais e-mails separados por ; (ponto e virgula) ");
const QString AttachmentHint = QStringLiteral("Selecione ou informe um arquivo a anexar no email");

}  // namespace

QString GetMailAttachDir(const QString& kind) {
    std::optional<AttachFolders> folders;
    try {
        folders = ReadAttachFolders(common::session().db());
    } catch (const std::exception& e) {
        // The compose window stays open: the dialog then starts nowhere in particular.
        common::ShowError(e);
        return {};
    }
    if (!folders) {
        warn(QStringLiteral(
            "Verifique os parâmetros de anexos de Email. Corrija e tente novamente."));
        return {};
    }
    if (folders->first.trimmed().isEmpty() && folders->second.trimmed().isEmpty()) return {};
    return (kind == QLatin1String("1") ? folders->first : folders->second).trimmed();
}

frmMovEMLEn::frmMovEMLEn(QWidget* parent) : ChildWindow(QStringLiteral("frmMovEMLEn"), 0, parent) {
    // One size, as designed: no minimise or maximise button.
    setWithoutSizeButtons();
    // A message being written is asked about before every window closes at once.
    writesWhatIsTyped();
    setCaption(QStringLiteral("Envio de E-mails - ") +
               common::RightTrimmed(common::ctx().userMatricula) + QStringLiteral(" (") +
               common::RightTrimmed(common::ctx().companyName) + QStringLiteral(") - ") +
               common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    common::FormBuilder form(this);
    const auto recipients = [&form](QPushButton*& button, QLineEdit*& box, const char* buttonName,
                                    const char* caption, const char* boxName) {
        form.row();
        button = form.button(QString::fromLatin1(buttonName), QString::fromUtf8(caption));
        box = form.text(QString::fromLatin1(boxName), QString(), RecipientsWidth);
        form.span(box, 3);
    };
    recipients(cmdPara, txtPara, "cmdPara", "&Para", "txtPara");
    recipients(cmdCC, txtCC, "cmdCC", "&Cc", "txtCC");
    recipients(cmdCCo, txtCCo, "cmdCCo", "Cc&o", "txtCCo");
    form.row();
    txtAssunto = form.text(QStringLiteral("txtAssunto"), QStringLiteral("Assunto"), SubjectWidth);
    form.span(txtAssunto, 4);
    txtMensagem = new common::LimitedTextEdit(BodyWidth, this);
    txtMensagem->setObjectName(QStringLiteral("txtMensagem"));
    form.note(QStringLiteral("lblMensagem"), QStringLiteral("Mensagem"));
    form.body(txtMensagem);
    form.row();
    txtAnexo = form.text(QStringLiteral("txtAnexo"), QStringLiteral("Anexo"), AttachmentWidth);
    form.span(txtAnexo, 3);
    form.row();
    txtAnexo1 = form.text(QStringLiteral("txtAnexo1"), QStringLiteral("Anexo"), AttachmentWidth);
    form.span(txtAnexo1, 3);
    form.row();
    chkComCopia = form.check(QStringLiteral("chkComCopia"), QStringLiteral("Com Copia"));
    form.buttons(AlterButton | ClearButton | EndButton);
    cmdAlterar->setText(QStringLiteral("&Enviar"));
    form.hint();
    for (QLineEdit* box : {txtPara, txtCC, txtCCo, txtAssunto, txtAnexo, txtAnexo1})
        box->setMinimumWidth(560);
    txtMensagem->setMinimumHeight(180);

    // ----- Fields, in focus order
    const auto quoteToSpace = [](QWidget* box) {
        return [box] {
            if (auto* line = qobject_cast<QLineEdit*>(box)) {
                QString text = line->text();
                if (text.contains(u'\'')) line->setText(common::QuoteToSpace(text));
            } else if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) {
                QString text = plain->toPlainText();
                if (text.contains(u'\'')) plain->setPlainText(common::QuoteToSpace(text));
            }
        };
    };
    field(txtPara)
        .hint(RecipientsHint)
        .next(txtCC)
        // The focus a refused send puts back here is no new arrival: the sender was read
        // as the send began (and "Limpar" reads it itself).
        .onFocusIn([this] {
            if (!sending_) LoadSender();
        })
        .onFocusOut(quoteToSpace(txtPara));
    field(txtCC).hint(RecipientsHint).next(txtCCo).onFocusOut(quoteToSpace(txtCC));
    field(txtCCo).hint(RecipientsHint).next(txtAssunto).onFocusOut(quoteToSpace(txtCCo));
    field(txtAssunto)
        .hint(QStringLiteral("Informe o assunto"))
        .next(txtMensagem)
        .onFocusOut(quoteToSpace(txtAssunto));
    field(txtMensagem)
        .hint(QStringLiteral("Corpo do e-mail"))
        .onFocusOut(quoteToSpace(txtMensagem));
    // Enter goes on from an attachment as from every other field.
    field(txtAnexo).hint(AttachmentHint).next(txtAnexo1);
    field(txtAnexo1).hint(AttachmentHint).next(chkComCopia);
    field(chkComCopia);

    // What "&Enviar" checks after the fields, in this order.
    finalCheck([this] {
        if (!txtPara->text().trimmed().isEmpty() || !txtCC->text().trimmed().isEmpty() ||
            !txtCCo->text().trimmed().isEmpty())
            return true;
        for (QLineEdit* box : {txtPara, txtCC, txtCCo}) box->clear();
        return refuse(txtPara, QStringLiteral("E-mail para envio inválido, favor informar alguma "
                                              "das opções (Para,Cc,Copia Oculta)"));
    });
    finalCheck([this] {
        if (!txtAssunto->text().trimmed().isEmpty()) return true;
        txtAssunto->clear();
        return refuse(txtAssunto, QStringLiteral("Assunto inválido."));
    });
    finalCheck([this] {
        if (!txtMensagem->toPlainText().trimmed().isEmpty()) return true;
        txtMensagem->clear();
        return refuse(txtMensagem, QStringLiteral("Mensagem inválida"));
    });
    finalCheck([this] { return checkAttachment(txtAnexo); });
    finalCheck([this] { return checkAttachment(txtAnexo1); });
    finalCheck([this] {
        // The sender added to Cc must leave the list whole.
        if (!chkComCopia->isChecked() ||
            CopyWithSender(txtCC->text(), sender_.address).size() <= RecipientsWidth)
            return true;
        return refuse(txtCC, QStringLiteral("A lista Cc com o endereço do remetente excede %1 "
                                            "caracteres. Verifique e corrija.")
                                 .arg(RecipientsWidth));
    });

    controlHint(cmdAlterar, QStringLiteral("Envia o e-mail"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    setActionButton(cmdAlterar);
    connect(cmdAlterar, &QPushButton::clicked, this, &frmMovEMLEn::Enviar);
    for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) action(b, &frmMovEMLEn::openAddressBook);
    txtAnexo->installEventFilter(this);
    txtAnexo1->installEventFilter(this);
    DisableSendButtons();
}

void frmMovEMLEn::DisableSendButtons() {
    for (QPushButton* b : {cmdAlterar, cmdPara, cmdCC, cmdCCo}) b->setEnabled(false);
}

void frmMovEMLEn::LoadSender() {
    std::optional<Sender> found;
    bool read = false;
    runAction([&] {
        found = ReadSender(common::session().db(), common::ctx().userMatricula);
        read = true;
    });
    if (!read) {
        DisableSendButtons();
        return;
    }
    if (!found) {
        sender_ = {};
        DisableSendButtons();
        warn(QStringLiteral("Usuário não esta cadastrado no sistema."));
        return;
    }
    sender_ = *found;
    if (sender_.address.trimmed().isEmpty()) {
        DisableSendButtons();
        warn(QStringLiteral("Usuário não possui e-mail cadastrado no sistema."));
        return;
    }
    for (QPushButton* b : {cmdAlterar, cmdPara, cmdCC, cmdCCo}) b->setEnabled(true);
}

bool frmMovEMLEn::checkAttachment(QLineEdit* box) {
    const QString path = UnquotedPath(box->text());
    if (path.isEmpty()) return true;
    const FileVerdict verdict = CheckAttachmentToSend(path);
    if (verdict == FileVerdict::InUse)
        return refuse(box, QStringLiteral("Anexo inválido: %1. Verifique e corrija.\n%2")
                               .arg(platform::openDatabaseFileReason(), path));
    if (verdict != FileVerdict::Fit)
        return refuse(box, QStringLiteral("Anexo inválido: o arquivo não existe, não é um arquivo "
                                          "comum ou não pode ser lido. Verifique e corrija.\n%1")
                               .arg(path));
    // The path as the reader's program must find it, shown as it will be stored.
    const std::optional<QString> stored = StoredAttachment(path);
    if (!stored)
        return refuse(box, QStringLiteral("Anexo inválido: o caminho completo do arquivo não pode "
                                          "ser determinado ou excede %1 caracteres. Verifique e "
                                          "corrija.\n%2")
                               .arg(AttachmentWidth)
                               .arg(path));
    // A plain name may be a link to a file whose own name no box takes: the message
    // would carry that name, so it is not sent.
    if (const std::optional<QString> why = common::RefusedTargetName(path))
        return refuse(box, QStringLiteral("Anexo inválido: o caminho leva a um arquivo cujo nome "
                                          "não pode ser aceito. Verifique e corrija.\n%1\n%2")
                               .arg(path, *why));
    box->setText(*stored);
    // The box refused what was put in it (and said so): the message is not sent.
    return box->text() == *stored;
}

void frmMovEMLEn::Enviar() {
    common::DisableNavButtons(windowButtons());
    sending_ = true;
    const bool valid = ValidateParams();
    sending_ = false;
    if (!valid) {
        common::EnableNavButtons(windowButtons());
        return;
    }
    OutgoingMessage m;
    m.to = txtPara->text();
    m.copy = txtCC->text();
    m.blindCopy = txtCCo->text();
    m.subject = txtAssunto->text();
    m.body = txtMensagem->toPlainText();
    m.attachment1 = txtAnexo->text();
    m.attachment2 = txtAnexo1->text();
    m.copyToSender = chkComCopia->isChecked();
    if (m.copyToSender) txtCC->setText(CopyWithSender(m.copy, sender_.address));
    bool queued = false;
    runAction(
        [&] {
            DisableSendButtons();
            QueueMessage(common::session().db(), ComposeOutboxRow(sender_, m), common::ServerNow());
            queued = true;
        },
        [&] {
            common::EnableNavButtons(windowButtons());
            if (queued) return;
            // Nothing was queued: the message stays as typed, to be sent again (the
            // buttons on before a failure is told, which gives the focus back to the
            // one pressed).
            if (m.copyToSender) txtCC->setText(m.copy);
            for (QPushButton* b : {cmdAlterar, cmdPara, cmdCC, cmdCCo}) b->setEnabled(true);
        });
    if (queued) {
        common::windowService().announceChange(QStringLiteral("GRLAEVML"), this);
        ResetForm();
    }
}

void frmMovEMLEn::ResetForm() {
    DisableSendButtons();
    for (QLineEdit* box : {txtPara, txtCC, txtCCo, txtAssunto, txtAnexo, txtAnexo1}) box->clear();
    txtMensagem->clear();
    typingWritten();
    // The sender is read here, whether or not the focus moves (already in "Para", or a
    // window the user has not activated yet, which is told of no focus): the buttons
    // come back with it.
    sending_ = true;
    txtPara->setFocus();
    sending_ = false;
    LoadSender();
}

void frmMovEMLEn::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (opened_) return;
    opened_ = true;
    // The buttons beside the lists come first on the form but are off until the sender
    // is known: the focus would otherwise land nowhere in the window.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<frmMovEMLEn>(this)] {
            if (self && !self->txtPara->hasFocus()) self->txtPara->setFocus();
        },
        Qt::QueuedConnection);
}

bool frmMovEMLEn::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == txtAnexo || watched == txtAnexo1) &&
        event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        auto* box = static_cast<QLineEdit*>(watched);
        QMetaObject::invokeMethod(
            this,
            [this, box = QPointer<QLineEdit>(box)] {
                if (box)
                    pickAttachment(box,
                                   box == txtAnexo ? QStringLiteral("1") : QStringLiteral("2"));
            },
            Qt::QueuedConnection);
    }
    return ChildWindow::eventFilter(watched, event);
}

void frmMovEMLEn::pickAttachment(QLineEdit* box, const QString& kind) {
    // Refused for the user's standing, the dialog does not open.
    if (!mayAct()) return;
    const QString folder = GetMailAttachDir(kind);
    lastFolder_[kind == QLatin1String("1") ? 0 : 1] = folder;
    platform::FileRequest request;
    request.title = QStringLiteral("Anexo");
    if (!folder.isEmpty()) {
        if (!common::FolderExists(folder))
            warn(QStringLiteral("Diretório de anexo inválido. Verifique e corrija"));
        else
            request.directory = folder;
    }
    request.filter = QStringLiteral("Todos os Arquivos (*.*);;Arquivos Texto (*.txt)");
    request.selectedFilter = QStringLiteral("Arquivos Texto (*.txt)");
    const std::optional<QString> chosen = platform::dialogs().openFile(request);
    if (!chosen || chosen->trimmed().isEmpty()) return;
    const QString quoted = u'"' + chosen->trimmed() + u'"';
    if (quoted.size() > AttachmentWidth) {
        warn(QStringLiteral("O caminho do anexo excede %1 caracteres e não pode ser enviado. "
                            "Escolha um arquivo de caminho mais curto.")
                 .arg(AttachmentWidth));
        return;
    }
    box->setText(quoted);
}

void frmMovEMLEn::openAddressBook() {
    // Back from the book, the focus goes to the list of the button pressed (each of
    // the three takes the focus as it is pressed).
    QLineEdit* list = txtPara;
    if (focusWidget() == cmdCC)
        list = txtCC;
    else if (focusWidget() == cmdCCo)
        list = txtCCo;
    // The book reads as it is made: refused, the user hears of an opening.
    frmMovEMLCx* book = nullptr;
    {
        const common::RefusalWords opening(common::OpeningRefusal);
        book = new frmMovEMLCx(sender_.address, txtPara->text(), txtCC->text(), txtCCo->text());
    }
    setEnabled(false);
    QPointer<frmMovEMLEn> self(this);
    connect(book, &frmMovEMLCx::recipientsChosen, this,
            [self](const QString& to, const QString& cc, const QString& bcc) {
                if (!self) return;
                self->txtPara->setText(to);
                self->txtCC->setText(cc);
                self->txtCCo->setText(bcc);
            });
    // Closed, the book gives the keys back to the list of the button pressed.
    common::windowService().openDetail(
        this, book, QPoint(1000 / platform::TwipsPerPixel, 600 / platform::TwipsPerPixel), list);
}

}  // namespace mail
