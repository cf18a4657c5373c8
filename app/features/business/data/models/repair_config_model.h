#pragma once

// The repair presets held in the business profile.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QStringList>

struct RepairConfigModel {
  QStringList brands{};
  QStringList issues{};
  QStringList conditions{};
  QStringList accessories{};

  // Each key a list of texts; absent or null gives an empty list. Throws
  // std::runtime_error on a value of another kind.
  [[nodiscard]] static RepairConfigModel fromJson(const QJsonObject& json);
  // "brands", "issues", "conditions", "accessories", each always present.
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const RepairConfigModel&, const RepairConfigModel&) = default;
};
