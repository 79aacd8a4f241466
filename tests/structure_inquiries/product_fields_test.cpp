// The product fields (item code, then revision) of every window that calculates or
// inquires one product, driven as a user types them: each refusal with its message and
// the focus back on its field, and a failed read told once by the error box, the window
// still open and the focus where it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <memory>

#include "all_windows.h"
#include "common/kit/window_registry.h"
#include "common/services/product_checks.h"
#include "common/services/text.h"
#include "structure_fixture.h"

using platform::MsgAnswer;

namespace {

// The windows that ask for one product: the calculation of one item, the calculation
// and process-cost inquiries, the structure and the structure with budgeted cost.
const char* const ProductWindows[] = {"frmMovQvCoU", "frmConQvCor", "frmConQvCPre", "frmConQvEst",
                                      "frmConQvCoC"};

enum class Step { Item, Revision };

struct Case {
    const char* name;
    Step step;             // the field typed last
    const char* item;      // typed into the code
    const char* revision;  // typed into the revision after the code was accepted
    const char* dropped;   // a table gone while the field is typed last: its read fails
    QString message;       // empty: the standard error box of the failed read
};

class ProductFieldsTest : public structuretest::StructureFixture,
                          public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        StructureFixture::SetUp();
        factory();
        // Revision 02 of P is registered, with no structure at it.
        insert("ENGAIREV", {"AIREV_COD_ITEM", "AIREV_REV_ITEM", "AIREV_DATA_REVISAO"},
               {common::padTo("P", 16), "02", "20240301"});
        app::RegisterAllWindows();
    }
    void TearDown() override {
        delete window.data();
        StructureFixture::TearDown();
    }

    void open() {
        const common::RegisteredWindow* registered =
            common::RegisteredWindowOf(QString::fromLatin1(GetParam()));
        ASSERT_NE(registered, nullptr);
        window = registered->create();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        item = window->findChild<QLineEdit*>(QStringLiteral("txtCódigoItem"));
        revision = window->findChild<QLineEdit*>(QStringLiteral("txtRevisão"));
        description = window->findChild<QLabel*>(QStringLiteral("lblDescrição"));
        ASSERT_TRUE(item && revision && description);
        ASSERT_TRUE(dialogs->messages().empty())
            << dialogs->messageTexts().join('\n').toStdString();
    }

    QPointer<QWidget> window;
    QLineEdit* item = nullptr;
    QLineEdit* revision = nullptr;
    QLabel* description = nullptr;
};

}  // namespace

TEST_P(ProductFieldsTest, EachStepRefusesWithItsMessageAndAFailedReadIsToldOnce) {
    const Case cases[] = {
        {"blank item", Step::Item, "", "", nullptr, common::ItemBlankMessage},
        {"unknown item", Step::Item, "NADA", "", nullptr, common::ItemNotCalculableMessage},
        // C is registered, but purchased: it has no structure.
        {"item without structure", Step::Item, "C", "", nullptr, common::ItemNotCalculableMessage},
        {"unknown revision", Step::Revision, "P", "09", nullptr, common::RevisionNotFoundMessage},
        {"revision without structure", Step::Revision, "P", "02", nullptr,
         common::StructureNotFoundMessage},
        {"failed item read", Step::Item, "P", "", "ADMAPEST", {}},
        {"failed inactive mark read", Step::Item, "P", "", "GRLASTDC", {}},
        {"failed revision read", Step::Revision, "P", "01", "ENGAIREV", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        if (c.step == Step::Revision) {
            typeInto(item, QString::fromLatin1(c.item));
            // The item accepted: its description shown, its released revision offered.
            ASSERT_TRUE(dialogs->messages().empty())
                << dialogs->messageTexts().join('\n').toStdString();
            EXPECT_EQ(description->text(), "Produto P");
            EXPECT_EQ(revision->text(), "01");
            EXPECT_EQ(QApplication::focusWidget(), revision);
        }
        const QString table = QLatin1String(c.dropped);
        if (c.dropped) db().execute(QStringLiteral("ALTER TABLE %1 RENAME TO GONE").arg(table));
        QLineEdit* const typed = c.step == Step::Item ? item : revision;
        dialogs->expectMessage(MsgAnswer::Ok, c.message);
        typeInto(typed, QString::fromLatin1(c.step == Step::Item ? c.item : c.revision));
        ASSERT_EQ(dialogs->messages().size(), 1u)
            << dialogs->messageTexts().join('\n').toStdString();
        const platform::MessageRequest& shown = dialogs->messages().front();
        if (c.dropped) {
            // The standard error box, with what the driver said of the table.
            EXPECT_EQ(shown.icon, platform::MsgIcon::None);
            EXPECT_TRUE(shown.text.contains(QLatin1String(c.dropped), Qt::CaseInsensitive))
                << shown.text.toStdString();
        } else {
            EXPECT_EQ(shown.icon, platform::MsgIcon::Warning);
        }
        EXPECT_EQ(QApplication::focusWidget(), typed);
        EXPECT_TRUE(window->isVisible());
        // A code refused or not read leaves no description of another.
        if (c.step == Step::Item) {
            EXPECT_EQ(description->text(), QString());
        }
        delete window.data();
        dialogs->clear();
        if (c.dropped) db().execute(QStringLiteral("ALTER TABLE GONE RENAME TO %1").arg(table));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, ProductFieldsTest, ::testing::ValuesIn(ProductWindows),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });
