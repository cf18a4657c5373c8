/*
 * Carries out each claim operation as one HTTP request: a body or query is built, the request
 * awaited, and the reply's "data" read into models. The static body builders differ in what they
 * leave out: an update sends only differences from the loaded claim, while the others drop
 * optional texts that are none or empty. Replies are read in two ways: loading and creating need a
 * readable claim and throw without one, whereas a change that was accepted returns none instead.
 * The providers at the end build the repository over the shared API client and pass it on.
 */
#include "features/warranties/data/repositories/warranty_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

#include <stdexcept>

namespace {

const QString kWarrantiesRoot = QStringLiteral("/api/v1/warranties");

// "/api/v1/warranties/<id>" and the segments below it, each percent-encoded.
QString warrantyPath(const QString& id, const QString& below = {}) {
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("warranties"), id};
  if (!below.isEmpty()) segments.append(below);
  return ApiConfig::path(segments);
}

// For operations whose result is the claim itself: a "data" that is no object, or a claim that
// does not read, throws to the caller.
WarrantyClaimModel warrantyClaimOf(const ApiResponse& response) {
  return WarrantyClaimModel::fromJson(ApiReply(response).dataObject());
}

// The claim of an accepted change's reply, none when it holds none that reads.
WarrantyChange warrantyChangedClaimOf(const ApiResponse& response) {
  // Only the reading is covered. Callers await the request before they call this, so a refused or
  // failed request still throws, and none can only mean an accepted change whose claim could not
  // be read.
  try {
    const QJsonValue data = ApiReply(response).data();
    if (!data.isObject()) return std::nullopt;
    return WarrantyClaimModel::fromJson(data.toObject());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// None and empty are both dropped, so bodies built with this can't clear a value. Plain QString
// members are accepted too, as they convert to an optional that holds a value.
void warrantyInsertText(OrderedJson& o, const char* key, const std::optional<QString>& value) {
  if (value && !value->isEmpty()) o.insert(QString::fromLatin1(key), *value);
}

// One key of the update body: the edited value when it differs from the loaded one.
void warrantyChanged(OrderedJson& o, const char* key, const std::optional<QString>& edited,
                     const std::optional<QString>& loaded) {
  // None and an empty text count as different. Loaded "A1" and edited none sends null; both none
  // sends nothing; loaded none and edited "" sends the key.
  if (edited != loaded) o.insert(QString::fromLatin1(key), OrderedJson::textOrNull(edited));
}

std::optional<QString> warrantyNoneWhenEmpty(const QString& text) {
  return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

}  // namespace

// The starting point for an edit: passed to updateBody with the same claim and no change, it gives
// an empty object.
WarrantyClaimEdit WarrantyClaimEdit::of(const WarrantyClaimModel& c) {
  WarrantyClaimEdit e;
  e.claimDate = c.claimDate;
  e.customerId = c.customerId;
  e.invoiceId = c.invoiceId;
  e.productId = c.productId;
  // Must match the same step in updateBody. If only one side turned an empty serial number into
  // none, an untouched claim would appear changed and send the key.
  e.serialNumber = warrantyNoneWhenEmpty(c.serialNumber);
  e.issueDescription = c.issueDescription;
  e.status = c.status;
  e.resolutionType = c.resolutionType;
  e.defectiveItemDisposition = c.defectiveItemDisposition;
  e.replacementSerialNumber = c.replacementSerialNumber;
  e.vendorId = c.vendorId;
  e.vendorClaimStatus = c.vendorClaimStatus;
  e.notes = c.notes;
  return e;
}

OrderedJson WarrantyRepository::createBody(const WarrantyClaimDraft& d) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("customerId"), d.customerId);
  // A missing invoice id would go out as an empty text; createClaim refuses such a draft before it
  // gets here.
  o.insert(QStringLiteral("invoiceId"), d.invoiceId.value_or(QString()));
  o.insert(QStringLiteral("productId"), d.productId);
  warrantyInsertText(o, "serialNumber", d.serialNumber);
  o.insert(QStringLiteral("issueDescription"), d.issueDescription);
  o.insert(QStringLiteral("bypassExpiry"), d.bypassExpiry);
  return o;
}

