#pragma once

// A ledger's document page over the entries a source gives (already narrowed to
// their owner: a customer, a supplier). The page fetches nothing: it searches
// and filters its entries on the device, reveals long lists step by step as the
// list scrolls, and a tap opens the record's own page.

#include "shared/widgets/ledger_entry.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class AppDateRangeChip;
class AppFilterChip;
class AppRouter;
class AppSearchBar;
class ClockTimer;
class LedgerCardDelegate;
class LedgerEntryModel;
class ProviderContainer;
class QLabel;
class QListView;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTimer;

// The filters of a document page; an empty text is a filter that is off, and a
// date range holds only with both ends ("yyyy-MM-dd", calendar days of `days`:
// the device's or Sri Lanka's).
struct LedgerFilter {
  QString search;
  QString status;
  QString payment;
  QString dateFrom;
  QString dateTo;
  LedgerDays days = LedgerDays::sriLanka;

  [[nodiscard]] bool hasRange() const { return !dateFrom.isEmpty() && !dateTo.isEmpty(); }
  [[nodiscard]] bool isActive() const {
    return !search.isEmpty() || !status.isEmpty() || !payment.isEmpty() || hasRange();
  }
  [[nodiscard]] bool passes(const LedgerEntry& entry) const;
  [[nodiscard]] QList<LedgerEntry> apply(const QList<LedgerEntry>& entries) const;
  // The date chip's label: "Date Filter", "05 Mar 2026" or "01 Mar – 05 Mar".
  [[nodiscard]] QString rangeLabel() const;
};

class LedgerDocumentPage : public QWidget {
  Q_OBJECT

 public:
  // How long the next rows of a revealing kind take once the list's end is in view.
  static constexpr int kRevealDelayMs = 1000;

  LedgerDocumentPage(std::shared_ptr<LedgerSource> kind, ProviderContainer& container, AppRouter& router, bool isDark,
                     QWidget* parent = nullptr);
  ~LedgerDocumentPage() override;

  // Runs after the source's refresh() once the record's own page returned.
  void setAfterReturn(std::function<void()> afterReturn) { m_afterReturn = std::move(afterReturn); }

  // A new list (the owner's entries); the filters stay.
  void setEntries(QList<LedgerEntry> entries, const QString& symbol);

  // The filter operations behind the search field and the chips.
  void setSearch(const QString& text);
  void setStatus(const QString& value);
  void setPayment(const QString& value);
  void setRange(const QString& dateFrom, const QString& dateTo);
  void clearRange();
  // Every filter off, the search field emptied too.
  void clearFilters();
  // The date chip's tap: the range picker.
  void pickDate();

  [[nodiscard]] const LedgerFilter& filter() const { return m_filter; }
  [[nodiscard]] QList<LedgerEntry> filteredEntries() const { return m_filter.apply(m_entries); }
  [[nodiscard]] int visibleRows() const { return m_visible; }
  [[nodiscard]] bool isLoadingMore() const { return m_loadingMore; }
  // What shows: the ids of the listed entries, or the empty text.
  [[nodiscard]] QStringList shownIds() const;
  [[nodiscard]] QList<LedgerEntry> shownEntries() const;
  [[nodiscard]] QString emptyText() const;
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QList<AppFilterChip*> chips() const { return m_chips; }
  [[nodiscard]] AppDateRangeChip* dateChip() const { return m_dateChip; }
  [[nodiscard]] const LedgerCardDelegate* delegate() const { return m_delegate; }
  // "Clear Filters" under the filtered empty text (kinds that offer it).
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> pickFlow(QPointer<LedgerDocumentPage> self);
  static QCoro::Task<> openFlow(QPointer<LedgerDocumentPage> self, LedgerEntry entry);
  void onScroll();
  // Checks the end once the list has laid out its rows.
  void checkEnd();
  void filtersChanged();
  void refresh();
  void open(int row);

  std::shared_ptr<LedgerSource> m_kind;
  AppRouter& m_router;
  bool m_dark;
  QList<LedgerEntry> m_entries;
  LedgerFilter m_filter;
  int m_visible = 0;
  bool m_loadingMore = false;
  AppSearchBar* m_search = nullptr;
  QList<AppFilterChip*> m_chips;
  QList<QString> m_chipValues;
  QList<bool> m_chipIsPayment;
  AppDateRangeChip* m_dateChip = nullptr;
  QStackedWidget* m_body = nullptr;
  QListView* m_list = nullptr;
  LedgerEntryModel* m_model = nullptr;
  LedgerCardDelegate* m_delegate = nullptr;
  QWidget* m_empty = nullptr;
  QLabel* m_emptyText = nullptr;
  QPushButton* m_clear = nullptr;
  std::unique_ptr<ClockTimer> m_revealTimer;
  QTimer* m_spin = nullptr;
  std::function<void()> m_afterReturn;
};
