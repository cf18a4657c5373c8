#include "features/products/data/models/inventory_ledger_model.h"

#include "core/utils/json_reader.h"

InventoryLedgerModel InventoryLedgerModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  InventoryLedgerModel l;
  l.id = r.textId();
  l.transactionType = r.text(QStringLiteral("transactionType"));
  l.referenceNumber = r.text(QStringLiteral("referenceNumber"));
  l.quantityChange = r.number(QStringLiteral("quantityChange"));
  l.balanceAfter = r.number(QStringLiteral("balanceAfter"));
  l.createdAt = r.optInstant(QStringLiteral("createdAt")).value_or(QDateTime::currentDateTimeUtc());
  return l;
}
