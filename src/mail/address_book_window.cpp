/*
 * Lets the user build three lists of mail addresses by picking users from a grid. The constructor
 * puts the caller's lists into the text boxes and loads the grid; each add button appends the
 * selected row's address to its own box. The boxes hold the only copy of the lists while the
 * window is open, and closing it sends them out in one signal. The add buttons work only once the
 * grid has at least one address.
 */
#include "mail/address_book_window.h"

#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/kit/limited_text.h"
#include "common/services/session.h"
#include "mail/mail_store.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace mail {

frmMovEMLCx::frmMovEMLCx(const QString& sender, const QString& to, const QString& cc,
                         const QString& bcc, QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovEMLCx"), 0, parent) {
    setCaption(QStringLiteral("Catalogo de Endereços"));
    common::FormBuilder form(this);
    platform::Grid* grid = form.resultGrid();
    grid->setMinimumHeight(200);
    // The button and the box come in as references to the members, which this fills; the members
    // must not be used before their list call below.
    const auto list = [this, &form](QPushButton*& button, common::LimitedTextEdit*& box,
                                    const char* buttonName, const char* caption,
                                    const char* boxName) {
        form.row();
        button = form.button(QString::fromLatin1(buttonName), QString::fromUtf8(caption));
        box = new common::LimitedTextEdit(RecipientsWidth, this);
        box->setObjectName(QString::fromLatin1(boxName));
        box->setFixedHeight(48);
        box->setMinimumWidth(420);
        form.place(box);
    };
    // The "&" marks the Alt key: C belongs to the second button, so the third takes the O.
    list(cmdPara, txtPara, "cmdPara", "&Para >", "txtPara");
    list(cmdCC, txtCC, "cmdCC", "&Cc >", "txtCC");
    list(cmdCCo, txtCCo, "cmdCCo", "Cc&o >", "txtCCo");
    form.buttons(ClearButton | EndButton);
    // Closing is what hands the lists over, through formClosing; no separate confirmation exists.
    cmdFim->setText(QStringLiteral("&Voltar"));
    form.hint();

    txtPara->setPlainText(to.trimmed());
    txtCC->setPlainText(cc.trimmed());
    txtCCo->setPlainText(bcc.trimmed());
    // Tab takes the lists as they stand, one under the other.
    field(txtPara);
    field(txtCC);
    field(txtCCo);
    controlHint(
        grid,
        QStringLiteral("E-mails de usuários, selecione a coluna para ordenação. F2-Copia seleção"));
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) controlHint(b, QString());
    connect(cmdPara, &QPushButton::clicked, this, [this] { add(txtPara); });
    connect(cmdCC, &QPushButton::clicked, this, [this] { add(txtCC); });
    connect(cmdCCo, &QPushButton::clicked, this, [this] { add(txtCCo); });

    // The address must stay in column 1: LoadAddressBook appends name and address in this order,
    // and add() reads column 1.
    resultColumns(
        {{QStringLiteral("Nome")},
         {QStringLiteral("Endereço"), platform::align::LeftCenter, common::FitWidth, true}});
    sortColumns(grid, {common::SortColumn::generic(0), common::SortColumn::generic(1)});
    // Off before the load, so that a failed load leaves them off.
    DisableAddButtons();
    LoadAddressBook(sender);
}

void frmMovEMLCx::DisableAddButtons() {
    for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) b->setEnabled(false);
}

void frmMovEMLCx::LoadAddressBook(const QString& sender) {
    runAction([this, &sender] {
        // Works on a copy and puts it in place after the read, so that a failure of the query
        // leaves the present result untouched.
        common::ResultTable table = result();
        table.clearRows();
        table.setEmptyText(QStringLiteral("Sem Contatos"), 0);
        // The sender only decides whether to list: without one the query is not run and the empty
        // text shows. The query itself does not depend on who he is.
        if (!sender.trimmed().isEmpty()) {
            const platform::RowSet rows = common::session().db().read(
                QStringLiteral(" SELECT AMATR_NOME, AMATR_EMAIL FROM GRLAMATR "
                               "  WHERE AMATR_EMAIL IS NOT NULL ORDER BY AMATR_NOME "));
            for (int i = 0; i < rows.rowCount(); ++i) {
                const QString address = rows.text(i, QStringLiteral("AMATR_EMAIL"));
                // The query drops NULL addresses, but one made of blanks still comes through.
                if (address.trimmed().isEmpty()) continue;
                // When the table takes no more, the rows already in it stay and are shown.
                if (!table.append(QStringList{rows.text(i, QStringLiteral("AMATR_NOME")), address}))
                    break;
            }
        }
        mutableResult() = std::move(table);
        refreshResult();
        const bool listed = !result().isEmpty();
        for (QPushButton* b : {cmdPara, cmdCC, cmdCCo}) b->setEnabled(listed);
        if (listed) grdconsulta->setEnabled(true);
    });
}

void frmMovEMLCx::add(common::LimitedTextEdit* list) {
    const int r = grdconsulta->row();
    // Leaves out the heading rows and a row number past the end, as when nothing is selected.
    if (r < result().fixedRows() || r >= grdconsulta->rows()) return;
    // Row and text both come from the grid, so they agree whatever column it is sorted by.
    const QString address = grdconsulta->textMatrix(r, 1).trimmed();
    if (address.isEmpty()) return;
    const QString current = list->toPlainText();
    // "A" and then "B" give "A;B"; a blank box takes the address without a separator.
    const QString joined = current.trimmed().isEmpty() ? address : current + u';' + address;
    // Measured before the box is touched, so an address goes in whole or not at all. A list of 90
    // and an address of 9 make 100 with the separator, which a limit of 100 still accepts.
    if (joined.size() > list->maxLength()) {
        platform::showMessage(
            QStringLiteral("A lista excede %1 caracteres: o endereço não foi incluído.")
                .arg(list->maxLength()),
            platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    list->setPlainText(joined);
}

// Empties the lists only; the grid and the add buttons stay as they are. Closing right after this
// sends three empty lists.
void frmMovEMLCx::ResetForm() {
    txtPara->clear();
    txtCC->clear();
    txtCCo->clear();
    txtPara->setFocus();
}

void frmMovEMLCx::formClosing() {
    // A line broken by hand separates addresses as ";" does.
    const auto listOf = [](const common::LimitedTextEdit* box) {
        // "A", a line break and "B" leave as "A;B".
        return box->toPlainText().replace(u'\n', u';').trimmed();
    };
    // The lists go out in the order the constructor takes them: to, cc, bcc.
    emit recipientsChosen(listOf(txtPara), listOf(txtCC), listOf(txtCCo));
}

}  // namespace mail
