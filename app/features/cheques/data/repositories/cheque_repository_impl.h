/*
 * Declares the cheque register's implementation over the HTTP client, in which each override makes
 * one request.
 */
#pragma once

#include "features/cheques/domain/repositories/cheque_repository.h"

#include <memory>

class ApiClient;

class ChequeRepositoryImpl : public ChequeRepository {
 public:
  explicit ChequeRepositoryImpl(std::shared_ptr<ApiClient> client);
  /* Arguments come by value because a coroutine can still need them after the caller's own are
     gone. */
  QCoro::Task<QList<ChequeModel>> getCheques(ChequeListQuery query) override;
  QCoro::Task<ChequeSummaryModel> getChequeSummary() override;
  QCoro::Task<QList<ChequeModel>> getUpcomingMaturities() override;
  QCoro::Task<ChequeModel> getChequeById(QString id) override;
  QCoro::Task<std::optional<ChequeModel>> createCheque(NewCheque cheque) override;
  QCoro::Task<std::optional<ChequeModel>> updateChequeStatus(QString id, ChequeStatusChange change) override;

 private:
  /* Shared ownership keeps the client alive as long as this repository. */
  std::shared_ptr<ApiClient> m_client;
};
