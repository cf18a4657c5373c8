#pragma once

// Back-end access of the supplier directory ("/api/v1/vendors"). Failures of the
// back-end client and of reading the records pass to the caller unchanged: a
// supplier of the wrong shape fails its whole page.

#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/provider.h"
#include "core/utils/ordered_json.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// One page of the supplier list with the directory's totals.
struct VendorPaginationResult {
  QList<VendorModel> vendors;  // in the back end's order
  int total = 0;               // suppliers matching the search
  double totalPayable = 0;     // owed to all suppliers
  int outstandingVendorsCount = 0;
  int settledVendorsCount = 0;

  // A reply's "data": the suppliers under "docs" of an object, or the list
  // itself; the totals from an object ("totalVendorsCount", else "totalDocs",
  // else "total", else the page's size), all 0 beside a bare list.
  [[nodiscard]] static VendorPaginationResult fromData(const QJsonValue& data);
};

class VendorRepository {
 public:
  // Suppliers per page.
  static constexpr int kPageSize = 20;

  virtual ~VendorRepository() = default;

  // GET /api/v1/vendors with "page", "limit" (20) and, when not empty, "search".
  virtual QCoro::Task<VendorPaginationResult> getVendors(int page, QString search) = 0;
  // GET /api/v1/vendors/<id>/detail: the supplier under "data"."vendor".
  virtual QCoro::Task<VendorModel> getVendor(QString id) = 0;
  // POST with "name" and the optional texts that are not empty.
  virtual QCoro::Task<VendorModel> createVendor(VendorModel vendor) = 0;
  // PUT /api/v1/vendors/<id> with the body as given.
  virtual QCoro::Task<VendorModel> updateVendor(QString id, OrderedJson fields) = 0;
  // DELETE /api/v1/vendors/<id>; the reply is not read.
  virtual QCoro::Task<> deleteVendor(QString id) = 0;

  // The create body: "name", then "contactPerson", "email", "phone" and
  // "address" each only when not empty.
  [[nodiscard]] static OrderedJson createBody(const VendorModel& vendor);
};

// One VendorRepositoryImpl over the API client of apiClientProvider.
extern const Provider<VendorRepository> vendorRepositoryProvider;
