/*
 * Mirrors the held-cart box into a provider's state by reading the whole box again on each change
 * signal, so the state is replaced, not patched.
 */
#include "features/pos/presentation/providers/held_carts_provider.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"

HeldCartsNotifier::HeldCartsNotifier(std::shared_ptr<PosHiveService> hive) : m_hive(std::move(hive)) {
  setState(read());
  m_connection = QObject::connect(&m_hive->heldCartsBox(), &LocalCollection::changed,
                                  [this](const LocalStoreEvent&) { setState(read()); });
}

// The connection has no context object, so Qt would not end it with the notifier: a later change
// would call through a dangling this.
HeldCartsNotifier::~HeldCartsNotifier() { QObject::disconnect(m_connection); }

QList<QJsonObject> HeldCartsNotifier::read() const {
  QList<QJsonObject> out;
  for (const auto& [key, value] : m_hive->heldCartsBox().entries()) {
    // An entry that is not a JSON object is left out.
    if (value.isObject()) out.append(value.toObject());
  }
  return out;
}

const Provider<HeldCartsNotifier> heldCartsProvider("heldCartsProvider",
                                                    [](Ref& ref) -> std::shared_ptr<HeldCartsNotifier> {
                                                      ref.watch(posHiveProvider);
                                                      return std::make_shared<HeldCartsNotifier>(
                                                          ref.readShared(posHiveProvider));
                                                    });
