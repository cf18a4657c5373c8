/*
 * Checks that settings written through typed setters come back from the INI file behind them,
 * through the typed getters as well as the generic key getters. The first test writes with one
 * object and reads with a second over the same path, then removes one value and clears the rest.
 * The second pins the exact key name and text form behind a group of setters, and the last checks
 * where the file goes when no path is given.
 */
#include "core/storage/preferences.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

TEST(Preferences, TypedValuesSurviveAReopenAndClearAllEmptiesTheFile) {
  const QString path = testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini");
  {
    // The inner scope destroys the writing object before another opens the same path, so the
    // values checked below have gone through the file and not through memory.
    Preferences prefs(path);
    // A value that was never set reads as an empty optional, which keeps "not set" apart from the
    // stored false written next.
    EXPECT_FALSE(prefs.isAppInstalledFirstRun().has_value());
    EXPECT_TRUE(prefs.setIsAppInstalledFirstRun(false));
    EXPECT_TRUE(prefs.setSelectedLanguageCode(QStringLiteral("si")));
    // The language code becomes part of the key: "si" is stored under localization_cache_si, which
    // the containsKey check confirms after the reopen.
    EXPECT_TRUE(prefs.setLocalizationCache(QStringLiteral("si"), QStringLiteral("{\"cancel\":\"x\"}")));
    EXPECT_TRUE(prefs.setSupportedLanguages(QStringLiteral("[{\"code\":\"en\",\"name\":\"English\"}]")));
    EXPECT_TRUE(prefs.setThemeMode(QStringLiteral("dark")));
    EXPECT_TRUE(prefs.setLastSelectedBranchId(QStringLiteral("b1")));
    EXPECT_TRUE(prefs.setActiveLocationId(QStringLiteral("b1")));
    EXPECT_TRUE(prefs.setBool(QStringLiteral("nav_section_sales"), true));
    EXPECT_TRUE(prefs.setInt(QStringLiteral("counter"), 42));
    // In Qt's own INI settings a slash separates groups, and U+0DC3 lies outside Latin-1, so a key
    // that is split or wrongly encoded on its way to the file would show up here.
    EXPECT_TRUE(prefs.setString(QStringLiteral("with/slash and \u0dc3"), QStringLiteral("v")));
  }
  Preferences prefs(path);
  // An empty optional does not equal false, so this fails if the value was lost, not only if it
  // came back true.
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
  // The stored 42 is readable as an int, yet asking for a bool gives an empty optional instead of
  // turning nonzero into true.
  EXPECT_FALSE(prefs.getBool(QStringLiteral("counter")).has_value());  // not a flag

  EXPECT_TRUE(prefs.removeActiveLocationId());
  EXPECT_FALSE(prefs.activeLocationId().has_value());

  EXPECT_TRUE(prefs.clearAll());
  EXPECT_TRUE(prefs.keys().isEmpty());
  // A fresh object reads the file again, so the clear must have reached the disk and not just the
  // object that made it.
  EXPECT_TRUE(Preferences(path).keys().isEmpty());
}

// Values already saved under a key become unreachable if the setter's key is renamed, so the names
// are spelled out here as literals. Each text value is different, so two swapped keys fail as
// well.
TEST(Preferences, TheUpdateKeysKeepTheirStoredNames) {
  Preferences prefs(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini"));
  prefs.setWindowsUpdateInstallationId(QStringLiteral("id"));
  prefs.setWindowsUpdateAutoDownload(false);
  prefs.setWindowsUpdateInstallOnNextLaunch(true);
  prefs.setWindowsUpdateReadyInstaller(QStringLiteral("ri"));
  prefs.setWindowsUpdateReadyInstallerHash(QStringLiteral("rh"));
  prefs.setWindowsUpdateReadyReleaseId(QStringLiteral("rr"));
  prefs.setWindowsUpdateReadyVersion(QStringLiteral("rv"));
  prefs.setWindowsUpdateReadyBuild(28);
  prefs.setWindowsUpdatePendingInstaller(QStringLiteral("pi"));
  prefs.setWindowsUpdatePendingInstallerHash(QStringLiteral("ph"));
  prefs.setWindowsUpdatePendingReleaseId(QStringLiteral("pr"));
  prefs.setWindowsUpdatePendingVersion(QStringLiteral("pv"));
  prefs.setWindowsUpdateCurrentInstaller(QStringLiteral("ci"));
  prefs.setWindowsUpdateCurrentInstallerHash(QStringLiteral("ch"));
  const std::vector<std::pair<const char*, const char*>> stored = {
      {"windows_update_installation_id", "id"},
      {"windows_update_auto_download", "false"},
      {"windows_update_install_on_next_launch", "true"},
      {"windows_update_ready_installer", "ri"},
      {"windows_update_ready_installer_hash", "rh"},
      {"windows_update_ready_release_id", "rr"},
      {"windows_update_ready_version", "rv"},
      {"windows_update_ready_build", "28"},
      {"windows_update_pending_installer", "pi"},
      {"windows_update_pending_installer_hash", "ph"},
      {"windows_update_pending_release_id", "pr"},
      {"windows_update_pending_version", "pv"},
      {"windows_update_current_installer", "ci"},
      {"windows_update_current_installer_hash", "ch"},
  };
  // Fourteen setters ran, so fourteen keys means that no two share a key and none wrote an extra
  // one.
  EXPECT_EQ(prefs.keys().size(), 14);
  for (const auto& [key, value] : stored) {
    // Bools and ints are read back as text here, "false" and "28" for example, which pins the
    // stored form along with the name.
    EXPECT_EQ(prefs.getString(QString::fromLatin1(key)), QString::fromLatin1(value)) << key;
  }
  EXPECT_EQ(prefs.windowsUpdateReadyBuild(), 28);
  EXPECT_EQ(prefs.windowsUpdateAutoDownload(), false);
  EXPECT_TRUE(prefs.removeWindowsUpdateReadyBuild());
  EXPECT_FALSE(prefs.windowsUpdateReadyBuild().has_value());
}

TEST(Preferences, DefaultFileLivesInTheApplicationSupportFolder) {
  Preferences prefs;
  EXPECT_TRUE(prefs.filePath().endsWith(QStringLiteral("/preferences.ini")));
  // The default path must fall under the test root, so that a test run keeps out of the real
  // settings of whoever runs it.
  EXPECT_TRUE(prefs.filePath().startsWith(testenv::root())) << prefs.filePath().toStdString();
}

}  // namespace
