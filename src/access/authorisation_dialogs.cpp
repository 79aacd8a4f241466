/*
 * Lets an administrator write authorisations in bulk, either by copying one user's to a range of
 * users or by granting a whole menu module to one user. The base dialog shows the user in locked
 * boxes, opens the store and handles the include button, while each derived dialog adds its fields
 * and its write(). Incluir() validates and runs write(), which asks the store for a plan, shows it
 * as a question and, once confirmed, passes that same plan to writeAndTell(). What the user agreed
 * to is therefore what the store is asked to write. A derived constructor places its fields first
 * and then calls declareDialogButtons().
 */
#include "access/authorisation_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "access/access_window.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/kit/window_service.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/dialogs.h"

namespace access_control {

namespace {

// The box only shows a value, so the user can neither edit it nor reach it by mouse or Tab. Code
// still reads it: both write() methods take the user from txtCodigo.
QLineEdit* lockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setEnabled(false);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QString usersText(int n) {
    // Only 1 takes the singular, so zero reads "0 usuários".
    return n == 1 ? QStringLiteral("1 usuário") : QStringLiteral("%1 usuários").arg(n);
}

}  // namespace

// Puts the plan into words without changing it. The number of users in the range and the number
// that will really change are given apart, since a user who already has everything need not
// change.
QString CopyQuestion(const CopyPlan& plan) {
    QString text = QStringLiteral("As autorizações da matrícula %1 nesta empresa serão copiadas")
                       .arg(plan.source.trimmed());
    text += plan.replace ? QStringLiteral(", substituindo as existentes,")
                         : QStringLiteral(" (somente as funções que faltam)");
    // arg() works on this literal alone and not on the text gathered so far, so a percent sign in
    // a registration already inserted cannot be taken for a placeholder. With 3 targets and 1
    // changing it reads "para 3 usuários do intervalo; 1 usuário será alterado."
    text += QStringLiteral(" para %1 do intervalo; ").arg(usersText(plan.targets.size()));
    text += plan.changing == 1 ? QStringLiteral("1 usuário será alterado.")
                               : QStringLiteral("%1 usuários serão alterados.").arg(plan.changing);
    // Who changes, by name: a count alone hides an administrator among them.
    if (!plan.changed.empty()) {
        // The names are joined by commas under a heading that tells replaced authorisations from
        // completed ones.
        QStringList named;
        for (const NamedUser& u : plan.changed) named << u.shown();
        text += (plan.replace ? QStringLiteral("\n\rAutorizações substituídas: ")
                              : QStringLiteral("\n\rAutorizações completadas: ")) +
                named.join(QStringLiteral(", ")) + u'.';
    }
    // Only tells the user; the plan has already settled who is left out.
    if (plan.workingUserLeftOut)
        text += QStringLiteral(
            "\n\rA sua própria matrícula está no intervalo e não será "
            "alterada: ninguém altera as próprias autorizações.");
    return text + QStringLiteral("\n\rDeseja prosseguir? ");
}

// Lists the function codes to be granted and stars those that administer access, so that they
// stand out before the user agrees.
QString ModuleQuestion(const ModulePlan& plan) {
    QStringList codes;
    bool administration = false;
    for (const QString& code : plan.codes) {
        // The functions that administer access (menu 1.1.x) give rights over rights.
        const bool marked = code.startsWith(QStringLiteral("11")) && code.size() >= 3;
        // Once set, the flag stays set and adds the footnote at the end. "112" becomes "112*",
        // while "11" is too short and "121" starts differently, so both stay plain.
        administration = administration || marked;
        codes << (marked ? code + u'*' : code);
    }
    QString text = QStringLiteral(
        "A criação de permissões por módulo substituira as \n\r"
        " previamente cadastradas para o módulo.\n\r");
    // The count is fixed at 1 because a module plan concerns a single user.
    text += QStringLiteral("Usuário: %1 (1 usuário será alterado).\n\r").arg(plan.user.shown());
    // An empty list does not stop the question. The user is told that nothing will be granted and
    // may still go on.
    if (codes.isEmpty())
        text += QStringLiteral(
            "Nenhuma função do módulo está cadastrada: nenhuma será "
            "concedida.\n\r");
    else
        text += QStringLiteral("Funções que serão concedidas: ") +
                codes.join(QStringLiteral(", ")) + QStringLiteral(".\n\r");
    if (administration) text += QStringLiteral("* funções de administração de acesso (1.1.x).\n\r");
    return text + QStringLiteral("Deseja prosseguir? ");
}

// ----- The common part

AuthorisationDialog::AuthorisationDialog(const QString& formName, const QString& caption,
                                         const QString& sourceCaption, const QString& user,
                                         const QString& name, QWidget* parent)
    : ChildWindow(formName, 0, parent), form_(std::make_unique<common::FormBuilder>(this)) {
    // The builder is a member and not a local as in the inquiries, because the derived
    // constructors go on placing controls with it after this one has ended.
    setCaption(caption);
    setRangeEndsWhole();
    txtCodigo = lockedBox(*form_, QStringLiteral("txtCódigo"), sourceCaption, UserWidth);
    txtNome = lockedBox(*form_, QStringLiteral("txtNome"), QString(), 0);
    txtCodigo->setText(user);
    txtNome->setText(name);
    form_->row();
    // The store is bound to the company and the working user of the context at the moment of
    // opening. Creating it under runAction lets a failure be handled there instead of escaping the
    // constructor.
    runAction([this] {
        store_ = std::make_unique<AuthorisationStore>(
            common::session().db(), common::ctx().companyCode, common::ctx().userMatricula);
    });
}

// Defined here, where the builder and the store are complete types, since their owning pointers
// need that to delete them.
AuthorisationDialog::~AuthorisationDialog() = default;

// Called by each derived constructor after its own fields and before anything names cmdIncluir or
// cmdFim, because the buttons are made here.
void AuthorisationDialog::declareDialogButtons(const QString& includeHint) {
    form_->buttons(IncludeButton | ClearButton | EndButton);
    form_->hint();
    setActionButton(cmdIncluir);
    controlHint(cmdIncluir, includeHint);
    controlHint(cmdLimpar, QStringLiteral("Cancelar a operação em andamento"));
    controlHint(cmdFim, QStringLiteral("Terminar a execução do programa"));
    connect(cmdIncluir, &QPushButton::clicked, this, &AuthorisationDialog::Incluir);
}

void AuthorisationDialog::Incluir() {
    // Switched off before the validation, so that a second press cannot start another write while
    // a message or question is open.
    common::DisableNavButtons(windowButtons(), QStringLiteral("N"));
    if (!ValidateParams()) {
        // The early return bypasses runAction, so the buttons have to be switched on again here.
        common::EnableNavButtons(windowButtons(), QStringLiteral("N"));
        return;
    }
    // A failed write is told with the buttons on again and the focus back on the one
    // pressed (Enter tries again); one written leaves it on "&Fim".
    if (runAction([this] { write(); },
                  [this] { common::EnableNavButtons(windowButtons(), QStringLiteral("N")); }) &&
        cmdFim->isEnabled())
        cmdFim->setFocus();
}

// Runs the given write through WithLastRowConsent, which supplies the list of consents, and then
// reports the outcome. The function is used only during this call, so callers may capture their
// locals by reference.
void AuthorisationDialog::writeAndTell(
    const std::function<AccessWriteResult(const QStringList& consent)>& write) {
    const auto written = WithLastRowConsent(write);
    // An empty result means that no write result came back, so there is nothing to announce or
    // report.
    if (!written) return;
    const WriteResult& result = *written;
    // A refusal by the store arrives as a result and is shown here. An exception is not caught
    // here and goes up to the runAction in Incluir().
    if (!result.ok()) {
        platform::showMessage(result.message, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    // Sent only after a successful write, and before the message box, so the announcement does not
    // wait for the user to close it.
    common::windowService().announceChange(QStringLiteral("AUTORIZAMATQV"), this);
    const int users = result.updated;
    platform::showMessage(users == 1 ? QStringLiteral("Autorizações gravadas: 1 usuário alterado.")
                                     : QStringLiteral("Autorizações gravadas: %1 usuários "
                                                      "alterados.")
                                           .arg(users),
                          platform::MsgButtons::Ok, platform::MsgIcon::Information);
}

// ----- Copy

frmTabQVPerCop::frmTabQVPerCop(const QString& user, const QString& name, QWidget* parent)
    : AuthorisationDialog(QStringLiteral("frmTabQVPerCop"), QStringLiteral("Copiar Autorizações"),
                          QStringLiteral("Matrícula Origem"), user, name, parent) {
    common::FormBuilder& f = form();
    txtMatriculaInicial =
        f.text(QStringLiteral("txtMatriculaInicial"), QStringLiteral("Inicial"), UserWidth);
    txtMatriculaFinal =
        f.text(QStringLiteral("txtMatriculaFinal"), QStringLiteral("Final"), UserWidth);
    f.row();
    chkSubstituir = f.check(QStringLiteral("chkSubstituir"),
                            QStringLiteral("Substitui as permissões na(s) Matrícula(s) destino"));
    // Has to stand before the field declarations, as the last box's next() names cmdIncluir and
    // cmdFim.
    declareDialogButtons(QStringLiteral("Copiar permissões de acesso a funções do sistema."));
    // A registration is taken in capitals, as the windows that check one take it.
    const auto clean = [](QLineEdit* box) {
        // Captures the box by value, so the function outlives the constructor's locals. Both steps
        // run each time the box is left: "ab'c" becomes "AB C".
        return [box] {
            QString text = box->text();
            box->setText(common::QuoteToSpace(text).toUpper());
        };
    };
    field(txtMatriculaInicial)
        .hint(QStringLiteral("Informe a Sigla do Usuário inicial. F2 - Consulta Matrículas"))
        .width(UserWidth)
        .padded()
        .pickList(&ActiveUsersLookup)
        .onFocusOut(clean(txtMatriculaInicial))
        .next(txtMatriculaFinal);
    field(txtMatriculaFinal)
        .hint(QStringLiteral("Informe a Sigla do Usuário final. F2 - Consulta Matrículas"))
        .rangeEnd(UserWidth)
        .padded()
        .pickList(&ActiveUsersLookup)
        .onFocusOut(clean(txtMatriculaFinal))
        .next({cmdIncluir, cmdFim});
    // Compares the boxes with each other only. Whether any user lies in between is found out later
    // by the plan in write().
    rangeTest(txtMatriculaInicial, txtMatriculaFinal,
              QStringLiteral("Matrícula inicial deverá ser menor ou igual a final. Verifique e "
                             "corrija."),
              txtMatriculaFinal);
}

void frmTabQVPerCop::write() {
    // Planning comes first so that the question can show its effect. The source user is read from
    // the locked box.
    const CopyPlan plan = store_->planCopy(txtCodigo->text(), txtMatriculaInicial->text(),
                                           txtMatriculaFinal->text(), chkSubstituir->isChecked());
    // Stops only when the range holds no users at all. Targets that would not change still lead to
    // the question, which then says that 0 users will be altered.
    if (plan.targets.isEmpty()) {
        platform::showMessage(QStringLiteral("Não existem usuários com permissão de acesso ao "
                                             "sistema no intervalo informado."),
                              platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return;
    }
    if (!Confirmed(CopyQuestion(plan))) return;
    // Hands over the confirmed plan instead of planning again, so the users named in the question
    // are the ones passed to the store.
    writeAndTell([&](const QStringList& consent) { return store_->copy(plan, consent); });
}

// ----- Module

frmTabQVPerMod::frmTabQVPerMod(const QString& user, const QString& name, QWidget* parent)
    : AuthorisationDialog(QStringLiteral("frmTabQVPerMod"),
                          QStringLiteral("Autorizações por Módulo"), QStringLiteral("Matrícula"),
                          user, name, parent) {
    auto* fraSinal =
        new QGroupBox(QStringLiteral("Selecione o Módulo para criação de permissões"), this);
    fraSinal->setObjectName(QStringLiteral("fraSinal"));
    auto* options = new QVBoxLayout(fraSinal);
    // Makes one radio button and returns it for its member. The object name carries the index in
    // brackets, as in "OptCopia(2)" for OptCopia2.
    const auto option = [&](int index, const QString& caption) {
        auto* o = new QRadioButton(caption, fraSinal);
        o->setObjectName(QStringLiteral("OptCopia(%1)").arg(index));
        options->addWidget(o);
        return o;
    };
    OptCopia1 = option(1, QStringLiteral("Tabelas (1.)"));
    OptCopia2 = option(2, QStringLiteral("Movimento (2.)"));
    OptCopia3 = option(3, QStringLiteral("Consultas (3.)"));
    // Radio buttons with the same parent exclude one another, so starting with one checked means
    // that the user can only switch the choice, not empty it.
    OptCopia1->setChecked(true);
    common::FormBuilder& f = form();
    f.place(fraSinal);
    auto* notes = new QGroupBox(this);
    auto* lines = new QVBoxLayout(notes);
    // Each pair holds an object name and its text as plain character pointers, which is why both
    // go through fromUtf8 below. The pairs therefore share one type although their texts differ in
    // length.
    for (const auto& [name, text] :
         {std::pair{"Label4",
                    "Antes de criar as permissões por Módulo verifique se a tabela de "
                    "funções esta atualizada. "},
          std::pair{"Label3",
                    "A manutenção de funções automática é efetuada por módulo na opção "
                    "?/Sobre - Incluir/Atualizar Funções"}}) {
        auto* l = new QLabel(QString::fromUtf8(text), notes);
        l->setObjectName(QString::fromUtf8(name));
        l->setWordWrap(true);
        lines->addWidget(l);
    }
    f.place(notes);
    declareDialogButtons(
        QStringLiteral("Criar permissões de acesso a funções do sistema por módulo."));
    // Returning false ends the action before write(), which has no branch of its own for the case
    // that no module is chosen.
    finalCheck([this] {
        if (OptCopia1->isChecked() || OptCopia2->isChecked() || OptCopia3->isChecked()) return true;
        platform::showMessage(QStringLiteral("Pelo menos uma opção deverá ser selecionada."),
                              platform::MsgButtons::Ok, platform::MsgIcon::Warning);
        return false;
    });
}

void frmTabQVPerMod::write() {
    // The digit is the leading number shown in the option's caption: OptCopia2, "Movimento (2.)",
    // gives "2". The last branch takes whatever is neither of the first two, so it relies on the
    // final check above.
    const QString digit = OptCopia1->isChecked()   ? QStringLiteral("1")
                          : OptCopia2->isChecked() ? QStringLiteral("2")
                                                   : QStringLiteral("3");
    const ModulePlan plan = store_->planModule(txtCodigo->text(), digit);
    // Declining ends here with nothing passed to the store for writing.
    if (!Confirmed(ModuleQuestion(plan))) return;
    writeAndTell([&](const QStringList& consent) { return store_->grantModule(plan, consent); });
}

}  // namespace access_control
