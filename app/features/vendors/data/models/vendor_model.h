#pragma once

// A supplier, or a repair partner the workshop sends jobs out to: contact
// details, credit terms and the running purchase totals.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

struct VendorModel {
  QString id{};  // "_id", else "id"
  QString name{};
  QString contactPerson{};
  QString email{};
  QString phone{};
  QString address{};
  bool isActive = true;
  qint64 creditPeriodDays = 0;  // any number, cut towards zero
  double creditLimit = 0;
  double currentBalance = 0;  // what the business owes the supplier
  double totalPurchases = 0;
  double totalPaid = 0;

  // Throws JsonReadError when a key holds the wrong kind (or a number of days
  // beyond 64 bits); a missing or null key keeps its default.
  [[nodiscard]] static VendorModel fromJson(const QJsonObject& json);
  // The twelve keys in the order of the members ("_id" for the id), the days
  // as an integer.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const VendorModel&, const VendorModel&) = default;
};
