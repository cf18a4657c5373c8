#pragma once

// The page of one location ("/locations/<id>"): the hero card with the location's
// marks and actions, four figures, and five tabs (overview, analytics, stock,
// transfers, staff). A location passed along shows at once; by path alone the
// page loads it first.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class LocationAnalyticsTab;
class LocationStockTable;
class QScrollArea;
class QTabBar;
class QVBoxLayout;

class LocationDetailScreen : public QWidget {
  Q_OBJECT

 public:
  LocationDetailScreen(ProviderContainer& container, AppRouter& router, QString locationId,
                       std::optional<LocationModel> location = std::nullopt, QWidget* parent = nullptr);
  ~LocationDetailScreen() override;

  enum class View { loading, error, main };
  [[nodiscard]] View view() const { return m_view; }
  [[nodiscard]] QTabBar* tabBar() const { return m_tabs; }
  [[nodiscard]] int currentTab() const;
  void selectTab(int index);
  [[nodiscard]] LocationStockTable* stockTable() const { return m_stockTable; }
  [[nodiscard]] LocationAnalyticsTab* analyticsTab() const { return m_analyticsTab; }

  // Reloads the location with its stock, the employees, the location list and the
  // revenue of the period the analytics tab shows ("all" while it is closed), and
  // a failed transfer list; completes when all have completed.
  QCoro::Task<> handleRefresh();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRender();
  void render();
  void renderTab();
  QWidget* buildHero(const LocationModel& location);
  QWidget* buildKpis(const LocationModel& location);
  QWidget* buildOverview(const LocationModel& location);
  [[nodiscard]] std::optional<LocationModel> shownLocation() const;
  void refreshDetached();
  void editLocation();
  friend struct LocationDetailTasks;

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_locationId;
  std::optional<LocationModel> m_passed;
  bool m_dark = false;
  bool m_started = false;
  bool m_renderPending = false;
  View m_view = View::loading;
  Subscription m_detail;
  Subscription m_employees;
  Subscription m_revenue;
  Subscription m_branch;
  Subscription m_business;
  CustomAppBar* m_appBar = nullptr;
  AsyncView* m_states = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_page = nullptr;
  QWidget* m_hero = nullptr;
  QWidget* m_kpis = nullptr;
  QTabBar* m_tabs = nullptr;
  QWidget* m_tabContent = nullptr;
  QVBoxLayout* m_pageLayout = nullptr;
  LocationStockTable* m_stockTable = nullptr;
  LocationAnalyticsTab* m_analyticsTab = nullptr;
  int m_tabIndex = 0;
  bool m_kpisWide = true;
};
