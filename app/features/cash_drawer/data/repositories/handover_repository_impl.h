/*
 * Declares the handover calls as coroutines over one shared API client, which is the only thing
 * the class holds.
 */
#pragma once

#include "features/cash_drawer/domain/handover_repository.h"

#include <memory>

/* Declared only, since the pointer member needs no more. */
class ApiClient;

class HandoverRepositoryImpl final : public HandoverRepository {
 public:
  explicit HandoverRepositoryImpl(std::shared_ptr<ApiClient> client);

  QCoro::Task<std::optional<PendingHandoverModel>> getPendingHandover() override;
  QCoro::Task<HandoverInitiateResultModel> initiateHandover(QString shiftId, HandoverInitiateRequest body) override;
  QCoro::Task<HandoverAcknowledgeResultModel> acknowledgeHandover(QString handoverId, QString notes) override;

 private:
  std::shared_ptr<ApiClient> m_client;
};
