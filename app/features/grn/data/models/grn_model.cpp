#include "features/grn/data/models/grn_model.h"

#include "core/utils/json_reader.h"

GrnModel GrnModel::fromJson(const QJsonObject& json) {
  GrnModel g;
  g.id = JsonReader::lenient(json).id();
  return g;
}
