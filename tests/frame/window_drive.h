#pragma once

// A window of the registry driven through every button that reads or writes, as a user
// presses them on the demo's data: its record or result, each option and budget type,
// each field's look-up (F2 and F3) run to its list with its filters and "&Processar",
// a record window's navigation, "&Alterar", "&Excluir" and "&Incluir", each copy
// dialog it opens given a target and confirmed, and every other button of its own. What
// it sends is what the tests record.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <optional>
#include <set>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/field_options.h"
#include "common/kit/item_search.h"
#include "common/kit/pick_list.h"
#include "common/kit/record_window.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "platform/database.h"
#include "support/scripted_dialogs.h"
#include "support/window_driver.h"

namespace frametest {

// A copy dialog a window opens from the record it shows: the button that opens it, and
// what the user gives it before he confirms the copy (a field typed, a list's entry
// chosen by its index, an option ticked: "=" text, "#" index, "!" ticked).
struct CopyDialog {
    const char* opener;
    const char* button;
    const char* dialog;
    std::vector<std::pair<const char*, const char*>> given;
    // What the opener is given first: the source, where its first record is none.
    std::vector<std::pair<const char*, const char*>> source = {};
    // Whether the copy asks before it writes (answered "Sim").
    bool asks = false;
    // What the copy reads where the demo holds nothing to copy.
    const char* sourceRow = nullptr;
};
inline const CopyDialog CopyDialogs[] = {
    {"frmMovQvTOrcItem",
     "cmdCopia",
     "frmMovQvTOrcItemC",
     {{"txtTipoOrcInicial", "#1"},
      {"txtCodigoItemInicial", "=CAPAC-2UF"},
      {"txtCodigoItemFinal", "=VENT-100"},
      {"txtRevisãoInicial", "=01"},
      {"txtRevisãoFinal", "=02"},
      {"txtInicial", "=01072030"}}},
    {"frmMovQvTOrcApl",
     "cmdCopia",
     "frmMovQvTOrcAplC",
     {{"txtCodigoItemInicial", "=CAPAC-2UF"},
      {"txtRevisãoInicial", "=01"},
      {"txtCodigoItemFinal", "=VENT-100"},
      {"txtRevisãoFinal", "=02"}}},
    {"frmMovQvTOrcTaxa",
     "cmdCopia",
     "frmMovQvTOrcTaxaC",
     {{"txtSubcentroInicial", "=BOBINAGEM"},
      {"txtSubcentroFinal", "=PINTURA"},
      {"txtInicial", "=01012030"},
      {"txtFinal", "=31122030"}}},
    {"frmMovQvTOrcTaxa",
     "cmdCopiarCC",
     "frmMovQvTOrcTaxaCC",
     {{"txtSubcentroInicial", "=BOBINAGEM"},
      {"txtSubcentroFinal", "=PINTURA"},
      {"txtInicial", "=01012030"},
      {"txtFinal", "=31122030"},
      {"OptTipoTaxa(0)", "!"},
      {"chkAltera", "!"}},
     {},
     false,
     "INSERT INTO CSTATCTR (ATCTR_EMPRESA, ATCTR_UNIDADE, ATCTR_SUBCENTRO, ATCTR_DATA_INICIO, "
     "ATCTR_DATA_FINAL, ATCTR_COMPONENTE, ATCTR_DATA_ULT_ATU, ATCTR_VAL_PROJ_01, "
     "ATCTR_VAL_PROJ_02, ATCTR_VAL_PROJ_03) VALUES ('01', '01      ', 'MONTAGEM       ', "
     "'20300101', '20301231', '002', '20291215', 43.5, 8.9, 7.7)"},
    // The same, of the real rates.
    {"frmMovQvTOrcTaxa",
     "cmdCopiarCC",
     "frmMovQvTOrcTaxaCC",
     {{"OptTipoTaxa(1)", "!"},
      {"txtSubcentroInicial", "=BOBINAGEM"},
      {"txtSubcentroFinal", "=PINTURA"},
      {"txtInicial", "=01012030"},
      {"txtFinal", "=31122030"},
      {"OptTipoTaxa(1)", "!"},
      {"chkAltera", "!"}}},
    {"frmMovQvTOrcPFam",
     "cmdCopia",
     "frmMovQvTOrcPFamC",
     {{"txtFamiliaInicial", "=A"}, {"txtFamiliaFinal", "=ZZZZZZZZ"}}},
    {"frmMovQvTabEst", "cmdCopia", "frmMovQvEstCarga", {{"chkAltera", "!"}}},
    {"frmMovQvTabFop",
     "cmdCopia",
     "frmMovQvFopCarga",
     {{"txtFamiliaInicial", "=A"},
      {"txtFamiliaFinal", "=ZZZZZZZZ"},
      {"txtCodigoItemInicial", "=A"},
      {"txtCodigoItemFinal", "=ZZZZZZZZ"},
      {"txtRevisãoInicial", "=00"},
      {"txtRevisãoFinal", "=99"},
      {"chkAltera", "!"}}},
    // A user's functions of a module granted him, then copied to another.
    {"frmTabQVPer", "cmdAutoMod", "frmTabQVPerMod", {}, {{"txtMatricula", "=JOAO"}}, true},
    {"frmTabQVPer",
     "cmdCopia",
     "frmTabQVPerCop",
     {{"txtMatriculaInicial", "=MARIA"}, {"txtMatriculaFinal", "=MARIA"}},
     {{"txtMatricula", "=JOAO"}},
     true},
};

// Each control of the window given what the pair says.
inline void Give(QWidget* w, const std::vector<std::pair<const char*, const char*>>& given) {
    for (const auto& [name, value] : given) {
        const QString control = QString::fromUtf8(name), text = QString::fromUtf8(value + 1);
        if (*value == '=') {
            testsupport::typeIn(w, name, text);
        } else if (*value == '#') {
            testsupport::chooseEntry(w->findChild<QComboBox*>(control), text.toInt());
        } else if (auto* option = w->findChild<QAbstractButton*>(control)) {
            if (!option->isChecked()) testsupport::click(option);
            // A click beside a wide option's text, which the option does not take.
            if (!option->isChecked()) option->click();
        }
    }
}

// The window of the main window's of that form, or nullptr.
inline common::ChildWindow* OpenWindowOf(frame::mdiMain& main, const char* form) {
    for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
        if (sub->widget() && sub->widget()->objectName() == QLatin1String(form))
            return qobject_cast<common::ChildWindow*>(sub->widget());
    return nullptr;
}

// The copy dialog opened from the window's record, given its target and confirmed; closed.
// What the copy told.
inline QStringList DriveCopy(frame::mdiMain& main, testsupport::ScriptedDialogs& dialogs,
                             platform::Database& db, common::ChildWindow* w,
                             const CopyDialog& copy) {
    if (copy.sourceRow) db.execute(QString::fromLatin1(copy.sourceRow));
    Give(w, copy.source);
    auto* button = w->findChild<QPushButton*>(QString::fromLatin1(copy.button));
    EXPECT_TRUE(button && button->isEnabled()) << copy.opener << ": " << copy.button;
    if (!button || !button->isEnabled()) return {};
    testsupport::click(button);
    QPointer<common::ChildWindow> d = OpenWindowOf(main, copy.dialog);
    EXPECT_TRUE(d) << copy.dialog;
    if (!d) return {};
    Give(d, copy.given);
    const qsizetype told = dialogs.messageTexts().size();
    if (copy.asks) dialogs.expectMessage(platform::MsgAnswer::Yes);
    testsupport::press(d, "cmdIncluir");
    const QStringList said = dialogs.messageTexts().mid(told);
    if (d) d->CloseForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return said;
}

// The look-ups as the program runs them, each list read to its end and closed without a
// pick: the general pick list loaded; the application list processed with every filter
// typed, then with its situation boxes turned; the item search processed with every
// filter typed and every "with" box ticked, then every "without" box.
inline void RunEveryLookUp() {
    common::pickers().pickList = [](QWidget* caller) {
        common::frmGridAll list(caller);
        list.LoadList();
        return std::optional<QString>();
    };
    common::pickers().applicationList = [](QWidget* caller) {
        common::frmGridAplicacao list(caller);
        list.onProcessar();
        for (QLineEdit* filter : list.findChildren<QLineEdit*>())
            filter->setText(QStringLiteral("A%"));
        for (QCheckBox* box : list.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
        list.onProcessar();
        for (QCheckBox* box : list.findChildren<QCheckBox*>()) box->setChecked(!box->isChecked());
        list.onProcessar();
        return std::optional<QString>();
    };
    common::pickers().itemSearch = [](QWidget* caller,
                                      const std::vector<common::ItemSearchTick>& ticks) {
        for (const common::Presence which : {common::Presence::With, common::Presence::Without}) {
            common::frmBuscaItem search(caller);
            for (const common::ItemSearchTick& t : ticks) search.tick(t.pair, t.which);
            for (int pair = 0; pair < common::ItemSearchPairCount; ++pair)
                search.tick(static_cast<common::ItemSearchPair>(pair), which);
            for (QLineEdit* filter : search.findChildren<QLineEdit*>())
                filter->setText(QStringLiteral("%"));
            if (auto* process = search.findChild<QPushButton*>(QStringLiteral("cmdConsultar")))
                process->click();
        }
        return std::optional<QString>();
    };
    common::pickers().calendar = [](QWidget*, const QDate&) { return std::optional<QDate>(); };
}

// F2, then F3, on each box of the window the user can type into: each look-up it has
// opened (RunEveryLookUp runs them).
inline void PressEveryLookUp(QWidget* w) {
    std::vector<QPointer<QLineEdit>> boxes;
    for (QLineEdit* b : w->findChildren<QLineEdit*>())
        if (b->isVisible() && b->isEnabled() && !b->isReadOnly()) boxes.emplace_back(b);
    for (const QPointer<QLineEdit>& b : boxes)
        for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F3}) {
            if (!b || !b->isVisible() || !b->isEnabled()) continue;
            b->setFocus();
            QTest::keyClick(b, key);
        }
}

