#pragma once

// A category as the point of sale keeps it in "pos_categories". fromJson never
// fails: missing or unreadable values take their defaults.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <optional>

struct PosCategory {
  QString serverId{};
  QString name{};
  std::optional<QString> colorHex{};
  std::optional<QString> iconName{};
  int sortOrder = 0;

  [[nodiscard]] static PosCategory fromJson(const QJsonObject& json);
  // The five keys in field order.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const PosCategory&, const PosCategory&) = default;
};
