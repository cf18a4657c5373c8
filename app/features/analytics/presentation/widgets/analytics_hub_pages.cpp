#include "features/analytics/presentation/widgets/analytics_hub_pages.h"

const Provider<AnalyticsHubPages> analyticsHubPagesProvider("analyticsHubPagesProvider",
                                                            [](Ref&) { return std::make_shared<AnalyticsHubPages>(); });
