/*
 * Turns the issues of a calculation run into what the user gets: a text, a result table, its
 * printout and the window that shows them. The text and the table both start from the same
 * grouping by kind, so their order and counts agree. The printout reads the finished table back
 * instead of the issues, and knows the further rows of an issue by their empty kind and product
 * cells. A run hands its issues over at the end; they go to the window, or to a function set
 * beforehand in its place. Groups and printout hold pointers, so the issues and the table must
 * outlive them.
 */
#include "calculation/run_issues_window.h"

#include <QKeySequence>
#include <QPushButton>
#include <QSet>
#include <QShortcut>
#include <QTimer>
#include <utility>

#include "common/kit/form_builder.h"
#include "common/kit/window_service.h"
#include "common/services/errors.h"
#include "common/services/permissions.h"
#include "common/services/text.h"
#include "platform/dialogs.h"
#include "platform/grid.h"

namespace calculation {

namespace {

// The kinds in the order the list shows them: what stopped the run or a product first.
constexpr IssueKind KindOrder[] = {
    IssueKind::Failure,        IssueKind::NotShown,       IssueKind::Cycle,
    IssueKind::RowLimit,       IssueKind::ValueLimit,     IssueKind::InvalidNumber,
    IssueKind::NoStandardCost, IssueKind::NoRate,         IssueKind::NoUnitFactor,
    IssueKind::ZeroBatch,      IssueKind::DoubtfulNumber,
};

// The pointers lead into the caller's vector, which must neither change nor go away while a group
// is in use.
struct IssueGroup {
    IssueKind kind;
    QString count;  // "180 produtos", "1 ocorrência"
    std::vector<const RunIssue*> issues;
};

// The singular is for exactly 1. The words come as UTF-8 bytes with accents, hence fromUtf8 and
// not a Latin-1 reading.
QString countText(qsizetype n, const char* one, const char* many) {
    return common::FixedNumberText(static_cast<double>(n), 0) + u' ' +
           QString::fromUtf8(n == 1 ? one : many);
}

// Goes through the issues once for each kind of KindOrder, so the issues of a group keep the run's
// order. A kind that is not in KindOrder would drop out of the text and the table without a word:
// a new IssueKind needs its place there.
std::vector<IssueGroup> groupsOf(const std::vector<RunIssue>& issues) {
    std::vector<IssueGroup> groups;
    for (const IssueKind kind : KindOrder) {
        IssueGroup group{kind, {}, {}};
        QSet<QString> products;
        // One issue without a product is enough to make the whole group count lines: two issues of
        // one product and one of none give "3 ocorrências", not "1 produto".
        bool unnamed = false;
        for (const RunIssue& issue : issues) {
            if (issue.kind != kind) continue;
            group.issues.push_back(&issue);
            if (issue.product.isEmpty())
                unnamed = true;
            else
                products.insert(issue.product);
        }
        if (group.issues.empty()) continue;
        // A kind that names products counts them; one that names none (what stored could
        // not be read back) counts its lines.
        group.count = unnamed ? countText(static_cast<qsizetype>(group.issues.size()), "ocorrência",
                                          "ocorrências")
                              : countText(products.size(), "produto", "produtos");
        groups.push_back(std::move(group));
    }
    return groups;
}

QString countLine(const IssueGroup& group) {
    return IssueKindText(group.kind) + QStringLiteral(": ") + group.count;
}

// The columns of the printout.
constexpr int KindAt = 1, ProductAt = 36, TextAt = 54;
// Print columns count from 1 and the last one can be used, hence the + 1: a report of 100 columns
// would leave 47 for the text.
constexpr int TextWidth = common::ReportColumns - TextAt + 1;
// The characters of an issue's text on a row of the list: on the smallest screen the
// list is read on (1024 by 768) the kind, the product and so many characters show whole.
constexpr int ListTextWidth = 64;

// The text in lines of at most `width` characters, broken at blanks where it can be.
QStringList wrapped(const QString& text, int width) {
    // Gives at least one line: an empty text comes back as one empty line, so an issue without
    // text still gets its row. The width must be above zero, or the loop would never shorten the
    // rest.
    QStringList lines;
    QString rest = text.trimmed();
    while (rest.size() > width) {
        // The search starts at the character just after a full line, so a word that fits exactly
        // stays whole: "abcde fg" at width 5 gives "abcde" and "fg".
        int cut = static_cast<int>(rest.lastIndexOf(u' ', width));
        // A word longer than the line has no blank to break at and is cut at the width; this also
        // makes each round take something off the rest.
        if (cut <= 0) cut = width;
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    lines << rest;
    return lines;
}

// One function object for the whole program, made at the first call and empty until set. It is
// returned by reference so that setRunIssuesShower can assign to it.
std::function<void(const QString&, const QString&)>& issuesShower() {
    static std::function<void(const QString&, const QString&)> shower;
    return shower;
}

const QString ListCaption = QStringLiteral("Ocorrências do cálculo");

}  // namespace

// There is no default case, so a compiler can warn of a kind left without a text. The text must
// not be empty: in the table, an issue with neither kind nor product reads as the continuation of
// the row above.
QString IssueKindText(IssueKind kind) {
    switch (kind) {
        case IssueKind::Cycle:
            return QStringLiteral("Estrutura cíclica");
        case IssueKind::RowLimit:
            return QStringLiteral("Estrutura grande demais");
        case IssueKind::ZeroBatch:
            return QStringLiteral("Lote de produção zero");
        case IssueKind::ValueLimit:
            return QStringLiteral("Valor excede o permitido");
        case IssueKind::InvalidNumber:
            return QStringLiteral("Número inválido");
        case IssueKind::DoubtfulNumber:
            return QStringLiteral("Valor negativo ou nulo");
        case IssueKind::NoStandardCost:
            return QStringLiteral("Componente sem custo");
        case IssueKind::NoRate:
            return QStringLiteral("Subcentro sem taxa");
        case IssueKind::NoUnitFactor:
            return QStringLiteral("Unidades sem fator");
        case IssueKind::Failure:
            return QStringLiteral("Cálculo interrompido");
        case IssueKind::NotShown:
            return QStringLiteral("Orçamentos gravados não mostrados");
    }
    return {};
}

QString IssuesText(const std::vector<RunIssue>& issues) {
    const std::vector<IssueGroup> groups = groupsOf(issues);
    if (groups.empty()) return {};
    QStringList lines;
    for (const IssueGroup& group : groups) lines << countLine(group);
    // Joined with the others, this empty entry becomes the blank line between the counts and the
    // issues.
    lines << QString();
    for (const IssueGroup& group : groups)
        for (const RunIssue* i : group.issues)
            lines << (i->product.isEmpty() ? QString() : i->product + QStringLiteral(" - ")) +
                         IssueKindText(i->kind) + QStringLiteral(": ") + i->text;
    return lines.join(u'\n');
}

// Builds the counts, a blank row and the issues in that order. As soon as append refuses a row the
// work ends, and the table is returned with the rows it has so far.
common::ResultTable IssuesTable(const std::vector<RunIssue>& issues) {
    namespace align = platform::align;
    common::ResultTable table(
        {{QStringLiteral("Ocorrência"), align::LeftCenter},
         {QStringLiteral("Produto"), align::LeftCenter},
         {QStringLiteral("Descrição"), align::LeftCenter, common::FitWidth, true}});
    const std::vector<IssueGroup> groups = groupsOf(issues);
    for (const IssueGroup& group : groups) {
        common::ResultRow count{{countLine(group), QString(), QString()}};
        count.setBold({IssueKindColumn});
        // Shown whole in bold.
        count.style(IssueKindColumn).fitText = count.cells[IssueKindColumn];
        if (!table.append(std::move(count))) return table;
    }
    if (groups.empty() || !table.append(QStringList{QString(), QString(), QString()})) return table;
    // An issue's text on as many rows as it needs, its kind and product on the first:
    // read whole without scrolling sideways.
    for (const IssueGroup& group : groups)
        for (const RunIssue* i : group.issues) {
            // A text of 150 characters without a blank takes three rows, of 64, 64 and 22
            // characters.
            const QStringList lines = wrapped(i->text, ListTextWidth);
            // Only the first row names the kind and the product. IssuesReport relies on the empty
            // cells of the others to keep an issue together.
            for (qsizetype l = 0; l < lines.size(); ++l)
                if (!table.append(l == 0 ? QStringList{IssueKindText(i->kind), i->product, lines[l]}
                                         : QStringList{QString(), QString(), lines[l]}))
                    return table;
        }
    return table;
}

// The functions set below keep the pointer, not a copy, so the table must stay where it is as long
// as the report is used. Without a table the report has its headings only.
common::GridReport IssuesReport(const RunIssuesHeading& heading, const common::ResultTable* table) {
    common::GridReport report =
        common::GridReportOf(heading.menuCaption, QStringLiteral("OCORRÊNCIAS DO CÁLCULO"));
    report.headingLines = {
        {},
        {{KindAt, QStringLiteral("TIPO DE ORÇAMENTO: ") + heading.typeText},
         {45, QStringLiteral("DATA ORÇAMENTO: ") + heading.date}},
        {},
        {{KindAt, common::CaptionsLine({{IssueKindColumn, KindAt, 0, common::PrintAlign::Left,
                                         QStringLiteral("OCORRÊNCIA")},
                                        {IssueProductColumn, ProductAt, 0, common::PrintAlign::Left,
                                         QStringLiteral("PRODUTO")},
                                        {IssueTextColumn, TextAt, 0, common::PrintAlign::Left,
                                         QStringLiteral("DESCRIÇÃO")}})}}};
    if (!table) return report;
    // An issue's rows (its text goes on under it, without kind or product) stay on one
    // page; a count stands alone.
    report.keptLines = [table](int row) {
        // The row number is checked first, because the loop below asks about the row after the
        // last. The blank row after the counts has no text either, so it does not pass for a
        // continuation.
        const auto goesOn = [table](int r) {
            return r < table->rowCount() && table->text(r, IssueKindColumn).isEmpty() &&
                   table->text(r, IssueProductColumn).isEmpty() &&
                   !table->text(r, IssueTextColumn).isEmpty();
        };
        // Counts printed lines, not rows: the text is wrapped to the print width by the same call
        // as in printRow, and the two must agree.
        int lines = static_cast<int>(wrapped(table->text(row, IssueTextColumn), TextWidth).size());
        // A continuation row answers for itself alone, as the first row has already asked for the
        // whole issue: three rows of one printed line each give 3, then 1 and 1.
        if (goesOn(row)) return lines;
        for (int r = row + 1; goesOn(r); ++r)
            lines += static_cast<int>(wrapped(table->text(r, IssueTextColumn), TextWidth).size());
        return lines;
    };
    report.printRow = [table](common::ReportPage& page, int row) {
        const QStringList text = wrapped(table->text(row, IssueTextColumn), TextWidth);
        page.at(KindAt, table->text(row, IssueKindColumn));
        page.at(ProductAt, table->text(row, IssueProductColumn));
        for (qsizetype l = 0; l < text.size(); ++l) {
            // A row without text still ends its line, so counts and the blank row take one line
            // each.
            if (!text[l].isEmpty()) page.at(TextAt, text[l]);
            page.endLine();
        }
        return static_cast<int>(text.size());
    };
    return report;
}

RunIssuesWindow::RunIssuesWindow(const std::vector<RunIssue>& issues,
                                 const RunIssuesHeading& heading, QWidget* parent)
    : ChildWindow(QStringLiteral("RunIssuesWindow"), 0, parent) {
    setCaption(ListCaption);
    common::FormBuilder form(this);
    form.resultGrid();
    form.buttons(PrintButton | ExportButton | EndButton);
    form.hint();
    cmdFim->setText(QStringLiteral("&Voltar"));
    field(grdconsulta)
        .hint(QStringLiteral("Ocorrências do cálculo: quantos produtos cada uma atinge, depois "
                             "cada uma em sua linha. F2-Copia seleção "));
    controlHint(cmdFim, QStringLiteral("Voltar ao cálculo"));
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Esc closes the list only while the focus is in this window or one of its children.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QShortcut::activated, this, &ChildWindow::CloseForm);
    common::ResultTable table = IssuesTable(issues);
    // The columns are taken before the table is moved into the window's result, which leaves the
    // local one empty.
    resultColumns(table.columns(), common::ResultKind::Browse);
    mutableResult() = std::move(table);
    // Comes after the move and points at the window's own table; the local one is gone when the
    // constructor returns.
    printLayout() = IssuesReport(heading, &result());
}

RunIssuesWindow::~RunIssuesWindow() = default;

void RunIssuesWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // A window can be shown again, after being minimised for instance; the list must not then be
    // refreshed or the focus moved a second time.
    if (shown_) return;
    shown_ = true;
    // The list has nothing to clear: its printout switches "Voltar" alone where a result
    // window switches "Limpar" and "Fim".
    disconnect(cmdImprimir, &QPushButton::clicked, this, nullptr);
    // Connected after the disconnect, which drops whatever ties this button's click to this window
    // and would take the new handler too.
    connect(cmdImprimir, &QPushButton::clicked, this, [this] {
        if (!mayAct()) return;
        run(
            [this] {
                common::WindowButtons buttons = windowButtons();
                buttons.cmdLimpar = cmdFim;
                common::PrintGrid(this, buttons, result(), printLayout());
            },
            {}, false);
    });
    // Once, when the window first shows: the list, and the keys on "Voltar", so that
    // Enter leaves it as the user has read it.
    QTimer::singleShot(0, this, [this] {
        // Runs once control is back in the event loop, after the show event has been dealt with.
        // With the window as context, the call is dropped if the window is destroyed first.
        refreshResult();
        cmdFim->setFocus();
    });
}

