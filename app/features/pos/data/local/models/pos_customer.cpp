/*
 * Maps a stored customer to and from JSON through one field table, and makes and recognises the
 * ids of customers added on this device.
 */
#include "features/pos/data/local/models/pos_customer.h"

#include "features/pos/data/local/models/pos_local_fields.h"

#include <QUuid>

const RecordFields<PosCustomer>& recordFields(const PosCustomer*) {
  using M = PosCustomer;
  static const RecordFields<M> table{
      field<&M::serverId>("serverId"),
      field<&M::name>("name"),
      field<&M::phone>("phone"),
      field<&M::email>("email"),
      field<&M::loyaltyPoints>("loyaltyPoints"),
      field<&M::creditLimit>("creditLimit"),
      field<&M::outstandingBalance>("outstandingBalance"),
      // A row without the time it was cached is taken as cached now.
      field<&M::cachedAt, fieldkind::InstantOrNow>("cachedAt", {}, readAlways),
  };
  return table;
}

PosCustomer PosCustomer::fromJson(const QJsonObject& json) { return fieldsOf<PosCustomer>().lenient(json); }
OrderedJson PosCustomer::toJson() const { return fieldsOf<PosCustomer>().write(*this); }

QString PosCustomer::makeLocalId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

bool PosCustomer::isLocalOnly() const {
  // The 36 characters are the hyphenated form without braces that makeLocalId() writes. A 24-digit
  // object id or a braced UUID stops here, and a well-formed UUID of another version fails the
  // last test.
  if (serverId.size() != 36) return false;
  const QUuid uuid = QUuid::fromString(serverId);
  return !uuid.isNull() && uuid.version() == QUuid::Random;
}
