#pragma once

// A product category: one flat list per business. Two categories are equal when
// all five fields are; the hash combines the fields' hashes by exclusive or.

#include "core/utils/ordered_json.h"

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <optional>

struct CategoryModel {
  QString id{};
  QString name{};
  std::optional<QString> code{};
  std::optional<QString> description{};
  bool isActive = true;

  // Throws JsonReadError when "_id", "id" or "name" is not a text, "code" or
  // "description" neither a text nor null, or "isActive" not a flag.
  [[nodiscard]] static CategoryModel fromJson(const QJsonObject& json);
  // "_id", "name", "code" and "description" only when set, "isActive".
  [[nodiscard]] OrderedJson toJson() const;

  friend bool operator==(const CategoryModel&, const CategoryModel&) = default;
};

[[nodiscard]] size_t qHash(const CategoryModel& category, size_t seed = 0) noexcept;
