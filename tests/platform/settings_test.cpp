#include "platform/settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <ostream>

#include "support/scoped_env.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using platform::configDir;
using platform::settingValue;

using EnvVar = testsupport::ScopedEnv;

class Settings : public ::testing::Test {
  protected:
    void writeConf(const QByteArray& content) {
        QFile f(QDir(home.path()).filePath(QStringLiteral("custo-orcado.conf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir home;
    EnvVar homeVar{"CUSTO_ORCADO_HOME", home.path()};
    EnvVar keyVar{"CUSTO_ORCADO_PRINT_FONT", QString()};
};

TEST_F(Settings, FallbackWithoutFileOrEnvironment) {
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("Courier New"));
}

TEST_F(Settings, FileValueOfTheSettingsGroup) {
    writeConf(
        "; comentario\n"
        "[outro]\nprint_font = Errado\n"
        "[Settings]\r\n"
        "  Print_Font =  DejaVu Sans Mono  \r\n"
        "quoted = \" a;b,c\\\"=d \"\n"
        "vazio =\n"
        "[depois]\nprint_font = Tambem errado\n");
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(settingValue(QStringLiteral("quoted")), QStringLiteral(" a;b,c\\\"=d "));
    EXPECT_EQ(settingValue(QStringLiteral("vazio"), QStringLiteral("padrao")), QString());
    EXPECT_EQ(settingValue(QStringLiteral("ausente"), QStringLiteral("padrao")),
              QStringLiteral("padrao"));
}

TEST_F(Settings, LaterLineWins) {
    writeConf("[settings]\nprint_font=A\nprint_font=B\n");
    EXPECT_EQ(settingValue(QStringLiteral("print_font")), QStringLiteral("B"));
}

TEST_F(Settings, EnvironmentWinsOverTheFile) {
    writeConf("[settings]\nprint_font=Do arquivo\n");
    EnvVar env("CUSTO_ORCADO_PRINT_FONT", QStringLiteral("Do ambiente"));
    EXPECT_EQ(settingValue(QStringLiteral("print_font"), QStringLiteral("Courier New")),
              QStringLiteral("Do ambiente"));
}

TEST(ConfigDir, HomeThenXdgThenDotConfig) {
    {
        EnvVar home("CUSTO_ORCADO_HOME", QStringLiteral("/opt/custo"));
        EnvVar xdg("XDG_CONFIG_HOME", QStringLiteral("/xdg"));
        EXPECT_EQ(configDir(), QStringLiteral("/opt/custo"));
    }
    {
        EnvVar home("CUSTO_ORCADO_HOME", QString());
        EnvVar xdg("XDG_CONFIG_HOME", QStringLiteral("/xdg"));
        EXPECT_EQ(configDir(), QStringLiteral("/xdg/custo-orcado"));
    }
    {
        EnvVar home("CUSTO_ORCADO_HOME", QString());
        EnvVar xdg("XDG_CONFIG_HOME", QString());
        EXPECT_EQ(configDir(), QDir::homePath() + QStringLiteral("/.config/custo-orcado"));
    }
}

}  // namespace
