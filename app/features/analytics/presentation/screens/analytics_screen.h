#pragma once

// The finance hub on "/analytics": up to two outer tabs, the analytics hub
// (when "analytics" is granted and its pages are built) and Profit & Loss (when
// "business_financials" is granted), under one set of filters: a period or a
// custom range, a customer and an employee. It turns the period into dates (the
// Sri Lanka calendar), hands every tab the filters, and loads the data of the
// outer tab in sight when a filter or that tab changes. Permission changes add
// or drop tabs after the next frame. Without a tab it shows access denied.

#include "features/analytics/presentation/widgets/analytics_hub_pages.h"

#include "core/providers/provider.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AnalyticsEmployeeFilterIndicator;
class AnalyticsFilterBar;
class AppBarConfigurator;
class AppRouter;
class PLTab;
class ProviderContainer;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

class AnalyticsScreen : public QWidget {
 public:
  enum class FinanceTab { analyticsHub, businessFinancials };

  // `tab` is the route's "tab" ("pl", "financials", "hub" or none), read once.
  AnalyticsScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> tab,
                  QWidget* parent = nullptr);
  ~AnalyticsScreen() override;

  // The outer tabs granted now, in their order.
  [[nodiscard]] QList<FinanceTab> outerTabs() const { return m_outer; }
  [[nodiscard]] std::optional<FinanceTab> activeTab() const;
  [[nodiscard]] int outerIndex() const { return m_outerIndex; }
  [[nodiscard]] int innerIndex() const { return m_innerIndex; }
  [[nodiscard]] int innerCount() const { return m_innerCount; }
  // None unless both outer tabs show.
  [[nodiscard]] QTabBar* outerTabBar() const { return m_outerBar; }
  [[nodiscard]] QTabBar* innerTabBar() const { return m_innerBar; }
  [[nodiscard]] PLTab* plTab() const { return m_plTab; }
  [[nodiscard]] QList<AnalyticsTabPage*> innerPages() const { return m_innerPages; }
  // The filter bar of the outer tab in sight.
  [[nodiscard]] AnalyticsFilterBar* filterBar() const;
  [[nodiscard]] AnalyticsEmployeeFilterIndicator* employeeIndicator() const;
  [[nodiscard]] bool isVeiled() const;
  [[nodiscard]] bool showsAccessDenied() const { return m_denied; }
  [[nodiscard]] const AnalyticsTabInputs& inputs() const { return m_inputs; }
  [[nodiscard]] const QString& selectedPeriod() const { return m_period; }

  // The filters' changes, as the filter bar and the tabs make them.
  void selectCustomer(std::optional<QString> customerId);
  void selectPeriod(const QString& key);
  void selectCustomRange(const QDate& from, const QDate& to);
  void clearAll();
  void clearEmployee();
  void chooseEmployee(const QString& id, const QString& name);
  void selectOuterTab(int index);
  void selectInnerTab(int index);

  // Loads the outer tab in sight with the current filters.
  void refreshFilteredData();
  // The first report, once the profit-and-loss tab may load it: the gate can
  // open after the first frame (the business profile comes later).
  void loadReportIfNotAskedYet();

  // The dates of the period key on a Sri Lanka day (the custom range's for "custom").
  [[nodiscard]] static std::pair<QString, QString> resolvedDates(const QString& period,
                                                                 const std::optional<std::pair<QDate, QDate>>& range,
                                                                 const QDate& today);

 private:
  [[nodiscard]] QList<FinanceTab> grantedTabs() const;
  [[nodiscard]] int grantedInnerCount() const;
  void syncTabs();
  void rebuild();
  void renderFilters();
  void pushInputs();
  void updateVeil();
  void resolveInputs();
  void filtersChanged();
  void outerChanged(int index);
  [[nodiscard]] bool ownerOrAdmin() const;
  [[nodiscard]] QWidget* buildFinancials();
  [[nodiscard]] QWidget* buildHub();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  QString m_period = QStringLiteral("this_week");
  std::optional<std::pair<QDate, QDate>> m_customRange;
  std::optional<QString> m_customerId;
  std::optional<QString> m_employeeId;
  QList<FinanceTab> m_outer;
  int m_outerIndex = 0;
  int m_lastOuterIndex = 0;
  int m_innerIndex = 0;
  int m_innerCount = 0;
  bool m_denied = false;
  AnalyticsTabInputs m_inputs;
  AppBarConfigurator* m_bar;
  QVBoxLayout* m_layout;
  QWidget* m_content = nullptr;
  QTabBar* m_outerBar = nullptr;
  QTabBar* m_innerBar = nullptr;
  QStackedWidget* m_outerStack = nullptr;
  QStackedWidget* m_innerStack = nullptr;
  QWidget* m_veil = nullptr;
  PLTab* m_plTab = nullptr;
  QList<AnalyticsTabPage*> m_innerPages;
  // One filter section per outer tab's content, in the order of m_outer.
  QList<QVBoxLayout*> m_filterSections;
  struct Watches;
  std::unique_ptr<Watches> m_watches;
};
