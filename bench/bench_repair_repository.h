/*
 * Stands in for the repair back end by cutting pages out of lists held in memory. The constructor
 * sorts the jobs into those lists once; getRepairs() then picks one by the query's status text and
 * copies out the page asked for. Nothing changes the jobs afterwards, so repeated queries give
 * equal pages. The remaining overrides of the interface throw, which makes a bench that strays
 * beyond listing fail loudly.
 */
#pragma once

// The repair jobs of a bench in memory (no network): paged as the back end
// pages them and filtered by one status, or by the two workshop statuses when
// several are asked, each reply made ahead so a bench times the client alone.

#include "features/repairs/domain/repositories/repair_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QList>

#include <stdexcept>

class BenchRepairRepository final : public RepairRepository {
 public:
  // Both loops read m_all because `jobs` has been moved from by then. The lists keep the order of
  // the jobs given.
  explicit BenchRepairRepository(QList<RepairModel> jobs) : m_all(std::move(jobs)) {
    for (const RepairModel& j : m_all) m_byStatus[j.status.wire()].append(j);
    for (const RepairModel& j : m_all) {
      if (j.status == "sent_to_workshop" || j.status == "workshop_received") m_workshop.append(j);
    }
  }
  QCoro::Task<QList<RepairModel>> getRepairs(PagedListQuery q) override {
    // A comma marks a query for several statuses and selects the workshop list, whichever statuses
    // are named. A status no job has yields an empty list. The reference avoids copying the full
    // list.
    const QList<RepairModel>& matching = q.status.isEmpty()                    ? m_all
                                         : q.status.contains(QLatin1Char(',')) ? m_workshop
                                                                               : m_byStatus[q.status];
    // Pages count from 1: page 3 with a limit of 20 starts at index 40. Past the end the page is
    // empty, which tells a caller there is no more.
    co_return matching.mid((q.page - 1) * q.limit, q.limit);
  }
  // Not a coroutine, as it has no co_return, so the exception leaves the call itself rather than
  // the returned task. The same goes for the other throwing overrides.
  QCoro::Task<RepairModel> getRepairDetail(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> createRepair(RepairModel) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> updateRepair(QString, OrderedJson) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> updateStatus(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> recordPayment(QString, RepairPayment) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> refundPayment(QString, RepairPayment) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> refundInspectionCharge(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> updateItemStatus(QString, QString, QString, std::optional<bool>,
                                            std::optional<QString>) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<RepairModel> outsourceItem(QString, QString, RepairOutsourcing) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<RepairModel> resolveOutsourceItem(QString, RepairOutsourceResolution) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<RepairModel> transferItems(QString, QList<QJsonObject>, RepairCourier) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<RepairModel> receiveTransfer(QString, std::optional<QString>) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<QList<ItemTransferLogModel>> getItemTransfers(QString, QString) override {
    throw std::logic_error("unused");
  }
  QCoro::Task<QList<RepairHistoryModel>> getRepairHistory(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> dispatchToHandover(QString, QString) override { throw std::logic_error("unused"); }
  QCoro::Task<RepairModel> confirmWorkshopReceipt(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QString> shareRepair(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<> deactivateRepair(QString) override { throw std::logic_error("unused"); }
  QCoro::Task<QList<QJsonObject>> getEligibleWarrantySales(QString) override { throw std::logic_error("unused"); }

  // The total behind a query for several statuses.
  [[nodiscard]] int workshopCount() const { return int(m_workshop.size()); }

 private:
  QList<RepairModel> m_all;
  QList<RepairModel> m_workshop;
  // Keyed by the status's wire text, the form in which a query names it.
  QHash<QString, QList<RepairModel>> m_byStatus;
};
