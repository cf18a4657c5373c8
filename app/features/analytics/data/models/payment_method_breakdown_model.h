#pragma once

// The money received in a period split by payment method, as the back end
// reports it for the finance hub.

#include <QJsonObject>
#include <QList>
#include <QString>

struct PaymentMethodItemModel {
  QString method = QStringLiteral("Other");
  double totalReceived = 0.0;
  int transactionCount = 0;

  // A missing or null "method" reads "Other"; a value of the wrong kind throws
  // JsonReadError.
  [[nodiscard]] static PaymentMethodItemModel fromJson(const QJsonObject& json);
  friend bool operator==(const PaymentMethodItemModel&, const PaymentMethodItemModel&) = default;
};

// The reply's "data" object: "byMethod" in the reply's order, empty when missing.
struct PaymentMethodBreakdownModel {
  QList<PaymentMethodItemModel> byMethod{};

  [[nodiscard]] static PaymentMethodBreakdownModel fromJson(const QJsonObject& json);
  friend bool operator==(const PaymentMethodBreakdownModel&, const PaymentMethodBreakdownModel&) = default;
};
