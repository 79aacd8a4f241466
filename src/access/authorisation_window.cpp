/*
 * Keeps the function grants of one user in the session's company: the constructor lays out the key
 * fields, the record buttons and the list, then opens the store that the other methods read and
 * write through. Passing the user field records who was confirmed, and filling the list records
 * whether that user has rows; rowButtons joins the two facts to switch the buttons for copying and
 * for deleting everything. The function field's check finds the stored row and decides whether the
 * form holds an existing record or a new one. Single writes return a refusal or nothing, while
 * deleting everything and the two dialogs run from their own buttons.
 */
#include "access/authorisation_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/authorisation_dialogs.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace access_control {

namespace {

const QString AuthorisationTitle = QStringLiteral("Cadastro de Autorizações");

// The bar must already have a QHBoxLayout, since the cast is not checked. The position counts the
// items in the layout at that moment, so an earlier insertion to the left shifts later ones.
// Auto-default is off because in a dialog Enter could otherwise press the button while the user is
// only moving between fields.
QPushButton* barButton(QWidget* bar, const QString& name, const QString& caption, int at) {
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(name);
    button->setAutoDefault(false);
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(at, button);
    return button;
}

}  // namespace

frmTabQVPer::frmTabQVPer(QWidget* parent)
    : AccessWindow(QStringLiteral("frmTabQVPer"), AuthorisationFunction, AuthorisationTitle,
                   parent) {
    common::FormBuilder form(this);
    QLabel* Label15 =
        form.note(QStringLiteral("Label15"),
                  QStringLiteral("Usuários com autorização plena ao sistema não deverão ser "
                                 "cadastrados"));
    common::ColourLabel(Label15, Qt::red, true);
    declareUserKey(
        form,
        QStringLiteral("Sigla do Usuário (até 15 caracteres). F2 - Consulta Usuários. "
                       "F3 - Usuários com autorizações previamente cadastradas"),
        [] {
            // EXISTS keeps one line per user permitted in the company, however many functions he
            // was granted; a join with AUTORIZAMATQV would repeat him for each. The company is
            // read when the list is requested, not when the window is built.
            return std::optional<common::LookupRequest>(
                {QStringLiteral("Selecione uma Matrícula com autorizações"),
                 QStringLiteral("SELECT PERMISSAOQV.MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME "
                                "AS NOME FROM PERMISSAOQV, GRLAMATR "
                                "WHERE PERMISSAOQV.CODIGOEMP = ? "
                                "  AND PERMISSAOQV.MATRICULA = GRLAMATR.AMATR_MATRICULA "
                                "  AND EXISTS (SELECT AUTORIZAMATQV.FUNCAO FROM AUTORIZAMATQV "
                                "   WHERE AUTORIZAMATQV.CODIGOEMP = PERMISSAOQV.CODIGOEMP "
                                "     AND AUTORIZAMATQV.MATRICULA = PERMISSAOQV.MATRICULA) "
                                "ORDER BY 1"),
                 {common::ctx().companyCode}});
        });
    form.row();
    txtFuncao = form.text(QStringLiteral("txtFunção"), QStringLiteral("Função"), FunctionWidth);
    txtDescricao =
        form.text(QStringLiteral("txtDescrição"), QStringLiteral("Observação"), ObservationWidth);
    // The caption of the function is kept because keyField needs it together with the field; that
    // of the observation is not part of the key.
    lblFuncao = keyCaption(txtFuncao, QStringLiteral("lblFunção"));
    keyCaption(txtDescricao, QStringLiteral("lblNome"));

    // The hints go in the order include, alter, delete, which differs from the order of the flags;
    // the flags are only combined, so their order carries no meaning.
    declareRecordButtons(form, IncludeButton | DeleteButton | AlterButton,
                         {QStringLiteral("Incluir uma nova Autorização no cadastro"),
                          QStringLiteral("Alterar os dados de uma Autorização no cadastro"),
                          QStringLiteral("Excluir os dados de uma Autorização do cadastro")},
                         QStringLiteral("&Copiar Autorizações"));
    // The copy follows the rows shown, not the record.
    copyApartFromRecord();
    // The bar is reached through cmdFim, so the record buttons must have been declared before
    // this.
    QWidget* bar = cmdFim->parentWidget();
    cmdAutoMod =
        barButton(bar, QStringLiteral("cmdAutoMod"), QStringLiteral("Autorização por &Módulo"), 0);
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    // The place is looked up after the module button went in at 0, so it already counts that
    // shift: with cmdExcluir now at 3, this button lands at 4, directly to its right.
    cmdExcluirT = barButton(bar, QStringLiteral("cmdExcluirT"), QStringLiteral("&Excluir Todas"),
                            row->indexOf(cmdExcluir) + 1);
    controlHint(cmdExcluirT, QStringLiteral("Excluir todas as Autorizações da matrícula/empresa"));
    action(cmdExcluirT, &frmTabQVPer::ExcluirTodas);
    action(cmdAutoMod, &frmTabQVPer::AutorizacaoModulo);
    for (QPushButton* b : {cmdAutoMod, cmdCopia, cmdExcluirT}) b->setEnabled(false);
    // The module is granted to the user checked: another typed takes the button away.
    offWithKeys(cmdAutoMod, {txtMatricula});

    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    // The last column is hidden and holds the date as yyyyMMdd, the sort key of column 3. Sorted
    // by its shown text, 02/01/2024 would come before 15/12/2023; by key, 20231215 comes before
    // 20240102. Columns and sort entries are matched by index, and fillBrowse must give its cells
    // in this same order.
    declareBrowse(form,
                  {ResultColumn{QStringLiteral("Função"), LeftCenter},
                   ResultColumn{QStringLiteral("Descrição"), LeftCenter},
                   ResultColumn{QStringLiteral("Observação"), LeftCenter},
                   ResultColumn{QStringLiteral("Data Atual."), CenterCenter},
                   ResultColumn{QStringLiteral("Matr. Atual."), LeftCenter},
                   ResultColumn{QStringLiteral("Módulo"), LeftCenter, common::FitWidth, true},
                   ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
                  {common::SortColumn::text(0), common::SortColumn::text(1),
                   common::SortColumn::text(2), common::SortColumn::byKey(3, 6),
                   common::SortColumn::text(4), common::SortColumn::text(5)});
    form.hint();

    keyField(field(txtFuncao)
                 .hint(QStringLiteral("Código da Função do Sistema (Seqüência Numérica no "
                                      "Seletor). F2 - Consulta Funções cadastradas"))
                 .width(FunctionWidth)
                 .pickList([] {
                     return std::optional<common::LookupRequest>(
                         {QStringLiteral("Selecione uma Função"),
                          QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM "
                                         "ERPQVMENUSEL ORDER BY FUNCAO")});
                 })
                 .pickList(
                     [] {
                         // Functions granted to anyone in the company, not just to the user typed.
                         // Codes missing from the catalogue do not appear, because the catalogue
                         // is the table being read.
                         return std::optional<common::LookupRequest>(
                             {QStringLiteral("Selecione uma Função previamente usada em "
                                             "autorizações"),
                              QStringLiteral(
                                  "SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM ERPQVMENUSEL "
                                  "WHERE EXISTS (SELECT AUTORIZAMATQV.FUNCAO FROM AUTORIZAMATQV "
                                  " WHERE AUTORIZAMATQV.CODIGOEMP = ? "
                                  "   AND AUTORIZAMATQV.FUNCAO = ERPQVMENUSEL.FUNCAO) "
                                  "ORDER BY FUNCAO"),
                              {common::ctx().companyCode}});
                     },
                     Qt::Key_F3)
                 .check(&frmTabQVPer::checkFunction),
             txtFuncao, lblFuncao);
    field(txtDescricao)
        .hint(QStringLiteral("Registre alguma observação se necessário."))
        .width(ObservationWidth)
        .onFocusOut([this] {
            QString text = txtDescricao->text();
            txtDescricao->setText(common::QuoteToSpace(text));
        })
        .next({cmdIncluir, cmdAlterar});

    // Until this runs there is no store: fillBrowse then lists nothing, while the checks and
    // writes use the store directly and need it made.
    runAction([this] {
        store_ = std::make_unique<AuthorisationStore>(
            common::session().db(), common::ctx().companyCode, common::ctx().userMatricula);
    });
}

