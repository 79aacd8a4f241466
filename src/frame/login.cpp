/*
 * Decides whether a user may enter and sets up the session for him. CheckLogin tests the
 * workstation's key, the input, the user, the password, his standing and his company access, in
 * that order, and returns a LoginCheck with the first refusal met; it leaves the shared user
 * context alone. ApplyLogin takes an accepted LoginCheck and fills that context.
 * DirectStartRefusal and DirectStartStanding serve the start without a password, and StandingOf
 * gives both roads the same rule on inactive users and expired passwords.
 */
#include "frame/login.h"

#include "common/services/errors.h"
#include "common/services/locks.h"
#include "common/services/password.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/error_numbers.h"
#include "platform/settings.h"

namespace frame {

QString ConfigModeConnectString() {
    return platform::settingValue(QStringLiteral("config_mode_connect_string"),
                                  QStringLiteral("TULMA"));
}

// An empty setting matches nothing; without that test a blank connect string would equal a blank
// setting and switch the mode on. Surrounding blanks are ignored, letter case is not.
bool IsConfigModeConnectString(const QString& connectString) {
    const QString mode = ConfigModeConnectString().trimmed();
    return !mode.isEmpty() && connectString.trimmed() == mode;
}

// CheckLogin looks the user up by this form and demands that the stored AMATR_MATRICULA equal it,
// so the padding to 15 is part of the key.
QString NormaliseUserName(const QString& text) {
    QString name = text;
    return common::padTo(common::QuoteToSpace(name), 15);
}

// Upper case throughout, so the user may type his password in either case.
QString NormalisePassword(const QString& text) {
    QString password = text;
    return common::padTo(common::QuoteToSpace(password), 8).toUpper();
}

// Reads blanks, one optional sign and then digits up to the first other character: " 12a" gives
// 12, "-5" gives -5, and "abc" or an empty text gives 0.
int LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    int sign = 1;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        if (text[i] == u'-') sign = -1;
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // At most 1000000 is carried into the next step, so the value cannot pass 10000009 and
        // fits the int returned.
        if (value > 1000000) break;  // large enough to be no company code
    }
    return static_cast<int>(sign * value);
}

// The password still holds on the day three months after its renewal: "20240115" is good on 15
// April 2024 and expired on the 16th. Where the target month is shorter, its last day counts, so
// "20231130" lasts until 29 February 2024. A blank or unreadable date counts as expired.
bool PasswordExpired(const QString& renewal, const QDate& today) {
    const QDate renewed = QDate::fromString(renewal, QStringLiteral("yyyyMMdd"));
    if (!renewed.isValid()) return true;
    return today > renewed.addMonths(3);
}

// Expects the name as NormaliseUserName returns it, because it goes into the query as it stands.
QStringList CompaniesOfUser(const QString& userName15) {
    const platform::RowSet rows = common::session().db().read(
        QStringLiteral("SELECT CODIGOEMP FROM PERMISSAOQV WHERE MATRICULA = ? ORDER BY CODIGOEMP"),
        {userName15});
    QStringList codes;
    for (int i = 0; i < rows.rowCount(); ++i) codes << rows.text(i, QStringLiteral("CODIGOEMP"));
    return codes;
}

QString RefusalMessage(LoginRefusal refusal) {
    // There is no default case, so a compiler can warn when a new refusal has no message; the
    // return after the switch covers values outside the enumeration.
    switch (refusal) {
        case LoginRefusal::None:
            return {};
        case LoginRefusal::NameBlank:
            return QStringLiteral("Nome não pode estar em branco");
        case LoginRefusal::CompanyInvalid:
            return QStringLiteral("Código da empresa inválido, deve ser > 0 e < 100");
        case LoginRefusal::UserUnknown:
            return QStringLiteral("Usuário não cadastrado");
        case LoginRefusal::PasswordChars:
            return QStringLiteral("Verifique a senha digitada.");
        case LoginRefusal::PasswordInvalid:
            return QStringLiteral("Senha inválida do usuário ");
        case LoginRefusal::UserInactive:
            return QStringLiteral(
                "Usuário inativo: a entrada no sistema não é permitida. Procure o "
                "administrador do sistema.");
        case LoginRefusal::PasswordExpired:
            return QStringLiteral("Senha expirou e deverá ser alterada ");
        case LoginRefusal::CompanyNoAccess:
            return QStringLiteral("Empresa não cadastrada");
        case LoginRefusal::CipherKeyUnusable:
            return QStringLiteral(
                "A configuração da estação não permite conferir senhas. Procure o "
                "administrador do sistema.");
    }
    return {};
}

