#pragma once

// The point of sale's analytics: the sales of one period (today, yesterday,
// this week, this month, a custom range) or of one business day, with the
// sales still waiting in the offline queue, turned into the figures that
// balance the cash drawer: bills and takings per payment method, voided bills,
// discounts, gross sales, a sales trend and the five best-selling products.
// Everything is computed here from the sale records; the back end gives only
// the sale list (read in pages of 1000 until a short page) and the business
// days. Of overlapping loads (a quick switch of periods or days) only the one
// started last sets the figures.

#include "features/cash_drawer/data/models/drawer_model.h"
#include "features/pos/data/models/pos_sale_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

enum class PosAnalyticsStatus { initial, loading, loaded, error };

struct PosPeriodMetrics {
  int completedCount = 0;
  double totalRevenue = 0;
  double averageBill = 0;
  double cashTotal = 0;
  double cardTotal = 0;
  double creditTotal = 0;
  int cashCount = 0;
  int cardCount = 0;
  int creditCount = 0;
  int voidedCount = 0;
  double voidedTotal = 0;
  double discountTotal = 0;
  double grossSales = 0;

  [[nodiscard]] static PosPeriodMetrics fromSales(const QList<PosSaleModel>& sales);
};

struct PosDailyMetric {
  QString label;
  int count = 0;
  double revenue = 0;
};

struct PosTopProductMetric {
  QString name;
  int quantity = 0;
  double revenue = 0;
};

struct PosAnalyticsState {
  std::optional<PosPeriodMetrics> metrics;
  QList<PosDailyMetric> trend;
  QList<PosTopProductMetric> topProducts;
  PosAnalyticsStatus status = PosAnalyticsStatus::initial;
  std::optional<QString> errorMessage;
  QString selectedPeriod = QStringLiteral("today");
  QString dateFrom;
  QString dateTo;
  std::optional<BusinessDayModel> selectedBusinessDay;
  QList<BusinessDayModel> businessDays;
  bool isLoadingBusinessDays = false;

  // The cash the drawer should hold: the cash sales plus the selected day's
  // opening float.
  [[nodiscard]] double expectedCashInDrawer() const;
  // Day mode: the business-day period with a day selected.
  [[nodiscard]] bool isBusinessDayMode() const;
};

class PosAnalyticsNotifier : public StateNotifier<PosAnalyticsState> {
 public:
  static constexpr int kServerPageSize = 1000;

  explicit PosAnalyticsNotifier(Ref ref);

  // "today", "yesterday", "week", "month", or any other key with the range
  // given (its start or end of today when missing).
  QCoro::Task<> setPeriod(QString period, std::optional<QString> dateFrom = std::nullopt,
                          std::optional<QString> dateTo = std::nullopt);
  QCoro::Task<> selectBusinessDay(BusinessDayModel day);
  QCoro::Task<> loadBusinessDays();
  QCoro::Task<> refresh();

  // The range of a period key at the instant `now`, by Sri Lanka days, whatever
  // the device's zone; its ends are instants.
  struct Range {
    QDateTime from;
    QDateTime to;
  };
  [[nodiscard]] static Range rangeOf(const QString& period, const QDateTime& now,
                                     const std::optional<QString>& dateFrom, const std::optional<QString>& dateTo);
  // An instant as Sri Lanka wall-clock ISO 8601 text without zone, with
  // milliseconds (the filters' form).
  [[nodiscard]] static QString isoText(const QDateTime& time);

  // The buckets of the range by Sri Lanka wall clock.
  [[nodiscard]] static QList<PosDailyMetric> computeTrend(const QList<PosSaleModel>& sales, const QDateTime& from,
                                                          const QDateTime& to);
  [[nodiscard]] static QList<PosTopProductMetric> computeTopProducts(const QList<PosSaleModel>& sales);

 private:
  static QCoro::Task<> load(PosAnalyticsNotifier* self, OperationGuard guard, QDateTime from, QDateTime to,
                            std::optional<BusinessDayModel> day);
  static QCoro::Task<> loadDays(PosAnalyticsNotifier* self, OperationGuard guard);
  [[nodiscard]] QList<PosSaleModel> queuedSales(const QDateTime& from, const QDateTime& to,
                                                const std::optional<QString>& businessDayId) const;

  Ref m_ref;
  LatestRequest m_loads;
  LatestRequest m_dayLoads;
};

// Auto-disposed: created when the analytics screen watches it, at "today", with
// the business days loading.
extern const Provider<PosAnalyticsNotifier> posAnalyticsProvider;
