/*
 * Checks how windows and their fonts are fitted to a screen other than the design one.
 * ComputeScale turns a screen size into factors kept in the shared common::ctx(), FontScale gives
 * the font factor, and RescaleForm applies them to a window when ctx().adjustResolution asks for
 * it. Small hand-built windows cover RescaleForm with exact numbers; real dialogs are then opened
 * twice, unscaled and scaled, and compared. The setting must be written before a window is
 * rescaled or opened.
 */
#include "common/kit/screen_scale.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "common/kit/calendar.h"
#include "common/kit/export_window.h"
#include "common/kit/item_search.h"
#include "common/kit/pick_list.h"
#include "common/kit/text_viewer.h"
#include "common/services/session.h"
#include "platform/grid.h"
#include "platform/system.h"
#include "support/test_database.h"

namespace {

// What a user sees of a dialog's scale once it is on the screen.
struct Seen {
    QSize size;
    QSize minimum;  // what its controls need at least
    double windowPoints = 0;
    double gridPoints = 0;  // 0: the dialog has no grid
};

// sizing decides what is expected after scaling: Fixed and ByHand must land on the scaled size or
// the controls' minimum, while Fitted only has to shrink or grow with its fonts.
struct SharedDialog {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    // Of fixed size or sized by hand, its controls needing at least their minimum; or
    // fitted by its layout to its controls.
    enum class Sizing { Fixed, ByHand, Fitted } sizing;
};

class SharedDialogs : public testsupport::DatabaseTest {
  protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        insert("GRLAUNIM", {"AUNIM_CODIGO", "AUNIM_DESC_ABREV"}, {"UN  ", "Unidade"});
        common::ctx().lookupCaption = QStringLiteral("Selecione");
        common::ctx().lookupSql = QStringLiteral(
            "SELECT AUNIM_CODIGO AS Codigo, AUNIM_DESC_ABREV AS Nome FROM GRLAUNIM ORDER BY 1");
        common::ctx().lookupParams = {};
    }
    void TearDown() override {
        common::ctx().adjustResolution = QStringLiteral("S");
        DatabaseTest::TearDown();
    }

    // The setting is written before the dialog is built, because the dialog scales itself while it
    // loads. The dialog must have a layout, as its minimum is read from there. Without a grid
    // named grdconsulta, gridPoints stays 0 in both openings, so comparing them still holds.
    Seen openAndLook(const SharedDialog& dialog, const char* adjust) {
        common::ctx().adjustResolution = QString::fromLatin1(adjust);
        std::unique_ptr<QWidget> window = dialog.open();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        Seen seen{window->size(), window->layout()->totalMinimumSize(), window->font().pointSizeF(),
                  0};
        if (auto* grid = window->findChild<platform::Grid*>("grdconsulta"))
            seen.gridPoints = grid->font().pointSizeF();
        window->close();
        return seen;
    }

    // Handed to frmTabExpGrid::load; as a fixture member it outlives the dialogs, which are
    // destroyed inside openAndLook.
    QWidget source;
};

}  // namespace

struct ScaleCase {
    QSize screen;
    bool scaled;
    double x, y, font;
};

// The design screen is 1024 by 796, so a height of 768 gives 768 / 796 = 0.9648, kept as 0.96. The
// expected values have x rounded to four decimals and y to two, with their mean as the font
// factor: (1.25 + 1.29) / 2 = 1.27.
TEST(ComputeScale, FactorsOfTheRealScreenAgainstTheDesignOne) {
    const std::vector<ScaleCase> cases = {
        {{1024, 768}, true, 1.0, 0.96, 0.98},
        {{1280, 1024}, true, 1.25, 1.29, 1.27},
        {{800, 600}, true, 0.7812, 0.75, 0.7656},  // 0.78125: a half goes to the even digit
        {{1920, 1080}, true, 1.875, 1.36, 1.6175},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.screen.width());
        EXPECT_EQ(common::ComputeScale(c.screen), c.scaled);
        EXPECT_DOUBLE_EQ(common::ctx().screenScaleX, c.x);
        EXPECT_DOUBLE_EQ(common::ctx().screenScaleY, c.y);
        EXPECT_DOUBLE_EQ(common::FontScale(), c.font);
    }
    // 3 is a mark: finding it again proves that a false answer leaves the earlier factors
    // standing, so after false they do not describe the screen just asked about.
    common::ctx().screenScaleX = 3;
    EXPECT_FALSE(common::ComputeScale({1024, 796}));
    EXPECT_EQ(common::ctx().screenScaleX, 3);  // the design screen changes nothing
}

