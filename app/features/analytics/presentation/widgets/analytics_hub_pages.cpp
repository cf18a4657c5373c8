/*
 * Supplies the factory that turns an inner tab value into a newly built page, published through a
 * provider so that it can be replaced. Each call makes another page and passes it no parent, so
 * the caller has to place it.
 */
#include "features/analytics/presentation/widgets/analytics_hub_pages.h"

#include "features/analytics/presentation/widgets/employee_data_tab.h"
#include "features/analytics/presentation/widgets/financials_tab.h"
#include "features/analytics/presentation/widgets/leaderboards_tab.h"
#include "features/analytics/presentation/widgets/quotations_tab.h"

namespace {

AnalyticsTabPage* analyticsHubPage(AnalyticsInnerTab tab, const AnalyticsHubPageContext& c) {
  switch (tab) {
    case AnalyticsInnerTab::financials:
      return new FinancialsTab(c.container, c.router);
    case AnalyticsInnerTab::leaderboards:
      return new LeaderboardsTab(c.container, c.router);
    case AnalyticsInnerTab::quotations:
      return new QuotationsTab(c.container, c.router);
    case AnalyticsInnerTab::employeeData:
      return new EmployeeDataTab(c.container, c.router, c.onEmployeeChosen);
  }
  // Reached only by a value outside the enum, as the switch covers each named tab.
  return nullptr;
}

}  // namespace

const Provider<AnalyticsHubPages> analyticsHubPagesProvider("analyticsHubPagesProvider", [](Ref&) {
  auto pages = std::make_shared<AnalyticsHubPages>();
  pages->make = analyticsHubPage;
  return pages;
});
