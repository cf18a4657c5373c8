/*
 * Maps a category to and from JSON through one shared table of field rows, so a key changed there
 * changes both reading and writing. It also supplies the hash that Qt's hash containers need.
 */
#include "features/products/data/models/category_model.h"

#include "features/products/data/models/product_fields.h"

#include <QHash>

const RecordFields<CategoryModel>& recordFields(const CategoryModel*) {
  using M = CategoryModel;
  static const RecordFields<M> table{
      field<&M::id>("_id", {.alternate = "id"}), field<&M::name>("name"),
      field<&M::code>("code", {}, omitNone),     field<&M::description>("description", {}, omitNone),
      field<&M::isActive>("isActive"),
  };
  return table;
}

CategoryModel CategoryModel::fromJson(const QJsonObject& json) { return fieldsOf<CategoryModel>().strict(json); }
OrderedJson CategoryModel::toJson() const { return fieldsOf<CategoryModel>().write(*this); }

// Must use only fields that operator== compares, with the same seed for each, so that equal
// categories get equal hashes.
size_t qHash(const CategoryModel& c, size_t seed) noexcept {
  // A missing text hashes apart from an empty one.
  const auto optionalHash = [seed](const std::optional<QString>& text) {
    return text ? qHash(*text, seed) : qHash(-1, seed);
  };
  return qHash(c.id, seed) ^ qHash(c.name, seed) ^ optionalHash(c.code) ^ optionalHash(c.description) ^
         qHash(c.isActive, seed);
}
