#pragma once

// The point of sale's sales history: the back end's sale list, page by page,
// with the sales still waiting in the offline queue in front of the first page.
// A first-page load also removes from the queue the entries the back end
// already holds. The list follows the active branch and the queue's uploads.
//
// Whoever changes sales on the back end (the checkout, the queue upload)
// invalidates posHistoryProvider, so the history loads again with its initial
// filters; the checkout reads its sales when it numbers an offline sale.
//
// Overlapping first-page loads (a filter, a branch switch, the queue listener,
// a pull) are settled by the latest: an older reply that arrives later is
// dropped, and so is a next page started before that reload (the paged list
// holder's rules). A failed first page ends in status error with its text and
// lists the queued sales alone when there are any.

#include "features/pos/data/models/pos_sale_model.h"
#include "features/pos/data/repositories/pos_repository.h"

#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

class PosHiveService;
struct BranchContextState;

enum class PosHistoryStatus { initial, loading, loaded, error };

struct PosHistoryState {
  // The listed sales: the matching queued sales first, then the back end's pages.
  QList<PosSaleModel> sales;
  // loading while a first page is on its way (the list held stays shown).
  PosHistoryStatus status = PosHistoryStatus::initial;
  std::optional<QString> errorMessage;
  QString searchQuery;
  // Local ISO 8601 date-times with milliseconds and no zone; empty: no bound.
  QString dateFrom;
  QString dateTo;
  // "newest", "oldest", "highest" or "lowest"; the back end sorts.
  QString sortBy = QStringLiteral("newest");
  // Empty: every method; "cash", "card" or "credit".
  QString paymentMethod;
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;
  // The branch filter sent to the back end.
  std::optional<QString> locationId;

  struct Changes {
    std::optional<QList<PosSaleModel>> sales{};
    std::optional<PosHistoryStatus> status{};
    std::optional<QString> searchQuery{};
    std::optional<QString> dateFrom{};
    std::optional<QString> dateTo{};
    std::optional<QString> sortBy{};
    std::optional<QString> paymentMethod{};
    std::optional<int> page{};
    std::optional<bool> hasMore{};
    std::optional<bool> isLoadingMore{};
    std::optional<QString> locationId{};
    // No branch filter, whatever locationId says.
    bool clearLocationId = false;
  };
  [[nodiscard]] PosHistoryState copyWith(const Changes& changes) const;
};

// The filters applyFilters takes; a missing one keeps the current value.
struct PosHistoryFilters {
  // Not an aggregate: it is passed to coroutines (see PosSalesQuery).
  PosHistoryFilters() = default;

  std::optional<QString> searchQuery;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> sortBy;
  std::optional<QString> paymentMethod;
};
static_assert(!std::is_aggregate_v<PosHistoryFilters>);

// The paging of the history: the sales query (without its page) is its filter.
using PosHistoryListHolder = PagedListHolder<PosSaleModel, PosSalesQuery, PosHistoryState, &PosHistoryState::sales>;

class PosHistoryNotifier : public PosHistoryListHolder {
 public:
  static constexpr int kPageSize = 50;

  // The initial state: today, newest first, the active branch. Nothing loads
  // until start().
  explicit PosHistoryNotifier(Ref ref);

  // What the provider does once the notifier exists: the first load and the
  // listeners of the queue's upload state and of the active branch.
  void start();

  // The first page with the current filters, the queue merged in; the list held
  // stays shown until it lands. Never fails.
  QCoro::Task<> fetchSales();
  // The next page; nothing while one loads, while a first page loads or when
  // no page is left. Never fails.
  QCoro::Task<> loadMore();
  // Sets the filters and reloads, unless nothing changed on a loaded list;
  // completes when that load is done.
  QCoro::Task<> applyFilters(PosHistoryFilters filters);
  QCoro::Task<> setLocationFilter(std::optional<QString> locationId);
  QCoro::Task<> refresh();

  // The latest first-page load has not finished.
  [[nodiscard]] bool isLoadingFirstPage() const { return state().status == PosHistoryStatus::loading; }

  // The queued sales that match the branch and the filters, newest first.
  [[nodiscard]] QList<PosSaleModel> getUnsyncedSales() const;

  // Whether a sale is of the payment filter ("credit" and "pay_later" go
  // together; empty matches every sale).
  [[nodiscard]] static bool matchesPaymentMethod(const PosSaleModel& sale, const QString& filter);
  // Whether a queued sale shows in the branch state: with multi-branch on and
  // the all-branches view off, only the active branch's own.
  [[nodiscard]] static bool queuedSaleInBranch(const BranchContextState& branch, const PosSaleModel& sale);
  // The queue's sales that show in the branch state, in queue order; an entry
  // that is no sale is skipped. Throws when the queue cannot be read.
  [[nodiscard]] static QList<PosSaleModel> queuedSalesOf(const PosHiveService& hive, const BranchContextState& branch);
  // The queued sales the page does not hold (same id, sale number or local id),
  // followed by the page.
  [[nodiscard]] static QList<PosSaleModel> mergeWithPage(const QList<PosSaleModel>& queued,
                                                         const QList<PosSaleModel>& page);
  // A day's first and last moment as the filters write them, the shop's (Sri
  // Lanka) wall clock without a zone ("2025-12-14T00:00:00.000",
  // "2025-12-14T23:59:59.999").
  [[nodiscard]] static QString startOfDay(QDate day);
  [[nodiscard]] static QString endOfDay(QDate day);
  // A bound as given, but a bare date ("yyyy-MM-dd") widened to its first (or,
  // for an upper bound, its last) moment, so that the last day is not lost.
  [[nodiscard]] static QString widenedBound(const QString& bound, bool upper);
  // The widened bound as an instant: a time without a zone is Sri Lanka wall
  // clock, whatever the device's zone; none when empty or unreadable.
  [[nodiscard]] static std::optional<QDateTime> boundInstant(const QString& bound, bool upper);

  // The provider's listeners: a changed queue size or the end of an upload run
  // asks for a silent reload (true); a switch of the active branch resets the
  // branch filter and reloads.
  [[nodiscard]] bool onSyncChanged();
  void onBranchChanged();

 protected:
  QCoro::Task<Page> fetchPage(PosSalesQuery filters, int page) override;
  void setFilters(PosHistoryState& state, const PosSalesQuery& filters) const override;
  [[nodiscard]] PosSalesQuery filtersOf(const PosHistoryState& state) const override;
  [[nodiscard]] QString failureText(const std::exception& failure) const override;
  // The queued sales the latest first page started with go in front of it, or
  // stand alone when it failed.
  void pageLanded(PosHistoryState& state, const Page& page, bool first) const override;
  void pageFailed(PosHistoryState& state, bool first) const override;
  // The queue's entries the back end's first page holds leave the queue.
  QCoro::Task<> firstPageArriving(const Page& page) override;

 private:
  Ref m_ref;
  // The matching queued sales when the latest first page was asked for.
  QList<PosSaleModel> m_queued;
  bool m_syncSeen = false;
  bool m_lastSyncing = false;
  int m_lastPending = 0;
  std::optional<QString> m_lastBranchId;
};

// Auto-disposed: lives while something watches it, rebuilt from its initial
// state when invalidated.
extern const Provider<PosHistoryNotifier> posHistoryProvider;

// The first page of the sales that hold one product (the product's detail
// screens); reset at sign-out.
extern const FutureProviderFamily<QList<PosSaleModel>, QString> productPosSalesProvider;
