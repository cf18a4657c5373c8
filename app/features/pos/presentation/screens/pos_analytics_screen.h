#pragma once

// The point of sale's analytics at "/pos/analytics", for owners, admins,
// managers and users with the "analytics" or "business_financials" right
// (anyone else gets an access-denied page and nothing loads): period and
// business-day chips, and for the range the drawer's balancing cards, voided
// bills and discounts, the payment breakdown, the sales trend and the top
// products. Pulling down (dragging or wheeling past the top) refreshes.

#include "features/pos/presentation/providers/pos_analytics_provider.h"

#include "core/providers/provider.h"
#include "shared/widgets/charts/chart_frame.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class AsyncView;
class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class CustomAppBar;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

// The sales trend on the kit's bar view: one bar per bucket, heights against
// the largest revenue (1000 when all are 0), at least 4 px, animating to new
// heights over 300 ms; each bar's tooltip gives the bucket, its revenue and its
// bills.
class PosAnalyticsTrendChart : public ChartFrame {
  Q_OBJECT

 public:
  static constexpr int kHeight = 210;
  static constexpr int kBarWidth = 24;
  static constexpr double kBarScale = 150;

  PosAnalyticsTrendChart(QString symbol, bool isDark, QWidget* parent = nullptr);
  void setTrend(const QList<PosDailyMetric>& trend);
  [[nodiscard]] QList<double> barHeights() const;  // the heights aimed at
  [[nodiscard]] QString tooltipOf(int bucket) const;
  [[nodiscard]] static double barHeight(double revenue, double scale);

 private:
  QString m_symbol;
  QList<PosDailyMetric> m_trend;
};

class PosAnalyticsScreen : public QWidget {
 public:
  PosAnalyticsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~PosAnalyticsScreen() override;

  [[nodiscard]] bool isAccessDenied() const { return m_denied; }
  // "loading", "error", "nodata" or "report".
  [[nodiscard]] QString shownBody() const;
  // The report's texts in reading order (cards, audit, breakdown, top products).
  [[nodiscard]] QStringList reportTexts() const;
  [[nodiscard]] PosAnalyticsTrendChart* trendChart() const { return m_trend; }
  [[nodiscard]] QList<AppFilterChip*> periodChips() const { return m_chips; }
  [[nodiscard]] AppFilterChip* businessDayChip() const { return m_dayChip; }
  [[nodiscard]] AppDateRangeChip* rangeChip() const { return m_rangeChip; }
  [[nodiscard]] QPushButton* tryAgainButton() const { return m_tryAgain; }
  [[nodiscard]] QPushButton* backToHistoryButton() const { return m_backToHistory; }
  [[nodiscard]] QWidget* content() const { return m_report; }

  // The business-day sheet and the range calendar.
  void showBusinessDaySelector();
  void pickCustomRange();
  void pullToRefresh();

  // "45m", "3h 5m".
  [[nodiscard]] static QString durationText(const QDateTime& from, const QDateTime& to);
  // Whole hours between the two, truncated.
  [[nodiscard]] static int wholeHours(const QDateTime& from, const QDateTime& to);
  // "Rs. 1,500.00".
  [[nodiscard]] static QString money(const QString& symbol, double amount);

 private:
  void buildDenied();
  void buildPage();
  void render();
  void renderReport(const PosAnalyticsState& state, const QString& symbol);
  [[nodiscard]] QString symbol() const;
  static QCoro::Task<> rangeFlow(QPointer<PosAnalyticsScreen> self, ProviderContainer* container);
  static QCoro::Task<> daySheetFlow(QPointer<PosAnalyticsScreen> self, ProviderContainer* container);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_denied = false;
  bool m_dark = false;
  Subscription m_analytics;

  CustomAppBar* m_appBar = nullptr;
  QList<AppFilterChip*> m_chips;
  QStringList m_chipKeys;
  AppFilterChip* m_dayChip = nullptr;
  AppDateRangeChip* m_rangeChip = nullptr;
  AsyncView* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_tryAgain = nullptr;
  QWidget* m_noData = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_report = nullptr;
  QPointer<QWidget> m_reportPage;
  PosAnalyticsTrendChart* m_trend = nullptr;
  QPushButton* m_backToHistory = nullptr;
};
