// Every window that reads a value as it opens and works with it later (the unit factor of
// the operation times, the company's cost currencies and components), over the demo's data
// with that value no value or its table gone: the action that would use it tells the user,
// naming the table and column, computes nothing, shows no result and writes nothing; once
// the table is mended, the same button gives the result it gives on the demo's data,
// without the window being opened again, and the window shows what its opening would
// have shown (its caption with the user and the moment, its currencies' captions).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "common/kit/child_window.h"
#include "common/kit/window_registry.h"
#include "demo_windows.h"
#include "frame/main_window.h"
#include "frame/menu_table.h"
#include "platform/database.h"
#include "platform/grid.h"
#include "support/spoiled_rates.h"
#include "support/test_database.h"
#include "support/window_driver.h"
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
    // Not read (no row), it is the window's last check before its run, after those of the
    // fields typed (a run refused for its budget type tells that first), or its run button
    // is off, having been told as the window opened (a calculation without its settings;
    // "&Limpar" puts it on again once they are mended).
    bool refused = false;
};

// The demo's factor of the operation times: minutes to hours.
void setFactor(platform::Database& db, const QString& valueSql, const QVariantList& values = {}) {
    db.execute(QStringLiteral("UPDATE GRLAFCNV SET AFCNV_FATOR = ") + valueSql +
                   QStringLiteral(" WHERE AFCNV_UM_ORIGEM = 'MIN ' AND AFCNV_UM_DESTINO = 'HR  '"),
               values);
}

void mendFactor(platform::Database& db) { setFactor(db, QStringLiteral("0.0166666667")); }

// The demo's second cost currency, the dollar.
void setSecondCurrency(platform::Database& db, const QString& valueSql) {
    db.execute(QStringLiteral("UPDATE GRLAPCST SET MOEDA_CUSTO2 = ") + valueSql);
}
void spoilSecondCurrency(platform::Database& db) { setSecondCurrency(db, QStringLiteral("NULL")); }
void mendSecondCurrency(platform::Database& db) {
    setSecondCurrency(db, QStringLiteral("'US$  '"));
}

const std::vector<SpoiledRead>& SpoiledReads() {
    static const std::vector<SpoiledRead> reads = {
        {"factor NULL", QStringLiteral("GRLAFCNV.AFCNV_FATOR"),
         [](platform::Database& db) { setFactor(db, QStringLiteral("NULL")); }, mendFactor},
        // Taken as it stood, it wrote the operations' demand as 0.
        {"factor negative", QStringLiteral("GRLAFCNV.AFCNV_FATOR"),
         [](platform::Database& db) { setFactor(db, QStringLiteral("-0.0166666667")); },
         mendFactor},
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
        // A null currency has no code to caption, read or convert a value in.
        {"cost currency NULL", QStringLiteral("GRLAPCST.MOEDA_CUSTO2"), spoilSecondCurrency,
         mendSecondCurrency},
        // Without the company's row the box names the table and the key it looked for.
        {"cost settings row missing", QStringLiteral("GRLAPCST para a empresa 01, unidade 01"),
         [](platform::Database& db) { db.execute(QStringLiteral("DELETE FROM GRLAPCST")); },
         [](platform::Database& db) {
             db.execute(QStringLiteral(
                 "INSERT INTO GRLAPCST (EMPRESA, UNIDADE, MOEDA_CUSTO1, MOEDA_CUSTO2, "
                 "MOEDA_CUSTO3) VALUES ('01', '01      ', 'R$   ', 'US$  ', 'EUR  ')"));
         },
         false, true},
    };
    return reads;
}

class OpeningReads : public frametest::DemoWindowsTest {
  protected:
    void SetUp() override {
        DemoWindowsTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showQuietly());
    }

    QStringList written() { return frametest::writtenRows(db()); }
};

using frametest::resultButton;
using frametest::resultOf;