// Each key is judged by itself: moving only the status from "PENDING" to "APPROVED" gives
// {"status": "APPROVED"}. Start the edit from WarrantyClaimEdit::of, because a default-constructed
// one holds none everywhere and would send null for customerId, status and the other plain texts
// of the claim.
OrderedJson WarrantyRepository::updateBody(const WarrantyClaimModel& x, const WarrantyClaimEdit& e) {
  OrderedJson o = OrderedJson::object();
  warrantyChanged(o, "issueDescription", e.issueDescription, x.issueDescription);
  warrantyChanged(o, "notes", e.notes, x.notes);
  warrantyChanged(o, "serialNumber", e.serialNumber, warrantyNoneWhenEmpty(x.serialNumber));
  warrantyChanged(o, "replacementSerialNumber", e.replacementSerialNumber, x.replacementSerialNumber);
  warrantyChanged(o, "status", e.status, x.status);
  warrantyChanged(o, "resolutionType", e.resolutionType, x.resolutionType);
  warrantyChanged(o, "defectiveItemDisposition", e.defectiveItemDisposition, x.defectiveItemDisposition);
  warrantyChanged(o, "vendorId", e.vendorId, x.vendorId);
  warrantyChanged(o, "vendorClaimStatus", e.vendorClaimStatus, x.vendorClaimStatus);
  warrantyChanged(o, "customerId", e.customerId, x.customerId);
  warrantyChanged(o, "productId", e.productId, x.productId);
  warrantyChanged(o, "invoiceId", e.invoiceId, x.invoiceId);
  if (e.claimDate) {
    // Dates are compared in the form they are sent, so the same instant held in two zones is no
    // change: 14:00 at +02:00 and 12:00 UTC give the same text.
    const OrderedJson edited = OrderedJson::instant(*e.claimDate);
    if (edited.toString() != OrderedJson::instant(x.claimDate).toString())
      o.insert(QStringLiteral("claimDate"), edited);
  }
  return o;
}

// The type and the disposition are written even when empty; the rest appear only when they hold
// something.
OrderedJson WarrantyRepository::resolveBody(const WarrantyResolution& r) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("resolutionType"), r.resolutionType);
  o.insert(QStringLiteral("defectiveItemDisposition"), r.defectiveItemDisposition);
  warrantyInsertText(o, "notes", r.notes);
  warrantyInsertText(o, "replacementSerialNumber", r.replacementSerialNumber);
  warrantyInsertText(o, "vendorId", r.vendorId);
  warrantyInsertText(o, "vendorClaimStatus", r.vendorClaimStatus);
  warrantyInsertText(o, "repairOption", r.repairOption);
  // The test is whether a cost is given, not whether it differs from zero, so a cost of 0 is sent.
  if (r.outsourceCost) o.insert(QStringLiteral("outsourceCost"), *r.outsourceCost);
  warrantyInsertText(o, "outsourceTrackingNumber", r.outsourceTrackingNumber);
  return o;
}

// Every part is optional, so an update with nothing set gives an empty object.
OrderedJson WarrantyRepository::vendorStatusBody(const WarrantyVendorUpdate& u) {
  OrderedJson o = OrderedJson::object();
  warrantyInsertText(o, "vendorId", u.vendorId);
  warrantyInsertText(o, "vendorClaimStatus", u.vendorClaimStatus);
  warrantyInsertText(o, "notes", u.notes);
  warrantyInsertText(o, "replacementSerialNumber", u.replacementSerialNumber);
  return o;
}

WarrantyRepositoryImpl::WarrantyRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

// The query is taken by value, so it lives in the coroutine's frame and the pointers in the filter
// table below stay valid while the method runs.
QCoro::Task<QList<WarrantyClaimModel>> WarrantyRepositoryImpl::getClaims(WarrantyClaimQuery q) {
  QueryParams params{{QStringLiteral("page"), QString::number(q.page)},
                     {QStringLiteral("limit"), QString::number(kPageSize)},
                     {QStringLiteral("sortBy"), QStringLiteral("newest")}};
  const std::pair<const char*, const QString*> filters[] = {{"search", &q.search},
                                                            {"status", &q.status},
                                                            {"dateFrom", &q.dateFrom},
                                                            {"dateTo", &q.dateTo},
                                                            {"productId", &q.productId}};
  for (const auto& [key, value] : filters) {
    if (!value->isEmpty()) params.append({QString::fromLatin1(key), *value});
  }
  const ApiResponse response = co_await m_client->get(kWarrantiesRoot, params);
  const QJsonValue data = ApiReply(response).data();
  QList<QJsonObject> objects;
  // Two reply shapes are accepted: a page object with its claims under "docs", or a bare list. An
  // object without "docs" leaves the list empty and is not an error.
  if (data.isObject()) {
    const QJsonObject page = data.toObject();
    if (page.contains(QStringLiteral("docs")))
      objects = ApiReply::listOf(page.value(QStringLiteral("docs")), "a claim");
  } else if (data.isArray()) {
    objects = ApiReply::listOf(data, "a claim");
  }
  QList<WarrantyClaimModel> claims;
  claims.reserve(objects.size());
  for (const QJsonObject& o : objects) claims.append(WarrantyClaimModel::fromJson(o));
  co_return claims;
}

