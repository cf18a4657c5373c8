#pragma once

// The tab contents of the supplier account: the supplier's goods received
// notes and the repair jobs sent out to it, searched and filtered on the device
// (a row opens the record's own page), and the statement, read page by page.

#include "features/vendors/data/models/vendor_account_model.h"
#include "features/vendors/presentation/widgets/vendor_account_rows.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class FitListView;
class QLabel;
class QPushButton;
class VendorLedgerNotifier;

// Both record tabs: the notes (`kind` grns) or the jobs (repairs).
class VendorRecordsTabView : public QWidget {
  Q_OBJECT

 public:
  enum class Kind { grns, repairs };

  VendorRecordsTabView(Kind kind, const VendorDetailModel& detail, QString symbol, bool isDark, AppRouter& router,
                       QWidget* parent = nullptr);

  void setSearch(const QString& text);
  void setStatus(const QString& value);
  void setPayment(const QString& value);
  void setRange(const QString& dateFrom, const QString& dateTo);
  void clearFilters();
  void pickDate();

  [[nodiscard]] const VendorRecordFilter& filter() const { return m_filter; }
  [[nodiscard]] QList<VendorAccountRow> shownRows() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> chips() const { return m_chips; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_dateChip; }
  [[nodiscard]] FitListView* listView() const { return m_list; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }

 private:
  static QCoro::Task<> pickFlow(QPointer<VendorRecordsTabView> self);
  static QCoro::Task<> openFlow(QPointer<VendorRecordsTabView> self, QString route);
  void refresh();

  Kind m_kind;
  VendorDetailModel m_detail;
  QString m_symbol;
  bool m_dark;
  AppRouter& m_router;
  VendorRecordFilter m_filter;
  AppSearchBar* m_search = nullptr;
  QList<AppFilterChip*> m_chips;
  QList<QString> m_chipValues;
  QList<bool> m_chipIsPayment;
  AppDateRangeChip* m_dateChip = nullptr;
  FitListView* m_list = nullptr;
  VendorRowModel* m_model = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  QPushButton* m_clear = nullptr;
};

class VendorLedgerTabView : public QWidget {
  Q_OBJECT

 public:
  VendorLedgerTabView(ProviderContainer& container, QString vendorId, QString symbol, bool isDark,
                      QWidget* parent = nullptr);
  ~VendorLedgerTabView() override;

  // The page scrolled near its end: the next page when the last was full.
  void nearEnd();

  // "loading", "error", "empty" or "entries".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QList<VendorAccountRow> shownRows() const;
  [[nodiscard]] QString errorText() const;
  [[nodiscard]] QPushButton* retryButton() const { return m_retry; }
  [[nodiscard]] FitListView* listView() const { return m_list; }
  [[nodiscard]] QWidget* strip() const { return m_strip; }

 private:
  void render();
  [[nodiscard]] VendorLedgerNotifier& ledger() const;

  ProviderContainer& m_container;
  QString m_vendorId;
  QString m_symbol;
  bool m_dark;
  Subscription m_watch;
  QWidget* m_shown = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_error = nullptr;
  QLabel* m_errorText = nullptr;
  QPushButton* m_retry = nullptr;
  QWidget* m_empty = nullptr;
  QWidget* m_entries = nullptr;
  QWidget* m_strip = nullptr;
  FitListView* m_list = nullptr;
  VendorRowModel* m_model = nullptr;
};
