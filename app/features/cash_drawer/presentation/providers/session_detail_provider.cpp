/*
 * Fetches the audit detail for a set of parameters and supplies the ordering, hash and query of
 * those parameters. The same four fields serve as cache key and as request, so a field added to
 * the struct has to be added to the comparison, the hash and the query alike.
 */
#include "features/cash_drawer/presentation/providers/session_detail_provider.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"

namespace {

// Absent sorts before any text, even an empty one, so the order gives equal only where == does.
std::strong_ordering sessionDetailCompare(const std::optional<QString>& a, const std::optional<QString>& b) {
  if (a.has_value() != b.has_value()) return a.has_value() ? std::strong_ordering::greater : std::strong_ordering::less;
  if (!a) return std::strong_ordering::equal;
  const int c = a->compare(*b);
  return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

QCoro::Task<CashDrawerSessionDetail> loadSessionDetail(Ref ref, SessionDetailParams params) {
  ref.watch(apiClientProvider);
  const auto api = ref.readShared(apiClientProvider);
  const ApiResponse response =
      co_await api->get(QStringLiteral("/api/v1/dashboard/drawer/session-detail"), params.query());
  co_return CashDrawerSessionDetail::fromJson(ApiReply(response).dataObject());
}

}  // namespace

std::strong_ordering operator<=>(const SessionDetailParams& a, const SessionDetailParams& b) {
  // The first differing field decides: with the same drawerDate, locationId "a" against "b" gives
  // less, whatever shiftId and eodId hold.
  for (const auto member : {&SessionDetailParams::drawerDate, &SessionDetailParams::locationId,
                            &SessionDetailParams::shiftId, &SessionDetailParams::eodId}) {
    if (const std::strong_ordering c = sessionDetailCompare(a.*member, b.*member); c != 0) return c;
  }
  return std::strong_ordering::equal;
}

QueryParams SessionDetailParams::query() const {
  QueryParams q;
  const auto add = [&q](const char* key, const std::optional<QString>& value) {
    // Absent and empty send the same query but remain two different keys, so each loads on its
    // own.
    if (value && !value->isEmpty()) q.append({QString::fromLatin1(key), *value});
  };
  add("drawerDate", drawerDate);
  add("locationId", locationId);
  add("shiftId", shiftId);
  add("eodId", eodId);
  return q;
}

// Absent and empty texts collide here, as do the same texts swapped between fields; == tells them
// apart.
size_t qHash(const SessionDetailParams& p, size_t seed) noexcept {
  const auto one = [seed](const std::optional<QString>& text) { return ::qHash(text.value_or(QString()), seed); };
  return one(p.drawerDate) ^ one(p.locationId) ^ one(p.shiftId) ^ one(p.eodId);
}

const FutureProviderFamily<CashDrawerSessionDetail, SessionDetailParams> sessionDetailProvider(
    "sessionDetailProvider", loadSessionDetail, ProviderOptions{.autoDispose = true});
