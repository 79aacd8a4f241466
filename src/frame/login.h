#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "frame/startup.h"

// What the login window checks and the statements it runs, apart from its widgets.
namespace frame {

// The connect string that puts the login window into configuration mode instead
// of connecting: the setting "config_mode_connect_string", "TULMA" by default.
QString ConfigModeConnectString();
// Compared without leading and trailing blanks.
bool IsConfigModeConnectString(const QString& connectString);

// The name and password boxes as the checks read them: apostrophes become blanks,
// padded with blanks (or cut) to 15 and to 8; the password in capitals.
QString NormaliseUserName(const QString& text);
QString NormalisePassword(const QString& text);

// The numeric value of the leading digits of a text (blanks and a sign before them
// allowed), 0 when there are none.
int LeadingNumber(const QString& text);

// A password expires three calendar months after its renewal date (YYYYMMDD; a day
// the target month lacks becomes its last day). "00000000", or a text that is no
// date, means it must be changed now.
bool PasswordExpired(const QString& renewal, const QDate& today);

// Why the setting "direct_start" refuses the start from the suite's menu, which asks
// no password; nothing where it lets it in (on unless set off). It is read as every
// on/off setting is (platform::readSwitch); the workstation's settings file wins over
// the environment and the user's file, and a value that is no switch, or a
// workstation's file that cannot be used, refuses the start and says why. An "off"
// names the value as written and its source. A workstation whose password cipher
// key cannot be used refuses it too. Where the workstation's file or key refuses
// every login as well, the message says so and sends the user to the administrator,
// naming the file; a value that is no switch still leaves the login window.
std::optional<QString> DirectStartRefusal();

// The companies (CODIGOEMP) the user may enter, in order. Throws on a failure.
QStringList CompaniesOfUser(const QString& userName15);

// Failed validations the login window allows: the third one ends the program.
constexpr int MaxLoginAttempts = 3;

// Why a login was refused, in the order of the checks.
enum class LoginRefusal {
    None,
    NameBlank,          // "Nome não pode estar em branco"
    CompanyInvalid,     // "Código da empresa inválido, deve ser > 0 e < 100"
    UserUnknown,        // "Usuário não cadastrado"
    PasswordChars,      // "Verifique a senha digitada." (a character outside the alphabet)
    PasswordInvalid,    // "Senha inválida do usuário "
    UserInactive,       // the user is not active in the suite
    PasswordExpired,    // "Senha expirou e deverá ser alterada "
    CompanyNoAccess,    // "Empresa não cadastrada"
    CipherKeyUnusable,  // the workstation's password cipher key cannot be used (detail)
};
QString RefusalMessage(LoginRefusal refusal);

// Whether the user the suite's table describes may enter at all, his password apart:
// only an active one ("S"), and only while his password need not be changed. Asked
// by the login and by the start from the suite's menu. `today` is called only when
// the user is active.
LoginRefusal StandingOf(const QString& activeFlag, const QString& renewal,
                        const std::function<QDate()>& today);
// The standing of the user a start from the suite's menu names; None for a user the
// table does not hold (the company access refuses him). Throws on a failure.
LoginRefusal DirectStartStanding(const QString& userMatricula, const std::function<QDate()>& today);
// The same refusal for a start from the suite's menu, which has no password box: the
// message also says where the password is changed.
QString DirectStartRefusalMessage(LoginRefusal refusal);
// A start from the suite's menu where the setting turns it off (the refusal adds the
// value as written and where it came from).
QString DirectStartOffMessage();

// The outcome of the checks of a login and the texts the boxes hold afterwards.
struct LoginCheck {
    LoginRefusal refusal = LoginRefusal::None;
    QString name;      // name box, normalised once the checks got that far
    QString password;  // password box, likewise
    QString company;   // company box, zero-filled to 2 once checked
    QString userMatricula;
    CompanyAccess access;
    QString detail;  // what the user reads where the refusal's own text says too little

    bool ok() const { return refusal == LoginRefusal::None; }
    QString message() const { return detail.isEmpty() ? RefusalMessage(refusal) : detail; }
    // Which boxes a refusal empties (the company box is always emptied).
    bool clearsName() const {
        return refusal != LoginRefusal::NameBlank && refusal != LoginRefusal::PasswordExpired;
    }
};

// The workstation's cipher key, then name, company, user, password, renewal date and
// company access, in this order.
// Reads the database; shows nothing. Throws on a database failure. `today` is
// called only when the checks reach the renewal date.
LoginCheck CheckLogin(const QString& name, const QString& password, const QString& company,
                      const std::function<QDate()>& today);
LoginCheck CheckLogin(const QString& name, const QString& password, const QString& company,
                      const QDate& today);

// The context of an accepted login: company, user and their parameters; then the
// version row and the user's stale locks (ClearStaleLocks, whose answer it gives).
// Throws on a database failure.
bool ApplyLogin(const LoginCheck& check);

// The user's locks left by an earlier run cleared as a start or login ends
// (ClearUserLocks). False when that met a failure that ends the session, whose box
// was shown: the start goes no further, rather than open a main window whose first
// write would fail for the same cause and tell it again.
bool ClearStaleLocks();

}  // namespace frame