// A window as designed: 400 by 300, one label with a font of its own, a box inside
// a frame with fonts of their own, a grid and a plain label.
struct Designed {
    // The layout makes the widgets children of the window, which then deletes them, so the raw
    // pointers are valid only while it lives. plain is given no font and takes the window's.
    Designed() {
        window.resize(400, 300);
        auto* layout = new QVBoxLayout(&window);
        own = new QLabel(QStringLiteral("própria"));
        QFont f = own->font();
        f.setPointSizeF(8.25);
        own->setFont(f);
        frameBox = new QWidget;
        f.setPointSizeF(10);
        frameBox->setFont(f);
        inner = new QLabel(QStringLiteral("dentro"), frameBox);
        f.setPointSizeF(12);
        inner->setFont(f);
        grid = new QTableWidget(2, 2);
        plain = new QLabel(QStringLiteral("herdada"));
        for (QWidget* w : {static_cast<QWidget*>(own), frameBox, static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(plain)})
            layout->addWidget(w);
        windowPoints = window.font().pointSizeF();
        gridPoints = grid->font().pointSizeF();
    }
    QWidget window;
    QLabel* own;
    QWidget* frameBox;
    QLabel* inner;
    QTableWidget* grid;
    QLabel* plain;
    double windowPoints, gridPoints;
};

// 400 * 1.25 = 500 and 300 * 1.29 = 387. inner sits inside frameBox and both have a size of their
// own: 12 becomes 15.24, whereas scaling it again through its parent would give 19.35.
TEST(RescaleForm, GrowsSizeAndFontsOnceWhenTheUserWantsIt) {
    common::ctx().adjustResolution = QStringLiteral("S");
    Designed d;
    EXPECT_TRUE(common::RescaleForm(&d.window, {1280, 1024}));
    EXPECT_EQ(d.window.size(), QSize(500, 387));
    EXPECT_NEAR(d.own->font().pointSizeF(), 8.25 * 1.27, 0.01);
    EXPECT_NEAR(d.frameBox->font().pointSizeF(), 10 * 1.27, 0.01);
    EXPECT_NEAR(d.inner->font().pointSizeF(), 12 * 1.27, 0.01);  // not twice
    EXPECT_NEAR(d.plain->font().pointSizeF(), d.windowPoints * 1.27, 0.01);
    EXPECT_DOUBLE_EQ(d.grid->font().pointSizeF(), d.gridPoints);
}

// The answer tells whether the screen differs from the design one, not whether the window changed:
// with "N" it is true and yet nothing moves.
TEST(RescaleForm, LeavesTheWindowAsDesignedWhenNotWantedOrNotNeeded) {
    struct Case {
        const char* adjust;
        QSize screen;
        bool answer;
    };
    for (const Case& c : {Case{"N", {1280, 1024}, true}, Case{"S", {1024, 796}, false}}) {
        SCOPED_TRACE(c.adjust);
        common::ctx().adjustResolution = QString::fromLatin1(c.adjust);
        Designed d;
        EXPECT_EQ(common::RescaleForm(&d.window, c.screen), c.answer);
        EXPECT_EQ(d.window.size(), QSize(400, 300));
        EXPECT_DOUBLE_EQ(d.own->font().pointSizeF(), 8.25);
        EXPECT_DOUBLE_EQ(d.plain->font().pointSizeF(), d.windowPoints);
    }
}

