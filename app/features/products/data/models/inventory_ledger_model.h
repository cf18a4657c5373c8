#pragma once

// One stock movement of a product ("/ledger"): a goods receipt, a sale, an
// adjustment, a use in a repair. quantityChange is signed; balanceAfter is the
// stock after the movement. Read-only.

#include <QDateTime>
#include <QJsonObject>
#include <QString>

struct InventoryLedgerModel {
  QString id{};
  QString transactionType{};  // "GRN_RECEIVED", "POS_SALE", "INVOICE_SALE", "STOCK_ADJUSTMENT", "REPAIR_USED", ...
  QString referenceNumber{};
  double quantityChange = 0.0;
  double balanceAfter = 0.0;
  QDateTime createdAt{};

  // Without "createdAt", the time of reading. Throws JsonReadError on a value of
  // the wrong kind or a "createdAt" that is not ISO 8601.
  [[nodiscard]] static InventoryLedgerModel fromJson(const QJsonObject& json);
};
