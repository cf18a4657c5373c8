#pragma once

// "/analytics/branch/:id": how one location sold over a chosen preset (all
// time, today, this week, this month, 30 days, this year): total sales, product
// cost, gross profit and margin, how every 100 of sales splits into gross
// profit and product cost, and a card per day. The figures are the location's
// revenue report (locationRevenueProvider); the screen writes nothing. The
// loading view shows on every load; a failure shows its text and "Try Again".
// "Stock Report" opens the location's stock report over the screen.

#include "core/providers/provider.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>

class AppRouter;
class AsyncView;
class CustomAppBar;
class DayRecordModel;
class FitListView;
class QHBoxLayout;
class QVBoxLayout;
class SplitBar;

class BranchAnalyticsScreen : public QWidget {
 public:
  BranchAnalyticsScreen(ProviderContainer& container, AppRouter& router, QString locationId, QWidget* parent = nullptr);
  ~BranchAnalyticsScreen() override;

  [[nodiscard]] const QString& selectedPreset() const { return m_preset; }
  // Selects the preset and loads its window; the selected one again does nothing.
  void onSelectPreset(const QString& key);
  // Loads the selected preset's window again ("Try Again", a pull).
  void reloadSelected();

  [[nodiscard]] AsyncView* states() const { return m_states; }
  [[nodiscard]] QWidget* content() const { return m_content; }
  [[nodiscard]] FitListView* timeline() const { return m_timeline; }
  [[nodiscard]] SplitBar* marginBar() const { return m_marginBar; }
  // The four key figures' titles as shown (the wide or the narrow texts).
  [[nodiscard]] QStringList figureTitles() const;
  [[nodiscard]] bool figuresInOneRow() const { return m_oneRow; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void render();
  void renderChips();
  void scheduleRender();

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_locationId;
  QString m_preset = QStringLiteral("all");
  bool m_dark;
  bool m_oneRow = false;
  bool m_renderQueued = false;
  QHBoxLayout* m_chips;
  AsyncView* m_states;
  // The loading and error views stand on a card; the content on the page.
  QWidget* m_stateCard = nullptr;
  QWidget* m_body = nullptr;
  QWidget* m_content = nullptr;
  QVBoxLayout* m_contentColumn = nullptr;
  FitListView* m_timeline = nullptr;
  SplitBar* m_marginBar = nullptr;
  QStringList m_titles;
  Subscription m_revenue;
  Subscription m_business;
};
