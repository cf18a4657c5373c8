#pragma once

// The cards of the home screen, each drawing one part of the dashboard record:
// the key figures (MetricCard, DashboardMetricsSection), the point-of-sale
// banner, the cash position, profit and loss, the sales trend and the recent
// point-of-sale bills. Cards only lay out the figures; their arithmetic is in
// dashboard_figures and sales_trend. Links go through the router.

#include "features/dashboard/data/models/dashboard_data_model.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class AppRouter;
class QLabel;
class QVBoxLayout;

namespace dashboardui {

// A rounded card on the theme's surface with a thin border (the accent's, when
// given) and a faint tint of it.
class Card : public QFrame {
 public:
  Card(bool isDark, std::optional<QColor> accent, int radius, QWidget* parent = nullptr);
  [[nodiscard]] QVBoxLayout* body() const { return m_body; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_dark;
  std::optional<QColor> m_accent;
  int m_radius;
  QVBoxLayout* m_body;
};

}  // namespace dashboardui

struct MetricCardOptions {
  MetricCardOptions() {}
  QString title;
  double amount = 0;
  // A plain whole number instead of an amount (the bill count).
  std::optional<int> count;
  QString currencySymbol;
  QString subtitle;
  QColor accent;
  bool isDark = false;
  bool wide = true;
  std::optional<double> progress;
  std::optional<double> trend;
  QString rangeLabel;
};

class MetricCard : public dashboardui::Card {
 public:
  explicit MetricCard(const MetricCardOptions& options, QWidget* parent = nullptr);
};

// The four key figures: today's point-of-sale figures in point-of-sale-only
// mode, else this month's outstanding, sales, collections and profit.
class DashboardMetricsSection : public QWidget {
 public:
  struct Options {
    Options() {}
    DashboardMetricsModel metrics;
    QString currencySymbol;
    bool isDark = false;
    bool wide = true;
    bool mobile = false;
    bool invoicesAllowed = true;
    bool posAllowed = false;
    QString todayLabel;
    QString monthLabel;
  };
  explicit DashboardMetricsSection(const Options& options, QWidget* parent = nullptr);
};

class PosTerminalHeroBanner : public dashboardui::Card {
 public:
  PosTerminalHeroBanner(AppRouter& router, bool isDark, bool wide, QWidget* parent = nullptr);
};

// Where the business's cash is: drawer, safe and banks with their total, or in
// today mode today's drawer takings by cash and by card.
class CashFlowOverview : public dashboardui::Card {
 public:
  struct Options {
    Options() {}
    DashboardCashFlowModel cashFlow;
    DashboardMetricsModel metrics;
    QString currencySymbol;
    bool isDark = false;
    bool todayMode = false;
  };
  CashFlowOverview(AppRouter& router, const Options& options, QWidget* parent = nullptr);
};

class ProfitLossCard : public dashboardui::Card {
 public:
  // `compact`: a narrow card, the doughnut above the lines.
  ProfitLossCard(AppRouter& router, const DashboardMetricsModel& metrics, const QString& currencySymbol, bool isDark,
                 bool compact, QWidget* parent = nullptr);
};

// "Sales & Receipts Trend": the timeframe switch, the series tabs, the chart,
// the latest period's figures and the legend. Shows nothing when the
// timeframe's list is empty.
class TimelineChartCard : public dashboardui::Card {
 public:
  struct Options {
    Options() {}
    QList<DashboardMonthlySalesModel> monthlySales;
    QList<DashboardWeeklySalesModel> weeklySales;
    QList<DashboardWeeklySalesModel> dailySales;
    QString currencySymbol;
    bool isDark = false;
    bool showOutsource = false;
    bool isEmployee = false;
    bool restricted = false;
    bool showLegend = true;
    // A narrow window: the timeframe switch under the title, the figures wrapped.
    bool compact = false;
  };
  TimelineChartCard(ProviderContainer& container, const Options& options, QWidget* parent = nullptr);
};

class RecentPosSalesCard : public dashboardui::Card {
 public:
  RecentPosSalesCard(AppRouter& router, const QList<PosSaleModel>& sales, const QString& currencySymbol, bool isDark,
                     QWidget* parent = nullptr);
};
