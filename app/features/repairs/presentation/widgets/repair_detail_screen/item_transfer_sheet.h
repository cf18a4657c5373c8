#pragma once

// Moving devices of a job to a workshop or branch: the devices ticked (in the
// order ticked), the accessories travelling with each, the destination from the
// workshop picker and the courier. The action runs the dispatch; the sheet
// closes when it succeeds and shows a refusal or failure in red at its bottom.

#include "features/repairs/data/models/repair_model.h"
#include "features/repairs/domain/repositories/repair_repository.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct RepairDispatch {
  RepairDispatch() {}
  QList<QJsonObject> itemTransfers;
  RepairCourier courier;
};

namespace ItemTransferSheet {

inline constexpr double kHeightFactor = 0.88;
using OnSubmit = std::function<QCoro::Task<>(RepairDispatch)>;

QCoro::Task<> show(QWidget* context, ProviderContainer& container, RepairModel job, std::optional<QString> fromDeviceId,
                   bool isDark, OnSubmit onSubmit);

}  // namespace ItemTransferSheet
