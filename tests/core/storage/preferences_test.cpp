#include "core/storage/preferences.h"

#include <gtest/gtest.h>

#include "support/test_env.h"

namespace {

TEST(Preferences, TypedValuesSurviveAReopenAndClearAllEmptiesTheFile) {
  const QString path = testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini");
  {
    Preferences prefs(path);
    EXPECT_FALSE(prefs.isAppInstalledFirstRun().has_value());
    EXPECT_TRUE(prefs.setIsAppInstalledFirstRun(false));
    EXPECT_TRUE(prefs.setSelectedLanguageCode(QStringLiteral("si")));
    EXPECT_TRUE(prefs.setLocalizationCache(QStringLiteral("si"), QStringLiteral("{\"cancel\":\"x\"}")));
    EXPECT_TRUE(prefs.setSupportedLanguages(QStringLiteral("[{\"code\":\"en\",\"name\":\"English\"}]")));
    EXPECT_TRUE(prefs.setThemeMode(QStringLiteral("dark")));
    EXPECT_TRUE(prefs.setLastSelectedBranchId(QStringLiteral("b1")));
    EXPECT_TRUE(prefs.setActiveLocationId(QStringLiteral("b1")));
    EXPECT_TRUE(prefs.setBool(QStringLiteral("nav_section_sales"), true));
    EXPECT_TRUE(prefs.setInt(QStringLiteral("counter"), 42));
    EXPECT_TRUE(prefs.setString(QStringLiteral("with/slash and \u0dc3"), QStringLiteral("v")));
  }
  Preferences prefs(path);
  EXPECT_EQ(prefs.isAppInstalledFirstRun(), false);
  EXPECT_EQ(prefs.selectedLanguageCode(), QStringLiteral("si"));
  EXPECT_EQ(prefs.localizationCache(QStringLiteral("si")), QStringLiteral("{\"cancel\":\"x\"}"));
  EXPECT_TRUE(prefs.containsKey(QStringLiteral("localization_cache_si")));
  EXPECT_EQ(prefs.supportedLanguages(), QStringLiteral("[{\"code\":\"en\",\"name\":\"English\"}]"));
  EXPECT_EQ(prefs.themeMode(), QStringLiteral("dark"));
  EXPECT_EQ(prefs.lastSelectedBranchId(), QStringLiteral("b1"));
  EXPECT_EQ(prefs.activeLocationId(), QStringLiteral("b1"));
  EXPECT_EQ(prefs.getBool(QStringLiteral("nav_section_sales")), true);
  EXPECT_EQ(prefs.getInt(QStringLiteral("counter")), 42);
  EXPECT_EQ(prefs.getString(QStringLiteral("with/slash and \u0dc3")), QStringLiteral("v"));
  EXPECT_FALSE(prefs.getBool(QStringLiteral("counter")).has_value());  // not a flag

  EXPECT_TRUE(prefs.removeActiveLocationId());
  EXPECT_FALSE(prefs.activeLocationId().has_value());

  EXPECT_TRUE(prefs.clearAll());
  EXPECT_TRUE(prefs.keys().isEmpty());
  EXPECT_TRUE(Preferences(path).keys().isEmpty());
}

TEST(Preferences, DefaultFileLivesInTheApplicationSupportFolder) {
  Preferences prefs;
  EXPECT_TRUE(prefs.filePath().endsWith(QStringLiteral("/preferences.ini")));
  EXPECT_TRUE(prefs.filePath().startsWith(testenv::root())) << prefs.filePath().toStdString();
}

}  // namespace