// What a window shows of what it read as it opened: its caption (the user, the company
// and the moment, its figures aside) and the captions of its options (the currencies).
QStringList openingShownIn(common::ChildWindow* w) {
    QString title = w->windowTitle();
    for (QChar& c : title)
        if (c.isDigit()) c = u'#';
    QStringList shown{QStringLiteral("caption=") + title};
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        if (b->isCheckable()) shown << b->objectName() + u'=' + b->text();
    return shown;
}

}  // namespace

TEST_F(OpeningReads, AnActionNeverWorksWithWhatTheWindowCouldNotReadAndWorksOnceItIsMended) {
    QStringList wrong;
    std::map<QString, int> driven;  // per spoiled read, the windows that read it as they open
    // What each window gives on the demo's data.
    std::map<QString, QStringList> healthy;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        QPointer<common::ChildWindow> w = openFromMenu(registered.formName);
        if (!w) continue;
        frametest::giveAResult(w);
        if (w) healthy[registered.formName] = resultOf(w);
        closeAllWindows();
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
            QPointer<common::ChildWindow> w = openFromMenu(form);
            // A window that does not read it as it opens is none of these.
            bool toldAtOpening = false;
            for (const QString& box : dialogs->messageTexts())
                toldAtOpening = toldAtOpening || box.contains(read.named, Qt::CaseInsensitive);
            if (!w || !toldAtOpening || healthy[form].isEmpty()) {
                closeAllWindows();
                read.mend(db());
                continue;
            }
            ++driven[QString::fromLatin1(read.what)];
            const QStringList before = written();
            dialogs->clear();
            QPushButton* run = resultButton(w);
            const bool runOff = read.refused && run && !run->isEnabled();
            frametest::giveAResult(w);
            if (!w) {
                wrong << name + QStringLiteral(": the window closed");
                read.mend(db());
                continue;
            }
            QStringList told = dialogs->messageTexts();
            if (read.refused) told = told.filter(read.named, Qt::CaseInsensitive);
            if (told.isEmpty() && !runOff)
                wrong << name + QStringLiteral(": its action told nothing");
            for (const QString& box : told)
                if (!box.contains(read.named, Qt::CaseInsensitive))
                    wrong << name + QStringLiteral(": told ") + box;
            if (!resultOf(w).isEmpty())
                wrong << name + QStringLiteral(": shows a result: ") + resultOf(w).join(u'/');
            if (written() != before) wrong << name + QStringLiteral(": wrote");

            // Mended, the same button gives what the demo's data gives.
            read.mend(db());
            dialogs->clear();
            if (runOff) testsupport::click(w->cmdLimpar);
            QPushButton* button = resultButton(w);
            if (!button || !button->isEnabled()) {
                wrong << name + QStringLiteral(": no button on to press again");
            } else {
                // The fields as the window opened them ("&Limpar": the failed runs went
                // through every budget type), the user's typing again and the same button.
                if (w->cmdLimpar) testsupport::click(w->cmdLimpar);
                frametest::giveAResult(w);
                const QStringList mended = w ? resultOf(w) : QStringList();
                const QStringList mendedOpening = w ? openingShownIn(w) : QStringList();
                const QStringList told = dialogs->messageTexts();
                // What the window gives opened anew on the mended data (the runs mended
                // before stored budgets).
                closeAllWindows();
                QPointer<common::ChildWindow> anew = openFromMenu(form);
                const QStringList expectedOpening = anew ? openingShownIn(anew) : QStringList();
                if (anew) frametest::giveAResult(anew);
                const QStringList expected = anew ? resultOf(anew) : QStringList();
                // What its opening would have shown, it shows once the read is mended: its
                // caption with the user and the moment, its currencies' captions.
                for (const QString& line : expectedOpening)
                    if (!mendedOpening.contains(line))
                        wrong << name + QStringLiteral(" mended: shows ") +
                                     mendedOpening.filter(line.section(u'=', 0, 0) + u'=')
                                         .join(u'/') +
                                     QStringLiteral(" expected ") + line;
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
            closeAllWindows();
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    // The unit factor: the two calculations and the three calculation inquiries.
    EXPECT_GE(driven["factor NULL"], 5);
    EXPECT_GE(driven["factor NaN"], 5);
    EXPECT_GE(driven["factor negative"], 5);
    if (db().isSqlite()) {
        EXPECT_GE(driven["factor text"], 5);
    }
    // The cost settings: those and every report and comparison on the cost currencies.
    EXPECT_GE(driven["cost settings table missing"], 15);
    EXPECT_GE(driven["cost currency NULL"], 15);
    EXPECT_GE(driven["cost settings row missing"], 15);
}

namespace {

// A value typed into a cell of a record window's value grid (row 1 the first component,
// column 2 the first currency), as the user opens its editor with Enter.
void typeIntoValueGrid(QWidget* w, int row, int col, const QString& text) {
    auto* grid = w->findChild<platform::Grid*>(QStringLiteral("grdCadOrca"));
    ASSERT_NE(grid, nullptr);
    grid->setFocus();
    grid->setRow(row);
    grid->setCol(col);
    QTest::keyClick(grid, Qt::Key_Return);
    auto* editor = w->findChild<QLineEdit*>(QStringLiteral("txtValor1"));
    ASSERT_TRUE(editor && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

void renameTable(platform::Database& db, const QString& from, const QString& to) {
    db.execute(QStringLiteral("ALTER TABLE ") + from + QStringLiteral(" RENAME TO ") + to);
}

// A record window whose write works with what the window read as it opened: the record
// typed on the demo's data, then what it read spoiled before the write.
struct SpoiledWrite {
    const char* form;
    const char* what;
    QString named;
    std::function<void(platform::Database&)> spoil;
    std::function<void(platform::Database&)> mend;
    std::function<void(QWidget*)> type;
    // The record written, taken out again for the next case.
    const char* undo = nullptr;
    // The button that writes, and the question it asks first, answered "Sim".
    const char* button = "cmdIncluir";
    const char* question = nullptr;
};

// The planning parameters' time unit of the demo's company and unit.
void setTimeUnit(platform::Database& db, const QString& valueSql) {
    db.execute(QStringLiteral("UPDATE GRLAPPLN SET UM_ORIGEM = ") + valueSql +
               QStringLiteral(" WHERE EMPRESA = '01'"));
}

// The company's default unit, in the general parameters.
void setDefaultUnit(platform::Database& db, const QString& valueSql) {
    db.execute(QStringLiteral("UPDATE GRLATABS SET ATABS_DESC_ABREV = ") + valueSql +
               QStringLiteral(" WHERE ATABS_TABELA = 'PDRA'"));
}

const std::vector<SpoiledWrite>& SpoiledWrites() {
    using frametest::detail::typeIn;
    // A budget of the fan not stored yet, with a value in the first cell.
    const auto fanBudget = [](QWidget* w) {
        testsupport::chooseEntry(w->findChild<QComboBox*>(QStringLiteral("txtTipoOrc")), 1);
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevisão", "02");
        typeIn(w, "txtDataOrc", "15012025");
        typeIn(w, "txtQuantidade", "7");
        typeIntoValueGrid(w, 1, 2, "12,5");
    };
    // The assembly's rates of 2025, not stored yet.
    const auto assemblyRates = [](QWidget* w) {
        typeIn(w, "txtSubcentro", "MONTAGEM");
        typeIn(w, "txtDataIni", "01012025");
        typeIn(w, "txtDataFin", "31122025");
        typeIntoValueGrid(w, 1, 2, "3,25");
    };
    // A third operation of the fan's sheet.
    const auto fanOperation = [](QWidget* w) {
        typeIn(w, "txtCódigoItem", "VENT-100");
        typeIn(w, "txtRevItem", "02");
        typeIn(w, "txtOperacao", "30");
        typeIn(w, "txtSubcentro", "MONTAGEM");
        typeIn(w, "txtLoteProducao", "10");
        typeIn(w, "txtTempoPrep", "1,5");
        typeIn(w, "txtTempoExec", "2");
        typeIn(w, "txtQtdMaoObra", "1");
    };
    const auto tableGone = [](const char* table) {
        const QString name = QString::fromLatin1(table);
        return std::pair<std::function<void(platform::Database&)>,
                         std::function<void(platform::Database&)>>{
            [name](platform::Database& db) {
                renameTable(db, name, name + QStringLiteral("_GONE"));
            },
            [name](platform::Database& db) {
                renameTable(db, name + QStringLiteral("_GONE"), name);
            }};
    };
    const auto currenciesGone = tableGone("GRLAPCST");
    const auto componentsGone = tableGone("GRLACMPC");
    const auto unitsGone = tableGone("GRLAUNIM");
    const auto mendTimeUnit = [](platform::Database& db) {
        setTimeUnit(db, QStringLiteral("'MIN '"));
    };
    const auto defaultUnitNull = [](platform::Database& db) {
        setDefaultUnit(db, QStringLiteral("NULL"));
    };
    const auto mendDefaultUnit = [](platform::Database& db) {
        setDefaultUnit(db, QStringLiteral("'PARAMSIS01      '"));
    };
    const char* const budgetUndo = "DELETE FROM ORCAORCA WHERE AORCA_DATA = '20250115'";
    const char* const ratesUndo = "DELETE FROM ORCATAXA WHERE ATAXA_DATA_INICIO = '20250101'";
    const char* const operationUndo = "DELETE FROM FolhaOperOrc WHERE Operacao = '00030'";
    static const std::vector<SpoiledWrite> writes = {
        {"frmMovQvTOrcItem", "cost currencies table missing", QStringLiteral("GRLAPCST"),
         currenciesGone.first, currenciesGone.second, fanBudget, budgetUndo},
        {"frmMovQvTOrcItem", "cost currency NULL", QStringLiteral("GRLAPCST.MOEDA_CUSTO2"),
         spoilSecondCurrency, mendSecondCurrency, fanBudget, budgetUndo},
        {"frmMovQvTOrcTaxa", "cost currency NULL", QStringLiteral("GRLAPCST.MOEDA_CUSTO2"),
         spoilSecondCurrency, mendSecondCurrency, assemblyRates, ratesUndo},
        {"frmMovQvTOrcItem", "cost components table missing", QStringLiteral("GRLACMPC"),
         componentsGone.first, componentsGone.second, fanBudget, budgetUndo},
        {"frmMovQvTOrcTaxa", "cost currencies table missing", QStringLiteral("GRLAPCST"),
         currenciesGone.first, currenciesGone.second, assemblyRates, ratesUndo},
        {"frmMovQvTOrcTaxa", "cost components table missing", QStringLiteral("GRLACMPC"),
         componentsGone.first, componentsGone.second, assemblyRates, ratesUndo},
        {"frmMovQvTabFop", "time unit NULL", QStringLiteral("GRLAPPLN.UM_ORIGEM"),
         [](platform::Database& db) { setTimeUnit(db, QStringLiteral("NULL")); }, mendTimeUnit,
         fanOperation, operationUndo},
        {"frmMovQvTabFop", "units table missing", QStringLiteral("GRLAUNIM"), unitsGone.first,
         unitsGone.second, fanOperation, operationUndo},
        // The budgets of the first type listed, then deleted.
        {"frmMovQvTOrcItemE", "default unit NULL", QStringLiteral("GRLATABS.ATABS_DESC_ABREV"),
         defaultUnitNull, mendDefaultUnit,
         [](QWidget* w) { frametest::giveAResult(qobject_cast<common::ChildWindow*>(w)); }, nullptr,
         "cmdExcluir", "Deseja prosseguir?"},
    };
    return writes;
}

}  // namespace

// A record window's write works with what the window read as it opened (the value grid's
// currencies and components, the time unit of the operation times): spoiled once the record
// is typed, the write tells the user in one box naming the table or column and writes
// nothing; mended, the same button writes the record, the window not opened again.
TEST_F(OpeningReads, ARecordWindowsWriteReadsAgainWhatItsWindowReadAsItOpened) {
    QStringList wrong;
    for (const SpoiledWrite& write : SpoiledWrites()) {
        const QString name = QString::fromLatin1(write.form) + QStringLiteral(" (") +
                             QString::fromLatin1(write.what) + u')';
        SCOPED_TRACE(name.toStdString());
        QPointer<common::ChildWindow> w = openFromMenu(QString::fromLatin1(write.form));
        ASSERT_TRUE(w);
        write.type(w);
        auto* include = w->findChild<QPushButton*>(QString::fromLatin1(write.button));
        ASSERT_TRUE(include && include->isEnabled())
            << dialogs->messageTexts().join(u'\n').toStdString();
        // Typed on the demo's data, nothing failed (the window's own news aside).
        for (const QString& box : dialogs->messageTexts())
            ASSERT_FALSE(box.startsWith(u"Error #")) << box.toStdString();
        dialogs->clear();
        const QStringList before = written();

        write.spoil(db());
        if (write.question)
            dialogs->expectMessage(platform::MsgAnswer::Yes, QString::fromUtf8(write.question));
        testsupport::click(include);
        // Its question aside, one box: what could not be read.
        QStringList told = dialogs->messageTexts();
        if (write.question && !told.isEmpty()) told.removeFirst();
        if (told.size() != 1 || !told.front().contains(write.named, Qt::CaseInsensitive))
            wrong << name + QStringLiteral(": told ") + told.join(u'/');
        if (written() != before) wrong << name + QStringLiteral(": wrote");

        write.mend(db());
        dialogs->clear();
        if (!w || !include->isEnabled()) {
            wrong << name + QStringLiteral(": no button on to press again");
        } else {
            if (write.question)
                dialogs->expectMessage(platform::MsgAnswer::Yes, QString::fromUtf8(write.question));
            testsupport::click(include);
            // Its own questions and news aside, nothing about what it read.
            for (const QString& box : dialogs->messageTexts())
                if (box.contains(write.named, Qt::CaseInsensitive) || box.startsWith(u"Error #"))
                    wrong << name + QStringLiteral(" mended: told ") + box;
            if (written() == before)
                wrong << name + QStringLiteral(" mended: wrote nothing ") +
                             dialogs->messageTexts().join(u'/');
        }
        closeAllWindows();
        dialogs->clear();
        if (write.undo) db().execute(QString::fromLatin1(write.undo));
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}

namespace {

// The demo's rates of the dollar, each date's.
const std::pair<const char*, const char*> DollarRates[] = {
    {"20240102", "4.8912"}, {"20240603", "5.3127"}, {"20241202", "6.0543"}};

// Every rate of the dollar spoiled one way (testsupport::SpoiledRates).
void spoilDollarRates(platform::Database& db, const testsupport::SpoiledRate& rate) {
    rate.spoil(db, QStringLiteral("ACOTA_MOEDA_COTA = 'US$  '"));
}

void mendDollarRates(platform::Database& db) {
    for (const auto& [date, value] : DollarRates)
        db.execute(QStringLiteral("UPDATE GRLACOTA SET ACOTA_VALOR_COTA = ") +
                       QString::fromLatin1(value) +
                       QStringLiteral(" WHERE ACOTA_MOEDA_COTA = 'US$  ' AND ACOTA_DATA_COTA = ?"),
                   {QString::fromLatin1(date)});
}

}  // namespace

// Every window that converts a value between currencies (a price, an order's value, an
// index line's fixed amount), over the demo's data with the dollar's rates no rate
// (null, zero, negative, a text, NaN): the action tells the user in a box naming the
// rate's column, the currency and the rate's date, shows nothing and writes nothing; a
// window that reads no dollar rate for the demo's figures shows them as ever. Once the
// rates are mended, the same button gives what the window gives on the demo's data.
TEST_F(OpeningReads, NoFigureIsWorkedOutFromARateThatIsNoRate) {
    QStringList wrong;
    std::map<QString, QStringList> healthy, healthyTold;
    for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
        dialogs->clear();
        QPointer<common::ChildWindow> w = openFromMenu(registered.formName);
        if (!w) continue;
        frametest::giveAResult(w);
        if (w) healthy[registered.formName] = resultOf(w);
        healthyTold[registered.formName] = dialogs->messageTexts();
        closeAllWindows();
    }
    const QString named = QStringLiteral(
        "na coluna GRLACOTA.ACOTA_VALOR_COTA do registro de "
        "cotação de US$ em ");
    for (const testsupport::SpoiledRate& rate : testsupport::SpoiledRates) {
        if (!rate.keptBy(db())) continue;
        SCOPED_TRACE(rate.name);
        QStringList driven;
        for (const common::RegisteredWindow& registered : common::RegisteredWindows()) {
            const QString form = registered.formName;
            if (healthy[form].isEmpty()) continue;
            const QString name =
                form + QStringLiteral(" (") + QString::fromLatin1(rate.name) + u')';
            spoilDollarRates(db(), rate);
            dialogs->clear();
            QPointer<common::ChildWindow> w = openFromMenu(form);
            if (!w) {
                wrong << name + QStringLiteral(": the window closed");
                mendDollarRates(db());
                continue;
            }
            const QStringList before = written();
            dialogs->clear();
            frametest::giveAResult(w);
            // What the window tells on the demo's data aside (a budget type refused).
            QStringList told = dialogs->messageTexts();
            for (const QString& box : healthyTold[form]) told.removeOne(box);
            // What the window gives opened anew on the mended data (the runs before stored
            // budgets and readjusted them).
            const auto anew = [&] {
                closeAllWindows();
                mendDollarRates(db());
                QPointer<common::ChildWindow> again = openFromMenu(form);
                if (again) frametest::giveAResult(again);
                const QStringList shown = again ? resultOf(again) : QStringList();
                closeAllWindows();
                return shown;
            };
            if (told.isEmpty()) {
                // It reads no rate of the dollar for these figures.
                const QStringList shown = w ? resultOf(w) : QStringList();
                if (shown != anew())
                    wrong << name + QStringLiteral(": shows other figures and told nothing");
                continue;
            }
            driven << form;
            for (const QString& box : told)
                if (!box.contains(named)) wrong << name + QStringLiteral(": told ") + box;
            if (w && !resultOf(w).isEmpty())
                wrong << name + QStringLiteral(": shows a result: ") + resultOf(w).join(u'/');
            if (written() != before) wrong << name + QStringLiteral(": wrote");

            // Mended, the same button gives what the window gives on the mended data.
            mendDollarRates(db());
            dialogs->clear();
            QPushButton* button = w ? resultButton(w) : nullptr;
            if (!button || !button->isEnabled()) {
                wrong << name + QStringLiteral(": no button on to press again");
                closeAllWindows();
                continue;
            }
            if (w->cmdLimpar) testsupport::click(w->cmdLimpar);
            frametest::giveAResult(w);
            const QStringList mended = w ? resultOf(w) : QStringList();
            const QStringList toldMended = dialogs->messageTexts();
            if (mended.isEmpty() || mended != anew())
                wrong << name + QStringLiteral(" mended: shows ") + mended.join(u'/') +
                             QStringLiteral(" told ") + toldMended.join(u'/');
        }
        // The valued indices (a fixed amount in reais), the prices (the export table's in
        // dollars) and the orders' values (a line in dollars).
        for (const char* form : {"frmConQvOrcFV", "frmConQvOrcPM", "frmConQvOrcCP"})
            EXPECT_TRUE(driven.contains(QString::fromLatin1(form))) << form;
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
}