QCoro::Task<WarrantyClaimModel> WarrantyRepositoryImpl::getClaimDetail(QString id) {
  const ApiResponse response = co_await m_client->get(warrantyPath(id));
  co_return warrantyClaimOf(response);
}

QCoro::Task<WarrantyClaimModel> WarrantyRepositoryImpl::createClaim(WarrantyClaimDraft draft) {
  // Thrown inside a coroutine, so the exception is held in the task and reaches the caller when
  // the task is awaited, not at the call itself.
  if (!draft.invoiceId || draft.invoiceId->isEmpty()) {
    throw std::invalid_argument("An invoice or POS sale is required for a warranty claim.");
  }
  const ApiResponse response = co_await m_client->post(kWarrantiesRoot, createBody(draft));
  co_return warrantyClaimOf(response);
}

// `existing` must be the claim the edit was made from, since the body is the difference between
// the two. When nothing differs the request is still sent, with an empty object.
QCoro::Task<WarrantyChange> WarrantyRepositoryImpl::updateClaim(QString id, WarrantyClaimModel existing,
                                                                WarrantyClaimEdit edit) {
  const ApiResponse response = co_await m_client->put(warrantyPath(id), updateBody(existing, edit));
  co_return warrantyChangedClaimOf(response);
}

QCoro::Task<WarrantyChange> WarrantyRepositoryImpl::resolveClaim(QString id, WarrantyResolution resolution) {
  const ApiResponse response =
      co_await m_client->post(warrantyPath(id, QStringLiteral("resolve")), resolveBody(resolution));
  co_return warrantyChangedClaimOf(response);
}

QCoro::Task<WarrantyChange> WarrantyRepositoryImpl::rejectClaim(QString id, QString notes) {
  OrderedJson body = OrderedJson::object();
  if (!notes.isEmpty()) body.insert(QStringLiteral("notes"), notes);
  const ApiResponse response = co_await m_client->post(warrantyPath(id, QStringLiteral("reject")), body);
  co_return warrantyChangedClaimOf(response);
}

QCoro::Task<WarrantyChange> WarrantyRepositoryImpl::updateVendorStatus(QString id, WarrantyVendorUpdate update) {
  const ApiResponse response =
      co_await m_client->patch(warrantyPath(id, QStringLiteral("vendor-status")), vendorStatusBody(update));
  co_return warrantyChangedClaimOf(response);
}

// Tolerant where the claim readings are strict: a "data" that is no list gives no serials, and
// entries of another shape are skipped. An "IN_STOCK" record with ["A1", "A2"] and a "SOLD" one
// with ["B1"] give A1 and A2. Order is kept and duplicates are not removed.
QCoro::Task<QStringList> WarrantyRepositoryImpl::getInStockSerials(QString productId) {
  const QString path = ApiConfig::path(
      {QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("products"), productId, QStringLiteral("serials")});
  const ApiResponse response = co_await m_client->get(path);
  const QJsonValue data = ApiReply(response).data();
  QStringList serials;
  if (!data.isArray()) co_return serials;
  for (const QJsonValue& entry : data.toArray()) {
    if (!entry.isObject()) continue;
    const QJsonObject record = entry.toObject();
    // A unit already sold (or otherwise gone) is no stock to replace from.
    const QJsonValue status = record.value(QStringLiteral("status"));
    // Case does not matter, and a status that is missing or no text lets the record through.
    if (status.isString() && status.toString().toUpper() != QLatin1String("IN_STOCK")) continue;
    const QJsonValue numbers = record.value(QStringLiteral("serialNumbers"));
    if (!numbers.isArray()) continue;
    // QJsonValue::toString() would give an empty text for a serial number sent as a JSON number,
    // hence textOf.
    for (const QJsonValue& n : numbers.toArray()) serials.append(JsonReader::textOf(n));
  }
  co_return serials;
}

const Provider<WarrantyRepository> concreteWarrantyRepositoryProvider(
    "concreteWarrantyRepositoryProvider", [](Ref& ref) -> std::shared_ptr<WarrantyRepository> {
      ref.watch(apiClientProvider);
      // The repository holds a share of the client, so the client lives at least as long as the
      // repository does.
      return std::make_shared<WarrantyRepositoryImpl>(ref.readShared(apiClientProvider));
    });

const Provider<WarrantyRepository> warrantyRepositoryProvider("warrantyRepositoryProvider",
                                                              [](Ref& ref) -> std::shared_ptr<WarrantyRepository> {
                                                                ref.watch(concreteWarrantyRepositoryProvider);
                                                                // Hands on the same shared object; no second
                                                                // repository is made.
                                                                return ref.readShared(
                                                                    concreteWarrantyRepositoryProvider);
                                                              });
