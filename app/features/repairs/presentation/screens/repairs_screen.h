#pragma once

// The repair jobs page ("/repairs"): the app bar with the workshop inbox (with
// several branches only), the list report and the repair presets; the job list
// over the shared repair list (RepairJobList); the "New Repair" button, which
// opens the intake and reads page 1 again when it closes. Without the right to
// see repairs the page says so and shows nothing else. The route's query gives
// the status, payment and date filters the list opens with.

#include "features/repairs/presentation/widgets/repairs_screen/repair_job_list.h"

#include "core/providers/provider.h"
#include "core/routes/app_route.h"
#include "core/widgets/record_list_screen.h"

#include <QPointer>

class AppRouter;
class QPushButton;

class RepairsScreen : public RecordListScreen, public RouteQueryReceiver {
  Q_OBJECT

 public:
  RepairsScreen(ProviderContainer& container, AppRouter& router, RepairRouteFilters filters, QWidget* parent = nullptr);
  ~RepairsScreen() override;

  // The filters of a route's query ("statusFilter", "paymentStatusFilter",
  // "dateFrom", "dateTo").
  [[nodiscard]] static RepairRouteFilters filtersOf(const RouteState& state);
  void takeRouteState(const RouteState& state) override;

  // Null while the page is denied.
  [[nodiscard]] RepairJobList* list() const { return m_list; }
  [[nodiscard]] bool isDenied() const { return m_list == nullptr; }
  [[nodiscard]] QWidget* newRepairButton() const;
  [[nodiscard]] QPushButton* workshopButton() const { return m_workshop; }
  [[nodiscard]] QPushButton* exportButton() const { return m_export; }
  [[nodiscard]] QPushButton* settingsButton() const { return m_settings; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void placeFab();
  void reloadIfIdle();
  void openExportSheet();
  static QCoro::Task<> openThenReload(QPointer<RepairsScreen> self, QString path);

  ProviderContainer& m_container;
  AppRouter& m_router;
  RepairRouteFilters m_filters;
  bool m_dark = false;
  bool m_allowed = false;
  RepairJobList* m_list = nullptr;
  QWidget* m_fab = nullptr;
  QPushButton* m_workshop = nullptr;
  QPushButton* m_export = nullptr;
  QPushButton* m_settings = nullptr;
  Subscription m_permission;
  Subscription m_auth;
  Subscription m_business;
};
