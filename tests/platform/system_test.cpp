#include "platform/system.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "support/pinned_thread.h"

namespace {

// Settings come from the environment or from a configuration folder of the test's own.
class SystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("CUSTO_ORCADO_HOME", dir_.path().toUtf8());
    }
    void TearDown() override {
        for (const char* name :
             {"CUSTO_ORCADO_HOME", "CUSTO_ORCADO_CALCULATOR_COMMAND",
              "CUSTO_ORCADO_HELP_VIEWER_COMMAND", "CUSTO_ORCADO_SUITE_MENU_COMMAND"})
            qunsetenv(name);
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST(LocalIpAddress, FirstAddressThatIsNotTheLoopback) {
    struct Case {
        QStringList addresses;
        QString expected;
    };
    const std::vector<Case> cases = {
        {{"10.0.0.5", "127.0.0.1"}, "10.0.0.5"},
        {{"127.0.0.1", "192.168.0.10"}, "192.168.0.10"},
        {{"10.0.0.5", "192.168.0.10"}, "10.0.0.5"},
        {{"127.0.0.1"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::firstNonLoopback(c.addresses), c.expected)
            << c.addresses.join(",").toStdString();
}

TEST(LocalIpAddress, WorkstationAddressesAreIpv4InAscendingOrder) {
    const QStringList all = platform::ipv4Addresses();
    quint32 previous = 0;
    for (const QString& a : all) {
        QHostAddress address(a);
        ASSERT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << a.toStdString();
        EXPECT_GE(address.toIPv4Address(), previous);
        previous = address.toIPv4Address();
    }
    const QString local = platform::LocalIpAddress();
    EXPECT_TRUE(local.isEmpty() || all.contains(local));
    EXPECT_NE(local, "127.0.0.1");
}

TEST_F(SystemTest, StartsConfiguredCommandsWithoutAShell) {
    // A viewer in a folder with a blank in its name, writing down its arguments.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("help viewer"));
    const QString script = dir_.filePath("help viewer/view.sh");
    QFile viewer(script);
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.write(
        "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
        "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
    viewer.close();
    viewer.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CUSTO_ORCADO_HELP_VIEWER_COMMAND",
            QStringLiteral("\"%1\" --new-window").arg(script).toUtf8());

    // The document reaches the viewer as one argument, blanks and all.
    EXPECT_FALSE(platform::startHelpViewer("HELP/3 1 1.pdf").has_value());
    const QString out = dir_.filePath("help viewer/args.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "--new-window\nHELP/3 1 1.pdf\n");

    qputenv("CUSTO_ORCADO_CALCULATOR_COMMAND", "true --any-flag");
    EXPECT_FALSE(platform::startCalculator().has_value());
}

TEST_F(SystemTest, ReportsACommandThatCannotStart) {
    struct Case {
        const char* name;
        const char* command;  // nullptr: not configured
        int expected;
    };
    const std::vector<Case> cases = {
        {"suite menu not configured", nullptr, platform::ProgramNotFound},
        {"blank command", "   ", platform::ProgramNotFound},
        {"unknown program", "no-such-program-of-custo-orcado", platform::ProgramNotFound},
        {"missing path", "/nonexistent/ZUZID", platform::ProgramNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.command)
            qputenv("CUSTO_ORCADO_SUITE_MENU_COMMAND", c.command);
        else
            qunsetenv("CUSTO_ORCADO_SUITE_MENU_COMMAND");
        const auto failure = platform::startSuiteMenu({"line"});
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->number, c.expected);
        EXPECT_FALSE(failure->description.isEmpty());
    }
}

// A document is opened by xdg-open, whose exit status tells whether a program took it:
// "no method available" (status 3) is a failure the caller is told of, not a success
// because xdg-open had started. Nothing waits for it: the call returns while xdg-open (or
// the viewer it waits for) still runs, and a viewer closed later, whatever the status
// xdg-open then ends with, is no failure.
TEST_F(SystemTest, OpeningADocumentAnswersWhatTheOpenerFoundWithoutWaitingForIt) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("bin"));
    const QString opener = dir_.filePath("bin/xdg-open");
    const QString seen = dir_.filePath("seen.txt");
    const QString ended = dir_.filePath("ended.txt");
    QFile script(opener);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // A viewer shown for three seconds and closed: this desktop's xdg-open waited for it,
    // and ends with its status.
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n"
                                "case \"$1\" in *.semprograma) exit 3;;\n"
                                "  *.fechado) sleep 3; touch '%2'; exit 3;; esac\n"
                                "exit 0\n")
                     .arg(seen, ended)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir_.filePath("bin").toUtf8() + ':' + path);
    platform::setDocumentOpener({});
    const QString was = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    struct Case {
        const char* name;
        bool opened;
    };
    for (const Case& c :
         {Case{"anexo.txt", true}, Case{"anexo.semprograma", false}, Case{"anexo.fechado", true}}) {
        SCOPED_TRACE(c.name);
        QFile::remove(seen);
        QFile::remove(ended);
        int failures = 0;
        platform::openDocument(QString::fromLatin1(c.name), [&failures] { ++failures; });
        // Back before the viewer is closed.
        EXPECT_FALSE(QFile::exists(ended));
        // The opener's end awaited as the event loop sees it.
        for (int i = 0; i < 100 && !QFile::exists(seen); ++i) QTest::qWait(50);
        if (QString::fromLatin1(c.name).endsWith(".fechado"))
            for (int i = 0; i < 200 && !QFile::exists(ended); ++i) QTest::qWait(50);
        for (int i = 0; i < 100 && failures == 0 && !c.opened; ++i) QTest::qWait(50);
        QTest::qWait(200);
        EXPECT_EQ(failures, c.opened ? 0 : 1);
        QFile args(seen);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        // The opener is given the absolute path, whatever folder it runs in.
        EXPECT_EQ(QString::fromUtf8(args.readAll()).trimmed(),
                  dir_.filePath(QString::fromLatin1(c.name)));
    }
    qputenv("PATH", path);
    QDir::setCurrent(was);
}

