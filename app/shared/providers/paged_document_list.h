#pragma once

// The paged, filtered list of documents that the invoice and quotation holders
// share: pages of 20 under the filters the screens set, the load status and the
// error text, and the merging of filter changes. The kinds add their records'
// list and their own changes on top.
//
// Of overlapping list requests only the latest applies its reply: a reply to
// older filters is dropped, and a next page of older filters never lands on a
// newer list. A change of a record (create, edit, ...) supersedes the list
// replies still under way, which belong to the list before it.

#include "core/errors/error_text.h"
#include "core/network/api_types.h"
#include "core/providers/data_changed_notice.h"
#include "core/providers/paged_list_holder.h"
#include "core/providers/provider.h"
#include "core/utils/growing_list.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

enum class PagedListStatus { initial, loading, loaded, submitting, success, error };

// The list's status, paging and filters, beside the kind's records.
struct PagedListFields {
  PagedListStatus status = PagedListStatus::initial;
  std::optional<QString> errorMessage{};
  QString searchQuery{};
  QString statusFilter{};
  QString paymentStatusFilter{};  // repair jobs: "paid", "partial", "unpaid" or any other value
  QString dateFrom{};             // "yyyy-MM-dd", or a date and time where the list sends a window of hours
  QString dateTo{};
  QString sortBy = QStringLiteral("newest");
  QString customerId{};
  QString createdBy{};
  QString productId{};
  int page = 1;
  bool hasMore = true;
  bool isLoadingMore = false;

  // Any filter set, or a sort other than "newest".
  [[nodiscard]] bool hasActiveFilters() const;
};

// Field changes; unset ones keep their value (so the error text never goes
// back to none this way).
struct PagedListChanges {
  PagedListChanges() {}
  std::optional<PagedListStatus> status;
  std::optional<QString> errorMessage;
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
  std::optional<QString> paymentStatusFilter;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> sortBy;
  std::optional<QString> customerId;
  std::optional<QString> createdBy;
  std::optional<QString> productId;
  std::optional<int> page;
  std::optional<bool> hasMore;
  std::optional<bool> isLoadingMore;

  void applyTo(PagedListFields& fields) const;
};

// The filters applyFilters replaces; unset ones keep the state's, an empty text
// clears one.
struct PagedListFilters {
  PagedListFilters() {}
  std::optional<QString> searchQuery;
  std::optional<QString> statusFilter;
  std::optional<QString> paymentStatusFilter;
  std::optional<QString> dateFrom;
  std::optional<QString> dateTo;
  std::optional<QString> sortBy;
  std::optional<QString> customerId;
  std::optional<QString> createdBy;
  std::optional<QString> productId;
};

// The filters of one list request; empty texts are not sent.
struct PagedListQuery {
  PagedListQuery() {}
  int page = 1;
  int limit = 20;
  QString sortBy = QStringLiteral("newest");
  QString search;
  QString status;
  QString paymentStatus;
  QString dateFrom;
  QString dateTo;
  QString customerId;
  QString createdBy;
  QString productId;

  // "page", "limit" and "sortBy" always, then each filter that is set.
  [[nodiscard]] QueryParams params() const;
  [[nodiscard]] static PagedListQuery of(const PagedListFields& fields, int page, int limit);
};

