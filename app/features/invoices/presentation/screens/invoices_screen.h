#pragma once

// The business's invoices: the shared invoice list with its search, status
// chips, sort, date range, the banner of the filters in force (those other
// screens set included) and the figures of the loaded invoices; a table on wide
// windows, cards on narrow ones, the next page fetched near the end. A tap opens
// the invoice; coming back reloads the first page.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <any>
#include <memory>

class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class InvoiceListModel;
class InvoiceRowDelegate;
class InvoiceTableLook;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
struct InvoiceFilters;

class InvoicesScreen : public QWidget {
  Q_OBJECT

 public:
  // The filters the documents hub hands on ("yyyy-MM-dd" dates, a status key
  // or a comma-joined list of keys); empty: none. The table look draws the wide
  // form.
  InvoicesScreen(ProviderContainer& container, AppRouter& router, std::shared_ptr<const InvoiceTableLook> table,
                 QString dateFrom = {}, QString dateTo = {}, QString statusFilter = {}, QWidget* parent = nullptr);
  ~InvoicesScreen() override;

  // New filters from the hub: when any differs from the last ones, they are
  // applied (the other filters kept) in a queued step.
  void setFilters(const QString& dateFrom, const QString& dateTo, const QString& statusFilter);
  // How many times the loaded figures were summed (once per list state).
  [[nodiscard]] int summaryCount() const { return m_summaryCount; }

  // What the body shows: "loading", "error", "empty" or "list".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QListView* listView() const { return m_view; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> statusChips() const { return m_statusChips; }
  [[nodiscard]] QPushButton* sortChip() const { return m_sort; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_dateChip; }
  [[nodiscard]] QString bannerText() const;   // empty while hidden
  [[nodiscard]] QString summaryText() const;  // empty while hidden
  [[nodiscard]] QPushButton* clearAllButton() const { return m_clearAll; }
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] QPushButton* clearFiltersButton() const { return m_clearFilters; }
  [[nodiscard]] QString emptyHeading() const;
  // The invoice ids of the rows, in order.
  [[nodiscard]] QStringList shownIds() const;
  // Sets the sort as the sort menu's entries do.
  void chooseSort(const QString& key);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void scheduleRender(bool listChanged);
  void render();
  void applyHubFilters();
  void applyForm();
  [[nodiscard]] bool isWideForm() const;
  void filter(const InvoiceFilters& filters);
  void openInvoice(const QModelIndex& index);
  void onScrolled(int value);
  void openSortMenu();
  static QCoro::Task<> pickRange(QPointer<InvoicesScreen> self);
  static QCoro::Task<> openFlow(QPointer<InvoicesScreen> self, QString path, std::any record);

  ProviderContainer& m_container;
  AppRouter& m_router;
  QString m_dateFrom;
  QString m_dateTo;
  QString m_statusFilter;
  bool m_dark = false;
  bool m_wide = true;
  bool m_started = false;
  bool m_renderQueued = false;
  bool m_listChanged = true;
  int m_summaryCount = 0;
  QString m_summarySymbol;
  QString m_shownFilterKey = QStringLiteral("-");  // the sort and dates the controls show
  Subscription m_invoices;
  Subscription m_business;

  AppSearchBar* m_search = nullptr;
  QList<AppFilterChip*> m_statusChips;
  QStringList m_statusKeys;
  QPushButton* m_sort = nullptr;
  AppDateRangeChip* m_dateChip = nullptr;
  QWidget* m_banner = nullptr;
  QLabel* m_bannerText = nullptr;
  QPushButton* m_clearAll = nullptr;
  QLabel* m_summary = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyHeading = nullptr;
  QLabel* m_emptyLine = nullptr;
  QPushButton* m_clearFilters = nullptr;
  QWidget* m_list = nullptr;
  QWidget* m_header = nullptr;
  QListView* m_view = nullptr;
  InvoiceListModel* m_model = nullptr;
  InvoiceRowDelegate* m_delegate = nullptr;
};
