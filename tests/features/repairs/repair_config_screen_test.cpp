// The repair presets page over the real presets holder, the real shell and the
// demo back end's seeded presets: the tabs and their counters, adding (blank,
// duplicate and over-limit entries refused), the filter, removing, reverting,
// saving (and closing), the question before leaving with changes, the page
// without the right to change repairs, and the keyboard.

#include "features/customers/customers_screen_fixture.h"
#include "features/repairs/presentation/providers/repair_config_provider.h"
#include "features/repairs/presentation/screens/repair_config_settings_screen.h"

#include "core/widgets/custom_text_field.h"
#include "support/accessibility_tree.h"
#include "support/notice_recorder.h"
#include "support/overlay_probe.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace customerstest;

class RepairConfigScreenTest : public CustomersScreenTest {
 protected:
  RepairConfigScreenTest() { installRepairRoutes(backend, demo); }
  RepairConfigSettingsScreen* screen() const { return page<RepairConfigSettingsScreen>(); }
  // The page pushed over the job list, its presets shown.
  bool open(int width = 1440, bool dark = false) {
    start(QStringLiteral("/repairs"), width, 900, dark);
    push(QStringLiteral("/repairs/config"));
    return testui::waitUntil([&] {
      return screen() && screen()->isInitialised() && screen()->counterText() == QLatin1String("3 / 50 items");
    });
  }
  void type(const QString& text) {
    QLineEdit* edit = screen()->addField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
  }
  QPushButton* shownButton(const QString& text) const {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
};

TEST_F(RepairConfigScreenTest, AddRefuseRemoveRevertAndSave) {
  ASSERT_TRUE(open());
  EXPECT_EQ(screen()->getListForIndex(0), (QStringList{"Apple", "Samsung", "Dell"}));
  EXPECT_EQ(screen()->tabButton(3)->accessibleName(), QStringLiteral("Accessories, 3 items"));
  EXPECT_FALSE(screen()->hasChanges());
  EXPECT_FALSE(screen()->saveButton()->isEnabled());
  EXPECT_FALSE(screen()->unsavedPill()->isVisible());
  EXPECT_FALSE(screen()->filterField()->isVisible());  // three entries
  EXPECT_EQ(screen()->shownRows(), (QStringList{"#1 Apple", "#2 Samsung", "#3 Dell"}));
  shot(QStringLiteral("repair_config_brands_light"));

  // A blank entry does nothing; one equal but for case and blanks is refused.
  type(QStringLiteral("   "));
  QTest::keyClick(screen()->addField()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(screen()->getListForIndex(0).size(), 3);
  type(QStringLiteral(" apple "));
  QTest::keyClick(screen()->addField()->lineEdit(), Qt::Key_Return);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("This item already exists.")));
  EXPECT_EQ(screen()->addField()->text(), QStringLiteral(" apple "));

  type(QStringLiteral("  Huawei "));
  QTest::mouseClick(screen()->addButton(), Qt::LeftButton);
  EXPECT_EQ(screen()->getListForIndex(0).last(), QStringLiteral("Huawei"));
  EXPECT_TRUE(screen()->addField()->text().isEmpty());
  EXPECT_TRUE(screen()->addField()->lineEdit()->hasFocus());
  EXPECT_EQ(screen()->counterText(), QStringLiteral("4 / 50 items"));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->unsavedPill()->isVisible(); }));
  EXPECT_TRUE(screen()->saveButton()->isEnabled());
  shot(QStringLiteral("repair_config_unsaved"));

  // Revert takes the held presets again.
  QTest::mouseClick(screen()->revertButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Changes reverted to saved values")));
  EXPECT_FALSE(screen()->hasChanges());

  // The issues tab: the field and filter start empty; removing under a filter
  // removes that entry of the full list.
  type(QStringLiteral("half typed"));
  QTest::mouseClick(screen()->tabButton(1), Qt::LeftButton);
  EXPECT_EQ(screen()->currentTab(), 1);
  EXPECT_TRUE(screen()->addField()->text().isEmpty());
  for (const char* issue : {"No Power", "Cracked Screen"}) {
    type(QString::fromLatin1(issue));
    QTest::keyClick(screen()->addField()->lineEdit(), Qt::Key_Return);
  }
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->filterField()->isVisible(); }));  // five entries
  QTest::keyClicks(screen()->filterField()->lineEdit(), QStringLiteral("scr"));
  EXPECT_EQ(screen()->shownRows(), (QStringList{"#1 Broken Screen", "#5 Cracked Screen"}));
  QTest::mouseClick(screen()->removeButtons().at(1), Qt::LeftButton);
  EXPECT_EQ(screen()->getListForIndex(1),
            (QStringList{"Broken Screen", "Battery Degradation", "Boot Loop", "No Power"}));
  screen()->filterField()->lineEdit()->selectAll();
  QTest::keyClicks(screen()->filterField()->lineEdit(), QStringLiteral("zzz"));
  EXPECT_EQ(screen()->noMatchText(), QStringLiteral("No presets match \"zzz\""));
  screen()->filterField()->lineEdit()->selectAll();
  QTest::keyClick(screen()->filterField()->lineEdit(), Qt::Key_Delete);

  // Save: the four lists in one PUT; the page closes.
  QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Repair configurations saved successfully!")));
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs"); }));
  const auto puts = backend.requestsTo("PUT", "/api/v1/business/64b000000000000000000001/repair-config");
  ASSERT_EQ(puts.size(), 1u);
  const QJsonObject body = puts.back().json().toObject();
  EXPECT_EQ(body.keys().size(), 4);
  EXPECT_EQ(body.value("issues").toArray().last().toString(), "No Power");
  EXPECT_EQ(container->read(repairConfigProvider).state().config.issues.size(), 4);
}

