#pragma once

// A device's chain of custody: every transfer record of the device, newest as
// the back end orders them, with its route, courier, manifest and times, and
// the receipt of a record still on its way. A successful receipt closes the
// sheet with a green snack bar; a failure shows a red one and keeps it open.

#include "features/repairs/data/models/item_transfer_log_model.h"
#include "features/repairs/data/models/repair_item_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace ItemTransferHistorySheet {

inline constexpr double kHeightFactor = 0.85;
// The records of the device of the job.
using LoadAction = std::function<QCoro::Task<QList<ItemTransferLogModel>>(QString jobId, QString deviceId)>;
// Receives one record; completes once the job is updated.
using ReceiveAction = std::function<QCoro::Task<>(QString transferId, std::optional<QString> notes)>;

// Completes when the sheet is closed.
QCoro::Task<> show(QWidget* context, RepairItemModel device, QString jobId, bool isDark, LoadAction load,
                   ReceiveAction receive);

}  // namespace ItemTransferHistorySheet
