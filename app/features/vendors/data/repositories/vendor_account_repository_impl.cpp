/*
 * Fetches a supplier's detail and the pages of its statement from the back end. Each method is a
 * coroutine that builds a path, waits for the client's reply and decodes it into models. The
 * statement goes through ledgerOf, which takes the data apart without any network access.
 */
#include "features/vendors/data/repositories/vendor_account_repository_impl.h"

#include "core/config/api_config.h"
#include "core/network/api_client.h"
#include "core/network/api_reply.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString vendorAccountPath(const QString& id, const char* leaf) {
  return ApiConfig::path(
      {QStringLiteral("api"), QStringLiteral("v1"), QStringLiteral("vendors"), id, QLatin1String(leaf)});
}

}  // namespace

// Takes either {"docs": [...]} or a bare list. An object without "docs", or data of any other
// kind, leaves the value null and gives an empty statement; one entry that cannot be read throws
// and loses the whole page.
QList<VendorLedgerEntryModel> VendorAccountRepository::ledgerOf(const QJsonValue& data) {
  QJsonValue list;
  if (data.isObject() && data.toObject().contains(QStringLiteral("docs"))) {
    list = data.toObject().value(QStringLiteral("docs"));
  } else if (data.isArray()) {
    list = data;
  }
  QList<VendorLedgerEntryModel> out;
  if (list.isNull() || list.isUndefined()) return out;
  const QList<QJsonObject> items = ApiReply::listOf(list, "a ledger entry");
  out.reserve(items.size());
  for (const QJsonObject& item : items) out.append(VendorLedgerEntryModel::fromJson(item));
  return out;
}

VendorAccountRepositoryImpl::VendorAccountRepositoryImpl(std::shared_ptr<ApiClient> client)
    : m_client(std::move(client)) {}

// The id is taken by value because the coroutine's frame must own it: a reference could dangle
// once the task is suspended.
QCoro::Task<VendorDetailModel> VendorAccountRepositoryImpl::getVendorDetail(QString vendorId) {
  const ApiResponse response = co_await m_client->get(vendorAccountPath(vendorId, "detail"));
  co_return VendorDetailModel::fromJson(ApiReply(response).dataObject());
}

QCoro::Task<QList<VendorLedgerEntryModel>> VendorAccountRepositoryImpl::getVendorLedger(QString vendorId, int page) {
  const QueryParams params{{QStringLiteral("page"), QString::number(page)},
                           {QStringLiteral("limit"), QString::number(kLedgerPageSize)}};
  const ApiResponse response = co_await m_client->get(vendorAccountPath(vendorId, "ledger"), params);
  co_return ledgerOf(ApiReply(response).data());
}

// Typed as the interface, so users of the provider do not depend on the implementation class.
const Provider<VendorAccountRepository> vendorAccountRepositoryProvider(
    "vendorAccountRepositoryProvider", [](Ref& ref) -> std::shared_ptr<VendorAccountRepository> {
      ref.watch(apiClientProvider);
      return std::make_shared<VendorAccountRepositoryImpl>(ref.readShared(apiClientProvider));
    });
