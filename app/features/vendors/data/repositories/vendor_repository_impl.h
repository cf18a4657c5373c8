/*
 * Declares the supplier calls as coroutine tasks over one shared client; text and records are
 * taken by value, so an implementation written as a coroutine owns its arguments across every
 * suspension.
 */
#pragma once

// VendorRepository over the one back-end client.

#include "features/vendors/domain/vendor_repository.h"

#include <memory>

class ApiClient;

class VendorRepositoryImpl : public VendorRepository {
 public:
  explicit VendorRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<VendorPaginationResult> getVendors(int page, QString search) override;
  QCoro::Task<VendorModel> getVendor(QString id) override;
  QCoro::Task<VendorModel> createVendor(VendorModel vendor) override;
  QCoro::Task<VendorModel> updateVendor(QString id, OrderedJson fields) override;
  QCoro::Task<> deleteVendor(QString id) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
