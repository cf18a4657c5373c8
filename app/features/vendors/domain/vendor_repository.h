#pragma once

// Back-end access of the supplier directory ("/api/v1/vendors"). Failures of the
// back-end client and of reading the records pass to the caller unchanged.

#include "features/vendors/data/models/vendor_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QString>

class VendorRepository {
 public:
  virtual ~VendorRepository() = default;

  // GET /api/v1/vendors with "page", "limit" and, when not empty, "search": "data"
  // as the list, or an object holding it under "docs"; any other shape gives none.
  virtual QCoro::Task<QList<VendorModel>> getVendors(int page, int limit, QString search) = 0;
};

// One VendorRepositoryImpl over the API client of apiClientProvider.
extern const Provider<VendorRepository> vendorRepositoryProvider;
