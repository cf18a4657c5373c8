#pragma once

// The hub's "Quotations" page: the value of the quotations still in draft and
// the funnel (the back end's conversion rate on a ring, the counts by status,
// each a link to its list), from the dashboard record the hub loads, and the
// period's quotations of the shared quotation list (the list frame of
// AnalyticsListTab). A quotation row opens the quotation in place of the hub.

#include "features/analytics/presentation/widgets/analytics_list_tab.h"
#include "features/quotations/data/models/quotation_model.h"

#include "core/utils/growing_list.h"

#include <QList>

class AnalyticsTapRow;
class QLabel;
class ValueRing;
struct AnalyticsDocumentRow;

class QuotationsTab : public AnalyticsListTab {
 public:
  QuotationsTab(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~QuotationsTab() override;

  [[nodiscard]] ValueRing* ring() const { return m_ring; }
  [[nodiscard]] QString rateText() const;
  [[nodiscard]] QString draftValueText() const;
  [[nodiscard]] QList<AnalyticsTapRow*> funnelRows() const { return m_funnelRows; }

 protected:
  [[nodiscard]] bool listShown() const override { return true; }
  [[nodiscard]] AnalyticsListSnapshot snapshot() const override;
  void syncRows(AnalyticsDocumentModel& model) override;
  void applyFilters(const AnalyticsTabInputs& inputs) override;
  void applySearch(const QString& text) override;
  void fetchNext() override;
  void reloadList() override;
  void openRow(int row) override;
  [[nodiscard]] Subscription listenList(std::function<void()> changed) override;
  void buildFigures(QVBoxLayout* column) override;

 private:
  GrowingList<QuotationModel> m_held;
  QList<AnalyticsDocumentRow> m_rows;
  ValueRing* m_ring = nullptr;
  QLabel* m_rate = nullptr;
  QLabel* m_draftValue = nullptr;
  QList<AnalyticsTapRow*> m_funnelRows;
};
