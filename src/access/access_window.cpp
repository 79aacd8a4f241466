/*
 * Gives the windows that edit one user's rights their common behaviour: the caption, the
 * registration key and the loop that asks for consent before a write. Typing in the key lists the
 * rows of the unfinished text at once, while the check run by checkUser decides whether the window
 * may go on. That check reads the user through a temporary AuthorisationStore on the session's
 * database, then ends in userRefused or in userPassed, the two hooks a window overrides.
 */
#include "access/access_window.h"

#include <QLabel>
#include <QLineEdit>

#include "common/kit/form_builder.h"
#include "common/kit/window_parts.h"
#include "common/services/session.h"
#include "common/services/sqldialect.h"
#include "platform/dialogs.h"

namespace access_control {

// The time is read once, when the caption is built, so it shows when the window opened and does
// not run on.
QString AccessCaption(const QString& title) {
    const common::UserContext& c = common::ctx();
    return title + QStringLiteral(" - ") + c.userMatricula.trimmed() + QStringLiteral(" (") +
           c.companyName.trimmed().left(15) + QStringLiteral(") - ") +
           common::ServerNow().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

std::optional<common::LookupRequest> ActiveUsersLookup() {
    return common::LookupRequest{
        QStringLiteral("Selecione uma Matrícula"),
        QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                       "FROM GRLAMATR WHERE AMATR_STS_ATIVA = 'S' ORDER BY 1 ")};
}

bool Confirmed(const QString& question) {
    return platform::showMessage(question, platform::MsgButtons::YesNo, platform::MsgIcon::Warning,
                                 AttentionTitle,
                                 platform::MsgAnswer::No) == platform::MsgAnswer::Yes;
}

std::optional<AccessWriteResult> WithLastRowConsent(
    const std::function<AccessWriteResult(const QStringList& consent)>& write,
    QStringList consent) {
    // Each round adds the users just named to the consent, so the next write is not stopped by
    // them again. It still loops, because the rows may change while the question is open: the
    // second run may name someone new, who is then asked about alone.
    for (;;) {
        AccessWriteResult result = write(consent);
        if (!result.asksConsent()) return result;
        QStringList named;
        for (const NamedUser& user : result.leftEmpty) {
            named << user.shown();
            consent << user.registration;
        }
        if (!Confirmed(LastRowQuestion(named))) return std::nullopt;
    }
}

AccessWindow::AccessWindow(const QString& formName, int functionCode, const QString& title,
                           QWidget* parent)
    : RecordWindow(formName, functionCode, parent) {
    setCaption(title);
    // The plain title is set first, so that the window has a caption even when the full one cannot
    // be built.
    runAction([this, title] { setCaption(AccessCaption(title)); });
}

void AccessWindow::declareUserKey(common::FormBuilder& form, const QString& hint,
                                  std::function<std::optional<common::LookupRequest>()> f3) {
    txtMatricula =
        form.text(QStringLiteral("txtMatricula"), QStringLiteral("Matrícula"), UserWidth);
    lblNomeUsuario = form.label(QStringLiteral("lblNomeUsuario"), {}, true);
    lblMatricula = keyCaption(txtMatricula, QStringLiteral("lblMatricula"));
    Field& f = field(txtMatricula)
                   .hint(hint)
                   .width(UserWidth)
                   .pickList(&ActiveUsersLookup)
                   .check(&AccessWindow::checkUser);
    if (f3) f.pickList(std::move(f3), Qt::Key_F3);
    keyField(f, txtMatricula, lblMatricula, [this] { LoadGrid(); });
    common::DescriptionsOf(txtMatricula, {lblNomeUsuario});
    // What is typed lists its rows at once; a pick writes the field and confirms it.
    connect(txtMatricula, &QLineEdit::textEdited, this, [this] {
        // The typing goes on where it was: the grid shown gives the focus back to the
        // field, which would otherwise select its whole text.
        const int cursor = txtMatricula->cursorPosition();
        LoadGrid();
        txtMatricula->deselect();
        txtMatricula->setCursorPosition(cursor);
    });
}

QString AccessWindow::typedUser() const { return StoredUser(txtMatricula->text()); }

bool AccessWindow::checkUser() {
    lblNomeUsuario->clear();
    if (txtMatricula->text().trimmed().isEmpty()) {
        userRefused();
        return refuse(txtMatricula, QStringLiteral("Matrícula inválida, não pode estar em branco"));
    }
    // The field takes the stored form, 15 characters in capitals, before the reads below, so that
    // what they compare and what the window later uses is the same key.
    txtMatricula->setText(StoredUser(txtMatricula->text()));
    bool active = false;
    bool self = false;
    if (!guarded([&] {
            const AuthorisationStore users(common::session().db(), common::ctx().companyCode,
                                           common::ctx().userMatricula);
            lblNomeUsuario->setText(users.userName(txtMatricula->text()));
            active = users.activeUser(txtMatricula->text());
            self = users.isWorkingUser(txtMatricula->text());
            return true;
        }))
        return false;
    // The hook runs before the message opens, so the window has already dropped the former user's
    // state while the refusal is on screen. Being oneself is reported ahead of being inactive.
    if (self || !active) userRefused();
    if (self) return refuse(txtMatricula, SelfEditMessage);
    if (!active)
        return refuse(txtMatricula,
                      QStringLiteral("Usuário não possui permissão para acessar o sistema, "
                                     "verifique e corrija"),
                      platform::MsgIcon::None);
    // The key is marked before userPassed, so the hook runs with the user already accepted, and
    // the focus moves last.
    markKey(txtMatricula);
    userPassed();
    advance({afterUser()});
    return true;
}

}  // namespace access_control
