#pragma once

// The product ids the business pinned for the point of sale, read once from
// "pos_pinned_ids" when the holder is created (a later catalogue download shows
// its ids from the next start). Sign-out empties it.

#include "core/providers/provider.h"

#include <QSet>
#include <QString>

class LocalCollection;

class PosPinNotifier : public StateNotifier<QSet<QString>> {
 public:
  explicit PosPinNotifier(const LocalCollection& pinnedIds);
  void reset() { setState({}); }
};

extern const Provider<PosPinNotifier> posPinnedProvider;
