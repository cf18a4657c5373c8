/*
 * Mirrors the customers collection of the local store as a map of decoded customers and publishes
 * it as a list. Construction decodes the whole collection and then subscribes to its changes; each
 * later event goes through apply, which brings the map up to date and then hands a fresh list to
 * the state.
 */
#include "features/pos/presentation/providers/pos_customer_source.h"

#include "features/pos/data/local/pos_hive_service.h"

#include "core/storage/local_store.h"

#include <QJsonObject>

PosCustomerSource::PosCustomerSource(std::shared_ptr<PosHiveService> hive) : m_hive(std::move(hive)) {
  decodeAll();
  publish();
  m_connection = QObject::connect(&m_hive->customersBox(), &LocalCollection::changed,
                                  [this](const LocalStoreEvent& event) { apply(event); });
}

// The connected lambda holds a bare this and has no context object to end the connection, so it is
// cut here; a later store event would otherwise call into a destroyed source.
PosCustomerSource::~PosCustomerSource() { QObject::disconnect(m_connection); }

void PosCustomerSource::apply(const LocalStoreEvent& event) {
  switch (event.kind) {
    case LocalStoreEvent::Kind::put:
    case LocalStoreEvent::Kind::putAll:
    case LocalStoreEvent::Kind::remove:
      // Removed keys take the same path: decode looks the key up again, finds nothing and drops
      // it.
      for (const QString& key : event.keys) decode(key);
      break;
    case LocalStoreEvent::Kind::clear:
    case LocalStoreEvent::Kind::replaceAll:
      decodeAll();
      break;
  }
  publish();
}

void PosCustomerSource::decodeAll() {
  m_byKey.clear();
  for (const auto& [key, value] : m_hive->customersBox().entries()) {
    if (!value.isObject()) continue;
    m_byKey.emplace(key, PosCustomer::fromJson(value.toObject()));
    ++m_decoded;
  }
}

void PosCustomerSource::decode(const QString& key) {
  const std::optional<QJsonValue> value = m_hive->customersBox().get(key);
  // A key that is gone, or no longer holds an object, leaves the map, so its previous customer is
  // not shown any longer.
  if (!value || !value->isObject()) {
    m_byKey.erase(key);
    return;
  }
  m_byKey.insert_or_assign(key, PosCustomer::fromJson(value->toObject()));
  ++m_decoded;
}

void PosCustomerSource::publish() {
  QList<PosCustomer> out;
  out.reserve(static_cast<qsizetype>(m_byKey.size()));
  for (const auto& [key, customer] : m_byKey) out.append(customer);
  setState(std::move(out));
}

const Provider<PosCustomerSource> posCustomerSourceProvider("posCustomerSourceProvider",
                                                            [](Ref& ref) -> std::shared_ptr<PosCustomerSource> {
                                                              ref.watch(posHiveProvider);
                                                              return std::make_shared<PosCustomerSource>(
                                                                  ref.readShared(posHiveProvider));
                                                            });
