#pragma once

#include "features/cheques/domain/repositories/cheque_repository.h"

#include <memory>

class ApiClient;

class ChequeRepositoryImpl : public ChequeRepository {
 public:
  explicit ChequeRepositoryImpl(std::shared_ptr<ApiClient> client);
  QCoro::Task<ChequeSummaryModel> getChequeSummary() override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
