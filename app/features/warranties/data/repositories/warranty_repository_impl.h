/*
 * Declares the claim repository that runs over a shared API client, with coroutine methods that
 * take their arguments by value so that each pending request keeps its own copies.
 */
#pragma once

#include "features/warranties/domain/warranty_repository.h"

#include <memory>

class ApiClient;

class WarrantyRepositoryImpl : public WarrantyRepository {
 public:
  explicit WarrantyRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<WarrantyClaimModel>> getClaims(WarrantyClaimQuery query) override;
  QCoro::Task<WarrantyClaimModel> getClaimDetail(QString id) override;
  QCoro::Task<WarrantyClaimModel> createClaim(WarrantyClaimDraft draft) override;
  QCoro::Task<WarrantyChange> updateClaim(QString id, WarrantyClaimModel existing, WarrantyClaimEdit edit) override;
  QCoro::Task<WarrantyChange> resolveClaim(QString id, WarrantyResolution resolution) override;
  QCoro::Task<WarrantyChange> rejectClaim(QString id, QString notes) override;
  QCoro::Task<WarrantyChange> updateVendorStatus(QString id, WarrantyVendorUpdate update) override;
  QCoro::Task<QStringList> getInStockSerials(QString productId) override;

 private:
  /* Shared ownership keeps the client alive for the repository, and lets this header do with a
     forward declaration of ApiClient. */
  std::shared_ptr<ApiClient> m_client;
};
