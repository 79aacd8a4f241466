/*
 * Edits the function catalogue one code at a time through a CatalogueStore. The constructor lays
 * out four text boxes, declares the record buttons, the browse grid and the field rules, and
 * creates the store last. checkCode looks up the typed code, fills the boxes and tells the base
 * window whether a record exists; the include, alter and delete overrides then send the boxes'
 * contents to the store. The browse grid and the neighbour steps write into the same boxes, so
 * these hold the entry being worked on whichever way it was reached.
 */
#include "access/function_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/kit/focus.h"
#include "common/kit/form_builder.h"
#include "common/services/session.h"
#include "common/services/text.h"
#include "platform/grid.h"

namespace access_control {

namespace {

const QString FunctionTitle = QStringLiteral("Códigos de Funções do Sistema");

}  // namespace

frmTabQVFun::frmTabQVFun(QWidget* parent)
    : AccessWindow(QStringLiteral("frmTabQVFun"), CatalogueFunction, FunctionTitle, parent) {
    common::FormBuilder form(this);
    QLabel* Label15 = form.note(
        QStringLiteral("Label15"),
        QStringLiteral("As informações desta tabela podem ser incluídas automaticamente pela "
                       "opção \"Incluir/Atualizar Funções\" na opção do menu \"? - Sobre\". "
                       "Deverá ser executado módulo a módulo."));
    Label15->setWordWrap(true);
    Label15->setAlignment(Qt::AlignCenter);
    common::ColourLabel(Label15, Qt::red, true);
    txtCodigo =
        form.text(QStringLiteral("txtCódigo"), QStringLiteral("Código da Função"), FunctionWidth);
    form.row();
    txtDescricao =
        form.text(QStringLiteral("txtDescrição"), QStringLiteral("Descrição"), CatalogueTextWidth);
    form.row();
    txtNome = form.text(QStringLiteral("txtNome"), QStringLiteral("Nome interno da Função"),
                        CatalogueTextWidth);
    form.row();
    txtModulo =
        form.text(QStringLiteral("txtModulo"), QStringLiteral("Módulo"), CatalogueTextWidth);
    // Twelve "W" of the box's own font limit its size on screen; this does not limit the length of
    // the text.
    txtCodigo->setMaximumWidth(txtCodigo->fontMetrics().horizontalAdvance(u'W') * 12);
    lblCodigo = keyCaption(txtCodigo, QStringLiteral("lblCódigo"));
    keyCaption(txtNome, QStringLiteral("lblDescAbrev"));

    // The texts go in the order include, alter, delete, which is not the order of the button
    // flags.
    declareRecordButtons(form,
                         PreviousButton | NextButton | IncludeButton | DeleteButton | AlterButton,
                         {QStringLiteral("Incluir um Código de Função do Sistema"),
                          QStringLiteral("Alterar os dados da Função do Sistema"),
                          QStringLiteral("Excluir um Código de Função do Sistema")});
    using common::ResultColumn;
    using platform::align::LeftCenter;
    // fillBrowse and keysFromBrowseRow rely on this column order (0 code, 1 description, 2 name, 3
    // module), so a column moved here must be moved in both.
    declareBrowse(form,
                  {ResultColumn{QStringLiteral("Função"), LeftCenter},
                   ResultColumn{QStringLiteral("Descrição"), LeftCenter, common::FitWidth, true},
                   ResultColumn{QStringLiteral("Nome"), LeftCenter},
                   ResultColumn{QStringLiteral("Módulo"), LeftCenter}},
                  {common::SortColumn::text(0), common::SortColumn::text(1),
                   common::SortColumn::text(2), common::SortColumn::text(3)});
    form.hint();

    keyField(field(txtCodigo)
                 .hint(QStringLiteral("Código de Função do Sistema. F2 - Consulta Funções"))
                 .width(FunctionWidth)
                 .pickList([] {
                     return std::optional<common::LookupRequest>(
                         {QStringLiteral("Selecione um Código"),
                          QStringLiteral("SELECT FUNCAO as Codigo, DESCRICAO as Nome FROM "
                                         "ERPQVMENUSEL ORDER BY FUNCAO "),
                          {},
                          true});
                 })
                 .check(&frmTabQVFun::checkCode),
             txtCodigo, lblCodigo, [this] { LoadGrid(); });
    navigationKeys({txtCodigo}, Recheck::None);
    // The returned handler holds its own copy of the box pointer, because it runs long after the
    // constructor's locals are gone; a capture by reference would dangle.
    const auto clean = [](QLineEdit* box) {
        return [box] {
            QString text = box->text();
            box->setText(common::QuoteToSpace(text));
        };
    };
    field(txtDescricao)
        .hint(QStringLiteral("Descrição do menu"))
        .width(CatalogueTextWidth)
        .onFocusOut(clean(txtDescricao))
        .next(txtNome);
    field(txtNome)
        .hint(QStringLiteral("Nome interno da função"))
        .width(CatalogueTextWidth)
        .onFocusOut(clean(txtNome))
        .next(txtModulo);
    field(txtModulo)
        .hint(QStringLiteral("Módulo da função"))
        .width(CatalogueTextWidth)
        .onFocusOut(clean(txtModulo))
        .next({cmdIncluir, cmdAlterar, cmdFim});
    // The description is the one field tested here: three blanks trim to nothing and are refused,
    // while an empty name or module passes.
    finalCheck([this] {
        if (!txtDescricao->text().trimmed().isEmpty()) return true;
        return refuse(txtCodigo, QStringLiteral("Descrição inválida, não pode estar em branco"));
    });

    // store_ is null until this has run, which is why fillBrowse tests it first.
    runAction([this] {
        store_ = std::make_unique<CatalogueStore>(common::session().db(), common::ctx().companyCode,
                                                  common::ctx().userMatricula);
    });
}

frmTabQVFun::~frmTabQVFun() = default;

// Refuses a blank code, brings any other to its stored form and looks that up. A code that is not
// found is no error: the check still succeeds and moves on to the description, so that a new
// function can be typed in.
bool frmTabQVFun::checkCode() {
    if (txtCodigo->text().trimmed().isEmpty())
        return refuse(txtCodigo,
                      QStringLiteral("Código de Função do Sistema inválido, verifique e corrija "));
    txtCodigo->setText(Stored(txtCodigo->text(), FunctionWidth));
    std::optional<FunctionEntry> found;
    QString image;
    // When the read fails, the check ends here, before the found state, the key mark or the focus
    // is touched.
    if (!guarded([&] {
            found = store_->find(txtCodigo->text(), &image);
            return true;
        }))
        return false;
    // During a replay the boxes keep what they hold, even for a code that exists; loading the
    // stored entry would overwrite it.
    if (found && !replaying()) showEntry(*found);
    setRecordFound(found.has_value(), image);
    markKey(txtCodigo);
    advance({txtDescricao});
    return true;
}

void frmTabQVFun::showEntry(const FunctionEntry& e) {
    txtCodigo->setText(e.code);
    txtDescricao->setText(e.description);
    txtNome->setText(e.name);
    txtModulo->setText(e.module);
}

// The values go in by position, so their order must stay code, description, name, module. The text
// is passed as it stands in the boxes, without trimming.
FunctionEntry frmTabQVFun::entry() const {
    return {txtCodigo->text(), txtDescricao->text(), txtNome->text(), txtModulo->text()};
}

// Fills one row per catalogue entry and stops at the first row the table does not accept.
void frmTabQVFun::fillBrowse(common::ResultTable& table) {
    if (!store_) return;
    for (const FunctionEntry& e : store_->browse()) {
        // The ampersands are removed from a copy, because the heading test below needs the
        // original: "&Tabelas" is shown as "Tabelas" and still underlined.
        QString shown = e.description;
        common::ResultRow row{{e.code, common::RemoveAmpersands(shown), e.name, e.module}};
        // A heading (a caption with its accelerator mark) stands out among the items.
        if (e.description.contains(u'&')) row.style(1).underline = true;
        if (!table.append(std::move(row))) return;
    }
}

// The description cell has lost any "&" the stored text holds. checkCode puts the stored
// description back when it finds the code outside a replay.
void frmTabQVFun::keysFromBrowseRow(int r) {
    const platform::Grid* grid = grdconsulta;
    txtCodigo->setText(grid->textMatrix(r, 0));
    txtDescricao->setText(grid->textMatrix(r, 1));
    txtNome->setText(grid->textMatrix(r, 2));
    txtModulo->setText(grid->textMatrix(r, 3));
    enter(txtCodigo);
}

// With no neighbour in that direction the boxes and the image stay as they are, and false is
// returned. Otherwise both are replaced together, so they describe the same row.
bool frmTabQVFun::showNeighbour(bool forward) {
    QString image;
    const std::optional<FunctionEntry> found =
        store_->neighbour(txtCodigo->text(), forward, &image);
    if (found) {
        showEntry(*found);
        showImage(image);
    }
    return found.has_value();
}

// Going forward, the result is an optional that holds an empty string, which is not the same as
// nullopt; going backward, the base window decides.
std::optional<QString> frmTabQVFun::keyEnd(QWidget* key, bool forward) const {
    // Past the last function the code is left empty.
    return forward ? QString() : RecordWindow::keyEnd(key, forward);
}

// Including and altering send all four boxes, while deleting needs only the code.
std::optional<WriteRefusal> frmTabQVFun::includeRecord() {
    return WriteRefusalOf(store_->include(entry()));
}

std::optional<WriteRefusal> frmTabQVFun::alterRecord() {
    return WriteRefusalOf(store_->alter(entry()));
}

std::optional<WriteRefusal> frmTabQVFun::deleteRecord() {
    return WriteRefusalOf(store_->remove(txtCodigo->text()));
}

// Reads the image again from the store, by the code now in the box, instead of returning the one
// checkCode obtained.
QString frmTabQVFun::storedRecord() { return store_->image(txtCodigo->text()); }

}  // namespace access_control
