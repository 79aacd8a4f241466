/*
 * Lays out the dialog that copies the engineering structure of a product into its budget
 * structure, and runs that copy from its button. The constructor builds the fields and reads the
 * unit, setProduct fills the read-only boxes, and Copiar takes product and revision back from
 * those boxes, so what they show is what gets copied. CopyEngineeringStructure does the database
 * work. The window hands over the choices, switches its buttons off and on around the run, and
 * places focus and message by the result.
 */
#include "budget_tables/structure_copy_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "budget_tables/budget_table.h"
#include "budget_tables/structure_copy.h"
#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/services/lookups.h"
#include "common/services/session.h"

namespace budget_tables {

namespace {

// Neither Tab nor a click reaches the box, so its text changes from code alone, through
// setProduct.
QLineEdit* lockedBox(common::FormBuilder& form, const QString& name, const QString& caption,
                     int width) {
    QLineEdit* box = form.text(name, caption, width);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The form given as parent owns the label and deletes it with itself.
QLabel* boxLabel(QWidget* form, const QString& name) {
    auto* label = new QLabel(form);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    return label;
}

}  // namespace

frmMovQvEstCarga::frmMovQvEstCarga(QWidget* parent)
    : ChildWindow(QStringLiteral("frmMovQvEstCarga"), 0, parent) {
    setCaption(QStringLiteral("Copiar da Estrutura de Engenharia"));
    common::FormBuilder form(this);
    txtCodigoItem = lockedBox(form, QStringLiteral("txtCódigoItem"),
                              QStringLiteral("Código do Item"), ItemWidth);
    txtRevisao =
        lockedBox(form, QStringLiteral("txtRevisão"), QStringLiteral("Revisão"), RevisionWidth);
    lblDescricao = boxLabel(this, QStringLiteral("lblDescrição"));
    form.place(lblDescricao);
    form.row();
    lblDescProcedencia = boxLabel(this, QStringLiteral("lblDescProcedencia"));
    form.place(lblDescProcedencia, QStringLiteral("Procedência"));
    lblDescUnidMedida = boxLabel(this, QStringLiteral("lblDescUnidMedida"));
    form.place(lblDescUnidMedida, QStringLiteral("Unid. Medida"));
    form.row();
    optPrimeiroNivel =
        form.option(QStringLiteral("OptVer(0)"), QStringLiteral("Primeiro Nível"), true);
    optIntegral = form.option(QStringLiteral("OptVer(1)"), QStringLiteral("Estrutura Integral"));
    chkAltera = form.check(QStringLiteral("chkAltera"),
                           QStringLiteral("Atualiza informação dos registros existentes"), true);
    form.buttons(IncludeButton | ClearButton | EndButton);
    form.hint();
    setActionButton(cmdIncluir);

    const std::pair<QPushButton*, QString> buttonHints[] = {
        {cmdIncluir, QStringLiteral("Copiar estrutura de engenharia para o produto/revisão.")},
        {cmdLimpar, QStringLiteral("Cancelar a operação em andamento")},
        {cmdFim, QStringLiteral("Terminar a execução do programa")}};
    for (const auto& [button, hint] : buttonHints) controlHint(button, hint);
    connect(cmdIncluir, &QPushButton::clicked, this, &frmMovQvEstCarga::Copiar);
    // Read once per window: Copiar passes this same unit to every run and does not read it again.
    openingRead([this] { unit_ = common::DefaultUnit(); });
    cmdIncluir->setEnabled(true);
    cmdIncluir->setFocus();
}

void frmMovQvEstCarga::setProduct(const QString& product, const QString& revision,
                                  const QString& description, const QString& procedence,
                                  const QString& unitOfMeasure) {
    txtCodigoItem->setText(product);
    txtRevisao->setText(revision);
    lblDescricao->setText(description);
    lblDescProcedencia->setText(procedence);
    lblDescUnidMedida->setText(unitOfMeasure);
}

void frmMovQvEstCarga::ResetForm() {
    // Enabled before it is focused, because Qt does not give the focus to a disabled widget.
    cmdIncluir->setEnabled(true);
    cmdIncluir->setFocus();
}

// runAction gets two steps, the copy and the one that puts the buttons back. Where the focus goes
// and whether a message shows is decided afterwards from `copied`.
void frmMovQvEstCarga::Copiar() {
    // Taken before any button is switched off, since Qt moves the focus away from a widget that
    // gets disabled. The QPointer turns null if the widget is destroyed during the run, which the
    // test on `pressed` below covers.
    const QPointer<QWidget> pressed = QApplication::focusWidget();
    common::DisableNavButtons(windowButtons(), QStringLiteral("N"));
    // Stays empty unless the copy returns, so an exception is told apart from a result. A locked
    // line does return a result: its outcome is not Copied, so the focus goes back to the pressed
    // button and the message still shows. A finished run that skipped lines leaves the focus on
    // cmdFim and shows its message too.
    std::optional<StructureCopyResult> copied;
    // The button is off while the copy runs, and on again before a failure is told,
    // which gives it the focus back.
    runAction(
        [this, &copied] {
            cmdIncluir->setEnabled(false);
            StructureCopyRequest request;
            request.product = txtCodigoItem->text();
            request.revision = txtRevisao->text();
            request.integral = optIntegral->isChecked();
            request.update = chkAltera->isChecked();
            copied = CopyEngineeringStructure(common::session().db(), common::ctx().companyCode,
                                              unit_, request);
        },
        [this] {
            cmdIncluir->setEnabled(true);
            common::EnableNavButtons(windowButtons(), QStringLiteral("N"));
        });
    // Refused or failed, the focus goes back to the button pressed (Enter tries again);
    // a run that ended leaves it on "&Fim".
    if ((!copied || copied->outcome != StructureCopyOutcome::Copied) && pressed &&
        pressed->isEnabled())
        pressed->setFocus();
    else
        cmdFim->setFocus();
    // Only a run with something to tell says so: no source, a locked line, lines
    // skipped. The dialog stays in front of the window that opened it.
    if (copied && !copied->message.isEmpty()) {
        activateForm();
        platform::showMessage(copied->message, platform::MsgButtons::Ok,
                              platform::MsgIcon::Warning);
        activateForm();
    }
}

}  // namespace budget_tables
