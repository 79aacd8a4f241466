/*
 * Shows the two default attachment folders and keeps them as one stored row. The constructor
 * builds the widgets, gives each box its check and focus rules, wires the write buttons and ends
 * by reading the row. That read fills both boxes and tells the base window whether a row exists,
 * together with an image of it. The include, alter and delete overrides hand the work to the mail
 * store and return its outcome as an optional refusal.
 */
#include "mail/attach_params_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/folder_field.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "mail/mail_store.h"

namespace mail {

frmTabQVImpEmail::frmTabQVImpEmail(QWidget* parent)
    : RecordWindow(QStringLiteral("frmTabQVImpEmail"), 13, parent) {
    setCaption(common::SessionCaption(QStringLiteral("Parâmetros para anexos de Emails")));
    common::FormBuilder form(this);
    txtLocalEmails =
        form.text(QStringLiteral("txtLocalEmails"),
                  QStringLiteral("Diretório padrão para primeira opção de Anexo"), FolderWidth);
    form.row();
    txtLocalAnexos =
        form.text(QStringLiteral("txtLocalAnexos"),
                  QStringLiteral("Diretório padrão para segunda opção de Anexo"), FolderWidth);
    for (QLineEdit* box : {txtLocalEmails, txtLocalAnexos}) box->setMinimumWidth(480);
    QLabel* reminders = form.note(QStringLiteral("fraLembretes"), QStringLiteral("Lembretes"));
    common::ColourLabel(reminders, Qt::black, true);
    for (const auto& [name, text] :
         {std::pair{"lblLembrete1",
                    "A utilização dos diretórios para anexos é um facilitador para utilização do "
                    "envio de Email fora da rede da Empresa."},
          std::pair{"lblLembrete2",
                    "O aplicativo de envio deverá ter acesso de leitura nos diretórios para "
                    "efetuar o envio do email."}}) {
        // The names are plain ASCII, so Latin-1 reads them rightly; the texts hold accented
        // letters in UTF-8 and would come out garbled that way.
        QLabel* line = form.note(QString::fromLatin1(name), QString::fromUtf8(text));
        common::ColourLabel(line, Qt::blue, false);
    }
    form.buttons(IncludeButton | DeleteButton | AlterButton | ClearButton | EndButton);
    form.hint();

    const QString hint =
        QStringLiteral("Informe o caminho 'default' onde deverá ser guardado o anexo do email.");
    // QuoteToSpace changes the copy in place, and the box is rewritten only when something
    // changed, because setText moves the cursor to the end and drops the undo history. D'AGUA
    // becomes D AGUA as the focus leaves.
    const auto quoteToSpace = [](QLineEdit* box) {
        return [box] {
            QString text = box->text();
            if (common::QuoteToSpace(text) != box->text()) box->setText(text);
        };
    };
    field(txtLocalEmails)
        .hint(hint)
        .check([this] { return common::CheckFolderBox(*this, txtLocalEmails); })
        .next(txtLocalAnexos)
        .onFocusOut(quoteToSpace(txtLocalEmails));
    field(txtLocalAnexos)
        .hint(hint)
        .check([this] { return common::CheckFolderBox(*this, txtLocalAnexos); })
        .next({cmdIncluir, cmdAlterar, cmdFim})
        .onFocusOut(quoteToSpace(txtLocalAnexos));

    controlHint(cmdIncluir, QStringLiteral("Incluir os Diretórios padrão para anexos de Emails"));
    controlHint(cmdExcluir, QStringLiteral("Excluir os Diretórios padrão para anexos de Emails"));
    controlHint(cmdAlterar, QStringLiteral("Alterar o Diretório padrão para anexos de Emails"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, [this] { Incluir(); });
    connect(cmdAlterar, &QPushButton::clicked, this, [this] { Alterar(); });
    connect(cmdExcluir, &QPushButton::clicked, this, [this] { Excluir(); });

    // Off before the read: one that throws does not reach setRecordFound, which sets the buttons
    // by what the table holds.
    DisableRecordButtons();
    runAction([this] { LoadAttachParams(); });
}

QWidget* frmTabQVImpEmail::homeField() const { return txtLocalEmails; }

void frmTabQVImpEmail::ResetForm() {
    // "&Limpar" shows the stored row again; the fields stay filled when there is one.
    DisableRecordButtons();
    runAction([this] { LoadAttachParams(); });
    txtLocalEmails->setFocus();
}

void frmTabQVImpEmail::LoadAttachParams() {
    QString image;
    // The image is passed on as the store gave it, untouched by the trimming done for display.
    const std::optional<AttachFolders> folders = ReadAttachFolders(common::session().db(), &image);
    // Shown without the blanks that fill the column, so that typing goes on after the
    // folder's last character.
    txtLocalEmails->setText(folders ? common::RightTrimmed(folders->first) : QString());
    txtLocalAnexos->setText(folders ? common::RightTrimmed(folders->second) : QString());
    setRecordFound(folders.has_value(), image);
}

// The pair is built by position; both are strings, so swapping them would compile and store each
// folder in the other's place. The explicit Include sets this write apart from alterRecord, which
// leaves that argument to its default.
std::optional<common::WriteRefusal> frmTabQVImpEmail::includeRecord() {
    return common::WriteRefusalOf(
        StoreAttachFolders(common::session().db(), {txtLocalEmails->text(), txtLocalAnexos->text()},
                           common::OnlyRowWrite::Include));
}

std::optional<common::WriteRefusal> frmTabQVImpEmail::alterRecord() {
    return common::WriteRefusalOf(StoreAttachFolders(
        common::session().db(), {txtLocalEmails->text(), txtLocalAnexos->text()}));
}

std::optional<common::WriteRefusal> frmTabQVImpEmail::deleteRecord() {
    return common::WriteRefusalOf(DeleteAttachFolders(common::session().db()));
}

// Read from the table and not from the boxes, so folders typed but not yet written do not show in
// it.
QString frmTabQVImpEmail::storedRecord() { return AttachFoldersImage(common::session().db()); }

}  // namespace mail
