// Every window that reads a value as it opens and works with it later (the unit factor of
// the operation times, the company's cost currencies and components), over the demo's data
// with that value no value or its table gone: the action that would use it tells the user,
// naming the table and column, computes nothing, shows no result and writes nothing; once
// the table is mended, the same button gives the result it gives on the demo's data,
// without the window being opened again.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/test_database.h"
#include "window_screen.h"

namespace {

// What a window's opening reads, spoiled one way, and put right again.
struct SpoiledRead {
    const char* what;
    // What the box of the action that could not read names (the table, its column).
    QString named;
    std::function<void(platform::Database&)> spoil;
    std::function<void(platform::Database&)> mend;
    bool sqliteOnly = false;
};

// The demo's factor of the operation times: minutes to hours.
void setFactor(platform::Database& db, const QString& valueSql, const QVariantList& values = {}) {
    db.execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ") + valueSql +
                   QStringLiteral(" WHERE AFCNV_UM_ORIGEM = 'MIN ' AND AFCNV_UM_DESTINO = 'HR  '"),
               values);
}

void mendFactor(platform::Database& db) { setFactor(db, QStringLiteral("0.0166666667")); }

const std::vector<SpoiledRead>& SpoiledReads() {
    static const std::vector<SpoiledRead> reads = {
        {"factor NULL", QStringLiteral("GRLAFCNV.AFCNV_FATOR"),
         [](platform::Database& db) { setFactor(db, QStringLiteral("NULL")); }, mendFactor},
        {"factor NaN", QStringLiteral("GRLAFCNV.AFCNV_FATOR"),
         [](platform::Database& db) {
             if (db.isSqlite())
                 setFactor(db, QStringLiteral("?"), {QStringLiteral("NaN")});
             else
                 setFactor(db, QStringLiteral("CAST('NaN' AS NUMERIC)"));
         },
         mendFactor},
        // SQLite keeps a text in a numeric column as written; PostgreSQL's NUMERIC holds none.
        {"factor text", QStringLiteral("GRLAFCNV.AFCNV_FATOR"),
         [](platform::Database& db) {
             setFactor(db, QStringLiteral("?"), {QStringLiteral("abc")});
         },
         mendFactor, true},
        {"cost settings table missing", QStringLiteral("grlapcst"),
         [](platform::Database& db) {
             db.execute(QStringLiteral("ALTER TABLE GRLAPCST RENAME TO GRLAPCST_GONE"));
         },
         [](platform::Database& db) {
             db.execute(QStringLiteral("ALTER TABLE GRLAPCST_GONE RENAME TO GRLAPCST"));
         }},
    };
    return reads;
}

// Every table a window of the registry writes figures to.
const char* const WrittenTables[] = {"ORCAORCA",     "ORCAORES", "ORCAORPR",
                                     "ORCATAXA",     "LOGAORCA", "EstruturaOrc",
                                     "FolhaOperOrc", "GRLATAPR", "PercFamPV"};

class OpeningReads : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        dialogs->acceptAllMessages();
        cancelEveryLookUp();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        common::resetPickers();
        DemoWindowsTest::TearDown();
    }

    common::ChildWindow* openForm(const QString& form) {
        main->menuItem(frame::findMenuEntryByForm(form)->name)->trigger();
        QCoreApplication::processEvents();
        return qobject_cast<common::ChildWindow*>(main->openWindow(form));
    }
    void closeAll() {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList written() {
        QStringList rows;
        for (const char* table : WrittenTables)
            rows << frametest::storedRows(db(), QString::fromLatin1(table));
        return rows;
    }
};

