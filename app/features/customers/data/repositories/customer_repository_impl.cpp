/*
 * Turns the customer operations into HTTP calls on the shared ApiClient and the replies back into
 * CustomerModel values. Calls on a single customer share one path builder and one reply reader;
 * the list call unwraps its own reply shape. Nothing here catches, so a failed request or a badly
 * shaped reply reaches the awaiting caller as an exception.
 */
#include "features/customers/data/repositories/customer_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

namespace {

const QString kCustomersPath = QStringLiteral("/api/v1/customers");

// Joins the collection path and one id, which goes through ApiConfig::segment first rather than
// being pasted in raw.
QString customerPath(const QString& id) { return kCustomersPath + QLatin1Char('/') + ApiConfig::segment(id); }

CustomerModel customerOf(const ApiResponse& response) {
  return CustomerModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

OrderedJson CustomerRepository::createBody(const CustomerModel& c) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerName"), c.customerName);
  o.insert(QStringLiteral("email"), c.email);
  o.insert(QStringLiteral("phone"), c.phone);
  o.insert(QStringLiteral("whatsAppNumber"), c.whatsAppNumber);
  o.insert(QStringLiteral("address"), c.address);
  o.insert(QStringLiteral("notes"), OrderedJson::textOrNull(c.notes));
  o.insert(QStringLiteral("idNumber"), OrderedJson::textOrNull(c.idNumber));
  o.insert(QStringLiteral("passportNumber"), OrderedJson::textOrNull(c.passportNumber));
  // A default OrderedJson stands for null here; a date goes out as held, with no zone conversion.
  o.insert(QStringLiteral("dob"), c.dob ? OrderedJson(CustomerModel::dateTimeText(*c.dob)) : OrderedJson());
  o.insert(QStringLiteral("nationality"), c.nationality);
  o.insert(QStringLiteral("idType"), c.idType);
  // No key at all when absent, unlike the nulls above; the edit body in customer_provider.cpp
  // sends empty preferences instead.
  if (c.vipPreferences) o.insert(QStringLiteral("vipPreferences"), c.vipPreferences->toJson());
  return o;
}

CustomerRepositoryImpl::CustomerRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<CustomerModel>> CustomerRepositoryImpl::getCustomers(int page, int limit, QString search) {
  const QueryParams params{{QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(limit)},
                           {QStringLiteral("search"), search}};
  const ApiResponse response = co_await m_client->get(kCustomersPath, params);
  // "data" is the list itself or an object holding it under "docs"; any other
  // shape holds none. Each entry must be an object.
  QList<CustomerModel> out;
  // One malformed entry fails the whole list: fromJson throws on a number sent as text, and the
  // records gathered so far are lost with it.
  for (const QJsonObject& item : ApiReply(response).dataListOrNone(QStringLiteral("docs"), "a customer")) {
    out.append(CustomerModel::fromJson(item));
  }
  co_return out;
}

// The id is taken by value because the coroutine suspends at co_await; a reference could outlive
// the caller's string.
QCoro::Task<CustomerModel> CustomerRepositoryImpl::getCustomer(QString id) {
  const ApiResponse response = co_await m_client->get(customerPath(id));
  co_return customerOf(response);
}

QCoro::Task<CustomerModel> CustomerRepositoryImpl::createCustomer(CustomerModel customer) {
  const ApiResponse response = co_await m_client->post(kCustomersPath, createBody(customer));
  co_return customerOf(response);
}

QCoro::Task<CustomerModel> CustomerRepositoryImpl::updateCustomer(QString id, OrderedJson fields) {
  // The customer is returned as the reply gives it; its figures may be zero, which
  // CustomerNotifier::editCustomer makes up for.
  const ApiResponse response = co_await m_client->put(customerPath(id), std::move(fields));
  co_return customerOf(response);
}

QCoro::Task<> CustomerRepositoryImpl::deleteCustomer(QString id) { co_await m_client->delete_(customerPath(id)); }

const Provider<CustomerRepository> customerRepositoryProvider("customerRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<CustomerRepository> {
                                                                ref.watch(apiClientProvider);
                                                                return std::make_shared<CustomerRepositoryImpl>(
                                                                    ref.readShared(apiClientProvider));
                                                              });
