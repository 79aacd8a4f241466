// Every window that reads an item's inactive mark, on the demo company's data where the
// status row of a product, a component and an item without a budget has no flag (a null
// the suite's tables can hold): each such item is told at most once in an action, with its
// code, and shown, as active, with the others.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/report_cells.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/menu_table.h"
#include "menu_of.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/window_driver.h"

namespace {

// The items whose status has no flag: a product, a component and an item without a budget.
const QStringList Unflagged{QStringLiteral("VENT-100"), QStringLiteral("MOTOR-01"),
                            QStringLiteral("CAPAC-2UF")};

// What a window needs typed, after its item, for its query to run on the demo's data:
// field and text, each confirmed with Enter.
const std::map<QString, std::vector<std::pair<const char*, const char*>>> Parameters = {
    {"frmConQvCPro", {{"txtDataOrc", "30062024"}, {"txtQuantidade", "10"}}},
    {"frmConQvCor", {{"txtRevisão", "02"}, {"txtDataOrc", "03062024"}}},
    {"frmConQvCoF", {{"txtDataOrc", "30062024"}, {"txtQuantidade", "10"}}},
    {"frmMovQvCoU", {{"txtRevisão", "02"}, {"txtDataOrc", "03062024"}}},
    {"frmMovQvCor", {{"txtDataOrc", "03062024"}}},
    {"frmMovQvRItem", {{"txtPercReaj", "10"}}},
    {"frmConQvTOrcEstq", {{"txtInicial", "30062024"}}},
    {"frmConQvOrcAP", {{"txtAplicação", "APL-2024-001"}}},
    {"frmConQvOrcFV", {{"txtTabPreco", "TB001"}}},
    {"frmConQvOrcPM", {{"txtTabPreco", "TB001"}}},
    {"frmMovQvTabPM", {{"txtTabPreco", "TB001"}}},
};

class ItemStatusWindows : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        db().execute(QStringLiteral("INSERT INTO GRLASTDC (ASTDC_CODIGO) VALUES ('NL')"));
        for (const QString& item : Unflagged)
            db().execute(QStringLiteral(
                             "UPDATE ENGAITCD SET AITCD_STS_DOCUM = 'NL' WHERE AITCD_COD_ITEM = ?"),
                         {common::padTo(item, 16)});
        main->show();
        dialogs->acceptAllMessages();
        cancelEveryLookUp();
    }
};

// The boxes of one action that tell of a status without its flag.
QStringList statusBoxes(const QStringList& texts) {
    QStringList boxes;
    for (const QString& text : texts)
        if (text.contains(QStringLiteral("ASTDC_INATIVO"))) boxes << text;
    return boxes;
}

// The item fields a user types a code into and confirms with Enter.
bool isItemField(const QLineEdit* box) {
    static const QStringList names{"txtCódigoItem", "txtCodigoItem", "txtProduto",
                                   "txtCodigoProduto", "txtCódigoProduto"};
    return names.contains(box->objectName());
}

}  // namespace

