#include "platform/system.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "platform/large_pages.h"
#include "platform/settings.h"

namespace platform {

namespace {

// How long xdg-open takes at most to answer that it found no program for a document's
// type: ended later, it had started one (a viewer since closed), whatever its status.
constexpr qint64 OpenerAnswerMs = 2000;

ErrorInfo programFailure(int number, const QString& description) {
    return {number, description, QStringLiteral("custo-orcado"), {}};
}

}  // namespace

namespace {

// The program file a name stands for (looked up in the PATH unless it holds a "/");
// empty when there is none that may be run.
QString executableOf(const QString& program) {
    if (program.trimmed().isEmpty()) return {};
    if (!program.contains(u'/')) return QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    return info.isFile() && info.isExecutable() ? program : QString();
}

}  // namespace

std::optional<ErrorInfo> startProgram(const QString& program, const QStringList& arguments) {
    if (program.trimmed().isEmpty())
        return programFailure(ProgramNotFound, QStringLiteral("Arquivo não encontrado"));
    const QString executable = executableOf(program);
    if (executable.isEmpty())
        return programFailure(ProgramNotFound,
                              QStringLiteral("Arquivo não encontrado: %1").arg(program));
    if (!QProcess::startDetached(executable, arguments))
        return programFailure(ProgramNotStarted,
                              QStringLiteral("Não foi possível executar %1").arg(program));
    return std::nullopt;
}

std::optional<ErrorInfo> startConfiguredCommand(const QString& key, const QString& fallback,
                                                const QStringList& arguments) {
    QStringList parts = QProcess::splitCommand(settingValue(key, fallback));
    if (parts.isEmpty())
        return programFailure(ProgramNotFound,
                              QStringLiteral("Programa não configurado (%1)").arg(key));
    const QString program = parts.takeFirst();
    return startProgram(program, parts + arguments);
}

std::optional<ErrorInfo> startCalculator() {
    return startConfiguredCommand(QStringLiteral("calculator_command"), DefaultCalculatorCommand);
}

std::optional<ErrorInfo> startHelpViewer(const QString& document) {
    return startConfiguredCommand(QStringLiteral("help_viewer_command"), QStringLiteral("xdg-open"),
                                  {document});
}

std::optional<ErrorInfo> startSuiteMenu(const QStringList& arguments) {
    return startConfiguredCommand(QStringLiteral("suite_menu_command"), QString(), arguments);
}

std::optional<ErrorInfo> suiteMenuMissing() {
    const QString key = QStringLiteral("suite_menu_command");
    const QStringList parts = QProcess::splitCommand(settingValue(key));
    const QString where =
        QStringLiteral(
            "Informe o comando que o inicia em %1 no grupo [settings] do arquivo %2 "
            "ou na variável de ambiente CUSTO_ORCADO_SUITE_MENU_COMMAND. O programa "
            "continua aberto.")
            .arg(key, QDir(configDir()).filePath(QStringLiteral("custo-orcado.conf")));
    if (parts.isEmpty())
        return programFailure(
            ProgramNotFound,
            QStringLiteral("O programa do menu do sistema não está configurado (%1). ").arg(key) +
                where);
    if (executableOf(parts.first()).isEmpty())
        return programFailure(
            ProgramNotFound,
            QStringLiteral("O programa do menu do sistema não foi encontrado: %1. ")
                    .arg(parts.first()) +
                where);
    return std::nullopt;
}

namespace {
std::function<bool(const QString&)>& documentOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}
}  // namespace

void openDocument(const QString& path, std::function<void()> failed) {
    const auto fail = [&failed] {
        if (failed) failed();
    };
    if (documentOpener()) {
        if (!documentOpener()(path)) fail();
        return;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop service only starts xdg-open and answers true once it runs, even when
    // xdg-open then finds no program for the type: its exit status is the answer. It is
    // waited for by the event loop, never on the screen's thread: some desktops' xdg-open
    // waits for the program it starts, and the window answers meanwhile.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) {
        // Owned by itself: it deletes itself once xdg-open ends, and is never killed with
        // the program.
        auto* process = new QProcess;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(
            process, &QProcess::finished, process,
            [process, started, failed](int code, QProcess::ExitStatus status) {
                // An answer after the program it chose has run (the viewer closed, whatever
                // its own status) is no failure of the opener's.
                const bool answered = started->elapsed() < OpenerAnswerMs;
                process->deleteLater();
                if (answered && (status != QProcess::NormalExit || code != 0) && failed) failed();
            });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, failed](QProcess::ProcessError error) {
                             if (error != QProcess::FailedToStart) return;
                             process->deleteLater();
                             if (failed) failed();
                         });
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        process->start(opener, {QFileInfo(path).absoluteFilePath()});
        return;
    }
#endif
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) fail();
}

void setDocumentOpener(std::function<bool(const QString& path)> opener) {
    documentOpener() = std::move(opener);
}

QStringList ipv4Addresses() {
    std::vector<quint32> found;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)) continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                found.push_back(entry.ip().toIPv4Address());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    QStringList texts;
    for (quint32 a : found) texts.append(QHostAddress(a).toString());
    return texts;
}

QString firstNonLoopback(const QStringList& addresses) {
    for (const QString& a : addresses)
        if (!QHostAddress(a).isLoopback()) return a;
    return {};
}

QString LocalIpAddress() { return firstNonLoopback(ipv4Addresses()); }

QSize screenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

void setClipboardText(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

QLocale regionalLocale() { return QLocale(QLocale::Portuguese, QLocale::Brazil); }

void applyRegionalFormats() { QLocale::setDefault(regionalLocale()); }

QString decimalSymbol() { return QStringLiteral(","); }
QString groupingSymbol() { return QStringLiteral("."); }
QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }

int usableProcessors() {
#if defined(__linux__)
    // Sized for any machine, not only the 1,024 processors cpu_set_t holds.
    const int machine = std::max(1, static_cast<int>(sysconf(_SC_NPROCESSORS_CONF)));
    for (int room = std::max(machine, CPU_SETSIZE); room <= (1 << 20); room *= 2) {
        cpu_set_t* set = CPU_ALLOC(room);
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(room);
        CPU_ZERO_S(bytes, set);
        const int got = sched_getaffinity(0, bytes, set);
        const int count = got == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got == 0) return std::max(1, count);
        if (errno != EINVAL) break;
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

void useLargeHeapPages() {
#if defined(__linux__) && defined(__GLIBC__)
    static bool done = false;
    if (done) return;
    done = true;
    constexpr size_t Room = size_t{256} << 20;  // address space: memory is taken as touched
    constexpr std::uintptr_t Page = std::uintptr_t{2} << 20;
    // The top of the heap is never handed back (what grew again would be ordinary
    // pages), and blocks of up to 32 MB come from it rather than from maps of their own.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(4 * Room));
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TOP_PAD, static_cast<int>(Room));
    const auto top = [] { return reinterpret_cast<std::uintptr_t>(sbrk(0)); };
    const std::uintptr_t before = top();
    std::vector<void*> taken;
    while (top() == before && taken.size() < 64) taken.push_back(std::malloc(64 << 10));
    for (void* block : taken) std::free(block);
    mallopt(M_TOP_PAD, 128 << 10);
    const std::uintptr_t from = (before + Page - 1) / Page * Page, to = top() / Page * Page;
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
}

bool exposedReportAsked() { return qEnvironmentVariableIsSet("CUSTO_REPORT_EXPOSED"); }

}  // namespace platform