QString DirectStartRefusalMessage(LoginRefusal refusal) {
    if (refusal != LoginRefusal::PasswordExpired) return RefusalMessage(refusal);
    // The message for the login window ends in a blank, which has to go before the full stop is
    // added.
    return RefusalMessage(refusal).trimmed() +
           QStringLiteral(
               ". Inicie o programa sem argumentos, entre na janela de identificação "
               "com usuário e senha e altere a senha em \"Alterar Senha\".");
}

QString DirectStartOffMessage() {
    return QStringLiteral(
        "A entrada sem senha pelo menu do sistema está desativada nesta estação. Inicie o "
        "programa sem argumentos e entre na janela de identificação com usuário e senha.");
}

namespace {

// Starts with a blank because it is appended to the text that says why the switch could not be
// read.
QString directStartOffTail() {
    return QStringLiteral(
        " A entrada sem senha pelo menu do sistema fica desativada: inicie o programa sem "
        "argumentos e entre na janela de identificação com usuário e senha.");
}

}  // namespace

std::optional<QString> DirectStartRefusal() {
    // A workstation whose settings file cannot be used or whose password cipher cannot
    // be trusted lets nobody in, this way or through the login window: the message
    // sends the user to the administrator.
    if (const std::optional<QString> problem = common::PasswordCipherKeyProblem()) return *problem;
    // The first source that gives a value decides: the workstation's file cannot be
    // overridden by the user's environment or his own file.
    const platform::SwitchReading reading =
        platform::readSwitch(QStringLiteral("direct_start"), true);
    // A switch that cannot be read counts as off, and the user is told both the reason and the
    // other way in.
    if (!reading.refusal.isEmpty()) return reading.refusal + directStartOffTail();
    if (!reading.on)
        return DirectStartOffMessage() +
               QStringLiteral(" (direct_start = %1 em %2)").arg(reading.value, reading.origin);
    return std::nullopt;
}

// today is a function so that the date is fetched only when it is needed: an inactive user is
// refused before it is called. A flag other than exactly "S", a blank one included, means
// inactive.
LoginRefusal StandingOf(const QString& activeFlag, const QString& renewal,
                        const std::function<QDate()>& today) {
    if (activeFlag != QLatin1String("S")) return LoginRefusal::UserInactive;
    // A password that must be changed lets nobody in until it is: the login window
    // leads to the change, a start without a password box cannot.
    if (PasswordExpired(renewal, today())) return LoginRefusal::PasswordExpired;
    return LoginRefusal::None;
}

LoginRefusal DirectStartStanding(const QString& userMatricula,
                                 const std::function<QDate()>& today) {
    const platform::RowSet user = common::session().db().read(
        QStringLiteral("SELECT AMATR_STS_ATIVA, AMATR_RENOVA FROM GRLAMATR "
                       " WHERE AMATR_MATRICULA = ?"),
        {userMatricula});
    if (user.isEmpty()) return LoginRefusal::None;
    return StandingOf(user.text(0, QStringLiteral("AMATR_STS_ATIVA")),
                      user.text(0, QStringLiteral("AMATR_RENOVA")), today);
}

LoginCheck CheckLogin(const QString& name, const QString& password, const QString& company,
                      const QDate& today) {
    // Capturing the date by reference is enough, since the function is used only while this call
    // lasts.
    return CheckLogin(name, password, company, [&today] { return today; });
}