TEST_F(ItemStatusWindows, AnItemWhoseStatusHasNoFlagIsToldOnceAndShownAsActive) {
    // What each window told (form: the items named), over every window of the menu.
    std::map<QString, QStringList> told;
    QStringList wrong;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        const QString form = registered.formName;
        SCOPED_TRACE(form.toStdString());
        dialogs->clear();
        if (!frametest::menuEntryOf(form)) continue;
        frametest::openFunctionOf(*main, form);
        QPointer<common::ChildWindow> w =
            qobject_cast<common::ChildWindow*>(main->openWindow(form));
        if (!w) continue;
        // The opening, each item field's Enter, then the window's query or calculation.
        std::vector<std::pair<QString, std::function<void()>>> actions;
        actions.emplace_back(QStringLiteral("opening"), [] {});
        // The standard cost, where the window asks for a budget type.
        if (auto* types = w->findChild<QComboBox*>(QStringLiteral("txtTipoOrcInicial")))
            actions.emplace_back(QStringLiteral("type"), [types = QPointer<QComboBox>(types)] {
                const int standard = types ? types->findText(QStringLiteral("Custo Padrão")) : -1;
                if (types && types->isVisible() && standard >= 0)
                    testsupport::chooseEntry(types, standard);
            });
        const auto typing = [](QLineEdit* box, const QString& text) {
            return [field = QPointer<QLineEdit>(box), text] {
                if (field && field->isVisible() && field->isEnabled())
                    testsupport::typeInto(field, text);
            };
        };
        for (QLineEdit* box : w->findChildren<QLineEdit*>())
            if (isItemField(box))
                actions.emplace_back(box->objectName(), typing(box, Unflagged[0]));
        if (const auto p = Parameters.find(form); p != Parameters.end())
            for (const auto& [name, text] : p->second)
                if (auto* box = w->findChild<QLineEdit*>(QString::fromUtf8(name)))
                    actions.emplace_back(box->objectName(), typing(box, QString::fromUtf8(text)));
        actions.emplace_back(QStringLiteral("query"), [w] {
            for (const char* name : {"cmdConsultar", "cmdCalcular"}) {
                auto* button = w ? w->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
                if (button && button->isVisible() && button->isEnabled()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
        });
        for (const auto& [name, act] : actions) {
            if (name != QLatin1String("opening")) {
                dialogs->clear();
                if (!w) break;
                act();
            }
            const QStringList boxes = statusBoxes(dialogs->messageTexts());
            for (const QString& item : Unflagged) {
                int naming = 0;
                for (const QString& box : boxes)
                    if (box.contains(QStringLiteral(" do item ") + item + u'\r') ||
                        box.contains(QStringLiteral(" do item ") + item + u' '))
                        ++naming;
                if (naming > 0) told[form] << item;
                if (naming > 1)
                    wrong << form + u' ' + name + QStringLiteral(": ") + item +
                                 QStringLiteral(" told ") + QString::number(naming) +
                                 QStringLiteral(" times");
            }
            for (const QString& box : boxes)
                if (!box.contains(QStringLiteral("Erro obtendo status do código de item: ")))
                    wrong << form + u' ' + name + QStringLiteral(": no item context in ") + box;
            if (!w) {
                wrong << form + u' ' + name + QStringLiteral(": the window closed");
                break;
            }
            // Shown: an item told is in a grid or in the field it was typed into.
            for (const QString& item : Unflagged) {
                bool namedByBox = false;
                for (const QString& box : boxes)
                    if (box.contains(QStringLiteral(" do item ") + item)) namedByBox = true;
                if (!namedByBox) continue;
                bool shown = false;
                for (platform::Grid* grid : w->findChildren<platform::Grid*>())
                    for (int r = 0; r < grid->rows() && !shown; ++r)
                        for (int c = 0; c < grid->cols() && !shown; ++c)
                            shown = grid->textMatrix(r, c).trimmed() == item;
                for (QLineEdit* box : w->findChildren<QLineEdit*>())
                    shown = shown || (isItemField(box) && box->text().trimmed() == item);
                if (!shown) wrong << form + u' ' + name + QStringLiteral(": not shown ") + item;
            }
            // Shown as active: no red on the item's cells, no "Inativo" for it.
            for (platform::Grid* grid : w->findChildren<platform::Grid*>())
                for (int r = 0; r < grid->rows(); ++r)
                    for (int c = 0; c < grid->cols(); ++c)
                        if (Unflagged.contains(grid->textMatrix(r, c).trimmed()) &&
                            grid->cellForeColor(r, c) == common::InactiveColor)
                            wrong << form + u' ' + name + QStringLiteral(": red ") +
                                         grid->textMatrix(r, c).trimmed();
            for (QLabel* label : w->findChildren<QLabel*>())
                if (label->objectName().startsWith(QStringLiteral("lblStatusInativo")) &&
                    !label->text().trimmed().isEmpty())
                    wrong << form + u' ' + name + QStringLiteral(": ") + label->text();
        }
        closeAllWindows();
    }
    QStringList toldText;
    for (auto& [form, items] : told) {
        items.removeDuplicates();
        toldText << form + u'=' + items.join(u',');
    }
    // Every window that reads the mark, and the items each shows.
    const QStringList expected{
        "frmConQvCPre=VENT-100",
        "frmConQvCPro=VENT-100,MOTOR-01",
        "frmConQvCoC=VENT-100",
        "frmConQvCoF=VENT-100,MOTOR-01",
        "frmConQvCor=VENT-100,MOTOR-01",
        "frmConQvEst=VENT-100,MOTOR-01",
        "frmConQvFop=VENT-100,MOTOR-01",
        "frmConQvIteso=CAPAC-2UF",
        "frmConQvOrcAP=VENT-100",
        "frmConQvOrcCC=VENT-100,MOTOR-01",
        "frmConQvOrcCF=VENT-100,MOTOR-01",
        "frmConQvOrcCM=VENT-100,MOTOR-01",
        "frmConQvOrcCP=VENT-100,MOTOR-01",
        "frmConQvOrcCs=MOTOR-01",
        "frmConQvOrcFV=VENT-100",
        "frmConQvOrcPM=VENT-100",
        "frmConQvTOrcApl=VENT-100",
        "frmConQvTOrcEstq=VENT-100,MOTOR-01",
        "frmConQvTOrcItem=VENT-100,MOTOR-01",
        "frmConQvTOrcMsv=VENT-100",
        "frmMovQvCoU=VENT-100",
        "frmMovQvCor=VENT-100,MOTOR-01",
        "frmMovQvRItem=VENT-100,MOTOR-01",
        "frmMovQvTOrcApl=VENT-100",
        "frmMovQvTOrcItem=VENT-100",
        "frmMovQvTabEst=VENT-100",
        "frmMovQvTabFop=VENT-100",
        "frmMovQvTabPM=VENT-100",
    };
    EXPECT_EQ(toldText.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}
