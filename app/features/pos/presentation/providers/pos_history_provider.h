#pragma once

// The point of sale's sales history: the sales loaded for the history screen.
// Whoever changes sales on the back end (the checkout, the queue upload)
// invalidates posHistoryProvider, so the history loads again; the checkout
// reads its sales when it numbers an offline sale.

#include "features/pos/data/models/pos_sale_model.h"

#include "core/providers/provider.h"

#include <QList>

struct PosHistoryState {
  // The listed sales: the matching queued sales first, then the back end's pages.
  QList<PosSaleModel> sales;
};

class PosHistoryNotifier : public StateNotifier<PosHistoryState> {
 public:
  PosHistoryNotifier() = default;
};

// Auto-disposed: lives while something watches it, rebuilt from its initial
// state when invalidated.
extern const Provider<PosHistoryNotifier> posHistoryProvider;