namespace PagedDocumentList {
// A failure's text without the "ApiException:" prefix.
inline QString failureText(const std::exception& e) { return ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed(); }
// From a provider's factory: `reset` at sign-out, `reload` (started under
// `reloadName`) on each announcement of the topic another writer makes (with
// `provider`, the holder's own: while its views are all hidden, once one is
// shown: core/providers/shown_views.h); the function that announces the
// holder's own changes, naming it as their source.
std::function<void()> bindNotices(Ref& ref, const void* holder, std::function<void()> reset,
                                  std::function<QCoro::Task<>()> reload, const char* reloadName,
                                  DataTopic topic = DataTopic::documents, const ProviderBase* provider = nullptr);

// The factory of a kind's list holder (`self`, auto-disposed or not) over its
// repository's provider: the holder made with the repository and wired by its
// bindNotices under `reloadName` on the documents' topic.
template <class Notifier, class Repository>
typename Provider<Notifier>::Factory holderOf(const Provider<Repository>& repository, const char* reloadName,
                                              const Provider<Notifier>* self) {
  return [&repository, reloadName, self](Ref& ref) -> std::shared_ptr<Notifier> {
    ref.watch(repository);
    auto notifier = std::make_shared<Notifier>(ref.readShared(repository));
    // Its own changes are announced to the other readers of the documents;
    // theirs read the list again.
    notifier->bindNotices(ref, reloadName, DataTopic::documents, self);
    return notifier;
  };
}

// One document's history log through the repository of `*Repository` (`Get`:
// its history call), for a FutureProviderFamily keyed by the document id.
template <class Entry, auto Repository, auto Get>
QCoro::Task<QList<Entry>> logOf(Ref ref, QString id) {
  const auto repository = ref.readShared(*Repository);
  co_return co_await ((*repository).*Get)(std::move(id));
}
// The function that announces another topic a holder's change moved (the stock
// an invoice return takes back, the cash a payment brings in), naming it as the
// source.
std::function<void(DataTopic)> topicAnnouncer(Ref& ref, const void* holder);
}  // namespace PagedDocumentList

// What a conversion into another kind (a quotation into an invoice) came to:
// the conversion is the back end's answer alone, and a list reload that failed
// after it does not undo it.
enum class DocumentConversion { failed, converted, convertedListNotReloaded };

// The holder: `State` derives from PagedListFields and holds the records under
// `Records` (its member pointer); the kind loads one page through loadPage, and
// the paging is the shared record lists' (a full page means more may follow). A
// next page is appended to the loaded records in place: the state before it and
// the views keep sharing them, so a page costs its own records, not all of them.
template <class State, class Record, GrowingList<Record> State::*Records>
class PagedDocumentListHolder : public PagedListHolder<Record, PagedListQuery, State, Records> {
  using Paging = PagedListHolder<Record, PagedListQuery, State, Records>;

 public:
  static constexpr int kPageSize = 20;

  // Wires the holder from its provider's factory: emptied at sign-out, each
  // change of a record it made on the back end announced on its topic (the
  // documents unless given; it is not told of its own), and the list read
  // again on the others' (given its provider, when a view of it is next shown
  // if all lie hidden).
  void bindNotices(Ref& ref, const char* reloadName, DataTopic topic = DataTopic::documents,
                   const ProviderBase* provider = nullptr) {
    m_announce = PagedDocumentList::bindNotices(
        ref, this, [this] { resetList(); }, [this] { return reloadAfterChangeElsewhere(); }, reloadName, topic,
        provider);
    m_announceOther = PagedDocumentList::topicAnnouncer(ref, this);
  }
  // Each filter given replaces the current one (unset ones keep the state's, an
  // empty text clears one), then page 1 is reloaded.
  QCoro::Task<> applyFilters(PagedListFilters filters) { co_await applyListFilters(filters); }
  // Every filter off and the sort back to "newest"; the list stays until the
  // reload replaces it.
  QCoro::Task<> clearFilters() { co_await clearListFilters(); }
  // Back to the initial state (sign-out); replies still running are dropped.
  void reset() { resetList(); }

  // The list read again for a change made elsewhere; nothing while it was never
  // loaded. The records stay shown until the new page arrives.
  QCoro::Task<> reloadAfterChangeElsewhere() {
    if (this->state().status == PagedListStatus::initial) co_return;
    co_await loadFirstPage();
  }

 protected:
  PagedDocumentListHolder() = default;

  // One page of records under the query.
  virtual QCoro::Task<QList<Record>> loadPage(PagedListQuery query) = 0;
  // The records a page asks for under the current filters (a full page means
  // more may follow).
  [[nodiscard]] virtual int pageSize() const { return kPageSize; }

