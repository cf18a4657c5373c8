#pragma once

// The goods received note list: the notes loaded so far (pages of 20), the
// search and filters in force, the money totals of the whole filtered set, and
// the outcome of the last create, edit or delete. The list screen reads and
// drives it; the creation wizard creates and edits notes through it; the
// detail screen cancels and deletes through it.
//
// Of overlapping list requests only the latest applies its reply: a first page
// of older filters answered last is dropped, and a next page of older filters
// never lands on a newer list. A create, edit or delete that succeeded
// supersedes the list replies still under way, which belong to the list before
// it. Failures never leave the holder, except a delete's, which is recorded and
// passed on.

#include "features/grn/data/models/grn_model.h"

#include "core/providers/provider.h"
#include "core/utils/growing_list.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

class GrnRepository;

// The list's load status (not a note's own status).
enum class GrnStatus { initial, loading, loaded, submitting, success, error };

struct GrnState {
  GrowingList<GrnModel> grns{};
  GrnStatus status = GrnStatus::initial;
  std::optional<QString> errorMessage{};
  QString searchQuery{};
  QString statusFilter{};         // "RECEIVED", "DRAFT"...; empty for all
  QString paymentStatusFilter{};  // "UNPAID", "OVERDUE", "PARTIALLY_PAID", "PAID"
  QString vendorId{};
  QString dateFrom{};  // "yyyy-MM-dd"
  QString dateTo{};
  QString sortBy = QStringLiteral("newest");
  int page = 1;  // the last page loaded
  bool hasMore = true;
  bool isLoadingMore = false;
  double totalCost = 0;
  double totalPaid = 0;
  double totalDue = 0;
  int totalCount = 0;

  // Unset fields keep their value (so the error text never goes back to none
  // this way).
  struct Changes {
    Changes() {}
    std::optional<GrowingList<GrnModel>> grns;
    std::optional<GrnStatus> status;
    std::optional<QString> errorMessage;
    std::optional<QString> searchQuery;
    std::optional<QString> statusFilter;
    std::optional<QString> paymentStatusFilter;
    std::optional<QString> vendorId;
    std::optional<QString> dateFrom;
    std::optional<QString> dateTo;
    std::optional<QString> sortBy;
    std::optional<int> page;
    std::optional<bool> hasMore;
    std::optional<bool> isLoadingMore;
    std::optional<double> totalCost;
    std::optional<double> totalPaid;
    std::optional<double> totalDue;
    std::optional<int> totalCount;
  };
  [[nodiscard]] GrnState copyWith(const Changes& changes) const;

  // A search, a filter, a date or a sort other than "newest" in force.
  [[nodiscard]] bool hasActiveFilters() const;
};

// The filters a fetch replaces; unset ones keep the state's, an empty text
// clears one.
struct GrnFilters {
  GrnFilters() {}
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
  std::optional<QString> paymentStatusFilter;
  std::optional<QString> vendorId;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> sortBy;
};

class GrnNotifier : public StateNotifier<GrnState> {
 public:
  static constexpr int kPageSize = 20;

  explicit GrnNotifier(std::shared_ptr<GrnRepository> repository);
  ~GrnNotifier() override;

  // Page 1 under the current filters, with the given ones replacing theirs; the
  // list held stays until the reply replaces it.
  QCoro::Task<> fetchGRNs();
  QCoro::Task<> fetchGRNs(GrnFilters filters);
  // The next page under the same filters, appended; nothing while a load or a
  // next page runs or when no more pages are expected. A failure sets only the
  // error text, so the next call asks for the same page again.
  QCoro::Task<> fetchNextGRNs();
  // fetchGRNs with the filters, started without waiting.
  void updateFilters(GrnFilters filters);
  // Every filter off and the sort back to "newest", then page 1.
  void clearFilters();

  // The created note first in a fresh list (no filters, totals 0); none on
  // failure (status error with its text).
  QCoro::Task<std::optional<GrnModel>> submitGRN(OrderedJson body);
  // The held copies of the note replaced by the reply; none on failure.
  QCoro::Task<std::optional<GrnModel>> editGRN(QString id, OrderedJson body);
  // The note leaves the list; true. A failure sets status error and is passed on.
  QCoro::Task<bool> deleteGRN(QString id);

  // Back to the initial state (sign-out); replies still running are dropped.
  void reset();

  // The text shown for a failure: the message of the back-end client's errors,
  // any other failure's text without its type prefixes, trimmed.
  [[nodiscard]] static QString failureText(const std::exception& failure);

 private:
  void change(const GrnState::Changes& changes);
  void submitting();
  void failed(const QString& text);
  // The list with a change the back end accepted applied, status success; list
  // replies still under way belong to the list before it and are dropped.
  template <class Edit>
  void changed(Edit edit);

  std::shared_ptr<GrnRepository> m_repository;
  LatestRequest m_listRequests;
};

// Auto-disposed and fetching on creation: each list screen starts with no
// filters; emptied at sign-out.
extern const Provider<GrnNotifier> grnProvider;