frmTabQVPer::~frmTabQVPer() = default;

// The confirmed user must be set before rowButtons, which compares it with the text typed. The
// module button does not wait for rows, since a user without any can still be granted a module.
void frmTabQVPer::userPassed() {
    confirmedUser_ = typedUser();
    cmdAutoMod->setEnabled(true);
    rowButtons();
}

// A user refused is granted no module: the button waits for a user who passes.
void frmTabQVPer::userRefused() {
    confirmedUser_.reset();
    cmdAutoMod->setEnabled(false);
    rowButtons();
}

// Both buttons need listed rows and a confirmed user equal to the one typed. With ANA confirmed
// and her rows listed they are on; if the list is refilled after ANB is typed, the names differ
// and they go off until ANB passes.
void frmTabQVPer::rowButtons() {
    // A user typed without his Enter is not yet the one they act on.
    const bool on = rowsListed_ && confirmedUser_ && *confirmedUser_ == typedUser();
    cmdCopia->setEnabled(on);
    cmdExcluirT->setEnabled(on);
}

// The state is cleared along with the buttons: a confirmed user left behind would let the next
// rowButtons switch them on again.
void frmTabQVPer::resetControls() {
    lblNomeUsuario->clear();
    confirmedUser_.reset();
    rowsListed_ = false;
    for (QPushButton* b : {cmdAutoMod, cmdCopia, cmdExcluirT}) b->setEnabled(false);
}

