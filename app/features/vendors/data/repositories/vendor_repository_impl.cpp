#include "features/vendors/data/repositories/vendor_repository_impl.h"

#include "core/network/api_client.h"
#include "core/network/api_reply.h"

VendorRepositoryImpl::VendorRepositoryImpl(std::shared_ptr<ApiClient> client) : m_client(std::move(client)) {}

QCoro::Task<QList<VendorModel>> VendorRepositoryImpl::getVendors(int page, int limit, QString search) {
  QueryParams params{{QStringLiteral("page"), QString::number(page)},
                     {QStringLiteral("limit"), QString::number(limit)}};
  if (!search.isEmpty()) params.append({QStringLiteral("search"), search});
  const ApiResponse response = co_await m_client->get(QStringLiteral("/api/v1/vendors"), params);
  QList<VendorModel> out;
  for (const QJsonObject& item : ApiReply(response).dataListOrNone(QStringLiteral("docs"), "a vendor")) {
    out.append(VendorModel::fromJson(item));
  }
  co_return out;
}

const Provider<VendorRepository> vendorRepositoryProvider("vendorRepositoryProvider",
                                                          [](Ref& ref) -> std::shared_ptr<VendorRepository> {
                                                            ref.watch(apiClientProvider);
                                                            return std::make_shared<VendorRepositoryImpl>(
                                                                ref.readShared(apiClientProvider));
                                                          });
