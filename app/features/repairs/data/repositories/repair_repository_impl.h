/*
 * Carries out the RepairRepository operations over HTTP. Its two members are set in the
 * constructor and share one client: m_api serves the usual document requests and builds job paths,
 * and m_client sends the requests with paths or bodies of their own.
 */
#pragma once

#include "features/repairs/domain/repositories/repair_repository.h"

#include "shared/providers/document_endpoints.h"

#include <memory>

/* A forward declaration is enough here, because a shared_ptr member does not need the complete
   type; the source file includes it. */
class ApiClient;

class RepairRepositoryImpl : public RepairRepository {
 public:
  explicit RepairRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<RepairModel>> getRepairs(PagedListQuery query) override;
  QCoro::Task<RepairModel> getRepairDetail(QString id) override;
  QCoro::Task<RepairModel> createRepair(RepairModel job) override;
  QCoro::Task<RepairModel> updateRepair(QString id, OrderedJson fields) override;
  QCoro::Task<RepairModel> updateStatus(QString id, QString status) override;
  QCoro::Task<RepairModel> recordPayment(QString id, RepairPayment payment) override;
  QCoro::Task<RepairModel> refundPayment(QString id, RepairPayment refund) override;
  QCoro::Task<RepairModel> refundInspectionCharge(QString id) override;
  QCoro::Task<RepairModel> updateItemStatus(QString id, QString itemId, QString status,
                                            std::optional<bool> isNonRepairable,
                                            std::optional<QString> nonRepairableReason) override;
  QCoro::Task<RepairModel> outsourceItem(QString id, QString itemId, RepairOutsourcing outsourcing) override;
  /* Takes the id of the outsourcing, not of the job or the device. */
  QCoro::Task<RepairModel> resolveOutsourceItem(QString outsourceId, RepairOutsourceResolution resolution) override;
  QCoro::Task<RepairModel> transferItems(QString id, QList<QJsonObject> itemTransfers, RepairCourier courier) override;
  QCoro::Task<RepairModel> receiveTransfer(QString transferId, std::optional<QString> receivingNotes) override;
  QCoro::Task<QList<ItemTransferLogModel>> getItemTransfers(QString id, QString repairItemId) override;
  QCoro::Task<QList<RepairHistoryModel>> getRepairHistory(QString id) override;
  QCoro::Task<RepairModel> dispatchToHandover(QString id, QString handoverLocationId) override;
  QCoro::Task<RepairModel> confirmWorkshopReceipt(QString id) override;
  QCoro::Task<QString> shareRepair(QString id) override;
  QCoro::Task<> deactivateRepair(QString id) override;
  QCoro::Task<QList<QJsonObject>> getEligibleWarrantySales(QString customerId) override;

 private:
  /* Must stay declared before m_api: members are initialised in declaration order, and the
     constructor moves its pointer into m_api. The other way round, this one would be copied from
     an emptied pointer and be null. */
  std::shared_ptr<ApiClient> m_client;
  DocumentEndpoints m_api;
};
