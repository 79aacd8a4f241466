/*
 * Keeps the main menu as one flat list in which order and depth together stand for the tree: an
 * entry belongs to the nearest earlier submenu one level up. The list is built on first use and
 * then shared read-only by the two lookups and the visibility pass. That pass walks it once from
 * top to bottom, carrying down whether the submenus above an entry are shown, so a submenu has to
 * stand before its children. Names serve as keys of the result, so each must be unique in the
 * list.
 */
#include "frame/menu_table.h"

#include <QSet>

namespace frame {

namespace {

using K = MenuKind;
using C = MenuCommand;

// A code of 0, the default, leaves a submenu outside the authorisations: "mnuEml", "mnuJan" and
// "mnuAjuda" are built that way and stay visible to everybody.
MenuEntry sub(int depth, const char* name, const char* caption, int code = 0) {
    return {depth, QString::fromUtf8(name), QString::fromUtf8(caption), code, K::Submenu, {}};
}
// The code 0 keeps a separator shown in ComputeMenuVisibility, even below a hidden submenu. It
// still needs a name of its own, because visibility is recorded by name.
MenuEntry sep(int depth, const char* name) {
    return {depth, QString::fromUtf8(name), QStringLiteral("-"), 0, K::Separator, {}};
}
// findMenuEntryByForm returns the first match, so two entries with the same form name would leave
// the second unreachable by form. A code of 0 is allowed and exempts the item from authorisation,
// as with "mnuTabAmb".
MenuEntry fun(int depth, const char* name, const char* caption, int code, const char* form) {
    return {depth,       QString::fromUtf8(name), QString::fromUtf8(caption), code,
            K::Function, QString::fromUtf8(form)};
}
// Commands get code 0, so `authorised` is not consulted for them and they stay shown.
MenuEntry cmd(int depth, const char* name, const char* caption, MenuCommand command) {
    return {depth, QString::fromUtf8(name), QString::fromUtf8(caption), 0, K::Command, {}, command};
}

// Each number stands both in the caption and as the code, and nothing derives one from the other:
// "2.1.4" must be given 214 by hand. Moving an entry can change its parent. "MNU11", at depth 1
// after the depth 2 entries, ends the submenu "1.1" and lies beside it in "mnuTabQV".
std::vector<MenuEntry> buildTable() {
    return {
        sub(0, "mnuTabQV", "1-. &Tabelas", 1),
        sub(1, "mnuTabQVUtl", "1.1-. &Utilitários", 11),
        fun(2, "mnuTabQVFun", "1.1.1-. Funções", 111, "frmTabQVFun"),
        fun(2, "mnuTabQVPer", "1.1.2-. Permissões a Funções", 112, "frmTabQVPer"),
        fun(2, "mnuTabQVPerEmp", "1.1.3-. Permissões a Empresas", 113, "frmTabQVPerEmp"),
        fun(2, "mnuTabQVConPer", "1.1.4-. Consulta Permissões a Funções", 114, "frmTabQVConPer"),
        fun(2, "mnuConTabCon", "1.1.5-. Consulta conexões ativas", 115, "frmConTabCon"),
        sep(1, "MNU11"),
        fun(1, "mnuTabQVImp", "1.2-. Parâmetros para Impressão", 12, "frmTabQVImp"),
        fun(1, "mnuTabQVImpEmail", "1.3-. Parâmetros para anexos de Emails", 13,
            "frmTabQVImpEmail"),
        sep(1, "mnutempTabQV"),

        sub(0, "mnuMovQV", "2-. &Movimento", 2),
        sub(1, "mnuMovQvT", "2.1-. &Tabelas", 21),
        fun(2, "mnuMovQvTOrcItem", "2.1.1-. Custos orçados por Item", 211, "frmMovQvTOrcItem"),
        fun(2, "mnuMovQvTOrcApl", "2.1.2-. Orçamento por Aplicação", 212, "frmMovQvTOrcApl"),
        fun(2, "mnuMovQvTOrcTaxa", "2.1.3-. Taxas de Custo Orçado por Subcentro", 213,
            "frmMovQvTOrcTaxa"),
        fun(2, "mnuMovQvTOrcPFam", "2.1.4-. Percentuais para formar preço de venda", 214,
            "frmMovQvTOrcPFam"),
        fun(2, "mnuMovQvTabPreco", "2.1.5-. Tabela de preço", 215, "frmMovQvTabPreco"),
        fun(2, "mnuMovQvTabEst", "2.1.6-. Estrutura para Orçamento", 216, "frmMovQvTabEst"),
        fun(2, "mnuMovQvTabFop", "2.1.7-. Folha de Operação de Orçamento", 217, "frmMovQvTabFop"),
        fun(2, "mnuMovQvTOrcBck", "2.1.8-. BackUp de Orçamento", 218, "frmMovQvTOrcBck"),
        fun(2, "mnuMovQvTOrcItemE", "2.1.9-. Exclusão de registros de Orçamento", 219,
            "frmMovQvTOrcItemE"),
        sep(1, "mnu21"),
        fun(1, "mnuMovQvCor", "2.2-. Calculo de Orçamento por faixa de Itens", 22, "frmMovQvCor"),
        fun(1, "mnuMovQvRItem", "2.3-. Reajuste de Custos Orçados", 23, "frmMovQvRItem"),
        fun(1, "mnuMovQvTabPM", "2.4-. Gera tabela de preços pelos Índices de preço valorizados",
            24, "frmMovQvTabPM"),
        fun(1, "mnuMovQvCoU", "2.5-. Calculo de Orçamento por Item\\Revisão", 25, "frmMovQvCoU"),
        sep(1, "mnutempMovQV"),

        sub(0, "mnuConQV", "3-. &Consultas", 3),
        sub(1, "mnuConOrc", "3.1-. &Informações de Orçamento", 31),
        fun(2, "mnuConQvTOrcItem", "3.1.1-. Custos Orçados por Família/Item", 311,
            "frmConQvTOrcItem"),
        fun(2, "mnuConQvTOrcTaxa", "3.1.2-. Taxas de Custo Orçado por Subcentro", 312,
            "frmConQvTOrcTaxa"),
        fun(2, "mnuConQvTOrcPFam", "3.1.3-. Percentuais para formar preço por Família de Vendas",
            313, "frmConQvTOrcPFam"),
        fun(2, "mnuConQvIteso", "3.1.4-. Itens sem Orçamento", 314, "frmConQvIteso"),
        fun(2, "mnuConQvEst", "3.1.5-. Estrutura do Produto", 315, "frmConQvEst"),
        fun(2, "mnuConQvFop", "3.1.6-. Folha de Operação", 316, "frmConQvFop"),
        sep(1, "mnu31"),
        sub(1, "mnuConApl", "3.2-. &Aplicação", 32),
        fun(2, "mnuConQvOrcAP", "3.2.1-. Orçamento da Aplicação", 321, "frmConQvOrcAP"),
        fun(2, "mnuConQvTOrcApl", "3.2.2-. Orçamento por Aplicação", 322, "frmConQvTOrcApl"),
        sep(1, "mnu32"),
        sub(1, "mnuConQvCom", "3.3-. &Compara Custos Orçados", 33),
        fun(2, "mnuConQvOrcCM", "3.3.1-. Compara Custos Orçados x Custo Médio do Item", 331,
            "frmConQvOrcCM"),
        fun(2, "mnuConQvOrcPM", "3.3.2-. Compara Custos Orçados x Preço do Item", 332,
            "frmConQvOrcPM"),
        fun(2, "mnuConQvOrcCs", "3.3.3-. Compara Custos Orçados x Custo de Produção/Saída", 333,
            "frmConQvOrcCs"),
        fun(2, "mnuConQvOrcCC", "3.3.4-. Consumo previsto/realizado de Componentes da OP ", 334,
            "frmConQvOrcCC"),
        fun(2, "mnuConQvOrcCF", "3.3.5-. Compara Custos Orçados x Valor Faturado", 335,
            "frmConQvOrcCF"),
        fun(2, "mnuConQvOrcCP", "3.3.6-. Compara Custos Orçados x Valor PV", 336, "frmConQvOrcCP"),
        sep(1, "mnu33"),
        fun(1, "mnuConQvOrcFV", "3.4-. Índices de preço valorizados", 34, "frmConQvOrcFV"),
        sub(1, "mnuConQvCal", "3.5-. Consulta Calculo de &Orçamento", 35),
        fun(2, "mnuConQvCor", "3.5.1-. Calculo de Orçamento", 351, "frmConQvCor"),
        fun(2, "mnuConQvCPro", "3.5.2-. Cálculo do custo de processo", 352, "frmConQvCPro"),
        fun(2, "mnuConQvCPre", "3.5.3-. Cálculo do custo de processo do Produto", 353,
            "frmConQvCPre"),
        sep(1, "MNU36"),
        fun(1, "mnuConQvCoC", "3.6-. Estrutura do produto com Custo orçado calculado", 36,
            "frmConQvCoC"),
        fun(1, "mnuConQvCoF", "3.7-. Estrutura explodida com Custo orçado por faixa de Itens", 37,
            "frmConQvCoF"),
        sub(1, "mnuConQvVal", "3.8-. &Valorizado por Custo Orçado", 38),
        fun(2, "mnuConQvTOrcMsv", "3.8.1-. Plano Mestre", 381, "frmConQvTOrcMsv"),
        fun(2, "mnuConQvTOrcEstq", "3.8.2-. Estoque", 382, "frmConQvTOrcEstq"),
        sep(1, "MNU39"),
        sep(1, "mnutempConQV"),

        cmd(0, "mnuCalculadora", "C&alculadora", C::Calculator),

        sub(0, "mnuEml", "&EMail"),
        fun(1, "mnuMovEmlEn", "Novo", 0, "frmMovEMLEn"),
        fun(1, "mnuConEMLGer", "Consulta", 0, "frmConEMLGer"),

        sub(0, "mnuJan", "&Janela"),
        cmd(1, "mnuJanCas", "&Cascata", C::Cascade),
        fun(1, "mnuTabAmb", "Parâmetros de Telas", 0, "frmTabAmb"),

        sub(0, "mnuAjuda", "&?"),
        cmd(1, "mnuAjudaAjuda", "Ajuda", C::Help),
        cmd(1, "mnuAjudaSobre", "Sobre", C::About),
        fun(1, "mnuGridConFun", "Consulta Funções", 0, "frmGridConFun"),
        sep(1, "mnutvol"),
        cmd(1, "mnuVolta", "&Volta", C::Return),
        cmd(1, "mnuSai", "&Sair", C::Quit),
    };
}

}  // namespace

const std::vector<MenuEntry>& menuTable() {
    // Built by the first call, once even when several threads arrive together. Nothing alters it
    // afterwards, so references and entry pointers into it stay valid until the program's statics
    // are destroyed.
    static const std::vector<MenuEntry> table = buildTable();
    return table;
}

// Scans with an exact, case-sensitive comparison: "MNU11" is found, "mnu11" is not. The pointer
// leads into the shared table, so the caller does not own it.
const MenuEntry* findMenuEntry(const QString& name) {
    for (const MenuEntry& e : menuTable())
        if (e.name == name) return &e;
    return nullptr;
}

// The kind test keeps entries that open no window out of the result, whatever name is asked for.
const MenuEntry* findMenuEntryByForm(const QString& formName) {
    for (const MenuEntry& e : menuTable())
        if (e.kind == MenuKind::Function && e.formName == formName) return &e;
    return nullptr;
}

// Example with code 11 refused: "mnuTabQV" (1) is shown and leaves shownPath[1] true;
// "mnuTabQVUtl" (11) is hidden and sets shownPath[2] to false; 111 to 115 are then hidden without
// a question; "mnuTabQVImp" (12) reads shownPath[1] again and is asked about normally.
QHash<QString, bool> ComputeMenuVisibility(const std::function<bool(int code)>& authorised) {
    QHash<QString, bool> visible;
    // shownPath[d]: whether the coded items on the way down to depth d are shown.
    std::vector<bool> shownPath(4, true);
    for (const MenuEntry& e : menuTable()) {
        // Read without a bounds check: a depth in the table must lie between 0 and 3.
        const bool parentShown = shownPath[e.depth];
        bool shown = true;
        // The short circuit is what spares `authorised` the items below a hidden submenu.
        if (e.code != 0) shown = parentShown && authorised(e.code);
        visible.insert(e.name, shown);
        // Only submenus have children, so only they set the level below, and the value holds until
        // the next submenu of the same depth. Including parentShown matters for a submenu without
        // a code: it is shown itself but must not reopen a branch closed above it. Slot 0 is not
        // written here and stays true for the menu bar.
        if (e.kind == MenuKind::Submenu && e.depth + 1 < static_cast<int>(shownPath.size()))
            shownPath[e.depth + 1] = parentShown && shown;
    }
    return visible;
}

}  // namespace frame
