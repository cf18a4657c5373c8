/*
 * Lists, reads, creates, changes and deletes suppliers over the back-end client. Each request is a
 * coroutine that sends, waits and, except for the delete, decodes the reply into a VendorModel or
 * a page of them. The decoding of a page and the body of a create are kept in static-style helpers
 * that touch no network, so the rules on reply shapes and left-out fields sit there.
 */
#include "features/vendors/data/repositories/vendor_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <initializer_list>
#include <optional>

namespace {

const QString kVendorsPath = QStringLiteral("/api/v1/vendors");

QString vendorPath(const QString& id) {
  return ApiConfig::path({QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("vendors"), id});
}

// For replies whose "data" is the supplier itself, as after a create or an update; the detail
// reply nests it one level deeper and is unpacked in getVendor.
VendorModel vendorOf(const ApiResponse& response) { return VendorModel::fromJson(ApiReply(response).dataObject()); }

// The first of the keys that holds a number, cut to an integer.
std::optional<int> firstCount(const JsonReader& json, std::initializer_list<const char*> keys) {
  // Tests for presence and not for value, so a 0 under the first key is taken and the later keys
  // are not tried.
  for (const char* key : keys) {
    if (const auto v = json.optTruncated(QLatin1String(key))) return int(*v);
  }
  return std::nullopt;
}

}  // namespace

// Takes an object with the suppliers under "docs" or a bare list of them; any other data gives a
// result with no suppliers.
VendorPaginationResult VendorPaginationResult::fromData(const QJsonValue& data) {
  VendorPaginationResult out;
  QList<QJsonObject> items;
  if (data.isObject()) {
    items = ApiReply::listOf(data.toObject().value(QStringLiteral("docs")), "a vendor");
  } else if (data.isArray()) {
    items = ApiReply::listOf(data, "a vendor");
  }
  out.vendors.reserve(items.size());
  for (const QJsonObject& item : items) out.vendors.append(VendorModel::fromJson(item));
  // A bare list carries no counts, so the totals keep their defaults. Past this point the data is
  // known to be an object.
  if (!data.isObject()) return out;
  const JsonReader json(data.toObject(), JsonDialect::strict);
  // Without any of the three keys the total is the number of suppliers on this page: 20 rows and
  // no count give 20. A count of 0 sent by the back end is kept.
  out.total = firstCount(json, {"totalVendorsCount", "totalDocs", "total"}).value_or(int(out.vendors.size()));
  out.totalPayable = json.number(QStringLiteral("totalPayable"));
  out.outstandingVendorsCount = int(json.truncated(QStringLiteral("outstandingVendorsCount")));
  out.settledVendorsCount = int(json.truncated(QStringLiteral("settledVendorsCount")));
  return out;
}

// Sends only the name and the contact details. The credit terms, balances, active flag and id of
// the given model are left out, so setting them before a create has no effect on the request.
OrderedJson VendorRepository::createBody(const VendorModel& v) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("name"), v.name);
  // An empty detail is omitted instead of sent as "". The name is inserted outside this helper and
  // so goes out even when empty.
  const auto optional = [&o](const char* key, const QString& text) {
    if (!text.isEmpty()) o.insert(QLatin1String(key), text);
  };
  optional("contactPerson", v.contactPerson);
  optional("email", v.email);
  optional("phone", v.phone);
  optional("address", v.address);
  return o;
}

VendorRepositoryImpl::VendorRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<VendorPaginationResult> VendorRepositoryImpl::getVendors(int page, QString search) {
  QueryParams params{{QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("limit"), QString::number(kPageSize)}};
  // An empty search leaves the parameter out altogether, so the request asks for the plain list.
  if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
  const ApiResponse response = co_await m_client->get(kVendorsPath, params);
  co_return VendorPaginationResult::fromData(ApiReply(response).data());
}

// Uses the same "detail" route as the account repository but keeps only the supplier, dropping the
// rest of the reply.
QCoro::Task<VendorModel> VendorRepositoryImpl::getVendor(QString id) {
  const ApiResponse response = co_await m_client->get(vendorPath(id) + QStringLiteral("/detail"));
  const QJsonObject data = ApiReply(response).dataObject();
  const QJsonValue vendor = data.value(QStringLiteral("vendor"));
  // Needed because toObject() on a missing or wrong value returns an empty object, which would
  // decode into a supplier made of defaults. VendorDetailModel::fromJson is more lenient and
  // accepts a missing "vendor".
  if (!vendor.isObject()) ApiReply::shapeError("\"data\".\"vendor\" is not an object");
  co_return VendorModel::fromJson(vendor.toObject());
}

// The result is built from the reply and not from the argument, so it carries the id and any other
// values the back end sent back.
QCoro::Task<VendorModel> VendorRepositoryImpl::createVendor(VendorModel vendor) {
  const ApiResponse response = co_await m_client->post(kVendorsPath, createBody(vendor));
  co_return vendorOf(response);
}

// The fields go out just as the caller built them, without the omissions of createBody. They can
// be moved because the coroutine owns its copy.
QCoro::Task<VendorModel> VendorRepositoryImpl::updateVendor(QString id, OrderedJson fields) {
  const ApiResponse response = co_await m_client->put(vendorPath(id), std::move(fields));
  co_return vendorOf(response);
}

// The reply is not read, so the caller learns only that the request has finished.
QCoro::Task<> VendorRepositoryImpl::deleteVendor(QString id) { co_await m_client->delete_(vendorPath(id)); }

// Hands out the interface type, and the repository shares ownership of the client it is given.
const Provider<VendorRepository> vendorRepositoryProvider("vendorRepositoryProvider",
                                                          [](Ref& ref) -> std::shared_ptr<VendorRepository> {
                                                            ref.watch(apiClientProvider);
                                                            return std::make_shared<VendorRepositoryImpl>(
                                                                ref.readShared(apiClientProvider));
                                                          });
