/*
 * Loads the workshop's jobs status by status, merges them into one list and keeps it current while
 * jobs are received or dispatched. refresh() starts a loader for each status, waits for all of
 * them, and replaces the list only if none failed and no newer refresh has begun. The two actions
 * go through the shared RepairNotifier, so the repair list changes too, and then put the returned
 * job in place here. The search texts lie parallel to the jobs, so code that changes one must keep
 * the other in step.
 */
#include "features/repairs/presentation/providers/workshop_queue_notifier.h"

#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/workshop_queue_rules.h"

#include "core/errors/error_text.h"

#include <algorithm>
#include <vector>

WorkshopQueueNotifier::WorkshopQueueNotifier(std::shared_ptr<RepairRepository> repository,
                                             std::shared_ptr<RepairNotifier> repairs)
    : m_repository(std::move(repository)), m_repairs(std::move(repairs)) {}

// The callback is optional; without one a change is not reported to anyone.
void WorkshopQueueNotifier::changed() const {
  if (m_onChanged) m_onChanged();
}

namespace {

// Every job of one status, page after page until a short page; a failure
// ends that status's pages and is kept.
struct WorkshopQueueStatusLoad {
  QList<QList<RepairModel>> pages;
  std::optional<QString> failure;
};

// A failure is returned as data and not thrown, so refresh() can await every loader instead of
// leaving at the first one that failed.
QCoro::Task<WorkshopQueueStatusLoad> workshopQueueLoadStatus(std::shared_ptr<RepairRepository> repository,
                                                             QString status) {
  WorkshopQueueStatusLoad out;
  try {
    for (int page = 1;; ++page) {
      PagedListQuery query;
      query.page = page;
      query.limit = WorkshopQueueNotifier::kPageSize;
      query.status = status;
      QCoro::Task<QList<RepairModel>> load = repository->getRepairs(query);
      QList<RepairModel> jobs = co_await std::move(load);
      // Measured before the move below empties `jobs`. A full page does not show whether more
      // follow: with exactly two full pages a third request comes back empty and ends the loop.
      const bool last = jobs.size() < WorkshopQueueNotifier::kPageSize;
      out.pages.append(std::move(jobs));
      if (last) break;
    }
  } catch (const std::exception& e) {
    out.failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  co_return out;
}

// The loaded pages as one list, newest first as the repair list orders its
// jobs (a job without a time last); jobs of one time keep the order of their
// statuses and pages. The sort orders references: each job is moved once.
QList<RepairModel> workshopQueueNewestFirst(std::vector<WorkshopQueueStatusLoad>& loads) {
  struct Entry {
    const QDateTime* createdAt;  // an invalid one without a time
    RepairModel* job;
  };
  static const QDateTime none;
  // The entries point into the pages of `loads`, which must therefore stay unchanged until the
  // last job has been moved out. Afterwards the jobs left in `loads` must not be read.
  std::vector<Entry> order;
  for (WorkshopQueueStatusLoad& load : loads) {
    for (QList<RepairModel>& page : load.pages) {
      for (RepairModel& job : page) order.push_back({job.createdAt ? &*job.createdAt : &none, &job});
    }
  }
  // Comparing b with a turns the order round, and an invalid time is less than a valid one: 9:00,
  // none, 11:00 becomes 11:00, 9:00, none.
  std::stable_sort(order.begin(), order.end(),
                   [](const Entry& a, const Entry& b) { return *b.createdAt < *a.createdAt; });
  QList<RepairModel> out;
  out.reserve(static_cast<qsizetype>(order.size()));
  for (const Entry& e : order) out.append(std::move(*e.job));
  return out;
}

}  // namespace

QCoro::Task<> WorkshopQueueNotifier::refresh() {
  // Keeps the notifier alive through the waits, as its members are used after them. It must be
  // owned by a shared_ptr, otherwise shared_from_this() throws.
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  // Of two overlapping refreshes the first holds ticket 1 while m_ticket is already 2, so neither
  // its jobs nor its error are applied when it ends.
  const int ticket = ++m_ticket;
  // A count and not a flag: with two refreshes running, the first to end lowers it from 2 to 1,
  // and it reaches zero only with the last.
  ++m_loads;
  changed();
  // The nine statuses load side by side, each its pages in turn.
  std::vector<QCoro::Task<WorkshopQueueStatusLoad>> running;
  running.reserve(static_cast<std::size_t>(WorkshopQueue::statuses().size()));
  for (const QString& status : WorkshopQueue::statuses()) {
    running.push_back(workshopQueueLoadStatus(m_repository, status));
  }
  std::vector<WorkshopQueueStatusLoad> loads;
  loads.reserve(running.size());
  // The tasks have been running since they were created, so awaiting them in order takes about as
  // long as the slowest. The failure kept below is the first in status order, not in time.
  for (QCoro::Task<WorkshopQueueStatusLoad>& task : running) {
    WorkshopQueueStatusLoad load = co_await std::move(task);
    loads.push_back(std::move(load));
  }
  std::optional<QString> failure;
  for (const WorkshopQueueStatusLoad& load : loads) {
    if (load.failure && !failure) failure = load.failure;
  }
  // Lowered for an outdated refresh too, or the count would never return to zero.
  --m_loads;
  if (ticket == m_ticket) {
    if (failure) {
      // The jobs of the last good refresh stay in place beside the error.
      m_error = failure;
    } else {
      m_jobs = workshopQueueNewestFirst(loads);
      m_searchTexts.clear();
      m_searchTextsMade = false;
      m_error.reset();
    }
  }
  changed();
}

// Built at the first request after a refresh, with text i belonging to job i. The returned
// reference is to the member, so a later refresh() or replace() changes what it shows.
const QStringList& WorkshopQueueNotifier::searchTexts() const {
  if (!m_searchTextsMade) {
    m_searchTexts.clear();
    m_searchTexts.reserve(m_jobs.size());
    for (const RepairModel& job : m_jobs) m_searchTexts << WorkshopQueue::searchText(job);
    m_searchTextsMade = true;
  }
  return m_searchTexts;
}

// Goes on after a match, because a job that changes status while the statuses are being read can
// be loaded under both.
void WorkshopQueueNotifier::replace(const RepairModel& job) {
  for (int i = 0; i < m_jobs.size(); ++i) {
    if (m_jobs.at(i).id != job.id) continue;
    m_jobs[i] = job;
    // Texts not made yet need no update, since searchTexts() will build them from the new job.
    if (m_searchTextsMade) m_searchTexts[i] = WorkshopQueue::searchText(job);
  }
  changed();
}

QCoro::Task<RepairModel> WorkshopQueueNotifier::confirmWorkshopReceipt(QString id) {
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  QCoro::Task<RepairModel> call = m_repairs->confirmWorkshopReceipt(std::move(id));
  // A failure leaves here, before replace(), so the queue stays as it was and the caller gets the
  // exception.
  const RepairModel job = co_await std::move(call);
  replace(job);
  co_return job;
}

QCoro::Task<RepairModel> WorkshopQueueNotifier::dispatchToHandover(QString id, QString handoverLocationId) {
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  QCoro::Task<RepairModel> call = m_repairs->dispatchToHandover(std::move(id), std::move(handoverLocationId));
  const RepairModel job = co_await std::move(call);
  // replace() looks only at the id, so the job keeps its place in the queue, with its new status,
  // until the next refresh.
  replace(job);
  co_return job;
}
