#pragma once

#include <QSize>
#include <QString>
#include <functional>
#include <vector>

#include "calculation/run_issue.h"
#include "common/kit/child_window.h"
#include "common/kit/print_layout.h"
#include "common/kit/result_table.h"

class QWidget;

namespace calculation {

// The run a list of issues belongs to, as its printout's heading names it.
struct RunIssuesHeading {
    QString menuCaption;  // the calculation window's menu item
    QString typeText;     // the budget type as its box shows it
    QString date;         // DD/MM/YYYY
};

// What the user reads of a kind of issue ("Subcentro sem taxa").
QString IssueKindText(IssueKind kind);

// The issues of a run as the list reads them: for each kind met, in the order the user
// acts on them (what stopped the run first), "Subcentro sem taxa: 180 produtos" (the
// products it names; the issues themselves for a kind of no product), then after a blank
// line each issue on a line of its own, those of a kind together, in the run's order
// ("VENT-100 - Subcentro sem taxa: Nenhuma taxa ..."). Empty when there were none.
QString IssuesText(const std::vector<RunIssue>& issues);

// The columns of the list's table.
enum IssueColumn : int { IssueKindColumn = 0, IssueProductColumn = 1, IssueTextColumn = 2 };
// The same as a result table: a bold row per kind with its count, a blank row, then a
// row per issue (its kind, its product, what it says), its text broken at blanks into
// rows of at most 64 characters, the kind and product on the first.
common::ResultTable IssuesTable(const std::vector<RunIssue>& issues);
// The printout of that table: the run's type and date in the heading, each issue's text
// wrapped under its column.
common::GridReport IssuesReport(const RunIssuesHeading& heading, const common::ResultTable* table);

// "Ocorrências do cálculo": the list of a run's issues in a result grid of its own,
// printed and exported as any result; "&Voltar" or Esc closes it.
class RunIssuesWindow : public common::ChildWindow {
    Q_OBJECT
  public:
    RunIssuesWindow(const std::vector<RunIssue>& issues, const RunIssuesHeading& heading,
                    QWidget* parent = nullptr);
    ~RunIssuesWindow() override;

    // Room for the detail lines beside the counts.
    QSize sizeHint() const override { return {900, 460}; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    bool shown_ = false;
};

// The run's issues, when there are any, in their list beside `window`, which waits on it
// (the keys go back to `back` as it closes); a lock or a right withdrawn first tells the
// user with its own message. True when the list's window opened.
bool ReportRunIssues(common::ChildWindow* window, const std::vector<RunIssue>& issues,
                     const RunIssuesHeading& heading, QWidget* back);

// Tests take over what ReportRunIssues shows: the list's caption and its text
// (IssuesText); an empty function gives the window back.
void setRunIssuesShower(std::function<void(const QString& caption, const QString& text)> shower);

}  // namespace calculation
