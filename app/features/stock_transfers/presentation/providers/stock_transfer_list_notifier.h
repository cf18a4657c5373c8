#pragma once

// The business's stock transfers as the transfers list shows them: pages of 20,
// newest first, filtered by status, location and a search text, kept with their
// filters for the whole run (the list reopens on what it showed). Of
// overlapping loads only the latest applies its reply (a page asked for under
// older filters never lands on the newer list). The list reloads its first page
// under the same filters when transfers change stock anywhere (a transfer
// created, dispatched, confirmed, cancelled or received), and is emptied at
// sign-out.

#include "features/stock_transfers/data/models/stock_transfer_model.h"

#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Clock;
class ClockTimer;
class StockTransferRepository;

enum class StockTransferListStatus { loading, loaded, error };

struct StockTransferListFilters {
  StockTransferListFilters() {}
  std::optional<QString> status;
  std::optional<QString> locationId;
  QString search;
};

struct StockTransferListState {
  QList<StockTransferModel> transfers{};
  StockTransferListStatus status = StockTransferListStatus::loading;
  // The text of the last failed load, as the failure gave it; cleared by the next load.
  std::optional<QString> errorMessage{};
  std::optional<QString> statusFilter{};    // sent as "status"
  std::optional<QString> locationFilter{};  // sent as "locationId"
  QString searchQuery{};                    // sent trimmed as "search" when not blank
  int page = 1;                             // the last page loaded
  bool hasMore = true;                      // the last page that came back was full
  bool isLoadingMore = false;

  // A first page or a next page is under way.
  [[nodiscard]] bool isLoading() const { return status == StockTransferListStatus::loading || isLoadingMore; }
  // Any of the three filters is set.
  [[nodiscard]] bool hasFilters() const;
};

using StockTransferListHolder = PagedListHolder<StockTransferModel, StockTransferListFilters, StockTransferListState,
                                                &StockTransferListState::transfers>;

class StockTransferListNotifier : public StockTransferListHolder {
 public:
  static constexpr int kPageSize = 20;
  static constexpr std::chrono::milliseconds kSearchDelay{350};

  StockTransferListNotifier(std::shared_ptr<StockTransferRepository> repository, std::shared_ptr<Clock> clock);
  ~StockTransferListNotifier() override;

  // The first page again with `refresh` (or while none has landed yet), else
  // the next page appended; a next page waits while a load runs or when the
  // last page was not full.
  QCoro::Task<> loadTransfers(bool refresh = false);
  // A filter that differs from the held one is set (none clears it) and the
  // first page loaded again; the same value does nothing. Completes when the
  // page landed (or was dropped for a newer one).
  QCoro::Task<> setStatusFilter(std::optional<QString> status);
  QCoro::Task<> setLocationFilter(std::optional<QString> locationId);
  // 350 ms after the last call, the text (as given, also when unchanged) becomes
  // the search and the first page is loaded again.
  void setSearchQuery(QString text);
  [[nodiscard]] bool hasPendingSearch() const;
  // No first page asked for since the notifier was made or reset.
  [[nodiscard]] bool isUnstarted() const { return !m_started; }

  // Back to the initial state (sign-out): rows and filters gone, replies in
  // flight dropped, a pending search cancelled.
  void reset();

 protected:
  QCoro::Task<Page> fetchPage(StockTransferListFilters filters, int page) override;
  void setFilters(StockTransferListState& state, const StockTransferListFilters& filters) const override;
  [[nodiscard]] StockTransferListFilters filtersOf(const StockTransferListState& state) const override;
  [[nodiscard]] QString failureText(const std::exception& failure) const override;
  void firstPageStarting(StockTransferListState& state) const override { state.errorMessage.reset(); }
  void nextPageStarting(StockTransferListState& state) const override { state.errorMessage.reset(); }
  void pageFailed(StockTransferListState& state, bool first) const override;

 private:
  QCoro::Task<> reloadWith(StockTransferListFilters filters);

  std::shared_ptr<StockTransferRepository> m_repository;
  std::shared_ptr<Clock> m_clock;
  std::unique_ptr<ClockTimer> m_searchTimer;
  QString m_pendingSearch;
  bool m_started = false;
};

// Kept for the whole run once read (the first read loads page 1), emptied at
// sign-out; reloads its first page on a stock change.
extern const Provider<StockTransferListNotifier> stockTransferListProvider;