TEST_F(RepairConfigScreenTest, TheLimitsTheQuestionBeforeLeavingAndNoProfile) {
  ASSERT_TRUE(open(500));
  for (int i = screen()->getListForIndex(0).size(); i < 50; ++i) {
    screen()->addField()->setText(QStringLiteral("Brand %1").arg(i));
    screen()->addItem(0);
  }
  EXPECT_EQ(screen()->counterText(), QStringLiteral("50 / 50 items"));
  screen()->addField()->setText(QStringLiteral("Brand 51"));
  screen()->addItem(0);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Maximum limit of 50 items reached for this list.")));
  EXPECT_EQ(screen()->getListForIndex(0).size(), 50);
  screen()->selectTab(3);
  for (int i = screen()->getListForIndex(3).size(); i < 101; ++i) {
    screen()->addField()->setText(QStringLiteral("Accessory %1").arg(i));
    screen()->addItem(3);
  }
  EXPECT_EQ(screen()->getListForIndex(3).size(), 100);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("Maximum limit of 100 items reached for this list.")));
  shot(QStringLiteral("repair_config_narrow_accessories"));

  // Back with changes asks first; "Keep Editing" stays.
  router->maybePop();
  ASSERT_TRUE(testui::waitUntil([&] { return shownButton(QStringLiteral("Keep Editing")) != nullptr; }));
  EXPECT_TRUE(testui::showsLabel(root.get(), QStringLiteral("Unsaved Changes")));
  shot(QStringLiteral("repair_config_leave_question"));
  QTest::mouseClick(shownButton(QStringLiteral("Keep Editing")), Qt::LeftButton);
  settle(300);
  ASSERT_NE(screen(), nullptr);

  // Without a business profile nothing is sent.
  container->read(businessProvider).reset();
  QTest::mouseClick(screen()->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::toastSays(QStringLiteral("No active business profile loaded.")));
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/business/64b000000000000000000001/repair-config").empty());
}

TEST_F(RepairConfigScreenTest, ViewOnlyWithoutTheRightAndTheDarkTheme) {
  session = testscope::signedIn(testscope::demoUser(QStringLiteral("employee"), QJsonObject{{"repairs", false}}));
  extraRoutes.push_back(AppRoute(QStringLiteral("/test-repair-config"), [](const PageContext& c) -> QWidget* {
    return new RepairConfigSettingsScreen(c.container, c.router);
  }));
  // Outside the shell the profile is loaded here.
  beforeView = [this](ProviderContainer& c) {
    c.read(businessProvider).updateBusinessState(BusinessModel::fromJson(demo.business));
  };
  start(QStringLiteral("/test-repair-config"), 1440, 900, true);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->isInitialised(); }));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->counterText() == QLatin1String("3 / 50 items"); }));
  EXPECT_TRUE(screen()->isViewOnly());
  EXPECT_TRUE(screen()->viewOnlyBanner()->isVisible());
  EXPECT_FALSE(screen()->addField()->isVisible());
  EXPECT_FALSE(screen()->saveButton()->isVisible());
  EXPECT_TRUE(screen()->removeButtons().isEmpty());
  EXPECT_EQ(screen()->shownRows().size(), 3);
  shot(QStringLiteral("repair_config_view_only_dark"));
}

