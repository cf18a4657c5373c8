/*
 * Declares the coroutine-based implementation that sends each customer operation through one
 * shared ApiClient and holds no other state.
 */
#pragma once

// CustomerRepository over the one back-end client.

#include "features/customers/domain/customer_repository.h"

#include <memory>

class ApiClient;

class CustomerRepositoryImpl : public CustomerRepository {
 public:
  explicit CustomerRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<QList<CustomerModel>> getCustomers(int page, int limit, QString search) override;
  QCoro::Task<CustomerModel> getCustomer(QString id) override;
  QCoro::Task<CustomerModel> createCustomer(CustomerModel customer) override;
  QCoro::Task<CustomerModel> updateCustomer(QString id, OrderedJson fields) override;
  QCoro::Task<> deleteCustomer(QString id) override;

 private:
  // Shared, so the client lives at least as long as this repository.
  std::shared_ptr<ApiClient> m_client;
};
