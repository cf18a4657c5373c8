#pragma once

// The sales trend chart's choices, kept for the whole run: the timeframe
// (weekly at first) and the series tab (0: all series; k: the k-th alone).

#include "features/dashboard/domain/sales_trend.h"

#include "core/providers/provider.h"

class ChartTimeframeNotifier : public StateNotifier<sales_trend::ChartTimeframe> {
 public:
  ChartTimeframeNotifier() : StateNotifier(sales_trend::ChartTimeframe::weekly) {}
  void select(sales_trend::ChartTimeframe timeframe) { setState(timeframe); }
};

class ChartTabNotifier : public StateNotifier<int> {
 public:
  ChartTabNotifier() : StateNotifier(0) {}
  void select(int tab) { setState(tab); }
};

extern const Provider<ChartTimeframeNotifier> chartTimeframeProvider;
extern const Provider<ChartTabNotifier> chartTabProvider;
