#include "core/providers/active_location_id.h"

const Provider<ActiveLocationIdSource> activeLocationIdProvider("activeLocationIdProvider", [](Ref&) {
  return std::make_shared<ActiveLocationIdSource>();
});
