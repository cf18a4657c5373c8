// End to end through the real root view and the demo back end: the demo owner
// opens "Cash Drawer" from the menu, starts a shift with 5000 on the page,
// drops 2000 into the safe (the shift's running cash is then Rs. 3,000.00),
// then saves, confirms and shares the day's end-of-day count.

#include "features/cash_drawer/presentation/screens/cash_drawer_screen.h"
#include "features/cash_drawer/presentation/utils/eod_report.h"
#include "features/cash_drawer/presentation/widgets/active_shift_banner.h"
#include "features/cash_drawer/presentation/widgets/add_event_bottom_sheet.h"
#include "features/cash_drawer/presentation/widgets/cash_drawer_tab.h"
#include "features/cash_drawer/presentation/widgets/drawer_events_card.h"
#include "features/cash_drawer/presentation/widgets/eod_reconciliation_card.h"
#include "features/cash_drawer/presentation/widgets/shift_start_dialog.h"
#include "features/navigation/presentation/screens/main_navigation_shell.h"
#include "features/navigation/presentation/widgets/navigation_drawer_item.h"
#include "features/navigation/presentation/widgets/navigation_menu_sections.h"
#include "features/navigation/presentation/widgets/navigation_sidebar.h"

#include "core/utils/app_toast.h"
#include "core/widgets/app_button.h"
#include "core/widgets/toast_card.h"
#include "pos_flow_support.h"

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

template <class T>
T* overlay(TessaroApp* root) {
  OverlayHost* host = OverlayHost::of(root);
  return host ? dynamic_cast<T*>(host->topContent()) : nullptr;
}

template <class T>
T* waitOverlay(TessaroApp* root, int timeoutMs = 15000) {
  T* found = nullptr;
  testui::waitUntil([&] { return (found = overlay<T>(root)) != nullptr; }, timeoutMs);
  return found;
}

QString toast() { return AppToast::current() ? AppToast::current()->message() : QString(); }

NavigationDrawerItem* menuEntry(posflow::DemoPosFlow& flow, const QString& label) {
  for (auto* shell : flow.root->findChildren<MainNavigationShell*>()) {
    if (!shell->isVisible() || !shell->sidebar()) continue;
    for (NavigationDrawerItem* item : shell->sidebar()->menu()->entries()) {
      if (item->label() == label) return item;
    }
  }
  return nullptr;
}

TEST(CashDrawerWalkTest, TheOwnerRunsTheDayFromTheCashDrawerPage) {
  posflow::DemoPosFlow flow(QStringLiteral("cash-drawer-walk"));
  TessaroApp* root = flow.root;
  flow.signIn(QStringLiteral("demo@kavori.app"), QStringLiteral("Demo@1234"));
  if (::testing::Test::HasFatalFailure()) return;

  NavigationDrawerItem* entry = nullptr;
  ASSERT_TRUE(
      testui::waitUntil([&] { return (entry = menuEntry(flow, QStringLiteral("Cash Drawer"))) != nullptr; }, 15000));
  QTest::mouseClick(entry, Qt::LeftButton);
  ASSERT_TRUE(flow.at("/cash-drawer"));
  CashDrawerScreen* page = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] { return (page = flow.currentPage<CashDrawerScreen>()) != nullptr; }));
  ASSERT_TRUE(testui::waitUntil([&] { return page->tab()->shownState() == QLatin1String("content"); }, 15000));

  // Start a shift with 5000 from the banner.
  ActiveShiftBanner* banner = nullptr;
  ASSERT_TRUE(testui::waitUntil([&] {
    banner = page->tab()->body()->findChild<ActiveShiftBanner*>();
    return banner && banner->startShiftButton() && banner->startShiftButton()->isVisible();
  }));
  QTest::mouseClick(banner->startShiftButton(), Qt::LeftButton);
  auto* start = waitOverlay<ShiftStartDialogState>(root);
  ASSERT_NE(start, nullptr);
  start->totalField()->selectAll();
  QTest::keyClicks(start->totalField(), QStringLiteral("5000"));
  QTest::mouseClick(start->confirmButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        banner = page->tab()->body()->findChild<ActiveShiftBanner*>();
        return overlay<ShiftStartDialogState>(root) == nullptr && banner && banner->activeCard()->isVisible();
      },
      15000));

  // Drop 2000 into the safe.
  auto* events = page->tab()->body()->findChild<DrawerEventsCard*>();
  ASSERT_NE(events, nullptr);
  QTest::mouseClick(events->addButton(), Qt::LeftButton);
  auto* sheet = waitOverlay<AddEventBottomSheet>(root);
  ASSERT_NE(sheet, nullptr);
  sheet->typeList()->setCurrentIndex(AddEventBottomSheet::types().indexOf(QStringLiteral("safe_drop")));
  sheet->amountField()->setFocus();
  QTest::keyClicks(sheet->amountField(), QStringLiteral("2000"));
  sheet->reasonField()->setFocus();
  QTest::keyClicks(sheet->reasonField(), QStringLiteral("Midday drop"));
  QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil([&] { return overlay<AddEventBottomSheet>(root) == nullptr; }, 15000));
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        banner = page->tab()->body()->findChild<ActiveShiftBanner*>();
        return banner && banner->runningCashLabel()->text() == QLatin1String("Rs. 3,000.00");
      },
      15000));
  testui::saveScreenshot(root, QStringLiteral("flow_cash_drawer_after_drop"));

  // Save, confirm and share the end of day.
  EODReconciliationCard* eod = nullptr;
  ASSERT_TRUE(testui::waitUntil(
      [&] {
        eod = page->tab()->findChild<EODReconciliationCard*>();
        return eod && eod->isVisible() && eod->isEditing();
      },
      15000));
  QTest::mouseClick(eod->submitButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return toast() == QLatin1String("EOD drawer reconciliation saved successfully!"); }, 15000));
  ASSERT_TRUE(testui::waitUntil([&] { return eod->approveButton()->isVisible(); }, 15000));
  QTest::mouseClick(eod->approveButton(), Qt::LeftButton);
  ASSERT_TRUE(testui::waitUntil(
      [&] { return toast() == QLatin1String("EOD drawer reconciliation approved and locked!"); }, 15000));
  ASSERT_TRUE(testui::waitUntil([&] { return eod->lockedTag()->isVisible(); }, 15000));
  QTest::mouseClick(eod->shareButton(), Qt::LeftButton);
  EXPECT_EQ(toast(), "EOD Report copied to clipboard!");
  const QString report = QApplication::clipboard()->text();
  EXPECT_TRUE(report.startsWith("--- DAILY CASH RECONCILIATION REPORT ---\n"));
  EXPECT_TRUE(report.contains("Status: APPROVED & LOCKED\n"));
  EXPECT_TRUE(report.contains("- Safe Drops (-): Rs. 2,000.00\n"));
  EXPECT_EQ(flow.backend.count("POST", "/api/v1/dashboard/drawer/approve"), 1);
  testui::saveScreenshot(root, QStringLiteral("flow_cash_drawer_locked"));
}

}  // namespace
