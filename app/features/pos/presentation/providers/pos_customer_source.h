#pragma once

// The customers cached in "pos_customers" (the catalogue warm-up fills it, quick
// add puts single ones), decoded once and kept in step by the collection's change
// signal: a write decodes only the records it touched, a whole refill the whole
// collection. The state lists them in key order.

#include "features/pos/data/local/models/pos_customer.h"

#include "core/providers/listenable.h"
#include "core/providers/provider.h"

#include <QList>
#include <QMetaObject>
#include <QString>

#include <map>
#include <memory>

class PosHiveService;
struct LocalStoreEvent;

class PosCustomerSource final : public StateNotifier<QList<PosCustomer>> {
 public:
  explicit PosCustomerSource(std::shared_ptr<PosHiveService> hive);
  ~PosCustomerSource() override;
  PosCustomerSource(const PosCustomerSource&) = delete;
  PosCustomerSource& operator=(const PosCustomerSource&) = delete;

  // Records decoded since creation (each write counts only what it touched).
  [[nodiscard]] qint64 decodedCount() const { return m_decoded; }

 private:
  void apply(const LocalStoreEvent& event);
  void decodeAll();
  void decode(const QString& key);
  void publish();

  std::shared_ptr<PosHiveService> m_hive;
  std::map<QString, PosCustomer> m_byKey;
  qint64 m_decoded = 0;
  QMetaObject::Connection m_connection;
};

extern const Provider<PosCustomerSource> posCustomerSourceProvider;
