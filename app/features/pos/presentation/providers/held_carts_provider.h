#pragma once

// The carts parked on this device ("pos_held_carts"), as a list of the stored
// maps in key order: the current list at once, then the whole list again after
// every change of the collection (a hold, a resume, the sign-out wipe).

#include "core/providers/provider.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>

#include <memory>

class PosHiveService;

class HeldCartsNotifier : public StateNotifier<QList<QJsonObject>> {
 public:
  explicit HeldCartsNotifier(std::shared_ptr<PosHiveService> hive);
  ~HeldCartsNotifier() override;

 private:
  [[nodiscard]] QList<QJsonObject> read() const;

  std::shared_ptr<PosHiveService> m_hive;
  QMetaObject::Connection m_connection;
};

extern const Provider<HeldCartsNotifier> heldCartsProvider;
