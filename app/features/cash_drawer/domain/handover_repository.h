#pragma once

// Back-end access to cashier handovers. The pending check never fails (any
// failure reads as no handover); initiating and acknowledging pass their
// failures to the caller as the back-end client's error types.

#include "features/cash_drawer/data/models/handover_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class HandoverRepository {
 public:
  virtual ~HandoverRepository() = default;

  // GET /api/v1/drawer-shifts/pending-handover: the handover waiting for the
  // signed-in user, none when "data" is null or anything goes wrong.
  virtual QCoro::Task<std::optional<PendingHandoverModel>> getPendingHandover() = 0;
  // POST /api/v1/drawer-shifts/<outgoing shift>/handover/initiate.
  virtual QCoro::Task<HandoverInitiateResultModel> initiateHandover(QString shiftId, HandoverInitiateRequest body) = 0;
  // POST /api/v1/drawer-shifts/<handover>/handover/acknowledge with {"notes"}.
  virtual QCoro::Task<HandoverAcknowledgeResultModel> acknowledgeHandover(QString handoverId, QString notes) = 0;
};

// One HandoverRepositoryImpl over the API client of apiClientProvider.
extern const Provider<HandoverRepository> handoverRepositoryProvider;
