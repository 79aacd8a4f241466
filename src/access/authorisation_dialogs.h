#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "access/access_store.h"
#include "common/kit/child_window.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace common {
class FormBuilder;
}

namespace access_control {

// The dialogs of the authorisations window on the user it shows: the source user in two
// read-only boxes, "&Incluir", "&Limpar" and "&Fim". The window stays disabled while
// one is open.
class AuthorisationDialog : public common::ChildWindow {
    Q_OBJECT
  public:
    QLineEdit* txtCodigo;  // txtCódigo
    QLineEdit* txtNome;

  protected:
    AuthorisationDialog(const QString& formName, const QString& caption,
                        const QString& sourceCaption, const QString& user, const QString& name,
                        QWidget* parent);
    ~AuthorisationDialog() override;
    // The builder of the dialog's controls, below the source boxes.
    common::FormBuilder& form() { return *form_; }
    void declareDialogButtons(const QString& includeHint);
    // "&Incluir" after the fields' checks.
    virtual void write() = 0;
    // Runs the write with the user's consent to leave users without any row
    // (WithLastRowConsent): a refusal is told; a write done is announced to the windows
    // showing the authorisations and closes with how many users were changed.
    void writeAndTell(const std::function<AccessWriteResult(const QStringList& consent)>& write);

    std::unique_ptr<AuthorisationStore> store_;

  private:
    void Incluir();
    std::unique_ptr<common::FormBuilder> form_;
};

// "Copiar Autorizações": the source user's authorisations copied to every active user
// of a registration range.
class frmTabQVPerCop : public AuthorisationDialog {
    Q_OBJECT
  public:
    frmTabQVPerCop(const QString& user, const QString& name, QWidget* parent = nullptr);

    QLineEdit* txtMatriculaInicial;
    QLineEdit* txtMatriculaFinal;
    QCheckBox* chkSubstituir;

  protected:
    void write() override;
};

// "Autorizações por Módulo": every catalogued function of one top menu granted to the
// source user, in place of what he held in that menu.
class frmTabQVPerMod : public AuthorisationDialog {
    Q_OBJECT
  public:
    frmTabQVPerMod(const QString& user, const QString& name, QWidget* parent = nullptr);

    QRadioButton* OptCopia1;  // OptCopia(1) "Tabelas (1.)"
    QRadioButton* OptCopia2;
    QRadioButton* OptCopia3;

  protected:
    void write() override;
};

// The question before a module grant: what it replaces, the user, and the codes it
// grants with those of access administration (1.1.x) marked.
QString ModuleQuestion(const ModulePlan& plan);
// The question before a copy: how many users it changes.
QString CopyQuestion(const CopyPlan& plan);

}  // namespace access_control
