#pragma once

#include <QByteArray>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/database.h"

namespace platform {

// Starts a program without a shell and without waiting for it. Returns the failure
// (ProgramNotFound for an empty name or a program that is not there, ProgramNotStarted
// when it would not start), or nothing when it runs.
std::optional<ErrorInfo> startProgram(const QString& program, const QStringList& arguments = {});

// Starts the command of a setting ("gnome-calculator", "xdg-open --flag"), split into
// program and arguments as a shell would but without one; `arguments` go after its own.
std::optional<ErrorInfo> startConfiguredCommand(const QString& key, const QString& fallback,
                                                const QStringList& arguments = {});

// The calculator started when the setting calculator_command is not given: a
// package of the run command's list provides it.
inline const QString DefaultCalculatorCommand = QStringLiteral("galculator");

// The programs the system starts: the calculator, the viewer of help documents and
// attachments, and the suite's menu program (given the return command line).
std::optional<ErrorInfo> startCalculator();
std::optional<ErrorInfo> startHelpViewer(const QString& document);
std::optional<ErrorInfo> startSuiteMenu(const QStringList& arguments);
// Whether startSuiteMenu has a program to start: nothing when it has, otherwise the
// failure (ProgramNotFound), told in words that name the setting and where it is
// given; asked before the session is handed over, so that a missing program costs
// the session nothing.
std::optional<ErrorInfo> suiteMenuMissing();

// Opens a document with the program the desktop associates with its type (never a
// command line of the program's own making), without waiting for it: `failed` is called
// later, on the screen's thread, only when the desktop could not open it. On Linux and
// other X11 systems xdg-open is run and its exit status is its answer, unless it ends
// after the time it takes to find a program (some desktops' xdg-open waits for the program
// it starts, and ends with that program's status); elsewhere the desktop service answers.
void openDocument(const QString& path, std::function<void()> failed);
// Tests answer in the desktop's place; an empty function gives the desktop back.
void setDocumentOpener(std::function<bool(const QString& path)> opener);

// The workstation's IPv4 addresses in ascending order, loopback included.
QStringList ipv4Addresses();
// The first of the addresses that is not a loopback address; empty when there is none.
QString firstNonLoopback(const QStringList& addresses);
QString LocalIpAddress();

// The primary screen's size in pixels; 1024 by 768 when there is no screen.
QSize screenSize();

void setClipboardText(const QString& text);
QString clipboardText();

// The processors this process may run on (its CPU affinity, as `taskset` sets it),
// at least 1: what sizes a pool of threads or a number of readers at once. The
// machine's count when the affinity cannot be read.
int usableProcessors();

// Whether the environment asks for the report of the windows on screen
// (reportWindowsExposed, exposed_windows.h: CUSTO_REPORT_EXPOSED set).
bool exposedReportAsked();

// The regional formats of this process (never the machine's settings): decimal comma,
// thousands point, dates as dd/MM/yyyy. Number and date texts follow them once applied.
void applyRegionalFormats();
QLocale regionalLocale();
QString decimalSymbol();
QString groupingSymbol();
QString shortDateFormat();

}  // namespace platform
