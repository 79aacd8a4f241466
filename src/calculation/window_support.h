#pragma once

#include <QString>
#include <optional>

#include "calculation/calculation_checks.h"
#include "calculation/run_issue.h"
#include "common/child_window.h"

class QLabel;
class QPushButton;
class QWidget;

namespace calculation {

// The height the result grids of these windows keep, in pixels.
inline constexpr int DesignGridHeight = 220;
// The width they are designed for, in pixels.
inline constexpr int DesignWidth = 1000;

// A button of the window's own in its bar of standard buttons, before `before`.
QPushButton* AddBarButton(QPushButton* before, const QString& name, const QString& caption);
// The caption label FormBuilder put above a control, named.
QLabel* CaptionLabelOf(QWidget* form, QWidget* control, const QString& name);
// The legend of the grids' colours: a red mark beside "Itens Inativos".
void AddInactiveLegend(QWidget* form);

// Grows the window's frame to what its controls ask (the result grid once shown) and to
// the design width, within the room the main window has; never shrinks it.
void GrowToFit(QWidget* window);

std::optional<common::LookupRequest> RequestOf(const LookupStatement& s);

// The window caption: prefix, the user, the company's short name and the server's
// clock.
QString WindowCaption(const QString& prefix);

// The issues of a run for the text viewer; empty when there were none.
QString IssuesText(const std::vector<RunIssue>& issues);
// The run's issues shown in the text viewer, when there are any; a lock first
// tells the user with its own message.
void ReportRunIssues(QWidget* window, const std::vector<RunIssue>& issues);

}  // namespace calculation
