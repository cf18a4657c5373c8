#include "features/grn/data/models/grn_fields.h"

#include "core/utils/record_fields_check.h"

#include <gtest/gtest.h>

namespace {

QJsonObject parse(const char* text) { return OrderedJson::parse(text)->toQJson().toObject(); }

// The note is read leniently: an id of another kind is no id, never a failure.
TEST(GrnFieldTableTest, RoundTripAndIdsOfAnyKind) {
  expectFieldTable<GrnModel>(R"({"_id":"G1"})");
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"id":12})")).id, "12");
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"_id":[],"id":"G2"})")).id, "");
  EXPECT_EQ(GrnModel::fromJson(parse(R"({"_id":null,"id":"G2"})")).id, "G2");
}

}  // namespace
