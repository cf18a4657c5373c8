#pragma once

// The jobs of the workshop queue, loaded for the queue alone: every job in each
// of the queue's nine statuses, page after page of 20 until a short page, with
// no other filter (the repair list's filters and its first page do not limit
// the queue). Newest first. Confirming a receipt and dispatching to the
// hand-over branch go through the shared repair list holder, so the list stays
// in step, and the returned job replaces the queue's copy at once.
//
// Owned by the screen that shows it; a load or change still running when the
// screen goes keeps the holder until it ends and then reports to no one.

#include "features/repairs/data/models/repair_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class RepairNotifier;
class RepairRepository;

class WorkshopQueueNotifier : public std::enable_shared_from_this<WorkshopQueueNotifier> {
 public:
  static constexpr int kPageSize = 20;

  WorkshopQueueNotifier(std::shared_ptr<RepairRepository> repository, std::shared_ptr<RepairNotifier> repairs);

  [[nodiscard]] const QList<RepairModel>& jobs() const { return m_jobs; }
  // WorkshopQueue::searchText of each job, in step with jobs(): made on the
  // first call after a load (a queue nobody searches needs none).
  [[nodiscard]] const QStringList& searchTexts() const;
  [[nodiscard]] bool isLoading() const { return m_loads > 0; }
  // The last load's failure without "ApiException:"; none after a load that worked.
  [[nodiscard]] const std::optional<QString>& error() const { return m_error; }

  // Called after every change of the jobs or the loading flag.
  void setOnChanged(std::function<void()> onChanged) { m_onChanged = std::move(onChanged); }

  // Never throws: a failure keeps the jobs held. Of overlapping loads the one
  // started last sets the jobs.
  QCoro::Task<> refresh();
  // Throw the failure on; the job is unchanged then.
  QCoro::Task<RepairModel> confirmWorkshopReceipt(QString id);
  QCoro::Task<RepairModel> dispatchToHandover(QString id, QString handoverLocationId);

 private:
  void replace(const RepairModel& job);
  void changed() const;

  std::shared_ptr<RepairRepository> m_repository;
  std::shared_ptr<RepairNotifier> m_repairs;
  std::function<void()> m_onChanged;
  QList<RepairModel> m_jobs;
  mutable QStringList m_searchTexts;
  mutable bool m_searchTextsMade = false;
  std::optional<QString> m_error;
  int m_loads = 0;
  int m_ticket = 0;
};
