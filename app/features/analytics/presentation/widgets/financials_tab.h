#pragma once

// The hub's "Financials" page: the recovery ratio and the average invoice, the
// receivables card (collected against outstanding, with its bar) and the
// agreement status breakdown, from the dashboard record the hub loads for the
// same filters; and, with the "invoices" permission, the period's invoices of
// the shared invoice list (the list frame of AnalyticsListTab). A status row
// offers the invoices or the repair jobs of that status; an invoice row opens
// the invoice over the hub and, once it is closed, the list reloads its first
// page.

#include "features/analytics/presentation/widgets/analytics_list_tab.h"
#include "features/invoices/data/models/invoice_model.h"

#include "core/utils/growing_list.h"

#include <QList>

class AnalyticsGlassCard;
class AnalyticsTapRow;
class MeterBar;
struct AnalyticsDocumentRow;

class FinancialsTab : public AnalyticsListTab {
 public:
  FinancialsTab(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~FinancialsTab() override;

  [[nodiscard]] QList<AnalyticsGlassCard*> keyFigures() const { return m_keyFigures; }
  [[nodiscard]] MeterBar* recoveryBar() const { return m_recoveryBar; }
  [[nodiscard]] QList<AnalyticsTapRow*> statusRows() const { return m_statusRows; }
  // Opens the payment target sheet of status row `index` and goes to the list chosen.
  void chooseTarget(int index);

 protected:
  [[nodiscard]] bool listShown() const override;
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
  GrowingList<InvoiceModel> m_held;
  QList<AnalyticsDocumentRow> m_rows;
  QList<AnalyticsGlassCard*> m_keyFigures;
  MeterBar* m_recoveryBar = nullptr;
  QList<AnalyticsTapRow*> m_statusRows;
  QList<std::pair<QString, QString>> m_statusPaths;
};
