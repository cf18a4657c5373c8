/*
 * Builds the two providers that hold the sales chart's choices, each making its own notifier with
 * its starting value.
 */
#include "features/dashboard/presentation/providers/chart_providers.h"

const Provider<ChartTimeframeNotifier> chartTimeframeProvider("chartTimeframeProvider", [](Ref&) {
  return std::make_shared<ChartTimeframeNotifier>();
});
const Provider<ChartTabNotifier> chartTabProvider("chartTabProvider",
                                                  [](Ref&) { return std::make_shared<ChartTabNotifier>(); });
