#pragma once

// What a window shows and what a table stores, as lines of text a test compares before
// and after a gesture.

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "common/services/text.h"
#include "platform/database.h"
#include "platform/database_rows.h"
#include "platform/grid.h"

namespace frametest {

namespace detail {

enum class ScreenView {
    // What the user typed and chose: every box's text (without the blanks a validation
    // pads it with), list's choice, text and grid cell, each button's tick and whether
    // it is on. The labels are left out: a validation's checks may show the description
    // of a code that navigation did not.
    Typed,
    // What the window shows: every box, list, text, tick box and option, label (the hint
    // line aside) and grid cell, and which grids are shown.
    Shown,
};

inline QStringList screen(QWidget* window, ScreenView view) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            out << name + u'=' + combo->currentText();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            if (!qobject_cast<QComboBox*>(w->parentWidget()))
                out << name + u'=' + common::RightTrimmed(edit->text());
        } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
            out << name + u'=' + text->toPlainText();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            const bool ticked = button->isCheckable() && button->isChecked();
            if (view == ScreenView::Typed)
                out << name + (ticked ? u'*' : u' ') +
                           (button->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
            else if (button->isCheckable())
                out << name + (ticked ? QStringLiteral("=on") : QStringLiteral("=off"));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            if (view == ScreenView::Shown && name != QStringLiteral("lblComentário"))
                out << name + u'=' + label->text();
        } else if (auto* grid = qobject_cast<platform::Grid*>(w)) {
            if (view == ScreenView::Shown)
                out << name + (grid->isVisibleTo(window) ? QStringLiteral(" shown")
                                                         : QStringLiteral(" hidden"));
            for (int r = 0; r < grid->rows(); ++r) {
                QStringList cells;
                for (int c = 0; c < grid->cols(); ++c) cells << grid->textMatrix(r, c);
                out << name + QString::number(r) + u'=' + cells.join(u'|');
            }
        }
    }
    return out;
}

}  // namespace detail

inline QStringList typedIn(QWidget* window) {
    return detail::screen(window, detail::ScreenView::Typed);
}
inline QStringList shownIn(QWidget* window) {
    return detail::screen(window, detail::ScreenView::Shown);
}

// The rows "TABLE [WHERE …]" selects, each as its cells joined, sorted.
inline QStringList storedRows(platform::Database& db, const QString& rows) {
    const platform::RowSet read = db.read(QStringLiteral("SELECT * FROM ") + rows);
    QStringList out;
    for (int r = 0; r < read.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < read.columnCount(); ++c)
            cells << (read.value(r, c).isNull() ? QStringLiteral("<null>")
                                                : read.value(r, c).toString());
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// The names of the database's own tables (not SQLite's), as `db` lists them.
inline QStringList tableNames(platform::Database& db) {
    const platform::RowSet tables = db.read(
        db.isSqlite() ? QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")
                      : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                       "WHERE table_schema = current_schema()"));
    QStringList out;
    for (int r = 0; r < tables.rowCount(); ++r) {
        const QString table = tables.value(r, 0).toString();
        if (!table.startsWith(QStringLiteral("sqlite_"))) out << table;
    }
    return out;
}

// Every row of every table, each named by its table.
inline QStringList everyTable(platform::Database& db) {
    QStringList out;
    for (const QString& table : tableNames(db))
        for (const QString& row : storedRows(db, table)) out << table + u':' + row;
    out.sort();
    return out;
}

}  // namespace frametest