  using Paging::loadNextPage;

  // Page 1 under the current filters, replacing the list; a failure keeps it.
  QCoro::Task<> loadFirstPage() { co_await Paging::loadFirstPage(filtersOf(this->state())); }

  // Each given filter replaces the current one, then page 1 is reloaded.
  QCoro::Task<> applyListFilters(PagedListFilters f) {
    PagedListChanges c;
    c.searchQuery = f.searchQuery;
    c.statusFilter = f.statusFilter;
    c.paymentStatusFilter = f.paymentStatusFilter;
    c.dateFrom = f.dateFrom;
    c.dateTo = f.dateTo;
    c.sortBy = f.sortBy;
    c.customerId = f.customerId;
    c.createdBy = f.createdBy;
    c.productId = f.productId;
    change(c);
    co_await loadFirstPage();
  }

  // A fresh state that keeps only the list and its status, then page 1.
  QCoro::Task<> clearListFilters() {
    State fresh;
    fresh.*Records = this->state().*Records;
    fresh.status = this->state().status;
    this->setState(std::move(fresh));
    co_await loadFirstPage();
  }

  void change(const PagedListChanges& c) {
    State next = this->state();
    c.applyTo(next);
    this->setState(std::move(next));
  }

  void failed(const QString& text) {
    PagedListChanges c;
    c.status = PagedListStatus::error;
    c.errorMessage = text;
    change(c);
  }

  void submitting() {
    PagedListChanges c;
    c.status = PagedListStatus::submitting;
    change(c);
  }

  // The list with the change applied, status success; list replies still under
  // way belong to the list before the change and are dropped.
  template <class Edit>
  void changeRecords(Edit edit) {
    changeRecords(edit, [](State&) {});
  }
  // The same with `also` applied to the new state.
  template <class Edit, class Also>
  void changeRecords(Edit edit, Also also) {
    supersedeListReplies();
    State next = this->state();
    edit(next.*Records);
    also(next);
    next.status = PagedListStatus::success;
    this->setState(std::move(next));
    announceChange();
  }

  // Tells the readers of the kind's data that it changed on the back end.
  void announceChange() {
    if (m_announce) m_announce();
  }
  // Tells the readers of another topic that the change moved their data too.
  void announceAlso(DataTopic topic) {
    if (m_announceOther) m_announceOther(topic);
  }

  // Every held record with the id replaced by `record`.
  void replaceHeld(const Record& record) {
    changeRecords([&record](GrowingList<Record>& list) {
      list.replaceWhere([&record](const Record& held) { return held.id == record.id; }, record);
    });
  }

  // A change of one record on the back end whose reply is the record (`start`
  // sends it): the held copies replaced by the reply. A failure sets the error
  // state; it is passed on when `passOn` (while the holder lives), else the
  // result is none.
  template <class Start>
  QCoro::Task<std::optional<Record>> replaceFromReply(Start start, bool passOn) {
    const OperationGuard alive = this->guard();
    submitting();
    try {
      QCoro::Task<Record> request = start();
      Record updated = co_await std::move(request);
      if (alive.lost()) co_return updated;
      replaceHeld(updated);
      co_return updated;
    } catch (const std::exception& e) {
      if (alive.lost()) co_return std::nullopt;
      failed(PagedDocumentList::failureText(e));
      if (passOn) throw;
    }
    co_return std::nullopt;
  }

  // The deletion of the record with the id (`start` sends it): true when the
  // back end deleted it, and it leaves the list; never throws.
  template <class Start>
  QCoro::Task<bool> removeFromReply(Start start, QString id) {
    const OperationGuard alive = this->guard();
    submitting();
    try {
      QCoro::Task<> request = start();
      co_await std::move(request);
      if (alive.lost()) co_return true;
      changeRecords([&id](GrowingList<Record>& list) { list.removeIf([&id](const Record& r) { return r.id == id; }); });
      co_return true;
    } catch (const std::exception& e) {
      if (!alive.lost()) failed(PagedDocumentList::failureText(e));
      co_return false;
    }
  }