// A page opened before the business profile is in (the start of the run)
// takes the presets when the profile comes, without counting them as changes;
// once edited, the lists are the user's and a later profile leaves them be.
TEST_F(RepairConfigScreenTest, APageOpenedBeforeTheProfileTakesItsPresetsUntilTheFirstEdit) {
  extraRoutes.push_back(AppRoute(QStringLiteral("/test-repair-config"), [](const PageContext& c) -> QWidget* {
    return new RepairConfigSettingsScreen(c.container, c.router);
  }));
  start(QStringLiteral("/test-repair-config"), 1440, 900, false);
  ASSERT_TRUE(testui::waitUntil([&] { return screen() && screen()->isInitialised(); }));
  EXPECT_EQ(screen()->counterText(), QStringLiteral("0 / 50 items"));

  container->read(businessProvider).updateBusinessState(BusinessModel::fromJson(demo.business));
  ASSERT_TRUE(testui::waitUntil([&] { return screen()->counterText() == QLatin1String("3 / 50 items"); }));
  EXPECT_EQ(screen()->getListForIndex(0), (QStringList{"Apple", "Samsung", "Dell"}));
  EXPECT_FALSE(screen()->hasChanges());
  EXPECT_FALSE(screen()->unsavedPill()->isVisible());
  EXPECT_FALSE(screen()->saveButton()->isEnabled());

  type(QStringLiteral("Huawei"));
  QTest::keyClick(screen()->addField()->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(screen()->getListForIndex(0).size(), 4);
  QJsonObject changed = demo.business;
  QJsonObject presets = changed.value(QStringLiteral("repairConfig")).toObject();
  presets.insert(QStringLiteral("brands"), QJsonArray{QStringLiteral("Nokia")});
  changed.insert(QStringLiteral("repairConfig"), presets);
  container->read(businessProvider).updateBusinessState(BusinessModel::fromJson(changed));
  ASSERT_TRUE(testui::waitUntil(
      [&] { return container->read(repairConfigProvider).state().config.brands == QStringList{"Nokia"}; }));
  settle(50);
  EXPECT_EQ(screen()->getListForIndex(0), (QStringList{"Apple", "Samsung", "Dell", "Huawei"}));
  EXPECT_TRUE(screen()->hasChanges());
  EXPECT_TRUE(screen()->unsavedPill()->isVisible());
}

// By the keyboard and as assistive technology reads it: every control named,
// Tab from the tabs to the field and its button, Enter adds, Escape goes back
// (asking first while there are changes).
TEST_F(RepairConfigScreenTest, TheKeyboardAndTheNamesAssistiveTechnologyReads) {
  ASSERT_TRUE(open());
  const QList<testui::AccessibleNode> tree = testui::accessibleTree(root.get());
  auto named = [&tree](const QString& name) {
    for (const testui::AccessibleNode& n : tree) {
      if (n.name == name) return true;
    }
    return false;
  };
  for (const char* name : {"Brands, 3 items", "Issues, 3 items", "Conditions, 2 items", "Accessories, 3 items",
                           "Add New Brand", "Add Brand", "Remove Apple", "Remove Dell", "Save Configurations"}) {
    EXPECT_TRUE(named(QString::fromLatin1(name))) << name;
  }
  EXPECT_NE(testui::findNode(tree, QAccessible::EditableText, QStringLiteral("Add New Brand")), nullptr);

  screen()->tabButton(3)->setFocus();
  QTest::keyClick(screen()->tabButton(3), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), screen()->addField()->lineEdit());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Xiaomi"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), screen()->addButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(screen()->getListForIndex(0).last(), QStringLiteral("Xiaomi"));
  // A tab chosen by the keyboard.
  screen()->tabButton(2)->setFocus();
  QTest::keyClick(screen()->tabButton(2), Qt::Key_Return);
  EXPECT_EQ(screen()->currentTab(), 2);

  // Escape asks before leaving the changes; "Discard" leaves.
  QTest::keyClick(screen()->tabButton(2), Qt::Key_Escape);
  ASSERT_TRUE(testui::waitUntil([&] { return shownButton(QStringLiteral("Discard")) != nullptr; }));
  QTest::mouseClick(shownButton(QStringLiteral("Discard")), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return router->location() == QLatin1String("/repairs"); }));
  EXPECT_TRUE(backend.requestsTo("PUT", "/api/v1/business/64b000000000000000000001/repair-config").empty());
}

}  // namespace
