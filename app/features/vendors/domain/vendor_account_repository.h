#pragma once

// Back-end access of one supplier's account: the summary and the statement.
// Failures of the back-end client and of reading the records pass to the
// caller unchanged.

#include "features/vendors/data/models/vendor_account_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class VendorAccountRepository {
 public:
  // Statement entries per page.
  static constexpr int kLedgerPageSize = 50;

  virtual ~VendorAccountRepository() = default;

  // GET /api/v1/vendors/<id>/detail: the whole object under "data".
  virtual QCoro::Task<VendorDetailModel> getVendorDetail(QString vendorId) = 0;
  // GET /api/v1/vendors/<id>/ledger with "page" and "limit" (50): the entries
  // under "data"."docs", or a bare list; anything else is an empty page.
  virtual QCoro::Task<QList<VendorLedgerEntryModel>> getVendorLedger(QString vendorId, int page) = 0;

  // The entries of a ledger reply's "data".
  [[nodiscard]] static QList<VendorLedgerEntryModel> ledgerOf(const QJsonValue& data);
};

// One VendorAccountRepositoryImpl over the API client of apiClientProvider.
extern const Provider<VendorAccountRepository> vendorAccountRepositoryProvider;
