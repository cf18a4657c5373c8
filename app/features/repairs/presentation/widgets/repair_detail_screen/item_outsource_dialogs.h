#pragma once

// The device dialogs of the job detail: sending a device to an outside partner
// or receiving it back (ItemOutsourceDialog, its view chosen by whether the
// device is with a partner now), and declaring it non-repairable
// (NonRepairableDialog). Each runs the action it is given and closes when it
// succeeds; a refusal or a failed request shows as a red notice at the bottom
// and the dialog stays open with what was entered.

#include "features/repairs/data/models/repair_item_model.h"
#include "features/repairs/domain/repositories/repair_repository.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class QWidget;

namespace ItemOutsourceDialog {

using OnOutsource = std::function<QCoro::Task<>(RepairOutsourcing)>;
using OnResolve = std::function<QCoro::Task<>(QString outsourceId, RepairOutsourceResolution)>;

// Opens over the context's page; completes when it closes.
QCoro::Task<> show(QWidget* context, ProviderContainer& container, RepairItemModel device, QString currencyCode,
                   bool isDark, OnOutsource onOutsource, OnResolve onResolve);

}  // namespace ItemOutsourceDialog

namespace NonRepairableDialog {

using OnSubmit = std::function<QCoro::Task<>(QString reason)>;

QCoro::Task<> show(QWidget* context, RepairItemModel device, bool isDark, OnSubmit onSubmit);

}  // namespace NonRepairableDialog
