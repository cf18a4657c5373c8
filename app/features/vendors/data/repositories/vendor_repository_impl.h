#pragma once

// VendorRepository over the one back-end client.

#include "features/vendors/domain/vendor_repository.h"

#include <memory>

class ApiClient;

class VendorRepositoryImpl : public VendorRepository {
 public:
  explicit VendorRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<VendorModel>> getVendors(int page, int limit, QString search) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
