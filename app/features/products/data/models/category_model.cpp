#include "features/products/data/models/category_model.h"

#include "core/utils/json_reader.h"

#include <QHash>

CategoryModel CategoryModel::fromJson(const QJsonObject& json) {
  const JsonReader r = JsonReader::strict(json);
  CategoryModel c;
  c.id = r.textId();
  c.name = r.text(QStringLiteral("name"));
  c.code = r.optText(QStringLiteral("code"));
  c.description = r.optText(QStringLiteral("description"));
  c.isActive = r.flag(QStringLiteral("isActive"), true);
  return c;
}

OrderedJson CategoryModel::toJson() const {
  OrderedJson o = OrderedJson::object();
  o.insert(QStringLiteral("_id"), id);
  o.insert(QStringLiteral("name"), name);
  if (code) o.insert(QStringLiteral("code"), *code);
  if (description) o.insert(QStringLiteral("description"), *description);
  o.insert(QStringLiteral("isActive"), isActive);
  return o;
}

size_t qHash(const CategoryModel& c, size_t seed) noexcept {
  // A missing text hashes apart from an empty one.
  const auto optionalHash = [seed](const std::optional<QString>& text) {
    return text ? qHash(*text, seed) : qHash(-1, seed);
  };
  return qHash(c.id, seed) ^ qHash(c.name, seed) ^ optionalHash(c.code) ^ optionalHash(c.description) ^
         qHash(c.isActive, seed);
}