// The result a window shows: its grid's cells while shown, with its print button on.
QStringList resultOf(common::ChildWindow* w) {
    if (!w->cmdImprimir || !w->cmdImprimir->isEnabled() || !w->grdconsulta ||
        !w->grdconsulta->isVisibleTo(w))
        return {};
    QStringList rows;
    for (int r = 0; r < w->grdconsulta->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < w->grdconsulta->cols(); ++c) cells << w->grdconsulta->textMatrix(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

// The button that fills the window's result, as the user presses it again.
QPushButton* resultButton(common::ChildWindow* w) {
    for (const char* name : {"cmdConsultar", "cmdCalcular"})
        if (auto* button = w->findChild<QPushButton*>(QString::fromLatin1(name));
            button && button->isVisible())
            return button;
    return nullptr;
}

}  // namespace

TEST_F(OpeningReads, AnActionNeverWorksWithWhatTheWindowCouldNotReadAndWorksOnceItIsMended) {
    QStringList wrong;
    std::map<QString, int> driven;  // per spoiled read, the windows that read it as they open
    // What each window gives on the demo's data.
    std::map<QString, QStringList> healthy;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QPointer<common::ChildWindow> w = openForm(registered.formName);
        if (!w) continue;
        frametest::giveAResult(w);
        if (w) healthy[registered.formName] = resultOf(w);
        closeAll();
    }
    dialogs->clear();
    for (const SpoiledRead& read : SpoiledReads()) {
        if (read.sqliteOnly && !db().isSqlite()) continue;
        SCOPED_TRACE(read.what);
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            const QString form = registered.formName;
            const QString name =
                form + QStringLiteral(" (") + QString::fromLatin1(read.what) + u')';
            read.spoil(db());
            dialogs->clear();
            QPointer<common::ChildWindow> w = openForm(form);
            // A window that does not read it as it opens is none of these.
            bool toldAtOpening = false;
            for (const QString& box : dialogs->messageTexts())
                toldAtOpening = toldAtOpening || box.contains(read.named, Qt::CaseInsensitive);
            if (!w || !toldAtOpening || healthy[form].isEmpty()) {
                closeAll();
                read.mend(db());
                continue;
            }
            ++driven[QString::fromLatin1(read.what)];
            const QStringList before = written();
            dialogs->clear();
            frametest::giveAResult(w);
            if (!w) {
                wrong << name + QStringLiteral(": the window closed");
                read.mend(db());
                continue;
            }
            const QStringList told = dialogs->messageTexts();
            if (told.isEmpty()) wrong << name + QStringLiteral(": its action told nothing");
            for (const QString& box : told)
                if (!box.contains(read.named, Qt::CaseInsensitive))
                    wrong << name + QStringLiteral(": told ") + box;
            if (!resultOf(w).isEmpty())
                wrong << name + QStringLiteral(": shows a result: ") + resultOf(w).join(u'/');
            if (written() != before) wrong << name + QStringLiteral(": wrote");

            // Mended, the same button gives what the demo's data gives.
            read.mend(db());
            dialogs->clear();
            QPushButton* button = resultButton(w);
            if (!button || !button->isEnabled()) {
                wrong << name + QStringLiteral(": no button on to press again");
            } else {
                // The fields as the window opened them ("&Limpar": the failed runs went
                // through every budget type), the user's typing again and the same button.
                if (w->cmdLimpar) testsupport::click(w->cmdLimpar);
                frametest::giveAResult(w);
                const QStringList mended = w ? resultOf(w) : QStringList();
                const QStringList told = dialogs->messageTexts();
                // What the window gives opened anew on the mended data (the runs mended
                // before stored budgets).
                closeAll();
                QPointer<common::ChildWindow> anew = openForm(form);
                if (anew) frametest::giveAResult(anew);
                const QStringList expected = anew ? resultOf(anew) : QStringList();
                if (mended.isEmpty() || mended != expected) {
                    QString first;
                    for (qsizetype r = 0; r < std::max(mended.size(), expected.size()); ++r)
                        if (mended.value(r) != expected.value(r)) {
                            first =
                                mended.value(r) + QStringLiteral(" expected ") + expected.value(r);
                            break;
                        }
                    wrong << name + QStringLiteral(" mended: shows ") + first +
                                 QStringLiteral(" told ") + told.join(u'/');
                }
            }
            closeAll();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    // The unit factor: the two calculations and the three calculation inquiries.
    EXPECT_GE(driven["factor NULL"], 5);
    EXPECT_GE(driven["factor NaN"], 5);
    if (db().isSqlite()) {
        EXPECT_GE(driven["factor text"], 5);
    }
    // The cost settings: those and every report and comparison on the cost currencies.
    EXPECT_GE(driven["cost settings table missing"], 15);
}