// The buttons a drive does not press: those that close, clear, print or export (which
// read what the result already read), and the copy dialogs' openers, driven on their own.
inline bool PressedByTheDrive(const QString& name) {
    static const std::set<QString> left = {"cmdFim",   "cmdLimpar",   "cmdImprimir", "cmdGeraArq",
                                           "cmdCopia", "cmdCopiarCC", "cmdAutoMod"};
    return !name.isEmpty() && !left.count(name);
}

// Every button of the window the user can press, pressed once, those that go from one
// record to the next first.
inline void PressEveryButton(common::ChildWindow* w) {
    QPointer<common::ChildWindow> window = w;
    std::vector<QPointer<QPushButton>> buttons;
    for (const char* name : {"cmdPróximo", "cmdAnterior", "cmdTodos"})
        if (auto* b = w->findChild<QPushButton*>(QString::fromUtf8(name))) buttons.emplace_back(b);
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (PressedByTheDrive(b->objectName())) buttons.emplace_back(b);
    for (const QPointer<QPushButton>& b : buttons)
        if (window && b && b->isVisible() && b->isEnabled()) testsupport::click(b);
}

// A double-click on the first row of the window's result with something in its second
// column, where the result shows one: the detail it opens (a message's text).
inline void OpenARow(common::ChildWindow* w) {
    platform::Grid* grid = w->grdconsulta;
    if (!grid || !grid->isVisibleTo(w)) return;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->textMatrix(r, 1).trimmed().isEmpty()) continue;
        testsupport::clickCell(grid, r, 1);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, testsupport::centreOf(grid, r, 1));
        return;
    }
}

