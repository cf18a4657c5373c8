/*
 * Reads the stored pin list into the notifier's set once, at construction, and lets the sign-out
 * notice empty it.
 */
#include "features/pos/data/local/pos_pin_notifier.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/providers/sign_out_notice.h"
#include "core/storage/local_store.h"
#include "core/utils/json_reader.h"

#include <QJsonArray>

PosPinNotifier::PosPinNotifier(const LocalCollection& pinnedIds) {
  const auto stored = pinnedIds.get(QStringLiteral("pinnedIds"));
  // Without a stored array setState is not called at all.
  if (!stored || !stored->isArray()) return;
  QSet<QString> ids;
  for (const QJsonValue& id : stored->toArray()) ids.insert(JsonReader::textOf(id));
  setState(std::move(ids));
}

const Provider<PosPinNotifier> posPinnedProvider("posPinnedProvider", [](Ref& ref) {
  auto notifier = std::make_shared<PosPinNotifier>(ref.read(posHiveProvider).pinnedIdsBox());
  PosPinNotifier* held = notifier.get();
  // The callback holds a raw pointer, so the listener does not keep the notifier alive.
  ref.listen(signOutNoticeProvider, [held] { held->reset(); });
  return notifier;
});
