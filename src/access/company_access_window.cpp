/*
 * Runs the window that grants and withdraws a user's entry to companies, one company per record.
 * The constructor declares the user key, the company key, the buttons and the grid, and last of
 * all creates the store the other methods read and write through. Once a company code is typed,
 * checkCompany brings it to its stored form, looks it up and tells the base window whether the
 * pair of user and company is already on record. The write overrides then take the key straight
 * from the two fields, so they rely on that check having gone before.
 */
#include "access/company_access_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/form_builder.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_parts.h"
#include "common/services/session.h"
#include "platform/grid.h"

namespace access_control {

namespace {

const QString CompanyAccessTitle = QStringLiteral("Permissão de Acesso a Empresas");

}  // namespace

frmTabQVPerEmp::frmTabQVPerEmp(QWidget* parent)
    : AccessWindow(QStringLiteral("frmTabQVPerEmp"), CompanyAccessFunction, CompanyAccessTitle,
                   parent) {
    common::FormBuilder form(this);
    declareUserKey(
        form, QStringLiteral("Sigla do Usuário (até 15 caracteres). F2 - Consulta Usuários"), [] {
            // The join with PERMISSAOQV limits the list to users who already hold a permission for
            // the current company. The company code is read when the list is opened, not when the
            // window is built.
            return std::optional<common::LookupRequest>(
                {QStringLiteral("Selecione uma Matrícula com permissão para a Empresa atual"),
                 QStringLiteral("SELECT AMATR_MATRICULA AS CODIGO, GRLAMATR.AMATR_NOME AS NOME "
                                "FROM GRLAMATR, PERMISSAOQV WHERE PERMISSAOQV.CODIGOEMP = ? "
                                "  AND GRLAMATR.AMATR_MATRICULA = PERMISSAOQV.MATRICULA "
                                "ORDER BY 1"),
                 {common::ctx().companyCode}});
        });
    form.row();
    txtCodigoEmpresa = form.text(QStringLiteral("txtCódigoEmpresa"), QStringLiteral("Empresa"), 3);
    lblDescricao = form.label(QStringLiteral("lblDescrição"), {}, true);
    lblCodigoEmpresa = keyCaption(txtCodigoEmpresa, QStringLiteral("lblCódigoEmpresa"));
    // Wide enough for its caption and the grantor's column.
    setMinimumWidth(fontMetrics().horizontalAdvance(u'W') * 36);
    txtCodigoEmpresa->setMaximumWidth(txtCodigoEmpresa->fontMetrics().horizontalAdvance(u'W') * 5);

    // The middle text stays empty because no alter button is asked for: alterRecord has nothing to
    // write.
    declareRecordButtons(
        form, IncludeButton | DeleteButton,
        {QStringLiteral("Incluir um novo registro na tabela Permissões"), QString(),
         QStringLiteral("Excluir um registro da tabela de Permissões")});
    using common::ResultColumn;
    using platform::align::CenterCenter;
    using platform::align::LeftCenter;
    // The columns follow the order of the cells built in fillBrowse. The hidden fifth one exists
    // for sorting: as shown, 01/02/2024 would come before 15/01/2024, while its key 20240201
    // rightly follows 20240115.
    declareBrowse(
        form,
        {ResultColumn{QStringLiteral("Empresa"), LeftCenter},
         ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
         // "Ult. Atual." over the last update's date and grantor.
         common::LastUpdateColumn(QStringLiteral("Ult. Atual."), CenterCenter, common::DateRoom),
         ResultColumn{QString(), CenterCenter},
         ResultColumn{QString(), LeftCenter, common::HiddenWidth}},
        {common::SortColumn::text(0), common::SortColumn::text(1), common::SortColumn::byKey(2, 4),
         common::SortColumn::text(3)});
    form.hint();

    keyField(field(txtCodigoEmpresa)
                 .hint(QStringLiteral("Informe o código da Empresa. F2 - Consulta Empresas"))
                 .width(3)
                 .pickList([] {
                     return std::optional<common::LookupRequest>(
                         {QStringLiteral("Selecione uma Empresa "),
                          QStringLiteral("SELECT EMPRESA AS CODIGO, NOMEABREV AS Nome FROM "
                                         "VIEWEMPUNIDS ORDER BY EMPRESA ")});
                 })
                 .pickList(
                     [] {
                         // The subquery asks for a permission of any user, not of the one typed
                         // above, so a company listed here may still be ungranted to him.
                         return std::optional<common::LookupRequest>(
                             {QStringLiteral("Selecione uma Empresa com permissão previamente "
                                             "cadastrada"),
                              QStringLiteral("SELECT EMPRESA AS Codigo, NOMEABREV AS Nome FROM "
                                             "VIEWEMPUNIDS WHERE EXISTS (SELECT "
                                             "PERMISSAOQV.CODIGOEMP FROM PERMISSAOQV WHERE "
                                             "PERMISSAOQV.CODIGOEMP = VIEWEMPUNIDS.EMPRESA) "
                                             "ORDER BY 1")});
                     },
                     Qt::Key_F3)
                 .check(&frmTabQVPerEmp::checkCompany),
             txtCodigoEmpresa, lblCodigoEmpresa);
    common::DescriptionsOf(txtCodigoEmpresa, {lblDescricao});

    // store_ stays null until this step has run, which is the case fillBrowse tests for.
    runAction([this] {
        store_ = std::make_unique<CompanyAccessStore>(
            common::session().db(), common::ctx().companyCode, common::ctx().userMatricula);
    });
}

frmTabQVPerEmp::~frmTabQVPerEmp() = default;

// Clears only the two names looked up from the keys; the key fields themselves are not touched
// here.
void frmTabQVPerEmp::resetControls() {
    lblNomeUsuario->clear();
    lblDescricao->clear();
}

// A refusal or a failed read returns before setRecordFound and markKey, so the base window is told
// of a record only for a company that exists.
bool frmTabQVPerEmp::checkCompany() {
    // Cleared before any test, so that a refused code does not stand beside the name of the
    // company before it.
    lblDescricao->clear();
    if (txtCodigoEmpresa->text().trimmed().isEmpty())
        return refuse(txtCodigoEmpresa,
                      QStringLiteral("Código de Empresa inválido. Corrija e tente novamente."));
    // The stored form goes back into the field because include, remove and image read the field
    // again later and must use the same code that was checked here.
    txtCodigoEmpresa->setText(Stored(txtCodigoEmpresa->text(), CompanyWidth));
    std::optional<QString> shortName;
    bool exists = false;
    QString image;
    // When guarded reports failure the check ends here, so a read that failed is not mistaken for
    // a company that is not registered. The access is looked up only once the company is known.
    if (!guarded([&] {
            shortName = store_->companyShortName(txtCodigoEmpresa->text());
            if (shortName)
                exists = store_->accessExists(txtCodigoEmpresa->text(), typedUser(), &image);
            return true;
        }))
        return false;
    if (!shortName)
        return refuse(txtCodigoEmpresa,
                      QStringLiteral("Empresa não cadastrada, verifique e corrija"));
    lblDescricao->setText(*shortName);
    setRecordFound(exists, image);
    markKey(txtCodigoEmpresa);
    advance({cmdIncluir, cmdExcluir, cmdFim});
    return true;
}

// Lists the grants of the user now typed; a false from append ends the filling and keeps the rows
// already taken.
void frmTabQVPerEmp::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    for (const CompanyAccessRow& a : store_->rowsOf(typedUser())) {
        common::ResultRow row{{a.company, a.shortName,
                               a.date.toString(QStringLiteral("dd/MM/yyyy")), a.grantor,
                               a.date.toString(QStringLiteral("yyyyMMdd"))}};
        if (!table.append(std::move(row))) return;
    }
}

// Puts the row's company into the key field and passes it on through enter, as if it had been
// typed. The name copied from the grid is provisional, since checkCompany clears it and reads it
// again.
void frmTabQVPerEmp::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtCodigoEmpresa->setText(grid->textMatrix(r, 0));
    lblDescricao->setText(grid->textMatrix(r, 1));
    txtCodigoEmpresa->setFocus();
    enter(txtCodigoEmpresa);
}

// The store takes the company first and the user second. Both are plain strings, so a swap would
// compile unnoticed; the same order holds in deleteRecord and storedRecord.
std::optional<WriteRefusal> frmTabQVPerEmp::includeRecord() {
    return WriteRefusalOf(store_->include(txtCodigoEmpresa->text(), txtMatricula->text()));
}

std::optional<WriteRefusal> frmTabQVPerEmp::deleteRecord() {
    return WriteRefusalOf(store_->remove(txtCodigoEmpresa->text(), txtMatricula->text()));
}

QString frmTabQVPerEmp::storedRecord() {
    return store_->image(txtCodigoEmpresa->text(), txtMatricula->text());
}

}  // namespace access_control