// A record window's record shown again, then altered as it stands, deleted and included
// again as the fields hold it.
inline void AlterDeleteAndInclude(common::ChildWindow* w) {
    QPointer<common::ChildWindow> window = w;
    showRecordOrResult(w);
    for (const char* name : {"cmdAlterar", "cmdExcluir", "cmdIncluir"}) {
        if (!window) return;
        auto* b = w->findChild<QPushButton*>(QString::fromUtf8(name));
        if (b && b->isVisible() && b->isEnabled()) testsupport::click(b);
    }
}

// The window `w` of `form`, just opened from its menu, driven through every button: its
// record or result, each copy dialog it opens, a record's alteration, deletion and
// inclusion, every other button, a row of its result opened, each option and budget type,
// and each look-up; closed with every window it opened. RunEveryLookUp makes the look-ups
// read their lists.
inline void DriveEveryButton(frame::mdiMain& main, testsupport::ScriptedDialogs& dialogs,
                             platform::Database& db, common::ChildWindow* window) {
    QPointer<common::ChildWindow> w = window;
    if (!w) return;
    const QString form = w->objectName();
    showRecordOrResult(w);
    for (const CopyDialog& copy : CopyDialogs)
        if (w && form == QLatin1String(copy.opener)) DriveCopy(main, dialogs, db, w, copy);
    if (w && qobject_cast<common::RecordWindow*>(w.data())) AlterDeleteAndInclude(w);
    if (w) PressEveryButton(w);
    if (w) OpenARow(w);
    std::vector<QPointer<QAbstractButton>> options;
    if (w)
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isCheckable() && b->isVisible() && b->isEnabled()) options.emplace_back(b);
    for (const QPointer<QAbstractButton>& option : options)
        if (w && option && option->isVisible() && option->isEnabled()) testsupport::click(option);
    if (auto* types = w ? w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial")) : nullptr)
        for (int type = 0; w && type < types->count(); ++type) {
            testsupport::chooseEntry(types, type);
            detail::run(w);
        }
    if (w) PressEveryLookUp(w);
    main.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace frametest
