#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "access/access_store.h"
#include "common/kit/record_window.h"

namespace common {
class FormBuilder;
}

namespace access_control {

using common::WriteRefusal;
using common::WriteRefusalOf;

// A window's caption with who is at work: "title - user (first 15 characters of the
// company's name) - server date and time".
QString AccessCaption(const QString& title);

// The pick list of the active users (F2 of a registration field).
std::optional<common::LookupRequest> ActiveUsersLookup();

// Yes/No with the warning icon under "ATENÇÃO!!!", No being the default: true on Yes.
bool Confirmed(const QString& question);

// Runs a write of authorisations with the user's consent to leave users without any
// row: the write decides inside its transaction, and when it names users he has not
// agreed to leave so (it wrote nothing), the last-row question names them and, on Yes,
// the write runs again with them agreed. Nothing when he answered No.
std::optional<AccessWriteResult> WithLastRowConsent(
    const std::function<AccessWriteResult(const QStringList& consent)>& write,
    QStringList consent = {});

// The record windows of access control: the kit's record window with the caption and,
// for the windows that edit one user's rights, the registration key: its check (an
// active user of the suite, never the working user himself) and the user's name
// beside it.
class AccessWindow : public common::RecordWindow {
    Q_OBJECT
  public:
    QLineEdit* txtMatricula = nullptr;
    QLabel* lblMatricula = nullptr;
    QLabel* lblNomeUsuario = nullptr;

  protected:
    AccessWindow(const QString& formName, int functionCode, const QString& title,
                 QWidget* parent = nullptr);

    // The registration field, its caption label and the name box beside it, as the
    // window's first key; every keystroke in it lists the rows of what is typed.
    void declareUserKey(common::FormBuilder& form, const QString& hint,
                        std::function<std::optional<common::LookupRequest>()> f3 = {});
    // The user check (Enter in txtMatricula); `passed` runs after a passed check, in
    // verification mode too.
    bool checkUser();
    virtual void userPassed() {}
    // After a refused user check (blank, himself, not an active user).
    virtual void userRefused() {}
    // The next field after a passed user check.
    virtual QWidget* afterUser() const = 0;

    // The registration as the field holds it (padded, as typed).
    QString typedUser() const;
};

}  // namespace access_control
