#pragma once

// The paging of a shared record list (the customers, the catalogue), beside the
// documents' own: page 1 under a set of filters replaces the list, the next page
// under the same filters is appended. A next page is not asked for while a load
// or a next page runs, or when no more pages exist; its failure sets only the
// error text, so the next call asks for the same page again.
//
// Of overlapping list requests only the latest applies its reply: a reply to
// older filters is dropped, and a next page of older filters never lands on a
// newer list. A failed first page keeps the list held, which is no first page
// of the filters now set: no next page is asked for until a first page lands. A change of a record made elsewhere
// (create, edit, delete) calls supersedeListReplies(): the replies still under way belong to the list before it.
//
// A kind whose replies carry more than the records (the directory's totals)
// names that as `Extra`; each page holds it as its reply gave it.
//
// `State` holds the records under `Records` (a QList of R, or a GrowingList
// that a next page grows in place) and the paging by these names:
// `status` (an enum with loading, loaded and error), `errorMessage` (optional
// text), `page`, `hasMore`, `isLoadingMore`. The kind loads a page, keeps its
// filters in the state, and may add to what a page's start, landing and failure
// change, and to the work a first page's reply asks for before it is shown.

#include "core/providers/listenable.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <exception>
#include <utility>
#include <variant>

template <class R, class Filters, class State, auto Records, class Extra = std::monostate>
class PagedListHolder : public StateNotifier<State> {
 public:
  // One page as the back end answered it.
  struct Page {
    Page() {}
    QList<R> records;
    int total = 0;      // the records under the filters, 0 when the reply does not say
    bool more = false;  // further pages follow (the kind reads its reply)
    Extra extra{};
  };

 protected:
  using Status = decltype(State::status);

  PagedListHolder() = default;

  // One page under the filters. Called on the holder's thread; the task must
  // not touch the holder once it waits (the holder may be gone by its reply).
  virtual QCoro::Task<Page> fetchPage(Filters filters, int page) = 0;
  virtual void setFilters(State& state, const Filters& filters) const = 0;
  [[nodiscard]] virtual Filters filtersOf(const State& state) const = 0;
  [[nodiscard]] virtual QString failureText(const std::exception& failure) const = 0;
  // What else a first page's or a next page's start resets, what a landed page
  // sets (its records already in the state) and what a failed page leaves.
  virtual void firstPageStarting(State& state) const { (void)state; }
  virtual void nextPageStarting(State& state) const { (void)state; }
  virtual void pageLanded(State& state, const Page& page, bool first) const {
    (void)state;
    (void)page;
    (void)first;
  }
  virtual void pageFailed(State& state, bool first) const {
    (void)state;
    (void)first;
  }
  // Work the latest first page's reply asks for before it is shown (a local
  // store brought in line with it). It must not touch the holder once it waits;
  // the reply is dropped when a newer request came meanwhile.
  virtual QCoro::Task<> firstPageArriving(const Page& page) {
    (void)page;
    co_return;
  }
  // After a first page is shown (its listeners have seen it).
  virtual void firstPageShown() {}

  // Page 1 under the filters, replacing the list once it arrives; a failure
  // keeps the list and sets status error with its text.
  QCoro::Task<> loadFirstPage(Filters filters) {
    const OperationGuard latest = this->guard(m_listRequests);
    State start = this->state();
    start.status = Status::loading;
    setFilters(start, filters);
    start.page = 1;
    start.hasMore = true;
    start.isLoadingMore = false;
    firstPageStarting(start);
    this->setState(std::move(start));
    try {
      QCoro::Task<Page> request = fetchPage(std::move(filters), 1);
      Page page = co_await std::move(request);
      if (latest.lost()) co_return;
      QCoro::Task<> arriving = firstPageArriving(page);
      co_await std::move(arriving);
      if (latest.lost()) co_return;
      State next = this->state();
      next.hasMore = page.more;
      next.*Records = page.records;
      pageLanded(next, page, true);
      next.status = Status::loaded;
      this->setState(std::move(next));
      firstPageShown();
    } catch (const std::exception& e) {
      if (latest.lost()) co_return;
      State next = this->state();
      next.status = Status::error;
      next.errorMessage = failureText(e);
      next.hasMore = false;
      pageFailed(next, true);
      this->setState(std::move(next));
    }
  }

  // The next page under the held filters, appended.
  QCoro::Task<> loadNextPage() {
    const State& now = this->state();
    if (now.isLoadingMore || now.status == Status::loading || !now.hasMore) co_return;
    const OperationGuard latest = this->guard(m_listRequests);
    const int requested = now.page + 1;
    Filters filters = filtersOf(now);
    State start = now;
    start.isLoadingMore = true;
    nextPageStarting(start);
    this->setState(std::move(start));
    try {
      QCoro::Task<Page> request = fetchPage(std::move(filters), requested);
      Page page = co_await std::move(request);
      if (latest.lost()) co_return;
      State next = this->state();
      next.hasMore = page.more;
      next.*Records += page.records;
      next.page = requested;
      next.isLoadingMore = false;
      pageLanded(next, page, false);
      this->setState(std::move(next));
    } catch (const std::exception& e) {
      if (latest.lost()) co_return;
      State next = this->state();
      next.isLoadingMore = false;
      next.errorMessage = failureText(e);
      pageFailed(next, false);
      this->setState(std::move(next));
    }
  }

  // The list replies still under way belong to the list before a change.
  void supersedeListReplies() { m_listRequests.supersede(); }

 private:
  LatestRequest m_listRequests;
};