  // A new record on the back end whose reply is the record (`start` sends it):
  // first in the list whatever the sort, with `also` applied to the state with
  // it; a failure sets the error state and gives none (never thrown).
  template <class Start, class Also>
  QCoro::Task<std::optional<Record>> addFromReply(Start start, Also also) {
    const OperationGuard alive = this->guard();
    submitting();
    try {
      QCoro::Task<Record> request = start();
      Record created = co_await std::move(request);
      if (alive.lost()) co_return created;
      changeRecords([&created](GrowingList<Record>& list) { list.prepend(created); },
                    [&also, &created](State& next) { also(next, created); });
      co_return created;
    } catch (const std::exception& e) {
      if (!alive.lost()) failed(PagedDocumentList::failureText(e));
    }
    co_return std::nullopt;
  }

  // A conversion of a record into another kind (`start` sends it, the reply is
  // not read): announced (the new record is news to its kind's list), then page
  // 1 reloaded; never throws.
  template <class Start>
  QCoro::Task<DocumentConversion> convertFromReply(Start start) {
    const OperationGuard alive = this->guard();
    submitting();
    try {
      QCoro::Task<> request = start();
      co_await std::move(request);
    } catch (const std::exception& e) {
      if (!alive.lost()) failed(PagedDocumentList::failureText(e));
      co_return DocumentConversion::failed;
    }
    if (alive.lost()) co_return DocumentConversion::converted;
    announceChange();
    QCoro::Task<> reload = loadFirstPage();
    co_await std::move(reload);
    if (alive.lost()) co_return DocumentConversion::converted;
    co_return this->state().status == PagedListStatus::error ? DocumentConversion::convertedListNotReloaded
                                                             : DocumentConversion::converted;
  }

  // A whole-record action whose reply is not read (`start` sends it): status
  // success and the change announced; the list is left as it is. A failure sets
  // the error state and is passed on while the holder lives (also after, when
  // `passOnWhenGone`).
  template <class Start>
  QCoro::Task<> actFromReply(Start start, bool passOnWhenGone = false) {
    const OperationGuard alive = this->guard();
    submitting();
    try {
      QCoro::Task<> request = start();
      co_await std::move(request);
      if (alive.lost()) co_return;
      PagedListChanges done;
      done.status = PagedListStatus::success;
      change(done);
      announceChange();
    } catch (const std::exception& e) {
      if (alive.lost() && !passOnWhenGone) co_return;
      if (!alive.lost()) failed(PagedDocumentList::failureText(e));
      throw;
    }
  }

  // Back to the first state; replies still running are dropped.
  void resetList() {
    this->dropOperations();
    supersedeListReplies();
    this->setState(State{});
  }

  using Paging::supersedeListReplies;
  // A failure's text as the lists show it.
  [[nodiscard]] QString failureText(const std::exception& failure) const final {
    return PagedDocumentList::failureText(failure);
  }

 private:
  // The filters live in the state: a first page takes the ones set there.
  QCoro::Task<typename Paging::Page> fetchPage(PagedListQuery query, int page) final {
    query.page = page;
    const int size = query.limit;
    QCoro::Task<QList<Record>> request = loadPage(std::move(query));
    typename Paging::Page out;
    out.records = co_await std::move(request);
    out.more = out.records.size() == size;
    co_return out;
  }
  void setFilters(State& state, const PagedListQuery& filters) const final {
    (void)state;
    (void)filters;
  }
  [[nodiscard]] PagedListQuery filtersOf(const State& state) const final {
    return PagedListQuery::of(state, 1, pageSize());
  }
  // The replaced records go with their views' last hold (after the paint of the
  // new rows), not at the next change.
  void firstPageShown() final { this->dropPrevious(); }

  std::function<void()> m_announce;
  std::function<void(DataTopic)> m_announceOther;
};
