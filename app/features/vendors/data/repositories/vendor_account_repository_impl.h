/*
 * Declares the two account reads as coroutines, whose arguments are passed by value so that they
 * last until the reply has come.
 */
#pragma once

// VendorAccountRepository over the one back-end client.

#include "features/vendors/domain/vendor_account_repository.h"

#include <memory>

// A forward declaration is enough for a shared_ptr member, and it spares includers the client's
// header.
class ApiClient;

class VendorAccountRepositoryImpl : public VendorAccountRepository {
 public:
  explicit VendorAccountRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<VendorDetailModel> getVendorDetail(QString vendorId) override;
  QCoro::Task<QList<VendorLedgerEntryModel>> getVendorLedger(QString vendorId, int page) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
