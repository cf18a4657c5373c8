#include "features/repairs/presentation/providers/workshop_queue_notifier.h"

#include "features/repairs/domain/repositories/repair_repository.h"
#include "features/repairs/presentation/providers/repair_provider.h"
#include "features/repairs/presentation/utils/workshop_queue_rules.h"

#include "core/errors/error_text.h"

#include <algorithm>

WorkshopQueueNotifier::WorkshopQueueNotifier(std::shared_ptr<RepairRepository> repository,
                                             std::shared_ptr<RepairNotifier> repairs)
    : m_repository(std::move(repository)), m_repairs(std::move(repairs)) {}

void WorkshopQueueNotifier::changed() const {
  if (m_onChanged) m_onChanged();
}

QCoro::Task<> WorkshopQueueNotifier::refresh() {
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  const int ticket = ++m_ticket;
  ++m_loads;
  changed();
  QList<RepairModel> found;
  std::optional<QString> failure;
  try {
    for (const QString& status : WorkshopQueue::statuses()) {
      for (int page = 1;; ++page) {
        PagedListQuery query;
        query.page = page;
        query.limit = kPageSize;
        query.status = status;
        QCoro::Task<QList<RepairModel>> load = m_repository->getRepairs(query);
        QList<RepairModel> jobs = co_await std::move(load);
        const bool last = jobs.size() < kPageSize;
        found.append(std::move(jobs));
        if (last) break;
      }
    }
  } catch (const std::exception& e) {
    failure = ErrorText::withoutApiPrefix(ErrorText::of(e)).trimmed();
  }
  --m_loads;
  if (ticket == m_ticket) {
    if (failure) {
      m_error = failure;
    } else {
      // One list, newest first, as the repair list orders its jobs.
      std::stable_sort(found.begin(), found.end(), [](const RepairModel& a, const RepairModel& b) {
        return a.createdAt.value_or(QDateTime()) > b.createdAt.value_or(QDateTime());
      });
      m_jobs = std::move(found);
      m_searchTexts.clear();
      for (const RepairModel& job : m_jobs) m_searchTexts << WorkshopQueue::searchText(job);
      m_error.reset();
    }
  }
  changed();
}

void WorkshopQueueNotifier::replace(const RepairModel& job) {
  for (int i = 0; i < m_jobs.size(); ++i) {
    if (m_jobs.at(i).id != job.id) continue;
    m_jobs[i] = job;
    m_searchTexts[i] = WorkshopQueue::searchText(job);
  }
  changed();
}

QCoro::Task<RepairModel> WorkshopQueueNotifier::confirmWorkshopReceipt(QString id) {
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  QCoro::Task<RepairModel> call = m_repairs->confirmWorkshopReceipt(std::move(id));
  const RepairModel job = co_await std::move(call);
  replace(job);
  co_return job;
}

QCoro::Task<RepairModel> WorkshopQueueNotifier::dispatchToHandover(QString id, QString handoverLocationId) {
  const std::shared_ptr<WorkshopQueueNotifier> self = shared_from_this();
  QCoro::Task<RepairModel> call = m_repairs->dispatchToHandover(std::move(id), std::move(handoverLocationId));
  const RepairModel job = co_await std::move(call);
  replace(job);
  co_return job;
}
