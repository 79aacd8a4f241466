// Times the program's start: from launching it to its login window on screen, in
// turns with a minimal Qt window (this program started again with --minimal-window)
// launched the same way, for the ratio. Each process tells when its window is first
// exposed (CUSTO_REPORT_EXPOSED) and is ended once it has. The program starts on the
// demo database, in a configuration folder of its own. See the README.
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/exposed_windows.h"

namespace {

// Milliseconds from starting `program` to its line "exposed <window>".
double timeToExposed(const QString& program, const QStringList& arguments,
                     const QProcessEnvironment& environment, const QString& window) {
    QProcess process;
    process.setProcessEnvironment(environment);
    // Only standard output is read for the awaited line; the child's error output goes straight to
    // this process's own.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QByteArray awaited = QStringLiteral("exposed %1").arg(window).toUtf8();
    QElapsedTimer t;
    // Started before the launch, so creating the process counts in the result.
    t.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        throw std::runtime_error(qPrintable(QStringLiteral("cannot start ") + program));
    QByteArray seen;
    while (true) {
        // The 30 seconds limit each wait for output, not the whole start: a program that keeps
        // writing begins a new wait each time. The wait also fails when the process ends early, so
        // both cases report what was written.
        if (!process.waitForReadyRead(30000))
            throw std::runtime_error(
                qPrintable(QStringLiteral("%1 never showed %2; it wrote: %3")
                               .arg(program, window, QString::fromUtf8(seen + process.readAll()))));
        // Output can arrive cut in mid-line; an unfinished line stays buffered until the rest of
        // it comes.
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            seen += line + '\n';
            if (line == awaited) {
                const double ms = t.nsecsElapsed() / 1e6;
                // The child would go on running its event loop, so it is killed, and waited for so
                // that it does not run into the next measurement.
                process.kill();
                process.waitForFinished();
                return ms;
            }
        }
    }
}

// Takes a copy, so sorting leaves the caller's order alone. {3, 1, 2} gives 2; {4, 1, 3, 2} gives
// (2 + 3) / 2 = 2.5. The list must not be empty.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Tested before the parser, which does not know this option, and before the QCoreApplication
    // below, since a process holds one application object and a window needs a QApplication.
    if (argc >= 2 && QByteArray(argv[1]) == "--minimal-window") {
        QApplication app(argc, argv);
        platform::reportWindowsExposed();
        QWidget window;
        // Must match the name main passes to timeToExposed for this window.
        window.setObjectName(QStringLiteral("minimal"));
        window.resize(400, 300);
        window.show();
        return QApplication::exec();
    }
    // Set before the environment is copied for the children, so both windows run on the same
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Start-up benchmark"));
    p.addHelpOption();
    p.addOptions({
        {"program", "The program to start.", "file", QStringLiteral(CUSTO_PROGRAM)},
        {"runs", "Starts of each, in turns.", "n", "5"},
        {"window", "The object name of the window awaited.", "name", "MDIMainLog"},
    });
    p.process(app);
    try {
        QTemporaryDir home;
        const QString program = p.value("program");
        QProcess demo;
        demo.start(program, {QStringLiteral("--create-demo"), home.path()});
        if (!demo.waitForFinished(120000) || demo.exitCode() != 0)
            throw std::runtime_error("cannot create the demo database");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CUSTO_ORCADO_HOME"), home.path());
        environment.insert(QStringLiteral("CUSTO_REPORT_EXPOSED"), QStringLiteral("1"));
        const QString self = QCoreApplication::applicationFilePath();

        // Text that is no number gives 0 and becomes 1, which also keeps the medians from an empty
        // list.
        const int runs = std::max(1, p.value("runs").toInt());
        std::vector<double> minimal, started, ratios;
        for (int i = 0; i < runs; ++i) {
            minimal.push_back(timeToExposed(self, {QStringLiteral("--minimal-window")}, environment,
                                            QStringLiteral("minimal")));
            started.push_back(timeToExposed(program, {}, environment, p.value("window")));
            ratios.push_back(started.back() / minimal.back());
            std::printf("%-16s %10.1f ms   minimal window %8.1f ms   ratio %5.2f\n", "start",
                        started.back(), minimal.back(), ratios.back());
            std::fflush(stdout);
        }
        // The ratio is the median of the per-turn ratios, not the quotient of the two medians:
        // starts of 200, 300, 400 against 100, 200, 100 give 2, 1.5, 4, so 2 and not 300 / 100 =
        // 3.
        std::printf("%-16s %10.1f ms   minimal window %8.1f ms   ratio %5.2f (median of %d)\n",
                    "median", median(started), median(minimal), median(ratios), runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "start_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
