#pragma once

// The cheque register on the back end ("/api/v1/cheques"). Failures of the
// back-end client pass unchanged; a reply of the wrong shape fails with
// std::runtime_error.

#include "features/cheques/data/models/cheque_summary_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>

class ChequeRepository {
 public:
  virtual ~ChequeRepository() = default;
  // GET "/api/v1/cheques/summary": the "data" object.
  virtual QCoro::Task<ChequeSummaryModel> getChequeSummary() = 0;
};

// One ChequeRepositoryImpl over the API client of apiClientProvider.
extern const Provider<ChequeRepository> chequeRepositoryProvider;