LoginCheck CheckLogin(const QString& name, const QString& password, const QString& company,
                      const std::function<QDate()>& today) {
    LoginCheck check;
    check.name = name;
    check.password = password;
    check.company = company;
    // Returns the check as filled so far: name and password are as typed in the early refusals and
    // normalised in the later ones.
    auto refuse = [&check](LoginRefusal why) {
        check.refusal = why;
        return check;
    };

    // Without a key it can trust the workstation checks no password at all.
    if (const std::optional<QString> problem = common::PasswordCipherKeyProblem()) {
        check.detail = *problem;
        return refuse(LoginRefusal::CipherKeyUnusable);
    }
    if (name.isEmpty()) return refuse(LoginRefusal::NameBlank);
    // Stops an empty or non-numeric company before the database is read; whether the code exists
    // is settled by ReadCompanyAccess below.
    if (LeadingNumber(company) == 0) return refuse(LoginRefusal::CompanyInvalid);

    check.name = NormaliseUserName(name);
    check.password = NormalisePassword(password);
    platform::Database& db = common::session().db();
    const platform::RowSet user =
        db.read(QStringLiteral("SELECT AMATR_MATRICULA, AMATR_SENHA, AMATR_RENOVA, "
                               "AMATR_STS_ATIVA FROM GRLAMATR WHERE AMATR_MATRICULA = ?"),
                {check.name});
    // Some databases ignore case or trailing blanks when they compare, so the value read must also
    // equal the name exactly.
    if (user.isEmpty() || user.text(0, QStringLiteral("AMATR_MATRICULA")) != check.name)
        return refuse(LoginRefusal::UserUnknown);

    // The cipher passes over characters outside the alphabet: "ADMIN1!!" must not
    // enter as ADMIN1, nor "!!!!" as a blank password.
    if (common::HasCharsOutsidePasswordAlphabet(check.password))
        return refuse(LoginRefusal::PasswordChars);

    // Trimmed like the typed side below, so the padding of the column does not decide the
    // comparison.
    const QString stored = user.text(0, QStringLiteral("AMATR_SENHA")).trimmed();
    const QString typed = common::CipherPassword(check.password, QStringLiteral("1")).left(8);
    // A blank password is refused on its own account; otherwise a user whose stored password is
    // blank could enter with an empty box.
    if (check.password.trimmed().isEmpty() || stored != typed.trimmed())
        return refuse(LoginRefusal::PasswordInvalid);

    // Only once the password is right does the user learn that he may not enter.
    const LoginRefusal standing = StandingOf(user.text(0, QStringLiteral("AMATR_STS_ATIVA")),
                                             user.text(0, QStringLiteral("AMATR_RENOVA")), today);
    if (standing != LoginRefusal::None) return refuse(standing);

    // A single digit gets its leading zero, "7" becoming "07"; longer codes stay as typed, and the
    // access found must carry exactly this code.
    check.company = company.size() < 2 ? company.rightJustified(2, u'0') : company;
    const auto access = ReadCompanyAccess(check.company, check.name);
    if (!access || access->code != check.company) return refuse(LoginRefusal::CompanyNoAccess);

    check.access = *access;
    check.userMatricula = user.text(0, QStringLiteral("AMATR_MATRICULA"));
    return check;
}

// The result tells whether the session may go on. Failures are shown here, so the caller has only
// to act on false.
bool ClearStaleLocks() {
    try {
        common::ClearUserLocks();
    } catch (const std::exception& e) {
        // Rows held by another connection stay until the next start; nothing else here
        // lets the session go on.
        if (common::ErrorInfoOf(e).number == platform::dberr::RecordLocked) {
            common::ShowRecordLocked();
            return true;
        }
        common::ShowError(e);
        return false;
    }
    return true;
}

// Expects a check whose refusal is None, since access and userMatricula are filled in only at the
// end of CheckLogin. The context is set first, because the calls after it are handed nothing about
// the user. On false the context has already been changed.
bool ApplyLogin(const LoginCheck& check) {
    common::UserContext& c = common::ctx();
    c.companyCode = check.access.code;
    c.companyName = check.access.name;
    c.companyShortName = check.access.shortName;
    c.companyCurrency = check.access.currency;
    c.userMatricula = check.userMatricula;
    LoadUserParameters();
    RegisterAppVersion(common::ApplicationCode);
    return ClearStaleLocks();
}

}  // namespace frame
