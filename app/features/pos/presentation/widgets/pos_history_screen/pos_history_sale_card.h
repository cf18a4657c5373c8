#pragma once

// What a sale card of the history does beyond its painting (PosHistoryListDelegate):
// the dialog that settles a sale whose offline upload met a conflict on the
// back end. With the "delete" right it offers "Void Sale" and "Mark Resolved";
// without it only "Mark Resolved".

#include "features/pos/data/models/pos_sale_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>

class QWidget;

struct PosHistorySaleCard {
  static QCoro::Task<> showResolveConflictDialog(QPointer<QWidget> context, ProviderContainer* container,
                                                 PosSaleModel sale);
};