bool ReportRunIssues(common::ChildWindow* window, const std::vector<RunIssue>& issues,
                     const RunIssuesHeading& heading, QWidget* back) {
    if (issues.empty()) return false;
    for (const RunIssue& i : issues) {
        // The failures the user must act on are told in a box besides the list, which
        // says besides what stayed stored.
        if (i.kind != IssueKind::Failure) continue;
        // Compares the beginning only, so a failure whose text goes on after the message is still
        // recognised. The box shows the bare message and the list the full text. The first match
        // ends the search, so the user gets one box at most; other failures are passed over.
        const QString* told =
            i.text.startsWith(common::RecordLockedMessage)     ? &common::RecordLockedMessage
            : i.text.startsWith(common::RightWithdrawnMessage) ? &common::RightWithdrawnMessage
                                                               : nullptr;
        if (told) {
            platform::showMessage(*told, platform::MsgButtons::Ok, platform::MsgIcon::Warning);
            break;
        }
    }
    // With a function set, no window is made and the answer is false, as it is for a run without
    // issues.
    if (issuesShower()) {
        issuesShower()(ListCaption, IssuesText(issues));
        return false;
    }
    return common::windowService().openDetail(window, new RunIssuesWindow(issues, heading),
                                              QPoint(40, 40), back);
}

void setRunIssuesShower(std::function<void(const QString& caption, const QString& text)> shower) {
    issuesShower() = std::move(shower);
}

}  // namespace calculation
