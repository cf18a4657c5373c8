#pragma once

// A supplier, or a repair partner the workshop sends jobs out to: contact
// details, credit terms and the running purchase totals.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

struct VendorModel {
  QString id{};  // "_id", else "id"
  QString name{};
  QString contactPerson{};
  QString email{};
  QString phone{};
  QString address{};
  bool isActive = true;
  int creditPeriodDays = 0;
  double creditLimit = 0;
  double currentBalance = 0;  // what the business owes the supplier
  double totalPurchases = 0;
  double totalPaid = 0;

  // Throws JsonReadError when a key holds the wrong kind; a missing key keeps
  // its default.
  [[nodiscard]] static VendorModel fromJson(const QJsonObject& json);
  // Every field under the keys fromJson reads ("_id" for the id).
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const VendorModel&, const VendorModel&) = default;
};
