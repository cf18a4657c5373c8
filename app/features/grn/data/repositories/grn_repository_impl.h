/*
 * Declares the repository whose calls are coroutines, each sending one request through a shared
 * client. The client is its only member, so no note, page or filter is remembered from one call to
 * the next.
 */
#pragma once

// GrnRepository over the one back-end client.

#include "features/grn/domain/repositories/grn_repository.h"

#include <memory>

// A forward declaration is enough for a shared pointer member; the source file includes the full
// type before calling it.
class ApiClient;

class GrnRepositoryImpl : public GrnRepository {
 public:
  explicit GrnRepositoryImpl(std::shared_ptr<ApiClient> client);

  // Arguments here and below are values, not references: a coroutine keeps its own copies, while a
  // referenced argument could be gone once the call suspends.
  QCoro::Task<GrnPaginationResult> getGRNs(GrnListQuery query) override;
  QCoro::Task<GrnModel> getGRNById(QString id) override;
  QCoro::Task<GrnModel> createGRN(OrderedJson body) override;
  QCoro::Task<GrnModel> updateGRN(QString id, OrderedJson body) override;
  QCoro::Task<> deleteGRN(QString id) override;
  QCoro::Task<GrnModel> submitGRN(QString id, QString paymentMethod, QString cashSource,
                                  std::optional<QString> bankAccountId, QString notes,
                                  double drawerPayoutAmount) override;
  QCoro::Task<QJsonValue> approveGRN(QString id, QString notes) override;
  QCoro::Task<QJsonValue> rejectGRN(QString id, QString rejectionNote) override;
  QCoro::Task<QList<GrnApprovalLogModel>> getApprovalLog(QString id) override;
  QCoro::Task<GrnPaginationResult> getPendingApprovals() override;
  QCoro::Task<GrnModel> updateGRNNotes(QString id, QString notes) override;
  QCoro::Task<QList<VendorPaymentModel>> getGRNPayments(QString id) override;
  QCoro::Task<GrnPaymentRecorded> recordGRNPayment(QString id, OrderedJson body) override;
  QCoro::Task<QJsonValue> updateGRNPayment(QString id, QString paymentId, OrderedJson body) override;
  QCoro::Task<QJsonValue> deleteGRNPayment(QString id, QString paymentId) override;

 private:
  // Shared ownership keeps the client alive at least as long as this repository.
  std::shared_ptr<ApiClient> m_client;
};
