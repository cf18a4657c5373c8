#pragma once

// The profit-and-loss tab of the finance hub: the accounting basis bar (with
// the report's range and, for owners and administrators, the export), then the
// report's cards in a list that refreshes when pulled: net profit, key figures,
// the chart pair, the trend, the status breakdowns, the cheques and the
// statement. It fetches the report again only when the filters the hub
// hands it, or its basis, differ from the report shown or loading; a reload or
// a failure keeps the last report on screen. It ties the cards together: the
// month picked on the net profit card drives the key figures, and the trend
// opens on its last month with activity.

#include "features/analytics/presentation/widgets/analytics_hub_pages.h"
#include "features/analytics/presentation/widgets/pl/pl_card_data.h"

#include "core/providers/provider.h"
#include "core/widgets/pl_date_badge.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppRouter;
class AsyncView;
class PLBreakdownsGrid;
class PLChequesCard;
class PLKPIsGrid;
class PLNetProfitCard;
class PLPieChartsGrid;
class PLTableCard;
class PLTrendChart;
class ProviderContainer;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class QWidget;

class PLTab : public AnalyticsTabPage {
 public:
  // `reload` is the hub's refresh of the tab it shows.
  PLTab(ProviderContainer& container, AppRouter& router, std::function<void()> reload, QWidget* parent = nullptr);
  ~PLTab() override;

  void setInputs(const AnalyticsTabInputs& inputs) override;

  [[nodiscard]] const QString& basis() const { return m_basis; }
  // "loading", "error", "empty" or "content".
  [[nodiscard]] QString bodyState() const;
  [[nodiscard]] int selectedTrendMonth() const { return m_selectedTrendMonth; }
  [[nodiscard]] std::optional<int> highlightedMonth() const { return m_highlighted; }
  [[nodiscard]] PLNetProfitCard* netProfitCard() const { return m_netProfit; }
  [[nodiscard]] PLKPIsGrid* keyFigures() const { return m_kpis; }
  [[nodiscard]] PLTrendChart* trendChart() const { return m_trend; }
  [[nodiscard]] PLPieChartsGrid* pieCharts() const { return m_pies; }
  [[nodiscard]] PLBreakdownsGrid* breakdowns() const { return m_breakdowns; }
  [[nodiscard]] PLChequesCard* cheques() const { return m_cheques; }
  [[nodiscard]] PLTableCard* statement() const { return m_table; }
  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] QScrollArea* list() const { return m_scroll; }
  [[nodiscard]] QPushButton* basisButton(const QString& basis) const;
  // None for a role other than owner or administrator.
  [[nodiscard]] QPushButton* exportButton() const { return m_export; }

  // The fetch decision: fetches unless the report shown or loading is of these
  // very filters and basis.
  void fetchPLData();
  // Opens the report sheet with the tab's basis, period and dates.
  void showFinancialReportSheet();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRender();
  void render();
  // The month picked on the net profit card, shown by it and the key figures.
  void renderHighlight();
  void buildCards();
  void renderBasisBar();
  void chooseBasis(const QString& basis);
  // The sources the user may see, from the permission and module gates.
  [[nodiscard]] PLStatement::Gates gates() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::function<void()> m_reload;
  AnalyticsTabInputs m_inputs;
  bool m_hasInputs = false;
  QString m_basis = QStringLiteral("accrual");
  int m_selectedTrendMonth = -1;
  std::optional<int> m_highlighted;
  PLCardData m_card;
  bool m_renderQueued = false;
  bool m_cardsDark = false;
  QWidget* m_basisBar;
  QHBoxLayout* m_basisLeft;
  QHBoxLayout* m_basisRight;
  QWidget* m_caption = nullptr;
  bool m_captionDark = false;
  QWidget* m_rangeBadge = nullptr;
  PLDateBadgeOptions m_rangeShown;
  QWidget* m_basisTrack;
  QPushButton* m_export = nullptr;
  AsyncView* m_body;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_cardColumn = nullptr;
  PLNetProfitCard* m_netProfit = nullptr;
  PLKPIsGrid* m_kpis = nullptr;
  PLTrendChart* m_trend = nullptr;
  PLPieChartsGrid* m_pies = nullptr;
  PLBreakdownsGrid* m_breakdowns = nullptr;
  PLChequesCard* m_cheques = nullptr;
  PLTableCard* m_table = nullptr;
  Subscription m_watch;
  std::vector<Subscription> m_gates;
};
