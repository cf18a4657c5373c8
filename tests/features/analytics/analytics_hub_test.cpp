// The finance hub on "/analytics" as the running app shows it, against the demo
// back end: which tabs a user gets, what the hub loads and when, the filter bar
// and its customer picker, the employee banner and the report sheet.

#include "features/analytics/presentation/providers/pl_overview_provider.h"
#include "features/analytics/presentation/screens/analytics_screen.h"
#include "features/analytics/presentation/widgets/analytics_filter_bar.h"
#include "features/analytics/presentation/widgets/customer_picker_dialog.h"
#include "features/analytics/presentation/widgets/financial_report_sheet.h"
#include "features/analytics/presentation/widgets/pl/pl_kpis_grid.h"
#include "features/analytics/presentation/widgets/pl/pl_net_profit_card.h"
#include "features/analytics/presentation/widgets/pl/pl_tab.h"
#include "features/analytics/presentation/widgets/pl/pl_trend_chart.h"
#include "features/business/presentation/providers/business_provider.h"
#include "features/dashboard/presentation/providers/dashboard_provider.h"

#include "core/providers/clock_provider.h"
#include "core/providers/plugin_registry_provider.h"
#include "core/services/time_sync_service.h"
#include "core/utils/app_temp_files.h"
#include "core/widgets/app_date_range_chip.h"
#include "core/widgets/app_dropdown_trigger_chip.h"
#include "core/widgets/app_search_bar.h"
#include "core/widgets/async_view.h"
#include "session/providers/feature_gates.h"
#include "support/fake_plugins.h"
#include "support/manual_clock.h"
#include "support/reply_gate.h"
#include "support/shell_screen_test.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>

namespace {

using namespace std::chrono_literals;

class AnalyticsHubTest : public testscope::ShellScreenTest {
 protected:
  AnalyticsHubTest() {
    serveDemo();
    installLocationRoutes(backend, demo);
    installCustomerRoutes(backend, demo);
    installInvoiceRoutes(backend, demo);
    installQuotationRoutes(backend, demo);
    installDrawerRoutes(backend, demo);
    installCashAccountRoutes(backend, demo);
    installDashboardRoutes(backend, demo);
    installAnalyticsRoutes(backend, demo);
    clock = std::make_shared<ManualClock>();
    beforeView = [this](ProviderContainer& c) {
      QCoro::waitFor(c.read(businessProvider).loadCachedBusiness(session.user->businessId));
      PluginRegistry& registry = c.read(pluginRegistryProvider);
      registry.add(PrintingApi::kRegistrarName, printing);
      registry.add(SharingApi::kRegistrarName, sharing);
    };
  }

  void start(const QString& location = QStringLiteral("/analytics"), int width = 1440, int height = 900,
             bool dark = false) {
    open(location, QSize(width, height), dark);
  }
  AnalyticsScreen* hub() const { return page<AnalyticsScreen>(); }
  PLTab* plTab() const { return hub() ? hub()->plTab() : nullptr; }
  bool plShown() {
    return testui::waitUntil(
        [&] { return plTab() && plTab()->bodyState() == QLatin1String("content") && !hub()->isVeiled(); });
  }
  std::vector<RecordedRequest> plGets() const { return gets("/api/v1/dashboard/pl-overview"); }

  std::shared_ptr<FakePrinting> printing = std::make_shared<FakePrinting>();
  std::shared_ptr<FakeSharing> sharing = std::make_shared<FakeSharing>();
};

TEST_F(AnalyticsHubTest, TheOwnerSeesProfitAndLossLoadedOnceForThisWeek) {
  start();
  ASSERT_TRUE(plShown());
  EXPECT_EQ(hub()->outerTabs(), QList<AnalyticsScreen::FinanceTab>{AnalyticsScreen::FinanceTab::businessFinancials});
  EXPECT_EQ(hub()->outerTabBar(), nullptr);
  ASSERT_EQ(plGets().size(), 1u);
  const auto [from, to] =
      AnalyticsScreen::resolvedDates("this_week", std::nullopt, TimeSyncService::instance().nowSriLanka().date());
  EXPECT_EQ(plGets().front().query, ("dateFrom=" + from + "&dateTo=" + to + "&basis=accrual").toStdString());
  EXPECT_TRUE(gets("/api/v1/dashboard").empty());
  shot(QStringLiteral("analytics_hub_wide_light"));
}

}  // namespace
