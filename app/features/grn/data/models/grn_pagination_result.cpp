/*
 * Reads two differently shaped replies into the same page record: the "data" of a list request and
 * the whole body of the pending-approvals request. Both send their notes through one helper, which
 * keeps the reply's order and lets a malformed note's error end the read; they differ in where the
 * count comes from.
 */
#include "features/grn/data/models/grn_pagination_result.h"

#include "core/network/api_reply.h"
#include "core/utils/json_reader.h"

namespace {

QList<GrnModel> grnNotesOf(const QList<QJsonObject>& items) {
  QList<GrnModel> notes;
  notes.reserve(items.size());
  for (const QJsonObject& item : items) notes.append(GrnModel::fromJson(item));
  return notes;
}

}  // namespace

GrnPaginationResult GrnPaginationResult::fromListData(const QJsonValue& data) {
  GrnPaginationResult out;
  if (data.isArray()) {
    out.grnList = grnNotesOf(ApiReply::listOf(data, "a goods received note"));
    return out;
  }
  if (!data.isObject()) return out;
  const QJsonObject page = data.toObject();
  out.grnList = grnNotesOf(ApiReply::listOf(page.value(QStringLiteral("docs")), "a goods received note"));
  const JsonReader json(page, JsonDialect::strict);
  // The first count present wins: with 20 notes read, "total" 57 and "totalDocs" 60 give 57, and
  // neither key gives 20.
  const auto count = json.optTruncated(QStringLiteral("total"));
  const auto docs = json.optTruncated(QStringLiteral("totalDocs"));
  out.total = int(count.value_or(docs.value_or(out.grnList.size())));
  out.totalCost = json.number(QStringLiteral("totalCost"));
  out.totalPaid = json.number(QStringLiteral("totalPaid"));
  out.totalDue = json.number(QStringLiteral("totalDue"));
  return out;
}

GrnPaginationResult GrnPaginationResult::fromPendingReply(const QJsonObject& body) {
  GrnPaginationResult out;
  const QJsonValue data = body.value(QStringLiteral("data"));
  if (data.isArray()) out.grnList = grnNotesOf(ApiReply::listOf(data, "a goods received note"));
  const QJsonValue pagination = body.value(QStringLiteral("pagination"));
  // Stays unset unless "pagination" is an object, so three notes without it count as 3.
  std::optional<qint64> total;
  if (pagination.isObject()) total = JsonReader::strict(pagination.toObject()).optInteger(QStringLiteral("total"));
  out.total = int(total.value_or(out.grnList.size()));
  return out;
}
