/*
 * Carries out the appointment calls against the back end and turns the replies into models. Each
 * method awaits one request on the shared client; those that return something unwrap the reply's
 * "data" through ApiReply and pass it to fromJson or read the one value they need. Nothing is
 * caught here, so a network failure or a malformed record ends the coroutine and reaches whoever
 * awaits it. The provider at the end builds the repository over the current API client.
 */
#include "features/appointments/data/repositories/appointment_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

namespace {

const QString kAppointmentsPath = QStringLiteral("/api/v1/appointments");

// The id and the tail go in as segments of their own: "a1" with "status" gives api, v1,
// appointments, a1, status. An empty tail adds no segment, so the path then ends at the id.
QString appointmentPath(const QString& id, const QString& tail = {}) {
  QStringList segments{QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("appointments"), id};
  if (!tail.isEmpty()) segments << tail;
  return ApiConfig::path(segments);
}

// Shared by the calls that answer with a single record, so that reading, creating and changing an
// appointment all read the reply the same way.
AppointmentModel appointmentOf(const ApiResponse& response) {
  return AppointmentModel::fromJson(ApiReply(response).dataObject());
}

}  // namespace

// A value that is not set leaves its key out, where toJson would write null, so the back end can
// tell "not given" from "cleared".
OrderedJson AppointmentRepository::createBody(const AppointmentModel& a) {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("title"), a.title);
  o.insert(QStringLiteral("appointmentDate"), OrderedJson::instant(a.appointmentDate));
  o.insert(QStringLiteral("durationMinutes"), a.durationMinutes);
  o.insert(QStringLiteral("status"), a.status.wire());
  o.insert(QStringLiteral("type"), a.type);
  // Only presence is tested here and for the assignee and the links; the description and the notes
  // must also be non-empty to be sent.
  if (a.customerId) o.insert(QStringLiteral("customerId"), *a.customerId);
  if (!a.description.isEmpty()) o.insert(QStringLiteral("description"), a.description);
  if (a.assignedTo) o.insert(QStringLiteral("assignedTo"), *a.assignedTo);
  if (a.notes && !a.notes->isEmpty()) o.insert(QStringLiteral("notes"), *a.notes);
  // The pairs point at the fields of `a`, which outlives the loop, so no id is copied just to be
  // tested.
  const std::pair<const char*, const std::optional<QString>*> links[] = {{"linkedRepairId", &a.linkedRepairId},
                                                                         {"linkedInvoiceId", &a.linkedInvoiceId},
                                                                         {"linkedQuotationId", &a.linkedQuotationId}};
  for (const auto& [key, id] : links) {
    // The first star follows the pointer to the optional, the second takes the text out of it.
    if (*id) o.insert(QString::fromLatin1(key), **id);
  }
  return o;
}

AppointmentRepositoryImpl::AppointmentRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<AppointmentModel>> AppointmentRepositoryImpl::getAppointments(PagedListQuery query) {
  const ApiResponse response = co_await m_client->get(kAppointmentsPath, query.params());
  const QJsonValue data = ApiReply(response).data();
  QList<QJsonObject> items;
  // "data" may be the list itself or a paging object that holds it under "docs". Null, or an
  // object without "docs", leaves the list empty and is not treated as a failure.
  if (data.isArray()) {
    items = ApiReply::listOf(data, "an appointment");
  } else if (data.isObject() && data.toObject().contains(QStringLiteral("docs"))) {
    items = ApiReply::listOf(data.toObject().value(QStringLiteral("docs")), "an appointment");
  }
  QList<AppointmentModel> out;
  out.reserve(items.size());
  for (const QJsonObject& item : items) out.append(AppointmentModel::fromJson(item));
  co_return out;
}

QCoro::Task<AppointmentModel> AppointmentRepositoryImpl::getAppointmentDetail(QString id) {
  const ApiResponse response = co_await m_client->get(appointmentPath(id));
  co_return appointmentOf(response);
}

QCoro::Task<AppointmentModel> AppointmentRepositoryImpl::createAppointment(AppointmentModel appointment) {
  const ApiResponse response = co_await m_client->post(kAppointmentsPath, createBody(appointment));
  co_return appointmentOf(response);
}

// The changes are sent exactly as built by the caller, so a key left out is not mentioned to the
// back end, while a null is passed on.
QCoro::Task<AppointmentModel> AppointmentRepositoryImpl::updateAppointment(QString id, OrderedJson changes) {
  const ApiResponse response = co_await m_client->put(appointmentPath(id), std::move(changes));
  co_return appointmentOf(response);
}

// The status goes out as the text given; the table of moves is not consulted here, so the choice
// of a permitted move lies with the caller.
QCoro::Task<AppointmentModel> AppointmentRepositoryImpl::updateStatus(QString id, QString status) {
  OrderedJson body = OrderedJson::object();
  body.insert(QStringLiteral("status"), status);
  const ApiResponse response = co_await m_client->patch(appointmentPath(id, QStringLiteral("status")), std::move(body));
  co_return appointmentOf(response);
}

QCoro::Task<> AppointmentRepositoryImpl::deleteAppointment(QString id) {
  co_await m_client->delete_(appointmentPath(id));
}

// Entries are appended as they come, without sorting, and one unreadable entry fails the whole
// log.
QCoro::Task<QList<AppointmentHistoryModel>> AppointmentRepositoryImpl::getAppointmentHistory(QString id) {
  const ApiResponse response = co_await m_client->get(appointmentPath(id, QStringLiteral("history")));
  QList<AppointmentHistoryModel> out;
  for (const QJsonObject& entry : ApiReply(response).dataList({}, "a history entry")) {
    out.append(AppointmentHistoryModel::fromJson(entry));
  }
  co_return out;
}

QCoro::Task<QString> AppointmentRepositoryImpl::shareAppointment(QString id) {
  OrderedJson body = OrderedJson::object();
  // The shared link is asked for with a fixed life of 30 days; callers have no say in it.
  body.insert(QStringLiteral("expiresInDays"), 30);
  const ApiResponse response = co_await m_client->post(appointmentPath(id, QStringLiteral("share")), std::move(body));
  const QJsonValue url = ApiReply(response).dataObject().value(QStringLiteral("shareUrl"));
  // Without this check a missing or non-text value would turn into an empty string, and the caller
  // would hand out an empty link as if sharing had worked.
  if (!url.isString()) ApiReply::shapeError("\"data\".\"shareUrl\" is not a text");
  co_return url.toString();
}

const Provider<AppointmentRepository> appointmentRepositoryProvider(
    "appointmentRepositoryProvider", [](Ref& ref) -> std::shared_ptr<AppointmentRepository> {
      // Watching ties this repository to the client: when the client is replaced, a new repository
      // is built over the new one.
      ref.watch(apiClientProvider);
      return std::make_shared<AppointmentRepositoryImpl>(ref.readShared(apiClientProvider));
    });
