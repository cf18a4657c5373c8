// The menu state over a real preferences file: what a first run shows, what a
// fold stores, what the next run (a new holder over the same file) starts with.

#include "features/navigation/domain/repositories/navigation_repository.h"
#include "features/navigation/presentation/providers/navigation_provider.h"

#include "core/storage/preferences.h"
#include "support/test_env.h"
#include "support/widget_fixture.h"

#include <QCoroTask>
#include <gtest/gtest.h>

namespace {

class NavigationStateTest : public ::testing::Test {
 protected:
  NavigationStateTest() : file(testenv::makeDir(QStringLiteral("prefs")) + QStringLiteral("/preferences.ini")) {}

  // One run of the application: a fresh scope over the same preferences file,
  // with the holder's start-up load finished.
  std::unique_ptr<ProviderContainer> run() {
    auto prefs = std::make_shared<Preferences>(file);
    auto container =
        std::make_unique<ProviderContainer>(std::vector<Override>{preferencesProvider.overrideWithValue(prefs)});
    NavigationNotifier& nav = container->read(navigationProvider);
    QCoro::waitFor(nav.loadExpansionStates());
    return container;
  }

  QString file;
};

TEST_F(NavigationStateTest, AFoldIsStoredAndHoldsAtTheNextRun) {
  {
    auto first = run();
    const NavigationState& s = first->read(navigationProvider).state();
    EXPECT_TRUE(s.isDrawerExpanded);
    for (const QString& section : NavigationSections::all())
      EXPECT_TRUE(s.isSectionExpanded(section)) << section.toStdString();
    QCoro::waitFor(first->read(navigationProvider).toggleSection(QStringLiteral("Finance")));
    EXPECT_FALSE(first->read(navigationProvider).state().isSectionExpanded(QStringLiteral("Finance")));
    first->read(navigationProvider).setDrawerExpanded(false);
    // A name outside the seven is kept in the state and stored under its own key.
    QCoro::waitFor(first->read(navigationProvider).toggleSection(QStringLiteral("Extra")));
  }
  Preferences stored(file);
  EXPECT_EQ(stored.getBool(QStringLiteral("nav_section_Finance")), std::optional<bool>(false));
  EXPECT_EQ(stored.getBool(QStringLiteral("nav_section_Extra")), std::optional<bool>(false));
  EXPECT_FALSE(stored.containsKey(QStringLiteral("nav_section_Overview")));

  auto second = run();
  const NavigationState& s = second->read(navigationProvider).state();
  EXPECT_FALSE(s.isSectionExpanded(QStringLiteral("Finance")));
  for (const QString& section : NavigationSections::all()) {
    if (section != QLatin1String("Finance")) {
      EXPECT_TRUE(s.isSectionExpanded(section)) << section.toStdString();
    }
  }
  // The collapse of the sidebar is for one run only; the extra name is not read back.
  EXPECT_TRUE(s.isDrawerExpanded);
  EXPECT_FALSE(s.expandedSections.contains(QStringLiteral("Extra")));
}

TEST_F(NavigationStateTest, TheSectionWithASpaceUsesItsNameAsItStands) {
  {
    auto first = run();
    QCoro::waitFor(first->read(navigationProvider).toggleSection(QStringLiteral("POS Billing")));
  }
  EXPECT_EQ(Preferences(file).getBool(QStringLiteral("nav_section_POS Billing")), std::optional<bool>(false));
  EXPECT_FALSE(run()->read(navigationProvider).state().isSectionExpanded(QStringLiteral("POS Billing")));
}

TEST_F(NavigationStateTest, AValueOfAnotherKindUnfoldsEverySection) {
  {
    Preferences prefs(file);
    prefs.setBool(QStringLiteral("nav_section_Finance"), false);
    prefs.setString(QStringLiteral("nav_section_Admin"), QStringLiteral("sometimes"));
  }
  auto container = run();
  const NavigationState& s = container->read(navigationProvider).state();
  for (const QString& section : NavigationSections::all())
    EXPECT_TRUE(s.isSectionExpanded(section)) << section.toStdString();
}

TEST_F(NavigationStateTest, TheMenuFoldsAtOnceWhenTheWriteFails) {
  // A preferences file that cannot be written: a folder stands where it should be.
  const QString blocked = testenv::makeDir(QStringLiteral("blocked"));
  auto prefs = std::make_shared<Preferences>(blocked);
  ProviderContainer container(std::vector<Override>{preferencesProvider.overrideWithValue(prefs)});
  NavigationNotifier& nav = container.read(navigationProvider);
  QCoro::waitFor(nav.loadExpansionStates());
  QCoro::waitFor(nav.toggleSection(QStringLiteral("Inventory")));
  EXPECT_FALSE(nav.state().isSectionExpanded(QStringLiteral("Inventory")));
}

}  // namespace
