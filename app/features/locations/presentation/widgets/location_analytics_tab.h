#pragma once

// The "Analytics" tab of the location page: a period chooser, the revenue, cost
// of goods, gross profit and margin of the period, the retained-margin bar and
// one card per day, from the location's revenue report.

#include "features/locations/data/models/location_model.h"

#include "core/providers/provider.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class AppRouter;
class AsyncView;
class QListView;

struct LocationAnalyticsTabState {
  QString selectedPreset = QStringLiteral("all");
};

class LocationAnalyticsTab : public QWidget {
  Q_OBJECT

 public:
  using Period = std::pair<std::optional<QString>, std::optional<QString>>;
  // The "dateFrom" and "dateTo" of a period key on the given day; none for "all"
  // and for an unknown key.
  [[nodiscard]] static Period datesFor(const QString& preset, const QDate& today);
  // The same on today's Sri Lanka date of the server-corrected clock.
  [[nodiscard]] static Period datesFor(const QString& preset);

  LocationAnalyticsTab(ProviderContainer& container, AppRouter& router, LocationModel location, bool isDark,
                       QWidget* parent = nullptr);
  ~LocationAnalyticsTab() override;

  [[nodiscard]] const QString& selectedPreset() const { return m_state.selectedPreset; }
  // Selects the period and loads its report; the selected one again does nothing.
  void onSelectPreset(const QString& key);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void reloadSelected();

  ProviderContainer& m_container;
  AppRouter& m_router;
  LocationModel m_location;
  bool m_dark;
  LocationAnalyticsTabState m_state;
  Subscription m_revenue;
  Subscription m_business;
  QWidget* m_chipRow = nullptr;
  // The card of the loading and error pages, hidden while the report shows.
  QWidget* m_stateCard = nullptr;
  AsyncView* m_states = nullptr;
  // The report, built again on each render.
  QWidget* m_body = nullptr;
  bool m_wide = false;
};
