#pragma once

// The job list of the repairs page on the shared document list: search, the job
// status chips ("At Workshop" for both workshop states), the payment menu, the
// date range, the sort menu, the banner of the filters in force (those other
// screens set included: customer, product), the loading, error, empty and list
// states, cards below 600 logical pixels and the numbered table from 600, the
// next page near the end and F5 as a pull to refresh. Everything it shows comes
// from the shared repair list; opening it applies the four filters of its route
// (status, payment, dates) and reads page 1. A tapped job goes to its page.

#include "core/providers/provider.h"
#include "shared/widgets/document_list_screen.h"

class ProviderContainer;
class RepairListModel;

// The filters of the route's query; none: the query lacks it.
struct RepairRouteFilters {
  RepairRouteFilters() {}
  std::optional<QString> statusFilter;
  std::optional<QString> paymentStatusFilter;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;

  friend bool operator==(const RepairRouteFilters&, const RepairRouteFilters&) = default;
};

class RepairJobList : public DocumentListScreen {
  Q_OBJECT

 public:
  RepairJobList(ProviderContainer& container, AppRouter& router, bool isDark, const RepairRouteFilters& filters,
                QWidget* parent = nullptr);
  ~RepairJobList() override;

  // The same route with another query: its filters are applied again.
  void setRouteFilters(const RepairRouteFilters& filters);
  [[nodiscard]] RepairListModel* rows() const { return m_rows; }
  // The job numbers of the rows, in order.
  [[nodiscard]] QStringList shownNumbers() const;

 protected:
  [[nodiscard]] const PagedListFields& listFields() const override;
  [[nodiscard]] int loadedCount() const override;
  QCoro::Task<> applyListFilters(PagedListFilters filters) override;
  QCoro::Task<> clearListFilters() override;
  QCoro::Task<> fetchFirstPage() override;
  QCoro::Task<> fetchNextPage() override;
  [[nodiscard]] QString currencySymbol() const override;
  [[nodiscard]] QString statusLabel(const QString& key) const override;
  [[nodiscard]] QString paymentBannerLabel(const QString& key) const override;
  [[nodiscard]] QString paymentChipLabel(const QString& key) const override;
  void syncRows() override;
  void openRow(int row) override;

 private:
  ProviderContainer& m_container;
  RepairListModel* m_rows = nullptr;
  Subscription m_list;
  Subscription m_business;
};
