#pragma once

// A customer as the point of sale keeps it in "pos_customers", also the buyer
// attached to a cart. fromJson never fails: missing or unreadable values take
// their defaults ("cachedAt" the time of reading).

#include "core/utils/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

struct PosCustomer {
  QString serverId{};
  QString name{};
  std::optional<QString> phone{};
  std::optional<QString> email{};
  double loyaltyPoints = 0.0;
  double creditLimit = 0.0;
  double outstandingBalance = 0.0;
  QDateTime cachedAt{};

  [[nodiscard]] static PosCustomer fromJson(const QJsonObject& json);
  // The eight keys in field order.
  [[nodiscard]] OrderedJson toJson() const;

  // A customer added on this device while the back end could not be reached
  // carries a new version 4 UUID as its id (makeLocalId()); the back end's own
  // ids are object ids, never UUIDs. A sale must not send such an id as its
  // customer: the back end has never seen it.
  [[nodiscard]] static QString makeLocalId();
  [[nodiscard]] bool isLocalOnly() const;

  friend bool operator==(const PosCustomer&, const PosCustomer&) = default;
};
