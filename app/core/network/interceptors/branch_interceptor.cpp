/*
 * Chooses the branch header for a request. The order of the checks sets the priority: open paths
 * are left untouched, a query for all branches drops even a header the caller set, and the active
 * branch fills in only when none is there.
 */
#include "core/network/interceptors/branch_interceptor.h"

#include "core/network/interceptors/auth_interceptor.h"
#include "core/providers/active_location_id.h"

#include <utility>

namespace {
const QString kLocationHeader = QStringLiteral("x-location-id");
}

BranchInterceptor::BranchInterceptor(Ref ref) : m_ref(std::move(ref)) {}

QCoro::Task<RequestStep> BranchInterceptor::onRequest(ApiRequest request) {
  if (AuthInterceptor::isOpenAuthPath(request.path)) co_return request;
  if (request.queryValue(QStringLiteral("locationId")) == QStringLiteral("all")) {
    request.removeHeader(kLocationHeader);
    co_return request;
  }
  // A header that is present but empty counts as not set.
  if (request.header(kLocationHeader).isEmpty()) {
    try {
      const std::optional<QString> id = m_ref.read(activeLocationIdProvider).currentLocationId();
      if (id && !id->isEmpty()) request.setHeader(kLocationHeader, *id);
    } catch (...) {
      // Best effort: without a readable active branch the header stays off.
    }
  }
  co_return request;
}