TEST(RescaleForm, AFixedWindowKeepsAFixedSizeAndAFittedOneFollowsItsFonts) {
    common::ctx().adjustResolution = QStringLiteral("S");
    QWidget fixed;
    fixed.setFixedSize(400, 300);
    EXPECT_TRUE(common::RescaleForm(&fixed, {1280, 1024}));
    // A fixed size is an equal minimum and maximum, so both have to move together or the window
    // would no longer be fixed.
    EXPECT_EQ(fixed.minimumSize(), QSize(500, 387));
    EXPECT_EQ(fixed.maximumSize(), QSize(500, 387));

    QWidget fitted;
    auto* layout = new QVBoxLayout(&fitted);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* label = new QLabel(QStringLiteral("Calendário de março"));
    layout->addWidget(label);
    fitted.show();
    const QSize before = fitted.size();
    EXPECT_TRUE(common::RescaleForm(&fitted, {1280, 1024}));
    // New fonts only mark the layout as out of date; activating it applies the new size now
    // instead of when the event loop next runs.
    layout->activate();
    EXPECT_GT(fitted.width(), before.width());
    EXPECT_EQ(fitted.size(), layout->totalSizeHint());
}

TEST_F(SharedDialogs, RescaleThemselvesToTheScreenWhenTheyLoad) {
    const SharedDialog dialogs[] = {
        {"frmGridAll", [] { return std::make_unique<common::frmGridAll>(); },
         SharedDialog::Sizing::Fixed},
        {"frmGridAplicação", [] { return std::make_unique<common::frmGridAplicacao>(); },
         SharedDialog::Sizing::ByHand},
        {"frmBuscaItem", [] { return std::make_unique<common::frmBuscaItem>(); },
         SharedDialog::Sizing::ByHand},
        {"frmCalendar",
         [] {
             auto calendar = std::make_unique<common::frmCalendar>();
             // A set date shows the same month in both openings, on whatever day the test runs.
             calendar->setSelectedDate(QDate(2024, 3, 15));
             return calendar;
         },
         SharedDialog::Sizing::Fitted},
        {"frmTabExpGrid",
         [this] { return std::unique_ptr<QWidget>(common::frmTabExpGrid::load(&source)); },
         SharedDialog::Sizing::Fitted},
        {"frmConsTextoVarEm", [] { return std::make_unique<common::frmConsTextoVarEm>(); },
         SharedDialog::Sizing::Fixed},
    };
    // The test screen is not the design screen.
    ASSERT_TRUE(common::ComputeScale(platform::screenSize()));
    const double x = common::ctx().screenScaleX, y = common::ctx().screenScaleY;
    const double f = common::FontScale();
    for (const SharedDialog& dialog : dialogs) {
        SCOPED_TRACE(dialog.name);
        const Seen designed = openAndLook(dialog, "N");
        const Seen rescaled = openAndLook(dialog, "S");
        // Every font but the grid's by the font factor.
        EXPECT_NEAR(rescaled.windowPoints, designed.windowPoints * f, 0.01);
        EXPECT_EQ(rescaled.gridPoints, designed.gridPoints);
        // With x = 0.5 a dialog 400 wide would come to 200; if its controls need 260, expandedTo
        // below makes that 260, deciding width and height separately.
        const QSize scaled(qRound(designed.size.width() * x), qRound(designed.size.height() * y));
        if (dialog.sizing != SharedDialog::Sizing::Fitted) {
            // Never below what its controls need, so no button is cut off.
            EXPECT_EQ(rescaled.size, scaled.expandedTo(rescaled.minimum));
        } else {
            // Fitted to its controls, it follows their fonts.
            const auto area = [](QSize s) { return s.width() * s.height(); };
            if (f < 1)
                EXPECT_LT(area(rescaled.size), area(designed.size));
            else
                EXPECT_GT(area(rescaled.size), area(designed.size));
        }
    }
}