// A function without a row still passes, as that is how a new grant is begun; only a blank code or
// a failed read stops the check.
bool frmTabQVPer::checkFunction() {
    if (txtFuncao->text().trimmed().isEmpty())
        return refuse(txtFuncao, QStringLiteral("Função inválida, não pode estar em branco"));
    // The code takes its stored form before the search, so the search and the later writes use the
    // same text.
    txtFuncao->setText(Stored(txtFuncao->text(), FunctionWidth));
    std::optional<AuthorisationRow> found;
    QString image;
    if (!guarded([&] {
            found = store_->find(txtMatricula->text(), txtFuncao->text(), &image);
            return true;
        }))
        return false;
    // During a replay the fields keep what they hold, but the record state below is still set from
    // the row just read.
    if (found && !replaying()) {
        txtMatricula->setText(StoredUser(txtMatricula->text()));
        txtDescricao->setText(found->observation);
    } else if (!replaying() && !holdsUnwrittenTypingBesides({txtMatricula, txtFuncao})) {
        // A function without a row has no observation: the one shown was another
        // function's, not the user's typing.
        txtDescricao->clear();
    }
    setRecordFound(found.has_value(), image);
    markKey(txtFuncao);
    advance({txtDescricao});
    return true;
}

void frmTabQVPer::fillBrowse(common::ResultTable& table) {
    bool any = false;
    if (store_) {
        // Any row counts, even one the table cannot take, and a refused append ends the filling.
        for (const AuthorisationRow& a : store_->rowsOf(typedUser())) {
            any = true;
            QString description = a.description;
            // RemoveAmpersands changes its argument, so it works on a copy; the test below needs
            // the original text. "&Tabelas" is shown as "Tabelas", underlined.
            common::ResultRow row{{a.function, common::RemoveAmpersands(description), a.observation,
                                   a.date.toString(QStringLiteral("dd/MM/yyyy")), a.author,
                                   a.module, a.date.toString(QStringLiteral("yyyyMMdd"))}};
            if (a.description.contains(u'&')) row.style(1).underline = true;
            if (!table.append(std::move(row))) break;
        }
    }
    rowsListed_ = any;
    rowButtons();
}

// Column 2 is the observation, which txtDescricao holds; the catalogue's description is column 1
// and is not copied.
void frmTabQVPer::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtFuncao->setText(grid->textMatrix(r, 0));
    txtDescricao->setText(grid->textMatrix(r, 2));
    txtFuncao->setFocus();
    enter(txtFuncao);
}

std::optional<WriteRefusal> frmTabQVPer::includeRecord() {
    return WriteRefusalOf(
        store_->include(txtMatricula->text(), txtFuncao->text(), txtDescricao->text()));
}

std::optional<WriteRefusal> frmTabQVPer::alterRecord() {
    return WriteRefusalOf(
        store_->alter(txtMatricula->text(), txtFuncao->text(), txtDescricao->text()));
}

std::optional<WriteRefusal> frmTabQVPer::deleteRecord() {
    // Both keys are taken before any question, so the delete that follows the answer concerns the
    // row that was asked about.
    const QString user = txtMatricula->text();
    const QString function = txtFuncao->text();
    // Whether this is the user's last row (without it he has every function in the
    // company) is counted by the delete itself, which asks through the question.
    const auto result = WithLastRowConsent(
        [&](const QStringList& consent) { return store_->remove(user, function, consent); });
    if (!result) return std::nullopt;
    return WriteRefusalOf(*result);
}

// Removing every row does not shut the user out: without rows he has every function in the
// company, which is why the question includes the last-row warning. The working user is turned
// away before anything is asked.
void frmTabQVPer::ExcluirTodas() {
    const QString user = txtMatricula->text();
    if (store_->isWorkingUser(user)) {
        refuse(txtMatricula, SelfEditMessage);
        return;
    }
    const bool asked =
        Confirmed(QStringLiteral("Todas as permissões da matrícula serão excluídas.\n\r") +
                  LastRowQuestion({store_->named(user).shown()}));
    if (asked) {
        // The buttons go off before the write so that none acts on rows being deleted.
        DisableRecordButtons();
        cmdCopia->setEnabled(false);
        cmdExcluirT->setEnabled(false);
        // The question asked covers the user left without rows.
        const auto result = WithLastRowConsent(
            [&](const QStringList& consent) { return store_->removeAll(user, consent); },
            {StoredUser(user)});
        if (const auto refused = result ? WriteRefusalOf(*result) : std::nullopt)
            platform::showMessage(refused->message, platform::MsgButtons::Ok, refused->icon);
        // The list is reloaded after a refusal too, because rowButtons decides from the rows
        // actually found whether the two buttons return.
        LoadGrid();
    }
    txtMatricula->setFocus();
}

void frmTabQVPer::openCopy() {
    showCopyDialog(new frmTabQVPerCop(txtMatricula->text(), lblNomeUsuario->text()));
}

// The dialog receives the user from the field, which is the confirmed one because typing another
// switches the button off.
void frmTabQVPer::AutorizacaoModulo() {
    showCopyDialog(new frmTabQVPerMod(txtMatricula->text(), lblNomeUsuario->text()));
}

QString frmTabQVPer::storedRecord() {
    return store_->image(txtMatricula->text(), txtFuncao->text());
}

}  // namespace access_control