TEST(Screen, SizeOfThePrimaryScreen) {
    const QSize size = platform::screenSize();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
}

TEST(Clipboard, PlainTextRoundTrip) {
    platform::setClipboardText("a\tb\t\rc\td\t\r");
    EXPECT_EQ(platform::clipboardText(), "a\tb\t\rc\td\t\r");
}

TEST(RegionalFormats, DecimalCommaThousandsPointAndShortDate) {
    platform::applyRegionalFormats();
    const QLocale locale;
    EXPECT_EQ(locale.toString(99999999.999, 'f', 3), "99.999.999,999");
    EXPECT_EQ(locale.toString(QDate(2023, 2, 1), platform::shortDateFormat()), "01/02/2023");
    EXPECT_EQ(locale.toString(QDate(2023, 2, 1), QLocale::ShortFormat), "01/02/2023");
    EXPECT_EQ(QString(locale.decimalPoint()), platform::decimalSymbol());
    EXPECT_EQ(QString(locale.groupSeparator()), platform::groupingSymbol());
    bool ok = false;
    EXPECT_DOUBLE_EQ(locale.toDouble("1.234,5", &ok), 1234.5);
    EXPECT_TRUE(ok);
}

// Without a setting the menu "C&alculadora" starts a calculator that the run command
// installs: its package is in the run command's list.
TEST(Calculator, DefaultIsAmongTheRunCommandsPackages) {
    QFile lib(QStringLiteral(CUSTO_SOURCE_DIR "/scripts/lib.sh"));
    ASSERT_TRUE(lib.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(lib.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("CUSTO_RUN_PACKAGES=("));
    ASSERT_GE(start, 0);
    const qsizetype end = text.indexOf(u')', start);
    const QStringList packages =
        text.mid(start, end - start).mid(20).simplified().split(u' ', Qt::SkipEmptyParts);
    EXPECT_TRUE(packages.contains(platform::DefaultCalculatorCommand))
        << packages.join(u' ').toStdString();
}

// The processors counted are those the process may use (as `taskset` restricts
// it), not the machine's: one, two, and every one it was started with.
TEST(UsableProcessors, FollowTheAffinity) {
    const int allowed = static_cast<int>(testsupport::allowedProcessors().size());
    ASSERT_GE(allowed, 1);
    EXPECT_EQ(platform::usableProcessors(), allowed);
    for (const int count : {1, 2, allowed}) {
        if (count > allowed) continue;
        bool pinned = false;
        EXPECT_EQ(testsupport::onProcessors(count, platform::usableProcessors, &pinned), count)
            << count;
        EXPECT_TRUE(pinned) << count;
    }
}
