#include "features/pos/presentation/providers/pos_history_provider.h"

const Provider<PosHistoryNotifier> posHistoryProvider(
    "posHistoryProvider", [](Ref&) { return std::make_shared<PosHistoryNotifier>(); },
    ProviderOptions{.autoDispose = true});
