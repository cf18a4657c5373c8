#pragma once

// Back-end access of the customers ("/api/v1/customers"). Every failure of the
// back-end client passes through unchanged; a reply of the wrong shape (or a
// number of the wrong kind in a customer) fails with std::runtime_error.

#include "features/customers/data/models/customer_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class CustomerRepository {
 public:
  virtual ~CustomerRepository() = default;

  // GET /api/v1/customers?page=&limit=&search= (all three always sent).
  virtual QCoro::Task<QList<CustomerModel>> getCustomers(int page, int limit, QString search) = 0;
  // GET /api/v1/customers/<id>
  virtual QCoro::Task<CustomerModel> getCustomer(QString id) = 0;
  // POST with the create body of the customer (no id, figures or counts).
  virtual QCoro::Task<CustomerModel> createCustomer(CustomerModel customer) = 0;
  // PUT /api/v1/customers/<id> with the map as it is.
  virtual QCoro::Task<CustomerModel> updateCustomer(QString id, OrderedJson fields) = 0;
  // DELETE /api/v1/customers/<id>; the reply is not read.
  virtual QCoro::Task<> deleteCustomer(QString id) = 0;

  // The create body: "customerName", "email", "phone", "whatsAppNumber",
  // "address", "notes", "idNumber", "passportNumber", "dob", "nationality",
  // "idType" and, when present, "vipPreferences"; absent values as null.
  [[nodiscard]] static OrderedJson createBody(const CustomerModel& customer);
};

// One CustomerRepositoryImpl over the API client of apiClientProvider.
extern const Provider<CustomerRepository> customerRepositoryProvider;
